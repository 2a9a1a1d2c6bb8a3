// java_util_Random: the seed words, known first values, both paths of
// nextInt(n), its errors, and long runs against a plain 48-bit reference.
#include "runtime/util/java_util_Random.h"

#include <string>

#include "tests/support/runtime/RuntimeTestSupport.h"
#include "runtime/core/StaticClass.h"
#include "runtime/lang/String.h"
#include "runtime/lang/java_lang_Throwable.h"

namespace rt {
namespace {

// The generator written directly on one 48-bit word.
class Reference {
 public:
  explicit Reference(int64_t seed) : seed_((static_cast<uint64_t>(seed) ^ kMul) & kMask) {}
  int32_t next(int bits) {
    seed_ = (seed_ * kMul + 0xB) & kMask;
    return static_cast<int32_t>(static_cast<uint32_t>(seed_ >> (48 - bits)));
  }
  int32_t nextInt(int32_t n) {
    if ((n & -n) == n) return static_cast<int32_t>((static_cast<int64_t>(n) * next(31)) >> 31);
    int32_t bits, val;
    do {
      bits = next(31);
      val = bits % n;
    } while (static_cast<int32_t>(static_cast<uint32_t>(bits) - static_cast<uint32_t>(val) +
                                  static_cast<uint32_t>(n - 1)) < 0);
    return val;
  }
  uint64_t seed() const { return seed_; }

 private:
  static constexpr uint64_t kMul = 0x5DEECE66Dull;
  static constexpr uint64_t kMask = (1ull << 48) - 1;
  uint64_t seed_;
};

uint64_t seedOf(const java_util_Random* r) {
  return (uint64_t{static_cast<uint32_t>(r->seedHigh)} << 32) | r->seedLow;
}

class Randoms : public RuntimeTest {
 protected:
  void SetUp() override {
    RuntimeTest::SetUp();
    installConstantStrings(app, {{252, "n must be positive"}});
  }
  void TearDown() override {
    EXPECT_EQ(Application::getPendingException(), nullptr);
    RuntimeTest::TearDown();
  }
};

TEST_F(Randoms, SeedZeroGivesTheKnownValues) {
  auto* r = newObject<java_util_Random>(int64_t{7});
  r->setSeed(0);
  EXPECT_EQ(r->seedLow, 0xDEECE66Du);
  EXPECT_EQ(r->seedHigh, 5);
  EXPECT_EQ(r->nextInt(), -1155484576);
  r->setSeed(0);
  EXPECT_EQ(r->nextLong(), INT64_C(-4962768465676381896));
  r->setSeed(0);
  EXPECT_FLOAT_EQ(r->nextFloat(), 0.73096776f);
  // Only 48 bits of the seed count.
  auto* a = newObject<java_util_Random>(int64_t{12345});
  auto* b = newObject<java_util_Random>(int64_t{12345} + (int64_t{1} << 48));
  for (int i = 0; i < 10; ++i) EXPECT_EQ(a->nextInt(), b->nextInt());
  auto* t = newObject<java_util_Random>();  // from the tick counter: a 48-bit seed
  EXPECT_EQ(t->seedHigh & ~0xFFFF, 0);
}

TEST_F(Randoms, NextIntOfABound) {
  // A power of two takes exactly one step per value: the top bits.
  auto* r = newObject<java_util_Random>(int64_t{99});
  Reference ref(99);
  for (int i = 0; i < 1000; ++i) {
    const int32_t v = r->nextInt(16);
    EXPECT_EQ(v, ref.next(31) >> 27);
    ASSERT_EQ(seedOf(r), ref.seed());
  }
  // The largest power of two and the largest bound.
  auto* big = newObject<java_util_Random>(int64_t{5});
  Reference bigRef(5);
  for (int32_t n : {1, 2, 1 << 30, INT32_MAX, (1 << 30) + 1, 3}) {
    SCOPED_TRACE(n);
    for (int i = 0; i < 200; ++i) {
      const int32_t v = big->nextInt(n);
      ASSERT_EQ(v, bigRef.nextInt(n));
      ASSERT_GE(v, 0);
      ASSERT_LT(v, n);
    }
  }
  for (int32_t n : {0, -3, INT32_MIN}) {
    SCOPED_TRACE(n);
    const uint64_t before = seedOf(r);
    EXPECT_EQ(r->nextInt(n), 0);
    auto* e = static_cast<java_lang_Throwable*>(Application::getPendingException());
    Application::setPendingException(nullptr);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->classId(), cid::java_lang_IllegalArgumentException);
    EXPECT_EQ(String::toNativeString(e->message), "n must be positive");
    EXPECT_EQ(seedOf(r), before);
  }
}

TEST_F(Randoms, RejectsTheLastPartialRun) {
  // With n = 2^30 + 1 the second run of n values does not fit below 2^31:
  // a draw of n or more is rejected. Find a seed whose first draw is
  // rejected and whose second is kept: the generator takes two steps.
  const int32_t n = (1 << 30) + 1;
  for (int64_t seed = 0;; ++seed) {
    Reference probe(seed);
    const int32_t first = probe.next(31);
    const int32_t second = probe.next(31);
    if (first < n || second >= n) continue;
    auto* r = newObject<java_util_Random>(seed);
    EXPECT_EQ(r->nextInt(n), second);
    EXPECT_EQ(seedOf(r), probe.seed()) << "seed " << seed;
    break;
  }
}

TEST_F(Randoms, LongRunsMatchTheReference) {
  struct Case {
    int64_t seed;
    int32_t bound;  // 0: nextInt(), -1: next(24), else nextInt(bound)
  };
  const Case cases[] = {{0, 0}, {-1, 10}, {INT64_MAX, 7}, {20260101, 1000}, {3, -1}, {42, 1 << 20}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "seed " << c.seed << " bound " << c.bound);
    auto* r = newObject<java_util_Random>(c.seed);
    Reference ref(c.seed);
    for (int i = 0; i < 100000; ++i) {
      int32_t got, want;
      if (c.bound == 0) {
        got = r->nextInt();
        want = ref.next(32);
      } else if (c.bound < 0) {
        got = r->next(24);
        want = ref.next(24);
      } else {
        got = r->nextInt(c.bound);
        want = ref.nextInt(c.bound);
      }
      ASSERT_EQ(got, want) << "draw " << i;
    }
    EXPECT_EQ(seedOf(r), ref.seed());
    EXPECT_EQ(r->seedHigh & ~0xFFFF, 0);
  }
}

}  // namespace
}  // namespace rt
