// Recorded stand-ins (StandIns.h) of the menu painter's rows and of the
// confirmation box, which the menus' frame handlers draw.
#include "game/flow/StandIns.h"
#include "game/flow/cGame.h"

void cGame::paintMenu(int32_t menu, int32_t x) { standins::call("cGame::paintMenu", {menu, x}); }
void cGame::drawConfirmBox() { standins::call("cGame::drawConfirmBox"); }
