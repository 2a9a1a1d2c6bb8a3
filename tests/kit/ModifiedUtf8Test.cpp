// Text as writeUTF writes it, and the UTF-8 reading in front of it.
#include "kit/ModifiedUtf8.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

TEST(ModifiedUtf8, EncodesEveryUnitOnItsOwn) {
  struct Case {
    std::u16string in;
    Bytes out;
  };
  const Case cases[] = {
      {u"", {}},
      {u"A~", {0x41, 0x7E}},
      {std::u16string(1, u'\0'), {0xC0, 0x80}},
      {u"\u007F", {0x7F}},
      {u"\u0080", {0xC2, 0x80}},
      {u"\u00E9", {0xC3, 0xA9}},
      {u"\u07FF", {0xDF, 0xBF}},
      {u"\u0800", {0xE0, 0xA0, 0x80}},
      {u"\u20AC", {0xE2, 0x82, 0xAC}},
      {u"\uFFFF", {0xEF, 0xBF, 0xBF}},
      // Beyond U+FFFF: each surrogate as three bytes, not the 4-byte UTF-8 form.
      {u"\U0001F600", {0xED, 0xA0, 0xBD, 0xED, 0xB8, 0x80}},
      {std::u16string(1, char16_t(0xDC00)), {0xED, 0xB0, 0x80}},  // a lone surrogate
      {std::u16string(u"a\0b", 3), {0x61, 0xC0, 0x80, 0x62}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(kit::encodeModifiedUtf8(c.in), c.out)
        << ::testing::PrintToString(std::vector<int>(c.in.begin(), c.in.end()));
  }
}

TEST(ModifiedUtf8, WriteUtfStopsAt65535Bytes) {
  struct Case {
    std::u16string text;
    bool fits;
  };
  const Case cases[] = {
      {std::u16string(65535, u'a'), true},
      {std::u16string(65536, u'a'), false},
      {std::u16string(21845, u'\u0800'), true},  // 3 bytes each: 65535
      {std::u16string(21845, u'\u0800') + u"a", false},
      {std::u16string(32767, u'\0') + u"a", true},  // 2 bytes each: 65534 + 1
      {std::u16string(32768, u'\0'), false},
  };
  for (const Case& c : cases) {
    kit::ByteWriter out;
    out.u8(0x99);
    if (c.fits) {
      kit::writeUtf(out, c.text);
      ASSERT_EQ(out.size(), 1 + 2 + kit::encodeModifiedUtf8(c.text).size());
      size_t length = size_t(out.data()[1]) << 8 | out.data()[2];
      EXPECT_EQ(length, out.size() - 3);
    } else {
      EXPECT_THROW(kit::writeUtf(out, c.text), kit::Error) << c.text.size();
      EXPECT_EQ(out.size(), 1u);  // nothing written
    }
  }
}

TEST(ModifiedUtf8, WriteUtfOfUtf8Text) {
  kit::ByteWriter out;
  kit::writeUtf(out, std::string_view("\xC3\x84\0\xF0\x9F\x98\x80", 7));  // "Ä", U+0000, U+1F600
  EXPECT_EQ(out.data(),
            (Bytes{0x00, 0x0A, 0xC3, 0x84, 0xC0, 0x80, 0xED, 0xA0, 0xBD, 0xED, 0xB8, 0x80}));
}

TEST(Utf8ToUtf16, DecodesWellFormedText) {
  EXPECT_EQ(kit::utf8ToUtf16(""), u"");
  EXPECT_EQ(kit::utf8ToUtf16("abc"), u"abc");
  EXPECT_EQ(kit::utf8ToUtf16("\xC2\x80\xDF\xBF"), u"\u0080\u07FF");
  EXPECT_EQ(kit::utf8ToUtf16("\xE0\xA0\x80\xEF\xBF\xBF"), u"\u0800\uFFFF");
  EXPECT_EQ(kit::utf8ToUtf16("\xF0\x90\x80\x80\xF4\x8F\xBF\xBF"), u"\U00010000\U0010FFFF");
}

TEST(Utf8ToUtf16, RejectsMalformedText) {
  const char* bad[] = {
      "\x80",              // continuation without a lead byte
      "a\xC3",             // cut short
      "\xC3(",             // missing continuation
      "\xC0\x80",          // overlong U+0000 (modified UTF-8 is no input form)
      "\xC1\xBF",          // overlong
      "\xE0\x9F\xBF",      // overlong three-byte form
      "\xF0\x8F\xBF\xBF",  // overlong four-byte form
      "\xED\xA0\x80",      // an encoded surrogate
      "\xF4\x90\x80\x80",  // above U+10FFFF
      "\xF8\x88\x80\x80\x80",
      "\xFF",
  };
  for (const char* text : bad) {
    EXPECT_THROW(kit::utf8ToUtf16(text), kit::Error) << ::testing::PrintToString(text);
  }
  try {
    kit::utf8ToUtf16("ab\xE2\x82");
    FAIL();
  } catch (const kit::Error& e) {
    EXPECT_NE(std::string(e.what()).find("byte 2"), std::string::npos) << e.what();
  }
}

}  // namespace
