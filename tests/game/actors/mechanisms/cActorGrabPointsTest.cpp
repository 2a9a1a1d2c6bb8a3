// The grab point, the hang bar, the swing target and the springboard: which
// hero each catches or throws, and where and how it leaves it (the
// mechanism's own update on a hero placed by hand).
#include "tests/support/game/HeroSwingTestSupport.h"

namespace gametest {
namespace {

constexpr int32_t kFalling = 15, kCrouch = 19;
constexpr int32_t kAirX = 480, kAirY = 400;  // in the air, well above the floor

class GrabPointTest : public HeroSwingTest {};

// The point stands at (490, 380) and the hero at (480, 400), close enough to touch yet different
// in both coordinates, so a catch shows as a move of 10 px right and 20 px up. A row's previous
// animation of -1 stands for no swing just left.
TEST_F(GrabPointTest, AnAirborneHeroIsCaughtUnlessItJustLeftASwing) {
  struct Row {
    const char* what;
    int32_t kind, heroAnim, prevAnim, expected;
  } rows[] = {
      {"kind 1 hangs", 1, kFalling, -1, 48},
      {"any other kind swings", 0, kFalling, -1, 50},
      {"kind 2 swings", 2, kFalling, -1, 50},
      {"the crouch 19 is caught", 0, kCrouch, -1, 50},
      {"just off a swing (50)", 0, kFalling, 50, kFalling},
      {"just off a swing exit (53)", 1, kFalling, 53, kFalling},
      {"in the flight of the jump off a swing (51)", 0, 52, 51, 52},
      {"standing is not caught", 0, 0, -1, 0},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    // Emptying the list by its count drops the previous row's point; the hero is still reached
    // through the fixture's pointer.
    cGame::actorCount = 0;
    cActor* point = mechanism(cActor::GRAB_POINT, 300, 0, kAirX + 10, kAirY - 20, {0, r.kind});
    point->value1 = r.kind;
    pose(r.heroAnim, kAirX, kAirY);
    // Set after the pose, so that the row's value is the one the update reads.
    hero->prevAnim = r.prevAnim;
    // Speeds and keys start non-zero, so the zeros expected after a catch prove that the catch
    // cleared them.
    hero->vx = 1024;
    hero->vy = 2048;
    keys(GK_DIR_RIGHT, GK_DIR_UP);
    cActor::heroInput = GK_DIR_UP;
    cActor::updateGrabPoint(point);
    EXPECT_EQ(hero->anim, r.expected);
    // A row that expects its own starting animation is a refusal: the hero must not have been
    // pulled to the point's x, 490.
    if (r.expected == r.heroAnim) {
      EXPECT_EQ(hero->x, kAirX);
      continue;
    }
    EXPECT_EQ(hero->x, point->x);
    EXPECT_EQ(hero->y, point->y);
    EXPECT_EQ(hero->vx, 0);
    EXPECT_EQ(hero->vy, 0);
    // The OR is 0 just when both masks are, so neither the held right key nor the pressed up key
    // outlives the catch.
    EXPECT_EQ(cGame::keysHeld | cGame::keysPressed, 0);
    EXPECT_EQ(cActor::heroInput, 0);
  }
}

// The hero stands in animation 0, so this touch is no catch: the flag and the link must come from
// contact alone.
TEST_F(GrabPointTest, AHangingPointTouchedSetsTheReleaseAndFindsItsLinkedActor) {
  cActor* other = mechanism(39, 301, 0, 800, 200);
  cActor* hanging = mechanism(cActor::GRAB_POINT, 302, 0, kAirX, kAirY, {0, 1, 0, 301});
  hanging->value1 = 1;
  hanging->linkedId = 301;
  cActor* swinging = mechanism(cActor::GRAB_POINT, 303, 0, kAirX, kAirY, {0, 0, 0, 301});
  swinging->linkedId = 301;
  pose(0, kAirX, kAirY);
  // The swinging point goes first, while the release flag is still 0; after the hanging point has
  // set it, this check could not tell the two kinds apart.
  cActor::updateGrabPoint(swinging);
  EXPECT_EQ(cActor::grabPointRelease, 0);
  EXPECT_EQ(swinging->linked, nullptr);
  cActor::updateGrabPoint(hanging);
  EXPECT_EQ(cActor::grabPointRelease, 1);
  // The update turned the id 301 into a pointer to the listed actor.
  EXPECT_EQ(hanging->linked, other);
  // Out of reach: nothing.
  cActor::grabPointRelease = 0;
  pose(0, kAirX + 200, kAirY);
  cActor::updateGrabPoint(hanging);
  EXPECT_EQ(cActor::grabPointRelease, 0);
}

class HangBarTest : public HeroSwingTest {};

TEST_F(HangBarTest, TheBarsAnimationAndTheHerosFacingChooseTheCatch) {
  struct Row {
    const char* what;
    int32_t barAnim;
    bool facingLeft;
    int32_t heroAnim, prevAnim, expected;
  } rows[] = {
      {"0 catches a hero facing right", 0, false, kFalling, -1, 85},
      {"0 ignores a hero facing left", 0, true, kFalling, -1, kFalling},
      {"1 catches a hero facing left", 1, true, kFalling, -1, 85},
      {"1 ignores a hero facing right", 1, false, kFalling, -1, kFalling},
      {"not the dive 89", 0, false, 89, -1, 89},
      {"not just off the launch 87", 0, false, kFalling, 87, kFalling},
      {"2 hangs either way", 2, true, kFalling, -1, 178},
      {"3 hangs either way", 3, false, kFalling, -1, 178},
      {"4 swings round", 4, false, kFalling, -1, 192},
      {"4 not again from 192", 4, false, kFalling, 192, kFalling},
      {"5 catches nothing", 5, false, kFalling, -1, kFalling},
      {"standing is not caught", 0, false, 0, -1, 0},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    cGame::actorCount = 0;
    cActor* bar = mechanism(cActor::HANG_BAR, 304, r.barAnim, kAirX, kAirY - 40);
    pose(r.heroAnim, kAirX, kAirY, r.facingLeft);
    hero->prevAnim = r.prevAnim;
    hero->vy = 1024;
    cActor::updateHangBar(bar);
    EXPECT_EQ(hero->anim, r.expected);
    // For a refused hero the unchanged animation is the whole check; its speed and place are not
    // compared.
    if (r.expected == r.heroAnim) continue;
    EXPECT_EQ(hero->vx | hero->vy, 0);
    EXPECT_EQ(hero->x, kAirX);
    const int32_t barBottom = IntArray::get(bar->collisionBox, 3);
    // The catch moves the hero, so its box is rebuilt before its top is read.
    cActor::updateBoxes(hero);
    // Placed against the bar's bottom by the top of its box, then moved up.
    const int32_t up = r.expected == 85 ? 4 : r.expected == 178 ? 7 : 0;
    EXPECT_EQ(top(), barBottom - up);
    // The hang 178 ties the hero to the bar, while the catches 85 and 192 leave it without that
    // link.
    EXPECT_EQ(hero->linked == bar, r.expected == 178);
  }
}

// Animation 5 catches nothing, as the table above shows, so what is seen here is the ride and the
// release. The bar starts at x 600 and must end at the platform's 300.
TEST_F(HangBarTest, ABarRidesItsLinkedActorAndLetsAHeroThatLeftItGo) {
  cActor* platform = mechanism(39, 305, 0, 300, 200);
  cActor* bar = mechanism(cActor::HANG_BAR, 306, 5, 600, 300);
  bar->linked = platform;
  pose(0, kAirX, 671);
  // The hero is linked to the bar but stands in animation 0, which is how the bar can tell that it
  // no longer hangs.
  cActor::setLinked(hero, bar);
  cActor::updateHangBar(bar);
  // Its top against the platform's bottom, centred under it.
  EXPECT_EQ(bar->x, platform->x);
  EXPECT_EQ(IntArray::get(cActor::updateBoxes(bar), 1), IntArray::get(platform->collisionBox, 3));
  EXPECT_EQ(hero->linked, nullptr);
}

class SwingTargetTest : public HeroSwingTest {};

// The flight to a goal covers the distance in 14 frames, with speeds in 1/256 pixel: 140 px right
// gives 140 * 256 / 14 = 2560, and 70 px up gives -1280. A goal y of 0 is still a goal: from y 400
// it gives -102400 / 14, cut to -7314. Without a goal the leap is 5632 sideways, against the
// target's facing, and the fall speed of 300 is kept.
TEST_F(SwingTargetTest, ASwingingHeroHangsIsLaunchedOrFliesToTheGoal) {
  struct Row {
    const char* what;
    int32_t targetAnim, heroAnim;
    bool leap, targetFacing;
    int32_t goalX, goalY, goalScale;
    int32_t anim, vx, vy;
  } rows[] = {
      {"no leap: the timed hang", 7, 55, false, false, 0, 0, 0, 117, 0, 0},
      {"no leap from 62", 8, 62, false, false, 0, 0, 0, 117, 0, 0},
      {"leap, no goal, target facing right", 9, 66, true, false, 0, 0, 0, 103, -5632, 300},
      {"leap, no goal, target facing left", 9, 64, true, true, 0, 0, 0, 103, 5632, 300},
      {"leap to a goal, shrinking", 7, 55, true, false, kAirX + 140, kAirY - 70, 50, 105, 2560, -1280},
      {"leap to a goal, growing", 7, 55, true, false, kAirX - 140, 0, 150, 104, -2560,
       -kAirY * 256 / 14},
      {"not swinging", 7, kFalling, false, false, 0, 0, 0, kFalling, 100, 300},
      {"a target in animation 6", 6, 55, false, false, 0, 0, 0, 55, 100, 300},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    cGame::actorCount = 0;
    cActor* target = mechanism(cActor::SWING_TARGET, 307, r.targetAnim, kAirX, kAirY);
    target->facing = r.targetFacing;
    // The catch area (the target's own boxes come from its scale at set-up).
    target->attackBox = newBox(kAirX - 50, kAirY - 150, kAirX + 50, kAirY + 10);
    pose(r.heroAnim, kAirX, kAirY);
    hero->vx = 100;
    hero->vy = 300;
    // A leftover count, so that the timed hang has to reset it to 0.
    hero->timer = 9;
    cActor::heroLeapRequest = r.leap ? 1 : 0;
    // The goal is shared static state, so every row writes all three values, zeros included;
    // otherwise a goal could carry over into the next row.
    cActor::swingGoalX = r.goalX;
    cActor::swingGoalY = r.goalY;
    cActor::swingGoalScale = r.goalScale;
    cActor::updateSwingTarget(target);
    EXPECT_EQ(hero->anim, r.anim);
    EXPECT_EQ(hero->vx, r.vx);
    EXPECT_EQ(hero->vy, r.vy);
    if (r.anim == 117) {
      EXPECT_EQ(hero->timer, 0);
      EXPECT_EQ(hero->stateCounter, 45);
    }
    // The goal's scale picks the flight animation, 105 for 50 and 104 for 150, and is also handed
    // to the hero as the scale to reach.
    if (r.anim == 104 || r.anim == 105) EXPECT_EQ(hero->targetScale, r.goalScale);
  }
}

class SpringboardTest : public HeroSwingTest {};

// A positive y speed is downward. The offsets test both edges from either side: exactly on an edge
// is outside, one pixel in is enough.
TEST_F(SpringboardTest, OnlyAFallingHeroStrictlyInsideTheBoxIsThrown) {
  constexpr int32_t kBoardX = 480, kBoardY = 671;
  struct Row {
    const char* what;
    int32_t dx, vy;
    bool thrown;
  } rows[] = {
      {"at the left edge", -kBoxHalf, 512, false},
      {"one pixel inside the left edge", -kBoxHalf + 1, 512, true},
      {"at the centre", 0, 512, true},
      {"one pixel inside the right edge", kBoxHalf - 1, 512, true},
      {"at the right edge", kBoxHalf, 512, false},
      {"rising", 0, -512, false},
      {"at rest", 0, 0, false},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    cGame::actorCount = 0;
    cActor* board = mechanism(cActor::SPRINGBOARD, 308, 0, kBoardX, kBoardY);
    pose(kFalling, kBoardX + r.dx, kBoardY - 20, true);
    hero->vy = r.vy;
    // A value the throw does not produce, so the 2 expected below must have been written by it.
    cActor::jumpDirection = -1;
    const std::vector<std::string> calls = callsOf([&] { cActor::updateSpringboard(board); });
    EXPECT_EQ(hero->anim == 16, r.thrown);
    EXPECT_EQ(board->anim == 1, r.thrown);
    // The space after 21 keeps a longer number such as 210 from matching.
    EXPECT_EQ(has(calls, "SoundPlayer::play 21 "), r.thrown);
    if (!r.thrown) continue;
    EXPECT_EQ(hero->vy, -19200);
    EXPECT_EQ(hero->vx, 15);
    EXPECT_EQ(cActor::jumpDirection, 2);  // facing left
    // The throw centres the hero on the board, whatever offset it landed with.
    EXPECT_EQ(hero->x, kBoardX);
    EXPECT_EQ(hero->y, kBoardY - kBoxSize + 1);
  }
}

// The board starts in its throw, animation 1, with the hero 320 px away, so the return to 0 comes
// from the animation running out and nothing sets it off again.
TEST_F(SpringboardTest, TheThrowPlaysOutAndTheBoardWaitsAgain) {
  cActor* board = mechanism(cActor::SPRINGBOARD, 309, 1, 480, 671);
  pose(0, 800, 671);
  // The limit of 10 frames makes a board stuck in animation 1 fail the check below instead of
  // looping forever.
  for (int32_t i = 0; i < 10 && board->anim == 1; ++i) frame();
  EXPECT_EQ(board->anim, 0);
  EXPECT_EQ(hero->anim, 0);
}

}  // namespace
}  // namespace gametest
