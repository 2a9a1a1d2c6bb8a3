// javax_microedition_lcdui_Font on a running runtime: every font answers the system
// font's metrics whatever it was asked for, the default font and the cache keep their
// objects (also across a collection), getFont's specifier check, and the widths measured
// against the GDI stand-in directly.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/platform/LcduiTestSupport.h"
#include "platform/lcdui/javax_microedition_lcdui_Font.h"
#include "runtime/lang/String.h"
#include "wince/gdi.h"

namespace lcdui {
namespace {

using Font = javax_microedition_lcdui_Font;

// The stock system font as GDI answers it, for comparison.
struct SystemFont {
  TEXTMETRICW metrics{};
  HDC dc = nullptr;
  // A null argument makes a memory device context compatible with the screen. The metrics are read
  // once; the context stays open because width measures with the font selected into it.
  SystemFont() {
    dc = CreateCompatibleDC(nullptr);
    SelectObject(dc, GetStockObject(SYSTEM_FONT));
    GetTextMetricsW(dc, &metrics);
  }
  // Only the context is deleted: a stock font belongs to the system.
  ~SystemFont() { DeleteDC(dc); }
  int32_t width(const std::u16string& text) const {
    // Copied unit by unit, so it works whether wchar_t has 16 or 32 bits.
    std::wstring wide(text.begin(), text.end());
    SIZE extent{0, 0};
    GetTextExtentPoint32W(dc, wide.c_str(), static_cast<int>(wide.size()), &extent);
    return extent.cx;
  }
};

String* str(const std::u16string& text) {
  // The length is passed explicitly, so the text needs no terminator.
  return String::fromUnits(reinterpret_cast<const uint16_t*>(text.data()),
                           static_cast<int32_t>(text.size()));
}

CharArray* chars(const std::u16string& text) {
  CharArray* a = CharArray::newArray(static_cast<int32_t>(text.size()));
  for (size_t i = 0; i < text.size(); ++i) CharArray::set(a, static_cast<int32_t>(i), text[i]);
  return a;
}

// The pending exception's class (0 for none); nothing is left pending.
int32_t takePending() {
  // Read, then emptied, so that the next check starts with nothing pending.
  Object* e = Application::getPendingException();
  Application::setPendingException(nullptr);
  return e ? e->classId() : 0;
}

class FontTest : public rt::RuntimeTest {
 protected:
  // Measures through GDI directly, so the expected values do not come from the Font class under
  // test.
  SystemFont system;
};

TEST_F(FontTest, EveryFontAnswersTheSystemFontsMetricsAndKeepsWhatItWasAskedFor) {
  // Guards for the comparisons below: with metrics of zero, a Font that had read nothing would
  // pass too.
  ASSERT_GT(system.metrics.tmAscent, 0);
  ASSERT_GT(system.metrics.tmHeight, system.metrics.tmAscent);
  // The rows mix ordinary requests with odd ones such as -1, 99, 3: the three numbers are stored
  // as given, without a check, and have no effect on the metrics.
  struct Case {
    int32_t face, style, size;
  } cases[] = {{0, 0, 0},    {32, 1, 8},  {64, 2, 16}, {0, 7, 0},
               {-1, 99, 3},  {64, 4, 8},  {0x40000000, 0, 16}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.face << "/" << c.style << "/" << c.size);
    Font* f = Font::getFont(c.face, c.style, c.size);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->getFace(), c.face);
    EXPECT_EQ(f->getStyle(), c.style);
    EXPECT_EQ(f->getSize(), c.size);
    EXPECT_EQ(f->getHeight(), system.metrics.tmHeight);
    EXPECT_EQ(f->getBaselinePosition(), system.metrics.tmAscent);
  }
  Font* d = Font::getDefaultFont();
  EXPECT_EQ(d->getFace(), 0);
  EXPECT_EQ(d->getStyle(), 0);
  EXPECT_EQ(d->getSize(), 0);
  EXPECT_EQ(d->getHeight(), system.metrics.tmHeight);
  EXPECT_EQ(d->getBaselinePosition(), system.metrics.tmAscent);
}

