// DEFG: two constants of the boss behaviour, given by the start-up at order
// 14 (after DEF, whose 2F + 120 it copies).
#pragma once

#include "game/flow/GameWords.h"

struct DEFG : DEFGStatics {
  // 5120, and DEF's 2F + 120 (150).
  static void staticInit();
};
