// The diving enemy (type 110) on level 0's ground with a sprite of the
// test's own: the dives' launch vectors, the dive's kill and the heroes it
// spares, the perched enemy's shots (the pause, the range, a refused
// angle), its hops between perches (landing on the perch; none to a missing
// perch or without hop frames), and what its death leaves.
#include <algorithm>

#include "tests/support/game/FlyingEnemyTestSupport.h"

namespace gametest {
namespace {

constexpr int32_t kX = 1200;
constexpr int32_t kPerchIds[] = {3, 4, 5};

class DivingEnemyTest : public FlyingEnemyTest {
 protected:
  // The enemy (id 2) at (kX, y) in `anim`, p7 `leaves`, p12 `range`, its
  // perches given as {x, y} (empty: none; their ids in p23-25).
  void start(int32_t heroX, int32_t anim, std::vector<std::vector<int32_t>> perches = {},
             int32_t y = kGround, int32_t range = 400, int32_t leaves = 0, int32_t hopFrames = 1,
             int32_t heroY = kGround) {
    std::vector<int32_t> e = {110, kEnemyId, kX, y, 0, anim, 0, leaves, 0, 0, 0, 0, range};
    e.resize(26, 0);
    std::vector<std::vector<int32_t>> cast;
    for (size_t i = 0; i < 3; ++i) {
      e[23 + i] = -1;
      if (i < perches.size() && !perches[i].empty()) {
        e[23 + i] = kPerchIds[i];
        cast.push_back({87, kPerchIds[i], perches[i][0], perches[i][1], 0, 0, 0, -1});
      }
    }
    cast.insert(cast.begin(), e);
    playWith(heroX, heroY, cast, flyingEnemySprite(hopFrames));
    d = enemy();
    ASSERT_TRUE(d);
    // As spawned, whatever the frame that started play did.
    d->aiState = 0;
    d->vx = d->vy = d->ax = d->ay = 0;
    pose(d, anim);
    place(d, kX, y);
    face(hero, heroX > kX);  // looking at the enemy
  }
  cActor* d = nullptr;
};

TEST_F(DivingEnemyTest, TheDivesLaunchAlongTheFrameAtThirtyPixelsAFrame) {
  // The frame is square: the slanted dives fly at 45 degrees.
  struct Row {
    const char* what;
    int32_t anim;
    bool facing;
    int32_t sx, sy;  // the speeds' signs; 0: none (level)
  };
  const Row rows[] = {
      {"level, looking right", 55, true, 1, 0},
      {"level, looking left", 55, false, -1, 0},
      {"rising", 56, true, 1, -1},
      {"rising, the other kind", 57, false, -1, -1},
      {"falling", 58, true, 1, 1},
      {"falling, the other kind", 59, false, -1, 1},
  };
  for (const Row& r : rows) {
    start(kX - 900, r.anim);
    const int32_t speed = r.sy == 0 ? 7680 : (cGame::cos(32) * 7680) >> 8;
    face(d, r.facing);
    update(d);
    EXPECT_EQ(d->aiState, 70) << r.what;
    EXPECT_EQ(d->vx, r.sx * speed) << r.what;
    EXPECT_EQ(d->vy, r.sy * speed) << r.what;
    EXPECT_EQ(d->fx, (kX << 8) + d->vx) << r.what;  // one step at once
    EXPECT_EQ(d->layer, 200) << r.what;
    EXPECT_NE(d->flags & cActor::kFlagAlwaysActive, 0) << r.what;
  }
}

TEST_F(DivingEnemyTest, TheDiveKillsTheHeroItMeetsButNotAHeroAlreadyDying) {
  struct Row {
    int32_t heroAnim;
    bool kills;
  };
  for (const Row r : {Row{0, true}, Row{272, false}, Row{186, false}}) {
    start(kX + 150, 55, {}, kGround - 20);
    face(d, true);
    pose(hero, r.heroAnim);
    update(d);
    int32_t frames = 0;
    while (d->vx != 0 && d->x < kX + 400 && frames++ < 20) frame(d);
    if (r.kills) {
      EXPECT_EQ(hero->anim, 272) << r.heroAnim;
      EXPECT_EQ(d->vx, 0) << r.heroAnim;
      EXPECT_EQ(d->vy, 0) << r.heroAnim;
      EXPECT_EQ(hero->vx, 0) << r.heroAnim;
      EXPECT_LT(d->x, hero->x) << r.heroAnim;
    } else {
      EXPECT_EQ(hero->anim, r.heroAnim) << r.heroAnim;
      EXPECT_EQ(d->vx, 7680) << r.heroAnim;
      EXPECT_GE(d->x, kX + 400) << r.heroAnim;
    }
  }
}

TEST_F(DivingEnemyTest, TheFirstShotComesOnTheFirstUpdateInRangeOnceThirtyHavePassed) {
  struct Row {
    const char* what;
    int32_t outOfRange;  // updates with the hero beyond the range first
    int32_t shotAt;      // the perched update that shoots
  };
  const Row rows[] = {{"in range from the start", 0, 30}, {"out of range for 45", 45, 46}};
  for (const Row& r : rows) {
    start(kX - 250, 49, {{kX, kGround}}, kGround, 300);
    update(d);  // settles on perch 0
    ASSERT_EQ(d->aiState, 10);
    place(hero, r.outOfRange ? kX - 700 : kX - 250);
    int32_t shot = 0;
    for (int32_t i = 1; i <= 60 && !shot; ++i) {
      if (i == r.outOfRange + 1) place(hero, kX - 250);
      sounds();
      update(d);
      if (d->aiState == 20) {
        shot = i;
        const std::vector<std::string> played = sounds();
        EXPECT_EQ(std::count_if(played.begin(), played.end(),
                                [](const std::string& t) {
                                  return t.rfind("SoundPlayer::play 33 ", 0) == 0;
                                }),
                  1)
            << r.what;
      } else {
        EXPECT_EQ(IntArray::get(d->data, 1), i) << r.what;
      }
    }
    EXPECT_EQ(shot, r.shotAt) << r.what;
    ASSERT_TRUE(cActor::enemyProjectile) << r.what;
    EXPECT_EQ(cActor::enemyProjectile->aiState, 2) << r.what;
    EXPECT_EQ(d->anim, 44) << r.what;   // aimed level
    EXPECT_FALSE(d->facing) << r.what;  // at the hero on its left
    // The aim ends on the perched animation of its angle; the count starts over.
    update(d);
    EXPECT_EQ(IntArray::get(d->data, 1), 0) << r.what;
    d->animEnded = true;
    update(d);
    EXPECT_EQ(d->aiState, 10) << r.what;
    EXPECT_EQ(d->anim, 49) << r.what;
  }
}

TEST_F(DivingEnemyTest, AShotAtARefusedAngleMakesNoBoltAndIsTriedAgain) {
  // The hero 300 px above and 60 px aside: more than two 30-degree steps
  // off the horizontal.
  start(kX - 60, 49, {{kX, kGround}}, kGround, 400);
  update(d);
  place(hero, kX - 60, kGround - 300);
  IntArray::set(d->data, 1, 40);
  for (int32_t i = 0; i < 3; ++i) {
    cActor::enemyProjectile = hero;  // anything: the refused shot stores none
    update(d);
    EXPECT_EQ(d->aiState, 10);
    EXPECT_EQ(cActor::enemyProjectile, nullptr);
    EXPECT_EQ(IntArray::get(d->data, 1), 41 + i);
  }
}

TEST_F(DivingEnemyTest, TheHopLandsOnItsPerch) {
  struct Row {
    const char* what;
    int32_t hopFrames;
    std::vector<std::vector<int32_t>> perches;
    int32_t from;  // data[0]
    int32_t to;    // -1: no hop
  };
  // Distances that the hop's frames (3 or 9) divide: it lands exactly.
  const std::vector<int32_t> home = {kX, kGround - 90};
  const std::vector<int32_t> far = {kX + 270, kGround - 180};
  const Row rows[] = {
      {"to perch 2, the only other", 1, {home, {}, far}, 0, 2},
      {"to perch 1, the only other (a draw of 1 or none)", 1, {home, far}, 0, 1},
      {"three frames a hop animation", 3, {home, {}, far}, 0, 2},
      {"back to perch 0", 1, {far, {}, home}, 2, 0},
      {"perches 1 and 2 absent", 1, {home}, 0, -1},
      {"perch 0 absent", 1, {{}, home}, 1, -1},
      {"no hop frames", 0, {home, {}, far}, 0, -1},
  };
  for (const Row& r : rows) {
    const std::vector<int32_t>& at = r.perches[r.from];
    start(kX - 1000, 49, r.perches, at[1], 400, 0, r.hopFrames);
    place(d, at[0], at[1]);
    update(d);
    IntArray::set(d->data, 0, r.from);
    const int32_t startY = d->y;
    // The hero within 70 px of where it sits.
    place(hero, at[0] - 40, at[1] + 40);
    bool hopped = false, landed = false;
    int32_t steps = 0;
    for (int32_t i = 0; i < 40 && !landed; ++i) {
      frame(d);
      if (d->aiState == 30) {
        if (!hopped) place(hero, kX - 1000);  // gone: no hop back at once
        hopped = true;
        ++steps;
      } else if (hopped) {
        landed = true;
      }
    }
    if (r.to < 0) {
      EXPECT_FALSE(hopped) << r.what;
      EXPECT_EQ(d->y, startY) << r.what;
      EXPECT_EQ(IntArray::get(d->data, 0), r.from) << r.what;
      continue;
    }
    ASSERT_TRUE(landed) << r.what;
    const std::vector<int32_t>& to = r.perches[r.to];
    EXPECT_EQ(d->x, to[0]) << r.what;
    EXPECT_EQ(d->y, to[1]) << r.what;
    EXPECT_EQ(d->anim, 49) << r.what;
    EXPECT_EQ(d->vx, 0) << r.what;
    EXPECT_EQ(d->vy, 0) << r.what;
    EXPECT_EQ(IntArray::get(d->data, 0), r.to) << r.what;
    EXPECT_EQ(steps, 3 * r.hopFrames) << r.what;
  }
}

TEST_F(DivingEnemyTest, OnlyTheHerosBoltHurtsItAndItsDeathLeavesWhatP7Says) {
  struct Row {
    const char* what;
    int32_t leaves, state, anim;
    bool removed;
  };
  const Row rows[] = {{"nothing", 0, -1, 17, true},
                      {"the power pickup", 1, 50, 80, false},
                      {"the extension", 4, 60, 56, false},
                      {"0x1 wins", 5, 50, 80, false}};
  for (const Row& r : rows) {
    start(kX - 400, 49, {{kX, kGround - 200}}, kGround - 200, 0, r.leaves);
    update(d);
    // The hero's sword does nothing.
    pose(hero, 97, 2);
    place(hero, kX - 20, kGround - 200);
    update(d);
    EXPECT_EQ(d->health, 10) << r.what;
    // A hero bolt does.
    cActor::damageEnemy(d, 50);
    place(hero, kX - 400);
    pose(hero, 0);
    update(d);
    EXPECT_EQ(d->aiState, 40) << r.what;
    EXPECT_EQ(d->anim, 156) << r.what;
    d->animEnded = true;
    update(d);
    EXPECT_EQ(IntArray::get(cGame::levelStats, 0), 1) << r.what;
    if (r.removed) {
      EXPECT_EQ(enemy(), nullptr) << r.what;
      continue;
    }
    EXPECT_EQ(d->aiState, r.state) << r.what;
    EXPECT_EQ(d->anim, r.anim) << r.what;
    EXPECT_FALSE(d->facing) << r.what;
  }
}

TEST_F(DivingEnemyTest, TheHeroTakesThePickups) {
  struct Row {
    const char* what;
    int32_t leaves, modeBefore, mode, time;
    bool inAir, taken;
  };
  const Row rows[] = {
      {"power, standing", 1, 0, 2, 15, false, true},
      {"power, in the air", 1, 0, 0, 0, true, false},
      {"extension in mode 2", 4, 2, 2, 15, true, true},
      {"extension in another mode", 4, 1, 1, 0, false, true},
  };
  for (const Row& r : rows) {
    start(kX - 400, 49, {{kX, kGround}}, kGround, 0, r.leaves);
    update(d);
    d->health = 0;
    update(d);
    d->animEnded = true;
    update(d);
    ASSERT_EQ(d->aiState, r.leaves & 1 ? 50 : 60) << r.what;
    cActor::heroPowerMode = r.modeBefore;
    cActor::heroPowerTime = 0;
    place(hero, kX);
    hero->onGround = !r.inAir;
    hero->standingOn = nullptr;
    update(d);
    EXPECT_EQ(cActor::heroPowerMode, r.mode) << r.what;
    EXPECT_EQ(cActor::heroPowerTime, r.time) << r.what;
    EXPECT_EQ(enemy() == nullptr, r.taken) << r.what;
    if (r.taken && (r.leaves & 1)) {
      EXPECT_EQ(hero->anim, 173) << r.what;
    }
  }
}

}  // namespace
}  // namespace gametest
