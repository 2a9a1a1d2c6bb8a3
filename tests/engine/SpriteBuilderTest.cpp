// The kit's sprite builder: a PNG sheet and a JSON description make a sprite
// that the game loads, with the sheet's pixels in its modules.
#include <unistd.h>

#include <filesystem>
#include <string>

#include "kit/Bytes.h"
#include "kit/SpriteBuilder.h"
#include "tests/support/engine/SpriteFixture.h"
#include "wince/host.h"

namespace spritetest {
namespace {

class BuilderTest : public SpriteTest {
 protected:
  void SetUp() override {
    SpriteTest::SetUp();
    // Each test gets a folder of its own, so a sheet.png written by one test is not seen by
    // another.
    folder_ = wince::makeTempFolder("km-sprite-builder-");
    ASSERT_FALSE(folder_.empty());
  }
  void TearDown() override {
    std::error_code ec;
    // The error_code form reports a failed removal through ec instead of throwing, so the base
    // class's TearDown still runs.
    std::filesystem::remove_all(folder_, ec);
    SpriteTest::TearDown();
  }
  std::string path(const std::string& name) const { return folder_ + "/" + name; }
  void writeText(const std::string& name, const std::string& text) const {
    kit::writeFile(path(name), std::vector<uint8_t>(text.begin(), text.end()));
  }

  std::string folder_;
};

// An 8 x 4 sheet: a 4 x 4 opaque picture on the left, a 4 x 4 one with a
// transparent and a translucent pixel on the right.
kit::ArgbImage sheet() {
  kit::ArgbImage img{8, 4, {}};
  // Pixels are pushed row by row, so pixel (x, y) is at y * 8 + x. On the left the colour is 1 to
  // 3 times 0x102030, picked by (x + y) % 3; at (3, 0) that is 0xFF102030, the colour that palette
  // 1 replaces. On the right each row is darker by 0x101010, from 0xFFF0E0D0 down to 0xFFC0B0A0.
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 8; ++x)
      img.pixels.push_back(0xFF000000u | (x < 4 ? 0x00102030u * static_cast<uint32_t>((x + y) % 3 + 1)
                                                : 0x00F0E0D0u - 0x00101010u * static_cast<uint32_t>(y)));
  // These are (5, 1) and (6, 2) on the sheet, so (1, 1) and (2, 2) in a module that starts at x =
  // 4.
  img.pixels[1 * 8 + 5] = 0x00000000;
  img.pixels[2 * 8 + 6] = 0x80FF0000;
  return img;
}

std::vector<uint32_t> region(const kit::ArgbImage& img, int x0, int y0, int w, int h) {
  std::vector<uint32_t> out;
  for (int y = y0; y < y0 + h; ++y)
    for (int x = x0; x < x0 + w; ++x) {
      const uint32_t p = img.pixels[y * img.width + x];
      // A pixel with alpha 0 is expected as 0x00FF00FF whatever its colour was, because that is
      // the value the decoded modules hold for transparency. Without this, the 0x00000000 pixel of
      // the sheet would not compare equal.
      out.push_back((p >> 24) == 0 ? 0x00FF00FFu : p);
    }
  return out;
}

TEST_F(BuilderTest, ASheetAndADescriptionMakeASpriteThatLoads) {
  const kit::ArgbImage img = sheet();
  kit::writePng(path("sheet.png"), img);
  // The sizes are picked to leave the narrow forms: the 300 wide rectangle is past a byte and the
  // part at x = -200 past a signed byte. Frame 1 also draws frame 0 as a part, so its bounds
  // depend on those of another frame. In the palettes, {} leaves the sheet's colours as they are
  // and the second entry replaces one of them.
  writeText("hero.json", R"({
    "sheets": ["sheet.png"],
    "encoding": "packets",
    "palettes": [{}, {"#FF102030": "#FF00FF00"}],
    "modules": [
      {"sheet": 0, "x": 0, "y": 0, "w": 4, "h": 4},
      {"sheet": 0, "x": 4, "y": 0, "w": 4, "h": 4},
      {"kind": "fillRect", "colour": "#80FF0000", "w": 300, "h": 2},
      {"kind": "triangle", "colour": "0xFF00FF00", "points": [5, 0, 0, 5]}
    ],
    "frames": [
      {"parts": [{"module": 0}, {"module": 1, "x": 4, "flags": 1}], "rects": [[0, 0, 8, 4]]},
      {"parts": [{"frame": 0, "x": -200, "y": 3}, {"module": 2}]},
      {}
    ],
    "animations": [
      {"frames": [{"frame": 0, "time": 3}, {"frame": 1, "time": 2, "x": 1, "y": -1, "flags": 2}]}
    ]
  })");
  // The sheet and the description must both be on disk by now; the sheet's name is found in the
  // description's folder.
  const kit::Sprite model = kit::buildSprite(path("hero.json"));
  EXPECT_TRUE(model.flags & kit::Sprite::kImageBlock);
  EXPECT_TRUE(model.flags & kit::Sprite::kWideModules);
  EXPECT_TRUE(model.flags & kit::Sprite::kWideFrames);
  EXPECT_TRUE(model.flags & kit::Sprite::kFrameRects);
  ASprite* s = load(model);
  expectMatches(s, model);

