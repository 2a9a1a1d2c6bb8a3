/*
 * Works out angles, fixed-point arithmetic and ranged random numbers with integers, keeping its
 * tables and generator in static words. The trigonometry stacks up from one quarter-turn cosine
 * table: tan divides two cosines, findAngleByTan walks tan, atan2 picks a quadrant for that walk,
 * and atan2Cached looks up a table that atan2 filled. The cosine table therefore has to be
 * installed before the first angle call. The multiply, divide, root and clamp functions depend on
 * no table or stored state.
 */
#include "engine/math/FixedMath.h"

#include "engine/resources/ResourcePack.h"
#include "runtime/core/Application.h"
#include "runtime/core/Array.h"
#include "runtime/core/Class.h"
#include "runtime/core/Exceptions.h"
#include "runtime/core/Log.h"
#include "runtime/core/StaticClass.h"
#include "runtime/lang/java_lang_Math.h"
#include "runtime/thread/MonitorTable.h"
#include "runtime/util/java_util_Random.h"

namespace {

// The words that hold runtime objects, declared before any start-up.
const struct Registrar {
  // Words 264 to 269 are not listed because initStaticWords puts plain ints in them, not
  // references.
  Registrar() {
    StaticClass::declareReferenceWords({FixedMath::kCosTableWord, FixedMath::kMathTable2Word,
                                        FixedMath::kAtanTableWord, FixedMath::kRandomWord});
  }
} registrar;

// 32-bit two's-complement operations.
int32_t wrapAdd(int32_t a, int32_t b) {
  // Unsigned addition wraps by definition, where signed overflow would be undefined: 0x7FFFFFFF +
  // 1 gives the smallest int.
  return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}
int32_t wrapSub(int32_t a, int32_t b) {
  return static_cast<int32_t>(static_cast<uint32_t>(a) - static_cast<uint32_t>(b));
}
int32_t wrapNeg(int32_t a) { return wrapSub(0, a); }
// Exact only for -2^23 .. 2^23 - 1; beyond that the top bits are lost, so 2^23 becomes the
// smallest int.
int32_t times256(int32_t a) { return static_cast<int32_t>(static_cast<uint32_t>(a) << 8); }
// a / b truncated, b != 0; the smallest int divided by -1 is itself.
int32_t quotient(int32_t a, int32_t b) {
  return static_cast<int32_t>(static_cast<uint32_t>(static_cast<int64_t>(a) / b));
}

StaticClass* statics() { return StaticClass::getInstance(); }

}  // namespace

// The functions here use the compile-time constants, so changing one of these words later does not
// alter their results.
void FixedMath::initStaticWords() {
  StaticClass* s = statics();
  s->setInt(kFixedOneWord, fixedOne);
  s->setInt(kAngleUnitsPerTurnWord, angleUnitsPerTurn);
  s->setInt(kAngleQuarterWord, angleQuarter);
  s->setInt(kAngleHalfWord, angleHalf);
  s->setInt(kAngleThreeQuartersWord, angleThreeQuarters);
  s->setInt(kAngleFullWord, angleFull);
}

// ---- tables and the generator -----------------------------------------------------------

IntArray* FixedMath::cosTable() { return statics()->getObject<IntArray>(kCosTableWord); }
Object* FixedMath::mathTable2() { return statics()->getRef(kMathTable2Word); }
java_util_Random* FixedMath::random() { return statics()->getObject<java_util_Random>(kRandomWord); }
void FixedMath::setRandom(java_util_Random* random) { statics()->setRef(kRandomWord, random); }

void FixedMath::setMathTables(Object* cos, Object* second) {
  // Null passes without a log line, and a failed cast still lets the second table be installed
  // below.
  if (cos && !Class::instanceOf(cos, cid::IntArray)) {
    Log::print("check cast");
    Application::logCallTrace();
    cos = nullptr;
  }
  statics()->setRef(kCosTableWord, cos);
  statics()->setRef(kMathTable2Word, second);
}

void FixedMath::loadCosineTable() {
  loadMathTables(StaticClass::constant(kMathPackName), kCosTableEntry, -1);
}

