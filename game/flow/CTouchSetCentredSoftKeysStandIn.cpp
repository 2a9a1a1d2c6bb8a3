// Recorded stand-in (CTouchSetCentredSoftKeysStandIn.h) of the touch layer's
// switch of the centred soft keys: it records the call, and the stand-in of
// the switch's query (CTouch::isCentredSoftKeys) answers what it was set to.
#include "game/flow/CTouch.h"
#include "game/flow/CTouchSetCentredSoftKeysStandIn.h"
#include "game/flow/StandIns.h"

namespace touchstandins {

void setCentredSoftKeys(bool on) {
  standins::call("CTouch::centredSoftKeys", {on ? 1 : 0});
  CTouch::standInAnswers().centredSoftKeys = on;
}

}  // namespace touchstandins
