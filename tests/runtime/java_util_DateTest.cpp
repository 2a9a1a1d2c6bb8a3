// java_util_Date: each Date keeps its own instant, in calendar time.
#include <ctime>
#include <string>

#include "tests/support/runtime/RuntimeTestSupport.h"
#include "runtime/core/StaticClass.h"
#include "runtime/lang/String.h"
#include "runtime/util/java_util_Calendar.h"
#include "runtime/util/UtilStatics.h"

namespace rt {
namespace {

class Dates : public RuntimeTest {
 protected:
  void SetUp() override {
    RuntimeTest::SetUp();
    resetUtilStatics();
    // Only the names that these tests print are installed: 258 for month 0, and 274 for weekday 5
    // counted from 270. Printing another date needs its own slots.
    installConstantStrings(app, {{1, ""}, {258, "Jan"}, {274, "Thu"}});
  }
  void TearDown() override {
    EXPECT_EQ(Application::getPendingException(), nullptr);
    resetUtilStatics();
    RuntimeTest::TearDown();
  }
};

TEST_F(Dates, EachDateKeepsItsOwnInstant) {
  auto* early = newObject<java_util_Date>(int64_t{1000});
  auto* late = newObject<java_util_Date>(int64_t{5000});
  EXPECT_EQ(early->getTime(), 1000);
  EXPECT_EQ(late->getTime(), 5000);
  early->setTime(2000);
  EXPECT_EQ(late->getTime(), 5000);
  // Neither a Date nor its text moves the shared calendar.
  java_util_Calendar* shared = java_util_Calendar::getInstance();
  // 777 serves as a marker. If toString worked through the shared calendar, it would leave instant
  // 0 there.
  shared->setTimeInMillis(777);
  EXPECT_EQ(std::string(String::toNativeString(newObject<java_util_Date>(int64_t{0})->toString())),
            "Thu Jan 01 00:00:00 1970");
  EXPECT_EQ(shared->getTimeInMillis(), 777);
  EXPECT_EQ(early->getTime(), 2000);
}

TEST_F(Dates, NewDateIsCalendarTime) {
  // Both bounds are whole seconds. A Date carrying milliseconds could exceed the upper one when
  // both clock reads fall in the same second, so the new Date has to be cut to seconds too.
  const int64_t before = int64_t{std::time(nullptr)} * 1000;
  auto* now = newObject<java_util_Date>();
  const int64_t after = int64_t{std::time(nullptr)} * 1000;
  EXPECT_GE(now->getTime(), before);
  EXPECT_LE(now->getTime(), after);
  EXPECT_EQ(now->getTime() % 1000, 0);
}

TEST_F(Dates, EqualityAndHash) {
  auto* a = newObject<java_util_Date>(INT64_C(0x123456789));
  auto* b = newObject<java_util_Date>(INT64_C(0x123456789));
  EXPECT_TRUE(a->equals(b));
  EXPECT_FALSE(a->equals(nullptr));
  EXPECT_FALSE(a->equals(java_util_Calendar::getInstance()));
  // The hash is the low 32 bits xor the high 32 bits, here 0x23456789 and 0x1. For -1 both halves
  // are all ones and cancel to 0.
  EXPECT_EQ(a->hashCode(), 0x23456789 ^ 0x1);
  EXPECT_EQ(newObject<java_util_Date>(int64_t{-1})->hashCode(), 0);
}

}  // namespace
}  // namespace rt
