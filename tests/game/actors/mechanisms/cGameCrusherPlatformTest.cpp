// The crusher platform (102) run frame by frame with the hero standing on
// it over a flat floor: it is worked only in power mode 1 from its attack
// box (the hint, the action key, the hero's power strike 123), then rides
// its route down with the hero, kills the listed enemies its body touches
// that are in view and shown, sounds its impact, and never returns.
#include "game/flow/GameConstants.h"
#include "tests/support/game/MechanismTestSupport.h"

namespace gametest {
namespace {

constexpr int32_t kCrusherX = 400, kCrusherY = 200, kBottomY = 400;
constexpr int32_t kStrike = 123, kPowerStance = 118;

// The crusher's body in each of its animations 0-4: a slab {x - 48, y,
// x + 48, y + 24}; its attack box (rectangle 1) the slab's width from 100
// pixels above its top down to it. Animations 1 and 3 end after 4 steps.
std::vector<uint8_t> crusherSprite() {
  kit::Sprite s;
  s.flags = kit::Sprite::kFrameRects | kit::Sprite::kMeasureBounds;
  s.modules = {kit::SpriteModule::shape(kit::kModuleRectFilled, 0xFF806040, 96, 24)};
  s.addFrame({{0, -48, 0}}, {{-48, 0, 96, 24}, {-48, -100, 96, 100}});
  for (int32_t a = 0; a < 5; ++a) s.addAnimation({{0, 4}});
  return kit::writeSprite(s);
}

class CrusherPlatformTest : public MechanismTest {
 protected:
  void SetUp() override {
    MechanismTest::SetUp();
    cGame::sfxEnabled = true;
    cActor::heroPowerMode = 0;
    build();
  }
  // The crusher at the top of its route of two nodes, the hero on the floor.
  void build() {
    cGame::removeAllActors();
    cGame::player = hero;
    cGame::cameraX = 0;
    cActor::heroPowerMode = 0;
    pose(0, 200, 479);
    cActor* bottom = routeNode(402, kCrusherX, kBottomY, nullptr, 8);
    routeNode(401, kCrusherX, kCrusherY, bottom, 8);
    crusher = mechanism(cActor::CRUSHER_PLATFORM, 400, 0, kCrusherX, kCrusherY, crusherSprite(), {401});
  }
  void TearDown() override {
    cActor::heroPowerMode = 0;
    MechanismTest::TearDown();
  }
  // A listed enemy of `type` with a body 40 x 96 over its feet at (x, y).
  cActor* enemy(int32_t type, int32_t id, int32_t x, int32_t y) {
    cActor* e = mechanism(type, id, 0, x, y, mechanismSpriteBytes({-20, -96, 40, 96}, 2));
    e->health = 1000;
    return e;
  }
  void powerStanceOn() {
    cActor::setHeroPowerMode(1);
    standOn(crusher, kCrusherX);
    cActor::setAnim(hero, kPowerStance);
  }
  // One frame: the hero, the display list, the crusher alone (the enemies
  // and nodes only stand there), each with its animation step.
  void crusherFrame(int32_t pressed = 0) {
    keys(pressed, pressed);
    step();
    cGame::buildDisplayLists();
    cGame::updateActor(crusher);
    cActor::updateAnimation(crusher);
  }
  cActor* crusher = nullptr;
};

TEST_F(CrusherPlatformTest, OnlyTheHeroInPowerMode1InItsAttackBoxCanWorkIt) {
  struct Case {
    const char* what;
    int32_t powerMode;
    bool onIt;
    int32_t heroX;
    bool works;
  };
  const Case cases[] = {
      {"power mode 1, standing on it", 1, true, kCrusherX, true},
      {"out of power mode", 0, true, kCrusherX, false},
      {"power mode 2", 2, true, kCrusherX, false},
      {"beside it, not on it", 1, false, kCrusherX + 120, false},
  };
  for (const Case& c : cases) {
    build();
    cActor::heroPowerMode = c.powerMode;
    if (c.onIt) {
      standOn(crusher, c.heroX);
    } else {
      pose(0, c.heroX, 479);
    }
    cActor::setAnim(hero, c.powerMode == 1 ? kPowerStance : 0);
    crusherFrame();
    EXPECT_EQ(crusher->child != nullptr, c.works) << c.what;  // the hint
    if (c.works) {
      EXPECT_EQ(crusher->child->anim, 32) << c.what;
      EXPECT_EQ(crusher->child->y, kCrusherY - 170 - 30) << c.what;
    }
    crusherFrame(GK_FIRE);
    if (c.works) {
      EXPECT_EQ(hero->anim, kStrike) << c.what;
    }
    for (int i = 0; i < 12; ++i) crusherFrame();
    EXPECT_EQ(crusher->anim != 0, c.works) << c.what;
  }
}

TEST_F(CrusherPlatformTest, TheWorkedCrusherCarriesTheHeroDownItsRouteAndNeverReturns) {
  powerStanceOn();
  crusherFrame();
  crusherFrame(GK_FIRE);
  ASSERT_EQ(hero->anim, kStrike);
  int guard = 0;
  while (crusher->anim == 0 && guard++ < 20) crusherFrame();
  ASSERT_EQ(crusher->anim, 1);
  EXPECT_EQ(crusher->child, nullptr);  // the hint is dropped
  std::vector<std::string> sounds = soundsOf([&] {
    for (int i = 0; i < 60 && crusher->anim != 3; ++i) {
      crusherFrame();
      if (crusher->anim == 2) {
        EXPECT_TRUE(crusher->carrying) << i;
        EXPECT_EQ(hero->y, boxAt(crusher, 1) + 1) << i;
      }
    }
  });
  EXPECT_EQ(crusher->anim, 3);
  EXPECT_EQ(sounds, std::vector<std::string>{"SoundPlayer::play 32"});
  EXPECT_EQ(crusher->vy, 0);
  EXPECT_NEAR(crusher->y, kBottomY, 8);
  for (int i = 0; i < 30; ++i) crusherFrame(i % 2 ? GK_FIRE : 0);
  EXPECT_EQ(crusher->anim, 4);
  EXPECT_EQ(crusher->child, nullptr);
  const int32_t y = crusher->y;
  for (int i = 0; i < 10; ++i) crusherFrame();
  EXPECT_EQ(crusher->anim, 4);
  EXPECT_EQ(crusher->y, y);
}

TEST_F(CrusherPlatformTest, ItKillsTheListedEnemiesItTouchesInViewAndShown) {
  struct Case {
    const char* what;
    int32_t type, x;
    bool hidden, outOfView;
    bool dies;
  };
  const Case cases[] = {
      {"a sword soldier under it", cActor::SOLDIER, kCrusherX, false, false, true},
      {"a patrol soldier touching its side only", cActor::PATROL_SOLDIER, kCrusherX + 60, false, false, true},
      {"a mount creature", cActor::MOUNT_CREATURE, kCrusherX, false, false, true},
      {"a hidden soldier", cActor::SOLDIER, kCrusherX, true, false, false},
      {"a soldier out of view", cActor::SOLDIER, kCrusherX, false, true, false},
      {"a soldier beyond its side", cActor::SOLDIER, kCrusherX + 80, false, false, false},
      {"no enemy type", cActor::PUSHABLE_CRATE, kCrusherX, false, false, false},
  };
  for (const Case& c : cases) {
    build();
    cActor* e = enemy(c.type, 410, c.x, 479);
    if (c.hidden) e->flags |= cActor::kFlagHidden;
    powerStanceOn();
    crusherFrame();
    crusherFrame(GK_FIRE);
    for (int i = 0; i < 60 && crusher->anim != 4; ++i) {
      if (c.outOfView) cGame::cameraX = 4000;
      crusherFrame();
      cGame::cameraX = 0;
    }
    EXPECT_EQ(crusher->anim, 4) << c.what;
    EXPECT_EQ(e->health == 0, c.dies) << c.what;
  }
}

}  // namespace
}  // namespace gametest
