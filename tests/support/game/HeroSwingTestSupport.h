// The tests of the mechanisms that catch and throw the hero in mid-air (grab
// points, hang bars, swing targets, springboards) and of the pickups: the
// wall tests' hero and map (20 columns, 16 rows, a floor of 20 in rows
// 14-15), with a hero sprite whose swing on a grab point (50) has 12 frames
// and whose swing flights (104, 105) have 15, each of one step, and a
// mechanism sprite: a 48 x 48 box over its feet in every animation up to 9,
// 2 frames of 2 steps each. A frame is the hero's update and animation step,
// then the mechanisms' behaviours in list order.
#pragma once

#include <vector>

#include "game/actors/mechanisms/MechanismServices.h"
#include "tests/support/game/HeroWallsTestSupport.h"

namespace gametest {

class HeroSwingTest : public HeroWallTest {
 protected:
  static constexpr int32_t kBoxHalf = 24, kBoxSize = 48;

  void SetUp() override {
    HeroWallTest::SetUp();
    hero->sprite = swingHeroSprite();
    cGame::player = hero;
    cActor::grabPointRelease = 0;
    cActor::grabTurnPending = 0;
    cActor::grabJumpPending = 0;
    cActor::heroLeapRequest = 0;
    cActor::swingGoalX = 0;
    cActor::swingGoalY = 0;
    cActor::swingGoalScale = 0;
    cActor::jumpDirection = -1;
    cGame::level = 0;
    cGame::drawCount = 0;
    cGame::heroMaxHealth = 100;
    cGame::freeSlots = IntArray::newArray(32);
    hero->scale = 100;
    hero->child = nullptr;
    hero->linked = nullptr;
  }

  static cSprite* swingHeroSprite() { return bodySprite({{50, 12}, {104, 15}, {105, 15}}, {139}); }

  static cSprite* mechanismSprite() {
    kit::Sprite s;
    s.flags = kit::Sprite::kFrameRects | kit::Sprite::kMeasureBounds;
    s.modules = {kit::SpriteModule::shape(kit::kModuleRectFilled, 0xFF806040, kBoxSize, kBoxSize)};
    s.addFrame({{0, -kBoxHalf, -kBoxSize}}, {{-kBoxHalf, -kBoxSize, kBoxSize, kBoxSize},
                                               {-kBoxHalf, -kBoxSize, kBoxSize, kBoxSize}});
    for (int32_t a = 0; a < 10; ++a) s.addAnimation({{0, 2}, {0, 2}});
    return handleOf(s);
  }

  // A mechanism of `type` in `anim` at (x, y) (its feet), with level
  // parameters 0-6 and `more` from 7 on, in the actor list.
  cActor* mechanism(int32_t type, int32_t id, int32_t anim, int32_t x, int32_t y,
                    std::vector<int32_t> more = {}) {
    cActor* m = actor(type, id);
    m->objectIndex = cActor::kRuntimeObject;
    std::vector<int32_t> r = record(type, id, x, y, anim, 0, more);
    m->params = ShortArray::newArray(static_cast<int32_t>(r.size()));
    for (size_t i = 0; i < r.size(); ++i)
      ShortArray::set(m->params, static_cast<int32_t>(i), static_cast<int16_t>(r[i]));
    m->sprite = mechanismSprite();
    cActor::setAnim(m, anim);
    place(m, x, y);
    cActor::updateBoxes(m);
    ObjectArray::set(cGame::actors, cGame::actorCount, m);
    cGame::actorCount = cGame::actorCount + 1;
    return m;
  }

  // One frame: the hero, then every listed actor's behaviour.
  void frame() {
    step();
    for (int32_t i = 0; i < cGame::actorCount; ++i) {
      auto* a = static_cast<cActor*>(ObjectArray::get(cGame::actors, i));
      if (!a || a == hero) continue;
      if (mechanisms::Behaviour b = mechanisms::behaviourOf(a->type)) {
        cActor::updatePhysics(a);
        b(a);
        cActor::updateBoxes(a);
        cActor::updateAnimation(a);
      }
    }
  }
  std::vector<std::string> frameCalls() {
    return callsOf([&] { frame(); });
  }

  // The hero in `anim` at frame `f` (its frame timer at 0).
  void atFrame(int32_t anim, int32_t f) {
    hero->anim = anim;
    hero->frame = f;
    hero->frameTimer = 0;
    hero->animEnded = false;
  }
};

}  // namespace gametest
