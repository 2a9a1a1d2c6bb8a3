// cGame::updateActor: the behaviour each type runs (by the dispatch's
// tap), the rival's routine by level and state, the freezes, the
// damped shaft fall, the depth step, the facing bit, and the framework's
// own behaviours: effects, attached icons, types 91 and 96, the probe
// points.
#include <map>
#include <set>

#include "tests/support/game/ActorTestSupport.h"
#include "tests/support/game/LevelTestSupport.h"
#include "tests/support/game/PlayTestSupport.h"

namespace gametest {
namespace {

using ActorDispatchTest = ActorTest;

// The types the update dispatch runs a behaviour for: the framework's own
// (3, 7, 91, 96, 97), the hero's (0, 37), the enemies' and the
// mechanisms'. Each behaviour has tests of its own beside its file.
const std::set<int32_t> kDispatched = {
    -2, 0, 1, 2, 3, 4, 7, 9, 15, 19, 20, 21, 32, 34, 37, 41, 42, 47, 52, 54, 57, 61, 62,
    67, 81, 82, 83, 84, 85, 86, 88, 91, 92, 95, 96, 97, 98, 99, 100, 101, 102, 104, 105,
    106, 107, 108, 109, 110, 112, 113, 114, 116, 117, 118, 119, 130, 131, 132, 133, 134,
    135, 136, 137, 138, 139, 140, 145};

// Each type's behaviour is dispatched once, with the actor's type and id;
// the types without one run none.
TEST_F(ActorDispatchTest, OneRoutinePerType) {
  autoScroll(false);
  for (int32_t type = -3; type <= 150; ++type) {
    cActor* a = actor(type, 5);
    if (type == 0 || type == 37) a->health = 100;  // alive: its focus acts, the runner runs
    cGame::resetCameraRequest();  // speed 0
    std::vector<std::string> dispatched;
    {
      DispatchTap tap([&](int32_t t, int32_t id) {
        dispatched.push_back(std::to_string(t) + " " + std::to_string(id));
      });
      cGame::updateActor(a);
    }
    const std::vector<std::string> want =
        kDispatched.count(type) ? std::vector<std::string>{std::to_string(type) + " 5"}
                                : std::vector<std::string>{};
    EXPECT_EQ(dispatched, want) << "type " << type;
    if (type == 0) EXPECT_GT(IntArray::get(cGame::cameraRequest, 2), 0);  // the hero's focus
  }
  // The rival's routine by level, and none once the boss drives it: the
  // rival boss (level 6) wakes from 0 into 50 on its animation 22, the
  // companion (elsewhere) leaves 0 for 1 at once.
  struct Rival {
    int32_t level, aiState, anim;
    int32_t wantState;
  };
  cActor* hero = actor(0, 1);
  hero->collisionBox = newBox(90, 340, 110, 383);
  cGame::player = hero;
  for (const Rival& r : {Rival{6, 0, 22, 50}, Rival{6, 0, 0, 0}, Rival{0, 0, 22, 1},
                         Rival{3, 0, 0, 1}, Rival{6, 500, 22, 500}, Rival{3, 700, 0, 700}}) {
    cGame::level = r.level;
    cActor* a = actor(118, 5);
    a->aiState = r.aiState;
    cActor::setAnim(a, r.anim);
    a->refs = ObjectArray::newArray(r.level == 6 ? 22 : 1);
    a->health = 200;
    cGame::updateActor(a);
    EXPECT_EQ(a->aiState, r.wantState) << r.level << " " << r.aiState << " " << r.anim;
  }
  cGame::player = nullptr;
}

TEST_F(ActorDispatchTest, FreezesAndTheDebugFreeze) {
  autoScroll(false);
  struct Case {
    const char* what;
    int32_t type;
    bool freeze, debugFreeze;
    bool runs;         // physics, behaviour, boxes and facing bit
    bool keepsSpeeds;  // a frozen actor that does not run
  };
  const Case cases[] = {
      {"frozen", 118, true, false, false, false},
      {"a frozen crumbling platform keeps its speeds", 98, true, false, false, true},
      {"42 ignores the freeze", 42, true, false, true, false},
      {"113 ignores the freeze", 113, true, false, true, false},
      {"138 ignores the freeze", 138, true, false, true, false},
      {"the debug freeze stops others", 118, false, true, false, true},
      {"and the runner hero", 37, false, true, false, true},
      {"but not the hero", 0, false, true, true, false},
      {"nothing frozen", 118, false, false, true, false},
  };
  for (const Case& c : cases) {
    cActor* a = actor(c.type, 5);
    a->freeze = c.freeze;
    cGame::debugFreeze = c.debugFreeze;
    a->x = 100;
    a->fx = 100 << 8;
    a->vx = 512;
    a->vy = 3;
    a->ax = 7;
    a->ay = 9;
    a->facing = true;
    a->flags = 0;
    cGame::resetCameraRequest();  // speed 0
    bool ran = false;
    {
      DispatchTap tap([&](int32_t, int32_t) { ran = true; });
      cGame::updateActor(a);
    }
    EXPECT_FALSE(a->freeze) << c.what;
    EXPECT_EQ(ran, c.runs) << c.what;
    EXPECT_EQ(a->x, c.runs ? 102 : 100) << c.what;
    EXPECT_EQ(a->flags & 1, c.runs ? 1 : 0) << c.what;  // the facing bit
    if (!c.runs) {
      EXPECT_EQ(a->vx, c.keepsSpeeds ? 512 : 0) << c.what;
      EXPECT_EQ(a->ay, c.keepsSpeeds ? 9 : 0) << c.what;
    }
  }
  cGame::debugFreeze = false;
  // The facing bit follows facing both ways.
  cActor* a = actor(118, 5);
  a->flags = 0x11;
  cGame::updateActor(a);
  EXPECT_EQ(a->flags, 0x10);
}

TEST_F(ActorDispatchTest, TheShaftFall) {
  autoScroll(false);
  cGame::shaftFall = true;
  struct Case {
    int32_t type, anim, vy, vyAfter, moved;  // moved: sub-pixels this frame
  };
  const Case cases[] = {
      {0, 0, 256, 256, 256},     {0, 0, 2000, 256, 256},   {0, 0, 4000, 1440, 1440},
      {0, 24, 4000, 4000, 4000}, {0, 254, 4000, 4000, 4000}, {98, 0, 3000, 3000, 440},
      {118, 0, 4000, 4000, 4000}, {0, 0, -3000, -3000, -3000},
  };
  for (const Case& c : cases) {
    cActor* a = actor(c.type, 5);
    a->anim = c.anim;
    a->vy = c.vy;
    a->fy = 0;
    cGame::updateActor(a);
    // The hero's own frame sets its speed after the physics step; what the
    // damping did shows in the move.
    if (c.type != 0) EXPECT_EQ(a->vy, c.vyAfter) << c.type << " " << c.anim << " " << c.vy;
    EXPECT_EQ(a->fy, c.moved) << c.type << " " << c.anim << " " << c.vy;
  }
  cGame::shaftFall = false;
  cActor* a = actor(0, 5);
  a->vy = 4000;
  cGame::updateActor(a);
  EXPECT_EQ(a->fy, 4000);
}

TEST_F(ActorDispatchTest, TheDepthStepOnlyInsideTheWindow) {
  cGame::scrollPos = 1000 << 8;
  cGame::narrowDepthWindow = false;
  struct Case {
    bool autoScroll;
    int32_t z, flags;
    bool moves;
  };
  for (const Case& c : {Case{true, 900, 0, true}, Case{true, 990, 0, false},
                        Case{true, 800, 0, false}, Case{true, 990, 0x10, true},
                        Case{false, 900, 0, false}}) {
    autoScroll(c.autoScroll);
    cActor* a = actor(39, 5);
    a->z = c.z;
    a->fz = (c.z << 8) + 7;
    a->vz = 512;
    a->az = 256;
    a->flags = c.flags;
    cGame::updateActor(a);
    EXPECT_EQ(a->z, c.moves ? c.z + 2 : c.z) << c.z;
    EXPECT_EQ(a->vz, c.moves ? 768 : 512) << c.z;
    EXPECT_EQ(a->az, c.moves ? 0 : 256) << c.z;
  }
  autoScroll(false);
}

TEST_F(ActorDispatchTest, TheHerosMeterFlagsAndTheFrameworksOwnTypes) {
  autoScroll(false);
  cActor* hero = actor(0, 1);
  cActor::heroMeterShown = 1;
  cActor::heroMeterShownBefore = 1;
  cGame::updateActor(hero);
  EXPECT_EQ(get("cActor::heroMeterShown"), 0);
  EXPECT_EQ(get("cActor::heroMeterShownBefore"), 0);

  // Effects go when their animation has ended, parked on its last frame.
  for (int32_t type : {3, 97}) {
    cActor* e = actor(type, -1);
    e->sprite = handle();
    e->anim = 0;
    cGame::addActor(e);
    cGame::updateActor(e);
    EXPECT_EQ(cGame::actorCount, 1);
    e->animEnded = true;
    cGame::updateActor(e);
    EXPECT_EQ(e->frame, 2) << type;
    EXPECT_EQ(ObjectArray::get(cGame::actors, 0), nullptr) << type;
    cGame::removeAllActors();
  }
  // Type 91 goes at the end of animation 2; type 96 goes to (0, 0).
  cActor* t91 = actor(91, -1);
  cGame::addActor(t91);
  t91->animEnded = true;
  cGame::updateActor(t91);
  EXPECT_NE(ObjectArray::get(cGame::actors, 0), nullptr);
  t91->anim = 2;
  t91->animEnded = true;
  cGame::updateActor(t91);
  EXPECT_EQ(ObjectArray::get(cGame::actors, 0), nullptr);
  cActor* t96 = actor(96, -1);
  t96->sprite = handle();
  t96->anim = 0;
  t96->x = 50;
  t96->y = 60;
  cGame::updateActor(t96);
  EXPECT_EQ(t96->x, 50);
  t96->animEnded = true;
  cGame::updateActor(t96);
  EXPECT_EQ(t96->x, 0);
  EXPECT_EQ(t96->y, 0);
  EXPECT_EQ(t96->frame, 2);

  // The probe points: only a data array with all three is read.
  cActor* shot = actor(-2, -1);
  IntArray* rect = newBox(10, 10, 20, 20);
  for (int32_t length : {0, 10, 13}) {
    shot->data = IntArray::newArray(length);
    EXPECT_FALSE(cActor::isProbeInRect(shot, rect)) << length;
  }
  shot->data = IntArray::newArray(14);
  struct Probe {
    int32_t i, x, y;
    bool in;
  };
  for (const Probe& p : {Probe{8, 20, 20, true}, Probe{10, 10, 15, true}, Probe{12, 15, 10, true},
                         Probe{12, 21, 15, false}, Probe{8, 5, 5, false}}) {
    for (int32_t i = 8; i < 14; ++i) IntArray::set(shot->data, i, -100);
    IntArray::set(shot->data, p.i, p.x);
    IntArray::set(shot->data, p.i + 1, p.y);
    EXPECT_EQ(cActor::isProbeInRect(shot, rect), p.in) << p.i << " " << p.x << "," << p.y;
  }
}

TEST_F(ActorDispatchTest, AttachedIconsByMode) {
  autoScroll(false);
  cActor* hero = actor(0, 1);
  hero->collisionBox = newBox(100, 100, 120, 140);
  cGame::player = hero;
  struct Case {
    int32_t mode;
    bool staysAfterTouch;
  };
  for (const Case& c : {Case{0, false}, Case{1, true}, Case{2, true}}) {
    cActor* icon = actor(7, 2);
    icon->attachMode = c.mode;
    icon->linkedId = -1;
    icon->flags = 0x80;
    icon->anim = 49;
    // Mode 1 keeps its box relative to its own position.
    icon->x = c.mode == 1 ? 100 : 0;
    icon->y = c.mode == 1 ? 100 : 0;
    icon->collisionBox = c.mode == 1 ? newBox(10, 30, 30, 50) : newBox(110, 130, 130, 150);
    cGame::addActor(icon);
    cActor::actionHint = 0;
    cGame::updateActor(icon);  // touched
    EXPECT_EQ(icon->value3, 1) << c.mode;
    EXPECT_EQ(icon->flags & 0x80, 0) << c.mode;
    EXPECT_EQ(get("cActor::actionHint"), 1) << c.mode;
    hero->collisionBox = newBox(500, 500, 520, 540);  // the touch ends
    cGame::updateActor(icon);
    EXPECT_EQ(ObjectArray::get(cGame::actors, 0) != nullptr, c.staysAfterTouch) << c.mode;
    hero->collisionBox = newBox(100, 100, 120, 140);
    cGame::removeAllActors();
    cGame::player = hero;
  }
  // Linked to a push block: never shown.
  cActor* block = actor(133, 3);
  block->collisionBox = newBox(100, 100, 120, 140);
  cActor* icon = actor(7, 2);
  icon->linked = block;
  icon->flags = 0x80;
  icon->collisionBox = newBox(110, 130, 130, 150);
  cGame::updateActor(icon);
  EXPECT_EQ(icon->value3, 0);
  EXPECT_EQ(icon->flags & 0x80, 0x80);
  // Linked to another actor: it follows it, 160 pixels above.
  cActor* soldier = actor(85, 4);
  soldier->x = 115;
  soldier->y = 140;
  soldier->collisionBox = newBox(100, 100, 120, 140);
  icon->linked = soldier;
  cGame::updateActor(icon);
  EXPECT_EQ(icon->x, 115);
  EXPECT_EQ(icon->y, -20);
}

using Level0DispatchTest = LevelTest;

TEST_F(Level0DispatchTest, EachFamilyOfTheDemoLevelReachesItsRoutine) {
  // Level 0's actors: the hero, the mechanisms (the crate at the wall
  // among them), the soldier, the route's nodes, and the framework's own
  // types (which record nothing).
  loadIntoPlay(0);
  std::vector<cActor*> all = listed();
  all.push_back(cGame::player);
  std::set<int32_t> types;
  for (cActor* a : all) {
    types.insert(a->type);
    if (a->type == cActor::TRIGGER_ZONE) continue;  // they act (the failed zone fails the level)
    const int32_t id = a->id;
    std::vector<std::string> dispatched;
    cGame::resetCameraRequest();
    {
      DispatchTap tap([&](int32_t t, int32_t i) {
        dispatched.push_back(std::to_string(t) + " " + std::to_string(i));
      });
      EXPECT_EQ(callsOf([&] { cGame::updateActor(a); }), std::vector<std::string>{})
          << "id " << id << " type " << a->type;  // no stand-in left
    }
    const std::vector<std::string> want =
        kDispatched.count(a->type)
            ? std::vector<std::string>{std::to_string(a->type) + " " + std::to_string(id)}
            : std::vector<std::string>{};
    EXPECT_EQ(dispatched, want) << "id " << id << " type " << a->type;
    if (a->type == 0) EXPECT_GT(IntArray::get(cGame::cameraRequest, 2), 0);  // its focus
  }
  EXPECT_EQ(types, (std::set<int32_t>{0, 1, 2, 4, 7, 20, 21, 47, 82, 85, 87, 91, 96, 100}));

  // Their sprites give them boxes (rectangle 0); the soldier's strikes (6
  // and 8) an attack box (rectangle 1) on their frame 1 only.
  for (int32_t id : {1, 5, 11, 30, 32, 33, 40, 43}) {
    cActor* a = actorWithId(id) ? actorWithId(id) : cGame::player;
    ASSERT_NE(a, nullptr) << id;
    ASSERT_NE(a->sprite, nullptr) << id;
    cActor::updateBoxes(a);
    EXPECT_TRUE(cActor::rectsIntersect(a->collisionBox, a->collisionBox)) << "id " << id;
  }
  cActor* soldier = actorWithId(30);
  for (int32_t anim : {6, 8})
    for (int32_t frame : {0, 1, 2}) {
      soldier->anim = anim;
      soldier->frame = frame;
      cActor::updateBoxes(soldier);
      EXPECT_EQ(cActor::rectsIntersect(soldier->attackBox, soldier->attackBox), frame == 1)
          << anim << " " << frame;
    }
  soldier->anim = 0;
  cActor::updateBoxes(soldier);
  EXPECT_FALSE(cActor::rectsIntersect(soldier->attackBox, soldier->attackBox));
}

}  // namespace
}  // namespace gametest
