// Recorded stand-in (StandIns.h): whether the touch layer's centred
// soft-key mode is on; the touch layer that sets it is built later.
#include "game/flow/CTouch.h"
#include "game/flow/StandIns.h"

bool CTouch::isCentredSoftKeys() {
  standins::call("CTouch::isCentredSoftKeys");
  return standInAnswers().centredSoftKeys;
}
