// Sprite geometry: the animation, frame and module queries, collision
// rectangles (mirrored, offset, combined with the animation frame's flags),
// and the font metrics and character lookup of font sprites.
#include <string>

#include "runtime/lang/String.h"
#include "tests/support/engine/SpriteFixture.h"

namespace spritetest {
namespace {

using GeometryTest = SpriteTest;

struct Rect {
  int32_t a, b, c, d;
  bool operator==(const Rect&) const = default;
};
std::ostream& operator<<(std::ostream& o, const Rect& r) {
  return o << "{" << r.a << ", " << r.b << ", " << r.c << ", " << r.d << "}";
}
Rect read(IntArray* out) {
  return {IntArray::get(out, 0), IntArray::get(out, 1), IntArray::get(out, 2),
          IntArray::get(out, 3)};
}
IntArray* filled(int32_t v) {
  IntArray* out = IntArray::newArray(4);
  for (int i = 0; i < 4; ++i) IntArray::set(out, i, v);
  return out;
}

// Frame 0: two rectangles, (2, 3, 10, 4) and (-5, -6, 3, 2); frame 1: none;
// frame 2: one. Animation 0: frame 0 at (7, -2) flagged 1, frame 2 at (1, 1)
// flagged 4.
kit::Sprite rectangles(bool wide) {
  kit::Sprite m;
  m.flags =
      kit::Sprite::kFrameRects | (wide ? kit::Sprite::kWideFrames | kit::Sprite::kWideAFrames : 0);
  m.modules.push_back(kit::SpriteModule::shape(kit::kModuleEmptyBox, 0, 6, 2));
  m.modules.push_back(kit::SpriteModule::shape(kit::kModuleArcFilled, 0xFF000000, 4, 4, {10, 20}));
  m.addFrame({{0, 1, 2}, {1, -3, 4, 0, 2}}, {{2, 3, 10, 4}, {-5, -6, 3, 2}});
  m.addFrame({{0, 0, 0}});
  m.addFrame({{0, 0, 0}}, {{wide ? -300 : -30, 4, wide ? 40000 : 200, 6}});
  m.frames[0].bounds = {-3, 2, 10, 8};
  m.frames[1].bounds = {0, 0, 6, 2};
  m.frames[2].bounds = {wide ? -1000 : -100, 1, wide ? 50000 : 250, 3};
  m.addAnimation({{0, 4, 7, -2, 1}, {2, 9, 1, 1, 4}});
  m.addAnimation({});
  return m;
}

TEST_F(GeometryTest, AnimationFrameAndModuleQueries) {
  for (bool wide : {false, true}) {
    SCOPED_TRACE(wide ? "16-bit" : "8-bit");
    ASprite* s = load(rectangles(wide));
    EXPECT_EQ(s->getAnimCount(), 2);
    EXPECT_EQ(s->getAFrameCount(0), 2);
    EXPECT_EQ(s->getAFrameCount(1), 0);
    EXPECT_EQ(s->getAFrameTime(0, 1), 9);
    EXPECT_EQ(s->getAnimFrame(0, 1), 2);
    EXPECT_EQ(s->getAFrameFlags(0, 1), 4);
    EXPECT_EQ(s->getAFrameX(0, 0), 7);
    EXPECT_EQ(s->getAFrameY(0, 0), -2);
    EXPECT_EQ(s->getFrameCount(), 3);
    EXPECT_EQ(s->getFModuleCount(0), 2);
    EXPECT_EQ(s->getFModuleIndex(0, 1), 1);
    EXPECT_EQ(s->getFModuleX(0, 1), -3);
    EXPECT_EQ(s->getFModuleY(0, 1), 4);
    EXPECT_EQ(s->getFrameX(0), -3);
    EXPECT_EQ(s->getFrameY(0), 2);
    EXPECT_EQ(s->getFrameWidth(0), 10);
    EXPECT_EQ(s->getFrameHeight(0), 8);
    // Stored bounds: x signed, width unsigned, in the element width.
    EXPECT_EQ(s->getFrameX(2), wide ? -1000 : -100);
    EXPECT_EQ(s->getFrameWidth(2), wide ? 50000 : 250);
    EXPECT_EQ(s->getFrameRectCount(0), 2);
    EXPECT_EQ(s->getFrameRectCount(1), 0);
    EXPECT_EQ(s->getModuleParamIndex(1), 0);
    EXPECT_EQ(s->getModuleParamIndex(0), -1);
    IntArray* out = IntArray::newArray(4);
    s->getModuleRect(out, 0, 10, 20, 0);
    EXPECT_EQ(read(out), (Rect{10, 20, 16, 22}));
    s->getModuleRect(out, 0, 10, 20, 4);
    EXPECT_EQ(read(out), (Rect{10, 20, 12, 26}));
  }
}

TEST_F(GeometryTest, CollisionRectanglesMirrorByFlags) {
  for (bool wide : {false, true}) {
    SCOPED_TRACE(wide ? "16-bit" : "8-bit");
    ASprite* s = load(rectangles(wide));
    const struct {
      int32_t frame, i, flags;
      Rect want;
    } cases[] = {
        {0, 0, 0, {2, 3, 10, 4}},
        {0, 0, 1, {-12, 3, 10, 4}},
        {0, 0, 3, {-12, -7, 10, 4}},
        {0, 0, 4, {2, 3, 10, 4}},  // rotation is not applied
        {0, 1, 2, {-5, 4, 3, 2}},
        {0, 2, 0, {0, 0, 0, 0}},  // past the frame's rectangles
        {0, -1, 0, {0, 0, 0, 0}},
        {1, 0, 0, {0, 0, 0, 0}},  // a frame without rectangles
        {2, 0, 1, {wide ? -39700 : -170, 4, wide ? 40000 : 200, 6}},
    };
    for (const auto& c : cases) {
      IntArray* out = filled(99);
      s->getFrameRect(c.frame, c.i, out, c.flags);
      EXPECT_EQ(read(out), c.want)
          << "frame " << c.frame << " rectangle " << c.i << " flags " << c.flags;
    }
  }
  // A sprite without collision rectangles writes nothing.
  kit::Sprite m = rectangles(false);
  m.flags = 0;
  ASprite* plain = load(m);
  IntArray* out = filled(99);
  plain->getFrameRect(0, 0, out, 0);
  EXPECT_EQ(read(out), (Rect{99, 99, 99, 99}));
  EXPECT_EQ(plain->getFrameRectCount(0), 0);
}

TEST_F(GeometryTest, AnimationFrameRectanglesCombineFlagsByXorAndAddOffsetsUnmirrored) {
  ASprite* s = load(rectangles(false));
  IntArray* out = IntArray::newArray(4);
  // The animation frame is flagged 1: with caller flags 1 it is unmirrored.
  s->getAFrameCollisionRect(0, 0, 0, out, 1, false);
  EXPECT_EQ(read(out), (Rect{2, 3, 10, 4}));
  s->getAFrameCollisionRect(0, 0, 0, out, 0, false);
  EXPECT_EQ(read(out), (Rect{-12, 3, 10, 4}));
  // The offset (7, -2) is added as it is stored, whatever the flags.
  s->getAFrameCollisionRect(0, 0, 0, out, 2, true);
  EXPECT_EQ(read(out), (Rect{-12 + 7, -7 - 2, 10, 4}));
}

// ---- font metrics -------------------------------------------------------------------------------

// Frame 0 places the metrics; frames 1.. are glyphs whose first frame module
// gives the advance.
kit::Sprite font() {
  kit::Sprite m;
  m.modules.push_back(kit::SpriteModule::shape(kit::kModuleEmptyBox, 0, 1, 1));
  m.addFrame({{0, 0, -10}, {0, 0, 2}, {0, 0, 5}});
  for (int advance : {3, 4, 5, 6, 7}) m.addFrame({{0, advance, 0}});
  return m;
}

ShortArray* shorts(std::vector<int16_t> v) {
  ShortArray* a = ShortArray::newArray(static_cast<int32_t>(v.size()));
  std::copy(v.begin(), v.end(), a->elements());
  return a;
}

TEST_F(GeometryTest, TheCharacterMapFindsFramesAndSetsTheMetrics) {
  ASprite* s = load(font());
  EXPECT_EQ(s->getCharFrame('A'), 0);  // no map yet
  // Three buckets: 'B' (66 % 3 = 0), 'y' (121 % 3 = 1), 'A' (65 % 3 = 2);
  // bucket 2 extended with ' ' and 'h'.
  s->setCharMap(shorts({3, 'B', 3, 'y', 1, 'A', 2, 2, 2, ' ', 5, 'h', 4}));
  EXPECT_EQ(s->getCharFrame('A'), 2);
  EXPECT_EQ(s->getCharFrame('B'), 3);
  EXPECT_EQ(s->getCharFrame(' '), 5);
  EXPECT_EQ(s->getCharFrame('h'), 4);
  EXPECT_EQ(s->getCharFrame('C'), 1);  // not in its bucket
  // Compared as signed shorts: 0x8000 and up never match.
  ASprite* big = load(font());
  big->setCharMap(shorts({1, static_cast<int16_t>(0x8001), 2}));
  EXPECT_EQ(big->getCharFrame(0x8001), 1);
  // Metrics: y offsets -10, 2, 5; the space is frame 5 (advance 7).
  EXPECT_EQ(s->baseline, 10);
  EXPECT_EQ(s->getFontHeight(), 12);
  EXPECT_EQ(s->lineSpacing, 3);
  EXPECT_EQ(s->getSpaceWidth(), 7);
  EXPECT_EQ(s->getCharWidth(' '), 7);
  EXPECT_EQ(s->getCharWidth('A'), 4);
  EXPECT_EQ(s->getFrameAdvance(3), 5);
  s->setCharSpacing(2);
  EXPECT_EQ(s->getCharSpacing(), 2);
  s->resetCharSpacing();
  EXPECT_EQ(s->getCharSpacing(), 0);
}

TEST_F(GeometryTest, ALaterExtensionReplacesTheEarlierOneAndBadMapsAreLogged) {
  ASprite* s = load(font());
  // Bucket 0 ('b', 'd', 'f') is extended twice; bucket 1 holds 'a'.
  s->setCharMap(shorts({2, 'b', 3, 'a', 2, 0, 1, 'd', 4, 0, 1, 'f', 5}));
  EXPECT_EQ(s->getCharFrame('f'), 5);
  EXPECT_EQ(s->getCharFrame('d'), 1);  // the first extension is gone
  EXPECT_EQ(s->getCharFrame('b'), 3);  // the bucket's first pair stays
  EXPECT_EQ(s->getCharFrame('a'), 2);

  const struct {
    std::vector<int16_t> map;
    const char* log;
    int32_t frameOfA;
  } bad[] = {
      {{0}, "1 units cannot hold 0 buckets", 0},
      {{4, 'A', 2}, "3 units cannot hold 4 buckets", 0},
      {{1, 'A', 2, 0, 3, 'B', 3}, "the extension record at 3 (bucket 0, 3 pairs) does not fit", 2},
      {{1, 'A', 2, 7, 1, 'B', 3}, "the extension record at 3 (bucket 7, 1 pairs) does not fit", 2},
  };
  for (const auto& c : bad) {
    ASprite* f = load(font());
    rt::LogCapture capture;
    f->setCharMap(shorts(c.map));
    const std::string log = capture.text();
    EXPECT_NE(log.find(c.log), std::string::npos) << log;
    EXPECT_EQ(f->getCharFrame('A'), c.frameOfA) << c.log;
  }
}

TEST_F(GeometryTest, CharacterPositionsSplitARangeIntoPieces) {
  String* s = String::fromCString("ab\ncd");
  IntArray* out = IntArray::newArray(4);
  EXPECT_EQ(ASprite::findCharPositions(s, 0, 5, '\n', out), 2);
  EXPECT_EQ(IntArray::get(out, 0), -1);
  EXPECT_EQ(IntArray::get(out, 1), 2);
  EXPECT_EQ(IntArray::get(out, 2), 5);
  EXPECT_EQ(ASprite::findCharPositions(s, 3, 5, '\n', out), 1);
  EXPECT_EQ(IntArray::get(out, 0), 2);
  EXPECT_EQ(IntArray::get(out, 1), 5);
}

}  // namespace
}  // namespace spritetest
