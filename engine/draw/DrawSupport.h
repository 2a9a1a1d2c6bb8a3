// Small pieces shared by the drawing helpers, the offscreen target layer, the
// pixel effects and the bitmap font: 32-bit two's-complement arithmetic as
// the converted code computes it, the array checks that log once and refuse
// the whole operation, and the range of 48- or 16-pixel bands that can reach
// a clip.
#pragma once

#include <algorithm>
#include <cstdint>

#include "runtime/core/Array.h"

namespace drawsupport {

// ---- 32-bit arithmetic that wraps ---------------------------------------------------------

constexpr int32_t add(int32_t a, int32_t b) {
  return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}
constexpr int32_t sub(int32_t a, int32_t b) {
  return static_cast<int32_t>(static_cast<uint32_t>(a) - static_cast<uint32_t>(b));
}
constexpr int32_t mul(int32_t a, int32_t b) {
  return static_cast<int32_t>(static_cast<uint32_t>(a) * static_cast<uint32_t>(b));
}
// a << n with the shift count taken modulo 32.
constexpr int32_t shl(int32_t a, int32_t n) {
  return static_cast<int32_t>(static_cast<uint32_t>(a) << (n & 31));
}
// a / b truncated toward zero; b must not be 0. The smallest int divided by
// -1 is itself.
constexpr int32_t div(int32_t a, int32_t b) {
  return static_cast<int32_t>(static_cast<uint32_t>(static_cast<int64_t>(a) / b));
}
// |a|; the smallest int stays itself.
constexpr int32_t abs(int32_t a) { return a < 0 ? sub(0, a) : a; }

// ---- array checks ---------------------------------------------------------------------------

// True when `a` is a live int array with at least `count` elements. A null
// array logs "NullPointer", a short one "ArrayIndexOutOfBounds <length>
// length <length>" (the first element that is missing), each with the call
// trace.
inline bool holds(IntArray* a, int64_t count) {
  if (!nullCheck(a)) return false;
  if (count <= a->length) return true;
  Array::elementAt(a, a->length, sizeof(int32_t));
  return false;
}

// ---- bands ------------------------------------------------------------------------------------

// Bands [origin + k * step, origin + (k + 1) * step) for k in [first, last)
// are the ones of the loop `for (t = origin; t < origin + extent; t += step)`
// that can touch [lo, hi); the bands before and after cannot.
struct Bands {
  int64_t first, last;
};
inline Bands bandsWithin(int64_t origin, int64_t extent, int64_t step, int64_t lo, int64_t hi) {
  const int64_t all = extent > 0 ? (extent + step - 1) / step : 0;
  const int64_t first = lo > origin ? (lo - origin) / step : 0;
  const int64_t last = hi > origin ? std::min(all, (hi - origin + step - 1) / step) : 0;
  return {first, std::max(first, last)};
}

}  // namespace drawsupport
