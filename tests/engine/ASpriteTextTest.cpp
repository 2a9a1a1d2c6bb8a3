// Sprite-font text: measuring, the wrapped line tables, and drawing strings,
// line ranges, pages and boxes, found back in the pixels: every glyph of the
// test font is a block in a colour of its own.
#include <algorithm>
#include <string>
#include <vector>

#include "engine/draw/DrawHelpers.h"
#include "engine/sprite/SpriteLoading.h"
#include "platform/lcdui/javax_microedition_lcdui_Graphics.h"
#include "platform/lcdui/javax_microedition_lcdui_Image.h"
#include "runtime/lang/String.h"
#include "tests/support/engine/SpriteFixture.h"

namespace spritetest {
namespace {

using Graphics = javax_microedition_lcdui_Graphics;
using Image = javax_microedition_lcdui_Image;

constexpr int32_t kW = 240, kH = 120;
// Palette 0 and 1 colours of the glyphs: A, B, C, '_', the escape glyph.
constexpr uint32_t kA = 0xFFF80000, kB = 0xFF00FC00, kC = 0xFF0000F8, kLine = 0xFFF8FC00,
                   kGlyph = 0xFF00FCF8, kWide = 0xFFF8FCF8;
constexpr uint32_t kA1 = 0xFF800000, kB1 = 0xFF008000;

// Frame 0: baseline 8, height 10, spacing 2. Advances: A 6, B 7, C 5, '_'
// 4, space 3, W 30, frame 8 (the escape glyph) 5, frame 1 (characters not
// in the map) 2. Each glyph block is one pixel narrower than its advance
// and 8 high, standing on the baseline; '_' is 4 x 1 just below it.
kit::Sprite font() {
  kit::Sprite m;
  m.flags = kit::Sprite::kImageBlock;
  m.palettes = {{0x00FF00FF, kA, kB, kC, kLine, kGlyph, kWide},
                {0x00FF00FF, kA1, kB1, 0xFF000080, 0xFF808000, 0xFF008080, 0xFF808080}};
  m.modules.push_back(kit::SpriteModule::shape(kit::kModuleEmptyBox, 0, 1, 1));
  auto block = [](int w, int h, uint8_t colour) {
    kit::SpriteModule mod;
    mod.w = w;
    mod.h = h;
    mod.pixels.assign(static_cast<size_t>(w) * h, colour);
    return mod;
  };
  m.modules.push_back(block(5, 8, 1));             // 1: A
  m.modules.push_back(block(6, 8, 2));             // 2: B
  m.modules.push_back(block(4, 8, 3));             // 3: C
  m.modules.push_back(block(4, 1, 4));             // 4: _
  m.modules.push_back(block(29, 8, 6));            // 5: W
  m.modules.push_back(block(4, 8, 5));             // 6: the escape glyph
  m.addFrame({{0, 0, -8}, {0, 0, 2}, {0, 0, 4}});  // 0: metrics
  m.addFrame({{0, 2, 0}});                         // 1: unknown characters
  m.addFrame({{0, 6, 0}, {1, 0, -8}});             // 2: A
  m.addFrame({{0, 7, 0}, {2, 0, -8}});             // 3: B
  m.addFrame({{0, 5, 0}, {3, 0, -8}});             // 4: C
  m.addFrame({{0, 4, 0}, {4, 0, 0}});              // 5: _
  m.addFrame({{0, 3, 0}});                         // 6: space
  m.addFrame({{0, 30, 0}, {5, 0, -8}});            // 7: W
  m.addFrame({{0, 5, 0}, {6, 0, -8}});             // 8: the escape glyph
  return m;
}

struct Box {
  int32_t x, y, w, h;
  bool operator==(const Box&) const = default;
};
std::ostream& operator<<(std::ostream& o, const Box& b) {
  return o << "(" << b.x << ", " << b.y << ") " << b.w << " x " << b.h;
}

class TextTest : public SpriteTest {
 protected:
  void SetUp() override {
    SpriteTest::SetUp();
    s = load(font());
    ShortArray* map = ShortArray::newArray(15);
    const int16_t v[] = {1, 'A', 2, 0, 5, 'B', 3, 'C', 4, '_', 5, ' ', 6, 'W', 7};
    std::copy(v, v + 15, map->elements());
    s->setCharMap(map);
    image = Image::createImage(kW, kH);
    g = image->getGraphics();
  }

