// The hero's power modes on the small floor map: power mode 1's stance
// (settling on the ground, a tile lower over no ground), its walk and the
// power strike only with ground below, the strike's end by the power left,
// the recovery and the mode's end; the throw of a weak soldier (the leap,
// the catch of the first type-86 actor that meets the hero, the landing);
// power mode 2's entry, aim and shots (the icon on the target, one bolt
// at a time, one unit of power a shot, the end after the last) and its aim
// walk; and the key struggle (the keys must alternate, the meter full at
// 30).
#include <string>
#include <vector>

#include "game/actors/hero/ActorEvent.h"
#include "game/flow/GameConstants.h"
#include "tests/support/game/HeroTestSupport.h"

namespace gametest {
namespace {

class PowerModes : public HeroTest {
 protected:
  void SetUp() override {
    HeroTest::SetUp();
    cGame::drawLists = ObjectArray::newArray(16);
    cGame::drawCount = 0;
    cActor::heroPowerMode = 0;
    cActor::heroPowerTime = 0;
    cActor::mashMeter = 0;
    cActor::aimTarget = nullptr;
    cActor::heroProjectile = nullptr;
    cGame::actors = ObjectArray::newArray(32);
    cGame::actorCount = 0;
    cGame::maxObjects = 32;
    cGame::freeSlotCount = 0;
    cActor::quickTimeKind = -1;  // no finisher runs
    cActor::quickTimeBusy = -1;
    settle();
  }

  void pose(int32_t anim, int32_t x = 480, int32_t y = 479, bool facingLeft = false) {
    hero->anim = -1;
    cActor::setAnim(hero, anim);
    hero->prevAnim = -1;
    hero->facing = facingLeft;
    hero->vx = hero->vy = hero->ax = hero->ay = 0;
    place(hero, x, y);
    settle();
  }
  // Frames until the animation is no longer `anim` (at most 50).
  void stepOut(int32_t anim) {
    for (int i = 0; i < 50 && hero->anim == anim; ++i) step();
  }
  int32_t bottom() const { return IntArray::get(hero->collisionBox, 3); }

