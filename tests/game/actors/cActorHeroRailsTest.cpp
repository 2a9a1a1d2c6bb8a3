// The hero on rails and poles on small maps: the rail jumps by the keys
// held and pressed at the rail ends and under rail pieces, the launch from
// the crouch up to the rail, the glide (on while the jump key is held over
// the rail, over an end only facing it; ending on the ground, with a pop on
// release, off the rail and at a wall); the lean on the pole and its
// animation bands, the fall 29 frames after the centre (not while the leap
// is enabled), the leap into a rail jump, the keys dropped on the pole but
// the left soft key, and the pause taken there in play.
#include "game/flow/GameConstants.h"
#include "tests/support/game/HeroWallsTestSupport.h"
#include "tests/support/game/LevelTestSupport.h"

namespace gametest {
namespace {

using HeroRails = HeroWallTest;

// Standing on the floor at x 480 the box's top corners are in columns 9
// and 10 of row 11.
constexpr int32_t kX = 480;
constexpr int32_t kCornerRow = 11;
constexpr int32_t kPoleY = 400;

TEST_F(HeroRails, RailJumpsByTheKeysAtTheRailEnds) {
  struct Case {
    const char* what;
    std::vector<std::vector<int32_t>> cells;
    bool facingLeft;
    int32_t held, pressed;
    bool byHeld, byPressed;  // startRailJumpHeld, startRailJumpPressed
    bool facingLeftAfter;
  };
  const std::vector<std::vector<int32_t>> leftEnd = {{10, kCornerRow, 3}};
  const std::vector<std::vector<int32_t>> rightEnd = {{9, kCornerRow, 5}};
  const std::vector<std::vector<int32_t>> pieces = {{9, kCornerRow, 4}, {10, kCornerRow, 4}};
  const Case cases[] = {
      {"UP facing left under a left end", leftEnd, true, GK_DIR_UP, 0, true, false, true},
      {"UP facing right under a left end", leftEnd, false, GK_DIR_UP, 0, false, false, false},
      {"'1' facing right under a left end", leftEnd, false, GK_1, 0, true, false, true},
      {"UP facing right under a right end", rightEnd, false, GK_DIR_UP, 0, true, false, false},
      {"'3' facing left under a right end", rightEnd, true, GK_3, 0, true, false, false},
      {"'1' under a right end", rightEnd, false, GK_1, 0, false, false, false},
      {"'1' pressed under a left end", leftEnd, false, 0, GK_1, false, true, true},
      {"no key", leftEnd, true, 0, 0, false, false, true},
      {"held under rail pieces: not an end", pieces, false, GK_1, 0, false, false, false},
      {"UP pressed under rail pieces", pieces, false, 0, GK_DIR_UP, false, true, false},
      {"'1' pressed under rail pieces", pieces, false, 0, GK_1, false, true, true},
      {"'3' pressed under rail pieces", pieces, true, 0, GK_3, false, true, false},
      {"'1' pressed under one rail piece", {{9, kCornerRow, 4}}, false, 0, GK_1, false, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (const bool byPressed : {false, true}) {
      map(c.cells);
      pose(0, kX, kFloorY, c.facingLeft);
      keys(c.held, c.pressed);
      const bool want = byPressed ? c.byPressed : c.byHeld;
      EXPECT_EQ(byPressed ? cActor::startRailJumpPressed(hero) : cActor::startRailJumpHeld(hero), want)
          << byPressed;
      EXPECT_EQ(hero->anim, want ? 19 : 0) << byPressed;
      EXPECT_EQ(hero->nextAnim, want ? 54 : -1) << byPressed;
      EXPECT_EQ(hero->facing, want ? c.facingLeftAfter : c.facingLeft) << byPressed;
    }
  }
  // In the crouch already only the launch is queued (the crouch's box top
  // is in row 12).
  map({{10, kCornerRow + 1, 3}});
  pose(19, kX, kFloorY, false);
  keys(GK_1);
  EXPECT_TRUE(cActor::startRailJumpHeld(hero));
  EXPECT_FALSE(hero->facing);
  EXPECT_EQ(hero->nextAnim, 54);
}

TEST_F(HeroRails, TheCrouchLaunchesTheHeroUpToTheRail) {
  for (const bool left : {false, true}) {
    SCOPED_TRACE(left ? "facing left" : "facing right");
    pose(19, kX, kFloorY, left);
    hero->nextAnim = 54;
    int32_t x = hero->x;
    for (int i = 0; i < 10 && hero->anim == 19; ++i) {
      x = hero->x;
      step();
    }
    ASSERT_EQ(hero->anim, 54);
    EXPECT_EQ(hero->x, left ? x - 48 : x + 48);
    EXPECT_EQ(hero->y, kFloorY - 48);
    EXPECT_EQ(hero->vx, left ? -6656 : 6656);
    EXPECT_EQ(hero->vy, -2560);
    EXPECT_EQ(hero->ay, 256);
    EXPECT_EQ(hero->nextAnim, -1);
  }
}

// A rail in row 8 over columns 2-17: its left end 3, its pieces 4, its
// right end 5. The glide's tile is the one of the box bottom's row.
constexpr int32_t kRailRow = 8;
constexpr int32_t kGlideY = kRailRow * 48 + 46;
std::vector<std::vector<int32_t>> rail(int32_t row = kRailRow) {
  std::vector<std::vector<int32_t>> c = {{2, row, 3}, {17, row, 5}};
  for (int32_t x = 3; x <= 16; ++x) c.push_back({x, row, 4});
  return c;
}

TEST_F(HeroRails, TheGlideGoesOnWhileTheJumpKeyIsHeldOverTheRail) {
  map(rail());
  pose(54, 5 * 48, kGlideY);
  hero->vx = 6656;
  hero->vy = -2560;
  keys(GK_DIR_UP);
  for (int i = 0; i < 8; ++i) {
    step();
    ASSERT_EQ(hero->anim, 54) << i;
    EXPECT_EQ(hero->ay, 512);
  }
  // Released: a small pop upward, the speed halved.
  keys(0);
  step();
  EXPECT_EQ(hero->anim, 24);
  EXPECT_EQ(hero->vy, -2048);
  EXPECT_EQ(hero->vx, 3328);
  EXPECT_EQ(hero->stateCounter, 0);
  // The glide request keeps it going without a key.
  pose(54, 5 * 48, kGlideY);
  hero->stateCounter = 1;
  keys(0);
  step();
  EXPECT_EQ(hero->anim, 54);
}

TEST_F(HeroRails, OverARailEndTheGlideGoesOnOnlyFacingIt) {
  struct Case {
    int32_t column;
    bool facingLeft, goesOn;
  };
  for (const Case& c : {Case{2, true, true}, Case{2, false, false}, Case{17, false, true},
                        Case{17, true, false}, Case{10, true, true}, Case{18, false, false}}) {
    SCOPED_TRACE(::testing::Message() << c.column << (c.facingLeft ? " facing left" : " facing right"));
    map(rail());
    pose(54, c.column * 48 + 24, kGlideY, c.facingLeft);
    keys(GK_3);
    step();
    EXPECT_EQ(hero->anim, c.goesOn ? 54 : 24);
  }
}

TEST_F(HeroRails, TheGlideEndsOnTheGroundAndAtAWall) {
  // A rail just above the floor: the glide lands.
  map(rail(kFloorRow - 1));
  pose(54, 8 * 48, kFloorY);
  hero->vx = 6656;
  keys(GK_DIR_UP);
  step();
  EXPECT_EQ(hero->anim, 0);
  EXPECT_EQ(hero->vx, 0);
  EXPECT_EQ(hero->vy, 0);
  EXPECT_EQ(hero->ay, 0);
  // A wall across the rail ends it with the pop.
  map(join(rail(), column(12, 0, 13, 20)));
  pose(54, 12 * 48 - 20, kGlideY);
  hero->vx = 6656;
  keys(GK_DIR_UP);
  step();
  EXPECT_EQ(hero->anim, 24);
  EXPECT_EQ(hero->vy, -2048);
}

// ---- the pole --------------------------------------------------------------------------------------

using HeroPoles = HeroWallTest;

TEST_F(HeroPoles, TheLeanGrowsTowardTheLastPressedSide) {
  pose(65, kX, kPoleY);
  cActor::poleBalance = 0;
  cActor::poleLeanLeft = 0;
  keys(0, GK_DIR_LEFT);
  step();
  EXPECT_EQ(int32_t{cActor::poleLeanLeft}, 1);
  EXPECT_EQ(int32_t{cActor::poleBalance}, -13);
  keys(0);
  step();
  EXPECT_EQ(int32_t{cActor::poleBalance}, -26);
  keys(0, GK_DIR_RIGHT);
  step();
  EXPECT_EQ(int32_t{cActor::poleLeanLeft}, 0);
  EXPECT_EQ(int32_t{cActor::poleBalance}, -13);
}

TEST_F(HeroPoles, TheBalanceChoosesTheAnimationByItsBand) {
  struct Case {
    int32_t balance;  // before the frame, leaning right (+13)
    int32_t anim;
  };
  // g = balance / 10 after the frame: 64 below -21, 63 below -6, 65 to 7,
  // 62 to 22, 66 above.
  const Case cases[] = {{-246, 64}, {-233, 64}, {-232, 63}, {-83, 63}, {-82, 65}, {0, 65},
                        {66, 65},   {67, 62},   {216, 62}, {217, 66}, {356, 66}};
  for (const Case& c : cases) {
    pose(65, kX, kPoleY);
    cActor::poleBalance = c.balance;
    cActor::poleLeanLeft = 0;
    step();
    EXPECT_EQ(hero->anim, c.anim) << c.balance;
  }
}

TEST_F(HeroPoles, TheHeroFallsOff29FramesAfterTheCentreUnlessTheLeapIsEnabled) {
  pose(65, kX, kPoleY);
  cActor::poleBalance = 0;
  cActor::poleLeanLeft = 0;
  int32_t frames = 0;
  while (hero->anim != 23 && frames < 40) {
    hero->vx = 100;
    step();
    ++frames;
  }
  EXPECT_EQ(frames, 29);
  EXPECT_EQ(hero->anim, 23);
  EXPECT_EQ(hero->vx, 0);
  // With the leap enabled (the script object sets it each frame) the
  // balance cannot be lost.
  pose(65, kX, kPoleY);
  cActor::poleBalance = 0;
  for (int i = 0; i < 40; ++i) {
    cActor::poleLeapEnabled = 1;
    step();
  }
  EXPECT_EQ(hero->anim, 66);
}

TEST_F(HeroPoles, TheIconAboveTheHeroFollowsIt) {
  pose(62, kX, kPoleY, true);
  cActor::poleBalance = 100;
  cActor::attachChild(hero, 30, 0, 0);  // the UP prompt
  ASSERT_NE(hero->child, nullptr);
  step();
  ASSERT_NE(hero->child, nullptr);
  EXPECT_EQ(hero->child->x, kX - 60);
  EXPECT_EQ(hero->child->y, kPoleY - 160);
}

TEST_F(HeroPoles, TheLeapFromThePoleStartsARailJump) {
  // Under a right end, facing right, UP pressed.
  map({{9, kCornerRow, 5}});
  pose(55, kX, kFloorY);
  cActor::poleLeapEnabled = 1;
  keys(GK_DIR_UP, GK_DIR_UP);
  step();
  EXPECT_EQ(hero->anim, 19);
  EXPECT_EQ(hero->nextAnim, 54);
  EXPECT_EQ(int32_t{cActor::heroLeapRequest}, 0);
  // The frame ended there: the end-of-frame actions did not clear the leap.
  EXPECT_EQ(int32_t{cActor::poleLeapEnabled}, 1);
  // No rail: the leap is asked for (the swing target reads it) and the keys
  // are dropped.
  map();
  pose(55, kX, kFloorY);
  cActor::poleLeapEnabled = 1;
  keys(GK_DIR_UP, GK_DIR_UP);
  step();
  EXPECT_EQ(hero->anim, 55);
  EXPECT_EQ(int32_t{cActor::heroLeapRequest}, 1);
  EXPECT_EQ(cGame::keysHeld & GK_DIR_UP, 0);
  EXPECT_EQ(int32_t{cActor::poleLeapEnabled}, 0);
  // Without the leap enabled nothing is asked for.
  cActor::heroLeapRequest = 0;
  map({{9, kCornerRow, 5}});
  pose(55, kX, kFloorY);
  keys(GK_DIR_UP, GK_DIR_UP);
  step();
  EXPECT_EQ(hero->anim, 55);
  EXPECT_EQ(int32_t{cActor::heroLeapRequest}, 0);
}

TEST_F(HeroPoles, OnThePoleEveryKeyIsDroppedButTheLeftSoftKey) {
  for (const int32_t anim : {55, 62, 65}) {
    SCOPED_TRACE(anim);
    pose(anim, kX, kPoleY);
    cActor::poleBalance = 0;
    cGame::keysHeld = GK_FIRE | GK_SOFT_LEFT | GK_DIR_UP;
    cGame::keysPressed = GK_FIRE | GK_SOFT_LEFT | GK_5;
    cGame::keysDown = GK_FIRE | GK_SOFT_LEFT;
    cGame::keysPressedPending = GK_SOFT_LEFT | GK_SOFT_RIGHT;
    cActor::heroInput = GK_DIR_UP;
    step();
    EXPECT_EQ(cGame::keysHeld, GK_SOFT_LEFT);
    EXPECT_EQ(cGame::keysPressed, GK_SOFT_LEFT);
    EXPECT_EQ(cGame::keysDown, GK_SOFT_LEFT);
    EXPECT_EQ(cGame::keysPressedPending, GK_SOFT_LEFT);
    EXPECT_EQ(int32_t{cActor::heroInput}, 0);
    // The camera looks ahead of the hero: the focus took the overrides.
    EXPECT_EQ(IntArray::get(cGame::cameraRequest, 0), kX - 100);
    EXPECT_EQ(IntArray::get(cGame::cameraRequest, 1), kPoleY - 240);
    EXPECT_EQ(int32_t{cGame::focusOverrideX}, 0);
  }
}

using HeroPolesInPlay = LevelTest;

TEST_F(HeroPolesInPlay, ThePauseKeyPausesTheGameWhileTheHeroIsOnThePole) {
  loadIntoPlay(0);
  frames(30);  // the level start's bars are open
  cActor* hero = cGame::player;
  ASSERT_NE(hero, nullptr);
  cActor::setAnim(hero, 55);
  frames(1);
  ASSERT_EQ(hero->anim, 55);
  h.press(Key::SoftLeft);
  for (int i = 0; i < 3 && cGame::gameState == GS_PLAY; ++i) frames(1);
  EXPECT_EQ(int32_t{cGame::gameState}, GS_PAUSE_MENU);
}

}  // namespace
}  // namespace gametest
