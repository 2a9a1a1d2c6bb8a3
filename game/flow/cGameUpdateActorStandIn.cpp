// The actor update's recorded stand-in (StandIns.h): it records the actor's
// id and type and changes nothing.
#include "game/actors/cActor.h"
#include "game/flow/StandIns.h"
#include "game/flow/cGame.h"

void cGame::updateActor(cActor* actor) {
  standins::call("cGame::updateActor", {actor ? actor->id : -1, actor ? actor->type : -1});
}
