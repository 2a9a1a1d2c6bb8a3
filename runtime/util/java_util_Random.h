// java_util_Random: the 48-bit linear congruential generator behind all game
// randomness. The seed lives in two fields, seedLow (bits 0-31) and seedHigh
// (bits 32-47 in its low half), and the game's own range functions step
// them directly inside the object's monitor; `step` is that step.
//
//   java_util_Random* r = newObject<java_util_Random>(int64_t{42});
//   int32_t die = r->nextInt(6);   // n <= 0: IllegalArgumentException pending, 0
#pragma once

#include <cstdint>

#include "runtime/core/Object.h"

class java_util_Random : public Object {
  KM_CLASS(java_util_Random, cid::java_util_Random, Object)
 public:
  uint32_t seedLow;
  int32_t seedHigh;  // the upper 16 bits are always 0

  void init();              // seeded from the millisecond tick counter
  void init(int64_t seed);  // setSeed(seed)

  // seed = (seed XOR 0x5DEECE66D) AND (2^48 - 1).
  void setSeed(int64_t seed);
  // One seed step (inside the monitor), then the top `bits` bits (1 to 32)
  // of the new seed.
  int32_t next(int32_t bits);
  int32_t nextInt() { return next(32); }
  int32_t nextInt(int32_t n);  // 0 .. n - 1
  int64_t nextLong();
  float nextFloat();  // in [0, 1)

  // seed = (seed * 0x5DEECE66D + 0xB) AND (2^48 - 1) on the two words, the
  // caller holding the monitor.
  static void step(uint32_t& low, int32_t& high);
};
