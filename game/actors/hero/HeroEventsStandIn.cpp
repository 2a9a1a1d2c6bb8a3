// Recorded stand-ins for the hero's actor-event reactions that the hero's
// frame calls (the death check, the idle fidget): each records its call and
// changes nothing; the death check answers that the hero is alive.
#include "game/actors/cActor.h"
#include "game/flow/StandIns.h"

bool cActor::checkHeroDeath(cActor* actor) {
  standins::call("cActor::checkHeroDeath", {actor ? actor->id : -1});
  return false;
}

void cActor::setIdleFidgetAnim(cActor* actor) {
  standins::call("cActor::setIdleFidgetAnim", {actor ? actor->id : -1});
}
