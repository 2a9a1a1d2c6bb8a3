// The crank (116) worked by a hero on a flat floor, frame by frame through
// the actor update, with the frame time set by hand as the play frame's
// clock sets it: the grab and its refusals (too far, facing away, power
// mode, in the air, a soldier in view), the meter's presses and decay on
// that clock (5 -> 55 -> 105, back to 45, the run out), the hero letting go
// or being hurt, the end (sound 36, the linked actor, the removal), and the
// reward's count by colour and difficulty and its seeded scatter.
#include <cmath>
#include <utility>
#include <vector>

#include "game/flow/GameConstants.h"
#include "runtime/util/java_util_Random.h"
#include "tests/support/game/MechanismTestSupport.h"

namespace gametest {
namespace {

constexpr int32_t kCrankX = 560, kFloorY = 479;
// The crank's body (crankSprite): 48 x 96 over its feet, {x - 24, y - 96,
// x + 24, y}.
constexpr int32_t kCrankLeft = kCrankX - 24, kCrankRight = kCrankX + 24;

class CrankTest : public HeroTest {
 protected:
  static cSprite* crankSprite() { return spriteHandle(mechanismSpriteBytes({-24, -96, 48, 96}, 5)); }
  void SetUp() override {
    HeroTest::SetUp();
    cGame::gameMode = 0;
    cGame::difficulty = 0;
    cGame::frameTime = 66;
    cGame::cameraX = 0;
    cGame::cameraY = 0;
    cActor::heroPowerMode = 0;
    ObjectArray::set(cGame::sprites, 40, heroHandle());  // the pickups' slot
    crank = actor(cActor::CRANK, 400, 0);
    crank->params = ShortArray::newArray(11);
    setParam(7, 6);
    crank->sprite = crankSprite();
    crank->flags = cActor::kFlagAlwaysActive;
    place(crank, kCrankX, kFloorY);
    cActor::setAnim(crank, 0);
    cActor::updateBoxes(crank);
    cGame::addActor(crank);
    place(hero, 480, kFloorY);
    settle();
  }
  void setParam(int32_t i, int32_t v) { ShortArray::set(crank->params, i, static_cast<int16_t>(v)); }

  // One play frame: the hero, then the crank, each with its animation step.
  void frame(int32_t heldMask = 0, int32_t pressedMask = 0, int32_t ms = 66) {
    keys(heldMask, pressedMask);
    cGame::frameTime = ms;
    step();
    if (crank->collisionBox) {
      cGame::updateActor(crank);
      cActor::updateAnimation(crank);
    }
  }
  // Set up and ready, then the hero grabs it and holds it (188).
  void grab() {
    frame();
    frame();
    ASSERT_EQ(crank->aiState, 1);
    frame(GK_FIRE, GK_FIRE);
    ASSERT_EQ(hero->anim, 187);
    for (int i = 0; i < 8 && hero->anim == 187; ++i) frame();
    ASSERT_EQ(hero->anim, 188);
  }
  int32_t pickups() const {
    int32_t n = 0;
    for (int32_t i = 0; i < cGame::actorCount; ++i)
      if (Object* o = ObjectArray::get(cGame::actors, i);
          o && static_cast<cActor*>(o)->type == cActor::DROPPED_PICKUP)
        ++n;
    return n;
  }

