// Recorded stand-ins (StandIns.h) of what the cut-scenes call of parts
// built later: the dialogue's text lines (which answer none). Each records
// its call and changes nothing.
#include "game/flow/StandIns.h"
#include "game/flow/cGame.h"
#include "runtime/lang/String.h"

bool cGame::loadNumberedTextLines(int32_t kind, int32_t pack, int32_t first, int32_t last) {
  standins::call("cGame::loadNumberedTextLines", {kind, pack, first, last});
  return false;
}
