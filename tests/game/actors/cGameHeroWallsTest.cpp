// The hero at walls on small maps: the hop up a wall and its stop when the
// keys let go, the ledge at the top, the stop 71 and the slow slide 4, the
// kick off (6 into the wall-kick flight 10, or a fall under a ceiling), the
// flight's wall contact (a wall of 22 stops the hero, then it slides slowly;
// 20s beside the head and the feet start the slide; the kick from 5, and
// from 8 only after its frame 11), the end of the slide where the wall ends
// below; and the jump between the two walls of a shaft.
#include "tests/support/game/HeroWallsTestSupport.h"

namespace gametest {
namespace {

using HeroWalls = HeroWallTest;

// The hero faces right with its box flush against a wall in column 12.
constexpr int32_t kAtWallX = 12 * 48 - 20;
constexpr int32_t kInAirY = 400;

TEST_F(HeroWalls, TheHopGoesOnWhileTheKeysHoldAndStopsAtOnceWhenTheyLetGo) {
  struct Case {
    const char* what;
    int32_t held;
    bool goesOn;
  };
  const Case cases[] = {
      {"the facing side's key", GK_DIR_RIGHT, true},
      {"'3' is not a hop key", GK_3, false},
      {"UP", GK_DIR_UP, true},
      {"the other side's key", GK_DIR_LEFT, false},
      {"no key", 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    map(column(12, 0, 13, 20));
    pose(9, kAtWallX, kFloorY);
    hero->vy = -4608;
    keys(GK_DIR_RIGHT);
    step();
    ASSERT_EQ(hero->anim, 9);
    EXPECT_EQ(int32_t{cActor::heroGrabAllowed}, 1);
    EXPECT_EQ(hero->ay, 768);
    const int32_t y = hero->y;
    keys(c.held);
    step();
    if (c.goesOn) {
      EXPECT_EQ(hero->anim, 9);
      EXPECT_LT(hero->y, y);
    } else {
      // Stopped while still rising.
      EXPECT_EQ(hero->anim, 71);
      EXPECT_EQ(hero->vx, 0);
      EXPECT_EQ(hero->vy, 0);
      EXPECT_EQ(hero->ay, 0);
    }
  }
  // With the keys held the hop ends where it stops rising.
  map(column(12, 0, 13, 20));
  pose(9, kAtWallX, kFloorY);
  hero->vy = -4608;
  keys(GK_DIR_UP);
  EXPECT_TRUE(stepWhile(9, 20));
  EXPECT_EQ(hero->anim, 71);
  EXPECT_GE(hero->vy, 0);
}

TEST_F(HeroWalls, TheHopCatchesTheLedgeAtTheTopOfTheWall) {
  // When the hop has played the box top is in row 10; the hop (and the grab
  // it allows) catch a wall top with free space above it and beside it.
  struct Case {
    const char* what;
    std::vector<std::vector<int32_t>> cells;
    int32_t topRow;  // of the ledge caught; -1: none, the hop stops (71)
  };
  const Case cases[] = {
      {"a wall four rows high", column(12, 10, 13, 20), 10},
      {"a wall five rows high: beyond the hop's reach", column(12, 9, 13, 20), -1},
      {"a tall wall", column(12, 0, 13, 20), -1},
      {"a wall topped by a block toward the hero", join(column(12, 10, 13, 20), {{11, 9, 20}}), -1},
      {"a wall covered by another block", join(column(12, 9, 13, 20), {{12, 8, 20}}), -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    map(c.cells);
    pose(9, kAtWallX, kFloorY);
    hero->vy = -4608;
    keys(GK_DIR_UP);
    stepWhile(9, 20);
    if (c.topRow < 0) {
      EXPECT_EQ(hero->anim, 71);
      continue;
    }
    EXPECT_EQ(hero->anim, 27);
    EXPECT_EQ(hero->x, 12 * 48);  // on the block's side
    EXPECT_EQ(hero->y, c.topRow * 48 - 1);
    EXPECT_EQ(hero->vy, 0);
    EXPECT_EQ(hero->ay, 0);
  }
}

TEST_F(HeroWalls, TheStopOnTheWallHandsOverToTheSlideInTheSameFrame) {
  struct Case {
    int32_t wall;
    int32_t want;  // after the frame of the stop's end
  };
  for (const Case& c : {Case{20, 4}, Case{22, 4}, Case{21, 24}, Case{19, 24}}) {
    SCOPED_TRACE(c.wall);
    map(column(12, 0, 13, c.wall));
    pose(71, kAtWallX, kInAirY);
    EXPECT_TRUE(stepWhile(71, 10));
    EXPECT_EQ(hero->anim, c.want);
    if (c.want != 4) continue;
    EXPECT_EQ(hero->vx, 0);
    EXPECT_EQ(hero->vy, 256);
    EXPECT_EQ(hero->ay, 2304);
    const int32_t y = hero->y;
    step();
    EXPECT_EQ(hero->anim, 4);
    EXPECT_EQ(hero->vy, 2560);  // the gravity acted once
    EXPECT_EQ(hero->y, y + 1);
  }
  // Beside a platform the hero hops up (cActor::grabbedPlatform) any wall
  // holds the slide.
  map(column(12, 0, 13, 21));
  cActor::grabbedPlatform = actor(cActor::MOVING_PLATFORM, 9);
  pose(71, kAtWallX, kInAirY);
  stepWhile(71, 10);
  EXPECT_EQ(hero->anim, 4);
  cActor::grabbedPlatform = nullptr;
  // The slide ends on the ground under the ground control.
  map(column(12, 0, 13, 20));
  pose(4, kAtWallX, kFloorY - 60);
  hero->vy = 2560;
  EXPECT_TRUE(stepWhile(4, 20));
  EXPECT_EQ(hero->y, kFloorY);
  EXPECT_TRUE(hero->anim == 0 || hero->anim == 26) << hero->anim;
}

TEST_F(HeroWalls, UpOrABackKeyKicksOffTheWallIntoTheWallKickFlight) {
  struct Case {
    const char* what;
    int32_t held;
    bool kicks;
  };
  const Case cases[] = {
      {"UP", GK_DIR_UP, true},
      {"LEFT", GK_DIR_LEFT, true},
      {"'1'", GK_1, true},
      {"RIGHT (toward the wall)", GK_DIR_RIGHT, false},
      {"'3'", GK_3, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    map(column(12, 0, 13, 20));
    pose(4, kAtWallX, kInAirY);
    hero->vy = 2560;
    const int32_t before = puffs();
    keys(c.held);
    step();
    if (!c.kicks) {
      EXPECT_EQ(hero->anim, 4);
      EXPECT_EQ(puffs(), before);
      continue;
    }
    ASSERT_EQ(hero->anim, 6);
    EXPECT_EQ(puffs(), before + 1);
    keys(0);
    step();  // the slide's last speed moves the hero once more
    const int32_t y = hero->y;
    EXPECT_TRUE(stepWhile(6, 10));
    EXPECT_EQ(hero->y, y);  // held still on the wall
    EXPECT_EQ(hero->anim, 10);
    EXPECT_TRUE(hero->facing);  // away from the wall
    EXPECT_EQ(hero->vx, -5632);
    EXPECT_EQ(hero->vy, -3840);
  }
  // Facing left the kick goes right.
  map(column(7, 0, 13, 20));
  pose(4, 8 * 48 + 20, kInAirY, true);
  keys(GK_DIR_RIGHT);
  step();
  ASSERT_EQ(hero->anim, 6);
  keys(0);
  stepWhile(6, 10);
  EXPECT_EQ(hero->anim, 10);
  EXPECT_FALSE(hero->facing);
  EXPECT_EQ(hero->vx, 5632);
  EXPECT_EQ(int32_t{cActor::jumpStartY}, hero->y);
}

TEST_F(HeroWalls, UnderACeilingOf20TheKickFallsAwayFromTheWall) {
  // The ceiling tile over the head, in the hero's own column.
  map(join(column(12, 0, 13, 20), {{kAtWallX / 48, (kInAirY - 96) / 48, 20}}));
  pose(6, kAtWallX, kInAirY);
  EXPECT_TRUE(stepWhile(6, 10));
  EXPECT_EQ(hero->anim, 24);
  EXPECT_EQ(hero->vy, 0);
  EXPECT_EQ(hero->ay, 2304);
  EXPECT_EQ(hero->vx, -5632);
  EXPECT_TRUE(hero->facing);
}

TEST_F(HeroWalls, AWallOf22StopsTheFlightAndThenTheHeroSlidesSlowly) {
  map(column(12, 0, 13, 22));
  pose(24, kAtWallX, kInAirY - 100);
  hero->vx = 1536;
  step();
  ASSERT_EQ(hero->anim, 8);
  EXPECT_EQ(hero->nextAnim, 5);
  EXPECT_EQ(hero->vx, 0);
  EXPECT_EQ(hero->vy, 0);
  // It holds there while the stop plays (13 frames), then slides.
  const int32_t y = hero->y;
  int32_t frames = 0;
  while (hero->anim == 8 && frames < 30) {
    step();
    ++frames;
  }
  EXPECT_EQ(hero->y, y);
  EXPECT_EQ(frames, 13);
  ASSERT_EQ(hero->anim, 5);
  EXPECT_EQ(hero->nextAnim, -1);
  EXPECT_EQ(hero->prevAnim, 8);
  std::vector<int32_t> vy;
  for (int i = 0; i < 3; ++i) {
    step();
    ASSERT_EQ(hero->anim, 5);
    EXPECT_EQ(hero->ay, 85);
    vy.push_back(hero->vy);
  }
  EXPECT_EQ(vy, (std::vector<int32_t>{256, 341, 426}));
  EXPECT_EQ(int32_t{cActor::heroGrabAllowed}, 0);
  EXPECT_EQ(int32_t{cActor::fallStartY}, hero->y);
}

TEST_F(HeroWalls, A20WallBesideTheHeadAndTheFeetStartsTheSlide) {
  struct Case {
    const char* what;
    std::vector<std::vector<int32_t>> cells;
    int32_t want;
  };
  // The box reaches rows 4-6 (top 208 to bottom 303); the row above the head is 3.
  const Case cases[] = {
      {"20s from above the head to below the feet", column(12, 0, 13, 20), 5},
      {"a 21 above the head", join(column(12, 4, 13, 20), {{12, 3, 21}}), 24},
      {"a wall of 21", column(12, 0, 13, 21), 24},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    map(c.cells);
    pose(24, kAtWallX, 304);
    hero->vx = 1536;
    step();
    EXPECT_EQ(hero->anim, c.want);
    if (c.want == 5) {
      EXPECT_EQ(hero->vx, 0);
    } else {
      EXPECT_EQ(hero->vx, 1536);  // along the wall
    }
    // Flush against it: the snap puts the box's right edge on the column
    // boundary (the focus recomputes the boxes of a hero in the air).
    EXPECT_EQ(right(), 12 * 48);
  }
  // In the slide the hero keeps sliding at 3840.
  map(column(12, 0, 13, 20));
  pose(5, kAtWallX, 304);
  step();
  step();
  EXPECT_EQ(hero->anim, 5);
  EXPECT_EQ(hero->vy, 3840);
}

TEST_F(HeroWalls, TheKeysKickTheHeroOffTheSlideInTheNextFrame) {
  map(column(12, 0, 13, 20));
  pose(5, kAtWallX, 304);
  keys(GK_DIR_UP);
  step();
  EXPECT_EQ(hero->anim, 5);
  EXPECT_EQ(hero->stateCounter, 1);  // the kick asked for
  const int32_t before = puffs();
  keys(0);
  step();
  ASSERT_EQ(hero->anim, 6);
  EXPECT_EQ(hero->stateCounter, 0);  // taken
  EXPECT_EQ(puffs(), before + 1);
  EXPECT_EQ(hero->vx, 0);
  EXPECT_EQ(hero->vy, 0);
  keys(0);
  stepWhile(6, 10);
  EXPECT_EQ(hero->anim, 10);
  EXPECT_EQ(hero->vx, -5632);
  EXPECT_EQ(hero->vy, -3840);
  // A wall that holds no slide (21) gives no kick.
  map(column(12, 0, 13, 21));
  pose(24, kAtWallX, 304);
  hero->stateCounter = 1;
  keys(GK_DIR_UP);
  step();
  EXPECT_EQ(hero->anim, 24);
}

TEST_F(HeroWalls, FromTheStop8TheKickComesOnlyAfterItsFrame11) {
  map(column(12, 0, 13, 22));
  pose(8, kAtWallX, kInAirY);
  hero->nextAnim = 5;
  keys(GK_DIR_UP);
  int32_t lastFrame = -1;
  for (int32_t i = 0; i < 20 && hero->anim == 8; ++i) {
    lastFrame = hero->frame;
    step();
  }
  EXPECT_EQ(hero->anim, 6);
  EXPECT_EQ(lastFrame, 12);
  // Without the keys the stop ends in the slide it queued, or else in a kick.
  for (const int32_t queued : {5, -1}) {
    pose(8, kAtWallX, kInAirY);
    hero->nextAnim = queued;
    keys(0);
    stepWhile(8, 20);
    EXPECT_EQ(hero->anim, queued == 5 ? 5 : 6) << queued;
    EXPECT_EQ(hero->nextAnim, -1);
  }
}

TEST_F(HeroWalls, TheSlideEndsWhereTheWallEndsBelowTheFeet) {
  // The wall reaches down to row 8; the feet row is 9.
  map(column(12, 0, 8, 20));
  pose(5, kAtWallX, 9 * 48 + 10);
  step();
  EXPECT_EQ(hero->anim, 24);
  EXPECT_EQ(hero->vy, 3840);
  EXPECT_EQ(hero->vx, 0);
  // Where it goes on below, the slide goes on.
  map(column(12, 0, 13, 20));
  pose(5, kAtWallX, 9 * 48 + 10);
  step();
  EXPECT_EQ(hero->anim, 5);
}

// ---- the two walls ---------------------------------------------------------------------------------

using HeroWallsShaft = HeroWallTest;

TEST_F(HeroWallsShaft, TheHeroPushesOffOneWallAndCatchesTheOther) {
  // The shaft between columns 7 and 12.
  map(join(column(7, 0, 13, 20), column(12, 0, 13, 20)));
  pose(235, kAtWallX, 300);
  step();
  EXPECT_EQ(hero->vy, 1536);
  keys(0, GK_DIR_RIGHT);  // toward the wall: nothing
  step();
  EXPECT_EQ(hero->anim, 235);
  keys(0, GK_DIR_LEFT);
  std::vector<std::string> c = stepCalls();
  EXPECT_EQ(hero->anim, 236);
  EXPECT_EQ(count(c, "SoundPlayer::play 21 "), 1);
  keys(0);
  bool pushSound = false;
  for (int i = 0; i < 10 && hero->anim == 236; ++i)
    pushSound = count(stepCalls(), "SoundPlayer::play 27 ") == 1;
  EXPECT_TRUE(pushSound);
  ASSERT_EQ(hero->anim, 237);
  EXPECT_EQ(hero->vx, -4096);
  EXPECT_FALSE(hero->facing);  // still facing the wall it left
  for (int i = 0; i < 30 && hero->anim == 237; ++i) step();
  ASSERT_EQ(hero->anim, 238);
  cActor::updateBoxes(hero);
  EXPECT_EQ(left(), 8 * 48);  // out of the other wall
  EXPECT_EQ(hero->vx, 0);
  stepWhile(238, 10);
  EXPECT_EQ(hero->anim, 235);
  EXPECT_TRUE(hero->facing);  // facing the new wall
  EXPECT_EQ(hero->vy, 1536);
  // The hurt on the wall goes back to the clinging.
  pose(263, kAtWallX, 300);
  step();
  EXPECT_EQ(hero->vy, 1536);
  stepWhile(263, 10);
  EXPECT_EQ(hero->anim, 235);
}

}  // namespace
}  // namespace gametest
