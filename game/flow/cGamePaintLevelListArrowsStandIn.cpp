// Recorded stand-in (StandIns.h) of cGame::paintLevelListArrows, the touch controls'
// painter that the menu painter calls; the touch layer builds it later.
#include "game/flow/StandIns.h"
#include "game/flow/cGame.h"

void cGame::paintLevelListArrows() { standins::call("cGame::paintLevelListArrows"); }