  cActor* crank = nullptr;
};

TEST_F(CrankTest, TheHeroGrabsItOnlyCloseFacingItOnTheGroundOutOfPowerModeWithNoSoldierInView) {
  struct Case {
    const char* what;
    int32_t heroX, heroY;
    bool facingLeft;
    int32_t powerMode;
    int32_t soldierX;  // -1: none
    bool offered, grabbed;
  };
  const Case cases[] = {
      {"47 px away, facing it", kCrankLeft - 47 - 20, kFloorY, false, 0, -1, true, true},
      {"48 px away", kCrankLeft - 48 - 20, kFloorY, false, 0, -1, false, false},
      {"from the right, facing left", kCrankRight + 30 + 20, kFloorY, true, 0, -1, true, true},
      {"beside it, facing away", kCrankLeft - 30 - 20, kFloorY, true, 0, -1, false, false},
      {"in power mode", kCrankLeft - 30 - 20, kFloorY, false, 1, -1, false, false},
      {"in the air", kCrankLeft - 30 - 20, kFloorY - 40, false, 0, -1, false, false},
      {"a soldier in view", kCrankLeft - 30 - 20, kFloorY, false, 0, 700, false, false},
      {"a soldier far out of view", kCrankLeft - 30 - 20, kFloorY, false, 0, 5000, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    crank->aiState = 0;
    cActor::setLinked(hero, nullptr);
    cGame::struggleActive = 0;
    cActor* soldier = nullptr;
    if (c.soldierX >= 0) {
      soldier = actor(cActor::SOLDIER, 401, 0);
      soldier->sprite = crankSprite();
      cActor::setAnim(soldier, 0);
      place(soldier, c.soldierX, kFloorY);
      cGame::addActor(soldier);
    }
    cGame::buildDisplayLists();  // the soldiers are looked for there
    frame();  // set-up
    cActor::setAnim(hero, 0);
    hero->facing = c.facingLeft;
    place(hero, c.heroX, c.heroY);
    settle();
    cActor::heroPowerMode = c.powerMode;
    cGame::updateActor(crank);  // ready: the offer
    EXPECT_EQ(cGame::struggleActive != 0, c.offered);
    keys(GK_FIRE, GK_FIRE);
    cGame::updateActor(crank);
    EXPECT_EQ(crank->aiState == 2, c.grabbed);
    EXPECT_EQ(hero->anim == 187, c.grabbed);
    EXPECT_EQ(hero->linked == crank, c.grabbed);
    cActor::updateBoxes(hero);
    if (c.grabbed) {  // snapped flush beside it
      if (c.facingLeft)
        EXPECT_EQ(IntArray::get(hero->collisionBox, 0), kCrankRight);
      else
        EXPECT_EQ(IntArray::get(hero->collisionBox, 2), kCrankLeft);
    }
    if (soldier) cGame::removeActor(soldier);
    cActor::heroPowerMode = 0;
  }
}

TEST_F(CrankTest, TheMeterFollowsThePressesOnTheFrameClock) {
  // Each step: the frame's time, whether FIRE was pressed in it, and the
  // meter, the crank's state, its animation and the hero's after it.
  struct Step {
    int32_t ms;
    bool press;
    int32_t meter, state, crankAnim, heroAnim;
  };
  struct Case {
    const char* what;
    std::vector<Step> steps;
  };
  const Case cases[] = {
      {"5 -> 55 -> 105: two quick presses finish it",
       {{66, true, 5, 4, 1, 189}, {66, false, 5, 4, 1, 189}, {66, true, 55, 5, 2, 190},
        {66, false, 55, 5, 2, 190}, {66, true, 105, 6, 3, 191}}},
      {"a press 300 ms after the last still counts",
       {{66, true, 5, 4, 1, 189}, {300, true, 55, 5, 2, 190}}},
      {"one 301 ms after counts nothing",
       {{66, true, 5, 4, 1, 189}, {301, true, 5, 4, 1, 189}}},
      {"each 300 ms without a press costs 5; below 0 the hero holds again at 5",
       {{66, true, 5, 4, 1, 189}, {200, false, 5, 4, 1, 189}, {101, false, 0, 4, 1, 189},
        {301, false, 5, 2, 0, 188}}},
      {"phase 2 falls back to phase 1 at 45",
       {{66, true, 5, 4, 1, 189}, {66, true, 55, 5, 2, 190}, {301, false, 50, 5, 2, 190},
        {301, false, 45, 4, 1, 189}, {66, true, 95, 5, 2, 190}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    crank->aiState = 0;
    cActor::setAnim(hero, 0);
    place(hero, 480, kFloorY);
    hero->facing = false;
    cActor::releaseChild(hero);
    settle();
    grab();
    int n = 0;
    for (const Step& s : c.steps) {
      frame(s.press ? GK_FIRE : 0, s.press ? GK_FIRE : 0, s.ms);
      EXPECT_EQ(cActor::crankMeter, s.meter) << "step " << n;
      EXPECT_EQ(crank->aiState, s.state) << "step " << n;
      EXPECT_EQ(crank->anim, s.crankAnim) << "step " << n;
      EXPECT_EQ(hero->anim, s.heroAnim) << "step " << n;
      ++n;
    }
    cActor::releaseChild(hero);
    cActor::setLinked(hero, nullptr);
  }
}

TEST_F(CrankTest, DoneItSoundsShowsItsLinkedActorScattersAndRemovesItself) {
  cActor* door = actor(39, 402, 0);
  door->sprite = crankSprite();
  place(door, 900, kFloorY);
  cGame::addActor(door);
  setParam(9, 402);
  grab();
  EXPECT_EQ(crank->linked, door);
  ASSERT_NE(hero->child, nullptr);  // the mashing icon over the crank
  EXPECT_EQ(hero->child->anim, 66);
  EXPECT_EQ(hero->child->y, kFloorY - 85 - 30);
  frame(GK_FIRE, GK_FIRE);
  frame(GK_FIRE, GK_FIRE);
  const std::vector<std::string> calls = callsOf([&] { frame(GK_FIRE, GK_FIRE); });
  EXPECT_TRUE(has(calls, "SoundPlayer::play 36"));
  EXPECT_EQ(door->anim, 3);
  EXPECT_EQ(pickups(), 6);
  EXPECT_EQ(crank->aiState, 6);
  for (int i = 0; i < 12 && crank->collisionBox; ++i) frame();
  EXPECT_EQ(crank->collisionBox, nullptr);  // removed (released)
  EXPECT_EQ(cGame::findActorById(400), nullptr);
  EXPECT_EQ(hero->anim, 0);  // 191 ended
  EXPECT_EQ(hero->child, nullptr);
  EXPECT_EQ(cGame::struggleActive, 0);
}

TEST_F(CrankTest, TheHeroLetsGoCrouchesOrIsHurt) {
  struct Case {
    const char* what;
    int32_t held, pressed, heroAnim;  // heroAnim -1: the keys only
    int32_t state;
    bool linked;
  };
  const Case cases[] = {
      // Let go, the crank sets itself up again in the same frame: ready.
      {"LEFT lets go", GK_LEFT, GK_LEFT, -1, 1, true},
      {"RIGHT lets go", GK_RIGHT, GK_RIGHT, -1, 1, true},
      {"crouching unlinks and resets", 0, 0, 11, 0, false},
      {"hurt: back to ready", 0, 0, 44, 1, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    crank->aiState = 0;
    cActor::setAnim(hero, 0);
    place(hero, 480, kFloorY);
    settle();
    grab();
    frame(GK_FIRE, GK_FIRE);  // turning
    ASSERT_EQ(crank->aiState, 4);
    if (c.heroAnim >= 0) {
      cActor::setAnim(hero, c.heroAnim);
      cGame::updateActor(crank);
    } else {
      frame(c.held, c.pressed);
      EXPECT_EQ(hero->anim, 0);
      EXPECT_EQ(hero->child, nullptr);
    }
    EXPECT_EQ(crank->aiState, c.state);
    EXPECT_EQ(hero->linked == crank, c.linked);
    cActor::setLinked(hero, nullptr);
    cActor::releaseChild(hero);
  }
}

TEST_F(CrankTest, TheRewardCountGoesByColourAndDifficultyInStoryMode) {
  struct Case {
    int32_t mode, colour, difficulty, p7, count;
  };
  const Case cases[] = {
      {0, 0, 0, 6, 6},  {0, 0, 1, 6, 9},  {0, 0, 2, 6, 12}, {0, 1, 0, 6, 6}, {0, 1, 1, 6, 3},
      {0, 1, 2, 6, 1},  {0, 2, 0, 6, 6},  {0, 2, 2, 6, 6},  {1, 0, 2, 6, 6}, {1, 1, 2, 6, 6},
      {0, 1, 2, 3, 0},  {0, 0, 0, 0, 0},  {0, 0, 2, -4, 0},
  };
  for (const Case& c : cases) {
    cGame::gameMode = c.mode;
    cGame::difficulty = c.difficulty;
    cActor::crankColour = c.colour;
    setParam(7, c.p7);
    const int32_t before = pickups();
    cActor::scatterPickups(crank);
    EXPECT_EQ(pickups() - before, c.count)
        << "mode " << c.mode << " colour " << c.colour << " difficulty " << c.difficulty;
  }
}

// Java's |r| mod m: the smallest int stays negative.
int32_t javaAbsMod(int32_t r, int32_t m) {
  const int32_t a = r == INT32_MIN ? r : (r < 0 ? -r : r);
  return a % m;
}

TEST_F(CrankTest, TheScatterIsSeededAndStartsOneFrameBeforeTheCranksCentre) {
  setParam(7, 4);
  cActor::crankColour = 1;
  for (int64_t seed : {int64_t{7}, int64_t{123456789}}) {
    SCOPED_TRACE(seed);
    for (int32_t i = 0; i < cGame::actorCount; ++i)
      if (cActor* p = static_cast<cActor*>(ObjectArray::get(cGame::actors, i));
          p && p->type == cActor::DROPPED_PICKUP)
        cGame::removeActor(p);
    cGame::random()->setSeed(seed);
    java_util_Random* mirror = newObject<java_util_Random>(seed);
    cActor::scatterPickups(crank);
    // The speeds the draws give, in the order of the draws.
    std::vector<std::pair<double, double>> want;
    for (int32_t k = 0; k < 4; ++k) {
      const int32_t d = javaAbsMod(mirror->nextInt(), 360);
      const int32_t s = javaAbsMod(mirror->nextInt(), 3840) + 3840;
      const double angle = d * 2 * 3.14159265358979 / 256;  // 256ths of a turn
      want.push_back({s * std::cos(angle), -s * std::sin(angle)});
    }
    int32_t found = 0;
    for (int32_t i = 0; i < cGame::actorCount; ++i) {
      cActor* p = static_cast<cActor*>(ObjectArray::get(cGame::actors, i));
      if (!p || p->type != cActor::DROPPED_PICKUP) continue;
      bool matched = false;
      for (auto& w : want)
        if (std::abs(p->vx - w.first) <= 64 && std::abs(p->vy - w.second) <= 64) {
          matched = true;
          w = {1e9, 1e9};  // each draw once
          break;
        }
      EXPECT_TRUE(matched) << p->vx << " " << p->vy;
      EXPECT_EQ(p->x, kCrankX - (p->vx >> 8) - 8);
      EXPECT_EQ(p->y, kFloorY - (p->vy >> 8) - 40);
      EXPECT_EQ(p->anim, 1);  // the colour: health
      EXPECT_EQ(p->layer, 200);
      EXPECT_EQ(p->aiState, 4);
      EXPECT_EQ(p->linked, crank);
      EXPECT_NE(p->flags & cActor::kFlagAlwaysActive, 0);
      ASSERT_NE(p->data, nullptr);
      ASSERT_EQ(p->data->length, 3);
      EXPECT_EQ(IntArray::get(p->data, 0), 10);
      EXPECT_EQ(IntArray::get(p->data, 1), 76800);
      EXPECT_EQ(IntArray::get(p->data, 2), 100);
      ++found;
    }
    EXPECT_EQ(found, 4);
    EXPECT_EQ(cActor::lastSpawned, nullptr);
  }
}

TEST_F(CrankTest, TheColourCyclesByModeWhileItWaits) {
  // The colour at ready frames 1, 30, 31, 61, 62 and 91 of each mode.
  struct Case {
    int32_t mode;
    std::vector<int32_t> colours;
  };
  const Case cases[] = {
      {0, {0, 0, 0, 0, 0, 0}}, {2, {2, 2, 2, 2, 2, 2}}, {3, {0, 0, 1, 0, 0, 1}},
      {4, {0, 0, 2, 0, 0, 2}}, {5, {1, 1, 2, 1, 1, 2}}, {6, {0, 0, 1, 2, 2, 0}},
  };
  const int32_t at[] = {1, 30, 31, 61, 62, 91};
  place(hero, 100, kFloorY);  // out of reach
  settle();
  for (const Case& c : cases) {
    setParam(8, c.mode);
    crank->aiState = 0;
    cGame::updateActor(crank);
    int32_t t = 0;
    for (size_t i = 0; i < 6; ++i) {
      while (t < at[i]) {
        cGame::updateActor(crank);
        ++t;
      }
      EXPECT_EQ(crank->timer, at[i]);
      EXPECT_EQ(cActor::crankColour, c.colours[i]) << "mode " << c.mode << " t " << at[i];
    }
  }
}

}  // namespace
}  // namespace gametest
