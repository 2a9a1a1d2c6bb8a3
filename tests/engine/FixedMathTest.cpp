// FixedMath: the cosine table in every quadrant, tangents and the two vector
// angles against floating point, Java's wrapping on large and extreme
// inputs, fixed multiply, divide and square root, and randomRange against a
// plain 48-bit generator.
#include "engine/math/FixedMath.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <numbers>
#include <string>

#include "runtime/core/StaticClass.h"
#include "runtime/lang/String.h"
#include "runtime/thread/MonitorTable.h"
#include "runtime/util/java_util_Random.h"
#include "tests/support/runtime/RuntimeContext.h"

namespace rt {
namespace {

int pendingClass() {
  Object* e = Application::getPendingException();
  Application::setPendingException(nullptr);
  return e ? e->classId() : 0;
}

// The game's cosine table: round(256 cos(2 pi a / 256)) for a = 0 .. 64.
IntArray* realCosTable() {
  IntArray* t = IntArray::newArray(65);
  for (int32_t a = 0; a <= 64; ++a)
    IntArray::set(t, a, static_cast<int32_t>(std::lround(256.0 * std::cos(a * std::numbers::pi / 128))));
  return t;
}

// The angle of (dx, dy) in 256ths of a turn, 0 .. 256.
double floatAngle(double dx, double dy) {
  double a = std::atan2(dy, dx) * 128 / std::numbers::pi;
  return a < 0 ? a + 256 : a;
}
// The distance of two angles around the turn.
double angleDistance(double a, double b) {
  double d = std::fmod(std::fabs(a - b), 256.0);
  return std::min(d, 256.0 - d);
}

class Math : public RuntimeTest {
 protected:
  void SetUp() override {
    RuntimeTest::SetUp();
    installConstantStrings(app, {{1, ""}});
    FixedMath::setMathTables(realCosTable(), nullptr);
  }
  void TearDown() override {
    EXPECT_EQ(Application::getPendingException(), nullptr);
    RuntimeTest::TearDown();
  }
  static int32_t T(int32_t a) { return IntArray::get(FixedMath::cosTable(), a); }
};

// ---- words and tables -----------------------------------------------------------------

TEST_F(Math, WordsAreRootsAndHoldTheUnits) {
  for (int w : {FixedMath::kCosTableWord, FixedMath::kMathTable2Word, FixedMath::kAtanTableWord,
                FixedMath::kRandomWord})
    EXPECT_TRUE(app.staticClass->isReferenceWord(w)) << w;
  FixedMath::initStaticWords();
  const std::pair<int, int32_t> units[] = {
      {FixedMath::kFixedOneWord, 256},  {FixedMath::kAngleUnitsPerTurnWord, 256},
      {FixedMath::kAngleQuarterWord, 64}, {FixedMath::kAngleHalfWord, 128},
      {FixedMath::kAngleThreeQuartersWord, 192}, {FixedMath::kAngleFullWord, 256}};
  for (auto [word, value] : units) EXPECT_EQ(app.staticClass->getInt(word), value) << word;

  // The tables and the generator live through collections in their words.
  FixedMath::setRandom(newObject<java_util_Random>(int64_t{1}));
  FixedMath::setMathTables(realCosTable(), IntArray::newArray(3));
  FixedMath::atanTable();
  collect(om);
  EXPECT_EQ(T(0), 256);
  EXPECT_EQ(IntArray::get(FixedMath::atanTable(), 256), 32);
  EXPECT_EQ(static_cast<Array*>(FixedMath::mathTable2())->length, 3);
  EXPECT_EQ(FixedMath::randomRange(5, 6), 5);
}

TEST_F(Math, ACosineTableOfAnotherKindIsRefused) {
  LogCapture log;
  FixedMath::setMathTables(ShortArray::newArray(65), nullptr);
  EXPECT_EQ(FixedMath::cosTable(), nullptr);
  EXPECT_EQ(FixedMath::cos(0), 0);  // read without a table
  const std::string text = log.text();
  EXPECT_NE(text.find("check cast"), std::string::npos) << text;
  EXPECT_NE(text.find("NullPointer"), std::string::npos) << text;
}

// ---- cosine and tangent -----------------------------------------------------------------

TEST_F(Math, CosineReadsTheRightEntryInEveryQuadrant) {
  // Entry a holds 1000 + a, so every result names the entry it came from.
  IntArray* marked = IntArray::newArray(65);
  for (int32_t a = 0; a <= 64; ++a) IntArray::set(marked, a, 1000 + a);
  FixedMath::setMathTables(marked, nullptr);
  const struct {
    int32_t angle, expected;
  } cases[] = {
      {0, 1000},    {1, 1001},     {64, 1064},   {65, -1063},  {127, -1001}, {128, -1000},
      {129, -1001}, {192, -1064},  {193, 1063},  {255, 1001},  {256, 1000},  {300, 1044},
      {-1, 1001},   {-64, 1064},   {-300, 1044}, {INT_MAX, 1001},            {INT_MIN, 1000},
      {INT_MIN + 1, 1001},
  };
  for (auto c : cases) EXPECT_EQ(FixedMath::cos(c.angle), c.expected) << c.angle;
}

TEST_F(Math, CosineAndTangentFollowTheCurves) {
  for (int32_t a = -512; a <= 512; ++a) {
    const double radians = a * std::numbers::pi / 128;
    EXPECT_NEAR(FixedMath::cos(a), 256 * std::cos(radians), 0.5) << a;
    const int32_t fromAxis = ((a % 128) + 128) % 128;  // 64: where the tangent has its pole
    if (fromAxis < 60 || fromAxis > 68) {
      const double want = 256 * std::tan(radians);
      EXPECT_NEAR(FixedMath::tan(a), want, 2 + 0.03 * std::fabs(want)) << a;
    }
  }
  const struct {
    int32_t angle, expected;
  } cases[] = {{0, 0}, {32, 256}, {-32, -256}, {96, -256}, {160, 256}, {64, 0x7FFFFFFF},
               {192, 0x7FFFFFFF}, {-64, 0x7FFFFFFF}, {INT_MIN, 0}};
  for (auto c : cases) EXPECT_EQ(FixedMath::tan(c.angle), c.expected) << c.angle;
}

// ---- vector angles -------------------------------------------------------------------------

TEST_F(Math, FindAngleByTanFallsBackByItsBounds) {
  const struct {
    int32_t from, to, ratio, expected;
  } cases[] = {
      {0, 64, 256, 32},          {0, 64, 0, 0},         {0, 64, INT_MAX, 64},
      {64, 64, 5, 64},           {10, 20, INT_MAX, 0},  {100, 192, INT_MIN, 192},
      {192, 256, INT_MAX, 192},  {20, 10, 0, 0},        {192, 256, -256, 224},
  };
  for (auto c : cases)
    EXPECT_EQ(FixedMath::findAngleByTan(c.from, c.to, c.ratio), c.expected)
        << c.from << " " << c.to << " " << c.ratio;
}

TEST_F(Math, VectorAnglesAtTheAxesAndDiagonals) {
  const struct {
    int32_t dx, dy, angle, cached;
  } cases[] = {
      {0, 0, 0, 0},         {5, 0, 0, 0},         {-5, 0, 128, 128},   {0, 5, 64, 64},
      {0, -5, 192, 192},    {3, 3, 32, 32},       {-3, 3, 96, 96},     {-3, -3, 160, 160},
      {3, -3, 224, 224},    {100, 1, 0, 0},       {-100, 1, 127, 128}, {1, 100, 63, 64},
      // Just below the positive x axis: the ratio truncates to 0, which no
      // tangent of the fourth quadrant brackets (so 192), and the table's
      // angle is a full turn.
      {1000, -1, 192, 256},
  };
  for (auto c : cases) {
    EXPECT_EQ(FixedMath::atan2(c.dx, c.dy), c.angle) << c.dx << "," << c.dy;
    EXPECT_EQ(FixedMath::atan2Cached(c.dx, c.dy), c.cached) << c.dx << "," << c.dy;
  }
  EXPECT_EQ(FixedMath::angleBetween(0, 0, 10, -10), 32);  // up and right, y growing upwards
  EXPECT_EQ(FixedMath::angleBetween(4, 4, 4, 14), 192);
  EXPECT_EQ(FixedMath::angleBetween(7, 0, 2, 0), 128);
}

TEST_F(Math, VectorAnglesFollowTheFloatingPointAngle) {
  for (int32_t dx = -40; dx <= 40; dx += 3) {
    for (int32_t dy = -40; dy <= 40; dy += 1) {
      if (dx == 0 && dy == 0) continue;
      const double want = floatAngle(dx, dy);
      const int32_t a = FixedMath::atan2(dx, dy), c = FixedMath::atan2Cached(dx, dy);
      EXPECT_TRUE(a >= 0 && a <= 255) << dx << "," << dy;
      EXPECT_TRUE(c >= 0 && c <= 256) << dx << "," << dy;
      EXPECT_LE(angleDistance(a, want), 1.5) << dx << "," << dy;
      EXPECT_LE(angleDistance(c, want), 1.5) << dx << "," << dy;
    }
  }
  IntArray* table = FixedMath::atanTable();
  EXPECT_EQ(table->length, 257);
  EXPECT_EQ(FixedMath::atanTable(), table);  // built once
  EXPECT_EQ(IntArray::get(table, 0), 0);
  EXPECT_EQ(IntArray::get(table, 256), 32);
  for (int32_t r = 1; r <= 256; ++r) EXPECT_GE(IntArray::get(table, r), IntArray::get(table, r - 1));
}

TEST_F(Math, VectorAnglesWrapAsThirtyTwoBitArithmetic) {
  // dy * 256 wraps: 2^24 * 256 is 0 and 2^23 * 256 is the smallest int,
  // which divided by -1 stays itself.
  const struct {
    int32_t dx, dy, angle;
  } cases[] = {
      {1, 1 << 24, 0},    {-1, INT_MIN, 128}, {-1, 1 << 23, 64},
      {INT_MIN, 1, 64},   {INT_MIN, INT_MIN, 128}, {INT_MAX, INT_MIN, 192},
  };
  for (auto c : cases) EXPECT_EQ(FixedMath::atan2(c.dx, c.dy), c.angle) << c.dx << "," << c.dy;
  // -dy of the smallest int stays negative.
  EXPECT_EQ(FixedMath::atan2Cached(1, INT_MIN), 256);
  EXPECT_EQ(FixedMath::atan2Cached(INT_MIN, INT_MIN), 128);
  EXPECT_EQ(Application::getPendingException(), nullptr);
  // The smallest int as dx compares below dy = 0 and divides by it.
  EXPECT_EQ(FixedMath::atan2Cached(INT_MIN, 0), 0);
  EXPECT_EQ(pendingClass(), cid::java_lang_ArithmeticException);
}

// ---- fixed-point arithmetic -------------------------------------------------------------------

TEST_F(Math, MultiplyRoundsAndKeepsTheLowWord) {
  const struct {
    int32_t a, b, expected;
  } cases[] = {
      {384, 512, 768},     {256, 256, 256},     {-384, 512, -768},   {1, 128, 1},
      {1, 127, 0},         {-1, 128, 0},        {-1, 129, -1},       {65536, 65536, 16777216},
      {INT_MAX, INT_MAX, -16777216},            {INT_MIN, INT_MIN, 0}, {INT_MIN, 256, INT_MIN},
  };
  for (auto c : cases) EXPECT_EQ(FixedMath::mulFixed(c.a, c.b), c.expected) << c.a << "*" << c.b;
}

TEST_F(Math, DivideRoundsInSixtyFourBits) {
  const struct {
    int32_t a, b;
    int64_t expected;
  } cases[] = {
      {768, 512, 384},   {256, 768, 85},    {-256, 768, -85},   {256, 3, 21845},
      {1, 512, 1},       {1, 1024, 0},      {-3, 1024, 0},      {INT_MIN, 1, INT64_C(-549755813888)},
      {INT_MIN, -1, INT64_C(549755813888)}, {INT_MAX, INT_MIN, -255},
  };
  for (auto c : cases) EXPECT_EQ(FixedMath::divFixed(c.a, c.b), c.expected) << c.a << "/" << c.b;
  EXPECT_EQ(FixedMath::divFixed(5, 0), 0);
  EXPECT_EQ(pendingClass(), cid::java_lang_ArithmeticException);
}

TEST_F(Math, SquareRootIsTheFloorInFixedPoint) {
  const struct {
    int32_t a, expected;
  } cases[] = {{0, 0},         {1, 16},      {2, 22},     {255, 255}, {256, 256},
               {257, 256},     {512, 362},   {1024, 512}, {65536, 4096},
               {INT_MAX, 741455},            {-5, 0},     {-256, 0},  {INT_MIN, 0}};
  for (auto c : cases) EXPECT_EQ(FixedMath::sqrtFixed(c.a), c.expected) << c.a;
  // floor(sqrt(a * 256)) across the range, by its defining inequality.
  for (int64_t a = 1; a <= INT_MAX; a = a * 3 / 2 + 7) {
    const int64_t r = FixedMath::sqrtFixed(static_cast<int32_t>(a));
    EXPECT_LE(r * r, a * 256) << a;
    EXPECT_GT((r + 1) * (r + 1), a * 256) << a;
  }
}

TEST_F(Math, ClampHalf) {
  const struct {
    int32_t a, b, expected;
  } cases[] = {{10, 3, 3}, {-10, 3, -3}, {5, 3, 2}, {-5, 3, -2}, {0, 0, 0},
               {INT_MIN, INT_MAX, -(1 << 30)}, {INT_MAX, INT_MIN, INT_MIN}};
  for (auto c : cases) EXPECT_EQ(FixedMath::clampHalf(c.a, c.b), c.expected) << c.a << " " << c.b;
}

// ---- random numbers ---------------------------------------------------------------------------

// java.util.Random written directly on one 48-bit word.
class Lcg {
 public:
  static constexpr uint64_t kMul = 0x5DEECE66Dull, kAdd = 0xB, kMask = (1ull << 48) - 1;
  explicit Lcg(int64_t seed) : seed_((static_cast<uint64_t>(seed) ^ kMul) & kMask) {}
  int32_t next(int bits) {
    seed_ = (seed_ * kMul + kAdd) & kMask;
    return static_cast<int32_t>(seed_ >> (48 - bits));
  }
  int32_t nextInt(int32_t n) {
    if ((n & -n) == n) return static_cast<int32_t>((static_cast<int64_t>(n) * next(31)) >> 31);
    int32_t bits, val;
    do {
      bits = next(31);
      val = bits % n;
    } while (int64_t{bits} - val + (n - 1) > INT_MAX);
    return val;
  }
  // randomRange as Java computes it, in 64-bit arithmetic.
  int32_t range(int32_t a, int32_t b) {
    if (a == b) return b;
    int64_t value = next(32);
    if (value < 0) value = static_cast<int32_t>(-value);  // the smallest int stays negative
    const int64_t span = static_cast<int32_t>(static_cast<int64_t>(b) - a);
    return static_cast<int32_t>(a + value % span);
  }

