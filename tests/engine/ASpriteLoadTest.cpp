// Loading sprites written by the kit: random sprites under random flag sets,
// and every palette format with every pixel encoding.
#include <tuple>

#include "tests/support/engine/SpriteFixture.h"

namespace spritetest {
namespace {

using LoadTest = SpriteTest;

// The seeds are fixed, so a failure can be repeated from the seed in its trace. One generator
// draws first the flags and then the sprite, so changing what randomFlags draws also changes the
// sprites.
TEST_F(LoadTest, RandomSpritesUnderRandomFlagsLoadAsWritten) {
  for (uint32_t seed = 1; seed <= 300; ++seed) {
    RandomSprite gen(seed);
    const kit::Sprite model = gen.sprite(gen.randomFlags());
    SCOPED_TRACE(::testing::Message() << "seed " << seed << " flags 0x" << std::hex << model.flags);
    ASprite* s = load(model);
    expectMatches(s, model);
    // A fatal assertion inside expectMatches returns only from that helper. This check ends the
    // loop, so one broken layout does not report again for the remaining seeds.
    if (HasFatalFailure()) return;
  }
}

// Every flag alone and all of them together, on one sprite with every kind
// of module, nested and empty frames, rectangles and animations.
TEST_F(LoadTest, EachLayoutFlagReadsItsFields) {
  using K = kit::Sprite;
  uint32_t all = 0;
  std::vector<uint32_t> flagSets = {0};
  for (uint32_t bit : RandomSprite::kFlagBits) {
    // Each single flag is paired with the image block, so that pixel data follows the field under
    // test and a misread length shows up there as well. The set of 0 covers a sprite with no
    // optional fields.
    flagSets.push_back(bit | K::kImageBlock);
    all |= bit;
  }
  flagSets.push_back(all);
  for (uint32_t flags : flagSets) {
    SCOPED_TRACE(::testing::Message() << "flags 0x" << std::hex << flags);
    // Seeding with the flags gives each set its own sprite, the same on every run.
    RandomSprite gen(flags);
    const kit::Sprite model = gen.sprite(flags);
    expectMatches(load(model), model);
    if (HasFatalFailure()) return;
  }
}

// The tuple holds the palette format first and the pixel encoding second; the test body and the
// name generator both rely on that order.
class FormatEncodingTest : public SpriteTest,
                           public ::testing::WithParamInterface<std::tuple<uint16_t, uint16_t>> {};

// Modules of sizes that end inside a packed byte, runs longer than a packet
// holds, and every index the encoding can carry.
TEST_P(FormatEncodingTest, ModulesDecodeToTheModelsPixels) {
  const auto [format, encoding] = GetParam();
  // Encodings other than the three packed ones count as 8 bits per index, the alpha encoding
  // included, so the palettes have 2, 4, 16 or 256 colours.
  const int bits = encoding == kit::kEncode1Bit ? 1 : encoding == kit::kEncode2Bit ? 2
                 : encoding == kit::kEncode4Bit ? 4 : 8;
  const int32_t colours = 1 << bits;
  RandomSprite gen(format ^ encoding);
  kit::Sprite m;
  // The widest module is 300 pixels, more than a byte can hold, so the module sizes need the wide
  // form.
  m.flags = kit::Sprite::kImageBlock | kit::Sprite::kLongLengths | kit::Sprite::kWideModules;
  m.paletteFormat = format;
  m.encoding = encoding;
  m.palettes = {gen.palette(format, colours), gen.palette(format, colours)};
  // 3 x 3 gives 9 pixels, which take 9, 18 or 36 bits in the packed encodings and so end inside a
  // byte. Only 255 x 9, with 2295 pixels, is large enough for the long runs below.
  const int32_t sizes[][2] = {{1, 1}, {3, 3}, {7, 1}, {13, 5}, {130, 2}, {300, 1}, {255, 9}};
  for (const auto& wh : sizes) {
    kit::SpriteModule mod;
    mod.w = wh[0];
    mod.h = wh[1];
    mod.pixels = gen.indexes(static_cast<size_t>(mod.w) * mod.h, colours);
    // Runs of exactly 127, 128 and 255.
    if (mod.pixels.size() >= 600) {
      // The runs cover pixels 0..126, 130..257 and 300..554, with the highest index, 0 and the
      // middle one; the pixels between them stay random.
      std::fill(mod.pixels.begin(), mod.pixels.begin() + 127, colours - 1);
      std::fill(mod.pixels.begin() + 130, mod.pixels.begin() + 258, 0);
      std::fill(mod.pixels.begin() + 300, mod.pixels.begin() + 555, colours / 2);
    }
    for (size_t i = 0; i < mod.pixels.size(); ++i)
      mod.alpha.push_back(static_cast<uint8_t>(i % 5 == 0 ? 0xFE : (i * 37) & 0xFF));
    // The model carries alpha values only where the encoding stores them; the other encodings take
    // alpha from the palette alone.
    if (encoding != kit::kEncodeAlpha) mod.alpha.clear();
    m.modules.push_back(mod);
  }
  // Follows the seven pixel modules and so has index 7, which the frame below refers to. It checks
  // that a module without pixels can sit after the image modules.
  m.modules.push_back(kit::SpriteModule::shape(kit::kModuleRectFilled, 0x80FF0000, 4, 4));
  m.addFrame({{0, 0, 0}, {7, 2, 2}});
  expectMatches(load(m), m);
}

// Runs each palette format with each encoding.
INSTANTIATE_TEST_SUITE_P(
    AllPairs, FormatEncodingTest,
    ::testing::Combine(::testing::ValuesIn(RandomSprite::kFormats),
                       ::testing::ValuesIn(RandomSprite::kEncodings)),
    [](const ::testing::TestParamInfo<std::tuple<uint16_t, uint16_t>>& info) {
      // Test names must be unique and may hold only letters, digits and underscores, hence the
      // four-digit hexadecimal form of both values.
      char name[32];
      std::snprintf(name, sizeof name, "P%04X_E%04X", std::get<0>(info.param), std::get<1>(info.param));
      return std::string(name);
    });

// Every table hangs off the sprite's reference fields alone.
TEST_F(LoadTest, TheTablesSurviveACollection) {
  RandomSprite gen(5);
  uint32_t all = 0;
  for (uint32_t bit : RandomSprite::kFlagBits) all |= bit;
  const kit::Sprite model = gen.sprite(all & ~kit::Sprite::kMeasureBounds);
  ASprite* s = load(model);
  // The cache and the mapping are made before the collection so that tables created after loading
  // are checked as well as those made by load.
  s->setCacheMode(true);
  s->buildImageCache(0, 0, -1, -1);
  s->setModuleMapping(1, nullptr);
  rt::collect(om);
  // Reads the tables again after the collection; one that was reachable only through a local
  // pointer during loading would be gone by now.
  expectMatches(s, model);
  ASSERT_NE(s->rgbCache, nullptr);
  EXPECT_FALSE(s->rgbCache->header.isFreed());
  EXPECT_FALSE(ObjectArray::get(s->moduleMappings, 1)->header.isFreed());
}

TEST_F(LoadTest, AnEmptyFrameIsMeasuredAsMinusOneMinusOneOneOne) {
  // Runs once with narrow and once with wide bounds, since the measured values are stored in the
  // element width the flag selects.
  for (uint32_t wide : {0u, kit::Sprite::kWideFrames}) {
    kit::Sprite m;
    m.flags = kit::Sprite::kMeasureBounds | wide;
    m.modules.push_back(kit::SpriteModule::shape(kit::kModuleRectFilled, 0xFF00FF00, 5, 6));
    m.addFrame({});
    m.addFrame({{0, -3, 4}});
    ASprite* s = load(m);
    EXPECT_EQ(s->getFrameWidth(0), 1);
    EXPECT_EQ(s->getFrameHeight(0), 1);
    EXPECT_EQ(element(s->frameBounds, 0, wide, false), -1);
    EXPECT_EQ(element(s->frameBounds, 1, wide, false), -1);
    // Each frame has four bounds values, x and y first, so frame 1 starts at element 4. Its 5 x 6
    // module placed at (-3, 4) gives exactly those bounds.
    EXPECT_EQ(element(s->frameBounds, 4, wide, false), -3);
    EXPECT_EQ(element(s->frameBounds, 5, wide, false), 4);
    EXPECT_EQ(s->getFrameWidth(1), 5);
    EXPECT_EQ(s->getFrameHeight(1), 6);
  }
}

TEST_F(LoadTest, WithoutModulesFramesLoadButNoMappingOrImageBlock) {
  kit::Sprite m;
  m.flags = kit::Sprite::kImageBlock | kit::Sprite::kMeasureBounds;
  m.addFrame({});
  m.addAnimation({{0, 4, 1, 2, 0}});
  ASprite* s = load(m);
  expectMatches(s, m);
  EXPECT_EQ(s->moduleMappings, nullptr);
  // Nothing is measured without modules.
  EXPECT_EQ(s->getFrameWidth(0), 0);
}

TEST_F(LoadTest, ACountWithTheTopBitSetIsAnEmptySection) {
  kit::Sprite m;
  m.flags = kit::Sprite::kImageBlock;
  m.addFrame({});
  m.addAnimation({{0, 4, 1, 2, 0}});
  std::vector<uint8_t> bytes = kit::writeSprite(m);
  // The count is stored low byte first, and 0x8000 read as a signed 16-bit value is -32768. The
  // model has no modules, so the bytes after the count already fit an empty section.
  bytes[6] = 0x00;  // module count 0x8000: negative, no modules
  bytes[7] = 0x80;
  bool ok = false;
  ASprite* s = loadBytes(bytes, &ok);
  ASSERT_TRUE(ok);
  EXPECT_EQ(s->moduleCount, -32768);
  EXPECT_EQ(s->moduleKind, nullptr);
  // The frame and the animation still read correctly, which shows that the negative count consumed
  // no further bytes.
  EXPECT_EQ(s->getFrameCount(), 1);
  EXPECT_EQ(s->getAFrameTime(0, 0), 4);
}

TEST_F(LoadTest, TheSpriteDataMayStartAtAnOffset) {
  kit::Sprite m;
  m.modules.push_back(kit::SpriteModule::shape(kit::kModuleEmptyBox, 0, 3, 4));
  m.addFrame({{0, 1, 1}});
  // Five filler bytes precede the sprite, so a read that ignored the offset would meet 0xEE
  // instead of the header.
  std::vector<uint8_t> bytes(5, 0xEE);
  const std::vector<uint8_t> sprite = kit::writeSprite(m);
  bytes.insert(bytes.end(), sprite.begin(), sprite.end());
  ASprite* s = newObject<ASprite>();
  ASSERT_TRUE(s->load(bytesOf(bytes), 5));
  expectMatches(s, m);
}

TEST_F(LoadTest, NullDataLeavesTheSpriteUntouched) {
  ASprite* s = newObject<ASprite>();
  EXPECT_FALSE(s->load(nullptr, 0));
  // These are the values of a newly made sprite, and the refused load must not alter them.
  EXPECT_EQ(s->currentMapping, 0);
  EXPECT_EQ(s->dynamicPalette, -1);
  EXPECT_EQ(s->dynamicGeneration, -1);
}

}  // namespace
}  // namespace spritetest
