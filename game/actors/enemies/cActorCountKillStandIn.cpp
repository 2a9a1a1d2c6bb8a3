// The kill count of a defeated enemy, as a recorded stand-in until the
// enemies' damage and death are built: it records its call with the actor's
// id and changes nothing.
#include "game/actors/cActor.h"
#include "game/flow/StandIns.h"

void cActor::countKill(cActor* actor) {
  standins::call("cActor::countKill", {actor ? actor->id : -1});
}