 private:
  uint64_t seed_;
};

uint64_t seedOf(const java_util_Random* r) {
  return (uint64_t{static_cast<uint32_t>(r->seedHigh)} << 32) | r->seedLow;
}

TEST_F(Math, RandomRangeMatchesTheGeneratorAndSharesIt) {
  const struct {
    int32_t a, b;
  } ranges[] = {{0, 10},     {-5, 5},        {10, 0},        {0, 1},          {3, 3},
                {0, INT_MAX}, {INT_MIN, INT_MAX}, {INT_MAX, INT_MIN}, {0, INT_MIN}, {-7, -1000000}};
  for (auto [a, b] : ranges) {
    auto* r = newObject<java_util_Random>(int64_t{20240611});
    FixedMath::setRandom(r);
    Lcg ref(20240611);
    for (int i = 0; i < 500; ++i) {
      ASSERT_EQ(FixedMath::randomRange(a, b), ref.range(a, b)) << a << ".." << b << " #" << i;
      // The game's other draws step the same generator.
      if (i % 7 == 0) {
        ASSERT_EQ(r->nextInt(1000), ref.nextInt(1000));
      }
    }
  }
  // Bounds of the result for ordered ranges; b itself never comes.
  auto* r = newObject<java_util_Random>(int64_t{99});
  FixedMath::setRandom(r);
  for (int i = 0; i < 2000; ++i) {
    const int32_t v = FixedMath::randomRange(-3, 4);
    EXPECT_TRUE(v >= -3 && v < 4) << v;
    EXPECT_EQ(FixedMath::randomRange(0, 1), 0);
    EXPECT_EQ(FixedMath::randomBetween(INT_MIN, INT_MAX), INT_MIN);  // b - a wraps to -1
  }
  // Equal bounds leave the generator where it was.
  const uint64_t before = seedOf(r);
  EXPECT_EQ(FixedMath::randomRange(3, 3), 3);
  EXPECT_EQ(FixedMath::randomBetween(-8, -8), -8);
  EXPECT_EQ(seedOf(r), before);
}

TEST_F(Math, RandomBetweenIsRandomRange) {
  auto* r = newObject<java_util_Random>(int64_t{5});
  FixedMath::setRandom(r);
  Lcg ref(5);
  for (int i = 0; i < 200; ++i) ASSERT_EQ(FixedMath::randomBetween(-100, 100), ref.range(-100, 100));
}

// The inverse of the multiplier modulo 2^48.
uint64_t inverseMultiplier() {
  uint64_t x = 1;
  for (int i = 0; i < 6; ++i) x *= 2 - Lcg::kMul * x;  // Newton: doubles the correct bits
  return x & Lcg::kMask;
}

TEST_F(Math, TheSmallestDrawStaysNegative) {
  // Seed words chosen so that the next step's top 32 bits are 0x80000000.
  ASSERT_EQ((inverseMultiplier() * Lcg::kMul) & Lcg::kMask, 1u);
  const uint64_t wanted = (uint64_t{0x80000000} << 16) | 0x1234;
  const uint64_t before = ((wanted - Lcg::kAdd) * inverseMultiplier()) & Lcg::kMask;
  auto* r = newObject<java_util_Random>(int64_t{0});
  FixedMath::setRandom(r);
  const struct {
    int32_t a, b, expected;
  } cases[] = {
      {0, 7, -2},                   // -2^31 rem 7 takes the dividend's sign
      {0, -1, 0},                   // -2^31 rem -1
      {10, 10 + INT_MIN, 10},       // span -2^31 divides it
      {100, 1100, -548},             // 100 + (-2^31 rem 1000)
  };
  for (auto c : cases) {
    {
      MonitorGuard guard(r);
      r->seedLow = static_cast<uint32_t>(before);
      r->seedHigh = static_cast<int32_t>(before >> 32);
    }
    EXPECT_EQ(FixedMath::randomRange(c.a, c.b), c.expected) << c.a << ".." << c.b;
    EXPECT_EQ(seedOf(r), wanted);
  }
}

TEST_F(Math, RandomRangeWithoutAGenerator) {
  LogCapture log;
  EXPECT_EQ(FixedMath::randomRange(4, 4), 4);
  EXPECT_EQ(log.text().find("NullPointer"), std::string::npos);
  LogCapture again;
  EXPECT_EQ(FixedMath::randomRange(0, 5), 0);
  EXPECT_NE(again.text().find("NullPointer"), std::string::npos);
}

}  // namespace
}  // namespace rt
