// The pickups: the rewards and their caps (orbs, health up to the hero's
// maximum, nothing), the dropped pickup's notice ranges, pop-up and homing,
// its freeze while the hero is dead or hidden, and the auto-scroll pickup
// taken when the hero passes its depth.
#include "tests/support/game/HeroSwingTestSupport.h"

namespace gametest {
namespace {

constexpr int32_t kHeroX = 480, kFeet = 671;
// Squared-looking as they are, these are plain distances times 256: 75 * 256 = 19200 and 300 * 256
// = 76800.
constexpr int32_t kPlacedRange = 19200, kDroppedRange = 76800;

// Pickups are driven by direct calls, without a whole game frame, so a test picks the update in
// which something changes. A dropped pickup's aiState runs from 0 lying through 1 popping up and 2
// homing to 3 taken; 4 is scattered, which also leads to 2. The auto-scroll pickup has its own
// states.
class PickupTest : public HeroSwingTest {
 protected:
  void SetUp() override {
    HeroSwingTest::SetUp();
    cGame::levelStats = IntArray::newArray(6);
    pose(0, kHeroX, kFeet);
  }
  // A dropped pickup (type 106) of `anim` at (x, y) with its three data values.
  cActor* dropped(int32_t anim, int32_t x, int32_t y, int32_t range = kDroppedRange) {
    cActor* p = mechanism(cActor::DROPPED_PICKUP, 320, anim, x, y);
    p->data = IntArray::newArray(3);
    // Value 0 is the health gain and value 1 the notice range.
    IntArray::set(p->data, 0, 10);
    IntArray::set(p->data, 1, range);
    IntArray::set(p->data, 2, 100);
    return p;
  }
  static bool listed(cActor* a) {
    for (int32_t i = 0; i < cGame::actorCount; ++i)
      if (ObjectArray::get(cGame::actors, i) == a) return true;
    return false;
  }
  // Slot 3 of the level's statistics counts the orbs.
  static int32_t orbs() { return IntArray::get(cGame::levelStats, 3); }
};

TEST_F(PickupTest, ADroppedPickupGivesItsRewardCappedAndIsTakenEvenAtFullHealth) {
  struct Row {
    const char* what;
    // The animation chooses the reward: 0 an orb, 1 health, 2 nothing. The gain matters for health
    // alone and is cut at the maximum: 95 + 10 gives 100, not 105.
    int32_t anim, health, gain, healthAfter, orbsAfter;
    bool sound;
  } rows[] = {
      {"health below the cap", 1, 50, 10, 60, 0, true},
      {"health near the cap", 1, 95, 10, 100, 0, true},
      {"health at full", 1, 100, 10, 100, 0, true},
      {"a big gain is capped", 1, 20, 500, 100, 0, true},
      {"an orb", 0, 100, 10, 100, 1, true},
      {"nothing", 2, 50, 10, 50, 0, false},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    // Empties the actor list, so that pickups of earlier rows play no part.
    cGame::actorCount = 0;
    IntArray::set(cGame::levelStats, 3, 0);
    hero->health = r.health;
    cActor* p = dropped(r.anim, kHeroX, kFeet - 40);
    IntArray::set(p->data, 0, r.gain);
    bool taken = false;
    const std::vector<std::string> calls = callsOf([&] { taken = cActor::collectDroppedPickup(p); });
    EXPECT_TRUE(taken);
    EXPECT_EQ(hero->health, r.healthAfter);
    EXPECT_EQ(orbs(), r.orbsAfter);
    EXPECT_EQ(count(calls, "SoundPlayer::play 30 "), r.sound ? 1 : 0);
    EXPECT_EQ(p->anim, 3);
    EXPECT_EQ(p->aiState, 3);
    // The box is 8 wide and 4 high and ends at the pickup's own y, kFeet - 40.
    EXPECT_EQ(box(p->collisionBox), (std::vector<int32_t>{kHeroX - 4, kFeet - 44, kHeroX + 4, kFeet - 40}));
  }
  // Out of the hero's box: not taken.
  cActor* far = dropped(0, kHeroX + 200, kFeet - 40);
  EXPECT_FALSE(cActor::collectDroppedPickup(far));
  EXPECT_EQ(far->anim, 0);
}

TEST_F(PickupTest, ALyingPickupPopsUpNearbyHomesFromFartherAndWaitsOutOfRange) {
  struct Row {
    const char* what;
    // Two limits work together: the range decides whether the pickup reacts at all, then 70
    // decides how. At 100 a dropped pickup (range 300) homes, while a placed one (range 75) keeps
    // lying.
    int32_t dx, range, state;
  } rows[] = {
      {"within 70: pops up", 60, kDroppedRange, 1},
      {"from 70 on: homes at once", 100, kDroppedRange, 2},
      {"placed, beyond 75", 100, kPlacedRange, 0},
      {"placed, within 75", 60, kPlacedRange, 1},
      {"dropped, beyond 300", 330, kDroppedRange, 0},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    cGame::actorCount = 0;
    // At the height of the hero's upper body: the distance is dx alone.
    cActor* p = dropped(0, kHeroX + r.dx, kFeet - kBoxH, r.range);
    cActor::updateDroppedPickup(p);
    EXPECT_EQ(p->aiState, r.state);
    // Negative is upward: -2560 / 256 is 10 pixels a frame at the start.
    EXPECT_EQ(p->vy, r.state == 1 ? -2560 : 0);
  }
}

TEST_F(PickupTest, APoppingPickupHomesOnceMoreThan90AboveTheHeroAndReachesIt) {
  cActor* p = dropped(0, kHeroX + 30, kFeet - kBoxH + 10);
  cActor::updateDroppedPickup(p);
  ASSERT_EQ(p->aiState, 1);
  int32_t frames = 0;
  // The frame limit ends the loop even if the pickup never starts homing; the assertion after it
  // then fails.
  while (p->aiState == 1 && frames < 60) {
    // The move comes first, so the update judges the new height.
    cActor::updatePhysics(p);
    cActor::updateDroppedPickup(p);
    ++frames;
  }
  ASSERT_EQ(p->aiState, 2);
  EXPECT_GT(kFeet - p->y, 90);
  // The height is checked once a frame and a step is at most 10 pixels, so the pickup can be no
  // more than 10 past the limit of 90.
  EXPECT_LE(kFeet - p->y, 90 + 10);
  for (int32_t i = 0; i < 40 && p->aiState == 2; ++i) {
    cActor::updatePhysics(p);
    cActor::updateDroppedPickup(p);
  }
  EXPECT_EQ(p->aiState, 3);
  EXPECT_EQ(orbs(), 1);
}

TEST_F(PickupTest, DroppedPickupsFreezeWhileTheHeroIsDeadOrHidden) {
  for (const bool hidden : {false, true}) {
    SCOPED_TRACE(hidden);
    cGame::actorCount = 0;
    if (hidden) {
      hero->flags |= cActor::kFlagHidden;
    } else {
      cActor::setAnim(hero, 186);
    }
    cActor* p = dropped(0, kHeroX + 100, kFeet - kBoxH);
    p->aiState = 2;
    // Homing would set a new speed, so an unchanged 77 shows that the update left the pickup
    // alone.
    p->vx = 77;
    cActor::updateDroppedPickup(p);
    EXPECT_EQ(p->aiState, 2);
    EXPECT_EQ(p->vx, 77);
    // Both causes are undone, so that the second pass tests hiding without the death animation of
    // the first.
    hero->flags &= ~cActor::kFlagHidden;
    pose(0, kHeroX, kFeet);
  }
}

TEST_F(PickupTest, AScatteredPickupStopsOnItsFourthFrameAndHomes) {
  cActor* p = dropped(0, kHeroX + 200, kFeet - 200);
  p->aiState = 4;
  p->vx = 1000;
  p->vy = -1000;
  // Only the update runs here, no physics, so the speeds can change through the pickup's own logic
  // alone.
  for (int32_t i = 0; i < 3; ++i) {
    cActor::updateDroppedPickup(p);
    EXPECT_EQ(p->aiState, 4);
    EXPECT_EQ(p->vx, 1000);
  }
  cActor::updateDroppedPickup(p);
  EXPECT_EQ(p->aiState, 2);
  EXPECT_EQ(p->vx, 0);
  EXPECT_EQ(p->vy, 0);
}

TEST_F(PickupTest, AnAutoScrollPickupIsTakenWhenTheHeroPassesItsDepth) {
  struct Row {
    const char* what;
    // Here animation 4 is an orb and 5 is health. Health rises by 10 up to the cap: 50 gives 60,
    // 97 gives 100.
    int32_t anim, health, healthAfter, orbsAfter;
    bool sound;
  } rows[] = {
      {"an orb", 4, 50, 50, 1, true},
      {"health", 5, 50, 60, 0, true},
      {"health near full", 5, 97, 100, 0, true},
      {"health at full", 5, 100, 100, 0, true},
      {"anything else", 6, 50, 50, 0, false},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    cGame::actorCount = 0;
    IntArray::set(cGame::levelStats, 3, 0);
    hero->health = r.health;
    hero->z = 100;
    cActor* p = mechanism(cActor::PICKUP, 321, r.anim, kHeroX + 20, kFeet - 50);
    p->data = IntArray::newArray(1);
    // Not the gain: with 50 health the hero ends at 60, not at the cap.
    IntArray::set(p->data, 0, 100);
    p->z = 110;
    cActor::updatePickup(p);
    ASSERT_EQ(p->aiState, 1);
    cActor::updatePickup(p);
    EXPECT_EQ(p->aiState, 1);  // still ahead in depth
    EXPECT_LT(p->vx, 0);       // homing on the hero's x
    // Equal depth already counts as passed: both are now at 110.
    hero->z = 110;
    cActor::updatePickup(p);
    EXPECT_EQ(p->aiState, 2);
    EXPECT_TRUE(listed(p));
    // Taking needs two updates: the one before only went to state 2 with the pickup still listed,
    // and this one plays the sound and removes it.
    const std::vector<std::string> calls = callsOf([&] { cActor::updatePickup(p); });
    EXPECT_FALSE(listed(p));
    EXPECT_EQ(hero->health, r.healthAfter);
    EXPECT_EQ(orbs(), r.orbsAfter);
    EXPECT_EQ(count(calls, "SoundPlayer::play 30 "), r.sound ? 1 : 0);
  }
  // Far off in x and depth: it waits.
  cGame::actorCount = 0;
  cActor* p = mechanism(cActor::PICKUP, 322, 4, kHeroX + 200, kFeet - 50);
  // The hero's depth is still 110 from the last row, so the pickup is 190 ahead as well as 200 to
  // the side.
  p->z = 300;
  cActor::updatePickup(p);
  EXPECT_EQ(p->aiState, 0);
}

}  // namespace
}  // namespace gametest