void FixedMath::loadMathTables(String* pack, int32_t cosEntry, int32_t secondEntry) {
  ResourcePack::openPack(pack);
  Object* cos = nullptr;
  Object* second = nullptr;
  // The pending exception is tested before each read, so a failed open or first read skips the
  // reads after it.
  if (!Application::getPendingException() && cosEntry >= 0) cos = ResourcePack::readPackArray(cosEntry);
  if (!Application::getPendingException() && secondEntry >= 0)
    second = ResourcePack::readPackArray(secondEntry);
  // Noted before closePack, which runs on success and failure alike; after a failure the tables
  // installed earlier stay in place.
  const bool failed = Application::getPendingException() != nullptr;
  ResourcePack::closePack();
  if (!failed) setMathTables(cos, second);
}

IntArray* FixedMath::atanTable() {
  StaticClass* s = statics();
  if (IntArray* table = s->getObject<IntArray>(kAtanTableWord)) return table;
  IntArray* table = IntArray::newArray(kAtanTableSize);
  // A failed allocation stores null here, so the next call tries again. Once filled, the table is
  // kept even if setMathTables later installs other cosines. Entry r is the angle whose tangent is
  // r / 256: entry 0 is 0 and entry 256 is an eighth of a turn, 32.
  s->setRef(kAtanTableWord, table);
  if (!table) return nullptr;
  for (int32_t r = 0; r < kAtanTableSize; ++r) IntArray::set(table, r, atan2(fixedOne, r));
  return table;
}

// ---- trigonometry -------------------------------------------------------------------------

int32_t FixedMath::cos(int32_t a) {
  // The mask leaves 0 .. 255, folded below onto table indices 0 .. 64: -100 gives d = 100 and
  // answers -t[28], while 200 answers t[56].
  const int32_t d = static_cast<int32_t>(static_cast<uint32_t>(java_lang_Math::abs(a)) & 255u);
  IntArray* t = cosTable();
  if (d <= angleQuarter) return IntArray::get(t, d);
  if (d < angleHalf) return wrapNeg(IntArray::get(t, angleHalf - d));
  if (d <= angleThreeQuarters) return wrapNeg(IntArray::get(t, d - angleHalf));
  return IntArray::get(t, angleFull - d);
}

int32_t FixedMath::tan(int32_t a) {
  const int32_t c = cos(a);
  if (c == 0) return 0x7FFFFFFF;
  // The sine is the cosine of a quarter turn minus a. For a = 32 both cosines are t[32], so the
  // result is 256, or 1.0.
  return quotient(times256(cos(wrapSub(angleQuarter, a))), c);
}

int32_t FixedMath::findAngleByTan(int32_t from, int32_t to, int32_t ratio) {
  if (from < to) {
    // Each upper tangent becomes the next lower one, so a step costs one tan call. A range
    // starting at a pole has 0x7FFFFFFF as its first low, which ordinary ratios fail; steep ratios
    // can then end at the 64 or 192 fallback.
    int32_t low = tan(from);
    for (int32_t i = from; i < to; ++i) {
      const int32_t high = tan(i + 1);
      if (low <= ratio && ratio < high) return i;
      low = high;
    }
  }
  if (from == angleQuarter || to == angleQuarter) return angleQuarter;
  if (from == angleThreeQuarters || to == angleThreeQuarters) return angleThreeQuarters;
  return 0;
}

int32_t FixedMath::atan2(int32_t dx, int32_t dy) {
  if (dx == 0) return dy > 0 ? angleQuarter : dy < 0 ? angleThreeQuarters : 0;
  if (dy == 0) return dx > 0 ? 0 : angleHalf;
  // dx is not 0 here, so the division is defined. The ratio is true only while dy * 256 fits 32
  // bits.
  const int32_t ratio = quotient(times256(dy), dx);
  if (dx > 0)
    return dy > 0 ? findAngleByTan(0, angleQuarter, ratio)
                  : findAngleByTan(angleThreeQuarters, angleFull, ratio);
  return dy > 0 ? findAngleByTan(angleQuarter, angleHalf, ratio)
                : findAngleByTan(angleHalf, angleThreeQuarters, ratio);
}

