// The actor tests: the game started through the frame harness, with the
// sprite slots a level would have (cGame::sprites, cGame::levelSprites) and
// small kit-made sprites in them, and helpers that make actors from level
// parameters or by hand.
#pragma once

#include <cmath>
#include <cstring>
#include <numbers>
#include <string>
#include <vector>

#include "engine/math/FixedMath.h"
#include "engine/sprite/ASprite.h"
#include "engine/sprite/cSprite.h"
#include "game/actors/cActor.h"
#include "kit/Sprite.h"
#include "platform/lcdui/javax_microedition_lcdui_Graphics.h"
#include "platform/lcdui/javax_microedition_lcdui_Image.h"
#include "tests/support/game/GameTestSupport.h"

namespace gametest {

// The cosine table the game's angles are built from (the arctangent
// among them), as the math pack has it.
inline void installCosineTable() {
  IntArray* cosines = IntArray::newArray(65);
  for (int32_t a = 0; a <= 64; ++a)
    IntArray::set(cosines, a, static_cast<int32_t>(std::lround(256.0 * std::cos(a * std::numbers::pi / 128))));
  FixedMath::setMathTables(cosines, nullptr);
}

// The test sprite's animations, each of frames with their times:
//   0  frames 0, 1, 2, times 3, 1, 2
//   1  frame 3 (16 pixels high), the rope's piece; time 1
//   2  frame 0 held for ever (time 0)
//   3  frames 0, 1, time 1 each
//   4  frame 4 (no modules: 0 x 0), time 1
// Frames 0-2 are 10 x 20 filled rectangles of three colours, with collision
// rectangle (-5, -20, 10, 20). With emptyRope animation 1 shows frame 4 and
// the frames keep written bounds of 0 x 0.
inline std::vector<uint8_t> testSpriteBytes(bool emptyRope = false) {
  kit::Sprite s;
  s.flags = kit::Sprite::kFrameRects | (emptyRope ? 0 : kit::Sprite::kMeasureBounds);
  s.modules = {kit::SpriteModule::shape(kit::kModuleRectFilled, 0xFFFF0000, 10, 20),
               kit::SpriteModule::shape(kit::kModuleRectFilled, 0xFF00FF00, 10, 20),
               kit::SpriteModule::shape(kit::kModuleRectFilled, 0xFF0000FF, 10, 20),
               kit::SpriteModule::shape(kit::kModuleRectFilled, 0xFFFFFFFF, 6, 16)};
  for (int32_t m = 0; m < 3; ++m) s.addFrame({{m, -5, -20}}, {{-5, -20, 10, 20}});
  s.addFrame({{3, 0, 0}});
  s.addFrame({});
  s.addAnimation({{0, 3}, {1, 1}, {2, 2}});
  s.addAnimation({{emptyRope ? 4 : 3, 1}});
  s.addAnimation({{0, 0}});
  s.addAnimation({{0, 1}, {1, 1}});
  s.addAnimation({{4, 1}});
  return kit::writeSprite(s);
}

// An actor made from level parameters (cActor::initFromParams), n = their
// count; in no list.
inline cActor* actorFromParams(const std::vector<int32_t>& params) {
  ShortArray* p = ShortArray::newArray(static_cast<int32_t>(params.size()));
  for (size_t i = 0; i < params.size(); ++i)
    ShortArray::set(p, static_cast<int32_t>(i), static_cast<int16_t>(params[i]));
  cActor* a = static_cast<cActor*>(ObjectManager::newInstance(cid::cActor));
  cActor::initFromParams(a, static_cast<int32_t>(params.size()), p);
  return a;
}

class ActorTest : public GameTest {
 protected:
  static constexpr int32_t kSlots = 66;

  void SetUp() override {
    GameTest::SetUp();
    cGame::sprites = ObjectArray::newArray(kSlots);
    cGame::levelSprites = ObjectArray::newArray(8);
  }

  // A loaded test sprite.
  static ASprite* testSprite(bool emptyRope = false) { return loadSprite(testSpriteBytes(emptyRope)); }
  // A sprite loaded from its bytes, and a handle on a sprite the kit writes.
  static ASprite* loadSprite(const std::vector<uint8_t>& bytes) {
    ByteArray* data = ByteArray::newArray(static_cast<int32_t>(bytes.size()));
    std::memcpy(data->elements(), bytes.data(), bytes.size());
    ASprite* s = newObject<ASprite>();
    EXPECT_TRUE(s->load(data, 0));
    return s;
  }
  static cSprite* handleOf(const kit::Sprite& sprite) {
    cSprite* h = newObject<cSprite>();
    h->sprite = loadSprite(kit::writeSprite(sprite));
    return h;
  }
  // A handle on a new test sprite, in sprite slot `slot` (none: -1).
  static cSprite* handle(int32_t slot = -1, bool emptyRope = false) {
    cSprite* h = newObject<cSprite>();
    h->sprite = testSprite(emptyRope);
    if (slot >= 0) ObjectArray::set(cGame::sprites, slot, h);
    return h;
  }

  // An actor by hand: constructed, of `type`, with `id` and `layer`.
  static cActor* actor(int32_t type = 39, int32_t id = 1, int32_t layer = 100) {
    cActor* a = newObject<cActor>();
    a->type = type;
    a->id = id;
    a->layer = layer;
    return a;
  }

  // An actor made from level parameters, n = their count.
  static cActor* fromParams(const std::vector<int32_t>& params) { return actorFromParams(params); }
  // Level parameters 0-6 and then `more` from index 7 on.
  static std::vector<int32_t> record(int32_t type, int32_t id, int32_t x, int32_t y,
                                     int32_t anim = 0, int32_t flags = 0,
                                     std::vector<int32_t> more = {}, int32_t p4 = 0) {
    std::vector<int32_t> r = {type, id, x, y, p4, anim, flags};
    r.insert(r.end(), more.begin(), more.end());
    return r;
  }

  static std::vector<int32_t> box(IntArray* b) {
    if (!b) return {};
    return {IntArray::get(b, 0), IntArray::get(b, 1), IntArray::get(b, 2), IntArray::get(b, 3)};
  }
  static IntArray* newBox(int32_t left, int32_t top, int32_t right, int32_t bottom) {
    IntArray* b = IntArray::newArray(4);
    IntArray::set(b, 0, left);
    IntArray::set(b, 1, top);
    IntArray::set(b, 2, right);
    IntArray::set(b, 3, bottom);
    return b;
  }

  // The ARGB colour of a pixel of an image.
  static uint32_t pixel(javax_microedition_lcdui_Image* image, int32_t x, int32_t y) {
    IntArray* out = IntArray::newArray(1);
    image->getRGB(out, 0, 1, x, y, 1, 1);
    return static_cast<uint32_t>(IntArray::get(out, 0)) & 0xFFFFFFu;
  }

  // Makes the current level an auto-scroll level (kind 2) or an ordinary one.
  static void autoScroll(bool on) { cGame::level = on ? 2 : 0; }
};

}  // namespace gametest
