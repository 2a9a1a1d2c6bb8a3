// Text drawn through a Graphics onto a mutable Image, pixel by pixel against the same
// text that the GDI stand-in draws itself into a 16-bit DIB at the expected corner
// (transparent background, clipped to the expected rectangle): every anchor, clip and
// translation, the key-colour rule, and the substring, character and array forms with
// their bad ranges.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "tests/support/platform/LcduiTestSupport.h"
#include "platform/lcdui/javax_microedition_lcdui_Font.h"
#include "runtime/core/StaticClass.h"
#include "runtime/lang/String.h"
#include "wince/gdi.h"

namespace lcdui {
namespace {

using Font = javax_microedition_lcdui_Font;
using Words = std::vector<uint16_t>;

// The width is even, so a row of 220 sixteen-bit pixels takes 440 bytes and needs no padding to
// reach a multiple of four.
constexpr int32_t kWidth = 220, kHeight = 70;
// None of the inks passed to changedPixels converts to this word, so a drawn pixel can be told
// from an untouched one by its value alone.
constexpr uint16_t kBackground = 0x1234;

String* str(const std::u16string& text) {
  return String::fromUnits(reinterpret_cast<const uint16_t*>(text.data()),
                           static_cast<int32_t>(text.size()));
}

Image* background() {
  Image* image = Image::createImage(kWidth, kHeight);
  ShortArray* words = image->getPixelArray();
  // Runs over the array's length rather than width times height, so padding words, if a row has
  // them, get the same value.
  for (int32_t i = 0; i < words->length; ++i) ShortArray::set(words, i, static_cast<int16_t>(kBackground));
  return image;
}

// Pixels run left to right, then top to bottom, without padding. gdiDrawn returns the same order,
// so the two vectors can be compared whole.
Words wordsOf(Image* image) {
  Words out;
  for (int32_t y = 0; y < image->getHeight(); ++y)
    for (int32_t x = 0; x < image->getWidth(); ++x) out.push_back(wordAt(image, x, y));
  return out;
}

// What GDI itself draws: the text in `rgb` with its cell's top-left at (left, top) on
// the background, clipped to [x1, x2) x [y1, y2).
Words gdiDrawn(const std::u16string& text, uint32_t rgb, int32_t left, int32_t top, RECT clip) {
  HDC dc = CreateCompatibleDC(nullptr);
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = kWidth;
  // A negative height makes the DIB top-down, so row y starts at y * stride. With a positive one
  // both pixel loops below would see the picture upside down.
  info.bmiHeader.biHeight = -kHeight;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 16;
  // Without masks a 16-bit DIB has five bits per channel. These give green six, the RGB565 layout
  // of the Image, so words can be compared directly.
  info.bmiHeader.biCompression = BI_BITFIELDS;
  const DWORD masks[3] = {0xF800, 0x07E0, 0x001F};
  std::memcpy(info.bmiColors, masks, sizeof masks);
  void* bits = nullptr;
  HBITMAP bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  EXPECT_NE(bitmap, nullptr);
  // Row length in bytes, rounded up to four as DIB rows are: 440 stays 440, while a width of 3
  // would give 8.
  const int32_t stride = (kWidth * 2 + 3) / 4 * 4;
  for (int32_t y = 0; y < kHeight; ++y)
    for (int32_t x = 0; x < kWidth; ++x)
      reinterpret_cast<uint16_t*>(static_cast<uint8_t*>(bits) + y * stride)[x] = kBackground;
  HGDIOBJ oldBitmap = SelectObject(dc, bitmap);
  HGDIOBJ oldFont = SelectObject(dc, GetStockObject(SYSTEM_FONT));
  // In the default opaque mode GDI would fill the cell behind the glyphs, and pixels that the
  // Image leaves alone would differ.
  SetBkMode(dc, TRANSPARENT);
  // A COLORREF holds red in its low byte, the reverse of 0xRRGGBB, so the channels are taken apart
  // and handed to RGB separately. The casts drop the alpha bits.
  SetTextColor(dc, RGB(static_cast<BYTE>(rgb >> 16), static_cast<BYTE>(rgb >> 8),
                       static_cast<BYTE>(rgb)));
  const std::wstring wide(text.begin(), text.end());
  ExtTextOutW(dc, left, top, ETO_CLIPPED, &clip, wide.c_str(), static_cast<UINT>(wide.size()),
              nullptr);
  Words out;
  for (int32_t y = 0; y < kHeight; ++y)
    for (int32_t x = 0; x < kWidth; ++x)
      out.push_back(reinterpret_cast<const uint16_t*>(static_cast<uint8_t*>(bits) + y * stride)[x]);
  // The old objects go back first because a bitmap still selected into a DC cannot be deleted. The
  // pixels were copied out before this, since deleting the DIB section frees the memory behind
  // `bits`.
  SelectObject(dc, oldFont);
  SelectObject(dc, oldBitmap);
  DeleteObject(bitmap);
  DeleteDC(dc);
  return out;
}

// The number of words that differ from the background; each must be `ink`.
int changedPixels(const Words& words, uint16_t ink) {
  // The count lets a test show that something was drawn: two untouched images are equal too, so
  // comparing them would pass with no text at all.
  int changed = 0;
  for (uint16_t w : words) {
    if (w == kBackground) continue;
    ++changed;
    EXPECT_EQ(w, ink);
  }
  return changed;
}

class FontDrawTest : public rt::RuntimeTest {
 protected:
  // The runtime must be up before the font is asked for. Only numbers are kept from the font, so a
  // test may drop the default font without leaving an old pointer here.
  void SetUp() override {
    rt::RuntimeTest::SetUp();
    Font* f = Font::getDefaultFont();
    height = f->getHeight();
    ascent = f->getBaselinePosition();
  }
  int32_t widthOf(const std::u16string& text) { return Font::getDefaultFont()->stringWidth(str(text)); }

