// "/constants.bin" and the text form that kmkit reads it from.
#include "kit/Constants.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kit/Bytes.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Checks two conversions: lists of strings into counted, length-prefixed bytes, and plain text
// into such lists. The successful cases compare whole results, while the failing ones look in the
// kit::Error message for the number of the offending string or line.
TEST(Constants, ThreeStringsByteForByte) {
  const Bytes expected = {
      0x00, 0x00, 0x00, 0x03,                                // count
      0x00, 0x02, 'O',  'K',                                 // "OK"
      0x00, 0x00,                                            // ""
      0x00, 0x07, 0xC3, 0x84, 0xC0, 0x80, 0xE2, 0x82, 0xAC,  // "Ä", U+0000, "€"
  };
  // The explicit length 6 keeps the zero byte inside the third string, where a plain literal would
  // end. That zero grows from one byte to C0 80, so the length written is 7.
  EXPECT_EQ(kit::buildConstants(
                std::vector<std::string>{"OK", "", std::string("\xC3\x84\0\xE2\x82\xAC", 6)}),
            expected);
  // The UTF-16 overload must give identical bytes. Here the length 3 counts units, not bytes.
  EXPECT_EQ(kit::buildConstants(
                std::vector<std::u16string>{u"OK", u"", std::u16string(u"\u00C4\0\u20AC", 3)}),
            expected);
  EXPECT_EQ(kit::buildConstants(std::vector<std::string>{}), (Bytes{0, 0, 0, 0}));
}

TEST(Constants, BadStringNamesItsNumber) {
  struct Case {
    std::vector<std::string> strings;
    const char* message;
  };
  // Strings are numbered from 0, so the second one is "constant 1". A length of 65536 is one more
  // than the two-byte length field can hold.
  const Case cases[] = {
      {{"fine", "\xC3"}, "constant 1"},
      {{"a", "b", std::string(65536, 'x')}, "constant 2"},
  };
  for (const Case& c : cases) {
    try {
      kit::buildConstants(c.strings);
      ADD_FAILURE() << c.message;
    } catch (const kit::Error& e) {
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
    }
  }
}

TEST(ConstantsText, OneStringALineWithEscapes) {
  struct Case {
    const char* text;
    std::vector<std::string> strings;
  };
  // A line feed ends a line rather than separating two: "\n" is one empty string, "a\nb\n" is two
  // strings, and a last line needs no feed.
  const Case cases[] = {
      {"", {}},
      {"\n", {""}},
      {"a", {"a"}},
      {"a\nb\n", {"a", "b"}},
      {"a\n\nb", {"a", "", "b"}},
      {"x\\ny\\\\z", {"x\ny\\z"}},
      {"\\\\n", {"\\n"}},
      {"tab\there \xC3\xA9", {"tab\there \xC3\xA9"}},
      {"mid\rline", {"mid\rline"}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(kit::parseConstantsText(c.text), c.strings) << ::testing::PrintToString(c.text);
  }
}

TEST(ConstantsText, ErrorsNameTheLine) {
  struct Case {
    const char* text;
    const char* message;
  };
  // Unlike constants, lines are numbered from 1.
  const Case cases[] = {
      {"a\\t", "line 1: unknown escape"},             // only \n and \\ exist
      {"ok\nbad\\", "line 2: backslash at the end"},  // nothing to escape
      {"ok\nok\r\n", "line 2: carriage return"},      // a CR LF file
      {"ok\n\xC3(", "line 2: invalid UTF-8"},         // bad continuation
      {"\xED\xA0\x80", "line 1: invalid UTF-8"},      // an encoded surrogate
  };
  for (const Case& c : cases) {
    try {
      kit::parseConstantsText(c.text);
      ADD_FAILURE() << c.message;
    } catch (const kit::Error& e) {
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
    }
  }
}

}  // namespace
