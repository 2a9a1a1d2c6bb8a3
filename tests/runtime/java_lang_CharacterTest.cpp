// java_lang_Character and the default case converter, for ASCII and Latin-1,
// beside the wider case rules of String.
#include "tests/support/runtime/LangTestSupport.h"
#include "runtime/lang/java_lang_Character.h"

namespace rt {
namespace {

// The table takes both ends of each range and their neighbours: '@' and '[' around the capitals,
// '/' and ':' around the digits, 0xD7 inside the Latin-1 capitals. 0xAA, 0xB5 and everything
// listed from 0x0100 up have no class and map to themselves.
TEST(Character, ClassificationAndCase) {
  struct Case {
    uint16_t unit;
    bool lower, upper, digit;
    uint16_t toLower, toUpper;
  } cases[] = {
      {'a', true, false, false, 'a', 'A'},       {'z', true, false, false, 'z', 'Z'},
      {'A', false, true, false, 'a', 'A'},       {'Z', false, true, false, 'z', 'Z'},
      {'@', false, false, false, '@', '@'},      {'[', false, false, false, '[', '['},
      {'`', false, false, false, '`', '`'},      {'{', false, false, false, '{', '{'},
      {'0', false, false, true, '0', '0'},       {'9', false, false, true, '9', '9'},
      {'/', false, false, false, '/', '/'},      {':', false, false, false, ':', ':'},
      {0xC0, false, true, false, 0xE0, 0xC0},    {0xD6, false, true, false, 0xF6, 0xD6},
      {0xD7, false, false, false, 0xD7, 0xD7},   {0xD8, false, true, false, 0xF8, 0xD8},
      {0xDE, false, true, false, 0xFE, 0xDE},    {0xDF, true, false, false, 0xDF, 0xBF},
      {0xE9, true, false, false, 0xE9, 0xC9},    {0xF7, false, false, false, 0xF7, 0xF7},
      {0xFF, true, false, false, 0xFF, 0xDF},    {0xB5, false, false, false, 0xB5, 0xB5},
      {0xAA, false, false, false, 0xAA, 0xAA},   {0x0100, false, false, false, 0x0100, 0x0100},
      {0x0661, false, false, false, 0x0661, 0x0661},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(java_lang_Character::isLowerCase(c.unit), c.lower) << std::hex << c.unit;
    EXPECT_EQ(java_lang_Character::isUpperCase(c.unit), c.upper) << std::hex << c.unit;
    EXPECT_EQ(java_lang_Character::isDigit(c.unit), c.digit) << std::hex << c.unit;
    EXPECT_EQ(java_lang_Character::toLowerCase(c.unit), c.toLower) << std::hex << c.unit;
    // Lower case loses 0x20 without exception, so 0xDF becomes 0xBF and 0xFF becomes 0xDF. Neither
    // result leads back: 0xBF is no capital, and 0xDF counts as lower case already.
    EXPECT_EQ(java_lang_Character::toUpperCase(c.unit), c.toUpper) << std::hex << c.unit;
  }
  // String's rules are wider: 0xD7 and 0xF7 map onto each other there, and
  // 0xDF and 0xFF stay.
  EXPECT_EQ(String::toUpperCaseUnit(0xF7), 0xD7);
  EXPECT_EQ(String::toLowerCaseUnit(0xD7), 0xF7);
  // These two are where the converters part: the Character one turns the same units into 0xBF and
  // 0xDF.
  EXPECT_EQ(String::toUpperCaseUnit(0xDF), 0xDF);
  EXPECT_EQ(String::toUpperCaseUnit(0xFF), 0xFF);
}

// A digit's value must be below the radix: 'a' is worth 10, so radix 10 refuses it and radix 11
// accepts it. Radix 1 and radix 40 give -1 for '5', the latter although 5 is below 40. Latin-1
// letters are not all refused: 0xC0 gives 9 in radix 36, but 0xFF gives -1.
TEST(Character, Digit) {
  struct Case {
    uint16_t unit;
    int32_t radix, value;
  } cases[] = {
      {'7', 10, 7},    {'z', 36, 35}, {'Z', 36, 35}, {'a', 10, -1}, {'a', 11, 10},
      {'5', 40, -1},   {'5', 1, -1},  {'1', 2, 1},   {'2', 2, -1},  {0xC0, 36, 9},
      {'/', 36, -1},   {0xD7, 36, -1}, {0xFF, 36, -1},
  };
  for (const Case& c : cases)
    EXPECT_EQ(java_lang_Character::digit(c.unit, c.radix), c.value)
        << std::hex << c.unit << " radix " << std::dec << c.radix;
}

}  // namespace
}  // namespace rt
