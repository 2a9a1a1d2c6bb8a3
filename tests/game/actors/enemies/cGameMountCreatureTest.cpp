// The mount creature (type 140) on level 0's ground with the demo set's
// sprite: the four slots around the hero and the fifth that waits, one
// diver at a time, the kind -1 creature's hover and rest, the damage by
// state, the catch near the end of a dive, the hold that ends in the flight
// away, the remains of a dead creature, the mount's ride, and the mends:
// the hero's holds survive the creatures around it, and a creature frees
// only what it holds.
#include "engine/sprite/cSprite.h"
#include "game/flow/cGameLevel.h"
#include "tests/support/game/SoldierKindsTestSupport.h"

namespace gametest {
namespace {

constexpr int32_t kHeroX = 1200;
constexpr int32_t kFirstId = 10;
constexpr int32_t kNodeA = 40, kNodeB = 41, kNodeC = 42;

// The creature's record: type 140, its id, x, y, first animation, flags,
// then parameters 7-23 (8 the kind, 9 the mount's scene, 13 its route).
kit::ObjectRecord creature(int32_t id, int32_t x, int32_t y, int32_t anim, int32_t kind,
                           int32_t scene = 0, int32_t route = 0) {
  std::vector<int32_t> r = {140, id, x, y, 0, anim, 0, 0, kind, scene, 0, 0, 0, route};
  r.resize(24, 0);
  return kit::ObjectRecord{r};
}
kit::ObjectRecord node(int32_t id, int32_t x, int32_t y, int32_t next) {
  return kit::ObjectRecord{{87, id, x, y, 0, 0, 0, next, 0, 4, 0, 0, 0, 0}};
}

class MountCreatureTest : public SoldierKindsTest {
 protected:
  // Level 0 with the hero at kHeroX and these records, in play; the slots
  // all free and no dive running.
  void start(std::vector<kit::ObjectRecord> cast) {
    cast.insert(cast.begin(), kit::ObjectRecord{{0, kHeroId, kHeroX, kGround, 0, 0, 0}});
    startDemo(objects(cast));
    loadIntoPlay();
    hero = cGame::player;
    ASSERT_TRUE(hero);
    face(hero, false);
    for (int32_t i = 0; i < 4; ++i) IntArray::set(cActor::mountSlots, i, 0);
    cActor::mountAttackEnabled = 0;
    cActor::setLinked(hero, nullptr);
  }
  static cActor* c(int32_t i) { return cGame::findActorById(kFirstId + i); }
  static int32_t slot(int32_t i) { return IntArray::get(cActor::mountSlots, i); }
  static int32_t data(cActor* a, int32_t i) { return IntArray::get(a->data, i); }
  static void setData(cActor* a, int32_t i, int32_t v) { IntArray::set(a->data, i, v); }
  static void updateWith(cActor* a, int32_t keys) {
    cGame::keysPressed = keys;
    update(a);
    cGame::keysPressed = 0;
  }
  // The creature hovering at slot `s`, which it took (the other slots as
  // they were).
  void atSlot(cActor* a, int32_t s) {
    int32_t saved[4];
    for (int32_t i = 0; i < 4; ++i) saved[i] = slot(i);
    for (int32_t i = 0; i < 4; ++i) IntArray::set(cActor::mountSlots, i, i == s ? 0 : 1);
    pose(a, 5);
    update(a);
    for (int32_t i = 0; i < 4; ++i) IntArray::set(cActor::mountSlots, i, i == s ? 1 : saved[i]);
    ASSERT_EQ(a->anim, 4);
    ASSERT_EQ(data(a, 2), s);
    pose(a, 11);
    a->timer = 0;
  }
  // The hero striking (animation 98: a strike box on every frame in front
  // of it) at a creature standing just right of it.
  void strikeAt(cActor* a) {
    place(hero, kHeroX);
    face(hero, false);
    pose(hero, 98);
    place(a, kHeroX + 40, kGround);
    ASSERT_TRUE(cActor::rectsIntersect(hero->attackBox, a->collisionBox));
  }
};

TEST_F(MountCreatureTest, FourCreaturesTakeTheFourSlotsAndAFifthWaitsForOne) {
  start({creature(10, 1000, 300, 5, 0), creature(11, 1100, 300, 5, 0), creature(12, 1300, 300, 5, 0),
         creature(13, 1400, 300, 5, 0), creature(14, 1500, 300, 5, 0)});
  // Odd frames search from slot 3 down, even ones from slot 0 up.
  struct Step {
    int32_t creature, frames, slot;
  };
  const Step steps[] = {{0, 1, 3}, {1, 2, 0}, {2, 3, 2}, {3, 4, 1}};
  for (const Step& s : steps) {
    cGame::stateFrames = s.frames;
    update(c(s.creature));
    EXPECT_EQ(c(s.creature)->anim, 4) << s.creature;
    EXPECT_EQ(data(c(s.creature), 2), s.slot) << s.creature;
    EXPECT_EQ(data(c(s.creature), 3), kHeroX + IntArray::get(DEF::MOUNT_OFFSETS, s.slot));
    EXPECT_EQ(data(c(s.creature), 4), kGround - 140);
  }
  EXPECT_EQ(IntArray::get(DEF::MOUNT_OFFSETS, 0), -100);
  EXPECT_EQ(IntArray::get(DEF::MOUNT_OFFSETS, 3), 100);
  for (int32_t i = 0; i < 4; ++i) EXPECT_EQ(slot(i), 1) << i;
  for (int32_t f = 0; f < 3; ++f) {
    cGame::stateFrames = f;
    update(c(4));
    EXPECT_EQ(c(4)->anim, 5);
  }
  // The creature in slot 2 is knocked off: its slot is the fifth's.
  poseEnded(c(2), 7);
  update(c(2));
  EXPECT_EQ(c(2)->anim, 5);
  EXPECT_EQ(slot(2), 0);
  update(c(4));
  EXPECT_EQ(c(4)->anim, 4);
  EXPECT_EQ(data(c(4), 2), 2);
  // A creature beyond 360 px of the hero looks for no slot.
  poseEnded(c(4), 7);
  update(c(4));
  place(c(4), kHeroX + 500, 300);
  update(c(4));
  EXPECT_EQ(c(4)->anim, 5);
}

TEST_F(MountCreatureTest, OneDivesAtATimeTheOthersHoverTimerStaysAtZero) {
  start({creature(10, 1100, 243, 11, 0), creature(11, 1300, 243, 11, 0)});
  atSlot(c(0), 0);
  atSlot(c(1), 3);
  update(c(0));
  EXPECT_EQ(c(0)->anim, 6);
  EXPECT_EQ(cActor::mountAttackEnabled, 1);
  EXPECT_EQ(hero->linked, c(0));
  EXPECT_EQ(data(c(0), 3), kHeroX);
  EXPECT_EQ(data(c(0), 4), kGround - 60);
  EXPECT_EQ(data(c(0), 5), 10240);
  for (int32_t i = 0; i < 5; ++i) {
    c(1)->timer = 7;
    update(c(1));
    EXPECT_EQ(c(1)->anim, 11);
    EXPECT_EQ(c(1)->timer, 0);
  }
  // The diver arrives and flies back: its slot and the permission are free,
  // and the hero's link to it goes; the other one dives next.
  place(c(0), kHeroX, kGround - 60);
  update(c(0));
  EXPECT_EQ(c(0)->anim, 5);
  EXPECT_EQ(slot(0), 0);
  EXPECT_EQ(slot(3), 1);
  EXPECT_EQ(cActor::mountAttackEnabled, 0);
  EXPECT_EQ(hero->linked, nullptr);
  update(c(1));
  EXPECT_EQ(c(1)->anim, 6);
  EXPECT_EQ(hero->linked, c(1));
}

TEST_F(MountCreatureTest, AKindMinusOneCreatureHoversThirtyFramesAndRestsThirty) {
  start({creature(10, 1100, 243, 11, -1)});
  cActor* m = c(0);
  atSlot(m, 1);
  for (int32_t i = 1; i < 30; ++i) {
    update(m);
    ASSERT_EQ(m->anim, 11) << i;
    EXPECT_EQ(m->timer, i);
  }
  update(m);
  EXPECT_EQ(m->anim, 6);
  // It lands beside the hero and rests there, holding its slot and the dive.
  place(m, kHeroX, kGround - 60);
  update(m);
  EXPECT_EQ(m->anim, 12);
  for (int32_t i = 1; i < 30; ++i) {
    update(m);
    ASSERT_EQ(m->anim, 12) << i;
  }
  EXPECT_EQ(cActor::mountAttackEnabled, 1);
  EXPECT_EQ(slot(1), 1);
  update(m);
  EXPECT_EQ(m->anim, 5);
  EXPECT_EQ(m->timer, 0);
  EXPECT_EQ(slot(1), 0);
  EXPECT_EQ(cActor::mountAttackEnabled, 0);
}

TEST_F(MountCreatureTest, StrikesHurtOnlyOnTheWayToTheSlotChoosingRestingAndDown) {
  start({creature(10, 1240, kGround, 5, 0)});
  struct Row {
    int32_t anim, health, anim2;
  };
  const Row rows[] = {
      {4, 600, 15},   {5, 600, 15},   {12, 600, 15}, {13, 400, 15},
      {11, 1000, 11}, {6, 1000, 6},   {9, 1000, 9},  {1, 1000, 2},
  };
  for (const Row& r : rows) {
    cActor* m = c(0);
    m->health = 1000;
    strikeAt(m);
    pose(m, r.anim);
    m->vx = m->vy = 0;
    m->timer = 0;
    setData(m, 3, kHeroX + 1000);  // its flight does not end yet
    setData(m, 4, kGround);
    setData(m, 5, 10240);
    for (int32_t i = 0; i < 4; ++i) IntArray::set(cActor::mountSlots, i, 1);  // none to take
    cActor::mountAttackEnabled = 1;  // a dive runs
    update(m);
    EXPECT_EQ(m->health, r.health) << r.anim;
    EXPECT_EQ(m->anim, r.anim2) << r.anim;
  }
}

TEST_F(MountCreatureTest, AKindFiveOrSixDiveIsCaughtWithinSixtyPixels) {
  struct Row {
    const char* what;
    int32_t kind, dx;  // the creature's distance from its target (right of it)
    bool lookingRight, action;
    bool slows, prompt, caught;
  };
  const Row rows[] = {
      {"kind 5, caught at 60 px", 5, 63, false, true, true, true, true},
      {"kind 6, caught", 6, 30, false, true, true, true, true},
      {"kind 5 at 61 px", 5, 64, false, true, false, false, false},
      {"kind 5 turned away: no prompt", 5, 40, true, true, true, false, false},
      {"kind 5 without the key", 5, 40, false, false, true, true, false},
      {"kind 0 is never caught", 0, 50, false, true, false, false, false},
  };
  for (const Row& r : rows) {
    start({creature(10, kHeroX + 200, kGround - 60, 6, r.kind)});
    cActor* m = c(0);
    setData(m, 3, kHeroX);
    setData(m, 4, kGround - 60);
    setData(m, 5, 10240);
    setData(m, 1, 3);  // it holds slot 0 and dives
    IntArray::set(cActor::mountSlots, 0, 1);
    cActor::mountAttackEnabled = 1;
    cActor::setLinked(hero, m);
    place(m, kHeroX + r.dx, kGround - 60);
    face(m, r.lookingRight);  // looking toward -x: at the hero
    m->vx = m->vy = 0;
    sounds();
    updateWith(m, r.action ? GK_ACTION : 0);
    EXPECT_EQ(m->anim, r.caught ? 17 : 6) << r.what;
    EXPECT_EQ(data(m, 5), r.slows ? 2048 : 10240) << r.what;
    EXPECT_EQ(m->child != nullptr, r.prompt && !r.caught) << r.what;
    if (!r.caught) continue;
    EXPECT_EQ(hero->anim, 276) << r.what;
    EXPECT_EQ(hero->facing, false) << r.what;  // the creature is right of it
    EXPECT_EQ(m->vx, 0);
    // Held in the hero's hands until its animation ends: then it is gone,
    // counted, and what it held is free.
    const int32_t kills = IntArray::get(cGame::levelStats, 0);
    update(m);
    cActor::updateBoxes(m);
    EXPECT_EQ(IntArray::get(m->collisionBox, 3), IntArray::get(hero->collisionBox, 3));
    EXPECT_EQ(IntArray::get(m->collisionBox, 0),
              (IntArray::get(hero->collisionBox, 0) + IntArray::get(hero->collisionBox, 2)) / 2);
    EXPECT_EQ(cGame::findActorById(kFirstId), m);
    m->animEnded = true;
    update(m);
    EXPECT_EQ(cGame::findActorById(kFirstId), nullptr) << r.what;
    EXPECT_EQ(IntArray::get(cGame::levelStats, 0), kills + 1);
    EXPECT_EQ(slot(0), 0);
    EXPECT_EQ(cActor::mountAttackEnabled, 0);
    EXPECT_EQ(hero->linked, nullptr);
    const std::vector<std::string> played = sounds();
    EXPECT_NE(std::find_if(played.begin(), played.end(),
                           [](const std::string& t) { return t.rfind("SoundPlayer::play 59 ", 0) == 0; }),
              played.end());
  }
}

TEST_F(MountCreatureTest, HeldSeventyFiveFramesItFliesAwayAndTheHeroLetsGo) {
  start({creature(10, kHeroX + 40, kGround, 13, 0)});
  cActor* m = c(0);
  pose(m, 13);
  m->timer = 0;
  pose(hero, 250);
  updateWith(m, GK_ACTION);
  EXPECT_EQ(hero->anim, 252);
  ASSERT_TRUE(m->child);
  EXPECT_EQ(m->child->anim, 32);
  EXPECT_EQ(m->child->x, kHeroX);
  EXPECT_EQ(m->child->y, kGround);  // 30 below the hero's feet, lifted 30
  for (int32_t i = 2; i < 75; ++i) {
    pose(hero, 252);
    update(m);
    ASSERT_EQ(m->anim, 13) << i;
  }
  update(m);
  EXPECT_EQ(m->anim, 14);
  EXPECT_EQ(hero->anim, 253);
  // The hero lets go where it stands: it lands there, and does not sink
  // through the ground.
  ASSERT_EQ(hero->y, kGround);
  update(hero);
  EXPECT_EQ(hero->anim, 255);
  for (int32_t i = 0; i < 10; ++i) update(hero);
  EXPECT_LE(hero->y, kGround + 1);
  EXPECT_EQ(hero->vy, 0);
  // It flies up and away, and is gone once out of view.
  update(m);
  EXPECT_EQ(m->vy, -2560);
  EXPECT_EQ(m->vx, -1280);  // looking toward -x
  place(m, kHeroX + 2000, -400);
  update(m);
  EXPECT_EQ(cGame::findActorById(kFirstId), nullptr);
}

TEST_F(MountCreatureTest, ADeadCreatureFallsAndLeavesItsRemains) {
  start({creature(10, kHeroX + 100, 200, 8, 0)});
  cActor* m = c(0);
  pose(m, 8);
  pose(hero, 250);
  update(m);
  EXPECT_EQ(hero->anim, 253);
  update(m);
  EXPECT_EQ(m->vy, 2560);
  EXPECT_EQ(m->vx, 1280);  // the way the hero looks (toward +x)
  m->vx = m->vy = 0;
  const int32_t x = m->x, y = m->y;
  sounds();
  m->animEnded = true;
  update(m);
  EXPECT_EQ(cGame::findActorById(kFirstId), nullptr);
  cActor* remains = nullptr;
  for (cActor* a : listed())
    if (a->type == 91) remains = a;
  ASSERT_TRUE(remains);
  EXPECT_EQ(remains->anim, 2);
  EXPECT_EQ(remains->layer, 201);
  EXPECT_EQ(remains->x, x);
  EXPECT_EQ(remains->y, y);
  EXPECT_EQ(static_cast<Object*>(remains->sprite), ObjectArray::get(cGame::sprites, 13));
  EXPECT_EQ(cActor::lastSpawned, nullptr);
  const std::vector<std::string> played = sounds();
  ASSERT_FALSE(played.empty());
  EXPECT_EQ(played[0].rfind("SoundPlayer::play 59 ", 0), 0u);
}

TEST_F(MountCreatureTest, TheMountCatchesTheFallingHeroFliesItsRouteAndIsSteered) {
  start({node(kNodeC, kHeroX + 400, 200, 0), node(kNodeB, kHeroX + 200, 200, kNodeC),
         node(kNodeA, kHeroX, 200, kNodeB), creature(10, kHeroX, 200, 16, 0, 0, kNodeA)});
  cActor* m = c(0);
  update(m);
  EXPECT_EQ(m->x, kHeroX);
  EXPECT_EQ(m->y, kGround - 100);
  ASSERT_TRUE(m->child);
  EXPECT_EQ(m->child->anim, 30);
  EXPECT_EQ(m->linked, cGame::findActorById(kNodeA));
  // Standing: it waits. Falling: it catches the hero.
  pose(hero, 0);
  update(m);
  EXPECT_EQ(m->anim, 16);
  pose(hero, 16);
  hero->vy = 2000;
  update(m);
  EXPECT_EQ(m->anim, 9);
  EXPECT_EQ(hero->anim, 251);
  EXPECT_EQ(hero->vy, 0);
  EXPECT_EQ(ObjectArray::get(m->refs, 0), hero);
  EXPECT_EQ(m->child, nullptr);
  // While the hero takes hold the mount waits.
  const int32_t x = m->x;
  update(m);
  EXPECT_EQ(m->x, x);
  // Hanging on: carried along, the hero under the creature, steered.
  pose(hero, 250);
  struct Key {
    int32_t keys;
    bool facing;
    int32_t heroAnim;
  };
  const Key keys[] = {{GK_DIR_LEFT, true, 250}, {GK_DIR_RIGHT, false, 250}, {GK_ACTION, false, 252}};
  for (const Key& k : keys) {
    updateWith(m, k.keys);
    EXPECT_EQ(hero->facing, k.facing);
    EXPECT_EQ(hero->anim, k.heroAnim);
    // Under the creature's box (the hang's box, before a key changes it).
    const int32_t anim = hero->anim;
    pose(hero, 250);
    EXPECT_EQ(hero->x, (IntArray::get(m->collisionBox, 0) + IntArray::get(m->collisionBox, 2)) / 2);
    EXPECT_EQ(IntArray::get(hero->collisionBox, 1), IntArray::get(m->collisionBox, 3)) << anim;
    EXPECT_EQ(hero->vx, 0);
    pose(hero, 250);
  }
  EXPECT_GT(m->vx, 0);
  EXPECT_TRUE(m->facing);
  // To the route's end: then it is down (13).
  for (int32_t i = 0; i < 400 && m->anim == 9; ++i) update(m);
  EXPECT_EQ(m->anim, 13);
  EXPECT_EQ(m->x, kHeroX + 400);
}

TEST_F(MountCreatureTest, ARiderFallingOffLetsGoAndAStrikeHurtsTheMount) {
  start({node(kNodeB, kHeroX + 400, 200, 0), node(kNodeA, kHeroX, 200, kNodeB),
         creature(10, kHeroX, 200, 9, 0, 0, kNodeA)});
  cActor* m = c(0);
  // Not ridden: the prompt only for a hero hanging within reach below it.
  struct Reach {
    const char* what;
    int32_t dx, below, heroAnim;
    bool prompt;
  };
  const Reach reaches[] = {
      {"in reach", 60, 100, 250, true},     {"holding on", 0, 50, 252, true},
      {"61 px aside", 61, 50, 250, false},  {"101 px below", 0, 101, 250, false},
      {"standing", 0, 50, 0, false},
  };
  for (const Reach& r : reaches) {
    place(m, kHeroX, 200);
    pose(m, 9);
    m->vx = m->vy = 0;
    place(hero, kHeroX + r.dx, 200 + r.below);
    pose(hero, r.heroAnim);
    update(m);
    EXPECT_EQ(m->child != nullptr, r.prompt) << r.what;
    if (r.prompt) {
      EXPECT_EQ(m->child->anim, 30) << r.what;
    }
  }
  // Mounted by UP; a strike of the rider's that meets it hurts the ridden
  // mount (10), which holds the hero still meanwhile and flies on at its end.
  place(m, kHeroX, 200);
  m->vx = m->vy = 0;
  place(hero, kHeroX, 250);
  pose(hero, 250);
  updateWith(m, GK_DIR_UP);
  EXPECT_EQ(hero->anim, 256);
  EXPECT_EQ(ObjectArray::get(m->refs, 0), hero);
  EXPECT_EQ(m->child, nullptr);
  m->vx = m->vy = 0;
  place(m, kHeroX, 200);
  place(hero, kHeroX - 30, 240);  // its strike box over the creature's body
  face(hero, false);
  pose(hero, 98);
  ASSERT_TRUE(cActor::rectsIntersect(hero->attackBox, m->collisionBox));
  update(m);
  EXPECT_EQ(m->anim, 10);
  hero->vx = 500;
  poseEnded(m, 10);
  update(m);
  EXPECT_EQ(hero->vx, 0);
  EXPECT_EQ(m->anim, 9);
}

TEST_F(MountCreatureTest, MountingFromAnotherCreatureStartsTheMountsScene) {
  for (int32_t scene : {2, 0}) {
    start({node(kNodeB, kHeroX + 400, 200, 0), node(kNodeA, kHeroX, 200, kNodeB),
           creature(10, kHeroX, 200, 9, 0, scene, kNodeA)});
    cActor* m = c(0);
    m->vx = m->vy = 0;
    place(hero, kHeroX, 260);
    pose(hero, 250);
    updateWith(m, GK_DIR_UP);
    EXPECT_EQ(hero->anim, 256) << scene;
    cActor::updateBoxes(hero);
    EXPECT_EQ(IntArray::get(hero->collisionBox, 1), IntArray::get(m->collisionBox, 3)) << scene;
    EXPECT_EQ(cGame::isCutsceneActive(), scene != 0) << scene;
  }
}

TEST_F(MountCreatureTest, TheHerosHoldsOnOtherActorsSurviveTheCreatures) {
  // A crank, a crate and a hang bar (their records padded to 25 values).
  auto record = [](std::vector<int32_t> r) {
    r.resize(25, 0);
    return kit::ObjectRecord{r};
  };
  start({creature(10, 1100, 243, 11, -1), record({116, 30, kHeroX + 60, kGround}),
         record({21, 31, kHeroX - 200, kGround}), record({95, 32, kHeroX, 200})});
  cActor* m = c(0);
  atSlot(m, 0);
  for (int32_t id : {30, 31, 32}) {
    cActor* held = cGame::findActorById(id);
    ASSERT_TRUE(held) << id;
    cActor::setLinked(hero, held);
    for (int32_t diving = 0; diving < 2; ++diving) {
      cActor::mountAttackEnabled = static_cast<int8_t>(diving);
      pose(m, 11);
      m->timer = 0;
      update(m);  // hovering, no dive starts (kind -1 waits 30 frames)
      EXPECT_EQ(m->anim, 11);
      EXPECT_EQ(hero->linked, held) << id;
    }
  }
  // A link to the creature itself goes once no dive runs.
  cActor::setLinked(hero, m);
  cActor::mountAttackEnabled = 0;
  update(m);
  EXPECT_EQ(hero->linked, nullptr);
}

TEST_F(MountCreatureTest, AHitBeforeASlotIsTakenFreesNoOtherCreaturesSlotNorTheDive) {
  start({creature(10, 1100, 243, 6, 0), creature(11, kHeroX + 40, kGround, 5, 0)});
  cActor* diver = c(0);
  cActor* other = c(1);
  atSlot(diver, 0);
  update(diver);
  ASSERT_EQ(diver->anim, 6);
  ASSERT_EQ(cActor::mountAttackEnabled, 1);
  // The other one, still choosing with no slot free (its data[2] 0 as set
  // up), is struck below half its health on an even frame: knocked off (7).
  for (int32_t i = 1; i < 4; ++i) IntArray::set(cActor::mountSlots, i, 1);
  other->health = 600;
  strikeAt(other);
  pose(other, 5);
  cGame::stateFrames = 2;
  update(other);
  ASSERT_EQ(other->anim, 7);
  EXPECT_EQ(data(other, 2), 0);
  poseEnded(other, 7);
  pose(hero, 0);
  update(other);
  EXPECT_EQ(other->anim, 5);
  EXPECT_EQ(slot(0), 1);
  EXPECT_EQ(cActor::mountAttackEnabled, 1);
  EXPECT_EQ(hero->linked, diver);
  // Struck to death in 5 and fallen: still nothing of the diver's is freed.
  other->health = 100;
  strikeAt(other);
  pose(other, 5);
  update(other);
  ASSERT_EQ(other->anim, 8);
  pose(hero, 0);
  poseEnded(other, 8);
  update(other);
  EXPECT_EQ(cGame::findActorById(kFirstId + 1), nullptr);
  EXPECT_EQ(slot(0), 1);
  EXPECT_EQ(cActor::mountAttackEnabled, 1);
}

TEST_F(MountCreatureTest, ALevelRestartFreesEverySlot) {
  start({creature(10, 1100, 243, 11, 0)});
  for (int32_t i = 0; i < 4; ++i) IntArray::set(cActor::mountSlots, i, 1);
  cActor::mountAttackEnabled = 1;
  cGameLevel::resetWorld();
  for (int32_t i = 0; i < 4; ++i) EXPECT_EQ(slot(i), 0) << i;
  EXPECT_EQ(cActor::mountAttackEnabled, 0);
}

}  // namespace
}  // namespace gametest
