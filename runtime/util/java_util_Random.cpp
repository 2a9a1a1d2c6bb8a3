/*
 * Draws pseudo-random numbers from a 48-bit seed split into a 32-bit low and a 16-bit high word.
 * Every draw goes through next, which advances the seed with step under the object's monitor and
 * returns its top bits. nextLong takes the monitor once per half, so another thread's draw can
 * fall between.
 */
#include "runtime/util/java_util_Random.h"

#include "runtime/core/Exceptions.h"
#include "runtime/core/ObjectManager.h"
#include "runtime/core/StaticClass.h"
#include "runtime/lang/java_lang_System.h"
#include "runtime/util/UtilMonitor.h"

namespace {
constexpr int32_t kConstantBadBound = 252;
constexpr uint32_t kMultiplierLow = 0xDEECE66Du;  // 0x5DEECE66D = 5 * 2^32 + this
constexpr uint32_t kMultiplierHigh = 5;
}  // namespace

KM_INSTANCE_FACTORY(java_util_Random);

void java_util_Random::init() {
  Object::init();
  setSeed(java_lang_System::currentTimeMillis());
}

void java_util_Random::init(int64_t seed) {
  Object::init();
  seedLow = 0;
  seedHigh = 0;
  setSeed(seed);
}

void java_util_Random::setSeed(int64_t seed) {
  KM_UTIL_SYNCHRONIZED(this);
  const uint64_t s = static_cast<uint64_t>(seed);
  // Both operands fit in 16 bits, so the upper half of seedHigh stays zero. Seed 42 gives seedHigh
  // 5 and seedLow 0xDEECE647.
  seedHigh = static_cast<int32_t>(((s >> 32) & 0xFFFFu) ^ kMultiplierHigh);
  seedLow = static_cast<uint32_t>(s) ^ kMultiplierLow;
}

void java_util_Random::step(uint32_t& low, int32_t& high) {
  const uint64_t product = uint64_t{low} * kMultiplierLow + 11;
  // The high-by-high term would start at bit 64, beyond the 48 kept, so it is left out.
  const uint32_t newHigh = static_cast<uint32_t>(high) * kMultiplierLow + low * kMultiplierHigh +
                           static_cast<uint32_t>(product >> 32);
  low = static_cast<uint32_t>(product);
  high = static_cast<int32_t>(newHigh & 0xFFFFu);
}

int32_t java_util_Random::next(int32_t bits) {
  if (bits < 1) bits = 1;
  if (bits > 32) bits = 32;
  uint64_t seed;
  {
    KM_UTIL_SYNCHRONIZED(this);
    step(seedLow, seedHigh);
    seed = (uint64_t{static_cast<uint32_t>(seedHigh)} << 32) | seedLow;
  }
  return static_cast<int32_t>(static_cast<uint32_t>(seed >> (48 - bits)));
}

int32_t java_util_Random::nextInt(int32_t n) {
  if (n <= 0) {
    throwNew(cid::java_lang_IllegalArgumentException, StaticClass::constant(kConstantBadBound));
    return 0;
  }
  if ((n & -n) == n) return static_cast<int32_t>((int64_t{n} * next(31)) >> 31);
  // For n = 6 the draws 2147483646 and 2147483647 lie past the last full run and are repeated.
  for (;;) {
    const int32_t bits = next(31);
    const int32_t val = bits % n;
    // Draws from the last, partial run of n values are rejected: the sum
    // taken in 32 bits would pass INT32_MAX.
    if (int64_t{bits} - val + (n - 1) <= INT32_MAX) return val;
  }
}

int64_t java_util_Random::nextLong() {
  // The second draw is sign-extended, so a negative one borrows from the upper half: draws 1 and
  // -1 give 0x00000000FFFFFFFF.
  const uint64_t high = static_cast<uint64_t>(static_cast<int64_t>(next(32))) << 32;
  const uint64_t low = static_cast<uint64_t>(static_cast<int64_t>(next(32)));
  return static_cast<int64_t>(high + low);
}

float java_util_Random::nextFloat() { return static_cast<float>(next(24)) / 16777216.0f; }
