// The elite soldier (type 136) on level 0's ground with a sprite of the
// test's own: the hero's strikes repelled outside the stun and the hurt,
// one hit per ram and the slide after it, a lift and a wall that stun it,
// the stun's 4000 ms and the hero's attack 151 that ends it, the guard's
// wake distance, and the tied objects released by its death.
#include "runtime/lang/java_lang_System.h"
#include "tests/support/game/SoldierKindsTestSupport.h"

namespace gametest {
namespace {

constexpr int32_t kSlot = 52;
constexpr int32_t kX = 1450;
constexpr int32_t kTiedId = 3, kSecondTiedId = 155, kLiftId = 4;

// Every animation 0-24 shows the body twice for 2 steps; the rams 4 and 24
// show the weapon on three frames of one step, the stun 5 is two steps long.
std::vector<kit::SpriteAFrame> eliteShape(int32_t a) {
  if (a == 4 || a == 24) return {{1, 1}, {1, 1}, {1, 1}};
  if (a == 5) return {{0, 1}, {0, 1}};
  return {{0, 2}, {0, 2}};
}

std::vector<int32_t> record(std::vector<int32_t> r) {
  r.resize(25, 0);
  return r;
}

class EliteSoldierTest : public SoldierKindsTest {
 protected:
  // The soldier at 1450 (zone centre 1450) looking left toward the hero,
  // tied to the object of id 3; `more` further records.
  void start(int32_t heroX, int32_t anim, std::vector<kit::ObjectRecord> more = {}) {
    hero = nullptr;
    std::vector<kit::ObjectRecord> cast = {
        kit::ObjectRecord{{0, kHeroId, heroX, kGround, 0, 0, 0}},
        kit::ObjectRecord{record({136, kEnemyId, kX, kGround, 0, anim, 0, 0, 0, -1, -400, 800, 0, kTiedId})}};
    for (kit::ObjectRecord& m : more) cast.push_back(m);
    playCast(cast, kSlot, soldierKindSprite(25, 3, {}, eliteShape), &hero);
    ASSERT_TRUE(hero);
    s = enemy();
    ASSERT_TRUE(s);
    place(s, kX);
    face(s, false);
  }
  static int64_t now() { return java_lang_System::currentTimeMillis(); }
  cActor* s = nullptr;
};

TEST_F(EliteSoldierTest, OnlyTheStunnedOrHurtSoldierTakesTheHerosStrikes) {
  struct Row {
    const char* what;
    int32_t anim, health;
    bool repelled;
  };
  const Row rows[] = {
      {"guard", 0, 2400, true},     {"walk", 1, 2400, true},    {"wind-up", 2, 2400, true},
      {"charge", 3, 2400, true},    {"ram", 24, 2400, true},    {"stunned", 5, 2300, false},
      {"hurt", 6, 2300, false},
  };
  for (const Row& r : rows) {
    start(kX - 45, r.anim);
    pose(s, r.anim);
    s->eliteStamp = now();
    s->eliteFlagC = true;  // the ram has landed: no hit on the hero
    place(hero, kX - 45);
    face(hero, false);
    pose(hero, 97, 2);
    ASSERT_TRUE(cActor::rectsIntersect(hero->attackBox, s->collisionBox)) << r.what;
    update(s);
    EXPECT_EQ(s->health, r.health) << r.what;
    EXPECT_EQ(hero->anim, r.repelled ? 59 : 97) << r.what;
  }
}

TEST_F(EliteSoldierTest, ARamHitsOnceThenSlidesSixteenPixelsAndWalks) {
  start(kX - 45, 24);
  place(hero, kX - 45);
  face(hero, false);
  pose(s, 24);
  ASSERT_TRUE(cActor::rectsIntersect(hero->collisionBox, s->attackBox));
  const int32_t health = hero->health;
  update(s);
  const int32_t hit = hero->health;
  EXPECT_LT(hit, health);
  EXPECT_TRUE(s->eliteFlagC);
  for (int i = 0; i < 3; ++i) {
    pose(hero, 0);
    update(s);
  }
  EXPECT_EQ(hero->health, hit);  // one hit per ram
  // The ram's end: eight updates of 2 pixels, then the walk from there.
  place(hero, kX - 600);
  poseEnded(s, 24);
  const int32_t from = s->x;
  for (int i = 1; i < 8; ++i) {
    update(s);
    ASSERT_EQ(s->anim, 24) << i;
    ASSERT_TRUE(s->animEnded);
  }
  update(s);
  EXPECT_EQ(s->anim, 1);
  EXPECT_EQ(s->eliteValueC, 0);
  EXPECT_EQ(s->x, from - 14);
  EXPECT_EQ(s->eliteValueD, s->x);
}

TEST_F(EliteSoldierTest, ALiftStopsTheRamIntoTheStunAndTheWalk) {
  struct Row {
    int32_t anim, after;
  };
  // The walk stops in the guard (0), which winds up (2) at once with the
  // hero near.
  for (const Row& r : {Row{24, 5}, Row{1, 2}}) {
    start(kX - 300, r.anim, {kit::ObjectRecord{record({83, kLiftId, kX - 30, kGround, 0, 0, 0})}});
    cActor* lift = cGame::findActorById(kLiftId);
    ASSERT_TRUE(lift);
    place(lift, kX - 30);
    pose(s, r.anim);
    s->eliteFlagB = false;
    s->eliteFlagC = true;
    cGame::buildDisplayLists();  // as the frame does before the updates
    update(s);
    EXPECT_TRUE(s->eliteFlagB) << r.anim;
    EXPECT_EQ(s->anim, r.after) << r.anim;
    if (r.after == 5) {
      EXPECT_EQ(s->eliteStamp, now());
    }
  }
}

TEST_F(EliteSoldierTest, AWallStunsTheChargeAndStopsTheWalkUntilTheNextCharge) {
  // A wall cell one pixel ahead of the soldier's box at waist height.
  const auto wallAhead = [](cActor* a) {
    const int32_t col = (IntArray::get(a->collisionBox, 0) - 1) / 48;
    const int32_t row = (IntArray::get(a->collisionBox, 3) - 24) / 48;
    ByteArray::set(cGame::collisionMap, row * cGame::mapWidth + col, 20);
    return row * cGame::mapWidth + col;
  };
  start(kX - 300, 3);
  pose(s, 3);
  const int32_t cell = wallAhead(s);
  update(s);
  EXPECT_EQ(s->anim, 5);
  EXPECT_EQ(s->eliteStamp, now());
  ByteArray::set(cGame::collisionMap, cell, 0);

  // Walking home (the zone centre, 1450, to its left) into a wall.
  place(s, kX + 50);
  pose(s, 1);
  s->eliteFlagA = true;
  s->eliteFlagB = false;
  wallAhead(s);
  update(s);
  EXPECT_EQ(s->anim, 0);
  EXPECT_TRUE(s->eliteFlagB);
  // No lift clears the flag: the next charge, in the open, stuns at once.
  place(s, kX - 100);
  pose(s, 3);
  update(s);
  EXPECT_EQ(s->anim, 5);
}

TEST_F(EliteSoldierTest, TheStunLasts4000MsUnlessTheHerosAttackEndsIt) {
  start(kX - 600, 5);
  // The stun's animation ends at every update; it ends once 4000 ms have
  // passed since the stamp (a stamp of 0 is long past).
  struct Row {
    int64_t since;
    bool stamped;
    int32_t after;
  };
  for (const Row& r : {Row{0, true, 5}, Row{3999, true, 5}, Row{4000, true, 1}, Row{0, false, 1}}) {
    poseEnded(s, 5);
    s->eliteStamp = r.stamped ? now() - r.since : 0;
    s->eliteFlagC = false;
    update(s);
    EXPECT_EQ(s->anim, r.after) << r.since;
    if (r.after == 1) {  // walking, backing off from here
      EXPECT_TRUE(s->eliteFlagC);
      EXPECT_EQ(s->eliteStamp, now());
      EXPECT_EQ(s->eliteValueD, s->x);
    }
  }
  // A hurt that ends within the stun renews it; one after it walks.
  for (int64_t since : {3999, 4000}) {
    poseEnded(s, 6);
    s->eliteStamp = now() - since;
    update(s);
    EXPECT_EQ(s->anim, since < 4000 ? 5 : 1) << since;
    EXPECT_EQ(s->eliteStamp, now()) << since;
  }
  // The hero's attack 151 ends the stun and the hurt at once.
  for (int32_t anim : {5, 6}) {
    pose(s, anim);
    s->eliteStamp = now();
    pose(hero, 151);
    pose(hero, 0);
    ASSERT_EQ(hero->prevAnim, 151);
    update(s);
    EXPECT_EQ(s->anim, 1) << anim;
  }
}

TEST_F(EliteSoldierTest, TheGuardWakesWithTheHeroWithin1200Pixels) {
  for (int32_t d : {1199, 1200, 1500}) {
    start(kX - 600, 0);
    place(hero, kX - 600);
    const int32_t front = IntArray::get(s->collisionBox, 0);
    place(hero, kX - 600 + (front - IntArray::get(hero->collisionBox, 0)) - d);
    pose(s, 0);
    update(s);
    EXPECT_EQ(s->anim, d < 1200 ? 2 : 0) << d;
  }
}

TEST_F(EliteSoldierTest, TheTiedObjectsStayHiddenWhileItLivesAndComeOutAtItsDeath) {
  for (bool both : {true, false}) {
    std::vector<kit::ObjectRecord> tied = {
        kit::ObjectRecord{record({106, kTiedId, kX + 100, kGround - 40, 0, 0, 0})}};
    if (both) tied.push_back(kit::ObjectRecord{record({106, kSecondTiedId, kX + 140, kGround - 40, 0, 1, 0})});
    start(kX - 600, 0, tied);
    cActor* first = cGame::findActorById(kTiedId);
    ASSERT_TRUE(first);
    first->flags &= ~(cActor::kFlagHidden | cActor::kFlagAlwaysActive);
    pose(s, 0);
    update(s);
    EXPECT_EQ((first->flags & cActor::kFlagHidden) != 0, both) << both;
    if (!both) continue;
    cActor* second = cGame::findActorById(kSecondTiedId);
    ASSERT_TRUE(second);
    EXPECT_NE(second->flags & cActor::kFlagHidden, 0);
    pose(s, 7);
    update(s);
    for (cActor* o : {first, second}) {
      EXPECT_EQ(o->flags & cActor::kFlagHidden, 0) << o->id;
      EXPECT_NE(o->flags & cActor::kFlagAlwaysActive, 0) << o->id;
    }
    // The dying soldier goes at its animation's end; the objects stay out.
    poseEnded(s, 7);
    update(s);
    EXPECT_EQ(enemy(), nullptr);
    EXPECT_EQ(first->flags & cActor::kFlagHidden, 0);
  }
}

}  // namespace
}  // namespace gametest