  // The modules hold the sheet's pixels, through palette 0.
  s->setCurrentPalette(0);
  // Module m covers the sheet from x = 4 * m, and its 4 x 4 pixels are the 16 values compared.
  for (int m = 0; m < 2; ++m) {
    IntArray* px = s->decodeModule(m);
    ASSERT_NE(px, nullptr);
    const uint32_t* p = reinterpret_cast<const uint32_t*>(px->elements());
    EXPECT_EQ(std::vector<uint32_t>(p, p + 16), region(img, 4 * m, 0, 4, 4)) << m;
  }
  // Palette 1 recolours.
  s->setCurrentPalette(1);
  // The module is decoded anew after the palette is switched, since the pixels read above hold
  // palette 0's colours.
  IntArray* px = s->decodeModule(0);
  EXPECT_EQ(static_cast<uint32_t>(IntArray::get(px, 3)), 0xFF00FF00u);  // (3, 0) was 0xFF102030

  // The stored bounds are the measured ones; the empty frame's the game's.
  EXPECT_EQ(s->getFrameWidth(0), 8);
  EXPECT_EQ(s->getFrameHeight(0), 4);
  // Frame 0, 8 wide, drawn at -200 reaches -192, and the rectangle reaches from 0 to 300, so the
  // frame spans -200 to 300.
  EXPECT_EQ(s->getFrameWidth(1), 500);
  // The bounds hold four values a frame, x first: index 4 is the x of frame 1 and index 8 that of
  // the empty frame 2, which gets x = -1 and width 1.
  EXPECT_EQ(element(s->frameBounds, 4, true, false), -200);
  EXPECT_EQ(element(s->frameBounds, 8, true, false), -1);
  EXPECT_EQ(s->getFrameWidth(2), 1);
  EXPECT_EQ(s->getAFrameCount(0), 2);
  EXPECT_EQ(s->getAFrameTime(0, 1), 2);
}

TEST_F(BuilderTest, AlphaEncodingKeepsEachPixelsAlpha) {
  const kit::ArgbImage img = sheet();
  kit::writePng(path("sheet.png"), img);
  writeText("fx.json", R"({"sheets": ["sheet.png"], "encoding": "alpha", "paletteFormat": "4444",
    "measureBounds": true, "modules": [{"sheet": 0, "x": 4, "y": 0, "w": 4, "h": 4}],
    "frames": [{"parts": [{"module": 0, "x": 2, "y": 2}]}]})");
  const kit::Sprite model = kit::buildSprite(path("fx.json"));
  EXPECT_TRUE(model.flags & kit::Sprite::kMeasureBounds);
  ASprite* s = load(model);
  expectMatches(s, model);
  IntArray* px = s->decodeModule(0);
  // (6, 2) keeps alpha 0x80 with its colour cut to 4 bits a channel.
  EXPECT_EQ(static_cast<uint32_t>(IntArray::get(px, 2 * 4 + 2)), 0x80FF0000u);
  // The pixel that is transparent on the sheet is checked by its alpha alone.
  EXPECT_EQ(static_cast<uint32_t>(IntArray::get(px, 1 * 4 + 1)) >> 24, 0u);
  // The part is placed at x = 2 and covers 2 to 6, so the measured width is 4; the offset does not
  // count.
  EXPECT_EQ(s->getFrameWidth(0), 4);
}

TEST_F(BuilderTest, DescriptionsThatCannotBeBuiltThrow) {
  kit::writePng(path("sheet.png"), sheet());
  // Each text has its own reason to fail. The third module would end at 6 + 4 = 10 on a sheet 8
  // wide, and the bits1 module has three colours where one bit can tell two apart. The triangle
  // and the rectangle each give fewer than their four numbers.
  const char* bad[] = {
      R"({"sheets": ["missing.png"]})",
      R"({"sheets": ["sheet.png"], "modules": [{"sheet": 1, "w": 1, "h": 1}]})",
      R"({"sheets": ["sheet.png"], "modules": [{"sheet": 0, "x": 6, "w": 4, "h": 1}]})",
      R"({"sheets": ["sheet.png"], "encoding": "bits1", "modules": [{"sheet": 0, "w": 4, "h": 4}]})",
      R"({"encoding": "sideways"})",
      R"({"modules": [{"kind": "fillRect", "colour": "red"}]})",
      R"({"modules": [{"kind": "triangle", "points": [1, 2]}]})",
      R"({"frames": [{"rects": [[1, 2, 3]]}]})",
      R"({ not json )",
  };
  for (const char* text : bad) {
    // Building and writing are both inside the check, so an error from either step counts. EXPECT
    // lets the loop go on to the other texts.
    EXPECT_THROW(
        {
          const kit::Sprite s = kit::buildSpriteFromText(text, folder_);
          kit::writeSprite(s);
        },
        kit::Error)
        << text;
  }
}

}  // namespace
}  // namespace spritetest
