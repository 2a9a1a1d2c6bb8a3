// The patrol soldier (type 130) on level 0's ground with a sprite of the
// test's own: the stop at the zone's end, the stance held against a target
// just outside the zone, the grab window of the strike, the mash struggle
// both ways, the parry, the counter, the projectile, and a linked object as
// the target.
#include "tests/support/game/SoldierKindsTestSupport.h"

namespace gametest {
namespace {

constexpr int32_t kSlot = 24;
constexpr int32_t kX = 1450;
constexpr int32_t kZoneStart = kX - 400, kZoneEnd = kX + 400;
constexpr int32_t kLinkedId = 3;

// Every animation 0-145 shows the body twice for 2 steps; the strike 111
// has six frames and the wounded 117 four, one step each, all with the
// weapon.
std::vector<kit::SpriteAFrame> patrolShape(int32_t a) {
  if (a == 111) return {{1, 1}, {1, 1}, {1, 1}, {1, 1}, {1, 1}, {1, 1}};
  if (a == 117) return {{1, 1}, {1, 1}, {1, 1}, {1, 1}};
  return {{0, 2}, {0, 2}};
}

class PatrolSoldierTest : public SoldierKindsTest {
 protected:
  // The soldier at 1450 (zone 1050-1850) of variant p7, its target the
  // object of id p13; `more` further records.
  void start(int32_t heroX, int32_t anim, int32_t p7 = 1, int32_t p13 = 0,
             std::vector<kit::ObjectRecord> more = {}) {
    std::vector<int32_t> r = {130, kEnemyId, kX, kGround, 0, anim, 0, p7, 0, -1, -400, 800, 0, p13};
    r.resize(25, 0);
    hero = nullptr;
    std::vector<kit::ObjectRecord> cast = {kit::ObjectRecord{{0, kHeroId, heroX, kGround, 0, 0, 0}},
                                           kit::ObjectRecord{r}};
    for (kit::ObjectRecord& m : more) cast.push_back(m);
    playCast(cast, kSlot, soldierKindSprite(146, 3, {}, patrolShape), &hero);
    ASSERT_TRUE(hero);
    cActor::quickTimeKind = -1;
    cActor::quickTimeBusy = -1;
    s = enemy();
    ASSERT_TRUE(s);
  }
  // The hero dx px right of the soldier on the ground, facing it.
  void heroAt(int32_t dx) {
    place(hero, s->x + dx);
    face(hero, dx > 0);
    hero->onGround = true;
  }
  // The soldier at x facing right (toward larger x) or left.
  void soldierAt(int32_t x, bool right) {
    place(s, x);
    face(s, right);
  }
  cActor* s = nullptr;
};

TEST_F(PatrolSoldierTest, ThePatrolWalkStopsExactlyAtTheZoneEnd) {
  struct Row {
    bool right;
    int32_t from, end;
  };
  for (const Row& r : {Row{false, kZoneStart + 23, kZoneStart}, Row{true, kZoneEnd - 23, kZoneEnd}}) {
    start(r.right ? kX - 600 : kX + 600, 100);  // behind it: out of sight
    soldierAt(r.from, r.right);
    pose(s, 100);
    for (int i = 0; i < 10 && s->anim == 100; ++i) update(s);
    EXPECT_EQ(s->anim, 97) << r.end;
    EXPECT_EQ(s->x, r.end);
    update(s);  // the next physics step leaves it there
    update(s);
    EXPECT_EQ(s->x, r.end);
  }
}

TEST_F(PatrolSoldierTest, ATargetJustOutsideTheZoneIsAwaitedInTheStance) {
  struct Row {
    int32_t anim, heroX, after;
  };
  const Row rows[] = {
      {103, kZoneEnd + 1, 102},
      {103, kZoneEnd, 109},
      {113, kZoneEnd + 1, 112},
      {113, kZoneEnd, 114},
  };
  for (const Row& r : rows) {
    start(kX - 600, r.anim);
    soldierAt(kZoneEnd - 100, true);
    place(hero, r.heroX);
    face(hero, true);
    if (r.anim == 113)
      poseEnded(s, r.anim);
    else
      pose(s, r.anim);
    update(s);
    ASSERT_GE(s->targetGap, 40) << r.heroX;
    EXPECT_EQ(s->anim, r.after) << r.anim << " " << r.heroX;
  }
}

TEST_F(PatrolSoldierTest, ActionInTheFirstFourStrikeFramesGrabs) {
  struct Row {
    const char* what;
    int32_t p7, frame, health;
    bool action, grabs;
  };
  const Row rows[] = {
      {"frame 0", 1, 0, 600, true, true},   {"frame 3", 1, 3, 600, true, true},
      {"frame 4", 1, 4, 600, true, false},  {"health 601", 1, 0, 601, true, false},
      {"no action", 1, 0, 600, false, false}, {"variant 0", 0, 0, 600, true, false},
  };
  for (const Row& r : rows) {
    start(kX - 600, 111, r.p7);
    s->health = r.health;
    soldierAt(kX, true);
    heroAt(55);
    pose(s, 111, r.frame);
    const int32_t health = hero->health;
    updateWithAction(s, r.action);
    EXPECT_EQ(s->anim == 145, r.grabs) << r.what;
    EXPECT_EQ(hero->anim == 249, r.grabs) << r.what;
    if (r.grabs) {
      EXPECT_EQ(s->x, hero->x - 55) << r.what;
      EXPECT_EQ(hero->health, health) << r.what;  // no hit
    }
  }
}

TEST_F(PatrolSoldierTest, TheStruggleIsWonBySixPressesAndLostOnThe36thIdleUpdate) {
  struct Row {
    const char* what;
    int32_t anim;
    bool facing, press;
    int32_t updates, meter, soldier, heroAnim;
  };
  const Row rows[] = {
      // Begun by the soldier: the meter runs toward its facing.
      {"grabbed, pressed", 145, true, true, 6, 0, 104, 0},
      {"grabbed, idle", 145, true, false, 36, 0, 102, 264},
      {"grabbed facing left, pressed", 145, false, true, 6, 0, 104, 0},
      {"grabbed facing left, idle", 145, false, false, 36, 0, 102, 264},
      // Begun by the hero: the other way round, and the meter stays.
      {"hero's, pressed", 125, false, true, 6, -42, 127, 247},
      {"hero's, idle", 125, false, false, 36, 36, 126, 248},
  };
  for (const Row& r : rows) {
    start(kX - 600, r.anim);
    soldierAt(kX, r.facing);
    heroAt(r.facing ? 55 : -55);
    pose(s, r.anim);
    pose(hero, 249);
    for (int i = 1; i < r.updates; ++i) {
      updateWithAction(s, r.press);
      ASSERT_EQ(s->anim, r.anim) << r.what << " update " << i;
    }
    EXPECT_EQ(cGame::struggleActive, 1) << r.what;
    ASSERT_TRUE(s->child) << r.what;
    EXPECT_EQ(s->child->anim, 66) << r.what;
    updateWithAction(s, r.press);
    EXPECT_EQ(s->anim, r.soldier) << r.what;
    EXPECT_EQ(hero->anim, r.heroAnim) << r.what;
    EXPECT_EQ(IntArray::get(s->data, 5), r.meter) << r.what;
    EXPECT_EQ(cGame::struggleActive, 0) << r.what;
    EXPECT_FALSE(cGame::hintVisible) << r.what;
    EXPECT_EQ(s->child, nullptr) << r.what;
  }
  // A hero no longer held ends the soldier's struggle.
  start(kX - 600, 145);
  soldierAt(kX, true);
  heroAt(55);
  pose(s, 145);
  pose(hero, 0);
  update(s);
  EXPECT_EQ(s->anim, 102);
}

TEST_F(PatrolSoldierTest, AParriedStrikeHurtsNotAndKnocksTheHeroBackAtItsEnd) {
  for (bool parried : {true, false}) {
    start(kX - 600, 117);
    soldierAt(kX, true);
    heroAt(50);
    pose(hero, parried ? 60 : 0);
    pose(s, 117, 1);
    ASSERT_TRUE(cActor::rectsIntersect(s->attackBox, hero->collisionBox));
    const int32_t health = hero->health;
    update(s);
    EXPECT_EQ(hero->health == health, parried) << parried;
    EXPECT_EQ(IntArray::get(s->data, 0), parried ? 1 : 0);
    pose(hero, parried ? 60 : 0);
    poseEnded(s, 117);
    s->frame = 3;
    IntArray::set(s->data, 0, parried ? 1 : 0);
    const int32_t before = hero->health;
    update(s);
    EXPECT_EQ(s->anim, 113);
    EXPECT_EQ(IntArray::get(s->data, 0), 0);
    if (parried) {
      EXPECT_EQ(hero->health, before);
      EXPECT_EQ(hero->anim, 146);  // knocked back
    }
  }
}

TEST_F(PatrolSoldierTest, AVariantOneSoldierCountersTheHerosAttackOneTimeInTen) {
  // The draw of each seed, read back by seeding again.
  struct Row {
    int32_t p7;
    bool low;  // a draw below 10
  };
  for (const Row& r : {Row{1, true}, Row{1, false}, Row{0, true}}) {
    start(kX - 600, 102, r.p7);
    int64_t seedUsed = -1;
    int32_t draw = -1;
    for (int64_t n = 1; n < 500 && seedUsed < 0; ++n) {
      seed(n);
      draw = cGame::randomRange(0, 100);
      if ((draw < 10) == r.low) seedUsed = n;
    }
    ASSERT_GE(seedUsed, 0);
    soldierAt(kX, true);
    heroAt(50);
    pose(hero, 100);
    seed(seedUsed);
    update(s);
    const bool counters = r.p7 == 1 && r.low;
    EXPECT_EQ(s->anim, counters ? 105 : 102) << r.p7 << " draw " << draw;
    if (counters) {
      EXPECT_EQ(hero->anim, 59);
    }
  }
}

TEST_F(PatrolSoldierTest, AHeroProjectileKillsAtOnce) {
  start(kX - 600, 102);
  soldierAt(kX, false);
  cActor* bolt = newObject<cActor>();
  bolt->type = cActor::PROJECTILE;
  bolt->id = -1;
  bolt->refs = ObjectArray::newArray(1);
  bolt->data = IntArray::newArray(14);
  for (int32_t i = 8; i < 14; i += 2) {
    IntArray::set(bolt->data, i, kX);
    IntArray::set(bolt->data, i + 1, kGround - 40);
  }
  cActor::heroProjectile = bolt;
  update(s);
  cActor::heroProjectile = nullptr;
  EXPECT_EQ(s->anim, 17);
  EXPECT_LE(s->health, 0);
  EXPECT_EQ(enemy(), nullptr);
}

TEST_F(PatrolSoldierTest, ALinkedObjectIsTheTargetAndTakesTheStrike) {
  // The linked object: a sword soldier standing on the ground, given a
  // reference slot.
  std::vector<int32_t> record = {85, kLinkedId, kX + 50, kGround, 0, 17, 0};
  record.resize(25, 0);
  start(kX - 600, 111, 1, kLinkedId, {kit::ObjectRecord{record}});
  cActor* linked = cGame::findActorById(kLinkedId);
  ASSERT_TRUE(linked);
  linked->refs = ObjectArray::newArray(1);
  linked->health = 100;
  soldierAt(kX, true);
  place(linked, kX + 45);
  pose(s, 111, 5);
  const int32_t heroHealth = hero->health;
  update(s);
  EXPECT_EQ(IntArray::get(s->data, 4), 1);
  EXPECT_EQ(s->linked, linked);
  EXPECT_EQ(s->standingOn, linked);
  EXPECT_EQ(linked->health, 96);
  EXPECT_EQ(linked->aiState, 5);
  EXPECT_EQ(linked->anim, 3);
  EXPECT_EQ(ObjectArray::get(linked->refs, 0), s);
  EXPECT_EQ(hero->health, heroHealth);

  // An id that names no actor leaves the hero the target.
  start(kX - 600, 102, 1, 99);
  EXPECT_EQ(IntArray::get(s->data, 4), 0);
  EXPECT_EQ(s->linked, nullptr);
}

}  // namespace
}  // namespace gametest
