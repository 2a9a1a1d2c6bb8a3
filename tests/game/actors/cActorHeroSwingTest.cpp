// The hero's states on grab points, hang bars and swing targets, frame by
// frame: when a swing's jump key takes effect, the hang bar's keys by its
// parameter 8, the drop-launch-dive chain and where the dive and the leap
// end, the swing target's timed hang and the flight to a goal point.
#include "tests/support/game/HeroSwingTestSupport.h"

namespace gametest {
namespace {

constexpr int32_t kAirX = 480, kAirY = 400;
// 671 is 14 * 48 - 1, one pixel above a multiple of 48, like the heights 479 and 527 that a
// dropped hero gets in cActorInitTest.cpp. The leap starts from here.
constexpr int32_t kFloorFeet = 671;

class HeroOnGrabPointTest : public HeroSwingTest {
 protected:
  // The hero swinging (50) in the air at frame f.
  void swingingAt(int32_t f, bool facingLeft = false) {
    pose(50, kAirX, kAirY, facingLeft);
    atFrame(50, f);
    // 49 is the state that leads from the hang (48) into the swing, so the hero seems to have
    // arrived in the usual way.
    hero->prevAnim = 49;
  }
  // Frames until the hero leaves 50; the swing's frame it left at (-1: never).
  int32_t leaveFrame(int32_t limit = 40) {
    // The frame is read before the step, so the result is the swing frame whose step left 50 and
    // not a frame of the next animation. The default limit of 40 covers three full rounds of the
    // 12 frames.
    for (int32_t i = 0; i < limit; ++i) {
      const int32_t f = hero->frame;
      step();
      // The key lasts for a single step. When the hero leaves several frames later, the jump must
      // come from a remembered request and not from a key that is still down.
      keys(0, 0);
      if (hero->anim != 50) return f;
    }
    return -1;
  }
};

TEST_F(HeroOnGrabPointTest, AJumpKeyAtAnyFrameLeavesTheSwingOnlyAtFrames8To11) {
  for (int32_t f = 0; f < 12; ++f) {
    SCOPED_TRACE(f);
    swingingAt(f);
    keys(0, GK_DIR_UP);
    // Pressed at frame 3, the jump waits for the step at frame 8; pressed at frame 10, it goes at
    // once and leaveFrame returns 10.
    EXPECT_EQ(leaveFrame(), f >= 8 ? f : 8);
    EXPECT_EQ(hero->anim, 51);
    EXPECT_EQ(cActor::jumpStartY, kAirY);
    EXPECT_EQ(cActor::grabJumpPending, 0);
  }
}

TEST_F(HeroOnGrabPointTest, TheKeysChooseTheJumpsSideAndATurn) {
  struct Row {
    const char* what;
    bool facingLeft;
    int32_t key;
    bool jumps, facingLeftAfter;
    int32_t direction;
  } rows[] = {
      {"'1' facing right: the jump turns left", false, GK_1, true, true, 2},
      {"'3' facing right: straight on", false, GK_3, true, false, 1},
      {"'3' facing left: the jump turns right", true, GK_3, true, false, 1},
      {"'1' facing left: straight on", true, GK_1, true, true, 2},
      {"UP facing left", true, GK_DIR_UP, true, true, 2},
      {"action facing right", false, GK_ACTION, true, false, 1},
      {"the back key turns at frame 0", false, GK_DIR_LEFT, false, true, -1},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    // These statics outlive a row, so each row clears them. No jumping row expects a direction of
    // -1, so a leftover cannot pass for the 1 or 2 that the jump has to write.
    cActor::grabTurnPending = 0;
    cActor::grabJumpPending = 0;
    cActor::jumpDirection = -1;
    swingingAt(3, r.facingLeft);
    keys(0, r.key);
    if (r.jumps) {
      EXPECT_EQ(leaveFrame(), 8);
      EXPECT_EQ(hero->anim, 51);
      EXPECT_EQ(cActor::jumpDirection, r.direction);
    } else {
      // Through frames 3-11 unturned, turned at frame 0, then swinging on.
      for (int32_t i = 0; i < 9; ++i) step();
      // Nine steps from frame 3 run through 11 and wrap to 0. The facing is still the old one
      // here, because the turn is made by the next step, the one that starts at frame 0.
      EXPECT_EQ(hero->frame, 0);
      EXPECT_EQ(hero->facing, r.facingLeft);
      step();
      EXPECT_EQ(hero->frame, 1);
      EXPECT_EQ(hero->anim, 50);
    }
    EXPECT_EQ(hero->facing, r.facingLeftAfter);
    EXPECT_EQ(cActor::grabTurnPending, 0);
  }
}

TEST_F(HeroOnGrabPointTest, TheJumpOffEndsInTheFlightAwayFromTheFacing) {
  for (const bool facingLeft : {false, true}) {
    SCOPED_TRACE(facingLeft);
    pose(51, kAirX, kAirY, facingLeft);
    stepWhile(51);
    EXPECT_EQ(hero->anim, 52);
    // 2304 is 9 * 256. Facing left means a shrinking x and so a negative speed, while vy stays
    // positive, which is downwards, on both sides.
    EXPECT_EQ(hero->vx, facingLeft ? -2304 : 2304);
    EXPECT_EQ(hero->vy, 1024);
  }
}

TEST_F(HeroOnGrabPointTest, TheHangGoesToTheSwingOrLetsGo) {
  pose(48, kAirX, kAirY);
  keys(GK_DIR_RIGHT);
  step();
  EXPECT_EQ(hero->anim, 49);
  stepWhile(49);
  EXPECT_EQ(hero->anim, 50);  // the key still held
  pose(48, kAirX, kAirY);
  keys(0);
  cActor::grabPointRelease = 1;
  step();
  EXPECT_EQ(hero->anim, 48);  // not before the animation has played
  // The release flag is set again before each step, so the test does not rely on a step leaving it
  // set. The limit of 10 ends the loop if the hang never lets go.
  for (int32_t i = 0; i < 10 && hero->anim == 48; ++i) {
    cActor::grabPointRelease = 1;
    step();
  }
  EXPECT_EQ(hero->anim, 106);
  // The let-go animation 106 continues with whatever nextAnim names, and using it resets the field
  // to -1.
  hero->nextAnim = 110;
  stepWhile(106);
  EXPECT_EQ(hero->anim, 110);
  EXPECT_EQ(hero->nextAnim, -1);
}

class HeroOnHangBarTest : public HeroSwingTest {
 protected:
  // The hero hanging (178) from a bar in animation `barAnim` whose
  // parameter 8 is p.
  cActor* hangFrom(int32_t barAnim, int32_t p, bool facingLeft) {
    // Emptying the actor list drops the bar of the previous row, so the 18 rows do not pile up
    // bars at the same place.
    cGame::actorCount = 0;
    cActor* bar = mechanism(cActor::HANG_BAR, 310, barAnim, kAirX, kAirY - 120, {0, p});
    pose(178, kAirX, kAirY, facingLeft);
    cActor::setLinked(hero, bar);
    return bar;
  }
};

TEST_F(HeroOnHangBarTest, Parameter8FacingAndKeyGiveJumpOffTurnOrNothing) {
  enum Outcome { Jump, Turn, Nothing };
  // Parameter 8 limits the jump but not the turn: 0 allows both sides, 1 only the left and 2 only
  // the right. A key against the facing turns the hero whatever the parameter is, and UP counts as
  // a jump to the side he faces. With p 1, facing right, '3' does nothing but '1' turns him left.
  struct Row {
    int32_t p;
    bool facingLeft;
    int32_t key;
    Outcome outcome;
  } rows[] = {
      {0, true, GK_1, Jump},     {0, false, GK_1, Turn},     {0, false, GK_3, Jump},
      {0, true, GK_3, Turn},     {0, true, GK_DIR_UP, Jump}, {0, false, GK_DIR_UP, Jump},
      {1, true, GK_1, Jump},     {1, false, GK_1, Turn},     {1, false, GK_3, Nothing},
      {1, true, GK_3, Turn},     {1, true, GK_DIR_UP, Jump}, {1, false, GK_DIR_UP, Nothing},
      {2, true, GK_1, Nothing},  {2, false, GK_1, Turn},     {2, false, GK_3, Jump},
      {2, true, GK_3, Turn},     {2, true, GK_DIR_UP, Nothing}, {2, false, GK_DIR_UP, Jump},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(testing::Message() << "p8 " << r.p << " facing " << (r.facingLeft ? "left" : "right")
                                    << " key " << r.key);
    // The bar has to be in animation 3, or the keys could not make the hero jump and the Jump rows
    // would fail.
    cActor* bar = hangFrom(3, r.p, r.facingLeft);
    keys(0, r.key);
    step();
    switch (r.outcome) {
      case Jump:
        EXPECT_EQ(hero->anim, 177);
        EXPECT_EQ(hero->linked, nullptr);
        EXPECT_EQ(hero->facing, r.facingLeft);
        break;
      case Turn:
        EXPECT_EQ(hero->anim, 178);
        EXPECT_EQ(hero->facing, !r.facingLeft);
        EXPECT_EQ(hero->linked, bar);
        break;
      case Nothing:
        EXPECT_EQ(hero->anim, 178);
        EXPECT_EQ(hero->facing, r.facingLeft);
        break;
    }
  }
}

TEST_F(HeroOnHangBarTest, TheHangFollowsTheBarAndOnlyABarInAnimation3LetsTheKeysJump) {
  cActor* bar = hangFrom(2, 0, false);
  keys(0, GK_DIR_UP);
  step();
  EXPECT_EQ(hero->anim, 178);
  // Element 3 of a box is its bottom edge, so the hero's top is held 7 pixels above the bar's
  // lower edge.
  EXPECT_EQ(top(), IntArray::get(bar->collisionBox, 3) - 7);
  EXPECT_EQ(hero->x, bar->x);
  keys(0, GK_DIR_LEFT);
  step();
  EXPECT_TRUE(hero->facing);
  keys(0, GK_DIR_DOWN);
  step();
  EXPECT_NE(hero->anim, 178);  // let go: falling
  EXPECT_TRUE(cActor::isFallAnim(hero->anim) || hero->anim == 24) << hero->anim;
}

TEST_F(HeroOnHangBarTest, TheDropWaitLaunchAndDiveEndOnTheFloorOrOnASlope) {
  for (const int32_t under : {20, 14, 16}) {
    SCOPED_TRACE(under);
    std::vector<std::vector<int32_t>> floorRow;
    for (int32_t x = 0; x < 20; ++x) floorRow.push_back({x, 13, under});
    // For 20 the map gets no extra cells and the dive runs down to the floor of the plain map. For
    // 14 and 16 a whole row of that value is laid at row 13, and the dive ends in 139 instead of
    // 22.
    map(under == 20 ? std::vector<std::vector<int32_t>>{} : floorRow);
    cGame::level = 1;
    pose(85, 200, 300);
    stepWhile(85);
    ASSERT_EQ(hero->anim, 86);
    ASSERT_NE(hero->child, nullptr);
    EXPECT_EQ(hero->child->anim, 28);
    step();
    EXPECT_EQ(hero->anim, 86);  // waits for a key
    keys(0, GK_DIR_UP);
    // Calls are recorded for this one step, so the count shows that the launch sound starts with
    // the key press, once.
    const std::vector<std::string> calls = stepCalls();
    keys(0);
    EXPECT_EQ(hero->anim, 88);
    EXPECT_EQ(count(calls, "SoundPlayer::play 21 "), 1);
    EXPECT_EQ(cActor::jumpDirection, 1);
    EXPECT_EQ(hero->child, nullptr);
    stepWhile(88);
    ASSERT_EQ(hero->anim, 89);
    EXPECT_EQ(hero->vx, 5120);
    EXPECT_EQ(hero->vy, 5120);
    step();
    // Level index 1: the dive gains 2 more each frame.
    EXPECT_EQ(hero->vx, 5120 + 1024 + 2);
    EXPECT_EQ(hero->vy, 5120 + 1024);
    stepWhile(89, 60);
    EXPECT_EQ(hero->anim, under == 20 ? 22 : 139);
  }
}

TEST_F(HeroOnHangBarTest, TheHintAfterTheDropIsIcon30OnlyOnLevel4OrForActor397Or97EighthInTheDrawList) {
  struct Row {
    const char* what;
    int32_t level, drawCount, eighthId, icon;
  } rows[] = {
      {"no draw list entries", 0, 0, -1, 28},
      {"seven entries: the eighth is not read", 0, 7, 97, 28},
      {"the eighth is 97", 0, 8, 97, 30},
      {"the eighth is 397", 0, 12, 397, 30},
      {"the eighth is another actor", 0, 8, 98, 28},
      {"the eighth slot empty", 0, 8, -1, 28},
      {"level index 4", 4, 0, -1, 30},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    cGame::level = r.level;
    cGame::drawCount = r.drawCount;
    ObjectArray* list = ObjectArray::newArray(600);
    // Index 7 is the eighth entry. It is filled even in the row with a drawCount of 7, which shows
    // that the count decides and not what the slot holds.
    if (r.eighthId >= 0) ObjectArray::set(list, 7, actor(39, r.eighthId));
    cGame::drawLists = list;
    // Without this the icon of the previous row could satisfy the checks below.
    hero->child = nullptr;
    pose(85, 200, 300);
    stepWhile(85);
    ASSERT_EQ(hero->anim, 86);
    ASSERT_NE(hero->child, nullptr);
    EXPECT_EQ(hero->child->anim, r.icon);
    EXPECT_EQ(hero->child->y, hero->y + 100 - 30);  // attached 30 above (x, y + 100)
  }
}

TEST_F(HeroOnHangBarTest, TheLeapKeepsItsSpeedUntilACeilingOrAWallOf20s) {
  std::vector<std::vector<int32_t>> ceiling;
  for (int32_t x = 0; x < 20; ++x) ceiling.push_back({x, 6, 20});
  struct Row {
    const char* what;
    std::vector<std::vector<int32_t>> cells;
    int32_t endAnim;
  } rows[] = {
      {"a ceiling", ceiling, 22},
      {"a wall of 20s", column(14, 0, 13, 20), 5},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    map(r.cells);
    pose(139, 480, kFloorFeet);
    keys(0, GK_DIR_UP);
    const std::vector<std::string> calls = stepCalls();
    keys(0);
    ASSERT_EQ(hero->anim, 140);
    EXPECT_EQ(count(calls, "SoundPlayer::play 21 "), 1);
    int32_t frames = 0;
    // The speed is checked before each step, so a change in any frame of the leap is caught, not
    // only one at its end. 8192 is 32 * 256 on both axes, a straight diagonal with no gravity.
    while (hero->anim == 140 && frames < 30) {
      EXPECT_EQ(hero->vx, 8192);
      EXPECT_EQ(hero->vy, -8192);
      step();
      ++frames;
    }
    EXPECT_EQ(hero->anim, r.endAnim);
    // The OR is 0 only when all four values are 0, so one check covers speed and acceleration. It
    // applies to the wall, which stops the hero dead.
    if (r.endAnim == 5) EXPECT_EQ(hero->vx | hero->vy | hero->ax | hero->ay, 0);
  }
}

class HeroOnSwingTargetTest : public HeroSwingTest {};

TEST_F(HeroOnSwingTargetTest, TheHangDropsTheHero105PixelsLowerTheFirstFrameItsTimeIsUp) {
  pose(117, kAirX, kAirY);
  hero->timer = 0;
  hero->stateCounter = 45;
  int32_t frames = 0;
  int32_t y = hero->y;
  while (hero->anim == 117 && frames < 60) {
    // The height is saved before each step, so after the loop y is the last height of the hang and
    // the drop of 105 is measured from there.
    y = hero->y;
    step();
    ++frames;
    if (hero->anim == 117) {
      ASSERT_NE(hero->child, nullptr);
      EXPECT_EQ(hero->child->anim, 30);
      EXPECT_EQ(hero->child->y, hero->y - 60);
    }
  }
  EXPECT_EQ(frames, 46);  // the timer passes 45 in the 46th frame
  EXPECT_EQ(hero->anim, 23);
  EXPECT_EQ(hero->y, y + 105);
  EXPECT_EQ(hero->child, nullptr);
}

TEST_F(HeroOnSwingTargetTest, AJumpKeyHeldPullsUp) {
  pose(117, kAirX, kAirY);
  hero->stateCounter = 45;
  // The key is only held, not newly pressed, and that is enough to end the hang on the first step,
  // long before the 45 frames are over.
  keys(GK_DIR_UP);
  step();
  EXPECT_EQ(hero->anim, 29);
  EXPECT_EQ(hero->child, nullptr);
}

TEST_F(HeroOnSwingTargetTest, TheFlightReachesItsGoalIn14FramesThenStops) {
  struct Row {
    int32_t dx, dy, scale, anim;
  } rows[] = {{280, -140, 60, 105}, {-70, 210, 140, 104}, {1000, 0, 100, 104}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.dx);
    pose(29, kAirX, kAirY);
    hero->prevAnim = 117;
    cActor::swingGoalX = kAirX + r.dx;
    cActor::swingGoalY = kAirY + r.dy;
    cActor::swingGoalScale = r.scale;
    cActor::endSwingPullUp(hero);
    cActor::updateAnimation(hero);  // the frame's animation step
    ASSERT_EQ(hero->anim, r.anim);
    EXPECT_EQ(hero->targetScale, r.scale);
    // The way is split evenly over 14 frames: 280 / 14 is 20 pixels a frame and -140 / 14 is -10.
    // 1000 / 14 is not whole, hence the tolerance of 1 pixel below.
    for (int32_t i = 0; i < 14; ++i) step();
    EXPECT_NEAR(hero->x, kAirX + r.dx, 1);
    EXPECT_NEAR(hero->y, kAirY + r.dy, 1);
    EXPECT_EQ(hero->vx, 0);
    EXPECT_EQ(hero->vy, 0);
    stepWhile(r.anim, 5);
    EXPECT_EQ(hero->anim, 23);
  }
}

TEST_F(HeroOnSwingTargetTest, WithoutAGoalThePullUpLaunchesTheHeroAhead) {
  for (const bool facingLeft : {false, true}) {
    SCOPED_TRACE(facingLeft);
    pose(29, kAirX, kAirY, facingLeft);
    hero->prevAnim = 117;
    keys(GK_DIR_UP, GK_DIR_UP);
    cActor::endSwingPullUp(hero);
    EXPECT_EQ(hero->anim, 103);
    EXPECT_EQ(hero->vx, facingLeft ? -5632 : 5632);
    // The pull-up clears held and pressed keys alike, so the UP that caused it cannot act again
    // during the launch.
    EXPECT_EQ(cGame::keysHeld | cGame::keysPressed, 0);
    step();
    EXPECT_EQ(hero->vy, 0);
    stepWhile(103);
    EXPECT_EQ(hero->anim, 22);
  }
}

}  // namespace
}  // namespace gametest
