// The rival under the boss (cActor::updateRivalAsBossHelper) on the demo
// set's level 6, the boss woken and set up: the bounce it sets for the
// level, pushed by a pillar, knocked down, its dodge of the bouncing boss,
// its walk to the arena's centre, and its double physics step.
#include "tests/support/game/BossTestSupport.h"

namespace gametest {
namespace {

class BossRival : public BossFightTest {
 protected:
  void ready() {
    playLevel6();
    wake();
    untilPhase(60, 10);
    ASSERT_EQ(sub(boss, 13), rival);
    // The pillars out of the way.
    for (int32_t i = 6; i < 12; ++i) {
      cActor::setAIState(sub(boss, i), 0);
      place(sub(boss, i), 5000, kFloor);
    }
  }
  void helper() { cActor::updateRivalAsBossHelper(rival, boss); }
  void stand(int32_t x, int32_t state, int32_t vx = 0) {
    place(rival, x, kFloor);
    cActor::setAIState(rival, state);
    rival->vx = vx;
  }
};

TEST_F(BossRival, TakenOverItSetsTheBounceOfTheLevel) {
  ready();
  struct Row {
    int32_t level, speed, frames;
  };
  for (const Row& r : {Row{6, 5120, 150}, Row{0, 3584, 95}, Row{3, 3584, 95}}) {
    cGame::level = r.level;
    rival->flags |= cActor::kFlagHidden;
    stand(400, 500);
    helper();
    EXPECT_EQ(DEFG::bossBounceSpeed, r.speed) << r.level;
    EXPECT_EQ(DEFG::bossBounceFrames, r.frames) << r.level;
    EXPECT_EQ(rival->flags & (cActor::kFlagHidden | cActor::kFlagAlwaysActive), cActor::kFlagAlwaysActive);
    EXPECT_EQ(rival->aiState, 500);
  }
}

TEST_F(BossRival, APillarPushesItAsideAndItWaitsWhenClear) {
  ready();
  cActor* pillar = sub(boss, 6);
  cActor::setAIStateAnim(pillar, 5, 14);
  struct Row {
    bool facing, onPillar;
    int32_t vx, state, anim;
  };
  const Row rows[] = {{true, true, -1536, 515, 1}, {false, true, 1536, 515, 1}, {false, false, 0, 530, 0}};
  for (const Row& r : rows) {
    stand(500, 515);
    cActor::setAnim(rival, 1);
    rival->facing = r.facing;
    place(pillar, r.onPillar ? 500 : 5000, kFloor);
    helper();
    EXPECT_EQ(rival->vx, r.vx) << r.facing << r.onPillar;
    EXPECT_EQ(rival->aiState, r.state) << r.facing << r.onPillar;
    EXPECT_EQ(rival->anim, r.anim) << r.facing << r.onPillar;
  }
  // Knocked down: up again when the fall has played, then it waits.
  stand(500, 520);
  cActor::setAnim(rival, 16);
  helper();
  EXPECT_EQ(rival->aiState, 520);
  rival->animEnded = true;
  helper();
  EXPECT_EQ(rival->aiState, 530);
  EXPECT_EQ(rival->anim, 0);
  rival->vx = 0;
  helper();
  EXPECT_EQ(rival->aiState, 530);
}

TEST_F(BossRival, ItDodgesTheBouncingBoss) {
  ready();
  cActor::setAnim(boss, 15);
  struct Row {
    const char* what;
    int32_t bossX, bossY, bossVx, bossVy;
    int32_t rivalX;
    int32_t vx;
    bool facing;
    int32_t anim;
  };
  const Row rows[] = {
      {"near, ahead to the right: away", 500, 300, 2000, -500, 600, 1536, false, 1},
      {"near, ahead to the left: away", 500, 300, -2000, -500, 400, -1536, true, 1},
      {"far ahead, the boss coming down: under it", 300, 100, 2000, 500, 800, -1536, true, 1},
      {"far ahead, the boss rising: away", 300, 100, 2000, -500, 800, 1536, false, 1},
      {"far ahead to the left, coming down", 800, 100, -2000, 500, 300, 1536, false, 1},
      {"behind the boss: it stands and faces it", 500, 300, 2000, 500, 200, 0, false, 0},
      {"at the right wall: no further", 500, 300, 2000, -500, 1104 - 20, 0, true, 0},
      {"at the left wall: no further", 500, 300, -2000, -500, 48 + 20, 0, false, 0},
  };
  for (const Row& r : rows) {
    place(boss, r.bossX, r.bossY);
    boss->vx = r.bossVx;
    boss->vy = r.bossVy;
    stand(r.rivalX, 540, 999);
    const int32_t x = rival->x;
    helper();
    EXPECT_EQ(rival->vx, r.vx) << r.what;
    EXPECT_EQ(rival->facing, r.facing) << r.what;
    EXPECT_EQ(rival->anim, r.anim) << r.what;
    EXPECT_EQ(rival->x, x + (999 >> 8)) << r.what << ": the step before the dodge";
  }
}

TEST_F(BossRival, ItWalksToTheCentreAndPacesItsBand) {
  ready();
  place(boss, 900, kFloor);
  const int32_t c = (48 + 1104) >> 1;
  struct Row {
    int32_t x, vx;
    int32_t afterVx;
    bool facing;
    int32_t anim;
  };
  const Row rows[] = {
      {c + 100, 0, -768, true, 1}, {c - 100, 0, 768, false, 1}, {c + 10, 0, 0, false, 0},
      {c + 10, 768, 768, false, 1}, {c - 10, -768, -768, true, 1},
  };
  for (const Row& r : rows) {
    stand(r.x, 550, r.vx);  // the helper's own step moves it by vx first
    helper();
    EXPECT_EQ(rival->vx, r.afterVx) << r.x << " " << r.vx;
    EXPECT_EQ(rival->facing, r.facing) << r.x << " " << r.vx;
    EXPECT_EQ(rival->anim, r.anim) << r.x << " " << r.vx;
  }
}

TEST_F(BossRival, UnderTheBossItMovesTwiceItsSpeedAFrame) {
  ready();
  // The boss waits at home (phase 39); the rival walks to the centre.
  cActor::setAIStateAnim(boss, 39, 2);
  cActor::bossPhaseFrames = -1000;
  stand(200, 550);
  frame();  // it starts walking
  const int32_t x = rival->x;
  frame();
  EXPECT_EQ(rival->vx, 768);
  EXPECT_EQ(rival->x - x, 2 * (768 >> 8));
}

}  // namespace
}  // namespace gametest
