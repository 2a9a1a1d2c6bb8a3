// Recorded stand-ins for the quick-time finisher's step and end that the
// hero's frame calls: each records its call and changes nothing.
#include "game/actors/cActor.h"
#include "game/flow/StandIns.h"

void cActor::updateQuickTimeEvent(cActor* hero) {
  standins::call("cActor::updateQuickTimeEvent", {hero ? hero->id : -1});
}

void cActor::endQuickTimeEvent() { standins::call("cActor::endQuickTimeEvent"); }
