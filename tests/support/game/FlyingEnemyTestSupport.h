// A fixture for the flying enemies (the diving enemy, the grabber) on
// level 0 of the demo set: the hero and the test's own cast, with a sprite
// of the test's own in sprite slot 24, in play; single updates, and frames
// that run the update and then the animation step as the play frame does.
#pragma once

#include <vector>

#include "kit/Sprite.h"
#include "tests/support/game/SoldierKindsTestSupport.h"

namespace gametest {

class FlyingEnemyTest : public SoldierKindsTest {
 protected:
  static constexpr int32_t kSlot = 24;

  // Level 0 with the hero at (heroX, heroY) and `cast` (records of type,
  // id, x, y, then parameters 4 on), `sprite` in slot 24.
  void playWith(int32_t heroX, int32_t heroY, std::vector<std::vector<int32_t>> cast,
                const std::vector<uint8_t>& sprite) {
    hero = nullptr;
    std::vector<kit::ObjectRecord> records = {
        kit::ObjectRecord{{0, kHeroId, heroX, heroY, 0, 0, 0}}};
    for (std::vector<int32_t>& r : cast) {
      r.resize(26, 0);
      records.push_back(kit::ObjectRecord{r});
    }
    playCast(records, kSlot, sprite, &hero);
    ASSERT_TRUE(hero);
    cActor::quickTimeKind = -1;
    cActor::quickTimeBusy = -1;
  }

  // One frame of an actor: its update, then its animation step.
  static void frame(cActor* a) {
    cGame::updateActor(a);
    cActor::updateAnimation(a);
  }
};

// A sprite of 159 animations of one 40 x 40 body frame (rectangle 0, the
// art centred on x, its feet on y), one step each; animation 106 shows
// frame 1, the body with a 60 x 30 claw (rectangle 1) in front of it on
// both sides; animations 52-54 have `hopFrames` frames each.
inline std::vector<uint8_t> flyingEnemySprite(int32_t hopFrames = 1) {
  kit::Sprite s;
  s.flags = kit::Sprite::kFrameRects | kit::Sprite::kMeasureBounds;
  s.modules = {kit::SpriteModule::shape(kit::kModuleRectFilled, 0xFF7A3CA8, 40, 40),
               kit::SpriteModule::shape(kit::kModuleRectFilled, 0xFF28D2C8, 100, 30)};
  const kit::SpriteRect body{-20, -40, 40, 40};
  s.addFrame({{0, -20, -40}}, {body});
  s.addFrame({{0, -20, -40}, {1, -50, -35}}, {body, {-50, -35, 100, 30}});
  for (int32_t a = 0; a < 159; ++a) {
    if (a == 106)
      s.addAnimation({{1, 1}});
    else if (a >= 52 && a <= 54)
      s.addAnimation(std::vector<kit::SpriteAFrame>(hopFrames, kit::SpriteAFrame{0, 1}));
    else
      s.addAnimation({{0, 1}});
  }
  return kit::writeSprite(s);
}

}  // namespace gametest
