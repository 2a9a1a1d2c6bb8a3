// Recorded stand-in of the touch input's stylus query, which the help
// screen's page arrows call: no stylus event has been seen, so the stylus is
// over no rectangle.
#include "game/flow/CTouch.h"
#include "game/flow/StandIns.h"

bool CTouch::isPointerIn(int32_t x, int32_t y, int32_t w, int32_t h) {
  standins::call("CTouch::isPointerIn", {x, y, w, h});
  return false;
}
