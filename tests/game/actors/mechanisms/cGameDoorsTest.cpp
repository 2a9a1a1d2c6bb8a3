// The door over a listed fixture (its crush area the bottom 20 pixels of
// its body) and soldiers in the draw list: the switch-driven and the timed
// phases, the timer a switch change keeps, the hero's 100-point hit in
// each overlapping slam frame, the weak soldier that dies once (15 or 16,
// from the seeded random) and is counted once, the heavy soldier's death,
// each soldier kind's dying states left alone (the heavy finisher's victim too),
// spawned soldiers (id -1 all) each counted, and the door that breaks on
// its first hit.
#include <set>

#include "game/actors/cGameActors.h"
#include "game/actors/mechanisms/MechanismServices.h"
#include "runtime/util/java_util_Random.h"
#include "tests/support/game/MechanismTestSupport.h"

namespace gametest {
namespace {

constexpr int32_t kInert = 87;
const std::vector<int32_t> kBody = {-20, -40, 40, 40};

// Eleven animations of one frame: a body 80 x 100 on its feet, rectangle 1
// its bottom 20 pixels.
std::vector<uint8_t> doorSprite() {
  kit::Sprite s;
  s.flags = kit::Sprite::kFrameRects | kit::Sprite::kMeasureBounds;
  s.modules = {kit::SpriteModule::shape(kit::kModuleRectFilled, 0xFF806040, 8, 8)};
  const int32_t f = s.addFrame({{0, -40, -100}}, {{-40, -100, 80, 100}, {-40, -20, 80, 20}});
  for (int32_t a = 0; a < 11; ++a) s.addAnimation({{f, 4}});
  return kit::writeSprite(s);
}

class DoorTest : public MechanismTest {
 protected:
  void SetUp() override {
    MechanismTest::SetUp();
    cGame::frameTime = 100;
    cGame::levelStats = IntArray::newArray(6);
    cGame::drawCount = 0;
    sw = mechanism(kInert, 651, 1, 1200, 479, mechanismSpriteBytes(kBody, 4));
    pose(0, 200, 479);  // away from the door
  }
  // No actor listed but a new switch (on); the hero still the player.
  void clearActors() {
    cGame::removeAllActors();
    cGame::player = hero;
    sw = mechanism(kInert, 651, 1, 1200, 479, mechanismSpriteBytes(kBody, 4));
  }
  // A door at (600, 479) in `anim`: switch id, its "open" animation,
  // open and shut times.
  cActor* door(int32_t anim, int32_t switchId, int32_t openMs = -1, int32_t shutMs = -1) {
    cActor* d =
        mechanism(cActor::DOOR, 650, anim, 600, 479, doorSprite(), {switchId, 1, openMs, shutMs});
    d->refs = ObjectArray::newArray(1);
    d->layer = 0;
    return d;
  }
  cActor* soldier(int32_t type, int32_t id, int32_t x) {
    cActor* s = mechanism(type, id, 0, x, 479, mechanismSpriteBytes(kBody, 20));
    s->health = 10;
    cGameActors::insertDrawList(s);
    return s;
  }
  void run(cActor* d) {
    cGame::updateActor(d);
    cActor::updateAnimation(d);
  }
  static void endAnim(cActor* d) { d->animEnded = true; }
  static int32_t kills() { return IntArray::get(cGame::levelStats, 0); }
  cActor* sw = nullptr;
};

TEST_F(DoorTest, ASwitchedDoorSlamsWhenItsSwitchGoesOffAndOpensWhenItIsBack) {
  for (int32_t set : {0, 4}) {
    clearActors();
    cActor* d = door(set, 651);
    run(d);
    EXPECT_EQ(d->anim, set) << "open while the switch is on";
    sw->anim = 0;
    run(d);
    EXPECT_EQ(d->anim, set + 1);
    endAnim(d);
    run(d);
    EXPECT_EQ(d->anim, set + 3);
    run(d);
    EXPECT_EQ(d->anim, set + 3) << "shut while it is off";
    sw->anim = 1;
    run(d);
    EXPECT_EQ(d->anim, set + 2);
    endAnim(d);
    run(d);
    EXPECT_EQ(d->anim, set);
  }
}

TEST_F(DoorTest, ATimedDoorTakesTurnsAndASwitchChangeKeepsTheTimer) {
  // Open 300 ms, shut 200 ms, 100 ms a frame: the timer must exceed the time.
  cActor* d = door(0, -1, 300, 200);
  for (int i = 0; i < 4; ++i) run(d);
  EXPECT_EQ(d->anim, 0);
  EXPECT_EQ(d->timer, 400);
  run(d);
  EXPECT_EQ(d->anim, 1);
  EXPECT_EQ(d->timer, 100) << "reset, then this frame's time";
  endAnim(d);
  run(d);
  EXPECT_EQ(d->anim, 3);
  run(d);
  run(d);
  EXPECT_EQ(d->anim, 3) << "the shut phase starts from the 100 ms left";
  EXPECT_EQ(d->timer, 300);
  run(d);
  EXPECT_EQ(d->anim, 2);
  EXPECT_EQ(d->timer, 100);
  // Switch-driven with a shut time: the switch opens it early, and the
  // timer stands where it was for the next timed phase.
  clearActors();
  sw->anim = 0;
  cActor* s = door(3, 651, -1, 500);
  run(s);
  run(s);
  EXPECT_EQ(s->timer, 200);
  sw->anim = 1;
  run(s);
  EXPECT_EQ(s->anim, 2);
  EXPECT_EQ(s->timer, 200);
}

TEST_F(DoorTest, TheHeroUnderASlamLoses100InEachOverlappingFrame) {
  cActor* d = door(1, 651);
  pose(0, 600, 479);
  hero->health = 350;
  hero->lastHealth = 350;
  run(d);
  EXPECT_EQ(hero->health, 250);
  run(d);
  EXPECT_EQ(hero->health, 150);
  pose(0, 200, 479);
  run(d);
  EXPECT_EQ(hero->health, 150);
}

TEST_F(DoorTest, ACrushedSoldierDiesOnceAndIsCountedOnce) {
  std::set<int32_t> deaths;
  for (int32_t seed = 0; seed < 8; ++seed) {
    clearActors();
    cGame::drawCount = 0;
    cGame::random()->setSeed(seed);
    IntArray::set(cGame::levelStats, 0, 0);
    cActor* d = door(1, 651);
    cActor* weak = soldier(cActor::WEAK_SOLDIER, 680, 610);
    cActor* far = soldier(cActor::WEAK_SOLDIER, 681, 900);
    run(d);
    const int32_t death = weak->anim;
    EXPECT_TRUE(death == 15 || death == 16) << death;
    deaths.insert(death);
    EXPECT_EQ(weak->health, 0);
    for (int i = 0; i < 3; ++i) run(d);
    EXPECT_EQ(weak->anim, death) << "left alone while dying";
    EXPECT_EQ(kills(), 1);
    EXPECT_EQ(far->anim, 0);
  }
  EXPECT_EQ(deaths, (std::set<int32_t>{15, 16})) << "both deaths come up";
  // A heavy soldier: animation 16, counted; other types are not touched.
  clearActors();
  cGame::drawCount = 0;
  IntArray::set(cGame::levelStats, 0, 0);
  cActor* d = door(1, 651);
  cActor* heavy = soldier(cActor::HEAVY_SOLDIER, 682, 590);
  cActor* other = soldier(kInert, 683, 600);
  run(d);
  run(d);
  EXPECT_EQ(heavy->anim, 16);
  EXPECT_EQ(kills(), 1);
  EXPECT_EQ(other->anim, 0);
}

// Each soldier kind's own dying states are left alone, whatever its health
// reads; a living one in an ordinary state is crushed.
TEST_F(DoorTest, ASoldierAlreadyDyingIsLeftAloneInEachOfItsDyingStates) {
  struct Row {
    const char* what;
    int32_t type, anim, health;
    bool crushed;
  } rows[] = {
      {"weak, idle", cActor::WEAK_SOLDIER, 0, 10, true},
      {"weak, its kill counted", cActor::WEAK_SOLDIER, 11, 0, false},
      {"weak, dying (157) on its first frame", cActor::WEAK_SOLDIER, 157, 10, false},
      {"weak, thrown down (82) on its first frame", cActor::WEAK_SOLDIER, 82, 10, false},
      {"weak, struck down (21)", cActor::WEAK_SOLDIER, 21, 10, false},
      {"heavy, idle", cActor::HEAVY_SOLDIER, 0, 10, true},
      {"heavy, vulnerable at low health", cActor::HEAVY_SOLDIER, 4, 10, true},
      {"heavy, the finisher's victim (9)", cActor::HEAVY_SOLDIER, 9, 10, false},
      {"heavy, dying (6)", cActor::HEAVY_SOLDIER, 6, 0, false},
      {"heavy, its body (8)", cActor::HEAVY_SOLDIER, 8, 0, false},
      {"heavy, vanishing (16)", cActor::HEAVY_SOLDIER, 16, 10, false},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    clearActors();
    cGame::drawCount = 0;
    IntArray::set(cGame::levelStats, 0, 0);
    cActor* d = door(1, 651);
    cActor* s = soldier(r.type, 684, 600);
    s->anim = r.anim;
    s->health = r.health;
    run(d);
    EXPECT_EQ(kills(), r.crushed ? 1 : 0);
    if (r.crushed) {
      EXPECT_TRUE(s->anim == 15 || s->anim == 16) << s->anim;
      EXPECT_EQ(s->health, 0);
    } else {
      EXPECT_EQ(s->anim, r.anim);
      EXPECT_EQ(s->health, r.health);
    }
  }
}

TEST_F(DoorTest, SpawnedSoldiersAllOfIdMinus1AreEachCounted) {
  cActor* d = door(1, 651);
  for (int32_t x : {590, 600, 610}) soldier(cActor::WEAK_SOLDIER, -1, x);
  run(d);
  run(d);
  EXPECT_EQ(kills(), 3);
}

TEST_F(DoorTest, WithoutASwitchAndOpenTimeItBreaksOnItsFirstHit) {
  cActor* d = door(0, -1);
  for (int i = 0; i < 5; ++i) run(d);
  EXPECT_EQ(d->anim, 0) << "nothing under it: it never moves";
  soldier(cActor::WEAK_SOLDIER, 680, 600);
  EXPECT_EQ(soundsOf([&] { run(d); }), std::vector<std::string>{"SoundPlayer::play 36"});
  EXPECT_EQ(d->anim, 8);
  endAnim(d);
  run(d);
  EXPECT_EQ(d->anim, 10);
  for (int i = 0; i < 3; ++i) run(d);
  EXPECT_EQ(d->anim, 10) << "broken, at rest";
  // From the second set it slams shut instead.
  clearActors();
  cActor* e = door(4, -1);
  pose(0, 600, 479);
  run(e);
  EXPECT_EQ(e->anim, 5);
}

}  // namespace
}  // namespace gametest
