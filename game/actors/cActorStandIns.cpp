// Recorded stand-in (game/flow/StandIns.h) of the framed health bar's
// painter, which the painting of a later part builds: it records its call,
// the actor by id, and draws nothing.
#include "game/actors/cActor.h"
#include "game/flow/StandIns.h"

void cActor::drawHealthBar(cActor* actor, int32_t x, int32_t y, int32_t width, int32_t height,
                           int32_t maxHealth) {
  standins::call("cActor::drawHealthBar", {actor ? actor->id : -1, x, y, width, height, maxHealth});
}
