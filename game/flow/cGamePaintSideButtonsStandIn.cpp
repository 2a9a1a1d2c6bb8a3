// Recorded stand-in (StandIns.h) of cGame::paintSideButtons, the touch controls'
// painter that the menu painter calls; the touch layer builds it later.
#include "game/flow/StandIns.h"
#include "game/flow/cGame.h"

void cGame::paintSideButtons() { standins::call("cGame::paintSideButtons"); }
