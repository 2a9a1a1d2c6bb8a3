// Creating sprites from a kit-made pack in the archive: palette masks, cache
// and release options, entry 29's module mapping, the handles of the game's
// sprite table with their id rules, and the UI fonts.
#include <string>
#include <vector>

#include "engine/resources/ResourcePack.h"
#include "engine/sprite/SpriteCodec.h"
#include "engine/sprite/SpriteLoading.h"
#include "engine/sprite/cSprite.h"
#include "kit/Archive.h"
#include "kit/Constants.h"
#include "kit/DataRoot.h"
#include "kit/Pack.h"
#include "kit/TypedArray.h"
#include "runtime/lang/ConstantStrings.h"
#include "runtime/lang/String.h"
#include "tests/support/engine/SpriteFixture.h"
#include "tests/support/wince/scoped_env.h"

namespace spritetest {
namespace {

constexpr const char* kPack = "/sprites1.pack";
constexpr const char* kSecondPack = "/sprites2.pack";
constexpr const char* kUiPack = "/ui.pack";
constexpr int kEntries = 56;

// Two image modules in 8-bit data with `palettes` palettes (one colour
// translucent), and a colour module.
kit::Sprite sprite(int palettes, int modules = 2) {
  kit::Sprite m;
  m.flags = kit::Sprite::kImageBlock;
  for (int p = 0; p < palettes; ++p)
    m.palettes.push_back({0x00FF00FFu, 0xFF102030u + 0x10u * p, 0x80C0A080u, 0xFF30F020u});
  for (int i = 0; i < modules; ++i) {
    kit::SpriteModule mod;
    mod.w = 3 + i;
    mod.h = 2;
    mod.pixels.assign(static_cast<size_t>(mod.w) * 2, 1);
    mod.pixels[0] = 0;
    mod.pixels[1] = 2;
    m.modules.push_back(mod);
  }
  m.modules.push_back(kit::SpriteModule::shape(kit::kModuleRectFilled, 0xFF0000FF, 4, 4));
  // Frame 0 serves as a font's metrics frame too, frame 1 as its space.
  m.addFrame({{0, 0, 0}, {1, 3, 0}, {static_cast<int32_t>(m.modules.size()) - 1, 0, 0}});
  m.addFrame({{0, 4, 0}});
  return m;
}

class LoadingTest : public SpriteTest {
 protected:
  void SetUp() override {
    ASSERT_FALSE(root_.path().empty());
    env_.set("KM_DATA_ROOT", root_.path().c_str()).reload();
    std::vector<std::string> constants(226, "");
    constants[1] = "(none)";
    constants[54] = "UTF-8";
    constants[163] = kPack;
    constants[166] = kUiPack;
    constants[184] = kSecondPack;
    constants[225] = "_";
    std::vector<kit::ArchiveFile> archive{{"constants.bin", kit::buildConstants(constants)}};
    // The sprite pack: entry n a sprite of 2 palettes, entry 29 one of
    // three image modules; the UI pack: the character map and two fonts.
    std::vector<kit::PackEntry> sprites;
    for (int n = 0; n < kEntries; ++n)
      sprites.push_back(kit::PackEntry::stored(kit::writeSprite(sprite(2, n == 29 ? 3 : 2))));
    sprites[5] = kit::PackEntry::none();
    std::vector<kit::PackEntry> ui{
        kit::PackEntry::stored(kit::encodeTypedArray(kit::TypedArray::shorts({1, 'A', 0}))),
        kit::PackEntry::stored({}), kit::PackEntry::stored(kit::writeSprite(sprite(3))),
        kit::PackEntry::lzma(kit::writeSprite(sprite(2)))};
    for (const auto& [name, entries] : {std::pair{kPack, sprites}, {kUiPack, ui}})
      for (const kit::PackFile& f : kit::buildPack(name, entries))
        archive.push_back({f.name.substr(1), f.data});
    kit::installArchive(root_.path(), kit::buildArchive(archive));
    SpriteTest::SetUp();
    ASSERT_TRUE(app.staticClass->loadConstantStrings());
    SpriteLoading::initSpriteLoadingStatics();
    ResourcePack::openPack(getConstantString(163));
  }
  void TearDown() override {
    EXPECT_EQ(Application::getPendingException(), nullptr);
    SpriteTest::TearDown();
  }
  static ObjectArray* cacheOf(ASprite* s, int palette, bool rgb) {
    ObjectArray* c = rgb ? s->rgbCache : s->imageCache;
    return c && palette < c->length ? static_cast<ObjectArray*>(ObjectArray::get(c, palette))
                                    : nullptr;
  }
  static bool packOpen() {
    return StaticClass::getInstance()->getRef(ResourcePack::kPackStreamWord) != nullptr;
  }

