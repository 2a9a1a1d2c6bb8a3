// The heavy soldier (type 100) on level 0's ground with a sprite of the
// test's own: damage only while strong and open (twice a hit), the flinch,
// clash and knock-back below that, the heavy strike's sound, shake and
// ends, the finisher's icon and offer, and the power the body gives.
#include <algorithm>

#include "tests/support/game/SoldierKindsTestSupport.h"

namespace gametest {
namespace {

constexpr int32_t kSlot = 36;
constexpr int32_t kX = 1450;

// Animations 0-17 show the body twice for 2 steps; 3 (the strike) has 6
// frames, the weapon on frame 4; the body (8) shows frame 2, without a box.
std::vector<kit::SpriteAFrame> heavyShape(int32_t a) {
  // Each pair is a sprite frame and the steps it stays. Counting from 0, entry 4 is the one that
  // shows the weapon frame 1, for two steps, so a test poses the swing with 4 and not with 1.
  if (a == 3) return {{0, 1}, {0, 1}, {0, 1}, {0, 1}, {1, 2}, {0, 1}};
  if (a == 8) return {{2, 2}, {2, 2}};
  return {{0, 2}, {0, 2}};
}

class HeavySoldierTest : public SoldierKindsTest {
 protected:
  // Starts play afresh, so a loop can call it once per row and s points at that row's soldier. The
  // animation given here is only the one in the spawn record; the tests pose the soldier again
  // before the update they check.
  void start(int32_t heroX, int32_t anim = 0) {
    std::vector<int32_t> r = {100, kEnemyId, kX, kGround, 0, anim, 0, 0, 0, -1, -400, 800};
    play(heroX, false, r, kSlot, soldierKindSprite(18, 3, {}, heavyShape, {2}));
    s = enemy();
    ASSERT_TRUE(s);
  }
  cActor* s = nullptr;
};

TEST_F(HeavySoldierTest, OnlyAStrongOpenSoldierTakesDamageTwiceAHit) {
  struct Row {
    const char* what;
    int32_t anim, health, after, anim2, heroAnim;
  };
  // A hit that counts takes 100, so 1000 becomes 900 and 350 becomes 250. The same idle pose loses
  // health at 350 and none at 300, which puts the limit between those two. A heroAnim of -1 asks
  // only that the hero has left his strike, 97.
  const Row rows[] = {
      {"idle", 0, 1000, 900, 5, 97},
      {"ready", 1, 1000, 900, 5, 97},
      {"hurt", 5, 1000, 900, 5, 97},
      {"recovering", 15, 1000, 900, 5, 97},
      {"at 350 it swings at once", 0, 350, 250, 3, 97},
      {"in another animation the hero is knocked back", 2, 1000, 1000, 2, -1},
      {"at 300 the ready one flinches", 1, 300, 300, 5, 97},
      {"at 300 the idle one knocks back", 0, 300, 300, 0, -1},
      {"striking: a clash", 3, 300, 300, 3, 228},
  };
  for (const Row& r : rows) {
    start(kX - 35);
    s->health = r.health;
    pose(s, r.anim);
    face(s, true);  // looking away
    pose(hero, 97, 2);
    // Without this overlap the rows that expect unchanged health would also pass for a strike that
    // never reached the soldier.
    ASSERT_TRUE(cActor::rectsIntersect(hero->attackBox, s->collisionBox)) << r.what;
    update(s);
    EXPECT_EQ(s->health, r.after) << r.what;
    EXPECT_EQ(s->anim, r.anim2) << r.what;
    if (r.heroAnim >= 0)
      EXPECT_EQ(hero->anim, r.heroAnim) << r.what;
    else
      EXPECT_NE(hero->anim, 97) << r.what;
  }
}

TEST_F(HeavySoldierTest, TheHeavyStrikeShakesOnFrameFourAndEndsByWhatItMet) {
  start(kX - 400);
  pose(s, 3, 4);
  // Empties the sound log, so the count below covers this one update.
  sounds();
  update(s);
  const std::vector<std::string> played = sounds();
  // The space after 57 keeps a longer number that begins with 57 from matching.
  EXPECT_EQ(std::count_if(played.begin(), played.end(),
                          [](const std::string& t) { return t.rfind("SoundPlayer::play 57 ", 0) == 0; }),
            1);
  EXPECT_EQ(cGame::shakeAmplitude, 8);

  struct Row {
    const char* what;
    bool countered, hit;
    int32_t health, anim;
  };
  // At 1000 a miss goes to 17 and either switch leads to 1. At 300 the result is 4 with the hit
  // switch on or off, so low health outweighs it.
  const Row rows[] = {
      {"a miss", false, false, 1000, 17},
      {"a hit", false, true, 1000, 1},
      {"a counter", true, false, 1000, 1},
      {"weak after a hit", false, true, 300, 4},
      {"weak after a miss", false, false, 300, 4},
  };
  // The rows share one soldier, so each sets health, animation and both switches itself. The
  // update has to clear the switches, or the next strike would start with this one's result.
  for (const Row& r : rows) {
    s->health = r.health;
    poseEnded(s, 3);
    BoolArray::set(s->switches, 0, r.countered);
    BoolArray::set(s->switches, 1, r.hit);
    pose(hero, 0);
    update(s);
    EXPECT_EQ(s->anim, r.anim) << r.what;
    EXPECT_FALSE(BoolArray::get(s->switches, 0)) << r.what;
    EXPECT_FALSE(BoolArray::get(s->switches, 1)) << r.what;
    if (r.countered) {
      EXPECT_NE(hero->anim, 0) << r.what;  // knocked back
    }
  }
}

TEST_F(HeavySoldierTest, TheFinisherIsOfferedWithinAGapOf99) {
  struct Row {
    int32_t gap;
    bool action, icon, starts;
  };
  // The icon is checked without the action and the start with it: at 99 the action starts kind 5
  // and leaves no icon, while at 100 the same action does nothing.
  const Row rows[] = {{98, false, true, false}, {99, true, false, true}, {100, true, false, false}};
  for (const Row& r : rows) {
    start(kX - 300, 4);
    s->health = 300;
    pose(s, 4);
    face(s, false);
    // The hero's box r.gap px left of the soldier's.
    place(hero, kX - 300);
    const int32_t gapNow = IntArray::get(s->collisionBox, 0) - IntArray::get(hero->collisionBox, 2);
    // Moves the hero by the difference between the measured and the wanted gap: a measured 250
    // with 98 wanted shifts him 152 px right.
    place(hero, kX - 300 + gapNow - r.gap);
    updateWithAction(s, r.action);
    ASSERT_EQ(s->targetGap, r.gap);
    EXPECT_EQ(s->child != nullptr, r.icon) << r.gap;
    if (r.icon) {
      EXPECT_EQ(s->child->anim, 32);
      EXPECT_EQ(s->child->x, kX - 35);
    }
    EXPECT_EQ(cActor::quickTimeKind, r.starts ? 5 : -1) << r.gap;
  }
}

TEST_F(HeavySoldierTest, TheBodyGivesPowerModeOneOnceOnTouch) {
  start(kX - 300);
  pose(s, 8);
  // The hero is still 300 px away, so this update shows that the body gives nothing by itself.
  update(s);
  EXPECT_EQ(cActor::heroPowerMode, 0);
  EXPECT_EQ(s->anim, 8);
  place(hero, kX);
  update(s);
  EXPECT_EQ(cActor::heroPowerMode, 1);
  // The soldier is still read through s here, although the lookup by id no longer finds it.
  EXPECT_EQ(s->anim, 11);
  EXPECT_EQ(enemy(), nullptr);
}

TEST_F(HeavySoldierTest, TheFinishedVictimFlipsTheHeroAndGivesThePower) {
  start(kX - 100);
  // Kept before the update, since the flip is relative to the way the hero looked then.
  const bool facing = hero->facing;
  poseEnded(s, 9);
  update(s);
  EXPECT_EQ(cActor::heroPowerMode, 1);
  EXPECT_EQ(hero->facing, !facing);
  EXPECT_EQ(enemy(), nullptr);
}

}  // namespace
}  // namespace gametest
