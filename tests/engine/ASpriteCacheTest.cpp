// The per-palette module caches (ARGB arrays and Images), dropping the raw
// data, and the palette alpha operations.
#include <string>

#include "platform/lcdui/javax_microedition_lcdui_Image.h"
#include "tests/support/engine/SpriteFixture.h"

namespace spritetest {
namespace {

using Image = javax_microedition_lcdui_Image;

// Module 0: 3 x 2 opaque; module 1: a rectangle; module 2: 2 x 2 with a
// translucent colour; module 3: 0 x 5. Two palettes.
kit::Sprite cached() {
  kit::Sprite m;
  m.flags = kit::Sprite::kImageBlock;
  // Entries 0 and 1 are opaque in both palettes, entry 2 is translucent and entry 3 has alpha 0.
  // Module 0 uses only indexes 0 and 1, while module 2 uses all four, so the two modules need
  // different image formats.
  m.palettes = {{0xFF000000, 0xFFFF0000, 0x8000FF00, 0x00FF00FF},
                {0xFF0000FF, 0xFF00FFFF, 0x40FFFFFF, 0x00FF00FF}};
  kit::SpriteModule a;
  a.w = 3;
  a.h = 2;
  a.pixels = {0, 1, 1, 0, 0, 1};
  kit::SpriteModule b;
  b.w = b.h = 2;
  b.pixels = {2, 3, 0, 1};
  kit::SpriteModule empty;
  empty.h = 5;
  m.modules = {a, kit::SpriteModule::shape(kit::kModuleRectFilled, 0xFF00FF00, 4, 4), b, empty};
  m.addFrame({{0, 0, 0}});
  return m;
}

// A cache is an array by palette of arrays by module. Null means either that the palette has no
// array yet or that the module has no entry.
Object* entry(ObjectArray* cache, int32_t palette, int32_t module) {
  ObjectArray* slots = static_cast<ObjectArray*>(ObjectArray::get(cache, palette));
  return slots ? ObjectArray::get(slots, module) : nullptr;
}

// The ints are viewed as unsigned so that colours with the top alpha bit set compare equal to the
// hexadecimal literals.
std::vector<uint32_t> pixelsOf(IntArray* a) {
  const uint32_t* p = reinterpret_cast<const uint32_t*>(a->elements());
  return {p, p + a->length};
}

using CacheTest = SpriteTest;

TEST_F(CacheTest, ArgbCachesHoldEachImageModuleDecodedPerPalette) {
  const kit::Sprite m = cached();
  ASprite* s = load(m);
  // Selects ARGB arrays instead of Images, so the build fills rgbCache and leaves imageCache null.
  s->setCacheMode(true);
  // The arguments are palette, first module, last module and the palette to share from; -1 means
  // up to the last module and no sharing, respectively.
  s->buildImageCache(0, 0, -1, -1);
  s->buildImageCache(1, 0, -1, -1);
  EXPECT_EQ(s->imageCache, nullptr);
  ASSERT_NE(s->rgbCache, nullptr);
  EXPECT_EQ(s->rgbCache->length, 2);
  for (int32_t p = 0; p < 2; ++p) {
    for (int32_t mod : {0, 2}) {
      IntArray* px = static_cast<IntArray*>(entry(s->rgbCache, p, mod));
      ASSERT_NE(px, nullptr);
      EXPECT_EQ(pixelsOf(px), expectedPixels(m, m.modules[mod], m.palettes[p])) << p << " " << mod;
    }
    EXPECT_EQ(entry(s->rgbCache, p, 1), nullptr);  // a colour module
    EXPECT_EQ(entry(s->rgbCache, p, 3), nullptr);  // no pixels
  }
  // The current palette is the caller's again.
  EXPECT_EQ(s->getCurrentPalette(), 0);

  // Rebuilding reuses the arrays; sharing copies the entries of another
  // palette, the same objects.
  IntArray* before = static_cast<IntArray*>(entry(s->rgbCache, 0, 0));
  // A last module of 0 limits this rebuild to module 0.
  s->buildImageCache(0, 0, 0, -1);
  EXPECT_EQ(entry(s->rgbCache, 0, 0), before);
  // Palette 1 already has its own decoded arrays; sharing replaces them with palette 0's, although
  // the colours differ.
  s->buildImageCache(1, 0, -1, 0);
  EXPECT_EQ(entry(s->rgbCache, 1, 0), before);
  EXPECT_EQ(entry(s->rgbCache, 1, 2), entry(s->rgbCache, 0, 2));

  s->releaseCaches();
  EXPECT_EQ(s->rgbCache, nullptr);
}

TEST_F(CacheTest, ImageCachesAreImagesWithAlphaOnlyWhereAPixelNeedsIt) {
  ASprite* s = load(cached());
  // Without setCacheMode(true) the same call builds Images.
  s->buildImageCache(0, 0, -1, -1);
  ASSERT_NE(s->imageCache, nullptr);
  Image* opaque = static_cast<Image*>(entry(s->imageCache, 0, 0));
  Image* translucent = static_cast<Image*>(entry(s->imageCache, 0, 2));
  ASSERT_NE(opaque, nullptr);
  ASSERT_NE(translucent, nullptr);
  EXPECT_EQ(opaque->getWidth(), 3);
  EXPECT_EQ(opaque->getHeight(), 2);
  EXPECT_EQ(opaque->m_pixelType, raster::kPixelRgb565);
  // Index 2 has alpha 0x80 and index 3 alpha 0, which RGB565 cannot hold; module 0 needs no alpha
  // and gets the 16-bit opaque format.
  EXPECT_EQ(translucent->m_pixelType, raster::kPixelArgb4444);
  s->unload();
  EXPECT_EQ(s->imageCache, nullptr);
  EXPECT_EQ(s->moduleKind, nullptr);
}

TEST_F(CacheTest, BadPalettesAndModuleRangesAreLoggedAndChangeNothing) {
  ASprite* s = load(cached());
  s->setCacheMode(true);
  rt::LogCapture capture;
  // Three refusals: palette 2 where only 0 and 1 exist, a missing palette to share from, and a
  // last module of 9 where the highest is 3.
  s->buildImageCache(2, 0, -1, -1);
  s->buildImageCache(0, 0, -1, 5);
  s->buildImageCache(0, 2, 9, -1);
  const std::string log = capture.text();
  EXPECT_NE(log.find("ASprite::buildImageCache: no palette 2 (shared from -1) of 2"), std::string::npos) << log;
  EXPECT_NE(log.find("ASprite::buildImageCache: no palette 0 (shared from 5) of 2"), std::string::npos) << log;
  EXPECT_NE(log.find("ASprite::buildImageCache: modules 2..9 outside 4"), std::string::npos) << log;
  // The checks come before the cache is allocated, so not even the outer array exists.
  EXPECT_EQ(s->rgbCache, nullptr);
}

TEST_F(CacheTest, WithoutImageFlagsTheCacheStaysEmpty) {
  ASprite* s = load(cached());
  s->setCacheMode(true);
  // Cleared after loading, so the sprite was read with its image data and only the build sees no
  // image flags. The outer array is still created.
  s->flags = 0;
  s->buildImageCache(0, 0, -1, -1);
  ASSERT_NE(s->rgbCache, nullptr);
  EXPECT_EQ(entry(s->rgbCache, 0, 0), nullptr);
}

TEST_F(CacheTest, DroppedPixelDataLeavesOnlyTheCaches) {
  const kit::Sprite m = cached();
  ASprite* s = load(m);
  s->setCacheMode(true);
  s->buildImageCache(0, 0, -1, -1);
  // The cache must be built before this call, because afterwards modules can no longer be decoded;
  // the cached arrays hold their own pixels.
  s->freePixelData();
  EXPECT_FALSE(s->hasPixelData());
  EXPECT_EQ(s->decodeModule(0), nullptr);
  EXPECT_EQ(pixelsOf(static_cast<IntArray*>(entry(s->rgbCache, 0, 0))),
            expectedPixels(m, m.modules[0], m.palettes[0]));
  // Building again decodes nothing and keeps what is there.
  s->buildImageCache(0, 0, -1, -1);
  EXPECT_NE(entry(s->rgbCache, 0, 0), nullptr);
}

TEST_F(CacheTest, DecodePixelsReadsAnyArrayWithinItsBounds) {
  ASprite* s = load(cached());
  ByteArray* data = SpriteTest::bytesOf({1, 0, 1});
  // Starts at byte 1 and reads indexes 0 and 1, which palette 0 turns into opaque black and red.
  ASSERT_TRUE(s->decodePixels(data, 1, 2, 1));
  IntArray* px = ASprite::getScratchBuffer(nullptr);
  EXPECT_EQ(static_cast<uint32_t>(IntArray::get(px, 0)), 0xFF000000u);
  EXPECT_EQ(static_cast<uint32_t>(IntArray::get(px, 1)), 0xFFFF0000u);
  // Past the data: the key.
  ASSERT_TRUE(s->decodePixels(data, 2, 2, 1));
  EXPECT_EQ(static_cast<uint32_t>(IntArray::get(px, 1)), 0x00FF00FFu);
  rt::LogCapture capture;
  // Offset 4 lies beyond the 3 bytes, and 300 x 251 asks for 75300 pixels, more than the scratch
  // buffer takes.
  EXPECT_FALSE(s->decodePixels(data, 4, 1, 1));
  EXPECT_FALSE(s->decodePixels(data, 0, 300, 251));
  const std::string log = capture.text();
  EXPECT_NE(log.find("ASprite::decodePixels: bytes 4..+0 outside the data"), std::string::npos) << log;
  EXPECT_NE(log.find("ASprite::decodePixels: 300 x 251 pixels do not fit"), std::string::npos) << log;
}

// The argument names the buffer in use as the source, and the other one is returned, so a
// transformation never writes over its input. The two have separate size constants.
TEST_F(CacheTest, TheSecondScratchBufferServesWhenTheFirstIsTheSource) {
  IntArray* first = ASprite::getScratchBuffer(nullptr);
  IntArray* second = ASprite::getScratchBuffer(first);
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(first->length, ASprite::kPixelScratchSize);
  EXPECT_EQ(second->length, ASprite::kPixelScratch2Size);
  EXPECT_EQ(ASprite::getScratchBuffer(second), first);
}

TEST_F(CacheTest, PaletteAlphaOperations) {
  kit::Sprite m = cached();
  ASprite* s = load(m);
  // Fetches the palette anew on each call, so every check sees the state left by the operation
  // before it.
  auto colours = [&](int32_t p) {
    return pixelsOf(static_cast<IntArray*>(ObjectArray::get(s->palettes, p)));
  };
  // Scaled: alpha * old >> 8.
  s->setPaletteAlpha(0, 128, false, true);
  EXPECT_EQ(colours(0), (std::vector<uint32_t>{0x7F000000, 0x7FFF0000, 0x4000FF00, 0x00FF00FF}));
  // Visible colours only.
  s->setPaletteAlpha(1, 0x30, true, false);
  EXPECT_EQ(colours(1), (std::vector<uint32_t>{0x300000FF, 0x3000FFFF, 0x30FFFFFF, 0x00FF00FF}));
  // Every colour.
  s->setPaletteAlpha(1, 0x1FF, false, false);
  EXPECT_EQ(colours(1), (std::vector<uint32_t>{0xFF0000FF, 0xFF00FFFF, 0xFFFFFFFF, 0xFFFF00FF}));
  // Alpha from the red channel of the mask palette (the last one).
  s->alphaFromPalette(0);
  EXPECT_EQ(colours(0), (std::vector<uint32_t>{0x00000000, 0x00FF0000, 0xFF00FF00, 0x00FF00FF}));
  EXPECT_TRUE(s->hasTransparency);
  EXPECT_TRUE(s->hasAlpha);
  rt::LogCapture capture;
  s->setPaletteAlpha(2, 1);
  s->alphaFromPalette(0, -1);
  EXPECT_NE(capture.text().find("ASprite::setPaletteAlpha: no palette 2 of 2"), std::string::npos);
}

}  // namespace
}  // namespace spritetest
