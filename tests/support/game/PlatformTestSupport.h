// The platform contact and trigger zone tests: level 0 of the demo data in
// play with a cast of the test's own, a hero whose every animation has a
// kit-made body, and a test platform: a kit-built actor that moves itself by
// its speed each frame and then calls the platform contact with a row of the
// callers' flags, as the solid mechanisms do.
#pragma once

#include <cstring>
#include <string>
#include <vector>

#include "engine/sprite/ASprite.h"
#include "engine/sprite/cSprite.h"
#include "game/actors/cActor.h"
#include "kit/Sprite.h"
#include "tests/support/game/PlayTestSupport.h"

namespace gametest {

// The hero's body: 20 x 40 pixels over its feet, the box {x - 10, y - 40,
// x + 10, y}; in animation 12 (crouched) the same body 20 pixels to the
// left of its x. Every animation up to 299 exists.
inline constexpr int32_t kHeroHalfWidth = 10, kHeroHeight = 40, kCrouchShift = 20;
inline constexpr int32_t kHeroAnims = 300, kCrouchedAnim = 12;
// The platforms: a slab 96 x 24 (animation 0) and a column 48 x 192
// (animation 1), both hanging from their x, y down: {x - 48, y, x + 48,
// y + 24} and {x - 24, y, x + 24, y + 192}.
inline constexpr int32_t kSlabHalfWidth = 48, kSlabHeight = 24;
inline constexpr int32_t kColumnHalfWidth = 24, kColumnHeight = 192;

inline cSprite* spriteHandle(const kit::Sprite& s) {
  const std::vector<uint8_t> bytes = kit::writeSprite(s);
  ByteArray* data = ByteArray::newArray(static_cast<int32_t>(bytes.size()));
  std::memcpy(data->elements(), bytes.data(), bytes.size());
  ASprite* sprite = newObject<ASprite>();
  EXPECT_TRUE(sprite->load(data, 0));
  cSprite* h = newObject<cSprite>();
  h->sprite = sprite;
  return h;
}

inline cSprite* heroSprite() {
  kit::Sprite s;
  s.flags = kit::Sprite::kFrameRects | kit::Sprite::kMeasureBounds;
  const int32_t w = 2 * kHeroHalfWidth;
  s.modules = {kit::SpriteModule::shape(kit::kModuleRectFilled, 0xFF2040FF, w, kHeroHeight)};
  s.addFrame({{0, -kHeroHalfWidth, -kHeroHeight}}, {{-kHeroHalfWidth, -kHeroHeight, w, kHeroHeight}});
  const int32_t shifted = -kHeroHalfWidth - kCrouchShift;
  s.addFrame({{0, shifted, -kHeroHeight}}, {{shifted, -kHeroHeight, w, kHeroHeight}});
  for (int32_t a = 0; a < kHeroAnims; ++a) s.addAnimation({{a == kCrouchedAnim ? 1 : 0, 0}});
  return spriteHandle(s);
}

inline cSprite* platformSprite() {
  kit::Sprite s;
  s.flags = kit::Sprite::kFrameRects | kit::Sprite::kMeasureBounds;
  s.modules = {kit::SpriteModule::shape(kit::kModuleRectFilled, 0xFF806040, 2 * kSlabHalfWidth, kSlabHeight),
               kit::SpriteModule::shape(kit::kModuleRectFilled, 0xFF808080, 2 * kColumnHalfWidth,
                                        kColumnHeight)};
  s.addFrame({{0, -kSlabHalfWidth, 0}}, {{-kSlabHalfWidth, 0, 2 * kSlabHalfWidth, kSlabHeight}});
  s.addFrame({{1, -kColumnHalfWidth, 0}}, {{-kColumnHalfWidth, 0, 2 * kColumnHalfWidth, kColumnHeight}});
  s.addAnimation({{0, 0}});
  s.addAnimation({{1, 0}});
  return spriteHandle(s);
}

// The flags a caller passes (canStand, canGrab, canHop, solidSides,
// standMargin).
struct CallerRow {
  const char* caller;
  bool stand, grab, hop, sides;
  int32_t margin;
};

// The callers' rows.
inline constexpr CallerRow kPathPlatform{"path platform 117, ride-on", true, true, true, true, 0};
inline constexpr CallerRow kCeilingBlock{"path platform 117, ceiling block", false, false, true, false, 0};
inline constexpr CallerRow kCrumbling{"crumbling platform 98", true, false, false, false, 0};
inline constexpr CallerRow kSinking{"sinking surface 139", true, false, false, false, 0};
inline constexpr CallerRow kCrusher{"crusher platform 102", true, true, true, true, 0};
inline constexpr CallerRow kCrateHeld{"pushable crate 21", true, true, false, true, 0};
inline constexpr CallerRow kPushBlock{"push block 133", true, false, false, true, 0};
inline constexpr CallerRow kCrank{"crank 116", false, false, false, true, 0};
inline constexpr CallerRow kCounterweight{"counterweight lift 135", true, false, false, true, 0};
inline constexpr CallerRow kPowerBlock{"power platform 42, block", false, false, true, true, 0};
inline constexpr CallerRow kRampLift{"lift 83, ramp (slope depth 10)", true, true, true, true, 10};

class PlatformContactTestBase : public PlayTest {
 protected:
  void SetUp() override {
    PlayTest::SetUp();
    hero = freshCast(400, 383);
    hero->sprite = heroSprite();
    hero->health = 52;
    cActor::setAnim(hero, 0);
    cActor::updateBoxes(hero);
    cActor::grabbedPlatform = nullptr;
    cActor::lastPlatform = nullptr;
    resetBounds();
  }
  // What the hero's update does at the start of its frame.
  static void resetBounds() {
    IntArray* b = cActor::heroSqueezeBounds;
    IntArray::set(b, 0, 0);
    IntArray::set(b, 1, 0);
    IntArray::set(b, 2, 65535);
    IntArray::set(b, 3, 65535);
  }
  static int32_t bound(int32_t i) { return IntArray::get(cActor::heroSqueezeBounds, i); }

  // A listed platform at (x, y): a slab, or a column. Its type (the route
  // node, 87) has no behaviour, so the actor pass leaves it as the test set
  // it.
  static cActor* platform(int32_t id, int32_t x, int32_t y, bool column = false) {
    cActor* p = listedActor(id, 87);
    p->sprite = platformSprite();
    cActor::setAnim(p, column ? 1 : 0);
    cActor::setPosition(p, x, y);
    cActor::updateBoxes(p);
    return p;
  }
  // The hero placed with its feet at (x, y), in `anim`, with speeds.
  void place(int32_t x, int32_t y, int32_t anim = 0, int32_t vx = 0, int32_t vy = 0, bool facingLeft = false) {
    cActor::setAnim(hero, anim);
    cActor::setPosition(hero, x, y);
    hero->vx = vx;
    hero->vy = vy;
    hero->facing = facingLeft;
    cActor::updateBoxes(hero);
  }
  // One frame of a test platform: it moves by its speed (the physics step),
  // then calls the contact with its caller's row.
  static void platformFrame(cActor* p, const CallerRow& row) {
    cActor::updatePhysics(p);
    cActor::updateBoxes(p);
    cGame::handlePlatformContact(p, row.stand, row.grab, row.hop, row.sides, row.margin);
  }
  static void contact(cActor* p, const CallerRow& row) {
    cGame::handlePlatformContact(p, row.stand, row.grab, row.hop, row.sides, row.margin);
  }
  static int32_t boxAt(cActor* a, int32_t i) { return IntArray::get(a->collisionBox, i); }

  cActor* hero = nullptr;
};

}  // namespace gametest