  int32_t height = 0, ascent = 0;
};

TEST_F(FontDrawTest, DrawStringPlacesClipsAndTranslatesAsGdiDraws) {
  const std::u16string text = u"Kestrel Wq";
  const int32_t w = widthOf(text);
  // Some cases rely on a text wider than 20: at x = kWidth - 20 it must run past the right edge,
  // and at x = -15 part of it must stay visible.
  ASSERT_GT(w, 20);
  ASSERT_GT(height, 0);
  const RECT whole{0, 0, kWidth, kHeight};
  // A non-zero anchor with no bit for an axis puts the cell at 0 on that axis, not at x or y:
  // anchor 16 at (50, 7) expects column 0, row 7. Where two bits compete, one wins: 8 | 1 | 64 at
  // x = 100 expects 100 - w / 2, not 100 - w.
  struct Case {
    const char* name;
    std::function<void(Graphics*)> setUp;  // colour, translation, clip
    int32_t x, y, anchor;
    int32_t left, top;  // the cell's expected absolute corner
    RECT clip;          // absolute
  } cases[] = {
      {"anchor 0 is top left", nullptr, 10, 5, 0, 10, 5, whole},
      {"TOP | LEFT", nullptr, 10, 5, 16 | 4, 10, 5, whole},
      {"HCENTER | BOTTOM", nullptr, 110, 60, 1 | 32, 110 - w / 2, 60 - height, whole},
      {"BASELINE | LEFT", nullptr, 10, 40, 64 | 4, 10, 40 - ascent, whole},
      {"RIGHT | TOP", nullptr, 200, 3, 8 | 16, 200 - w, 3, whole},
      {"TOP alone: column 0", nullptr, 50, 7, 16, 0, 7, whole},
      {"LEFT alone: row 0", nullptr, 30, 9, 4, 30, 0, whole},
      {"VCENTER sets nothing", nullptr, 90, 30, 2 | 1, 90 - w / 2, 0, whole},
      {"HCENTER overrides RIGHT", nullptr, 100, 50, 8 | 1 | 64, 100 - w / 2, 50 - ascent, whole},
      {"BOTTOM overrides TOP", nullptr, 5, 50, 16 | 32 | 4, 5, 50 - height, whole},
      {"translated", [](Graphics* g) { g->translate(7, 11); }, 3, 4, 0, 10, 15, whole},
      {"clipped", [](Graphics* g) { g->setClip(20, 8, 30, 10); }, 10, 5, 0, 10, 5,
       RECT{20, 8, 50, 18}},
      {"partly outside the image", nullptr, -15, -6, 0, -15, -6, whole},
      {"past the right and bottom edges", nullptr, kWidth - 20, kHeight - 10, 0, kWidth - 20,
       kHeight - 10, whole},
      {"translated and clipped",
       [](Graphics* g) {
         // The translation has to come first: setClip takes its rectangle in translated
         // coordinates, so x = 10 becomes 10 - 5 = 5. The text asked for at (12, 2) lands at (7,
         // 5).
         g->translate(-5, 3);
         g->setClip(10, 0, 40, 20);  // absolute (5, 3) .. (45, 23)
       },
       12, 2, 4 | 16, 7, 5, RECT{5, 3, 45, 23}},
      {"anchored and translated",
       [](Graphics* g) { g->translate(30, 20); }, 100, 10, 8 | 64, 130 - w, 30 - ascent, whole},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The first colour has three different channels, so red and blue exchanged would show.
    for (uint32_t colour : {0xFF3366CCu, 0xFFFFFFFFu}) {
      Image* image = background();
      Graphics* g = image->getGraphics();
      g->setColor(static_cast<int32_t>(colour));
      if (c.setUp) c.setUp(g);
      // Text cut by the clip or by the image's edge is a normal case, so nothing may be logged.
      EXPECT_EQ(logOf([&] { g->drawString(str(text), c.x, c.y, c.anchor); }), Lines{});
      const Words drawn = wordsOf(image);
      // The whole image is compared, so a pixel drawn outside the clip fails here just as a wrong
      // glyph does.
      EXPECT_EQ(drawn, gdiDrawn(text, colour, c.left, c.top, c.clip));
      EXPECT_GT(changedPixels(drawn, raster::toRGB565(colour)), 0);
    }
  }
}

TEST_F(FontDrawTest, TheHorizontalCentreAndTheBottomEdgeLandWhereAsked) {
  Image* image = background();
  Graphics* g = image->getGraphics();
  g->setColor(0xFFFFFF);
  g->drawString(str(u"IIIIII"), 110, 50, 1 | 32);
  int32_t lowest = -1, first = kWidth, last = -1;
  const Words drawn = wordsOf(image);
  for (int32_t y = 0; y < kHeight; ++y)
    for (int32_t x = 0; x < kWidth; ++x)
      if (drawn[y * kWidth + x] != kBackground) {
        lowest = std::max(lowest, y);
        first = std::min(first, x);
        last = std::max(last, x);
      }
  // Stops if nothing was drawn, because the start values would pass both checks below: -1 <= 49,
  // and (220 - 1 + 1) / 2 - 110 = 0.
  ASSERT_GE(lowest, 0);
  EXPECT_LE(lowest, 49);  // the cell's bottom row is 49: nothing below it
  // The middle of the span from first up to last + 1 is compared with 110. Two pixels are allowed
  // for rounding and for blank space beside the glyphs.
  EXPECT_LE(std::abs((first + last + 1) / 2 - 110), 2);
}

TEST_F(FontDrawTest, TheInitialColourDrawsOpaqueBlackAndAlphaIsIgnored) {
  const std::u16string text = u"Zebra";
  const RECT whole{0, 0, kWidth, kHeight};
  Image* image = background();
  image->getGraphics()->drawString(str(text), 4, 4, 0);  // colour word 0: alpha 0
  EXPECT_EQ(wordsOf(image), gdiDrawn(text, 0x000000, 4, 4, whole));
  EXPECT_GT(changedPixels(wordsOf(image), 0x0000), 0);
}

TEST_F(FontDrawTest, TextInTheKeyColourDrawsNothing) {
  Image* image = background();
  Graphics* g = image->getGraphics();
  // The channels here are 00, F8 and 1F, and below 00, F8 and 1E. Cut to 5, 6 and 5 bits both give
  // 0x07C3, so the two can be told apart only by the colour itself, not by that word.
  g->setColor(0x00F81F);  // renders as the background key
  g->drawString(str(u"Hidden"), 4, 4, 0);
  EXPECT_EQ(wordsOf(image), Words(kWidth * kHeight, kBackground));
  // Same image, text and position: this draw shows that the first stayed blank because of its
  // colour, not because the text missed the image.
  g->setColor(0x00F81E);  // one step off the key: drawn
  g->drawString(str(u"Hidden"), 4, 4, 0);
  EXPECT_GT(changedPixels(wordsOf(image), raster::toRGB565(0x00F81E)), 0);
}

TEST_F(FontDrawTest, NothingIsDrawnWhenTheClipIsEmptyOrTheTextIsOffTheImage) {
  // The extreme values test the sums. INT32_MAX + INT32_MAX wraps to -2 in 32 bits, which would
  // put the text at the left edge and make it visible.
  struct Case {
    const char* name;
    std::function<void(Graphics*)> setUp;
    int32_t x, y;
  } cases[] = {
      {"empty clip", [](Graphics* g) { g->setClip(30, 30, 0, 10); }, 30, 30},
      {"left of the image", nullptr, -2000, 10},
      {"below the image", nullptr, 10, kHeight},
      {"translated far away", [](Graphics* g) { g->translate(INT32_MAX, 0); }, INT32_MAX, 0},
      {"coordinates at the limits", nullptr, INT32_MIN, INT32_MIN},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Image* image = background();
    Graphics* g = image->getGraphics();
    g->setColor(0xFFFFFF);
    if (c.setUp) c.setUp(g);
    g->drawString(str(u"Off"), c.x, c.y, 0);
    EXPECT_EQ(wordsOf(image), Words(kWidth * kHeight, kBackground));
  }
}

// The image after drawing `draw`, and after drawing `expected` with drawString (or the
// untouched background for an empty `expected`).
void expectSameAsDrawString(const std::function<void(Graphics*)>& draw,
                            const std::u16string& expected, const Lines& log = {}) {
  Image* image = background();
  Graphics* g = image->getGraphics();
  g->setColor(0xFFFFFF);
  EXPECT_EQ(logOf([&] { draw(g); }), log);
  Image* reference = background();
  Graphics* r = reference->getGraphics();
  r->setColor(0xFFFFFF);
  // For an empty `expected` the reference stays untouched, so the check does not lean on how
  // drawString treats empty text. To match, `draw` has to use (6, 8) and anchor 0 as well.
  if (!expected.empty()) r->drawString(str(expected), 6, 8, 0);
  EXPECT_EQ(wordsOf(image), wordsOf(reference));
}

TEST_F(FontDrawTest, DrawSubstringDrawsTheUnitsOfItsRangeOrNothing) {
  // A range not wholly inside the text is not shortened to fit: "abc" with offset 2 and length 2
  // expects nothing, not "c". With offset 1 and length INT32_MAX the 32-bit sum wraps to a
  // negative number, which a plain comparison with the text's length would let through.
  struct Case {
    std::u16string text;
    int32_t offset, len;
    std::u16string drawn;  // empty: nothing
  } cases[] = {
      {u"abcdef", 2, 3, u"cde"},
      {u"abcdef", 0, 6, u"abcdef"},
      {u"abcdef", 5, 1, u"f"},
      {u"abc", 2, 2, u""},
      {u"abc", -1, 2, u""},
      {u"abc", 0, 0, u""},
      {u"abc", 1, -1, u""},
      {u"abc", 3, 0, u""},
      {u"abc", INT32_MAX, 1, u""},
      {u"abc", 1, INT32_MAX, u""},
      {u"", 0, 0, u""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << std::string(c.text.begin(), c.text.end()) << " " << c.offset
                                    << "," << c.len);
    String* s = str(c.text);
    expectSameAsDrawString([&](Graphics* g) { g->drawSubstring(s, c.offset, c.len, 6, 8, 0); },
                           c.drawn);
  }
}

TEST_F(FontDrawTest, NullAndEmptyStringsDrawNothingSilently) {
  expectSameAsDrawString([](Graphics* g) { g->drawString(nullptr, 6, 8, 0); }, u"");
  expectSameAsDrawString([](Graphics* g) { g->drawSubstring(nullptr, 0, 1, 6, 8, 0); }, u"");
  expectSameAsDrawString([](Graphics* g) { g->drawString(str(u""), 6, 8, 0); }, u"");
}

TEST_F(FontDrawTest, CharactersAndArraysDrawAsTheStringOfTheirUnits) {
  CharArray* a = CharArray::newArray(4);
  const std::u16string units = u"xyzw";
  for (int32_t i = 0; i < 4; ++i) CharArray::set(a, i, units[i]);
  expectSameAsDrawString([](Graphics* g) { g->drawChar(u'W', 6, 8, 0); }, u"W");
  expectSameAsDrawString([&](Graphics* g) { g->drawChars(a, 1, 2, 6, 8, 0); }, u"yz");
  expectSameAsDrawString([&](Graphics* g) { g->drawChars(a, 0, 4, 6, 8, 0); }, u"xyzw");
  // 3 + 2 is past the four elements, so not even the "w" that is in range is drawn. A bad range is
  // silent, unlike the null array below, which is logged.
  expectSameAsDrawString([&](Graphics* g) { g->drawChars(a, 3, 2, 6, 8, 0); }, u"");
  expectSameAsDrawString([&](Graphics* g) { g->drawChars(a, -1, 2, 6, 8, 0); }, u"");
  expectSameAsDrawString([](Graphics* g) { g->drawChars(nullptr, 0, 1, 6, 8, 0); }, u"",
                         checkFailed("NullPointer"));
}

TEST_F(FontDrawTest, ALongTextDrawnWithTheFirstUseOfTheDefaultFont) {
  // A fresh store: the default font is made inside drawString, after the text's units
  // (in a data block of their own) were taken.
  StaticClass::getInstance()->setRef(Font::kDefaultFontWord, nullptr);
  const std::u16string text = u"a caption longer than fourteen units";
  Image* image = background();
  Graphics* g = image->getGraphics();
  g->setColor(0xFFFFFF);
  g->drawString(str(text), 2, 30, 4 | 64);
  // `ascent` was read in SetUp, before the font slot was cleared, so the font made during the draw
  // must have the same baseline.
  EXPECT_EQ(wordsOf(image), gdiDrawn(text, 0xFFFFFF, 2, 30 - ascent, RECT{0, 0, kWidth, kHeight}));
}

TEST_F(FontDrawTest, TheFontSlotKeepsItsFontAcrossACollection) {
  Image* image = background();
  Graphics* g = image->getGraphics();
  EXPECT_EQ(g->getFont(), nullptr);
  // The address is kept as an integer instead of a Font pointer, so that the Graphics is what
  // keeps the font alive.
  const uintptr_t font = rt::hide(newObject<Font>(64, 1, 16));
  g->setFont(rt::unhide<Font>(font));
  rt::collect(om);
  // Checked before the address: the slot of a freed font could still hold the same pointer, and
  // the comparison below would pass.
  ASSERT_FALSE(rt::freedAt(font));
  EXPECT_EQ(rt::hide(g->getFont()), font);
}

TEST(FontAnchorTest, AnchorsFollowTheirOrder) {
  struct Case {
    int32_t anchor;
    int64_t left, top;
  } cases[] = {
      {0, 100, 50},      {4 | 16, 100, 50}, {8, 60, 0},        {1, 80, 0},
      {32, 0, 38},       {64, 0, 41},       {2, 0, 0},         {8 | 4, 60, 0},
      {1 | 8 | 4, 80, 0}, {32 | 64, 0, 41}, {16 | 32, 0, 38},  {127, 80, 41},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.anchor);
    int64_t left = -1, top = -1;
    // A cell 40 wide and 12 high with its baseline at 9, placed at (100, 50): right gives 100 - 40
    // = 60, centre 80, bottom 50 - 12 = 38, baseline 41. With all bits set (127) centre and
    // baseline win.
    Graphics::anchorText(40, 12, 9, c.anchor, 100, 50, &left, &top);
    EXPECT_EQ(left, c.left);
    EXPECT_EQ(top, c.top);
  }
  int64_t left = 0, top = 0;
  // The results are 64-bit because the subtraction leaves the 32-bit range. Wrapped, INT32_MIN -
  // 40 would become a large positive column.
  Graphics::anchorText(40, 12, 9, 8 | 32, INT32_MIN, INT32_MIN, &left, &top);
  EXPECT_EQ(left, int64_t{INT32_MIN} - 40);  // no wrap into the clip
  EXPECT_EQ(top, int64_t{INT32_MIN} - 12);
}

}  // namespace
}  // namespace lcdui
