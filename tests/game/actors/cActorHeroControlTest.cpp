// The hero's ground states, played frame by frame on small maps: running,
// stopping, turning, crouching and standing up, the rolls from the crouch
// and their speeds, the turn grace, the low ceiling, the thin wall, the run
// off a ledge, the slope speeds; and the small tests the states use.
#include "tests/support/game/HeroTestSupport.h"

namespace gametest {
namespace {

using HeroGround = HeroTest;

TEST_F(HeroGround, RunsAt6912AndStopsAfterMoreThanSevenFrames) {
  settle();
  keys(GK_RIGHT);
  step();
  EXPECT_EQ(hero->anim, 1);
  EXPECT_EQ(hero->vx, 6912);
  steps(8);
  EXPECT_EQ(hero->anim, 1);
  EXPECT_EQ(hero->y, 479);  // on the floor all the while
  EXPECT_GE(hero->x, 480 + 8 * 27);
  keys(0);
  step();
  EXPECT_EQ(hero->anim, 2);
  EXPECT_EQ(hero->vx, 0);
  steps(6);  // the stop plays out, then the hero stands
  EXPECT_EQ(hero->anim, 0);
  // A short run just stands.
  keys(GK_LEFT);
  step();  // facing right, not running: turns on the spot
  EXPECT_TRUE(hero->facing);
  steps(3);
  EXPECT_EQ(hero->anim, 1);
  EXPECT_EQ(hero->vx, -6912);
  keys(0);
  step();
  EXPECT_EQ(hero->anim, 0);
}

TEST_F(HeroGround, TurningWhileRunningStopsThenRunsTheOtherWay) {
  settle();
  keys(GK_RIGHT);
  steps(3);
  keys(GK_LEFT);
  step();
  EXPECT_EQ(hero->anim, 3);
  EXPECT_EQ(hero->vx, 0);
  EXPECT_FALSE(hero->facing);
  steps(4);  // the turn's animation ends: facing flips and the run goes on
  EXPECT_TRUE(hero->facing);
  EXPECT_EQ(hero->anim, 1);
  EXPECT_EQ(hero->vx, -6912);
}

TEST_F(HeroGround, CrouchesAndStandsUpOnlyWithRoom) {
  settle();
  keys(GK_DOWN);
  step();
  EXPECT_EQ(hero->anim, 11);
  steps(4);
  EXPECT_EQ(hero->anim, 12);
  keys(GK_UP);
  step();
  EXPECT_EQ(hero->anim, 14);
  EXPECT_EQ(int32_t{cGame::keysHeld}, 0);  // the keys were cleared
  steps(4);
  EXPECT_EQ(hero->anim, 101);

  // Under a block just above the crouch there is no room to stand.
  floor({{10, 7, 20}});
  cActor::setAnim(hero, 12);
  place(hero, 480, 479);
  settle();
  keys(GK_UP);
  steps(3);
  EXPECT_EQ(hero->anim, 12);
}

TEST_F(HeroGround, RollsFromTheCrouchFastOnAFreshKeySlowOnALongHold) {
  struct Case {
    int32_t holdFrames, speed;
  };
  for (const Case& c : {Case{0, 5632}, Case{3, 5632}, Case{4, 3584}, Case{-1, 5632}}) {
    cActor::setAnim(hero, 12);
    place(hero, 480, 479);
    hero->facing = false;
    settle();
    cGame::keyHoldFrames = c.holdFrames;
    keys(GK_RIGHT, GK_RIGHT);
    h.takeEvents();
    cGame::updateHero(hero);
    EXPECT_EQ(hero->anim, 13) << c.holdFrames;
    EXPECT_EQ(hero->vx, c.speed) << c.holdFrames;
    EXPECT_TRUE(has(take({Kind::Sound}), "SoundPlayer::play 29")) << c.holdFrames;
  }
  // Rolling on, the roll runs at 3584 and ends standing.
  keys(0);
  steps(1);
  EXPECT_EQ(hero->vx, 3584);
  steps(4);
  EXPECT_EQ(hero->anim, 12);  // it started from the crouch
}

TEST_F(HeroGround, ATurnInTheCrouchGivesFiveFramesInWhichOnlyAPressRolls) {
  cActor::setAnim(hero, 12);
  settle();
  cGame::keyHoldFrames = 10;
  keys(GK_LEFT, GK_LEFT);
  step();
  EXPECT_TRUE(hero->facing);
  EXPECT_EQ(hero->anim, 12);
  keys(GK_LEFT);
  for (int i = 0; i < 5; ++i) {
    step();
    EXPECT_EQ(hero->anim, 12) << "held, frame " << i;
  }
  step();  // the grace is over: holding rolls
  EXPECT_EQ(hero->anim, 13);
  EXPECT_EQ(hero->vx, -3584);

  // Within the grace a fresh press rolls.
  cActor::setAnim(hero, 12);
  hero->facing = false;
  settle();
  keys(GK_LEFT, GK_LEFT);
  step();
  keys(GK_LEFT);
  step();
  keys(GK_LEFT, GK_LEFT);
  step();
  EXPECT_EQ(hero->anim, 13);
}

TEST_F(HeroGround, ARollAgainstAWallStartsAtZero) {
  floor({{11, 9, 20}, {11, 8, 20}});
  cActor::setAnim(hero, 12);
  place(hero, 507, 479);  // the box's right edge at 527, the wall at 528
  settle();
  ASSERT_EQ(int32_t{cActor::wallRight}, 1);
  keys(GK_RIGHT, GK_RIGHT);
  cGame::updateHero(hero);
  EXPECT_EQ(hero->anim, 13);
  EXPECT_EQ(hero->vx, 0);
}

TEST_F(HeroGround, ALowCeilingCrouchesTheRunnerWithoutAFall) {
  // A roof of ground-only tiles (10) in row 7 from column 12: the standing
  // box (96 high, rows 7-9) does not fit under it, the crouch does.
  floor({{12, 7, 10}, {13, 7, 10}, {14, 7, 10}, {15, 7, 10}});
  settle();
  keys(GK_RIGHT);
  int32_t n = 0;
  while (hero->anim != 11 && n < 30) {
    step();
    ++n;
  }
  EXPECT_EQ(hero->anim, 11);
  EXPECT_EQ(hero->y, 479);
  steps(5);
  EXPECT_EQ(hero->y, 479);
  EXPECT_TRUE(hero->anim == 12 || hero->anim == 13 || hero->anim == 11) << hero->anim;
}

TEST_F(HeroGround, AThinWallOnALedgeBlockKeepsTheRunnerStanding) {
  // The hero stands on a ledge block (19) with a thin wall (8) ahead.
  floor({{10, 10, 19}, {11, 9, 8}, {11, 8, 8}});
  place(hero, 507, 479);
  settle();
  ASSERT_EQ(int32_t{cActor::tileFeet}, 19);
  keys(GK_RIGHT);
  for (int i = 0; i < 3; ++i) {
    step();
    EXPECT_EQ(hero->anim, 0);
    EXPECT_EQ(hero->vx, 0);
  }
}

TEST_F(HeroGround, RunningOffALedgeBlockTakes102) {
  // A ledge block under the feet, air beside it.
  floor({{11, 10, 0}, {12, 10, 0}, {10, 10, 19}});
  place(hero, 500, 479);
  settle();
  ASSERT_EQ(int32_t{cActor::tileFeet}, 19);
  keys(GK_RIGHT);
  cGame::updateHero(hero);
  EXPECT_EQ(hero->anim, 102);
  EXPECT_EQ(hero->vx, 5632);
}

TEST_F(HeroGround, TheRunSpeedFollowsTheSlopeAndTheDeadlySlopes) {
  struct Case {
    int32_t tile;
    bool facingLeft;
    int32_t vx, vy;
  };
  const Case cases[] = {
      {11, false, 6912, 0},     {12, false, 6912, 6912},   {13, false, 6912, 0},
      {13, true, -6912, 6912},  {14, false, 6912, 3456},   {15, true, -6912, 0},
      {16, true, -6912, 3456},  {17, false, 6912, 0},      {28, false, 6912, 2304},
      {30, false, 6912, 2304},  {31, true, -6912, 2304},   {33, false, 6912, 0},
      {24, false, 7168, 3584},  {25, true, -1024, 0},      {26, false, 1024, 0},
      {27, true, -7168, 3584},
  };
  for (const Case& c : cases) {
    cActor::setAnim(hero, 1);
    hero->facing = c.facingLeft;
    hero->onGround = true;
    cActor::tileFeet = c.tile;
    cActor::wallScanLeft = 0;
    cActor::wallScanRight = 0;
    cActor::tileFeetLeft = 20;
    cActor::tileFeetRight = 20;
    place(hero, 480, 300);  // open air above: no ceiling
    ASSERT_TRUE(cActor::walkHero(hero));
    EXPECT_EQ(hero->vx, c.vx) << c.tile << (c.facingLeft ? " left" : " right");
    EXPECT_EQ(hero->vy, c.vy) << c.tile << (c.facingLeft ? " left" : " right");
  }
  // A wall block ahead slows the run.
  cActor::tileFeet = 11;
  hero->facing = false;
  cActor::wallScanRight = 21;
  cActor::walkHero(hero);
  EXPECT_EQ(hero->vx, 1536);
}

TEST_F(HeroGround, WithoutGroundTheStepsStartAFall) {
  floor({}, 40, 0);
  place(hero, 480, 300);
  hero->onGround = false;
  cActor::heroJumpAllowed = 1;
  EXPECT_FALSE(cActor::idleHero(hero));
  EXPECT_EQ(hero->anim, 24);
  EXPECT_EQ(hero->ay, 2304);
  EXPECT_EQ(int32_t{cActor::heroJumpAllowed}, 0);
  cActor::setAnim(hero, 1);
  EXPECT_FALSE(cActor::walkHero(hero));
  EXPECT_EQ(hero->anim, 24);
  // In the frame: standing in the air falls.
  cActor::setAnim(hero, 0);
  cGame::updateHero(hero);
  EXPECT_EQ(hero->anim, 24);
}

TEST_F(HeroGround, TheActionPoseAndTheFightingStance) {
  settle();
  keys(GK_7);
  cGame::updateHero(hero);
  EXPECT_EQ(hero->anim, 60);
  // After an attack the hero keeps the fighting stance until a key moves it.
  cActor::setAnim(hero, 97);
  cActor::setAnim(hero, 56);
  keys(0);
  cGame::updateHero(hero);
  EXPECT_EQ(hero->anim, 56);
  keys(GK_RIGHT);
  cGame::updateHero(hero);
  EXPECT_EQ(hero->anim, 1);
}

TEST_F(HeroGround, StandingEveryFortiethFrameFidgetsAndTheFidgetPlaysOut) {
  settle();
  cGame::stateFrames = 41;
  update();
  EXPECT_EQ(hero->anim, 0);
  cGame::stateFrames = 40;
  update();
  EXPECT_EQ(hero->anim, 101);
  // The fidget plays to its end (four steps), then the hero stands again.
  cGame::stateFrames = 41;
  steps(3);
  EXPECT_EQ(hero->anim, 101);
  steps(2);
  EXPECT_EQ(hero->anim, 0);
  // After an attack the stance stays instead.
  cActor::setAnim(hero, 97);
  cActor::setAnim(hero, 0);
  cGame::stateFrames = 80;
  update();
  EXPECT_EQ(hero->anim, 56);
}

TEST_F(HeroGround, TheHurtStatesPlayOutAndStand) {
  settle();
  for (int32_t anim : {44, 46, 185, 45}) {
    cActor::setAnim(hero, anim);
    hero->vx = 1000;
    step();
    EXPECT_EQ(hero->anim, anim);
    EXPECT_EQ(int32_t{cActor::heroAttackAllowed}, 0);
    steps(4);
    EXPECT_EQ(hero->anim, anim == 45 ? 12 : 0) << anim;
  }
}

TEST_F(HeroGround, TheEdgeAndWallTests) {
  struct Case {
    int32_t feet, ahead;
    bool wall, edge;
  };
  hero->facing = false;
  for (const Case& c : {Case{19, 0, false, true}, Case{18, 11, false, true}, Case{34, 0, false, true},
                        Case{20, 12, false, false}, Case{20, 0, true, false}, Case{12, 0, false, false},
                        Case{11, 0, false, false}}) {
    cActor::tileFeet = c.feet;
    cActor::tileFeetRight = c.ahead;
    cActor::wallRight = c.wall;
    EXPECT_EQ(cActor::isAtLedgeEdge(hero), c.edge) << c.feet << " " << c.ahead << " " << c.wall;
  }
  cActor::wallLeft = 1;
  cActor::wallRight = 0;
  hero->vx = -5;
  EXPECT_TRUE(cActor::hitsWall(hero));
  hero->vx = 5;
  EXPECT_FALSE(cActor::hitsWall(hero));
  hero->vx = 0;
  hero->facing = true;
  EXPECT_TRUE(cActor::hitsWall(hero));
}

TEST_F(HeroGround, TheKeysOfAFlightAreRememberedAndFacingFollowsAPress) {
  cActor::heroInput = 0;
  keys(GK_UP, 0);
  cActor::bufferHeroInput();
  keys(0, GK_3);
  cActor::bufferHeroInput();
  EXPECT_EQ(int32_t{cActor::heroInput}, 0x4004 | 0x8);
  EXPECT_TRUE(cActor::hasHeroInput(0x8));
  EXPECT_FALSE(cActor::hasHeroInput(0x2));
  hero->facing = false;
  keys(0, GK_LEFT | GK_RIGHT);
  cActor::faceByPressedKeys(hero);
  EXPECT_FALSE(hero->facing);
  keys(0, GK_4);
  cActor::faceByPressedKeys(hero);
  EXPECT_TRUE(hero->facing);
}

TEST_F(HeroGround, TheFreeSpaceNarrowsOnlyInward) {
  cActor::heroSqueezeBounds = newBox(0, 0, 0xFFFF, 0xFFFF);
  cActor::narrowHeroBounds(100, -1, 900, 0);
  EXPECT_EQ(box(cActor::heroSqueezeBounds), (std::vector<int32_t>{100, 0, 900, 0xFFFF}));
  cActor::narrowHeroBounds(50, 20, 1000, 700);
  EXPECT_EQ(box(cActor::heroSqueezeBounds), (std::vector<int32_t>{100, 20, 900, 700}));
}

}  // namespace
}  // namespace gametest

