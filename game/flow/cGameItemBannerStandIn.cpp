// Recorded stand-in (StandIns.h) of the menu painter's item banner, which the
// title screen draws.
#include "game/flow/StandIns.h"
#include "game/flow/cGame.h"

void cGame::drawItemBanner(int32_t y) { standins::call("cGame::drawItemBanner", {y}); }