int32_t FixedMath::atan2Cached(int32_t dx, int32_t dy) {
  // Fetched before the dx test, so even a vertical vector builds the table on the first call.
  IntArray* table = atanTable();
  if (dx == 0) return atan2(dx, dy);
  // Each octant is base + A[num * 256 / den] or base - A[...], num <= den.
  struct Octant {
    int32_t num, den, base;
    bool add;
  } o;
  const int32_t ndx = wrapNeg(dx), ndy = wrapNeg(dy);
  if (dx > 0 && dy >= 0)
    o = dx < dy ? Octant{dx, dy, angleQuarter, false} : Octant{dy, dx, 0, true};
  else if (dx > 0)
    o = dx < ndy ? Octant{dx, ndy, angleThreeQuarters, true} : Octant{ndy, dx, angleFull, false};
  else if (dy >= 0)
    o = ndx < dy ? Octant{ndx, dy, angleQuarter, true} : Octant{dy, ndx, angleHalf, false};
  else
    o = ndx < ndy ? Octant{ndx, ndy, angleThreeQuarters, false} : Octant{ndy, ndx, angleHalf, true};
  // Only the smallest int as dx meets a zero divisor here (its negation
  // stays negative, so it compares below dy = 0).
  if (o.den == 0) {
    throwNew(cid::java_lang_ArithmeticException);
    return 0;
  }
  // With num <= den the index stays in 0 .. 256, hence 257 entries. (-3, 4) gives 64 + A[192];
  // (1000, -1) gives index 0 and so 256 - 0 = 256, not 0.
  const int32_t angle = IntArray::get(table, quotient(times256(o.num), o.den));
  return o.add ? wrapAdd(o.base, angle) : wrapSub(o.base, angle);
}

int32_t FixedMath::angleBetween(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  return atan2(wrapSub(x2, x1), wrapSub(y1, y2));
}

// ---- fixed-point arithmetic -----------------------------------------------------------------

int32_t FixedMath::mulFixed(int32_t a, int32_t b) {
  // Adding 128 rounds to nearest with halves going up: 384 * 3 = 1152 gives 5, and -384 * 3 gives
  // -4.
  return static_cast<int32_t>(static_cast<uint32_t>((int64_t{a} * b + 128) >> 8));
}

int64_t FixedMath::divFixed(int32_t a, int32_t b) {
  if (b == 0) {
    throwNew(cid::java_lang_ArithmeticException);
    return 0;
  }
  // Scaling by 512 keeps one extra bit for rounding: 512 / 768 gives 341, then 342 >> 1 = 171. The
  // 64-bit result holds quotients such as a large a over 1.
  return (int64_t{a} * 512 / b + 1) >> 1;
}

int32_t FixedMath::sqrtFixed(int32_t a) {
  if (a == 0 || a == fixedOne) return a;
  // Finds the root bit by bit. root holds twice the partial root, and doubling rem stands in for
  // shrinking the trial products. For a = 1024 (4.0) root ends at 2^21, and >> 12 gives 512 (2.0).
  // A negative rem never passes the test, so root stays 0.
  int64_t rem = a, root = 0;
  for (int64_t bit = int64_t{1} << 30; bit >= 256; bit >>= 1) {
    if (rem >= root + bit) {
      rem -= root + bit;
      root += 2 * bit;
    }
    rem *= 2;  // |rem| stays below 2^55
  }
  return static_cast<int32_t>(root >> 12);
}

int32_t FixedMath::clampHalf(int32_t a, int32_t b) {
  // Division truncates towards zero, and b is expected to be 0 or more: a = -7, b = 2 gives -3,
  // limited to -2.
  const int32_t half = a / 2;
  if (half > b) return b;
  const int32_t low = wrapNeg(b);
  return half < low ? low : half;
}

// ---- random numbers -------------------------------------------------------------------------

int32_t FixedMath::randomRange(int32_t a, int32_t b) {
  if (a == b) return b;
  java_util_Random* r = random();
  if (!nullCheck(r)) return 0;
  int32_t value;
  {
    // The step and the read of both seed halves share one lock, so the value comes from a single
    // generator state.
    MonitorGuard guard(r);
    java_util_Random::step(r->seedLow, r->seedHigh);
    // The top 32 of the 48 seed bits.
    value = static_cast<int32_t>((static_cast<uint32_t>(r->seedHigh) << 16) | (r->seedLow >> 16));
  }
  value = java_lang_Math::abs(value);
  // b - a is never 0 here; 64 bits keep the smallest int rem -1 defined.
  const int32_t rem = static_cast<int32_t>(int64_t{value} % wrapSub(b, a));
  return wrapAdd(a, rem);
}
