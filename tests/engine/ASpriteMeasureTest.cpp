// Measuring frames and animation frames (flips, rotation, nesting, mapping),
// module mappings with their checks, and the frame-module palette.
#include <string>

#include "tests/support/engine/SpriteFixture.h"

namespace spritetest {
namespace {

using MeasureTest = SpriteTest;

struct Bounds {
  int32_t minX, minY, maxX, maxY;
  bool operator==(const Bounds&) const = default;
};

std::ostream& operator<<(std::ostream& o, const Bounds& b) {
  return o << "(" << b.minX << ", " << b.minY << ")-(" << b.maxX << ", " << b.maxY << ")";
}

Bounds frameBounds(ASprite* s, int32_t frame, int32_t flags, int32_t x = 0, int32_t y = 0) {
  IntArray* out = IntArray::newArray(4);
  s->measureFrame(out, frame, x, y, flags);
  return {IntArray::get(out, 0), IntArray::get(out, 1), IntArray::get(out, 2), IntArray::get(out, 3)};
}

Bounds aframeBounds(ASprite* s, int32_t anim, int32_t aframe, int32_t flags) {
  IntArray* out = IntArray::newArray(4);
  s->getAFrameRect(out, anim, aframe, 0, 0, flags);
  return {IntArray::get(out, 0), IntArray::get(out, 1), IntArray::get(out, 2), IntArray::get(out, 3)};
}

// Module 0 is 10 x 4, module 1 is 3 x 7. Frame 0: module 0 at (2, 3).
// Frame 1: module 1 rotated at (0, 0) and frame 0 at (5, -1). Frame 2:
// empty. Animation 0: frame 0 at (4, 1) with flags 4.
kit::Sprite geometry() {
  kit::Sprite m;
  m.modules.push_back(kit::SpriteModule::shape(kit::kModuleRectFilled, 0xFF0000FF, 10, 4));
  m.modules.push_back(kit::SpriteModule::shape(kit::kModuleEmptyBox, 0, 3, 7));
  m.addFrame({{0, 2, 3}});
  m.addFrame({{1, 0, 0, 0, 4}, {0, 5, -1, 0, 0x10}});
  m.addFrame({});
  m.addAnimation({{0, 1, 4, 1, 4}});
  return m;
}

TEST_F(MeasureTest, FramesMeasureWithFlipsRotationAndNesting) {
  ASprite* s = load(geometry());
  const struct {
    int32_t frame, flags;
    Bounds want;
  } cases[] = {
      {0, 0, {2, 3, 12, 7}},
      {0, 1, {-12, 3, -2, 7}},      // x := -x - w
      {0, 2, {2, -7, 12, -3}},      // y := -y - h
      {0, 4, {-7, 2, -3, 12}},      // (x, y) := (-y - h, x), 4 x 10
      {0, 7, {3, -12, 7, -2}},
      {1, 0, {0, 0, 17, 6}},        // module 1 as 7 x 3; frame 0 from (7, 2) to (17, 6)
      {1, 1, {-17, 0, 0, 6}},
      {1, 4, {-6, 0, 0, 17}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(frameBounds(s, c.frame, c.flags), c.want) << "frame " << c.frame << " flags " << c.flags;
  // An empty frame leaves the start values.
  EXPECT_EQ(frameBounds(s, 2, 0), (Bounds{INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN}));
  // At a position.
  EXPECT_EQ(frameBounds(s, 0, 0, 100, -50), (Bounds{102, -47, 112, -43}));
}

TEST_F(MeasureTest, AnimationFramesComposeTheirFlagsWithTheCallers) {
  ASprite* s = load(geometry());
  // Own flags 4 at (4, 1): frame 0 rotated, moved by (4, 1).
  EXPECT_EQ(aframeBounds(s, 0, 0, 0), (Bounds{-3, 3, 1, 13}));
  // Caller flags 1: the offset mirrored to -4 and the frame painted with
  // flags 6, where module 0 covers (3, 2)-(7, 12).
  EXPECT_EQ(aframeBounds(s, 0, 0, 1), (Bounds{-4 + 3, 1 + 2, -4 + 7, 1 + 12}));
}

TEST_F(MeasureTest, MappedModulesAreMeasuredWithTheTargetsSize) {
  kit::Sprite m = geometry();
  m.modules.push_back(kit::SpriteModule::shape(kit::kModuleRectFilled, 0xFF0000FF, 1, 2));
  ASprite* s = load(m);
  ByteArray* pairs = SpriteTest::bytesOf({0, 0, 2, 0});  // module 0 -> module 2
  s->setModuleMapping(2, pairs);
  s->applyModuleMapping(2);
  EXPECT_EQ(s->getCurrentMapping(), 2);
  EXPECT_EQ(frameBounds(s, 0, 1), (Bounds{-3, 3, -2, 5}));
  s->applyModuleMapping(-1);
  EXPECT_EQ(frameBounds(s, 0, 1), (Bounds{-12, 3, -2, 7}));
  // Table 3 was never set: applying it measures unmapped.
  s->applyModuleMapping(3);
  EXPECT_EQ(frameBounds(s, 0, 0), (Bounds{2, 3, 12, 7}));
}

TEST_F(MeasureTest, MappingPairsOutsideTheModulesAreSkippedWithALogLine) {
  ASprite* s = load(geometry());
  ByteArray* pairs = SpriteTest::bytesOf({
      1, 0, 0, 0,        // 1 -> 0: kept
      2, 0, 0, 0,        // source 2 of 2 modules
      0, 0, 0xFF, 0xFF,  // target -1
      0, 0, 5, 0,        // target 5
      7});               // a partial pair: ignored
  std::string log;
  {
    rt::LogCapture capture;
    s->setModuleMapping(0, pairs);
    log = capture.text();
  }
  EXPECT_NE(log.find("ASprite::setModuleMapping: pair 1 maps module 2 to 0 of 2; skipped"), std::string::npos)
      << log;
  EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 1) << log;
  ShortArray* map = static_cast<ShortArray*>(ObjectArray::get(s->moduleMappings, 0));
  ASSERT_NE(map, nullptr);
  EXPECT_EQ(ShortArray::get(map, 0), 0);
  EXPECT_EQ(ShortArray::get(map, 1), 0);

  rt::LogCapture capture;
  s->setModuleMapping(16, nullptr);
  s->applyModuleMapping(16);
  s->applyModuleMapping(-2);
  const std::string more = capture.text();
  EXPECT_NE(more.find("ASprite::setModuleMapping: no mapping table 16"), std::string::npos) << more;
  EXPECT_NE(more.find("ASprite::applyModuleMapping: no mapping table 16"), std::string::npos) << more;
  EXPECT_NE(more.find("ASprite::applyModuleMapping: no mapping table -2"), std::string::npos) << more;
  EXPECT_EQ(s->getCurrentMapping(), -1);
}

TEST_F(MeasureTest, AFrameModulePaletteBecomesCurrentOnlyWhenItExists) {
  kit::Sprite m;
  m.flags = kit::Sprite::kImageBlock | kit::Sprite::kFModulePalettes;
  m.palettes = {{0xFF000000}, {0xFF111111}, {0xFF222222}};
  m.modules.push_back(kit::SpriteModule::shape(kit::kModuleEmptyBox, 0, 1, 1));
  m.addFrame({{0, 0, 0, 2}});
  m.addFrame({{0, 0, 0, 1}});
  ASprite* s = load(m);
  frameBounds(s, 0, 0);
  EXPECT_EQ(s->getCurrentPalette(), 2);
  frameBounds(s, 1, 0);
  EXPECT_EQ(s->getCurrentPalette(), 1);
  // A palette byte past the palettes (written over the loaded table) is not
  // taken.
  ByteArray::set(s->fmodulePalette, 0, 9);
  frameBounds(s, 0, 0);
  EXPECT_EQ(s->getCurrentPalette(), 1);
  s->setCurrentPalette(-1);
  s->setCurrentPalette(3);
  EXPECT_EQ(s->getCurrentPalette(), 1);
}

TEST_F(MeasureTest, FramesFromTheHighIndexBitsAreReached) {
  kit::Sprite m;
  m.flags = kit::Sprite::kMeasureBounds;
  m.modules.push_back(kit::SpriteModule::shape(kit::kModuleEmptyBox, 0, 2, 2));
  for (int i = 0; i < 1023; ++i) m.addFrame({{0, 0, 0}});
  m.addFrame({{0, 9, 9}});                 // frame 1023
  m.addFrame({{1023, 0, 0, 0, 0x10}});      // frame 1024 nests frame 1023
  m.addAnimation({{1023, 1, 0, 0, 0}});
  ASprite* s = load(m);
  EXPECT_EQ(s->getAnimFrame(0, 0), 1023);
  EXPECT_EQ(element(s->frameBounds, 4 * 1024, false, false), 9);
  EXPECT_EQ(s->getFrameWidth(1024), 2);
}

}  // namespace
}  // namespace spritetest
