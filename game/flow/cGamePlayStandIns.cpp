// Recorded stand-ins (StandIns.h) of what the play frame, the world painter
// and the screens call of parts built later: the soft-key labels. Each
// records its call and changes nothing.
#include "game/flow/StandIns.h"
#include "game/flow/cGame.h"
#include "runtime/lang/String.h"

// The labels by their lengths (-1 for none).
void cGame::drawSoftKeys(String* right, String* left, bool bars, bool overConfirm) {
  standins::call("cGame::drawSoftKeys", {right ? right->length() : -1, left ? left->length() : -1,
                                         bars ? 1 : 0, overConfirm ? 1 : 0});
}