  TempFolder root_;
  ScopedEnv env_;
};

TEST_F(LoadingTest, PaletteMasksAndCacheOptions) {
  ASprite* s = SpriteLoading::loadSprite(3, 1, 0, 0, true, false, false);
  ASSERT_EQ(s->paletteCount, 2);
  EXPECT_NE(cacheOf(s, 0, false), nullptr);
  EXPECT_EQ(cacheOf(s, 1, false), nullptr);
  EXPECT_TRUE(s->hasPixelData());
  EXPECT_FALSE(packOpen());  // closed after every sprite

  // Every palette, ARGB caches, the raw data dropped.
  s = SpriteLoading::loadSprite(4, -1, 0, 0, true, true, true);
  EXPECT_NE(cacheOf(s, 0, true), nullptr);
  EXPECT_NE(cacheOf(s, 1, true), nullptr);
  EXPECT_EQ(s->imageCache, nullptr);
  EXPECT_FALSE(s->hasPixelData());
  // Releasing needs the caches too.
  s = SpriteLoading::loadSprite(4, 2, 0, 0, false, true, false);
  EXPECT_TRUE(s->hasPixelData());
  EXPECT_EQ(s->imageCache, nullptr);
  // Mask bits past the palettes (bit 31 included) do nothing.
  s = SpriteLoading::loadSprite(4, static_cast<int32_t>(0x80000002u), 0, 0, true, false, false);
  EXPECT_EQ(cacheOf(s, 0, false), nullptr);
  EXPECT_NE(cacheOf(s, 1, false), nullptr);

  // Alpha mode 1 scales the alpha of the masked palettes by alpha / 256.
  s = SpriteLoading::loadSprite(6, 2, 1, 128, false, false, false);
  EXPECT_EQ(static_cast<uint32_t>(
                IntArray::get(static_cast<IntArray*>(ObjectArray::get(s->palettes, 1)), 2)) >>
                24,
            0x40u);
  EXPECT_EQ(static_cast<uint32_t>(
                IntArray::get(static_cast<IntArray*>(ObjectArray::get(s->palettes, 0)), 2)) >>
                24,
            0x80u);
  // Alpha mode 2 takes it from the last palette's red.
  s = SpriteLoading::loadSprite(6, 1, 2, 0, false, false, false);
  EXPECT_EQ(static_cast<uint32_t>(
                IntArray::get(static_cast<IntArray*>(ObjectArray::get(s->palettes, 0)), 1)) >>
                24,
            0x10u);

  // An empty entry gives a sprite without tables.
  s = SpriteLoading::loadSprite(5, 1, 0, 0, true, true, false);
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->moduleCount, 0);
  EXPECT_EQ(s->getFrameCount(), 0);
}

TEST_F(LoadingTest, Entry29GetsTheGameFlowsMapping) {
  auto table0 = [](ASprite* s) {
    ShortArray* t = static_cast<ShortArray*>(ObjectArray::get(s->moduleMappings, 0));
    return t ? std::vector<int16_t>(t->elements(), t->elements() + t->length)
             : std::vector<int16_t>{};
  };
  // Without the mapping bytes table 0 is made as the identity.
  ASprite* s = SpriteLoading::loadSprite(29, 1, 0, 0, true, true, false);
  EXPECT_EQ(table0(s), (std::vector<int16_t>{0, 1, 2, 3}));
  // With them: module 0 becomes 2, module 3 becomes 1.
  SpriteLoading::setSprite29Mapping(bytesOf({0, 0, 2, 0, 3, 0, 1, 0}));
  s = SpriteLoading::loadSprite(29, 1, 0, 0, true, true, false);
  EXPECT_EQ(table0(s), (std::vector<int16_t>{2, 1, 2, 1}));
  EXPECT_EQ(s->getCurrentMapping(), -1);  // made, not selected
  // Other entries get no table.
  s = SpriteLoading::loadSprite(28, 1, 0, 0, true, true, false);
  EXPECT_EQ(table0(s), std::vector<int16_t>{});
}

TEST_F(LoadingTest, HandlesFollowTheIdRules) {
  auto handle = [&](String* pack, int n) {
    SpriteLoading::setCurrentSpritePack(pack);
    cSprite* h = SpriteLoading::loadCSprite(n);
    EXPECT_NE(h, nullptr);
    EXPECT_EQ(h->loaded, 1);
    EXPECT_EQ(h->scaleX, 100);
    return h->sprite;
  };
  String* other = String::fromCString("/elsewhere.pack");
  // Id 0 keeps its data (and is re-encoded for run-length drawing) unless the
  // pack is constant 163.
  ASprite* kept = handle(other, 0);
  EXPECT_TRUE(kept->hasPixelData());
  EXPECT_EQ(static_cast<uint32_t>(kept->encoding), sprite::kEncodePackets);
  EXPECT_NE(cacheOf(kept, 0, false), nullptr);
  EXPECT_EQ(cacheOf(kept, 1, false), nullptr);
  ASprite* dropped = handle(getConstantString(163), 0);
  EXPECT_FALSE(dropped->hasPixelData());
  EXPECT_EQ(static_cast<uint32_t>(dropped->encoding), sprite::kEncode8Bit);
  EXPECT_TRUE(handle(other, 47)->hasPixelData());
  EXPECT_FALSE(handle(other, 48)->hasPixelData());
  // The ids of every palette: all caches, never kept.
  ASprite* all = handle(other, 18);
  EXPECT_NE(cacheOf(all, 1, false), nullptr);
  EXPECT_FALSE(all->hasPixelData());
  // While the pack is constant 184 itself, ids are n + 65: entry 0 is id 65
  // (not kept), whereas an equal text that is not the constant leaves id 0.
  EXPECT_FALSE(handle(getConstantString(184), 0)->hasPixelData());
  EXPECT_TRUE(handle(String::fromCString(kSecondPack), 0)->hasPixelData());
  // The keep list is the game flow's word.
  IntArray* keep = SpriteLoading::spriteIdsKeepData();
  ASSERT_NE(keep, nullptr);
  EXPECT_EQ((std::vector<int32_t>(keep->elements(), keep->elements() + keep->length)),
            (std::vector<int32_t>{0, 47, 46}));
  IntArray::set(keep, 0, 65);
  EXPECT_TRUE(handle(getConstantString(184), 0)->hasPixelData());
}

TEST_F(LoadingTest, TheUiFontsComeWithTheirCachesAndCharacterMap) {
  SpriteLoading::loadFontSprites();
  ASprite* second = SpriteLoading::fontSprite2();
  ASprite* third = SpriteLoading::fontSprite3();
  ASSERT_NE(second, nullptr);
  ASSERT_NE(third, nullptr);
  for (int p = 0; p < 3; ++p) EXPECT_NE(cacheOf(second, p, false), nullptr) << p;
  EXPECT_NE(cacheOf(third, 0, false), nullptr);
  EXPECT_EQ(cacheOf(third, 1, false), nullptr);
  EXPECT_EQ(second->charMapSize, 1);
  EXPECT_EQ(second->getCharFrame('A'), 0);
  EXPECT_EQ(third->getCharFrame('B'), 1);
  EXPECT_FALSE(packOpen());
  EXPECT_EQ(SpriteLoading::fontSprite(), nullptr);  // the default font is the game flow's
}

}  // namespace
}  // namespace spritetest
