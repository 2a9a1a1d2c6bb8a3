// Recorded stand-in (CTouchCentredSoftKeysStandIn.h) of the touch layout's switch of the
// centred soft keys.
#include "game/flow/CTouchCentredSoftKeysStandIn.h"
#include "game/flow/StandIns.h"

namespace touchstandins {

void setCentredSoftKeys(bool on) { standins::call("CTouch::centredSoftKeys", {on ? 1 : 0}); }

}  // namespace touchstandins
