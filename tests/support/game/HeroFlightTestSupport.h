// The hero tests: a hero (type 0, the player) on a small map of collision
// values, with a sprite whose every animation plays two frames of two steps
// each and whose body box is 40 pixels wide and 120 high, standing on the
// hero's position. A frame runs what the game runs round the hero's state
// handlers: the physics step, the fall-speed cap, the tile resolution and
// the one-frame permissions, then the handler of the jumps and flights, the
// jump start of the end-of-frame jump block, the boxes, the animation step.
#pragma once

#include <string>
#include <vector>

#include "tests/support/game/ActorTestSupport.h"
#include "tests/support/game/TileMapSupport.h"

namespace gametest {

class FlightTest : public ActorTest {
 protected:
  static constexpr int32_t T = 48;
  static constexpr int32_t kBoxW = 40, kBoxH = 120;

  void SetUp() override {
    ActorTest::SetUp();
    autoScroll(false);
    cGame::sfxEnabled = true;
    cActor::jumpDirection = -1;
    cActor::heroInput = 0;
    hero = actor(cActor::HERO, 1, 101);
    hero->sprite = heroSprite();
    cGame::player = hero;
  }

  static cSprite* heroSprite() {
    kit::Sprite s;
    s.flags = kit::Sprite::kFrameRects | kit::Sprite::kMeasureBounds;
    s.modules = {kit::SpriteModule::shape(kit::kModuleRectFilled, 0xFF2060E0, kBoxW, kBoxH)};
    s.addFrame({{0, -kBoxW / 2, -kBoxH}}, {{-kBoxW / 2, -kBoxH, kBoxW, kBoxH}});
    for (int32_t a = 0; a < 299; ++a) s.addAnimation({{0, 2}, {0, 2}});
    return handleOf(s);
  }

  // The hero in `anim` at (x, y) (its feet), at rest.
  void place(int32_t anim, int32_t x, int32_t y, bool facingLeft = false) {
    hero->anim = -1;
    cActor::setAnim(hero, anim);
    hero->prevAnim = -1;
    hero->x = x;
    hero->y = y;
    hero->fx = x << 8;
    hero->fy = y << 8;
    hero->vx = hero->vy = hero->ax = hero->ay = 0;
    hero->facing = facingLeft;
    hero->flags = facingLeft ? cActor::kFlagFacingLeft : 0;
    cActor::updateBoxes(hero);
    cActor::resolveTileCollision(hero, true);
  }

  // The keys of the next frame.
  static void keys(int32_t held, int32_t pressed = 0) {
    cGame::keysHeld = held;
    cGame::keysPressed = pressed;
  }

  // One frame of the hero; answers the handler's result.
  int32_t frame() {
    cActor::updatePhysics(hero);
    if (hero->vy >= 7681) hero->vy = 7680;
    cActor::resolveTileCollision(hero, hero->anim < 24 || hero->anim == 26);
    cActor::heroJumpAllowed = 0;
    cActor::heroGrabAllowed = 0;
    cActor::heroInAir = 0;
    const int32_t r = cGame::updateHeroAirState(hero);
    if (r == 1 && cActor::heroJumpAllowed && hero->anim != 12 && hero->anim != 13 &&
        hero->onGround && (cGame::isKeyHeld(0x400E) || cGame::isKeyPressed(0x400E)))
      cActor::startHeroJump(hero);
    if (hero->boxesDirty) cActor::updateBoxes(hero);
    hero->flags = hero->facing ? cActor::kFlagFacingLeft : 0;
    cActor::updateAnimation(hero);
    return r;
  }

  // Frames until the animation is `anim` (at most `limit`); the animations
  // met on the way, each once.
  std::vector<int32_t> runUntil(int32_t anim, int32_t limit = 200) {
    std::vector<int32_t> seen = {hero->anim};
    for (int32_t i = 0; i < limit && hero->anim != anim; ++i) {
      frame();
      if (hero->anim != seen.back()) seen.push_back(hero->anim);
    }
    return seen;
  }

  int32_t bottom() const { return IntArray::get(hero->collisionBox, 3); }

  // The recorded stand-in and sound calls of `f`.
  template <class F>
  std::vector<std::string> calls(F f) {
    return callsOf(f);
  }
  static bool has(const std::vector<std::string>& v, const std::string& prefix) {
    for (const std::string& s : v)
      if (s.rfind(prefix, 0) == 0) return true;
    return false;
  }

  cActor* hero = nullptr;
};

}  // namespace gametest
