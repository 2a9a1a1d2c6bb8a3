// The tests of the hero at walls, on rails, poles and beams: the hero of
// HeroTest on a taller map (20 columns, 16 rows, a floor of 20 in rows
// 14-15) with a sprite whose stop against a wall (8) has 13 frames of one
// step, and an actor list for the dust puffs. A frame is the play frame's
// hero update and animation step.
#pragma once

#include <cstring>
#include <string>
#include <vector>

#include "kit/Sprite.h"
#include "tests/support/game/HeroTestSupport.h"

namespace gametest {

class HeroWallTest : public HeroTest {
 protected:
  static constexpr int32_t T = 48;
  static constexpr int32_t kFloorRow = 14;
  static constexpr int32_t kFloorY = kFloorRow * T - 1;  // feet on the floor
  static constexpr int32_t kBoxH = 96;

  void SetUp() override {
    HeroTest::SetUp();
    cGame::actors = ObjectArray::newArray(32);
    cGame::actorCount = 0;
    cGame::maxObjects = 32;
    cGame::freeSlotCount = 0;
    hero->sprite = wallSprite();
    cActor::heroMeterShown = 0;
    cActor::heroMeterShownBefore = 0;
    cActor::poleLeapEnabled = 0;
    cActor::grabbedPlatform = nullptr;
    map();
  }

  // 40 x 96 standing (48 high crouched: 11-14, 19), two frames of two steps
  // each; the stop 8: 13 frames of one step.
  static cSprite* wallSprite() { return bodySprite({{8, 13}}); }
  // The same body with the animations of `oneStepFrames` (animation, frame
  // count) made of that many frames of one step each, and `alsoLow`
  // crouched too.
  static cSprite* bodySprite(const std::vector<std::pair<int32_t, int32_t>>& oneStepFrames,
                             const std::vector<int32_t>& alsoLow = {}) {
    kit::Sprite s;
    s.flags = kit::Sprite::kFrameRects | kit::Sprite::kMeasureBounds;
    s.modules = {kit::SpriteModule::shape(kit::kModuleRectFilled, 0xFF2060E0, 40, kBoxH),
                 kit::SpriteModule::shape(kit::kModuleRectFilled, 0xFF20E060, 40, 48)};
    s.addFrame({{0, -20, -kBoxH}}, {{-20, -kBoxH, 40, kBoxH}});
    s.addFrame({{1, -20, -48}}, {{-20, -48, 40, 48}});
    for (int32_t a = 0; a < 300; ++a) {
      bool low = (a >= 11 && a <= 14) || a == 19;
      for (int32_t l : alsoLow) low = low || l == a;
      int32_t frames = 0;
      for (const auto& [anim, n] : oneStepFrames)
        if (anim == a) frames = n;
      if (frames > 0)
        s.addAnimation(std::vector<kit::SpriteAFrame>(frames, kit::SpriteAFrame{0, 1}));
      else
        s.addAnimation({{low ? 1 : 0, 2}, {low ? 1 : 0, 2}});
    }
    return handleOf(s);
  }

  // The map: empty above the floor, then the cells {x, y, value}.
  static void map(const std::vector<std::vector<int32_t>>& cells = {}) {
    std::vector<std::vector<int32_t>> all;
    for (int32_t x = 0; x < 20; ++x)
      for (int32_t y = kFloorRow; y < 16; ++y) all.push_back({x, y, 20});
    all.insert(all.end(), cells.begin(), cells.end());
    setTileMap(20, 16, 0, all);
  }
  // A column of `value` from row `top` to row `bottom`.
  static std::vector<std::vector<int32_t>> column(int32_t x, int32_t top, int32_t bottom,
                                                  int32_t value) {
    std::vector<std::vector<int32_t>> c;
    for (int32_t y = top; y <= bottom; ++y) c.push_back({x, y, value});
    return c;
  }
  static std::vector<std::vector<int32_t>> join(std::vector<std::vector<int32_t>> a,
                                                const std::vector<std::vector<int32_t>>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
  }

  // The hero in `anim` with its feet at (x, y), at rest, the tiles sampled.
  void pose(int32_t anim, int32_t x, int32_t y, bool facingLeft = false) {
    hero->anim = -1;
    cActor::setAnim(hero, anim);
    hero->prevAnim = -1;
    hero->nextAnim = -1;
    hero->facing = facingLeft;
    hero->vx = hero->vy = hero->ax = hero->ay = 0;
    hero->stateCounter = 0;
    place(hero, x, y);
    settle();
  }

  // Frames until the animation is no longer `anim` (at most `limit`);
  // whether it changed.
  bool stepWhile(int32_t anim, int32_t limit = 100) {
    for (int32_t i = 0; i < limit; ++i) {
      if (hero->anim != anim) return true;
      step();
    }
    return hero->anim != anim;
  }

  // The recorded calls and sounds of one frame.
  std::vector<std::string> stepCalls() {
    return callsOf([&] { step(); });
  }
  static int32_t count(const std::vector<std::string>& calls, const std::string& prefix) {
    int32_t n = 0;
    for (const std::string& c : calls)
      if (c.rfind(prefix, 0) == 0) ++n;
    return n;
  }

  // The dust puffs in the actor list.
  static int32_t puffs() {
    int32_t n = 0;
    for (int32_t i = 0; i < cGame::actorCount; ++i) {
      auto* a = static_cast<cActor*>(ObjectArray::get(cGame::actors, i));
      if (a && a->type == cActor::EFFECT && a->anim == 1) ++n;
    }
    return n;
  }

  int32_t top() const { return IntArray::get(hero->collisionBox, 1); }
  int32_t bottom() const { return IntArray::get(hero->collisionBox, 3); }
  int32_t left() const { return IntArray::get(hero->collisionBox, 0); }
  int32_t right() const { return IntArray::get(hero->collisionBox, 2); }
};

}  // namespace gametest