  // A listed actor of `type` with the hero's shape at (x, y).
  cActor* listed(int32_t type, int32_t id, int32_t x, int32_t y) {
    cActor* a = actor(type, id);
    a->sprite = heroHandle();
    a->anim = 0;
    a->health = 1000;
    a->viewRange = 20;
    place(a, x, y);
    ObjectArray::set(cGame::drawLists, cGame::drawCount, a);
    cGame::drawCount = cGame::drawCount + 1;
    return a;
  }
};

TEST_F(PowerModes, TheStanceSettlesOnTheGroundATileLowerOverNone) {
  struct Case {
    const char* what;
    std::vector<std::vector<int32_t>> cells;
    int32_t feetY, bottomAfter;
  };
  // The floor's top is row 10 (y 480); a block in row 9 under the hero is
  // ground one tile higher.
  const Case cases[] = {
      {"on the floor", {}, 479, 480},
      {"a few pixels over the floor", {}, 470, 480},
      {"a tile over the floor: one tile lower", {}, 431, 480},
      {"on a block a tile high", {{10, 9, 20}}, 431, 432},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    floor(c.cells);
    cActor::heroPowerMode = 1;
    pose(118, 480, c.feetY);
    hero->vx = 2048;
    hero->vy = 1024;
    keys(0);
    cGame::updateHero(hero);
    cActor::updateBoxes(hero);
    EXPECT_EQ(hero->anim, 118);
    EXPECT_EQ(bottom(), c.bottomAfter);
    EXPECT_EQ(hero->fy, hero->y << 8);
    EXPECT_EQ(hero->vx, 0);
    EXPECT_EQ(hero->vy, 0);
  }
}

TEST_F(PowerModes, TheStanceWalksByTheDirectionKeysAndStrikesOnlyWithGroundBelow) {
  cActor::heroPowerMode = 1;
  cActor::heroPowerTime = 5;
  // LEFT pressed: the hero faces left and walks at 4096.
  pose(118);
  keys(GK_LEFT, GK_LEFT);
  cGame::updateHero(hero);
  EXPECT_EQ(hero->anim, 125);
  EXPECT_TRUE(hero->facing);
  keys(GK_LEFT);
  cGame::updateHero(hero);
  EXPECT_EQ(hero->vx, -4096);
  keys(GK_RIGHT, GK_RIGHT);
  cGame::updateHero(hero);
  EXPECT_FALSE(hero->facing);
  EXPECT_EQ(hero->vx, 4096);
  // The step check: no ground in the column ahead, no speed.
  floor({{11, 10, 0}, {11, 11, 0}});
  pose(125, 500);
  keys(GK_RIGHT);
  cGame::updateHero(hero);
  EXPECT_EQ(hero->anim, 125);
  EXPECT_EQ(hero->vx, 0);
  floor();
  pose(125);
  // Both held, or neither: back in the stance.
  keys(GK_LEFT | GK_RIGHT);
  cGame::updateHero(hero);
  EXPECT_EQ(hero->anim, 118);
  keys(GK_FIRE, GK_FIRE);
  cGame::updateHero(hero);
  EXPECT_EQ(hero->anim, 119);
  // No solid tile within 25 pixels under the feet: the press does nothing.
  floor({}, 40, 9);
  pose(118);
  keys(GK_FIRE, GK_FIRE);
  cGame::updateHero(hero);
  EXPECT_EQ(hero->anim, 118);
}

TEST_F(PowerModes, TheStrikeEndsInTheRecoveryWhilePowerIsLeftElseTheModeEnds) {
  for (const int32_t power : {1, 0}) {
    SCOPED_TRACE(power);
    cActor::heroPowerMode = 1;
    cActor::heroPowerTime = power;
    pose(119);
    keys(0);
    stepOut(119);
    if (power >= 1) {
      EXPECT_EQ(hero->anim, 121);
      stepOut(121);
      EXPECT_EQ(hero->anim, 118);
      EXPECT_EQ(cActor::heroPowerMode, 1);
    } else {
      EXPECT_EQ(hero->anim, 122);
      step();
      EXPECT_EQ(cActor::heroPowerMode, 0);
      stepOut(122);
      EXPECT_EQ(hero->anim, 0);
    }
  }
  // The second strike and the hurt states lead back to the stance.
  for (const auto& [from, to] : std::vector<std::pair<int32_t, int32_t>>{{123, 121}, {126, 118}, {128, 118}}) {
    SCOPED_TRACE(from);
    cActor::heroPowerMode = 1;
    cActor::heroPowerTime = 3;
    pose(from);
    stepOut(from);
    EXPECT_EQ(hero->anim, to);
  }
}

static int32_t countOf(const std::vector<std::string>& calls, const std::string& prefix) {
  int32_t n = 0;
  for (const std::string& c : calls)
    if (c.rfind(prefix, 0) == 0) ++n;
  return n;
}

TEST_F(PowerModes, TheAimLocksOnFiresOneBoltAtATimeAndTheModeEndsAfterTheLastShot) {
  cActor::setHeroPowerMode(2);
  ASSERT_EQ(hero->anim, 173);
  ASSERT_EQ(cActor::heroPowerTime, 15);
  cActor::heroPowerTime = 2;
  keys(0);
  stepOut(173);
  ASSERT_EQ(hero->anim, 169);
  // Nothing to aim at: the hero stands aiming.
  step();
  EXPECT_EQ(cActor::aimTarget, nullptr);
  EXPECT_EQ(hero->anim, 169);
  // A soldier ahead: it gets the aim icon (animation 50 at its x and box
  // middle, 30 above).
  cActor* s = listed(cActor::SOLDIER, 20, 700, 479);
  step();
  EXPECT_EQ(cActor::aimTarget, s);
  ASSERT_NE(s->child, nullptr);
  EXPECT_EQ(s->child->type, cActor::ATTACHED_ICON);
  EXPECT_EQ(s->child->anim, 50);
  EXPECT_EQ(s->child->x, 700);
  EXPECT_EQ(s->child->y, (IntArray::get(s->collisionBox, 1) + IntArray::get(s->collisionBox, 3)) / 2 - 30);
  EXPECT_EQ(hero->anim, 169);
  EXPECT_EQ(cActor::heroProjectile, nullptr);
  // FIRE: a bolt, one unit of power, the icon released, sound 33.
  keys(GK_FIRE, GK_FIRE);
  std::vector<std::string> calls = callsOf([&] { step(); });
  cActor* bolt = cActor::heroProjectile;
  ASSERT_NE(bolt, nullptr);
  EXPECT_EQ(bolt->type, cActor::PROJECTILE);
  EXPECT_EQ(cActor::heroPowerTime, 1);
  EXPECT_EQ(s->child, nullptr);
  EXPECT_EQ(countOf(calls, "SoundPlayer::play 33 "), 1);
  EXPECT_EQ(hero->anim, 164);
  // The shot ends in the aim; while the bolt flies another press fires
  // nothing and the icon stays off.
  keys(0);
  stepOut(164);
  EXPECT_EQ(hero->anim, 169);
  keys(GK_FIRE, GK_FIRE);
  calls = callsOf([&] { step(); });
  EXPECT_EQ(cActor::heroProjectile, bolt);
  EXPECT_EQ(cActor::heroPowerTime, 1);
  EXPECT_EQ(countOf(calls, "SoundPlayer::play 33 "), 0);
  EXPECT_EQ(s->child, nullptr);
  // The bolt gone: the icon is back, and the last shot ends the mode.
  cActor::sendEvent(bolt, ActorEvent::REMOVE_PROJECTILE, -1, -1, s);
  ASSERT_EQ(cActor::heroProjectile, nullptr);
  keys(0);
  step();
  EXPECT_NE(s->child, nullptr);
  keys(GK_FIRE, GK_FIRE);
  step();
  EXPECT_NE(cActor::heroProjectile, nullptr);
  EXPECT_EQ(cActor::heroPowerTime, 0);
  keys(0);
  stepOut(164);
  EXPECT_EQ(hero->anim, 174);
  EXPECT_EQ(cActor::heroPowerMode, 0);
  stepOut(174);
  EXPECT_EQ(hero->anim, 0);
}

TEST_F(PowerModes, TheAimMovesToTheNearerTargetAndTheAimWalkFollowsTheKeys) {
  cActor::heroPowerMode = 2;
  cActor::heroPowerTime = 5;
  pose(169);
  cActor* far = listed(cActor::SOLDIER, 20, 760, 479);
  keys(0);
  step();
  ASSERT_EQ(cActor::aimTarget, far);
  ASSERT_NE(far->child, nullptr);
  cActor* near = listed(cActor::HEAVY_SOLDIER, 21, 640, 479);
  step();
  EXPECT_EQ(cActor::aimTarget, near);
  EXPECT_EQ(far->child, nullptr);
  EXPECT_NE(near->child, nullptr);
  // A type the aim does not lock onto, nearer still: no change.
  listed(cActor::PATROL_SOLDIER + 1, 22, 560, 479);
  step();
  EXPECT_EQ(cActor::aimTarget, near);
  // RIGHT pressed: the aim walk at 6144; LEFT held turns it and walks left.
  keys(GK_RIGHT, GK_RIGHT);
  step();
  EXPECT_EQ(hero->anim, 172);
  keys(GK_RIGHT);
  cGame::updateHero(hero);
  EXPECT_EQ(hero->vx, 6144);
  keys(GK_LEFT, GK_LEFT);
  cGame::updateHero(hero);
  EXPECT_TRUE(hero->facing);
  EXPECT_EQ(hero->vx, -6144);
  keys(0);
  cGame::updateHero(hero);
  EXPECT_EQ(hero->anim, 169);
}

TEST_F(PowerModes, TheThrowCatchesTheWeakSoldierThatMeetsTheHero) {
  for (const bool left : {false, true}) {
    SCOPED_TRACE(left ? "facing left" : "facing right");
    cGame::drawCount = 0;
    pose(182, 480, 479, left);
    stepOut(182);
    ASSERT_EQ(hero->anim, 183);
    EXPECT_EQ(hero->vx, left ? -3072 : 3072);
    // Nothing to catch: the leap goes on.
    listed(cActor::SOLDIER, 20, 480, 479);  // not a weak soldier
    listed(cActor::WEAK_SOLDIER, 21, 900, 479);  // out of reach
    cGame::updateHero(hero);
    EXPECT_EQ(hero->anim, 183);
    EXPECT_EQ(hero->vy, -1536);
    // The first weak soldier whose box meets the hero's.
    cActor* s = listed(cActor::WEAK_SOLDIER, 22, 500, 470);
    s->facing = left;  // facing the hero
    cActor* second = listed(cActor::WEAK_SOLDIER, 23, 490, 479);
    cActor::updateBoxes(hero);
    cGame::updateHero(hero);
    EXPECT_EQ(s->anim, 82);
    EXPECT_EQ(s->vx, left ? -3072 : 3072);
    EXPECT_EQ(second->anim, 0);
    EXPECT_EQ(hero->anim, 184);
    EXPECT_EQ(hero->vx, 0);
    EXPECT_EQ(hero->x, 500);
    EXPECT_EQ(hero->y, 470);
    stepOut(184);
    EXPECT_EQ(hero->anim, 0);
  }
}

TEST_F(PowerModes, TheStruggleFillsByAlternatingKeys) {
  // RIGHT, LEFT, RIGHT, ...: each press swaps the key that counts; five
  // presses fill the meter (6 each).
  pose(267);
  cActor::powerFlag = 1;
  const int32_t alternate[] = {GK_RIGHT, GK_LEFT, GK_RIGHT, GK_LEFT};
  for (int32_t k : alternate) {
    keys(k, k);
    cGame::updateHero(hero);
  }
  EXPECT_EQ(cActor::mashMeter, 24);
  EXPECT_EQ(hero->anim, 267);
  keys(GK_RIGHT, GK_RIGHT);
  cGame::updateHero(hero);
  EXPECT_EQ(hero->anim, 269);
  EXPECT_EQ(cActor::mashMeter, 0);
  EXPECT_EQ(cActor::powerFlag, 0);
  keys(0);
  stepOut(269);
  EXPECT_EQ(hero->anim, 0);

  // The same key twice: the second press does not count, the meter falls.
  pose(267);
  cActor::mashMeter = 0;
  keys(GK_RIGHT, GK_RIGHT);
  cGame::updateHero(hero);
  EXPECT_EQ(hero->anim, 268);
  EXPECT_EQ(cActor::mashMeter, 6);
  cGame::updateHero(hero);
  EXPECT_EQ(hero->anim, 268);
  EXPECT_EQ(cActor::mashMeter, 4);
  // Without presses the meter falls to 0 and no lower.
  keys(0);
  for (int i = 0; i < 5; ++i) cGame::updateHero(hero);
  EXPECT_EQ(cActor::mashMeter, 0);
  EXPECT_EQ(hero->anim, 268);
}

}  // namespace
}  // namespace gametest
