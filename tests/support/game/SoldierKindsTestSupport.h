// A fixture for the soldier kinds' behaviours on level 0's flat ground of
// the demo set: the hero and one enemy of the test's type, with the
// enemy's sprite of the test's own in its slot, in play; poses, places and
// single updates as the actor pass runs them.
#pragma once

#include <algorithm>
#include <string>
#include <vector>

#include "game/flow/GameConstants.h"
#include "kit/Sprite.h"
#include "runtime/util/java_util_Random.h"
#include "tests/support/game/LevelTestSupport.h"

namespace gametest {

class SoldierKindsTest : public LevelTest {
 protected:
  static constexpr int32_t kHeroId = 1, kEnemyId = 2;
  static constexpr int32_t kGround = 383;  // the feet on level 0's ground row

  void SetUp() override {}

  // Level 0 with the hero at heroX and the enemy record (its type, id 2, x,
  // y, then parameters 4 on) with `sprite` in `slot`, in play.
  void play(int32_t heroX, bool heroFacing, std::vector<int32_t> enemy, int32_t slot,
            const std::vector<uint8_t>& sprite) {
    hero = nullptr;
    enemy.resize(25, 0);
    playCast({kit::ObjectRecord{{0, kHeroId, heroX, kGround, 0, 0, heroFacing ? 1 : 0}},
              kit::ObjectRecord{enemy}},
             slot, sprite, &hero);
    ASSERT_TRUE(hero);
    face(hero, heroFacing);
    cActor::quickTimeKind = -1;
    cActor::quickTimeBusy = -1;
  }

  static cActor* enemy() { return cGame::findActorById(kEnemyId); }
  static void update(cActor* a) { cGame::updateActor(a); }
  // One update with the action key pressed this frame (or not).
  static void updateWithAction(cActor* a, bool action) {
    cGame::keysPressed = action ? GK_ACTION : 0;
    update(a);
    cGame::keysPressed = 0;
  }

  static void pose(cActor* a, int32_t anim, int32_t frame = 0) {
    cActor::setAnim(a, anim);
    a->frame = frame;
    face(a, a->facing);
  }
  // The animation at its end (its last frame shown out).
  static void poseEnded(cActor* a, int32_t anim) {
    pose(a, anim);
    a->animEnded = true;
  }
  static void face(cActor* a, bool facing) {
    a->facing = facing;
    a->flags = facing ? a->flags | cActor::kFlagFacingLeft : a->flags & ~cActor::kFlagFacingLeft;
    cActor::updateBoxes(a);
  }
  static void place(cActor* a, int32_t x, int32_t y = kGround) {
    a->x = x;
    a->fx = x << 8;
    a->y = y;
    a->fy = y << 8;
    cActor::updateBoxes(a);
  }
  static void seed(int64_t s) { cGame::random()->setSeed(s); }

  // The sounds played since the last call.
  std::vector<std::string> sounds() { return take({Kind::Sound}); }

  cActor* hero = nullptr;
};

// A sprite of `anims` animations whose frame 0 is a 36 x 84 body
// (rectangle 0 at the feet) and frame 1 adds a 40 x 20 weapon (rectangle 1)
// in front of it (the art looks toward -x); frames 2 to `frames` - 1 are
// the body, those in `armed` with the weapon. `shape(a)` gives animation
// a's frames (frame, steps). The frames in `bare` have no rectangles (a
// point box that meets nothing).
template <class Shape>
std::vector<uint8_t> soldierKindSprite(int32_t anims, int32_t frames, const std::vector<int32_t>& armed,
                                       Shape shape, const std::vector<int32_t>& bare = {}) {
  kit::Sprite s;
  s.flags = kit::Sprite::kFrameRects | kit::Sprite::kMeasureBounds;
  s.modules = {kit::SpriteModule::shape(kit::kModuleRectFilled, 0xFF7A3CA8, 36, 84),
               kit::SpriteModule::shape(kit::kModuleRectFilled, 0xFF9098A0, 40, 20)};
  const kit::SpriteRect body{-18, -84, 36, 84};
  for (int32_t f = 0; f < frames; ++f) {
    const bool weapon = f == 1 || std::find(armed.begin(), armed.end(), f) != armed.end();
    if (std::find(bare.begin(), bare.end(), f) != bare.end())
      s.addFrame({{0, -18, -84}}, {});
    else if (weapon)
      s.addFrame({{0, -18, -84}, {1, -58, -56}}, {body, {-58, -56, 40, 20}});
    else
      s.addFrame({{0, -18, -84}}, {body});
  }
  for (int32_t a = 0; a < anims; ++a) s.addAnimation(shape(a));
  return kit::writeSprite(s);
}

}  // namespace gametest
