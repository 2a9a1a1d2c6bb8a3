// The swinging obstacle on the hero tests' map: only its animations 8 and
// 9 act; there a hero sliding down a shaft wall (235) takes a hit of 10, a
// hero leaping across the shaft (236-238) is knocked off (240, falling
// straight down), and any other hero meets it as a full platform, except a
// dead or hidden one and one hurt on the wall (263).
#include "game/actors/mechanisms/MechanismServices.h"
#include "tests/support/game/MechanismTestSupport.h"

namespace gametest {
namespace {

// A beam 96 x 24 on its feet: at (960, 300) its box is 912..1008 across,
// 276..300 down.
const std::vector<int32_t> kBeam = {-48, -24, 96, 24};

class SwingingObstacleTest : public MechanismTest {
 protected:
  void SetUp() override {
    MechanismTest::SetUp();
    cActor::heroPowerMode = 0;
    cGame::difficulty = 0;
  }
  cActor* obstacle(int32_t anim) {
    return mechanism(cActor::SWINGING_OBSTACLE, 60, anim, 960, 300, mechanismSpriteBytes(kBeam, 12));
  }
};

TEST_F(SwingingObstacleTest, OnlyItsSwingAnimationsActAndThereItHitsAHeroOnTheShaftWall) {
  struct Case {
    const char* what;
    int32_t anim;  // the obstacle's
    int32_t heroX;
    bool hit;
  };
  const Case cases[] = {
      {"swinging (8), the hero under it", 8, 960, true},
      {"swinging (9), the hero under it", 9, 960, true},
      {"swinging (8), the hero beside it", 8, 1100, false},
      {"hanging out of play (0)", 0, 960, false},
      {"hanging out of play (7)", 7, 960, false},
      {"hanging out of play (10)", 10, 960, false},
  };
  for (const Case& c : cases) {
    cActor* o = obstacle(c.anim);
    pose(235, c.heroX, 360);  // its body 264..360 down
    hero->health = 100;
    cGame::updateSwingingObstacle(o);
    EXPECT_EQ(hero->health, c.hit ? 90 : 100) << c.what;
    EXPECT_EQ(hero->anim, c.hit ? 263 : 235) << c.what;  // hurt on the wall
    // Hurt on the wall (263), the hero is neither hit again nor carried.
    if (c.hit) {
      cGame::updateSwingingObstacle(o);
      EXPECT_EQ(hero->health, 90) << c.what;
      EXPECT_EQ(hero->standingOn, nullptr) << c.what;
    }
    cGame::removeActor(o);
  }
}

TEST_F(SwingingObstacleTest, ItKnocksAHeroLeapingAcrossTheShaftOff) {
  struct Case {
    const char* what;
    int32_t heroAnim, heroX, obstacleAnim;
    bool knocked;
  };
  const Case cases[] = {
      {"leaping off the wall (236)", 236, 960, 8, true},
      {"across the shaft (237)", 237, 960, 9, true},
      {"landing on the other wall (238)", 238, 960, 8, true},
      {"across, beside it", 237, 1100, 8, false},
      {"across, it out of play (0)", 237, 960, 0, false},
  };
  for (const Case& c : cases) {
    cActor* o = obstacle(c.obstacleAnim);
    pose(c.heroAnim, c.heroX, 360, true);
    hero->vx = -4096;
    hero->vy = -1024;
    hero->health = 100;
    cGame::updateSwingingObstacle(o);
    EXPECT_EQ(hero->anim, c.knocked ? 240 : c.heroAnim) << c.what;
    EXPECT_EQ(hero->facing, !c.knocked) << c.what;  // faced left before
    EXPECT_EQ(hero->vx, c.knocked ? 0 : -4096) << c.what;
    EXPECT_EQ(hero->vy, c.knocked ? 4096 : -1024) << c.what;
    EXPECT_EQ(hero->health, 100) << c.what;  // no damage
    cGame::removeActor(o);
  }
}

TEST_F(SwingingObstacleTest, OtherwiseTheHeroRidesItUnlessDeadOrHidden) {
  struct Case {
    const char* what;
    int32_t obstacleAnim, heroAnim;
    bool hidden, rides;
  };
  const Case cases[] = {
      {"swinging (8)", 8, 24, false, true},
      {"swinging (9)", 9, 24, false, true},
      {"out of play (0)", 0, 24, false, false},
      {"the hero dying (186)", 8, 186, false, false},
      {"the hero knocked off (240)", 8, 240, false, false},
      {"the hero hidden", 8, 24, true, false},
  };
  for (const Case& c : cases) {
    cActor* o = obstacle(c.obstacleAnim);
    pose(c.heroAnim, 960, 290);  // falling, fourteen pixels into its top
    hero->vy = 2048;
    hero->health = 100;
    hero->flags = c.hidden ? cActor::kFlagHidden : 0;
    cGame::updateSwingingObstacle(o);
    EXPECT_EQ(hero->standingOn == o, c.rides) << c.what;
    hero->standingOn = nullptr;
    hero->flags = 0;
    cGame::removeActor(o);
  }
}

}  // namespace
}  // namespace gametest
