// The hero's strikes on the small floor map: the combos by the keys pressed
// in each strike (the action chain, UP at the third strike, the recoveries,
// a new combo after the last strike), the air strike's chain, the press
// while crouched, the turn toward the enemies beside the hero at the attack
// start (none, one, two; the box kept in place), the combo step's own
// rules, and the ground test of the power strike.
#include <string>
#include <vector>

#include "game/flow/GameConstants.h"
#include "kit/Sprite.h"
#include "tests/support/game/HeroTestSupport.h"

namespace gametest {
namespace {

class HeroAttacks : public HeroTest {
 protected:
  void SetUp() override {
    HeroTest::SetUp();
    cActor::comboStep = 0;
    cActor::quickTimeKind = -1;  // no finisher runs
    cActor::quickTimeBusy = -1;
    cGame::drawLists = ObjectArray::newArray(16);
    cGame::drawCount = 0;
    settle();
  }

  static bool inAttack(int32_t anim) {
    return cActor::isGuardAnim(anim) || anim == 99 || anim == 150;
  }

  // Frames from the hero's present state: presses[i] is the key pressed in
  // the first frame of the i-th animation of the chain (the first one the
  // hero is in now), nothing after that. The chain ends with the first
  // animation that is no attack, or after 200 frames.
  std::vector<int32_t> chain(const std::vector<int32_t>& presses) {
    std::vector<int32_t> anims = {hero->anim};
    bool first = true;
    for (int i = 0; i < 200; ++i) {
      const size_t k = anims.size() - 1;
      const int32_t key = first && k < presses.size() ? presses[k] : 0;
      keys(key, key);
      step();
      first = hero->anim != anims.back();
      if (first) anims.push_back(hero->anim);
      if (!inAttack(hero->anim) && anims.size() > 1) break;
    }
    keys(0);
    return anims;
  }

