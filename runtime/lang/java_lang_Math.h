// java_lang_Math as the converted code uses it, the float forms of the
// trigonometric functions, and a set of 16.16 fixed-point routines
// (1.0 = 0x10000). The game's own fixed-point math lives in the engine; the
// float and fixed-point routines here have no callers in the game.
#pragma once

#include <cstdint>

class java_lang_Math {
 public:
  // abs, max and min by one plain comparison each: abs gives the value when
  // it is not below zero, else its negation (the smallest int stays itself);
  // max gives the first value when it is greater than the second, else the
  // second; min the first when it is smaller, else the second.
  static int32_t abs(int32_t v) { return v >= 0 ? v : static_cast<int32_t>(0u - static_cast<uint32_t>(v)); }
  static int64_t abs(int64_t v) { return v >= 0 ? v : static_cast<int64_t>(0u - static_cast<uint64_t>(v)); }
  static float abs(float v) { return v >= 0.0f ? v : -v; }
  static double abs(double v) { return v >= 0.0 ? v : -v; }
  static int32_t max(int32_t a, int32_t b) { return a > b ? a : b; }
  static int64_t max(int64_t a, int64_t b) { return a > b ? a : b; }
  static float max(float a, float b) { return a > b ? a : b; }
  static double max(double a, double b) { return a > b ? a : b; }
  static int32_t min(int32_t a, int32_t b) { return a < b ? a : b; }
  static int64_t min(int64_t a, int64_t b) { return a < b ? a : b; }
  static float min(float a, float b) { return a < b ? a : b; }
  static double min(double a, double b) { return a < b ? a : b; }
  static double sqrt(double v);
  static double sin(double v);
  static double cos(double v);

  // Float forms, computed in double precision and narrowed.
  static float sqrtFloat(float v);
  static float sinFloat(float v);
  static float asinFloat(float v);
  static float cosFloat(float v);
  static float acosFloat(float v);
  static float tanFloat(float v);
  static float atan2Float(float y, float x);
  static float toRadians(float degrees);  // x 0.017453292519943295
  static float toDegrees(float radians);  // x 180, then x 1/pi

  // ---- 16.16 fixed point -------------------------------------------------------------
  // The integer square root of a 32-bit value, bit by bit (16 result bits).
  static int32_t fixedIsqrt(uint32_t v);
  // The sine of an angle in 16.16 degrees, from a table of whole degrees with
  // linear steps between them. Any angle, negative ones included, is reduced
  // modulo 360.0 first.
  static int32_t fixedSin(int32_t degrees);
  // Arc tangent in 16.16 radians by the Abramowitz-Stegun polynomial; for x
  // above 1.0, pi/2 minus the arc tangent of 1/x; odd for negative x.
  static int32_t fixedAtan(int32_t x);
  // Arc cosine and arc sine in 16.16 radians for x in 0..1.0 (cut to it):
  // the polynomial times the 16.16 square root of (1.0 - x).
  static int32_t fixedAcos(int32_t x);
  static int32_t fixedAsin(int32_t x);
};