TEST_F(FontTest, StylePredicatesReadTheStyleBits) {
  // Style 7 is 1 + 2 + 4, so three predicates hold at once. Style 8 sets none of the three bits
  // and still is not plain: plain means that the style is exactly 0.
  struct Case {
    int32_t style;
    bool plain, bold, italic, underlined;
  } cases[] = {{0, true, false, false, false}, {1, false, true, false, false},
               {2, false, false, true, false}, {4, false, false, false, true},
               {7, false, true, true, true},   {8, false, false, false, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.style);
    Font* f = Font::getFont(0, c.style, 0);
    EXPECT_EQ(f->isPlain(), c.plain);
    EXPECT_EQ(f->isBold(), c.bold);
    EXPECT_EQ(f->isItalic(), c.italic);
    EXPECT_EQ(f->isUnderlined(), c.underlined);
  }
}

TEST_F(FontTest, TheCacheAnswersOneFontPerRequestAndTheDefaultFontIsNotInIt) {
  Font* small = Font::getFont(0, 1, 8);
  // All three numbers make up the request: the same triple gives the same object, while another
  // size or another face gives a different one.
  EXPECT_EQ(Font::getFont(0, 1, 8), small);
  EXPECT_NE(Font::getFont(0, 1, 0), small);
  EXPECT_NE(Font::getFont(32, 1, 8), small);

  Font* d = Font::getDefaultFont();
  EXPECT_EQ(Font::getDefaultFont(), d);
  // The default font also answers 0, 0, 0, yet asking for that triple gives a separate object with
  // equal metrics.
  Font* plain = Font::getFont(0, 0, 0);
  EXPECT_NE(plain, d);
  EXPECT_EQ(Font::getFont(0, 0, 0), plain);
  EXPECT_EQ(plain->getHeight(), d->getHeight());
  EXPECT_EQ(plain->getBaselinePosition(), d->getBaselinePosition());
}

TEST_F(FontTest, TheDefaultFontAndTheCachedFontsSurviveACollection) {
  const uintptr_t d = rt::hide(Font::getDefaultFont());
  const uintptr_t cached = rt::hide(Font::getFont(64, 2, 16));
  // Neither the cache nor a local refers to this one. That it is freed shows that the collection
  // does free fonts and that a hidden address keeps nothing alive.
  const uintptr_t loose = rt::hide(newObject<Font>(0, 0, 0));
  rt::collect(om);
  EXPECT_TRUE(rt::freedAt(loose));  // the check below means something
  // Checked before the addresses are compared, since a new font could be given the address of a
  // freed one.
  ASSERT_FALSE(rt::freedAt(d));
  ASSERT_FALSE(rt::freedAt(cached));
  EXPECT_EQ(rt::hide(Font::getDefaultFont()), d);
  EXPECT_EQ(rt::hide(Font::getFont(64, 2, 16)), cached);
}

TEST_F(FontTest, GetFontBySpecifierAnswersTheDefaultFontOrThrows) {
  Font* d = Font::getDefaultFont();
  EXPECT_EQ(Font::getFont(Font::FONT_STATIC_TEXT), d);
  EXPECT_EQ(Font::getFont(Font::FONT_INPUT_TEXT), d);
  EXPECT_EQ(takePending(), 0);
  // 2 and -1 lie just beside the two accepted specifiers. A refused one answers null and leaves
  // the exception pending, which takePending clears for the next round.
  for (int32_t specifier : {2, -1, 8, 0x7FFFFFFF}) {
    SCOPED_TRACE(specifier);
    EXPECT_EQ(Font::getFont(specifier), nullptr);
    EXPECT_EQ(takePending(), cid::java_lang_IllegalArgumentException);
  }
}

