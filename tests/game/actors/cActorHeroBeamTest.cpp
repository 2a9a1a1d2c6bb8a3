// The hero on a beam (34) over a drop, with the game's generator seeded:
// the drift drawn when the hero starts walking (+5 two times in three) and
// added each walking frame, the balance back toward the middle while it
// stands, the fall off the beam when the balance passes 36, no jump on the
// beam, and the balance kept through a hit.
#include "engine/math/FixedMath.h"
#include "runtime/util/java_util_Random.h"
#include "tests/support/game/HeroWallsTestSupport.h"

namespace gametest {
namespace {

class HeroBeam : public HeroWallTest {
 protected:
  void SetUp() override {
    HeroWallTest::SetUp();
    // The beam over columns 3-17 of the floor row, nothing under it.
    std::vector<std::vector<int32_t>> cells;
    for (int32_t x = 3; x <= 17; ++x) {
      cells.push_back({x, kFloorRow, 34});
      cells.push_back({x, kFloorRow + 1, 0});
    }
    map(cells);
    seed(1);
  }
  static void seed(int64_t s) { FixedMath::setRandom(newObject<java_util_Random>(s)); }

  // On the beam, standing (112), just stepped on.
  void onBeam(int32_t x = 4 * 48) {
    pose(112, x, kFloorY);
    cActor::heroMeterShownBefore = 0;
  }
};

TEST_F(HeroBeam, TheDriftIsDrawnWhenTheWalkStartsTwoTimesInThree) {
  int32_t up = 0, down = 0;
  for (int64_t s = 1; s <= 30; ++s) {
    seed(s);
    const int32_t want = FixedMath::randomRange(0, 3) > 0 ? 5 : -5;
    (want > 0 ? up : down) += 1;
    seed(s);
    onBeam();
    keys(GK_DIR_RIGHT);
    step();
    ASSERT_EQ(hero->anim, 111);
    EXPECT_EQ(int32_t{cActor::beamDrift}, want) << s;
    EXPECT_EQ(int32_t{cActor::beamBalance}, want) << s;
    EXPECT_EQ(int32_t{cActor::beamDriftPending}, 0);
    EXPECT_EQ(int32_t{cActor::heroMeterShown}, 1);
    EXPECT_EQ(hero->vx, 768);
  }
  EXPECT_GT(up, down);
  EXPECT_GT(down, 0);
}

TEST_F(HeroBeam, EightWalkingFramesAtPlus5GiveFour) {
  onBeam();
  keys(GK_DIR_LEFT);
  step();  // stepped on: the balance starts at 0, the drift is drawn
  cActor::beamDrift = 5;
  cActor::beamBalance = 5;
  for (int i = 1; i < 8; ++i) step();
  EXPECT_EQ(int32_t{cActor::beamBalance} / 10, 4);
  EXPECT_EQ(hero->anim, 111);
  EXPECT_TRUE(hero->facing);
  EXPECT_EQ(hero->vx, -768);
}

TEST_F(HeroBeam, StandingBringsTheBalanceBackByFiveAFrame) {
  struct Case {
    int32_t balance;
    std::vector<int32_t> after;
  };
  for (const Case& c : {Case{23, {18, 13, 8, 3, 0}}, Case{-12, {-7, -2, 0}}, Case{5, {0}}}) {
    onBeam();
    keys(0);
    step();
    cActor::beamBalance = c.balance;
    std::vector<int32_t> seen;
    for (size_t i = 0; i < c.after.size(); ++i) {
      step();
      seen.push_back(cActor::beamBalance);
    }
    EXPECT_EQ(seen, c.after) << c.balance;
    EXPECT_EQ(hero->anim, 112);
    EXPECT_EQ(hero->vx, 0);
    EXPECT_EQ(int32_t{cActor::beamDriftPending}, 1);
  }
}

TEST_F(HeroBeam, About74WalkingFramesAtOneDriftTakeTheHeroOffTheBeam) {
  onBeam();
  keys(GK_DIR_RIGHT);
  step();
  cActor::beamDrift = 5;
  cActor::beamBalance = 5;
  int32_t frames = 1, y = hero->y;
  while (hero->anim == 111 && frames < 100) {
    y = hero->y;
    step();
    ++frames;
  }
  EXPECT_EQ(frames, 74);
  EXPECT_EQ(hero->anim, 23);
  EXPECT_EQ(hero->y, y + 48);
  EXPECT_EQ(hero->vx, 0);
  EXPECT_EQ(hero->vy, 0);
}

TEST_F(HeroBeam, NoJumpOnTheBeam) {
  onBeam();
  keys(GK_DIR_UP, GK_DIR_UP);
  step();
  step();
  EXPECT_EQ(hero->anim, 112);
  EXPECT_EQ(int32_t{cActor::heroJumpAllowed}, 0);
}

TEST_F(HeroBeam, AHitKeepsTheBalance) {
  onBeam();
  keys(GK_DIR_RIGHT);
  step();
  cActor::beamDrift = 5;
  cActor::beamBalance = 200;
  cActor::setAnim(hero, 44);  // hurt, as the hit event sets it
  for (int i = 0; i < 10 && hero->anim == 44; ++i) {
    step();
    EXPECT_EQ(int32_t{cActor::heroMeterShownBefore}, 1);  // onBeam kept
  }
  // Back on the beam the walk goes on from the balance it had.
  EXPECT_EQ(hero->anim, 111);
  EXPECT_EQ(int32_t{cActor::beamBalance}, 205);
}

}  // namespace
}  // namespace gametest
