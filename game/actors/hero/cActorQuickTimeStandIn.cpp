// The quick-time finisher's start, a recorded stand-in (game/flow/StandIns.h)
// until the finisher is built.
#include "game/actors/cActor.h"
#include "game/flow/StandIns.h"

void cActor::startQuickTimeEvent(int32_t kind, cActor* target) {
  standins::call("cActor::startQuickTimeEvent", {kind, target ? target->id : -1});
}
