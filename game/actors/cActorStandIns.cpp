// Recorded stand-ins (game/flow/StandIns.h) of the actor routines that later
// parts of the framework build: the box update, the drop onto the tile map,
// the activity test and the path-segment selection.
// (The mechanisms' stand-ins are in mechanisms/.) Each records its call, the
// actors by id, and changes nothing; the two that answer give what an
// untouched actor has: updateBoxes its collision box as it stands,
// isInView "not in view".
#include "game/actors/cActor.h"
#include "game/flow/StandIns.h"

namespace {

int64_t idOf(const cActor* a) { return a ? a->id : -1; }

}  // namespace

IntArray* cActor::updateBoxes(cActor* actor) {
  standins::call("cActor::updateBoxes", {idOf(actor)});
  return actor ? actor->collisionBox : nullptr;
}

void cActor::collideWithMap(cActor* actor) {
  standins::call("cActor::collideWithMap", {idOf(actor)});
}

bool cActor::isInView(cActor* actor) {
  standins::call("cActor::isInView", {idOf(actor)});
  return false;
}

void cActor::selectPathSegment(int32_t path, int32_t segment) {
  standins::call("cActor::selectPathSegment", {path, segment});
}
