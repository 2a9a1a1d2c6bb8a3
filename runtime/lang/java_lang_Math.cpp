/*
 * Wraps the C math library for double and float arguments and computes roots and angles in 16.16
 * integers. The fixed-point routines build on each other: fixedAsin calls fixedAcos, which takes
 * its root from fixedIsqrt, and fixedAtan calls itself for negative or large arguments.
 */
#include "runtime/lang/java_lang_Math.h"

#include <cmath>

double java_lang_Math::sqrt(double v) { return std::sqrt(v); }
double java_lang_Math::sin(double v) { return std::sin(v); }
double java_lang_Math::cos(double v) { return std::cos(v); }

float java_lang_Math::sqrtFloat(float v) { return static_cast<float>(std::sqrt(double{v})); }
float java_lang_Math::sinFloat(float v) { return static_cast<float>(std::sin(double{v})); }
float java_lang_Math::asinFloat(float v) { return static_cast<float>(std::asin(double{v})); }
float java_lang_Math::cosFloat(float v) { return static_cast<float>(std::cos(double{v})); }
float java_lang_Math::acosFloat(float v) { return static_cast<float>(std::acos(double{v})); }
float java_lang_Math::tanFloat(float v) { return static_cast<float>(std::tan(double{v})); }
float java_lang_Math::atan2Float(float y, float x) {
  return static_cast<float>(std::atan2(double{y}, double{x}));
}
float java_lang_Math::toRadians(float degrees) {
  return static_cast<float>(degrees * 0.017453292519943295);
}
float java_lang_Math::toDegrees(float radians) {
  return static_cast<float>(radians * 180.0 * 0.3183098861837907);
}

// ---- 16.16 fixed point -------------------------------------------------------------------

namespace {
constexpr int64_t kOne = 0x10000;
constexpr int64_t kHalfPi = 102943;

// The 64-bit product leaves room for the extra 16 fraction bits. The shift rounds toward minus
// infinity, so a tiny negative product gives -1, not 0.
int64_t mul(int64_t a, int64_t b) { return (a * b) >> 16; }

struct SineTable {
  int32_t entry[360];
  SineTable() {
    for (int d = 0; d < 360; ++d)
      entry[d] = static_cast<int32_t>(std::lround(std::sin(d * M_PI / 180.0) * 65536.0));
  }
};
}  // namespace

int32_t java_lang_Math::fixedIsqrt(uint32_t v) {
  uint32_t root = 0;
  for (uint32_t bit = 1u << 15; bit; bit >>= 1) {
    // A bit stays when the square still fits: for 10, bit 2 stays (4), then bit 1 (3 * 3 = 9),
    // giving 3.
    const uint32_t trial = root | bit;
    if (uint64_t{trial} * trial <= v) root = trial;
  }
  return static_cast<int32_t>(root);
}

int32_t java_lang_Math::fixedSin(int32_t degrees) {
  static const SineTable table;
  constexpr int64_t kFullTurn = 360 * kOne;  // 0x1680000
  int64_t a = int64_t{degrees} % kFullTurn;
  if (a < 0) a += kFullTurn;
  const int d = static_cast<int>(a >> 16);
  const int64_t fraction = a & 0xFFFF;
  // 30.5 degrees lies halfway between entries 30 and 31: 32768 + 986 / 2 = 33261. The modulo lets
  // 359 run on into entry 0.
  const int64_t here = table.entry[d], next = table.entry[(d + 1) % 360];
  return static_cast<int32_t>(here + mul(fraction, next - here));
}

int32_t java_lang_Math::fixedAtan(int32_t x) {
  // The negation of INT32_MIN does not fit in 32 bits, so INT32_MAX takes its place.
  if (x < 0) return static_cast<int32_t>(-int64_t{fixedAtan(x == INT32_MIN ? INT32_MAX : -x)});
  if (x > kOne) {
    // 1/x in 16.16: 0x20000 (2.0) gives 0x8000 (0.5). The result is at most 1.0, so the recursion
    // ends after this step.
    const int64_t inverse = ((int64_t{1} << 48) / x) >> 16;
    return static_cast<int32_t>(kHalfPi - fixedAtan(static_cast<int32_t>(inverse)));
  }
  const int64_t x2 = mul(x, x);
  int64_t p = 1365;
  p = mul(x2, p) - 5579;
  p = mul(x2, p) + 11805;
  p = mul(x2, p) - 21646;
  p = mul(x2, p) + 65527;
  return static_cast<int32_t>(mul(x, p));
}

int32_t java_lang_Math::fixedAcos(int32_t x) {
  const int64_t v = x < 0 ? 0 : x > kOne ? kOne : x;
  int64_t p = 4866 - mul(1228, v);
  p = mul(v, p) - 13901;
  p = mul(v, p) + 102939;
  // The integer root of a 16.16 number is scaled by 2^8, and the shift supplies the other 8 bits:
  // for v = 0xC000, 0x4000 has the root 128, which becomes 0x8000 (0.5).
  const int64_t root = int64_t{fixedIsqrt(static_cast<uint32_t>(kOne - v))} << 8;
  return static_cast<int32_t>(mul(p, root));
}

int32_t java_lang_Math::fixedAsin(int32_t x) {
  return static_cast<int32_t>(kHalfPi - fixedAcos(x));
}
