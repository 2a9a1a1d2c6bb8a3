// The soldiers' ground of level 3 (the demo set as it is): its soldiers
// patrol their zones over flat ground and the hills' slopes with their feet
// on the ground line, spot the hero, strike it, block, leap over it, and
// offer their finishers; seeded, on the virtual clock, with the hero's own
// frame running (it stands: no key is pressed) unless a test holds it.
#include <algorithm>
#include <map>

#include "engine/math/FixedMath.h"
#include "runtime/util/java_util_Random.h"
#include "game/harness/Script.h"
#include "game/harness/ScriptRunner.h"
#include "tests/support/game/LevelTestSupport.h"
#include "tests/support/game/ScriptHashSupport.h"

namespace gametest {
namespace {

constexpr int32_t kLevel = 3;

class SoldierGroundTest : public LevelTest {
 protected:
  void SetUp() override {
    LevelTest::SetUp();
    loadIntoPlay(kLevel);
    hero = cGame::player;
    ASSERT_TRUE(hero);
  }

  // The hero at x on the ground line, facing (1: left); the camera with it.
  void placeHero(int32_t x, bool facing, int32_t y = 383) {
    hero->x = x;
    hero->y = y;
    hero->fx = x << 8;
    hero->fy = y << 8;
    hero->vx = hero->vy = 0;
    hero->facing = facing;
    hero->flags = facing ? hero->flags | cActor::kFlagFacingLeft : hero->flags & ~cActor::kFlagFacingLeft;
    cActor::updateBoxes(hero);
    // A standing hero's focus keeps the camera's x: it comes along by hand.
    cGame::cameraX = std::max(0, x - 400);
    cGame::lastHeroFx = hero->fx;
  }
  void frame() { ASSERT_TRUE(h.frame()); }
  static cActor* soldier(int32_t id) { return cGame::findActorById(id); }
  static void seed(int64_t s) { cGame::random()->setSeed(s); }

