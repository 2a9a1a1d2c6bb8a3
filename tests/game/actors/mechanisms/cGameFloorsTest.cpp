// The floors whose solidity changes, on the hero tests' map: the crumbling
// platform's reach above it, its crumble (the sound, the crumbled body the
// hero falls through) and the slow-fall platform's release, delay, fall and
// the death of its rider at the view's bottom; the power ledge and block
// with the power flag on and off; the sinking surface's speeds, its fall
// through at three sevenths and the tile under the feet that stops it.
#include "game/actors/mechanisms/MechanismServices.h"
#include "tests/support/game/MechanismTestSupport.h"

namespace gametest {
namespace {

constexpr int32_t kDying = 186, kFalling = 24;

// A slab 96 x 24 on its feet: {x - 48, y - 24, x + 48, y}.
const std::vector<int32_t> kSlab = {-48, -24, 96, 24};

// The crumbling platform: crumbling (0) three frames of one step, crumbled
// (5) a point that meets nothing, falling away (13) two frames of one step.
std::vector<uint8_t> crumblingSprite() {
  return mechanismSpriteBytes(kSlab, 15,
                              {{0, {{kSlab, kSlab, kSlab}, 1}}, {5, {{{0, 0, 0, 0}}, 4}}, {13, {{kSlab, kSlab}, 1}}});
}

class FloorsTest : public MechanismTest {};

using CrumblingPlatformTest = FloorsTest;
using PowerPlatformTest = FloorsTest;

TEST_F(CrumblingPlatformTest, ItStartsToCrumbleWithTheHeroUpTo240PixelsAboveItsSpan) {
  // The platform's box: 912..1008 across, 276..300 down.
  struct Case {
    const char* what;
    int32_t x, y;
    bool carrying, crumbles;
  };
  const Case cases[] = {
      {"239 above its top", 960, 37, false, true},
      {"240 above its top", 960, 36, false, false},
      {"feet just above its bottom", 960, 299, false, true},
      {"feet at its bottom", 960, 300, false, false},
      {"just inside its left", 913, 200, false, true},
      {"at its left", 912, 200, false, false},
      {"just inside its right", 1007, 200, false, true},
      {"at its right", 1008, 200, false, false},
      {"far off, but carried by it", 200, 479, true, true},
  };
  for (const Case& c : cases) {
    cActor* p = mechanism(cActor::CRUMBLING_PLATFORM, 60, 4, 960, 300, crumblingSprite());
    p->flags = cActor::kFlagHidden;
    p->carrying = c.carrying;
    pose(kFalling, c.x, c.y);
    cGame::updateCrumblingPlatform(p);
    EXPECT_EQ(p->anim, c.crumbles ? 0 : 4) << c.what;
    EXPECT_EQ(p->flags & (cActor::kFlagHidden | cActor::kFlagAlwaysActive), cActor::kFlagAlwaysActive) << c.what;
    cGame::removeActor(p);
  }
}

TEST_F(CrumblingPlatformTest, ItCrumblesUnderTheHeroWithItsSoundAndLetsItFall) {
  cActor* p = mechanism(cActor::CRUMBLING_PLATFORM, 60, 4, 960, 400, crumblingSprite());
  standOn(p, 960);
  std::vector<std::string> sounds = soundsOf([&] { frames(6); });
  EXPECT_EQ(sounds, std::vector<std::string>{"SoundPlayer::play 36"});  // on its frame 1, once
  EXPECT_EQ(p->anim, 5);
  frames(20);
  EXPECT_EQ(hero->standingOn, nullptr);
  EXPECT_FALSE(p->carrying);
  EXPECT_EQ(hero->y, 479);  // fell through the crumbled body to the floor
  EXPECT_TRUE(hero->onGround);
  // Without sound effects it crumbles in silence.
  cGame::sfxEnabled = false;
  cActor* q = mechanism(cActor::CRUMBLING_PLATFORM, 61, 4, 1400, 400, crumblingSprite());
  standOn(q, 1400);
  EXPECT_TRUE(soundsOf([&] { frames(6); }).empty());
  EXPECT_EQ(q->anim, 5);
}

TEST_F(CrumblingPlatformTest, AReleasedSlowFallPlatformWaitsThenFallsAndKillsItsRiderAtTheViewBottom) {
  struct Case {
    const char* what;
    bool rider;
  };
  for (const Case& c : {Case{"the hero rides it down", true}, Case{"the hero stays on the floor", false}}) {
    cGame::shaftFall = true;
    cGame::shaftTop = 140;
    hero->health = 100;
    // Delay 3 frames, 25 fiftieths of a tile a frame, decoration 62.
    cActor* p = mechanism(cActor::CRUMBLING_PLATFORM, 60, 11, 400, 300, crumblingSprite(), {3, 25, 62});
    cActor* decoration = mechanism(39, 62, 0, 440, 250, crumblingSprite());
    p->flags = cActor::kFlagHidden;
    if (c.rider)
      standOn(p, 400);
    else
      pose(0, 200, 479);
    // The release event (its y range twice a and b) un-hides it and stamps it.
    cActor::sendEvent(hero, ActorEvent::RELEASE_PLATFORMS, 100, 200, hero);
    const int32_t released = cGame::stateFrames;
    EXPECT_EQ(p->flags & cActor::kFlagHidden, 0) << c.what;
    EXPECT_EQ(p->timer, cGame::stateFrames) << c.what;
    // Parameter 7 frames: it falls on the frame the play's frame count
    // has moved 3 past its stamp.
    for (int i = 0; i < 2; ++i) {
      frame();
      EXPECT_EQ(p->y, 300) << c.what << " frame " << i;
      EXPECT_EQ(p->layer, 100) << c.what;
    }
    frame();
    EXPECT_EQ(cGame::stateFrames - released, 3) << c.what;
    EXPECT_EQ(p->timer, 0) << c.what;
    EXPECT_EQ(p->vy, 25 * 12288 / 50) << c.what;
    EXPECT_EQ(p->y, 100) << c.what;  // from the shaft's top, 40 above
    EXPECT_EQ(decoration->x, 440) << c.what;
    EXPECT_EQ(decoration->y, 250 - 200) << c.what;  // it follows the platform
    int guard = 0;
    while (p->anim == 11 && guard++ < 60) {
      frame();
      if (p->anim == 11) EXPECT_EQ(decoration->y, 250 + p->y - 300) << c.what;
    }
    EXPECT_EQ(p->anim, 13) << c.what;
    EXPECT_GE(boxAt(p, 3), 480) << c.what;
    EXPECT_EQ(cGame::findActorById(62), nullptr) << c.what;  // the decoration is removed
    EXPECT_EQ(hero->anim == kDying, c.rider) << c.what;
    EXPECT_EQ(hero->health == 0, c.rider) << c.what;
    frames(3);  // 13 has played: the shaft's platform is gone
    EXPECT_EQ(cGame::findActorById(60), nullptr) << c.what;
    cGame::removeAllActors();
    cGame::player = hero;
    hero->standingOn = nullptr;
  }
}

TEST_F(CrumblingPlatformTest, WithoutTheShaftASlowFallPlatformIsAFullPlatformThatLetsARidingHeroGo) {
  cActor* p = mechanism(cActor::CRUMBLING_PLATFORM, 60, 11, 960, 400, crumblingSprite(), {3, 25, 0});
  // A falling hero lands on it.
  pose(kFalling, 960, 390);
  hero->vy = 2048;
  cGame::updateCrumblingPlatform(p);
  EXPECT_EQ(hero->standingOn, p);
  EXPECT_EQ(p->y, 400);
  // A hero riding the mount creature is not held by it.
  cActor::grabbedPlatform = p;
  cActor::setAnim(hero, 250);
  cGame::updateCrumblingPlatform(p);
  EXPECT_EQ(hero->standingOn, nullptr);
  EXPECT_EQ(cActor::grabbedPlatform, nullptr);
}

TEST_F(PowerPlatformTest, TheLedgeBearsTheHeroOnlyWithThePowerOffButAlwaysKnocksAHeadDown) {
  // The ledge's box: 912..1008 across, 276..300 down.
  struct Case {
    const char* what;
    bool power;
    int32_t y;  // the hero's feet, falling (landing) or jumping (head in it)
    bool landed, knocked;
  };
  const Case cases[] = {
      {"off: a falling hero lands", false, 282, true, false},
      {"on: a falling hero passes", true, 282, false, false},
      {"off: a jumping head is knocked below", false, 360, false, true},
      {"on: a jumping head is knocked below", true, 360, false, true},
  };
  for (const Case& c : cases) {
    cActor* p = mechanism(cActor::POWER_PLATFORM, 60, 1, 960, 300, crumblingSprite());
    cActor::powerFlag = c.power ? 1 : 0;
    pose(c.y > 300 ? 15 : kFalling, 960, c.y);
    hero->vy = c.y > 300 ? -2048 : 2048;
    cGame::updatePowerPlatform(p);
    EXPECT_EQ(hero->standingOn == p, c.landed) << c.what;
    if (c.knocked) EXPECT_EQ(boxAt(hero, 1), 301) << c.what;
    hero->standingOn = nullptr;
    p->carrying = false;
    cGame::removeActor(p);
  }
}

TEST_F(PowerPlatformTest, TheBlockIsSolidOnlyWithThePowerOff) {
  for (bool power : {false, true}) {
    cActor* p = mechanism(cActor::POWER_PLATFORM, 60, 0, 960, 479, crumblingSprite());
    cActor::powerFlag = power ? 1 : 0;
    pose(1, 900, 479);  // running right, its box (880..920) 8 pixels into the block's side
    hero->vx = 1024;
    cGame::updatePowerPlatform(p);
    if (power)
      EXPECT_EQ(hero->x, 900);
    else
      EXPECT_LT(boxAt(hero, 2), 912);
    cGame::removeActor(p);
  }
}

// The sinking surface over a pit (columns 18-21 of the floor open): a bog
// 144 x 48 on its feet at (960, 528), its top at 480.
class SinkingSurfaceTest : public FloorsTest {
 protected:
  void SetUp() override {
    FloorsTest::SetUp();
    floor({{18, 10, 0}, {19, 10, 0}, {20, 10, 0}, {21, 10, 0}, {18, 11, 0}, {19, 11, 0}, {20, 11, 0}, {21, 11, 0}});
    fresh();
  }
  // A new surface, the hero on the floor beside the pit.
  void fresh() {
    cGame::removeAllActors();
    cGame::player = hero;
    hero->standingOn = nullptr;
    pose(0, 300, 479);
    surface = mechanism(cActor::SINKING_SURFACE, 60, 0, 960, 528,
                        mechanismSpriteBytes({-72, -48, 144, 48}, 1));
    surface->sinkValueA = -1;
  }
  // The hero dropped onto the surface's left part and settled there.
  void land() {
    pose(kFalling, 900, 470);
    hero->vy = 2048;
    frames(3);
  }
  cActor* surface = nullptr;
};

TEST_F(SinkingSurfaceTest, AStillHeroSinksFourTimesFasterThanAMovingOneAndFallsThroughAtThreeSevenths) {
  struct Case {
    const char* what;
    int32_t held;  // the keys held while on it
    int32_t speed;
  };
  for (const Case& c : {Case{"standing still", 0, 512}, Case{"walking", GK_DIR_RIGHT, 128}}) {
    fresh();
    land();
    ASSERT_EQ(hero->standingOn, surface) << c.what;
    EXPECT_EQ(surface->sinkValueA, 1) << c.what;  // sinking
    keys(c.held);
    frame();
    EXPECT_EQ(hero->vy, c.speed) << c.what;
    const int32_t y0 = hero->y;
    frames(4);
    EXPECT_EQ(hero->y - y0, 4 * c.speed / 256) << c.what;
    if (c.held) continue;  // a walking hero leaves it before it sinks far
    // Past 480 + 48 * 3 / 7 = 500 it is sunk, and then falls through.
    int guard = 0;
    while (surface->sinkValueA == 1 && guard++ < 200) frame();
    EXPECT_EQ(surface->sinkValueA, 2) << c.what;
    EXPECT_GT(hero->y, 500) << c.what;
    EXPECT_LE(hero->y, 500 + c.speed / 256 + 1) << c.what;
    frame();
    EXPECT_EQ(hero->anim, kFalling) << c.what;  // dropped into its fall
    frames(6);
    EXPECT_EQ(hero->y, 575) << c.what;  // through the surface, at the pit's bottom
  }
}

TEST_F(SinkingSurfaceTest, AnyTileUnderTheFeetStopsTheSinking) {
  floor({{18, 11, 0}, {19, 11, 0}, {20, 11, 0}, {21, 11, 0}, {18, 10, 1}, {19, 10, 1}, {20, 10, 1}, {21, 10, 1}});
  land();
  ASSERT_EQ(hero->standingOn, surface);
  const int32_t y = hero->y;
  frames(10);
  EXPECT_EQ(hero->y, y);
  EXPECT_EQ(surface->sinkValueA, 1);
}

TEST_F(SinkingSurfaceTest, TheHeroOffItOrDyingLeavesItAlone) {
  pose(0, 300, 479);
  frame();
  EXPECT_EQ(surface->sinkValueA, -1);
  land();
  cActor::setAnim(hero, kDying);
  const int32_t state = surface->sinkValueA;
  const int32_t y = hero->y;
  cGame::updateSinkingSurface(surface);
  EXPECT_EQ(surface->sinkValueA, state);
  EXPECT_EQ(hero->y, y);
}

TEST_F(SinkingSurfaceTest, OnlyTheStandingAndWalkingAnimationsSink) {
  std::vector<int32_t> yes;
  for (int32_t a = -1; a < 300; ++a)
    if (cActor::isStandOrWalkAnim(a)) yes.push_back(a);
  EXPECT_EQ(yes, (std::vector<int32_t>{0, 1, 2, 3, 12, 101, 102, 111, 112}));
}

}  // namespace
}  // namespace gametest