namespace gametest {
namespace {

using HeroGroundVault = HeroTest;

TEST_F(HeroGroundVault, ALedgeBlockAheadIsVaultedByItsHeight) {
  struct Case {
    int32_t rows, anim;
  };
  // Ledge blocks (19) standing on the floor in column 12, 1 to 3 rows high.
  for (const Case& c : {Case{1, 31}, Case{2, 32}, Case{3, 33}}) {
    std::vector<std::vector<int32_t>> cells;
    for (int32_t r = 0; r < c.rows; ++r) cells.push_back({12, 9 - r, 19});
    floor(cells);
    cActor::setAnim(hero, 0);
    place(hero, 480, 479);
    settle();
    keys(GK_RIGHT);
    int32_t n = 0;
    while (hero->anim == 0 || hero->anim == 1) {
      step();
      if (++n > 30) break;
    }
    EXPECT_EQ(hero->anim, c.anim) << c.rows << " rows";
    EXPECT_EQ(hero->vx, 0) << c.rows << " rows";
  }
}

TEST_F(HeroGroundVault, ATallerWallIsSearchedForALedgeAfterTwoFramesOfRunning) {
  // A wall of ledge blocks from row 4 down to the floor in column 11: the
  // run looks for the full-height wall after more than two frames, finds
  // it, finds no ledge in reach (the wall is covered) and hops up it.
  floor({{11, 4, 19}, {11, 5, 19}, {11, 6, 19}, {11, 7, 19}, {11, 8, 19}, {11, 9, 19}});
  place(hero, 490, 479);
  settle();
  keys(GK_RIGHT);
  int32_t framesAtHop = -1;
  for (int i = 0; i < 8 && hero->anim != 9; ++i) {
    step();
    if (hero->anim == 9) framesAtHop = cActor::runFrames;
  }
  EXPECT_EQ(hero->anim, 9);
  EXPECT_EQ(framesAtHop, 3);
  EXPECT_EQ(hero->vx, 0);
  EXPECT_EQ(hero->vy, -4608);
}

}  // namespace
}  // namespace gametest