  cActor* hero = nullptr;
};

TEST_F(SoldierGroundTest, Soldier30PatrolsToItsZoneStartExactlyLooksAroundAndTurns) {
  placeHero(2300, false);  // out of its sight, its zone (2640-2920) in view
  cActor* s = soldier(30);
  std::vector<int32_t> seen = {s->anim};
  int32_t least = s->x;
  for (int f = 0; f < 300 && !(seen.size() >= 5 && s->x > 2700); ++f) {
    frame();
    least = std::min(least, s->x);
    if (s->anim != seen.back()) seen.push_back(s->anim);
  }
  EXPECT_EQ(seen, (std::vector<int32_t>{3, 0, 2, 0, 3}));
  EXPECT_EQ(least, 2640);
  EXPECT_TRUE(s->facing);  // the walk back goes the other way
}

TEST_F(SoldierGroundTest, Soldier32WalksDownTheHillWithItsFeetOnTheSlope) {
  // Its zone 3016-3416 ends beyond the hill's drop (3360-3407) on the flat.
  placeHero(2450, true);
  cActor* s = soldier(32);
  s->flags |= cActor::kFlagAlwaysActive;  // updated while the camera comes
  ASSERT_EQ(s->y, 335);
  int32_t lastY = s->y;
  bool onSlope = false;
  for (int f = 0; f < 300 && s->anim == 3; ++f) {
    frame();
    EXPECT_GE(s->y, lastY) << s->x;  // down the hill only
    EXPECT_LE(s->y, 383) << s->x;
    if (s->x > 3360 && s->x < 3400) {
      onSlope = true;
      EXPECT_GT(s->y, 335) << s->x;
      EXPECT_LT(s->y, 383) << s->x;
    }
    if (s->x < 3360) {
      EXPECT_EQ(s->y, 335) << s->x;  // the plateau is flat
    }
    lastY = s->y;
  }
  EXPECT_TRUE(onSlope);
  EXPECT_EQ(s->anim, 0);
  EXPECT_EQ(s->x, 3416);  // the zone's end
  EXPECT_GT(s->y, 378);   // at the hill's foot
}

TEST_F(SoldierGroundTest, Soldier30SpotsTheHeroWindsUpAndStrikes) {
  placeHero(2700, true);  // in its zone, in its sight, looking away
  cActor* s = soldier(30);
  const int32_t health = hero->health;
  std::vector<int32_t> seen = {s->anim};
  for (int f = 0; f < 200 && hero->anim != 44; ++f) {
    frame();
    if (s->anim != seen.back()) seen.push_back(s->anim);
  }
  ASSERT_GE(seen.size(), 6u);
  // 25 pixels off: no advance, the wind-up from the first decision.
  EXPECT_EQ(std::vector<int32_t>(seen.begin(), seen.begin() + 5), (std::vector<int32_t>{3, 4, 5, 38, 9}));
  EXPECT_TRUE(seen[5] == 6 || seen[5] == 8);
  EXPECT_EQ(hero->anim, 44);
  EXPECT_EQ(hero->health, health - 2);
  EXPECT_NE(s->flags & cActor::kFlagAlwaysActive, 0);
}

TEST_F(SoldierGroundTest, Soldier36OffersItsFinisherOnceCloseAndHurt) {
  // Parameter 8 = 2: the hero within 50 pixels of a soldier below 80 %.
  placeHero(3030, true);
  cActor* s = soldier(36);
  for (int f = 0; f < 80; ++f) frame();
  EXPECT_EQ(int32_t{cActor::quickTimeKind}, -1);  // at full health
  s->health = 799;
  for (int f = 0; f < 5 && cActor::quickTimeKind == -1; ++f) frame();
  EXPECT_EQ(int32_t{cActor::quickTimeKind}, 2);
  EXPECT_EQ(cActor::quickTimeTarget, s);
}

TEST_F(SoldierGroundTest, Soldier37sKindThreeGathersItsNeighbours) {
  // 31 (id mod 5 = 1) stops at 47 pixels, 33 (3) at 71.
  cActor* target = soldier(37);
  cActor* a = soldier(31);
  cActor* b = soldier(33);
  placeHero(3520, true);
  for (cActor* s : {target, a, b}) s->flags |= cActor::kFlagAlwaysActive;
  cActor::startQuickTimeEvent(3, target);
  cActor::quickTimeBusy = 1;  // past its first step
  for (int f = 0; f < 80; ++f) {
    hero->freeze = true;
    frame();
  }
  for (auto [s, stop] : {std::pair{a, 47}, std::pair{b, 71}}) {
    cActor::measureHeroGap(s);
    EXPECT_EQ(s->anim, 5) << s->id;
    EXPECT_LE(s->targetGap, stop) << s->id;
    EXPECT_GT(s->targetGap, stop - 6) << s->id;
  }
  cActor::endQuickTimeEvent();
}

TEST_F(SoldierGroundTest, Soldier31FallsOnlyToTheFinishingBlow) {
  // Parameter 7 bit 0x10: at 100 an ordinary strike takes nothing; 97 on
  // the ground with its frame-2 box on the soldier finishes it.
  cActor* s = soldier(31);
  placeHero(3560, false);  // looking toward +x, at the soldier
  s->health = 100;
  s->flags |= cActor::kFlagAlwaysActive;
  const int32_t before = IntArray::get(cGame::levelStats, 0);
  cActor::setAnim(hero, 100);
  hero->frame = 1;
  cActor::updateBoxes(hero);
  hero->onGround = false;
  ASSERT_TRUE(cActor::rectsIntersect(hero->attackBox, s->collisionBox));
  cGame::updateActor(s);
  EXPECT_EQ(s->anim, 153);  // 100 counts in the air too
  EXPECT_EQ(hero->anim, 298);
  EXPECT_EQ(s->health, 0);
  EXPECT_EQ(IntArray::get(cGame::levelStats, 0), before + 1);
  for (int f = 0; f < 40 && soldier(31); ++f) frame();
  EXPECT_EQ(soldier(31), nullptr);  // removed at the end of 153
  EXPECT_EQ(IntArray::get(cGame::levelStats, 0), before + 1);
}

// The committed script of the ground (tests/game/scripts/soldiers.km): the
// patrol, the sight, the fight and the counter, each on its frame.
using SoldierScript = LevelTest;

TEST_F(SoldierScript, TheGroundsScriptHoldsItsFrames) {
  const std::string folder = KM_GAME_SCRIPTS;
  harness::Script script;
  std::string error;
  ASSERT_TRUE(harness::parseScript(readScriptFile(folder + "/soldiers.km"), "soldiers.km", folder,
                                   &script, &error))
      << error;
  const harness::RunResult result = harness::runScript(h, script, {});
  for (const harness::Failure& f : result.failures) ADD_FAILURE() << f.text;
}

}  // namespace
}  // namespace gametest