TEST_F(FontTest, WidthsAreTheSystemFontsExtents) {
  // Asks for a face, style and size other than the default; the widths must be the system font's
  // all the same.
  Font* f = Font::getFont(32, 1, 16);
  for (const std::u16string text : {u"W", u"Kestrelmoor", u"i i i", u"Caf\u00e9 \u00fcber 42%",
                                    u"a long caption that lives in a data block"}) {
    SCOPED_TRACE(std::string(text.begin(), text.end()));
    const int32_t expected = system.width(text);
    // A width of 0 is also what failed calls answer, so the expected value must be more than that.
    ASSERT_GT(expected, 0);
    const int32_t n = static_cast<int32_t>(text.size());
    // One text goes through all four routes: the whole string, a range of a string, a range of an
    // array, and the default font.
    EXPECT_EQ(f->stringWidth(str(text)), expected);
    EXPECT_EQ(f->substringWidth(str(text), 0, n), expected);
    EXPECT_EQ(f->charsWidth(chars(text), 0, n), expected);
    EXPECT_EQ(Font::getDefaultFont()->stringWidth(str(text)), expected);
  }
}

TEST_F(FontTest, PartsOfATextAreMeasuredOnTheirOwn) {
  Font* f = Font::getDefaultFont();
  const std::u16string text = u"Wiltshire";
  String* s = str(text);
  // The unit at index 3 is 't', so a range of one must measure like that single character.
  EXPECT_EQ(f->substringWidth(s, 3, 1), f->charWidth(text[3]));
  EXPECT_EQ(f->charWidth(u'W'), system.width(u"W"));
  // Start 2 and length 4 pick "ltsh". The second number is a length and not an end index.
  EXPECT_EQ(f->substringWidth(s, 2, 4), system.width(text.substr(2, 4)));
  EXPECT_EQ(f->charsWidth(chars(text), 2, 4), system.width(text.substr(2, 4)));
  // The font is proportional. If all characters were equally wide, a wrong offset would go
  // unnoticed in the checks above.
  EXPECT_NE(f->charWidth(u'W'), f->charWidth(u'i'));
}

TEST_F(FontTest, EmptyAndBadRangesMeasureZero) {
  Font* f = Font::getDefaultFont();
  String* s = str(u"abcdef");
  CharArray* a = chars(u"abcdef");
  // The length is looked at first: with 0 or less the answer is 0 without a log line, even for the
  // offsets -5 and 7. Otherwise the range must lie inside the 6 characters, and 5 + 2 = 7 does
  // not. The rows with 0x7FFFFFFF would overflow a 32-bit sum of offset and length, and must still
  // be refused.
  struct Case {
    int32_t offset, len;
    Lines log;
  } cases[] = {
      {0, 0, {}},
      {3, -2, {}},
      {-5, 0, {}},
      {7, 0, {}},
      {0, 7, checkFailed("substringWidth OOB")},
      {5, 2, checkFailed("substringWidth OOB")},
      {-1, 2, checkFailed("substringWidth OOB")},
      {0x7FFFFFFF, 1, checkFailed("substringWidth OOB")},
      {1, 0x7FFFFFFF, checkFailed("substringWidth OOB")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.offset << "," << c.len);
    // Starts at -1, so the 0 below must come from the call.
    int32_t width = -1;
    EXPECT_EQ(logOf([&] { width = f->substringWidth(s, c.offset, c.len); }), c.log);
    EXPECT_EQ(width, 0);
    // charsWidth logs the same text as substringWidth, so one expected log serves both.
    EXPECT_EQ(logOf([&] { width = f->charsWidth(a, c.offset, c.len); }), c.log);
    EXPECT_EQ(width, 0);
  }
  EXPECT_EQ(f->stringWidth(str(u"")), 0);
  EXPECT_EQ(f->charsWidth(CharArray::newArray(0), 0, 0), 0);
}

TEST_F(FontTest, NullTextsLogAndMeasureZero) {
  Font* f = Font::getDefaultFont();
  int32_t width = -1;
  // A null text is logged and measured as 0; the call returns as usual.
  EXPECT_EQ(logOf([&] { width = f->stringWidth(nullptr); }), checkFailed("NullPointer"));
  EXPECT_EQ(width, 0);
  EXPECT_EQ(logOf([&] { width = f->substringWidth(nullptr, 0, 2); }), checkFailed("NullPointer"));
  EXPECT_EQ(width, 0);
  EXPECT_EQ(logOf([&] { width = f->charsWidth(nullptr, 0, 2); }), checkFailed("NullPointer"));
  EXPECT_EQ(width, 0);
}

}  // namespace
}  // namespace lcdui
