// NumberFormat: the style of every language code, the separator of every
// style on both sides of 10000, block filling, plain texts (small, negative,
// unknown styles) and minutes-and-seconds texts. The constant strings get
// marker texts, so every result shows which constant went where.
#include "engine/text/NumberFormat.h"

#include <climits>
#include <string>

#include "runtime/core/StaticClass.h"
#include "runtime/lang/String.h"
#include "tests/support/runtime/RuntimeContext.h"

namespace rt {
namespace {

constexpr const char* kLanguages[] = {"en", "de", "fr", "es", "it", "pt", "ru",
                                      "pl", "cs", "nl", "sv", "fi", "tr"};

std::string text(String* s) { return s ? String::toNativeString(s) : "<null>"; }

class Format : public RuntimeTest {
 protected:
  void SetUp() override {
    RuntimeTest::SetUp();
    ObjectArray* constants = installConstantStrings(app, {{1, "~"},
                                                          {5, "_"},
                                                          {19, "o"},
                                                          {98, ","},
                                                          {167, ":"},
                                                          {200, "--:--"},
                                                          {225, "."},
                                                          {230, "oo"}});
    for (int k = 0; k < 13; ++k) ObjectArray::set(constants, 187 + k, String::fromCString(kLanguages[k]));
  }
  void TearDown() override {
    EXPECT_EQ(Application::getPendingException(), nullptr);
    RuntimeTest::TearDown();
  }
};

TEST_F(Format, EachLanguageSelectsItsStyle) {
  const struct {
    const char* code;  // null: no code set
    int32_t style;
    const char* large;  // 1234567
    const char* small;  // 5000
  } cases[] = {
      {"en", 0, "1,234,567", "5,oo0"},  {"de", 1, "1.234.567", "5.oo0"},
      {"fr", 3, "1_234_567", "5_oo0"},  {"es", 4, "1_234_567", "5~oo0"},
      {"it", 2, "1_234_567", "5~oo0"},  {"pt", 6, "1_234_567", "5~oo0"},
      {"ru", 12, "1_234_567", "5_oo0"}, {"pl", 5, "1.234.567", "5.oo0"},
      {"cs", 5, "1.234.567", "5.oo0"},  {"nl", 10, "1_234_567", "5~oo0"},
      {"sv", 11, "1.234.567", "5~oo0"}, {"fi", 13, "1_234_567", "5_oo0"},
      {"tr", 8, "1,234,567", "5,oo0"},  {"xx", 0, "1,234,567", "5,oo0"},
      {"", 0, "1,234,567", "5,oo0"},    {nullptr, 0, "1,234,567", "5,oo0"},
  };
  for (const auto& c : cases) {
    // A text of its own, equal to the constant but not the same object.
    NumberFormat::setLanguageCode(c.code ? String::fromCString(c.code) : nullptr);
    EXPECT_EQ(NumberFormat::numberStyle(NumberFormat::languageCode()), c.style) << c.code;
    EXPECT_EQ(text(NumberFormat::formatNumber(1234567)), c.large) << c.code;
    EXPECT_EQ(text(NumberFormat::formatNumber(5000)), c.small) << c.code;
    EXPECT_EQ(text(NumberFormat::formatNumber(999)), "~999") << c.code;
  }
}

TEST_F(Format, TheLanguageCodeWordIsARoot) {
  EXPECT_TRUE(app.staticClass->isReferenceWord(NumberFormat::kLanguageCodeWord));
  NumberFormat::setLanguageCode(String::fromCString("de"));
  collect(om);
  EXPECT_EQ(text(NumberFormat::languageCode()), "de");
  EXPECT_EQ(text(NumberFormat::formatNumber(1000)), "1.oo0");
}

TEST_F(Format, SeparatorsAndBlocksByStyle) {
  String* sep = String::fromCString("'");
  const struct {
    int32_t value, style;
    const char* expected;
  } cases[] = {
      // Up to 999, negative values and styles outside 0-14: plain digits.
      {999, 0, "~999"}, {0, 3, "~0"}, {-5, 0, "~-5"}, {-1000000, 3, "~-1000000"},
      {INT_MIN, 0, "~-2147483648"}, {1234567, 15, "~1234567"}, {INT_MAX, 99, "~2147483647"},
      {1234567, -1, "~1234567"},
      // Block filling: one and two digits get the zero prefixes.
      {1000, 0, "1,oo0"}, {1005, 3, "1'oo5"}, {1050, 3, "1'o50"}, {1500, 3, "1'500"},
      {1000000, 3, "1'oo0'oo0"}, {1234567, 3, "1'234'567"}, {100100, 7, "100,100"},
      {INT_MAX, 9, "2,147,483,647"}, {1001001, 1, "1.oo1.oo1"},
      // Separators that change at 10000.
      {9999, 2, "9~999"}, {10000, 2, "10'oo0"}, {9999, 4, "9~999"}, {50000, 6, "50'oo0"},
      {5000, 10, "5~oo0"}, {50000, 10, "50'oo0"}, {9999, 11, "9~999"}, {10000, 11, "10.oo0"},
      {9999, 14, "9~999"}, {10000, 14, "10.oo0"},
      // The argument itself, on both sides of 10000.
      {5000, 12, "5'oo0"}, {50000, 13, "50'oo0"}, {5000, 5, "5.oo0"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(text(NumberFormat::formatGroupedNumber(c.value, c.style, sep)), c.expected)
        << c.value << " style " << c.style;
  // The short form passes constant string 5.
  EXPECT_EQ(text(NumberFormat::formatNumberStyle(1234567, 3)), "1_234_567");
  EXPECT_EQ(text(NumberFormat::formatNumberStyle(1234567, 1)), "1.234.567");
}

TEST_F(Format, MinutesAndSeconds) {
  const struct {
    int32_t seconds;
    const char* expected;
  } cases[] = {
      {1, "o0:o1"},   {59, "o0:~59"},   {60, "o1:o0"},       {65, "o1:o5"},
      {600, "~10:o0"}, {3599, "~59:~59"}, {3600, "~60:o0"},     {6000000, "~100000:o0"},
      {INT_MAX, "~35791394:o7"},        {-5, "o0:o-5"},      {-65, "o-1:o-5"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(text(NumberFormat::formatMinutesSeconds(c.seconds)), c.expected) << c.seconds;
  // No time at all is the constant itself.
  EXPECT_EQ(NumberFormat::formatMinutesSeconds(0), StaticClass::constant(NumberFormat::kZeroTime));
}

}  // namespace
}  // namespace rt
