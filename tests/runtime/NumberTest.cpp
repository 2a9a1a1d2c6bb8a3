// The number natives: parsing and texts of Integer, Long and Double, and Math.
#include <climits>
#include <cmath>
#include <limits>

#include "tests/support/runtime/LangTestSupport.h"
#include "runtime/lang/java_lang_Double.h"
#include "runtime/lang/java_lang_Integer.h"
#include "runtime/lang/java_lang_Math.h"

namespace rt {
namespace {

using NumberTest = ConstantsTest;

// The number is the longest prefix that reads as one: leading white space is skipped, one sign is
// taken, and ASCII digits run to the first other character. " 42abc" gives 42, "0x1F" stops at the
// x and gives 0, and a text without digits gives 0 too.
TEST_F(NumberTest, ParseIntReadsLikeAtoi) {
  struct Case {
    const char16_t* text;
    int32_t value;
  } cases[] = {
      {u" 42abc", 42},         {u"abc", 0},           {u"", 0},
      {u"-7", -7},             {u"+5", 5},            {u"-", 0},
      {u"\t\n\v\f\r 12", 12},  {u"1 2", 1},           {u"0x1F", 0},
      {u"007", 7},             {u"\u0661", 0},        {u"2147483647", INT_MAX},
      {u"-2147483648", INT_MIN},                      // the limits themselves
      {u"2147483648", INT_MAX}, {u"-2147483649", INT_MIN},  // beyond: the nearest limit
      {u"99999999999999999999999", INT_MAX}, {u"-00000000000000000000012", -12},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(java_lang_Integer::parseInt(str(c.text)), c.value);
    // The same 32-bit value is expected from parseLong, so it clamps to the int limits as well:
    // "2147483648" gives 2147483647 here, although a 64-bit value could hold it.
    EXPECT_EQ(java_lang_Long::parseLong(str(c.text)), int64_t{c.value});  // sign-extended
  }
}

// The radix changes only the log. "10" with radix 16 is 10 and not 16, and "ff" has no decimal
// digit to start with, so it is 0.
TEST_F(NumberTest, ARadixOtherThanTenIsLoggedAndReadAsDecimal) {
  {
    LogCapture log;
    EXPECT_EQ(java_lang_Integer::parseInt(str(u"10"), 16), 10);
    EXPECT_EQ(java_lang_Integer::parseInt(str(u"ff"), 16), 0);
    EXPECT_EQ(java_lang_Long::parseLong(str(u"-7"), 2), -7);
    const std::string text = log.text();
    EXPECT_NE(text.find("base == 10"), std::string::npos);
    EXPECT_NE(text.find("stacktrace:"), std::string::npos);
  }
  // A new capture after the first one's block has ended, so the message of the earlier calls
  // cannot be found in it.
  LogCapture log;
  EXPECT_EQ(java_lang_Integer::parseInt(str(u"10"), 10), 10);
  EXPECT_EQ(log.text().find("base == 10"), std::string::npos);
}

TEST_F(NumberTest, NullTexts) {
  LogCapture log;
  EXPECT_EQ(java_lang_Integer::parseInt(nullptr), 0);
  // valueOf must give an object even for null, since the value is read straight from the result.
  EXPECT_EQ(java_lang_Integer::valueOf(nullptr)->value, 0);
  EXPECT_EQ(java_lang_Double::parseDouble(nullptr), 0.0);
  EXPECT_EQ(java_lang_Double::valueOf(nullptr)->value, 0.0);
  const std::string text = log.text();
  EXPECT_NE(text.find("NullPointer"), std::string::npos);
  EXPECT_NE(text.find("java_lang_Double::valueOf(): param0 is NULL, returning 0.0 Double.\n"),
            std::string::npos);
}

TEST_F(NumberTest, IntegerTexts) {
  struct Case {
    int32_t value;
    const char16_t *decimal, *hex, *binary;
  } cases[] = {
      {0, u"0", u"0", u"0"},
      {5, u"5", u"5", u"101"},
      {-1, u"-1", u"ffffffff", u"11111111111111111111111111111111"},
      {INT_MIN, u"-2147483648", u"80000000", u"10000000000000000000000000000000"},
      {0x7B, u"123", u"7b", u"1111011"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(units(java_lang_Integer::toString(c.value)), c.decimal);
    EXPECT_EQ(units(java_lang_Integer::toString(c.value, 16)), c.decimal);  // "%d" whatever the radix
    // Hex and binary show the 32 bits as unsigned, without leading zeros: -1 is eight f, while 5
    // is just 101.
    EXPECT_EQ(units(java_lang_Integer::toHexString(c.value)), c.hex);
    EXPECT_EQ(units(java_lang_Integer::toBinaryString(c.value)), c.binary);
  }
  EXPECT_EQ(units(java_lang_Long::toString(int64_t{1} << 40)), u"1099511627776");
  EXPECT_EQ(units(java_lang_Long::toString(int64_t{INT64_MIN})), u"-9223372036854775808");
  // valueOf follows the prefix rule of parseInt: two spaces are skipped and the space after 31
  // ends the number.
  EXPECT_EQ(java_lang_Integer::valueOf(str(u"  -31 points"))->value, -31);
}

TEST_F(NumberTest, DoubleTexts) {
  struct Case {
    const char16_t* text;
    double value;
  } cases[] = {{u"2.5e3x", 2500.0}, {u" -1.5", -1.5}, {u".5", 0.5},   {u"abc", 0.0},
               {u"1e", 1.0},        {u"-0", -0.0},   {u"7\u01002", 7.0}};
  for (const Case& c : cases) {
    EXPECT_EQ(java_lang_Double::parseDouble(str(c.text)), c.value);
    EXPECT_EQ(java_lang_Double::valueOf(str(c.text))->value, c.value);
  }
  const double inf = std::numeric_limits<double>::infinity(), nan = std::nan("");
  EXPECT_TRUE(java_lang_Double::isInfinite(inf));
  EXPECT_TRUE(java_lang_Double::isInfinite(-inf));
  EXPECT_FALSE(java_lang_Double::isInfinite(nan));
  EXPECT_TRUE(java_lang_Double::isNaN(nan));
  EXPECT_FALSE(java_lang_Double::isNaN(inf));
}

TEST_F(NumberTest, MathByOneComparison) {
  const double nan = std::nan("");
  // In two's complement the lowest value has no positive counterpart of the same width, so abs
  // gives it back unchanged.
  EXPECT_EQ(java_lang_Math::abs(INT_MIN), INT_MIN);
  EXPECT_EQ(java_lang_Math::abs(int64_t{INT64_MIN}), INT64_MIN);
  EXPECT_EQ(java_lang_Math::abs(-3), 3);
  EXPECT_EQ(java_lang_Math::abs(-2.5), 2.5);
  EXPECT_EQ(java_lang_Math::max(3, 3), 3);
  EXPECT_EQ(java_lang_Math::min(int64_t{-4}, int64_t{2}), -4);
  // With NaN the one comparison is false: max and min give the second value.
  EXPECT_EQ(java_lang_Math::max(nan, 1.0), 1.0);
  // NaN is unequal to itself, so this result needs isnan instead of EXPECT_EQ.
  EXPECT_TRUE(std::isnan(java_lang_Math::max(1.0, nan)));
  EXPECT_EQ(java_lang_Math::min(std::nanf(""), 1.0f), 1.0f);
  EXPECT_TRUE(std::isnan(java_lang_Math::abs(nan)));
  EXPECT_EQ(java_lang_Math::sqrt(2.25), 1.5);
  EXPECT_FLOAT_EQ(java_lang_Math::toDegrees(java_lang_Math::toRadians(90.0f)), 90.0f);
}

TEST_F(NumberTest, FixedPoint) {
  // 1.0 in 16.16 fixed point; degrees, sines and the arguments of the inverse functions use this
  // scale.
  constexpr int32_t kOne = 0x10000;
  // Angles wrap at full turns: 450 degrees reads as 90, and -90 as 270. 359.5 degrees is half a
  // degree below zero, where the sine is about -0.00873, times 65536 is -572.
  struct Case {
    int32_t degrees;
    int32_t sine;
  } cases[] = {{0, 0}, {90 * kOne, kOne}, {450 * kOne, kOne}, {270 * kOne, -kOne},
               {-90 * kOne, -kOne}, {30 * kOne, 32768}, {359 * kOne + kOne / 2, -572}};
  for (const Case& c : cases) EXPECT_NEAR(java_lang_Math::fixedSin(c.degrees), c.sine, 1) << c.degrees;
  EXPECT_EQ(java_lang_Math::fixedIsqrt(0x10000), 256);
  // The root is rounded down and the argument is unsigned: 65536 squared is 2^32, one more than
  // this argument, so 65535 is the largest root.
  EXPECT_EQ(java_lang_Math::fixedIsqrt(0xFFFFFFFFu), 65535);
  EXPECT_EQ(java_lang_Math::fixedIsqrt(15), 3);
  // pi/4, and pi/2 minus it for the reciprocal.
  EXPECT_NEAR(java_lang_Math::fixedAtan(kOne), 51472, 8);
  EXPECT_NEAR(java_lang_Math::fixedAtan(2 * kOne), 72558, 16);
  EXPECT_NEAR(java_lang_Math::fixedAtan(-kOne), -51472, 8);
  EXPECT_NEAR(java_lang_Math::fixedAcos(0), 102939, 1);
  EXPECT_NEAR(java_lang_Math::fixedAcos(kOne), 0, 1);
  EXPECT_NEAR(java_lang_Math::fixedAsin(kOne / 2), 34315, 64);  // pi/6
}

}  // namespace
}  // namespace rt