  // Latin-1: every byte one unit.
  static String* str(const std::string& t) { return String::fromCString(t.c_str()); }
  void clear() {
    g->setClip(0, 0, kW, kH);
    g->setColor(0);
    g->fillRect(0, 0, kW, kH);
  }
  // The blocks of one colour, left to right (4-connected pieces).
  std::vector<Box> boxes(uint32_t colour) {
    const uint16_t want = static_cast<uint16_t>(
        ((colour >> 8) & 0xF800) | ((colour >> 5) & 0x07E0) | ((colour >> 3) & 0x001F));
    const uint16_t* px = reinterpret_cast<const uint16_t*>(image->getPixelArray()->elements());
    const int stride = image->stride / 2;
    std::vector<uint8_t> seen(kW * kH, 0);
    std::vector<Box> out;
    for (int y = 0; y < kH; ++y)
      for (int x = 0; x < kW; ++x) {
        if (seen[y * kW + x] || px[y * stride + x] != want) continue;
        int x0 = x, y0 = y, x1 = x, y1 = y;
        std::vector<std::pair<int, int>> todo{{x, y}};
        seen[y * kW + x] = 1;
        while (!todo.empty()) {
          auto [cx, cy] = todo.back();
          todo.pop_back();
          x0 = std::min(x0, cx), y0 = std::min(y0, cy), x1 = std::max(x1, cx),
          y1 = std::max(y1, cy);
          for (auto [dx, dy] : {std::pair{1, 0}, {-1, 0}, {0, 1}, {0, -1}}) {
            const int nx = cx + dx, ny = cy + dy;
            if (nx < 0 || ny < 0 || nx >= kW || ny >= kH || seen[ny * kW + nx] ||
                px[ny * stride + nx] != want)
              continue;
            seen[ny * kW + nx] = 1;
            todo.push_back({nx, ny});
          }
        }
        out.push_back({x0, y0, x1 - x0 + 1, y1 - y0 + 1});
      }
    std::sort(out.begin(), out.end(),
              [](const Box& a, const Box& b) { return a.y != b.y ? a.y < b.y : a.x < b.x; });
    return out;
  }
  std::vector<int16_t> table(ShortArray* t) {
    const int n = 1 + 2 * t->elements()[0];
    return std::vector<int16_t>(t->elements(), t->elements() + n);
  }