  static int32_t sounds57(const std::vector<std::string>& calls) {
    int32_t n = 0;
    for (const std::string& c : calls)
      if (c.rfind("SoundPlayer::play 57 ", 0) == 0) ++n;
    return n;
  }
};

using Chain = std::vector<int32_t>;

TEST_F(HeroAttacks, CombosRunThroughTheTableByThePressesInEachStrike) {
  constexpr int32_t A = GK_FIRE, U = GK_UP, Five = GK_5;
  struct Case {
    const char* what;
    Chain presses, anims;
  };
  const Case cases[] = {
      {"one press: the first strike, then the stance", {A}, {0, 97, 56}},
      {"two presses: the second strike's recovery", {A, A}, {0, 97, 98, 99, 56}},
      {"five presses: the whole action chain", {A, A, A, A, A}, {0, 97, 98, 100, 149, 151, 56}},
      {"'5' is an action key too", {Five, Five, Five}, {0, 97, 98, 100, 56}},
      {"four presses: the fourth strike's recovery", {A, A, A, A}, {0, 97, 98, 100, 149, 150, 56}},
      {"a press after the last strike queues nothing",
       {A, A, A, A, A, A},
       {0, 97, 98, 100, 149, 151, 56}},
      {"UP at the third strike: the rising chain",
       {A, A, A, U, A, A},
       {0, 97, 98, 100, 265, 195, 136, 56}},
      {"action and UP together at the third strike: the action entry first",
       {A, A, A, A | U},
       {0, 97, 98, 100, 149, 150, 56}},
      {"UP at the first strike goes nowhere", {A, U}, {0, 97, 56}},
      {"no press at the third strike", {A, A, A, 0, A}, {0, 97, 98, 100, 56}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    hero->anim = -1;
    cActor::setAnim(hero, 0);
    place(hero, 480, 479);
    settle();
    EXPECT_EQ(chain(c.presses), c.anims);
    EXPECT_EQ(hero->nextAnim, -1);
  }
}

TEST_F(HeroAttacks, TheStrikeStopsTheHeroAndEachStrikeSoundsOnce) {
  hero->vx = 3000;
  keys(GK_FIRE, GK_FIRE);
  // The start: the strike's own sound and the start's.
  const std::vector<std::string> start = callsOf([&] { step(); });
  EXPECT_EQ(hero->anim, 97);
  EXPECT_EQ(hero->vx, 0);
  EXPECT_EQ(sounds57(start), 2);
  EXPECT_EQ(cActor::comboStep, 0);
  // A queued follow-up: the follow-up's sound and the strike's own.
  keys(GK_FIRE, GK_FIRE);
  step();
  EXPECT_EQ(hero->nextAnim, 98);
  EXPECT_EQ(cActor::comboStep, 1);
  keys(0);
  std::vector<std::string> calls;
  for (int i = 0; i < 10 && hero->anim == 97; ++i) {
    const std::vector<std::string> c = callsOf([&] { step(); });
    calls.insert(calls.end(), c.begin(), c.end());
  }
  EXPECT_EQ(hero->anim, 98);
  EXPECT_EQ(sounds57(calls), 2);
  EXPECT_EQ(hero->nextAnim, -1);
}

TEST_F(HeroAttacks, AfterTheLastStrikeANewPressStartsTheChainAgain) {
  EXPECT_EQ(chain({GK_FIRE, GK_FIRE, GK_FIRE, GK_FIRE, GK_FIRE}),
            (Chain{0, 97, 98, 100, 149, 151, 56}));
  // The stance holds until a key moves the hero; the next press starts 97.
  step();
  EXPECT_EQ(hero->anim, 56);
  EXPECT_EQ(chain({GK_FIRE, GK_FIRE}), (Chain{56, 97, 98, 99, 56}));
  // The same after the strike 152 (the finisher's last blow).
  hero->anim = -1;
  cActor::setAnim(hero, 152);
  cActor::comboStep = 6;
  EXPECT_EQ(chain({GK_FIRE}), (Chain{152, 56}));
  EXPECT_EQ(cActor::comboStep, 0);
  EXPECT_EQ(chain({GK_FIRE}), (Chain{56, 97, 56}));
}

TEST_F(HeroAttacks, TheAirStrikeChainsIntoTheFallingStrike) {
  floor({}, 40, 0);
  hero->anim = -1;
  cActor::setAnim(hero, 25);
  place(hero, 480, 200);
  hero->vx = 1024;
  hero->vy = 2048;
  cActor::comboStep = 4;
  keys(GK_FIRE, GK_FIRE);
  const std::vector<std::string> calls = callsOf([&] { cGame::updateHero(hero); });
  EXPECT_EQ(hero->anim, 194);
  EXPECT_EQ(hero->vx, 0);
  EXPECT_EQ(hero->vy, 0);
  EXPECT_EQ(cActor::comboStep, 0);
  EXPECT_EQ(sounds57(calls), 2);
  // 194 -> 195 -> 136 by presses; 136 falls (ay 2304 each frame) and ends
  // in the stance.
  keys(GK_FIRE, GK_FIRE);
  step();
  EXPECT_EQ(hero->nextAnim, 195);
  keys(0);
  while (hero->anim == 194) step();
  EXPECT_EQ(hero->anim, 195);
  keys(GK_FIRE, GK_FIRE);
  step();
  EXPECT_EQ(hero->nextAnim, 136);
  keys(0);
  while (hero->anim == 195) step();
  ASSERT_EQ(hero->anim, 136);
  step();
  EXPECT_EQ(hero->ay, 2304);
  const int32_t vy = hero->vy;
  step();
  EXPECT_EQ(hero->vy, vy + 2304);
  while (hero->anim == 136) step();
  EXPECT_EQ(hero->anim, 56);
  EXPECT_EQ(hero->prevAnim, 136);
}

TEST_F(HeroAttacks, ThePressWhileCrouchedStopsTheHeroWithoutAStrike) {
  hero->anim = -1;
  cActor::setAnim(hero, 12);
  settle();
  hero->vx = 2000;
  hero->vy = 300;
  hero->ay = 256;
  hero->nextAnim = 98;
  cActor::comboStep = 3;
  const std::vector<std::string> calls = callsOf([&] { cActor::startHeroAttack(hero); });
  EXPECT_EQ(hero->anim, 12);
  EXPECT_EQ(hero->vx, 0);
  EXPECT_EQ(hero->vy, 0);
  EXPECT_EQ(hero->ay, 0);
  EXPECT_EQ(sounds57(calls), 1);
  EXPECT_EQ(cActor::comboStep, 0);
  EXPECT_EQ(hero->nextAnim, -1);
  // In play the crouch refuses the attack start: the press does nothing.
  keys(GK_FIRE, GK_FIRE);
  step();
  EXPECT_EQ(hero->anim, 12);
}

// A hero whose body box sits off its x (10 pixels behind it): the turn
// mirrors x about the box centre, so the box stays where it was.
kit::Sprite offCentreHero() {
  kit::Sprite s;
  s.flags = kit::Sprite::kFrameRects | kit::Sprite::kMeasureBounds;
  s.modules = {kit::SpriteModule::shape(kit::kModuleRectFilled, 0xFF2060E0, 40, 96)};
  s.addFrame({{0, -30, -96}}, {{-30, -96, 40, 96}});
  for (int32_t a = 0; a < 300; ++a) s.addAnimation({{0, 2}, {0, 2}});
  return s;
}

TEST_F(HeroAttacks, TheAttackStartTurnsTowardTheEnemiesBeside) {
  struct Enemy {
    int32_t dx, type = cActor::SOLDIER, dy = 0, flags = 0;
  };
  struct Case {
    const char* what;
    std::vector<Enemy> enemies;
    bool facingLeft, facingLeftAfter;
  };
  const Case cases[] = {
      {"none: the facing stays (right)", {}, false, false},
      {"none: the facing stays (left)", {}, true, true},
      {"one on the left", {{-300}}, false, true},
      {"one on the right", {{200}}, true, false},
      {"one out of view", {{-1500}}, false, false},
      {"a type the hero does not turn to", {{-300, 39}}, false, false},
      {"a hidden enemy", {{-300, cActor::SOLDIER, 0, cActor::kFlagHidden}}, false, false},
      {"an enemy above the height band", {{-300, cActor::SOLDIER, -130}}, false, false},
      {"an enemy whose top is in the band's low end", {{-300, cActor::SOLDIER, 72}}, false, false},
      {"an enemy low in the band", {{-300, cActor::SOLDIER, 70}}, false, true},
      {"both within 99: the facing stays (right)", {{-99}, {99}}, false, false},
      {"both within 99: the facing stays (left)", {{-99}, {99}}, true, true},
      {"60 left, 150 right: faces left", {{-60}, {150}}, false, true},
      {"150 left, 60 right: faces right", {{-150}, {60}}, true, false},
      {"100 left, 100 right: faces right", {{-100}, {100}}, true, false},
      {"two on the right: faces right", {{120}, {300}}, true, false},
      {"a nearer one left among three", {{-200}, {-50}, {300}}, false, true},
  };
  hero->sprite = handleOf(offCentreHero());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    hero->anim = -1;
    cActor::setAnim(hero, 0);
    hero->facing = c.facingLeft;
    hero->flags = c.facingLeft ? cActor::kFlagFacingLeft : 0;
    place(hero, 480, 479);
    const std::vector<int32_t> before = box(hero->collisionBox);
    cGame::drawCount = 0;
    int32_t id = 10;
    for (const Enemy& e : c.enemies) {
      cActor* a = actor(e.type, id++);
      a->sprite = heroHandle();
      a->anim = 0;
      a->health = 1000;
      a->viewRange = 20;
      a->flags = e.flags;
      place(a, 480 + e.dx, 479 + e.dy);
      ObjectArray::set(cGame::drawLists, cGame::drawCount, a);
      cGame::drawCount = cGame::drawCount + 1;
    }
    ObjectArray::set(cGame::drawLists, cGame::drawCount, hero);
    cGame::drawCount = cGame::drawCount + 1;
    cActor::startHeroAttack(hero);
    EXPECT_EQ(hero->anim, 97);
    EXPECT_EQ(hero->facing, c.facingLeftAfter);
    // The box as the next frame computes it, mirrored by the facing.
    hero->flags = hero->facing ? cActor::kFlagFacingLeft : 0;
    cActor::updateBoxes(hero);
    EXPECT_EQ(box(hero->collisionBox), before);
    if (c.facingLeftAfter != c.facingLeft) {
      EXPECT_NE(hero->x, 480);
    }
  }
}

TEST_F(HeroAttacks, TheComboStepSearchesFromTheStepAndNeverMatchesTheLastEntry) {
  IntArray* table = cActor::heroComboTable;
  ASSERT_NE(table, nullptr);
  ASSERT_EQ(table->length, 33);
  struct Case {
    const char* what;
    int32_t anim, step, pressed;
    bool result;
    int32_t next, stepAfter;
  };
  const Case cases[] = {
      {"97 by action", 97, 0, GK_FIRE, true, 98, 1},
      {"97 without a press", 97, 0, 0, false, -1, 0},
      {"97 by UP", 97, 0, GK_UP, false, -1, 0},
      {"97 from a later step: not found", 97, 1, GK_FIRE, false, -1, 1},
      {"100 by UP", 100, 2, GK_UP, true, 265, 3},
      {"151 ends the combo (the step back to 0)", 151, 4, GK_FIRE, false, -1, 0},
      {"152 ends the combo", 152, 0, GK_FIRE, false, -1, 0},
      {"136 is never matched", 136, 0, GK_FIRE, false, -1, 0},
      {"the step is counted, not the entry", 195, 2, GK_FIRE, true, 136, 3},
      {"a step at the table's end: the combo ends, 136 stays queued", 195, 9, GK_FIRE, false, 136, 0},
      {"a negative step: nothing", 97, -1, GK_FIRE, false, -1, -1},
  };
  cActor* child = actor(cActor::ATTACHED_ICON, 50);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    hero->anim = c.anim;
    hero->nextAnim = c.step < 0 ? 98 : -1;
    hero->child = child;
    cActor::comboStep = c.step;
    keys(c.pressed, c.pressed);
    EXPECT_EQ(cActor::matchCombo(hero, table), c.result);
    EXPECT_EQ(hero->nextAnim, c.next);
    EXPECT_EQ(cActor::comboStep, c.stepAfter);
    EXPECT_EQ(hero->child, c.result ? nullptr : child);
  }
}

TEST_F(HeroAttacks, TheGroundBelowIsASolidTileAtTheFeetOrWithin25Pixels) {
  struct Case {
    const char* what;
    int32_t ground, feetY;
    bool result;
  };
  const Case cases[] = {
      {"on the floor", 20, 479, true},
      {"24 pixels over it", 20, 455, true},
      {"25 pixels over it", 20, 454, false},
      {"a tile of 10 counts", 10, 479, true},
      {"a climbable tile (9) does not", 9, 479, false},
      {"no floor", 0, 479, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    floor({}, 40, c.ground);
    place(hero, 480, c.feetY);
    EXPECT_EQ(cActor::hasGroundBelow(hero), c.result);
  }
}

}  // namespace
}  // namespace gametest
