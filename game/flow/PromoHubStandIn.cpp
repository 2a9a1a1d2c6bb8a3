// Recorded stand-ins of the promotion screen's hit test and item count
// (StandIns.h).
#include "game/flow/PromoHubStandIn.h"

#include "game/flow/StandIns.h"

int32_t PromoHub::hitTest(int32_t x, int32_t y) {
  standins::call("PromoHub::hitTest", {x, y});
  return 0;
}

int32_t PromoHub::countAvailable() {
  standins::call("PromoHub::countAvailable");
  return 0;
}
