// The shared painters on level 0 of the demo data, read back from the back
// buffer: the bar above and below its y, the hint box with its keywords
// (and keywords that its own fillers hold), the cached translucent
// rectangle, the framed text's growth.
#include <cstdlib>

#include "engine/sprite/ASprite.h"
#include "platform/lcdui/javax_microedition_lcdui_Graphics.h"
#include "platform/lcdui/javax_microedition_lcdui_Image.h"
#include "runtime/lang/String.h"
#include "tests/support/game/PlayTestSupport.h"

namespace gametest {
namespace {

// The painters draw through cGame::graphics and the tests read the result from cGame::backBuffer,
// so each case clears the screen first and then checks single pixels.
class TextBoxTest : public PlayTest {
 protected:
  static uint32_t at(int32_t x, int32_t y) {
    IntArray* out = IntArray::newArray(1);
    cGame::backBuffer->getRGB(out, 0, 1, x, y, 1, 1);
    return static_cast<uint32_t>(IntArray::get(out, 0)) & 0xFFFFFFu;
  }
  // Within the screen format's rounding.
  static bool near(uint32_t a, uint32_t b) {
    // Compares blue, green and red separately; a difference of 8 still passes, one of 9 does not.
    for (int shift : {0, 8, 16})
      if (std::abs(static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF)) > 8)
        return false;
    return true;
  }
  static void clear(uint32_t rgb) {
    // The clip is widened first, since a smaller one left by a painter would limit the fill.
    cGame::graphics->setClip(0, 0, 800, 480);
    cGame::graphics->setColor(static_cast<int32_t>(rgb));
    cGame::graphics->fillRect(0, 0, 800, 480);
  }
  static String* str(const char* s) { return String::fromCString(s); }
};

// In both rows the outer lines lie at y - 2 and y + h - 2, and the inner ones a row lower. For y
// 300 and h -50 that gives 298 and 248, then 299 and 249.
TEST_F(TextBoxTest, TheBarLiesBelowOrAboveYWithItsEdgeLines) {
  constexpr uint32_t kOuter = 0x3274C2, kInner = 0x4DD3EA, kWhite = 0xFFFFFF;
  struct Case {
    const char* what;
    int32_t y, h;
    int32_t bandTop, bandBottom;  // the darkened rows, inclusive
    int32_t outer[2], inner[2];
  } cases[] = {
      {"below y", 100, 40, 100, 137, {98, 138}, {99, 139}},
      {"a negative height: above y", 300, -50, 250, 297, {298, 248}, {299, 249}},
  };
  for (const Case& c : cases) {
    clear(kWhite);
    cGame::drawBar(c.y, c.h);
    for (int32_t y : c.outer) EXPECT_TRUE(near(at(400, y), kOuter)) << c.what << " y " << y;
    for (int32_t y : c.inner) EXPECT_TRUE(near(at(400, y), kInner)) << c.what << " y " << y;
    for (int32_t y : {c.bandTop, c.bandBottom}) {
      const uint32_t p = at(10, y);
      EXPECT_LT(p & 0xFF, 0x80u) << c.what << ": darkened at y " << y;
    }
    // Three rows out is just past the edge lines: 97 and 140 for the first bar. These rows must
    // still be exactly white.
    for (int32_t y : {c.bandTop - 3, c.bandBottom + 3}) EXPECT_EQ(at(10, y), kWhite) << c.what << " y " << y;
  }
}

TEST_F(TextBoxTest, TheEnginesFramedTextDrawsTheGamesBar) {
  clear(0xFFFFFF);
  // The text goes in through the engine's call, yet the lines must appear at 300 - 2 and 300 - 1,
  // as for a bar of negative height.
  ASprite::drawTextInFrame(str("Press fire"), 400, 300);
  // One line: the band of (1 + 1) x (line height + 1) above y 300.
  EXPECT_TRUE(near(at(5, 298), 0x3274C2));
  EXPECT_TRUE(near(at(5, 299), 0x4DD3EA));
}

TEST_F(TextBoxTest, TheHintBoxHidesTheHudAndEndsWhateverItsKeywordsHold) {
  struct Case {
    const char* what;
    const char* keyword;  // the first keyword; the others as the data has them
    int32_t portrait;
  } cases[] = {
      {"no keyword in the text", "@", -1},
      {"a keyword in the text", "u", -1},
      {"a keyword the spaces hold", " ", -1},
      {"a keyword the spaces hold, with a portrait", " ", 0},
  };
  for (const Case& c : cases) {
    clear(0xFFFFFF);
    // Switched on for each row, so the 0 checked below comes from the hint box.
    cGame::hudVisible = true;
    cGame::hintTextPack = 0;
    cGame::hintTextIndex = 9;  // "Press fire to go on"
    cGame::hintPortraitAnim = c.portrait;
    // Only slot 0 is replaced. With a space as keyword, the spaces the painter inserts match it
    // too, and the call must still return.
    ObjectArray::set(cGame::hintKeywords, 0, str(c.keyword));
    ASprite* font = SpriteLoading::fontSprite2();
    // The font object is shared, so a spacing left changed would affect later text.
    const int32_t spacing = font->lineSpacing;
    cGame::drawHintBox();
    EXPECT_EQ(get("cGame::hudVisible"), 0) << c.what;
    EXPECT_LT(at(799, 79) & 0xFF, 0x80u) << c.what << ": the band";
    // Row 79 is darkened and row 81 untouched, which pins the band's lower edge.
    EXPECT_EQ(at(799, 81), 0xFFFFFFu) << c.what;
    EXPECT_EQ(font->lineSpacing, spacing) << c.what << ": the spacing is restored";
  }
}

// The steps change the height, then the colour, with a repeat after the first and last rebuild.
// The position stays the same throughout.
TEST_F(TextBoxTest, TheCachedRectangleIsMadeOncePerColourAndSize) {
  struct Step {
    int32_t w, h, argb;
    bool rebuilt;
  } steps[] = {
      {100, 50, 0x70FF0000, true}, {100, 50, 0x70FF0000, false}, {100, 60, 0x70FF0000, true},
      {100, 60, 0x7000FF00, true},  {100, 60, 0x7000FF00, false},
  };
  Object* last = nullptr;
  for (const Step& s : steps) {
    cGame::fillRectAlphaCached(cGame::graphics, 10, 20, s.w, s.h, s.argb);
    Object* image = cGame::alphaRectImage;
    // Compares object identity: the same image object means the cached one was reused.
    EXPECT_EQ(image != last, s.rebuilt) << s.w << "x" << s.h;
    last = image;
  }
  EXPECT_EQ(get("cGame::alphaRectWidth"), 100);
  EXPECT_EQ(get("cGame::alphaRectHeight"), 60);
}

TEST_F(TextBoxTest, FramedTextOfMoreThanTwoLinesGrowsByTheMainFontsHeight) {
  ASprite* font = SpriteLoading::fontSprite2();
  const int32_t height = SpriteLoading::fontSprite()->getFontHeight();
  std::string three = "one";
  // Words until the second font wraps them into three lines at 800 pixels.
  for (int i = 0; i < 400; ++i) {
    // Element 0 of the wrapped result is the line count. Words are added until it reaches 3, so
    // the test does not depend on the font's widths.
    ShortArray* lines = font->wrapText(str(three.c_str()), 800, 480, false);
    if (ShortArray::get(lines, 0) == 3) break;
    three += " word";
  }
  struct Case {
    const char* what;
    std::string text;
    // Up to two lines the top stays at 210. With three it rises by half the main font's height
    // plus 1: a height of 20 would give 210 - 10 - 1 = 199.
    int32_t top;  // the outline's top row
  } cases[] = {
      {"one line", "Are you sure?", 210},
      {"three lines", three, 210 - height / 2 - 1},
  };
  for (const Case& c : cases) {
    // Grey, so that both the white outline and the black fill stand out from it.
    clear(0x808080);
    cGame::drawFramedText(str(c.text.c_str()), 0, nullptr, nullptr);
    EXPECT_EQ(at(20, c.top), 0xFFFFFFu) << c.what << ": the outline";
    // The row above is still grey, so the outline starts exactly at the expected row.
    EXPECT_TRUE(near(at(20, c.top - 1), 0x808080u)) << c.what;
    EXPECT_EQ(at(21, c.top + 1), 0u) << c.what << ": the black fill";
  }
  cGame::graphics->setClip(0, 0, 800, 480);
}

}  // namespace
}  // namespace gametest
