// The promotion screen's touch seam as touch input uses it, until the
// promotion screen joins the game: its hit test and its item count (recorded
// stand-ins that answer 0: the screen not open, nothing to show), whether
// its data is ready (no) and the three fields the stylus writes
// for the screen's next update (the highlighted control, the pending touch
// action and its flag), which nothing reads yet.
#pragma once

#include <cstdint>

struct PromoHub {
  // (x, y in game coordinates) -> the action code of the control there.
  static int32_t hitTest(int32_t x, int32_t y);
  // () -> the number of promoted items that can be shown.
  static int32_t countAvailable();
  // The promotion screen's data has been loaded.
  static inline bool dataReady = false;
  static inline int32_t pressedZone = 0;
  static inline int32_t action = 0;
  static inline bool touchActionPending = false;
};
