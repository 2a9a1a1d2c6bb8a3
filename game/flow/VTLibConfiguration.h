// VTLibConfiguration: the device configuration the layout is derived from
// (the screen size and the frame rate), with the key codes, timing values
// and options of the library the game was written on, which the game never
// reads. Its static initialiser runs at start-up order 6, before DEF reads
// the screen size.
#pragma once

#include <cstdint>

#include "game/flow/GameWords.h"

struct VTLibConfiguration : VTLibConfigurationStatics {
  // The library's switches; nothing in the game reads them, so they are
  // constants rather than static words (all off).
  static constexpr int32_t kOptionCount = 52;
  static constexpr bool kOptions[kOptionCount] = {};

  // Screen 800 x 480, 15 frames per second, the soft keys -6 and -7, fire
  // -5, the arrows -1 (up) to -4 (right), the timing values 75000, 40000
  // and 700, and the values 15 and 2.
  static void staticInit();
};
