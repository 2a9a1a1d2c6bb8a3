// DBG: the debug output. print writes a message line to the standard output
// stream (which discards it); its static initialiser (start-up order 13)
// builds profiling tables. Nothing in the game calls print or reads the
// tables.
#pragma once

#include <cstdint>

#include "game/flow/GameWords.h"

class String;

struct DBG : DBGStatics {
  static constexpr int32_t kProfileNames = 17;
  static constexpr int32_t kFirstNameConstant = 80;  // names 0-15: constant strings 80-95
  static constexpr int32_t kLastNameConstant = 95;
  static constexpr int32_t kProfileSamples = 24;
  static constexpr int32_t kMaxLevel = 4;

  // The names from constant strings 80-95 (the seventeenth has none), the
  // start and total times of the 17 and the 24 entries, and their counts as
  // an int[2][24].
  static void staticInit();
  // One line on System.out when level <= 4.
  static void print(String* message, int32_t level);
};
