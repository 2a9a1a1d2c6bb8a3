// The sprite writer byte for byte: one small sprite with every section, each
// pixel encoding's data, and what the format cannot hold.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "kit/Bytes.h"
#include "kit/Sprite.h"

namespace {

using Bytes = std::vector<uint8_t>;

TEST(SpriteWriter, ASmallSpriteByteForByte) {
  kit::Sprite s;
  s.flags = kit::Sprite::kImageBlock | kit::Sprite::kFrameRects;
  kit::SpriteModule image;
  image.w = 2;
  image.h = 1;
  image.pixels = {1, 0};
  s.modules = {image, kit::SpriteModule::shape(kit::kModuleArcOutline, 0x11223344, 3, 4, {30, 90})};
  s.addFrame({{0, -1, 2, 0, 1}}, {{1, 2, 3, 4}});
  s.frames[0].bounds = {0, 0, 2, 1};
  s.addAnimation({{0, 5, 1, -1, 2}});
  s.palettes = {{0xFF000000, 0xFFFFFFFF}};
  const Bytes expected = {
      0x00, 0x00, 0x00, 0x80, 0x00, 0x01,                    // header, flags 0x01008000
      0x02, 0x00,                                            // 2 modules
      0x00, 0x02, 0x01,                                      // image 2 x 1
      0xFC, 0x44, 0x33, 0x22, 0x11, 0x03, 0x04, 0x1E, 0x00, 0x5A, 0x00,  // arc
      0x01, 0x00, 0x00, 0xFF, 0x02, 0x01,                    // 1 frame module
      0x01, 0x00, 0x01, 0x02, 0x03, 0x04,                    // 1 collision rectangle
      0x01, 0x00, 0x01, 0x00, 0x00, 0x01,                    // 1 frame
      0x00, 0x00, 0x02, 0x01,                                // its bounds
      0x01, 0x00, 0x00, 0x05, 0x01, 0xFF, 0x02,              // 1 animation frame
      0x01, 0x00, 0x01, 0x00, 0x00,                          // 1 animation
      0x88, 0x88, 0x01, 0x02,                                // 8888, 1 palette of 2
      0x00, 0x00, 0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,        // the colours
      0x02, 0x56,                                            // 8-bit pixels
      0x02, 0x00, 0x01, 0x00,                                // module 0's data
      0x00, 0x00,                                            // module 1's (none)
  };
  EXPECT_EQ(kit::writeSprite(s), expected);
}

// The data of a one-module sprite in `encoding`.
Bytes moduleData(uint16_t encoding, const Bytes& pixels, int32_t colours, const Bytes& alpha = {}) {
  kit::Sprite s;
  s.flags = kit::Sprite::kImageBlock;
  s.encoding = encoding;
  s.colourCount = colours;
  kit::SpriteModule m;
  m.w = static_cast<int32_t>(pixels.size());
  m.h = 1;
  m.pixels = pixels;
  m.alpha = alpha;
  s.modules = {m};
  const Bytes all = kit::writeSprite(s);
  // Header, the module, four empty sections, the block's head without
  // palettes, the encoding and the 16-bit length: the data follow.
  const size_t start = 6 + (2 + 3) + 2 + 2 + 2 + 2 + (2 + 1 + 1) + 2 + 2;
  return Bytes(all.begin() + start, all.end());
}

TEST(SpriteWriter, EachEncodingsDataForm) {
  const struct {
    const char* name;
    uint16_t encoding;
    Bytes pixels;
    int32_t colours;
    Bytes data;
    Bytes alpha;
  } cases[] = {
      {"1 bit", kit::kEncode1Bit, {1, 0, 1}, 2, {0xA0}, {}},
      {"2 bits", kit::kEncode2Bit, {3, 0, 1, 2, 1}, 4, {0xC6, 0x40}, {}},
      {"4 bits", kit::kEncode4Bit, {1, 2, 3}, 16, {0x12, 0x30}, {}},
      {"8 bits", kit::kEncode8Bit, {5, 6}, 16, {5, 6}, {}},
      {"runs", kit::kEncodeRuns, {3, 3, 3, 200, 4}, 256, {0x83, 3, 0x81, 200, 4}, {}},
      {"packets", kit::kEncodePackets, {1, 1, 1, 2, 3, 3}, 16, {3, 1, 0x81, 2, 2, 3}, {}},
      {"masked", kit::kEncodeMasked, {1, 1, 1, 2}, 4, {0x09, 0x02}, {}},
      {"alpha", kit::kEncodeAlpha, {1, 1, 2}, 4, {2, 1, 0x81, 2, 0xFE, 2, 0xFF, 0xFE, 1, 0xFE}, {0xFF, 0xFF, 0xFE}},
  };
  for (const auto& c : cases) EXPECT_EQ(moduleData(c.encoding, c.pixels, c.colours, c.alpha), c.data) << c.name;
}

TEST(SpriteWriter, WhatTheFormatCannotHoldThrows) {
  const std::function<void(kit::Sprite&)> bad[] = {
      [](kit::Sprite& s) { s.modules[0].w = 256; },                        // 8-bit width
      [](kit::Sprite& s) { s.fmodules[0].index = 1024; },                  // 10-bit index
      [](kit::Sprite& s) { s.fmodules[0].x = 128; },                       // 8-bit offset
      [](kit::Sprite& s) { s.fmodules[0].flags = 0x40; },                  // bits the writer fills
      [](kit::Sprite& s) { s.aframes[0].time = 256; },
      [](kit::Sprite& s) { s.frames[0].fmoduleCount = 256; },
      [](kit::Sprite& s) { s.frames[0].bounds.w = 256; },
      [](kit::Sprite& s) { s.modules[1].params = {1}; },                   // an arc has two
      [](kit::Sprite& s) { s.palettes.push_back({0}); },                   // another size
      [](kit::Sprite& s) { s.modules[0].pixels.pop_back(); },              // not w x h
      [](kit::Sprite& s) { s.encoding = kit::kEncode1Bit; },               // index 2 in 1 bit
      [](kit::Sprite& s) { s.encoding = kit::kEncodeAlpha; },              // no alpha values
      [](kit::Sprite& s) { s.encoding = 0x1234; },                         // no encoder
      [](kit::Sprite& s) {                                                 // 16-bit data length
        s.flags |= kit::Sprite::kWideModules;
        s.modules[0].w = 200;
        s.modules[0].h = 200;
        s.modules[0].pixels.assign(40000, 0);
      },
  };
  for (size_t i = 0; i < std::size(bad); ++i) {
    kit::Sprite s;
    s.flags = kit::Sprite::kImageBlock;
    kit::SpriteModule image;
    image.w = image.h = 2;
    image.pixels = {0, 1, 2, 0};
    s.modules = {image, kit::SpriteModule::shape(kit::kModuleArcFilled, 0, 2, 2, {0, 90})};
    s.palettes = {{0xFF000000, 0xFF111111, 0xFF222222}};
    s.addFrame({{0, 0, 0}});
    s.addAnimation({{0, 1, 0, 0, 0}});
    ASSERT_NO_THROW(kit::writeSprite(s));
    bad[i](s);
    EXPECT_THROW(kit::writeSprite(s), kit::Error) << "case " << i;
  }
}

TEST(SpriteWriter, QuantizedColoursAreWhatTheFormatKeeps) {
  EXPECT_EQ(kit::quantizeColour(kit::kPalette8888, 0x12345678), 0x12345678u);
  EXPECT_EQ(kit::quantizeColour(kit::kPalette4444, 0x12345678), 0x11335577u);
  EXPECT_EQ(kit::quantizeColour(kit::kPalette5515, 0x7FFFFFFF), 0x00F8F8F8u);
  EXPECT_EQ(kit::quantizeColour(kit::kPalette5515, 0x00FF00FF), 0x00FF00FFu);
  EXPECT_EQ(kit::quantizeColour(kit::kPalette6505, 0x40123456), 0x00FF00FFu);
  EXPECT_EQ(kit::quantizeColour(kit::kPalette6505, 0xFFFF03FF), 0x00FF00FFu);  // lands on the key
  EXPECT_EQ(kit::quantizeColour(kit::kPalette6505, 0xFF123456), 0xFF103450u);
}

}  // namespace
