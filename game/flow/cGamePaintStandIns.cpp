// Recorded stand-ins (StandIns.h) of the actor painter and the HUD, which
// the world painter calls: each records its call (the actor by id and type)
// and draws nothing.
#include "game/actors/cActor.h"
#include "game/flow/StandIns.h"
#include "game/flow/cGame.h"

void cActor::paint(cActor* actor) {
  standins::call("cActor::paint", {actor ? actor->id : -1, actor ? actor->type : -1});
}

void cGame::drawHud() { standins::call("cGame::drawHud"); }

void cGame::drawTouchControls(Graphics*) { standins::call("cGame::drawTouchControls"); }
