// The weak soldier (type 86) on level 0's ground with a sprite of the
// test's own: the choice of attack by the options, the sides and the angle
// (drawn again until an option holds), the extended sight, the catch window
// of the level strike, the struggle won, lost and unlosable, the pull-down,
// and the decide state's way back to the stance.
#include <algorithm>
#include <set>

#include "engine/math/FixedMath.h"
#include "tests/support/game/SoldierKindsTestSupport.h"

namespace gametest {
namespace {

constexpr int32_t kSlot = 24;
constexpr int32_t kX = 1600;

// Every animation 0-157 shows the body twice for 2 steps; the strikes 70-73
// show the weapon on their second frame (70 shows sprite frame 239 there);
// 86 has 18 frames, 15-17 with the weapon.
std::vector<kit::SpriteAFrame> weakShape(int32_t a) {
  if (a == 70) return {{0, 2}, {239, 2}, {0, 2}};
  if (a >= 71 && a <= 73) return {{0, 2}, {1, 2}, {0, 2}};
  if (a == 86) {
    std::vector<kit::SpriteAFrame> f;
    for (int32_t i = 0; i < 18; ++i) f.push_back({i >= 15 ? 2 : 0, 1});
    return f;
  }
  return {{0, 2}, {0, 2}};
}

class WeakSoldierTest : public SoldierKindsTest {
 protected:
  // The soldier at 1600 (zone 1200-2000) with parameters 23 and 24.
  void start(int32_t heroX, int32_t p23, int32_t p24, int32_t anim = 66) {
    std::vector<int32_t> r = {86, kEnemyId, kX, kGround, 0, anim, 0, 0, 0, -1, -400, 800};
    r.resize(25, 0);
    r[23] = p23;
    r[24] = p24;
    play(heroX, heroX < kX ? false : true, r, kSlot,
         soldierKindSprite(158, 249, {2, 239}, weakShape));
    s = enemy();
    ASSERT_TRUE(s);
  }
  // The hero at (x + dx, ground + dy), looking toward the soldier.
  void heroAt(int32_t dx, int32_t dy = 0) {
    place(hero, kX + dx, kGround + dy);
    face(hero, dx > 0);
    hero->onGround = true;
  }
  cActor* s = nullptr;
};

// The dy at which the angle to a hero dx px away turns from `deg` to the next.
int32_t lastDyAt(int32_t dx, int32_t deg) {
  int32_t last = -1;
  for (int32_t dy = 0; dy < 400; ++dy)
    if ((FixedMath::atan2Cached(dx, dy) * 360 >> 8) == deg) last = dy;
  return last;
}

TEST_F(WeakSoldierTest, TheStanceChoosesByOptionsSideAndAngle) {
  struct Row {
    const char* what;
    int32_t p23, p24, dx, dy, anim;
  };
  start(kX - 200, 0, -1);
  const int32_t at30 = lastDyAt(200, 30), at60 = lastDyAt(100, 60);
  ASSERT_GT(at30, 0);
  ASSERT_GT(at60, 0);
  const Row rows[] = {
      {"level", 0x01, -1, -200, 0, 70},
      {"30 degrees above", 0x01, -1, -200, -at30, 70},
      {"31 degrees above", 0x01, -1, -200, -(at30 + 1), 71},
      {"31 degrees below", 0x01, -1, -200, at30 + 1, 86},
      {"60 degrees above", 0x01, -1, -100, -at60, 71},
      {"61 degrees above", 0x01, -1, -100, -(at60 + 1), 72},
      {"61 degrees below: no strike, out of sight it waits", 0x01, -1, -100, at60 + 1, 151},
      {"too close for the far strikes", 0x01, -1, -100, 0, 69},
      {"too far", 0x01, -1, -420, 0, 69},
      {"close strike", 0x02, -1, -75, 0, 73},
      {"close strike out of reach", 0x02, -1, -76, 0, 69},
      {"always close", 0x04, -1, -300, 0, 73},
      {"always rush", 0x08, -1, -300, 0, 74},
      {"side 1 allows the left", 0x01, 1, -200, 0, 70},
      {"side 2 refuses the left", 0x01, 2, -200, 0, 69},
      {"side 2 allows the right", 0x01, 2, 200, 0, 70},
  };
  for (const Row& r : rows) {
    ShortArray::set(s->params, 23, static_cast<int16_t>(r.p23));
    ShortArray::set(s->params, 24, static_cast<int16_t>(r.p24));
    place(s, kX);
    face(s, r.dx > 0);
    pose(s, 69);
    heroAt(r.dx, r.dy);
    update(s);
    EXPECT_EQ(s->anim, r.anim) << r.what;
    if (r.anim != 69 && r.p23 < 0x04) {
      EXPECT_EQ(s->facing, r.dx > 0) << r.what;
    }
  }
}

TEST_F(WeakSoldierTest, TheRandomOptionIsDrawnAgainUntilOneHolds) {
  // 250 px off: the angled strike (option 0) and the rush (1) hold, the
  // close strike (2) does not; every seed picks one of the two.
  start(kX - 250, 0x03, -1);
  std::set<int32_t> picked;
  for (int64_t seedValue = 1; seedValue <= 40; ++seedValue) {
    seed(seedValue);
    place(s, kX);
    pose(s, 69);
    heroAt(-250);
    update(s);
    picked.insert(s->anim);
  }
  EXPECT_EQ(picked, (std::set<int32_t>{70, 74}));
}

TEST_F(WeakSoldierTest, ASoldierOutOfSightWaitsAndTheExtendedSightSeesAFacingHero) {
  struct Row {
    const char* what;
    int32_t p24, dx;
    bool heroFaces;
    int32_t anim;
  };
  // The soldier looks toward -x; the hero stands behind it (larger x).
  const Row rows[] = {
      {"side -1: no extended sight", -1, 200, true, 66},
      {"151 px, facing", 1, 151, true, 69},
      {"150 px: too close", 1, 150, true, 66},
      {"299 px, facing", 1, 299, true, 69},
      {"300 px: too far", 1, 300, true, 66},
      {"looking away", 1, 200, false, 66},
  };
  start(kX + 200, 0x01, -1);
  for (const Row& r : rows) {
    ShortArray::set(s->params, 24, static_cast<int16_t>(r.p24));
    place(s, kX);
    face(s, false);
    pose(s, 66);
    place(hero, kX + r.dx);
    face(hero, r.heroFaces);
    update(s);
    EXPECT_EQ(s->anim, r.anim) << r.what;
  }
  // Out of sight, no option: the stance waits in 151.
  ShortArray::set(s->params, 24, -1);
  place(s, kX);
  face(s, false);
  pose(s, 69);
  place(hero, kX + 500);
  update(s);
  EXPECT_EQ(s->anim, 151);
}

TEST_F(WeakSoldierTest, TheLevelStrikeIsCaughtInItsWindowWithTheActionKey) {
  struct Row {
    const char* what;
    int32_t p24, frame;
    bool action, caught, icon;
    int32_t heroX;  // after the catch
  };
  // The weapon's edge is at 1542; the hero stands at 1500, facing it.
  const Row rows[] = {
      {"window closed", 1, 0, true, false, false, 1500},
      {"window open, no key", 1, 1, false, false, true, 1500},
      {"caught", 1, 1, true, true, false, 1500},
      {"caught and pulled in", 0, 1, true, true, false, kX + 110},
  };
  for (const Row& r : rows) {
    start(1500, 0x01, r.p24);
    cActor::releaseChild(s);
    place(s, kX);
    face(s, false);
    pose(s, 70, r.frame);
    heroAt(-100);
    ASSERT_FALSE(cActor::rectsIntersect(s->attackBox, hero->collisionBox) && r.frame == 1);
    updateWithAction(s, r.action);
    EXPECT_EQ(s->anim, r.caught ? 78 : 70) << r.what;
    EXPECT_EQ(hero->anim, r.caught ? 158 : 0) << r.what;
    EXPECT_EQ(hero->x, r.heroX) << r.what;
    EXPECT_EQ(s->child != nullptr, r.icon) << r.what;
    if (r.icon) {
      EXPECT_EQ(s->child->anim, 32) << r.what;
    }
    if (r.caught) {
      EXPECT_EQ(hero->facing, s->facing) << r.what;
    }
  }
}

TEST_F(WeakSoldierTest, TheStruggleIsWonLostOrCannotBeLost) {
  struct Row {
    const char* what;
    int32_t from, p24;
    bool facing;
    int pressEvery;  // 0: never
    int32_t anim, heroAnim;
  };
  const Row rows[] = {
      {"mashed, facing +x", 78, 1, true, 1, 76, 160},
      {"mashed, facing -x", 78, 1, false, 1, 76, 160},
      {"not mashed", 78, 1, true, 0, 77, 161},
      {"one press in eight holds it", 78, 1, true, 8, 75, 159},
      {"the downward struggle is not lost", 88, 1, false, 0, 84, 159},
      {"nor facing +x", 88, 1, true, 0, 84, 159},
      {"the downward struggle won", 88, 1, true, 1, 85, 160},
  };
  for (const Row& r : rows) {
    start(1500, 0x01, r.p24);
    place(s, kX);
    face(s, r.facing);
    poseEnded(s, r.from);
    update(s);
    ASSERT_EQ(s->anim, r.from == 78 ? 75 : 84) << r.what;
    EXPECT_EQ(hero->anim, 159) << r.what;
    EXPECT_TRUE(cGame::struggleActive) << r.what;
    ASSERT_TRUE(s->child) << r.what;
    EXPECT_EQ(s->child->anim, 66) << r.what;
    for (int f = 0; f < 100 && (s->anim == 75 || s->anim == 84); ++f) {
      updateWithAction(s, r.pressEvery > 0 && f % r.pressEvery == 0);
      EXPECT_EQ(hero->x, IntArray::get(s->attackBox, r.facing ? 2 : 0)) << r.what;
    }
    EXPECT_EQ(s->anim, r.anim) << r.what;
    EXPECT_EQ(hero->anim, r.heroAnim) << r.what;
    if (r.anim != 75 && r.anim != 84) {
      EXPECT_FALSE(cGame::struggleActive) << r.what;
      EXPECT_FALSE(s->child) << r.what;
    }
  }
}

TEST_F(WeakSoldierTest, FallingAwayRemovesWithoutAKill) {
  start(1500, 0x01, 1);
  const int32_t kills = IntArray::get(cGame::levelStats, 0);
  poseEnded(s, 85);
  update(s);
  EXPECT_EQ(enemy(), nullptr);
  EXPECT_EQ(s->anim, 17);
  EXPECT_EQ(IntArray::get(cGame::levelStats, 0), kills);
}

TEST_F(WeakSoldierTest, TheDownwardStrikeWithSideZeroPullsTheHeroDown) {
  start(1500, 0x01, 0);
  place(s, kX);
  poseEnded(s, 88);
  update(s);
  EXPECT_EQ(s->anim, 95);
  EXPECT_EQ(hero->anim, 182);
  EXPECT_FALSE(cGame::struggleActive);
  EXPECT_FALSE(s->child);
}

TEST_F(WeakSoldierTest, TheDecideStateLeadsBackToTheStanceAsTheHurtOnesDo) {
  start(kX - 600, 0x01, -1);
  for (int32_t anim : {10, 11, 14, 38, 40}) {
    place(s, kX);
    poseEnded(s, anim);
    update(s);
    EXPECT_EQ(s->anim, 69) << anim;
  }
}

}  // namespace
}  // namespace gametest
