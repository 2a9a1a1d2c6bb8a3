// DEFG: two constants of the boss behaviour, given by the start-up at order
// 14 (after DEF, whose 2F + 120 it copies).
#pragma once

#include "game/flow/GameWords.h"

struct DEFG : DEFGStatics {
  // 5120, and DEF's 2F + 120 (150).
  static void staticInit();

  // The same two words by their roles: the boss's bounce speed (24.8 per
  // frame) and its length in frames, which the rival under the boss sets
  // per level.
  static constexpr KM_FIELD_Int(int32_t, 84) bossBounceSpeed{};
  static constexpr KM_FIELD_Int(int32_t, 85) bossBounceFrames{};
};