  ASprite* s = nullptr;
  Image* image = nullptr;
  Graphics* g = nullptr;
};

TEST_F(TextTest, MeasuringCountsGlyphsSpacesEscapesAndLines) {
  const struct {
    std::string text;
    int32_t spacing, width, height;
  } cases[] = {
      {"", 0, 0, 10},
      {"AB", 0, 13, 10},
      {"AB", 2, 15, 10},  // no spacing after the last glyph
      {"A B", 0, 16, 10},
      {"A\nBC", 0, 12, 22},
      {"\\^AB", 0, 15, 10},  // bold: one more pixel a glyph
      {"\\^A\\^B", 0, 14, 10},
      {"A\\1B", 0, 13, 10},  // palette escapes have no width
      {"A\x01\x01"
       "B",
       0, 13, 10},
      {"A\x02\x08", 0, 11, 10},  // a frame escape is a glyph
      {"A\x02\x09", 0, 6, 10},   // frame 9 of 9: frame 0, no advance
      {"A\x02\x63", 0, 6, 10},
      {"A\x05"
       "Z",
       0, 8, 10},  // control units count nothing; Z is not mapped (frame 1)
  };
  for (const auto& c : cases) {
    s->setCharSpacing(c.spacing);
    s->measureString(str(c.text), nullptr);
    EXPECT_EQ(ASprite::textWidth(), c.width) << "'" << c.text << "'";
    EXPECT_EQ(ASprite::textHeight(), c.height) << "'" << c.text << "'";
  }
  s->resetCharSpacing();
  // A range, and characters instead of a String.
  ASprite::setTextRange(1, 3);
  s->measureString(str("ABCA"), nullptr);
  EXPECT_EQ(ASprite::textWidth(), 12);
  ASprite::setTextRange(-1, -1);
  CharArray* chars = CharArray::newArray(2);
  chars->elements()[0] = 'C';
  chars->elements()[1] = 'C';
  s->measureString(nullptr, chars);
  EXPECT_EQ(ASprite::textWidth(), 10);
}

TEST_F(TextTest, WrappingFillsTheLineTable) {
  const struct {
    std::string text;
    int32_t width;
    bool charWrap;
    std::vector<int16_t> want;
  } cases[] = {
      {"AB AB AB", 20, false, {3, 3, 13, 6, 13, 8, 13}},
      {"ABCABC", 15, false, {1, 6, 36}},  // no space: the line stays too wide
      {"ABCABC", 15, true, {3, 2, 13, 4, 11, 6, 12}},
      {"A\nB", 50, false, {2, 1, 6, 3, 7}},
      {"AB   AB", 20, false, {2, 5, 13, 7, 13}},   // the spaces leave the width
      {"\\^AB AB", 20, false, {2, 5, 15, 7, 15}},  // the bold state carries over
      {"WW", 10, true, {2, 1, 30, 2, 30}},         // a glyph wider than the box
      {"", 10, false, {1, 0, 0}},
  };
  for (const auto& c : cases) {
    ShortArray* t = s->wrapText(str(c.text), c.width, -1, c.charWrap);
    EXPECT_EQ(table(t), c.want) << "'" << c.text << "' width " << c.width;
    EXPECT_EQ(t, ASprite::lineTable());
  }
}

TEST_F(TextTest, ATextOfMoreLinesThanTheTableHoldsGrowsIt) {
  std::string text;
  for (int i = 0; i < 500; ++i) text += "A\n";
  ShortArray* t = s->wrapText(str(text), 100, -1, false);
  ASSERT_EQ(t->elements()[0], 501);
  EXPECT_GE(t->length, 1003);
  EXPECT_EQ(t, ASprite::lineTable());
  for (int k : {0, 348, 349, 499}) {
    EXPECT_EQ(t->elements()[2 * k + 1], 2 * k + 1) << k;
    EXPECT_EQ(t->elements()[2 * k + 2], 6) << k;
  }
  EXPECT_EQ(t->elements()[2 * 500 + 1], 1000);
  EXPECT_EQ(t->elements()[2 * 500 + 2], 0);
  // The last line can be drawn from the grown table.
  clear();
  s->drawPage(g, str(text), t, 10, 10, 499, 1, 0, -1);
  EXPECT_EQ(boxes(kA), (std::vector<Box>{{10, 10, 5, 8}}));
}

TEST_F(TextTest, WrappingStopsCleanlyAtTheLimitsOfTheTable) {
  {
    // The count is a short: 32767 lines at most.
    rt::LogCapture capture;
    ShortArray* t = s->wrapText(str(std::string(33000, '\n')), 100, -1, false);
    EXPECT_EQ(t->elements()[0], 32767);
    EXPECT_EQ(t->elements()[2 * 32766 + 1], 32766);
    EXPECT_NE(capture.text().find("ASprite::wrapText: the line table is full at 32767 lines"),
              std::string::npos);
  }
  {
    // Line ends are 16 bits, read back unsigned: 65535 units are wrapped.
    rt::LogCapture capture;
    ShortArray* t = s->wrapText(str(std::string(70000, 'C')), INT32_MAX, -1, false);
    EXPECT_EQ(t->elements()[0], 1);
    EXPECT_EQ(t->elements()[1] & 0xFFFF, 65535);
    EXPECT_NE(capture.text().find("70000 units, only the first 65535 are wrapped"),
              std::string::npos);
  }
}

TEST_F(TextTest, AnchorsPlaceTheMeasuredString) {
  const struct {
    int32_t anchor, x, y;
  } cases[] = {{0, 50, 40},    {4 | 16, 50, 40}, {8, 37, 40}, {1, 44, 40},
               {0x20, 50, 30}, {2, 50, 35},      {3, 44, 35}, {8 | 0x20, 37, 30}};
  for (const auto& c : cases) {
    clear();
    s->drawString(g, str("AB"), nullptr, 50, 40, c.anchor, false);
    EXPECT_EQ(boxes(kA), (std::vector<Box>{{c.x, c.y, 5, 8}})) << "anchor " << c.anchor;
    EXPECT_EQ(boxes(kB), (std::vector<Box>{{c.x + 6, c.y, 6, 8}})) << "anchor " << c.anchor;
  }
}

TEST_F(TextTest, EscapesSwitchPaletteUnderlineBoldAndDrawFrames) {
  clear();
  s->drawString(g,
                str("A\\1A\x01\xff"
                    "A\x01\x01"
                    "B"),
                nullptr, 10, 10, 0, true);
  EXPECT_EQ(boxes(kA), (std::vector<Box>{{10, 10, 5, 8}, {22, 10, 5, 8}}));
  EXPECT_EQ(boxes(kA1), (std::vector<Box>{{16, 10, 5, 8}}));
  EXPECT_EQ(boxes(kB1), (std::vector<Box>{{28, 10, 6, 8}}));
  EXPECT_EQ(s->getCurrentPalette(), 0);  // restored
  // Without restoring, the last palette stays; an escape to a palette that
  // does not exist is ignored.
  s->drawString(g, str("\\1A\\7"), nullptr, 10, 40, 0, false);
  EXPECT_EQ(s->getCurrentPalette(), 1);
  s->setCurrentPalette(0);

  clear();
  s->drawString(g, str("\\_A \\_B"), nullptr, 10, 10, 0, false);
  // Under A (centred: (6 - 4) / 2) and under the space ((3 - 4) / 2 = 0).
  EXPECT_EQ(boxes(kLine), (std::vector<Box>{{11, 18, 4, 1}, {16, 18, 4, 1}}));
  EXPECT_EQ(s->underline, 0);

  clear();
  s->drawString(g, str("\\^AB\\^C"), nullptr, 10, 10, 0, false);
  // Each bold glyph twice, one pixel apart, and one pixel more advance.
  EXPECT_EQ(boxes(kA), (std::vector<Box>{{10, 10, 6, 8}}));
  EXPECT_EQ(boxes(kB), (std::vector<Box>{{17, 10, 7, 8}}));
  EXPECT_EQ(boxes(kC), (std::vector<Box>{{25, 10, 4, 8}}));

  clear();
  s->drawString(g,
                str("\x02\x08"
                    "A\x02\x63"
                    "A\x02\x09"
                    "A"),
                nullptr, 10, 10, 0, false);
  EXPECT_EQ(boxes(kGlyph), (std::vector<Box>{{10, 10, 4, 8}}));
  // Frames 99 and 9 do not exist: frame 0, which draws nothing and advances 0.
  EXPECT_EQ(boxes(kA), (std::vector<Box>{{15, 10, 5, 8}, {21, 10, 5, 8}, {27, 10, 5, 8}}));
}

TEST_F(TextTest, PagesDrawLineRangesWithTheirAnchorsAndCharacterLimit) {
  String* text = str("AB\nC");
  ShortArray* t = s->wrapText(text, 100, -1, false);
  ASSERT_EQ(table(t), (std::vector<int16_t>{2, 2, 13, 4, 5}));

  clear();
  s->drawPage(g, text, t, 10, 10, 0, -1, 0, -1);
  EXPECT_EQ(boxes(kA), (std::vector<Box>{{10, 10, 5, 8}}));
  EXPECT_EQ(boxes(kC), (std::vector<Box>{{10, 22, 4, 8}}));  // the newline is skipped

  clear();
  s->drawPage(g, text, t, 10, 10, 1, 999, 0, -1);  // from line 1; the count is cut
  EXPECT_EQ(boxes(kA), std::vector<Box>{});
  EXPECT_EQ(boxes(kC), (std::vector<Box>{{10, 10, 4, 8}}));

  // Anchor 3 centres the block and each line on (100, 50).
  clear();
  s->drawPage(g, text, t, 100, 50, 0, -1, 3, -1);
  EXPECT_EQ(boxes(kA), (std::vector<Box>{{100 - 13 / 2, 50 - 6 - 5, 5, 8}}));
  EXPECT_EQ(boxes(kC), (std::vector<Box>{{100 - 5 / 2, 50 - 6 - 5 + 12, 4, 8}}));

  // The character limit counts from the first line drawn.
  String* words = str("AB AB AB");
  ShortArray* w = s->wrapText(words, 20, -1, false);
  clear();
  s->drawPage(g, words, w, 10, 10, 1, -1, 0, 1);
  EXPECT_EQ(boxes(kA), (std::vector<Box>{{10, 10, 5, 8}}));
  EXPECT_EQ(boxes(kB), std::vector<Box>{});
  EXPECT_EQ(ASprite::textCharLimit(), -1);

  // A text box is the same wrap and page.
  clear();
  s->drawTextBox(g, words, 10, 10, 20, 0);
  EXPECT_EQ(boxes(kA), (std::vector<Box>{{10, 10, 5, 8}, {10, 22, 5, 8}, {10, 34, 5, 8}}));
}

TEST_F(TextTest, StringLinesDrawEachPieceOfTheRange) {
  clear();
  s->drawStringLines(g, str("CAB\nC\nA"), 10, 40, 0x20, 1, 5);
  // Two pieces, "AB" and "C", the block (12) above y.
  EXPECT_EQ(boxes(kA), (std::vector<Box>{{10, 40 - 12 - 10, 5, 8}}));
  EXPECT_EQ(boxes(kC), (std::vector<Box>{{10, 40 - 10, 4, 8}}));
  s->measureString(str("ABC"), nullptr);  // the range is whole again
  EXPECT_EQ(ASprite::textWidth(), 18);
}

std::vector<std::pair<int32_t, int32_t>> gBars;
void recordBar(int32_t y, int32_t h) { gBars.push_back({y, h}); }
Graphics* gGraphics = nullptr;
Graphics* gameGraphics() { return gGraphics; }

TEST_F(TextTest, FramedTextDrawsTheBandAndCentresTheLinesAboveIt) {
  SpriteLoading::initSpriteLoadingStatics();
  StaticClass::getInstance()->setRef(SpriteLoading::kFontSprite2Word, s);
  SpriteLoading::setDrawBarHook(&recordBar);
  gGraphics = g;
  DrawHelpers::linkGameFlow({&gameGraphics, &gameGraphics, nullptr});
  gBars.clear();
  clear();
  ASprite::drawTextInFrame(str("AB"), 100, 60);
  // One line: the band is 2 x (10 + 1) high above y; the line centred on
  // y - 11.
  EXPECT_EQ(gBars, (std::vector<std::pair<int32_t, int32_t>>{{60, -22}}));
  EXPECT_EQ(boxes(kA), (std::vector<Box>{{94, 44, 5, 8}}));
  DrawHelpers::linkGameFlow({nullptr, nullptr, nullptr});
  SpriteLoading::setDrawBarHook(nullptr);
  // Without the hook there is no band, the text still draws.
  gGraphics = g;
  DrawHelpers::linkGameFlow({&gameGraphics, &gameGraphics, nullptr});
  clear();
  ASprite::drawTextInFrame(str("C"), 100, 60);
  EXPECT_EQ(boxes(kC), (std::vector<Box>{{98, 44, 4, 8}}));
  DrawHelpers::linkGameFlow({nullptr, nullptr, nullptr});
  gGraphics = nullptr;
}

TEST_F(TextTest, TheStringWidthOfTheDefaultFontIgnoresEscapes) {
  SpriteLoading::initSpriteLoadingStatics();
  SpriteLoading::setFontSprite(s);
  s->setCharSpacing(3);
  // A 6, B 7, space 3, C 5, unit 2 (frame 1) 2, '\\' (frame 1) 2, '^' 2.
  EXPECT_EQ(SpriteLoading::getStringWidth(str("AB C\x02\\^")), 27);
  SpriteLoading::setFontSprite(nullptr);
  rt::LogCapture capture;
  EXPECT_EQ(SpriteLoading::getStringWidth(str("AB")), 0);
  EXPECT_NE(capture.text().find("NullPointer"), std::string::npos);
}

}  // namespace
}  // namespace spritetest
