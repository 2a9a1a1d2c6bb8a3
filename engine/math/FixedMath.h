// The game's integer math: 8-bit fixed point (fixedOne = 256 is 1.0), angles
// in 256ths of a turn, the cosine table from the math pack, tangent, vector
// angles, fixed multiply, divide and square root, and random numbers in a
// range on the shared generator. Static operations of the game canvas, which
// inherits this struct (so `cGame::cos(a)` reads as the game names it); all
// of them run on the game thread.
//
//   FixedMath::setMathTables(cosTableFromPack, nullptr);   // after the pack read
//   int32_t vx = FixedMath::mulFixed(speed, FixedMath::cos(angle));
//   int32_t dir = FixedMath::atan2Cached(dx, dy);           // 0 .. 255 (256 at one edge)
//   int32_t roll = FixedMath::randomRange(0, 6);            // 0 .. 5
//
// Every result is the one of 32-bit two's-complement arithmetic: products
// and negations wrap, a quotient of the smallest int by -1 is the smallest
// int. Without a cosine table the table reads log "NullPointer" and give 0.
#pragma once

#include <cstdint>

class IntArray;
class String;
class Object;
class java_util_Random;

struct FixedMath {
  // ---- static words ------------------------------------------------------------------
  static constexpr int kCosTableWord = 260;           // IntArray: cosines of 0 .. 64
  static constexpr int kMathTable2Word = 261;         // second table slot, never read
  static constexpr int kAtanTableWord = 262;          // IntArray[257], built on first use
  static constexpr int kRandomWord = 263;             // the shared java_util_Random
  static constexpr int kFixedOneWord = 264;
  static constexpr int kAngleUnitsPerTurnWord = 265;
  static constexpr int kAngleQuarterWord = 266;
  static constexpr int kAngleHalfWord = 267;
  static constexpr int kAngleThreeQuartersWord = 268;
  static constexpr int kAngleFullWord = 269;
  // Words 270-279 are free.

  // ---- units -------------------------------------------------------------------------
  static constexpr int32_t fixedOne = 256;
  static constexpr int32_t angleUnitsPerTurn = 256;
  static constexpr int32_t angleQuarter = 90 * angleUnitsPerTurn / 360;  // 64
  static constexpr int32_t angleHalf = 128;
  static constexpr int32_t angleThreeQuarters = 192;
  static constexpr int32_t angleFull = 256;
  static constexpr int32_t kAtanTableSize = 257;
  // The constant string naming the math pack; its entry 0 is the cosine table.
  static constexpr int32_t kMathPackName = 185;
  static constexpr int32_t kCosTableEntry = 0;

  // Stores the unit constants in their words (part of the canvas's static
  // initialiser).
  static void initStaticWords();

  // ---- tables and the generator ------------------------------------------------------
  static IntArray* cosTable();
  static Object* mathTable2();
  static IntArray* atanTable();
  static java_util_Random* random();
  static void setRandom(java_util_Random* random);
  // Installs the tables that the loaders read from the math pack: `cos`
  // must be an IntArray (anything else logs "check cast" and the call trace
  // and leaves no cosine table); `second` is kept as it is. Null clears.
  static void setMathTables(Object* cos, Object* second);
  // The math pack's loaders: the cosine table from entry 0 of the pack that
  // constant string 185 names (the second table cleared; the start-up loader
  // does the same steps itself), and both tables from the entries given of
  // a pack (a negative entry: that table null). Each opens the pack in
  // source mode 1 and closes it; a read that leaves an exception pending
  // installs nothing.
  static void loadCosineTable();
  static void loadMathTables(String* pack, int32_t cosEntry, int32_t secondEntry);

  // ---- trigonometry --------------------------------------------------------------------
  // Cosine of `a` (any int, taken modulo a turn, sign ignored) in fixed point.
  static int32_t cos(int32_t a);
  // Sine / cosine << 8, truncated; 0x7FFFFFFF where the cosine is 0.
  static int32_t tan(int32_t a);
  // The first i in [from, to) with tan(i) <= ratio < tan(i + 1); when none,
  // 64 if from or to is 64, else 192 if from or to is 192, else 0.
  static int32_t findAngleByTan(int32_t from, int32_t to, int32_t ratio);
  // The angle of the vector (dx, dy), 0 .. 255, by searching the tangents.
  static int32_t atan2(int32_t dx, int32_t dy);
  // The same through the 257-entry arctangent table (built on first use);
  // its rounding differs slightly from atan2.
  static int32_t atan2Cached(int32_t dx, int32_t dy);
  // atan2(x2 - x1, y1 - y2): the direction from point 1 to point 2 with y
  // growing upwards.
  static int32_t angleBetween(int32_t x1, int32_t y1, int32_t x2, int32_t y2);

  // ---- fixed-point arithmetic --------------------------------------------------------
  // (a * b + 128) >> 8 of the 64-bit product, low 32 bits.
  static int32_t mulFixed(int32_t a, int32_t b);
  // ((a * 512 / b) + 1) >> 1 in 64 bits. b = 0 leaves an ArithmeticException
  // pending and answers 0.
  static int64_t divFixed(int32_t a, int32_t b);
  // floor(sqrt(a * 256)): the square root in fixed point; 0 for a <= 0.
  static int32_t sqrtFixed(int32_t a);
  // a / 2 limited to [-b, b]: b when a / 2 is above b, else -b when it is
  // below -b, else a / 2.
  static int32_t clampHalf(int32_t a, int32_t b);

  // ---- random numbers ----------------------------------------------------------------
  // b when a = b (the generator does not move); else one generator step and
  // a + (|value| rem (b - a)): for b > a a number in [a, b). Without a
  // generator: "NullPointer" logged, 0.
  static int32_t randomRange(int32_t a, int32_t b);
  static int32_t randomBetween(int32_t a, int32_t b) { return randomRange(a, b); }
  // A number in [a, b]: randomRange(a, b + 1).
  static int32_t randomInclusive(int32_t a, int32_t b) {
    return randomRange(a, static_cast<int32_t>(static_cast<uint32_t>(b) + 1u));
  }
};
