// The boss of level 6 (cGame::updateBoss and its steps) on the demo set's
// level 6: the cycle of phases frame by frame, the arena from the map, the
// bounce and its bank shots, the ground wave's satellites, the thrown
// object, the defeat, and levels whose records lack what the fight needs.
#include <algorithm>
#include <cmath>

#include "tests/support/game/BossTestSupport.h"
#include "tests/support/game/TileMapSupport.h"
#include "tests/support/runtime/RuntimeContext.h"

namespace gametest {
namespace {

using BossBounce = BossFightTest;
using BossWave = BossFightTest;
using BossThrow = BossFightTest;
using BossFaults = BossFightTest;

struct Change {
  int frame;  // play frames after the wake
  int32_t phase;
};

// The thrown object, when it flies at the hero and is within `reach`
// pixels of it: the hero slashes (FIRE gives animation 97).
void slashWhenNear(cActor* boss, cActor* hero, int32_t reach) {
  cActor* t = actors::elementAs<cActor>(boss->refs, 12);
  if (!t || actors::elementAs<cActor>(t->refs, 0) != hero) return;
  if (std::abs(t->x - hero->x) < reach && hero->anim != 97 && hero->anim != 98) cActor::setAnim(hero, 97);
}

class BossCycle : public BossFightTest {
 protected:
  // The phases of the fight with the frame of each change, the hero striking
  // back the first throw (or none) and letting the others hit it.
  std::vector<Change> playCycle(int frames, bool deflectFirst) {
    std::vector<Change> out;
    int32_t last = boss->aiState;
    int throws = 0;
    for (int i = 1; i <= frames && cGame::findActorById(kBossId); ++i) {
      if (deflectFirst && throws == 1) slashWhenNear(boss, hero, 60);
      frame();
      if (boss->aiState != last) {
        last = boss->aiState;
        if (last == 41) ++throws;
        out.push_back({i, last});
      }
    }
    return out;
  }
};

TEST_F(BossCycle, TheFightRunsItsPhasesAtTheCommittedFrames) {
  playLevel6();
  seed(6);
  wake();
  const std::vector<Change> changes = playCycle(1200, true);
  // Phase 0 counts twice and leaves on its third update; the bounce waits
  // 30 frames after animation 8 and lasts 150 on level 6; a struck-back
  // throw inserts phase 50 before 45.
  const std::vector<Change> committed = {
      {3, 60},    {4, 65},    {73, 17},   {124, 18},  {138, 19},  {176, 20},
      {177, 21},  {238, 10},  {397, 70},  {452, 39},  {483, 40},  {494, 41},
      {587, 50},  {593, 45},  {599, 60},  {600, 65},
  };
  std::string seen;
  for (const Change& c : changes) seen += std::to_string(c.frame) + ":" + std::to_string(c.phase) + " ";
  ASSERT_GE(changes.size(), committed.size()) << seen;
  for (size_t i = 0; i < committed.size(); ++i) {
    EXPECT_EQ(changes[i].phase, committed[i].phase) << i << ": " << seen;
    EXPECT_EQ(changes[i].frame, committed[i].frame) << i << ": " << seen;
  }
}

TEST_F(BossCycle, TheArenaAndThePillarsComeFromTheLevel) {
  struct Row {
    const char* what;
    bool smallMap;
    std::vector<int32_t> arena;
    int32_t pillars;
  };
  const Row rows[] = {
      {"level 6's map", false, {48, 0, 1104, 384}, 6},
      // 16 x 9: walls in columns 2 and 14, a ceiling in row 1, the floor in row 8.
      {"a small map", true, {144, 96, 672, 384}, 6},
  };
  for (const Row& r : rows) {
    playLevel6();
    if (r.smallMap) {
      std::vector<std::vector<int32_t>> cells;
      for (int32_t y = 0; y < 9; ++y) cells.push_back({2, y, 20}), cells.push_back({14, y, 20});
      for (int32_t x = 0; x < 16; ++x) cells.push_back({x, 1, 20}), cells.push_back({x, 8, 20});
      setTileMap(16, 9, 0, cells);
      place(boss, 400, kFloor);
    }
    wake();
    untilPhase(60, 10);
    EXPECT_EQ(box(cActor::bossArena), r.arena) << r.what;
    EXPECT_EQ(cActor::bossPillarCount, r.pillars) << r.what;
    EXPECT_EQ(sub(boss, 13), rival) << r.what;
    EXPECT_EQ(rival->aiState, 500) << r.what;
    EXPECT_EQ(boss->flags & cActor::kFlagAlwaysActive, cActor::kFlagAlwaysActive) << r.what;
    h.stop();
  }
}

TEST_F(BossCycle, AnAsleepBossNeitherMovesNorCounts) {
  playLevel6();
  cActor::bossPhaseFrames = 5;
  boss->flags |= cActor::kFlagAlwaysActive;  // updated, but its animation is 0
  const int32_t x = boss->x;
  for (int i = 0; i < 20; ++i) frame();
  EXPECT_EQ(boss->aiState, 0);
  EXPECT_EQ(cActor::bossPhaseFrames, 5);
  EXPECT_EQ(boss->x, x);
  EXPECT_EQ(sub(boss, 13), nullptr);
}

TEST_F(BossCycle, FourStruckBackThrowsDefeatTheBossAndStartTheEndScene) {
  playLevel6();
  seed(3);
  wake();
  sounds();
  std::vector<int32_t> healths;
  int frames = 0;
  while (cGame::findActorById(kBossId) && frames < 6000) {
    slashWhenNear(boss, hero, 60);
    const int32_t before = boss->health;
    frame();
    ++frames;
    if (cGame::findActorById(kBossId) && boss->health != before) healths.push_back(boss->health);
  }
  ASSERT_EQ(cGame::findActorById(kBossId), nullptr) << "after " << frames << " frames";
  EXPECT_EQ(healths, (std::vector<int32_t>{150, 100, 50}));
  // Sound 49 for each hit, then 48 for the defeat.
  std::vector<int> hitSounds;
  for (const std::string& s : sounds())
    for (int id : {48, 49})
      if (s.rfind("SoundPlayer::play " + std::to_string(id) + " ", 0) == 0) hitSounds.push_back(id);
  EXPECT_EQ(hitSounds, (std::vector<int>{49, 49, 49, 49, 48}));
  EXPECT_EQ(cGame::findCutscene(1), 0);
  EXPECT_TRUE(cGame::isCutsceneActive());
}

TEST_F(BossCycle, TheDefeatStartsOnlyASceneThatExists) {
  struct Row {
    int32_t p11;
    bool scene;
  };
  const Row rows[] = {{1, true}, {0, false}, {-1, false}, {9, false}};
  for (const Row& r : rows) {
    playLevel6();
    wake();
    untilPhase(60, 10);
    boss->params->elements()[11] = static_cast<int16_t>(r.p11);
    boss->health = 50;
    cActor::setAIStateAnim(boss, 50, 4);
    boss->animEnded = true;
    h.takeEvents();
    const std::vector<std::string> lines = rt::logLinesOf([&] { cGame::updateBoss(boss); });
    EXPECT_EQ(cGame::findActorById(kBossId), nullptr) << r.p11;
    EXPECT_EQ(take({Kind::Cutscene}).size(), r.scene ? 1u : 0u) << r.p11;
    EXPECT_EQ(Application::getPendingException(), nullptr) << r.p11;
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                            [](const std::string& l) { return l.find("no cut-scene") != std::string::npos; }),
              r.p11 == 9 ? 1 : 0)
        << r.p11;
    h.stop();
  }
}

TEST_F(BossCycle, TheCameraHoldsTheHeroAndTheBossUnlessTheThrowLeadsIt) {
  playLevel6();
  wake();
  untilPhase(60, 10);
  ObjectArray::set(boss->refs, 13, nullptr);
  struct Row {
    int32_t heroX, bossX;
    int32_t x;  // from the hero's box: l, r its left and right
    bool fromLeft, fromRight;
  };
  // Midway, less 400; kept 21 pixels inside the screen's sides around the hero.
  const Row rows[] = {{300, 700, 100, false, false}, {100, 1000, 0, true, false}, {1000, 100, 0, false, true}};
  for (const Row& r : rows) {
    cActor::setAIStateAnim(boss, 39, 2);
    cActor::bossLastPhase = 39;
    cActor::bossPhaseFrames = 0;
    place(boss, r.bossX, kFloor);
    place(hero, r.heroX, kFloor);
    IntArray::set(cGame::cameraRequest, 4, 0);
    cGame::updateBoss(boss);
    const int32_t l = IntArray::get(hero->collisionBox, 0), rt = IntArray::get(hero->collisionBox, 2);
    const int32_t x = r.fromLeft ? l - 21 : r.fromRight ? rt - 800 + 21 : r.x;
    EXPECT_EQ(IntArray::get(cGame::cameraRequest, 0), x) << r.heroX << " " << r.bossX;
    EXPECT_EQ(IntArray::get(cGame::cameraRequest, 1), std::min(kFloor, kFloor - 390));
  }
  // A thrown object leads the camera instead: 600 back from it with the hero behind it.
  place(hero, 200, kFloor);
  throwObject(700, 200, boss, 0, 0);
  IntArray::set(cGame::cameraRequest, 4, 0);
  cGame::updateBoss(boss);
  EXPECT_EQ(IntArray::get(cGame::cameraRequest, 0), 700 - 600);
  EXPECT_EQ(IntArray::get(cGame::cameraRequest, 1), std::min(200 - 240, kFloor - 390));
}

// ---- the bounce ---------------------------------------------------------------------------------

class BossBounceStep : public BossFightTest {
 protected:
  // The boss in its bounce (phase 10, animation 15, 30 frames in) at (x, y)
  // with the speed and the count given, the hero at (hx, hy); one update.
  void bounceOnce(int32_t x, int32_t y, int32_t vx, int32_t vy, int32_t bounces, int32_t hx, int32_t hy) {
    cActor::setAIStateAnim(boss, 10, 15);
    cActor::bossLastPhase = 10;
    cActor::bossPhaseFrames = 30;
    cActor::bossBounces = bounces;
    place(boss, x, y);
    boss->vx = vx;
    boss->vy = vy;
    place(hero, hx, hy);
    cActor::setAnim(hero, 0);
    cGame::updateBoss(boss);
  }
  // The speed the aim at (tx, ty) gives from (x, y).
  std::pair<int32_t, int32_t> aim(int32_t x, int32_t y, int32_t tx, int32_t ty) {
    cActor* probe = newObject<cActor>();
    probe->x = x;
    probe->y = y;
    cActor::setVelocityToward(probe, DEFG::bossBounceSpeed, tx << 8, ty << 8);
    return {probe->vx, probe->vy};
  }
  void ready() {
    playLevel6();
    wake();
    untilPhase(60, 10);
    ObjectArray::set(boss->refs, 13, nullptr);  // no rival in the way
    cActor::setAnim(boss, 15);
    cActor::updateBoxes(boss);
    half = (IntArray::get(boss->collisionBox, 2) - IntArray::get(boss->collisionBox, 0)) / 2;
    above = kFloor - IntArray::get(boss->collisionBox, 1);
    below = IntArray::get(boss->collisionBox, 3) - kFloor;
  }
  int32_t half = 0, above = 0, below = 0;  // the ball's box about its position
};

TEST_F(BossBounceStep, TheLaunchAndTheBankShotsAimAtTheWallPointTowardTheHero) {
  ready();
  ASSERT_EQ(box(cActor::bossArena), (std::vector<int32_t>{48, 0, 1104, 384}));
  // The launch banks off the left wall: tx = x + 48 - box left; L = |tx - x|,
  // D = |hx - tx|, ty = y + ((hy - box bottom) * L * 256 / (L + D) + 128 >> 8).
  {
    bounceOnce(600, 300, 0, 0, 0, 300, 200);
    const int32_t tx = 600 + 48 - (600 - half), l = 600 - tx, d = 300 - tx;
    const int32_t e = 300 + below;
    const int32_t ty = 300 + ((((200 - e) * l * 256) / (l + d) + 128) >> 8);
    EXPECT_EQ(std::make_pair(boss->vx, boss->vy), aim(600, 300, tx, ty));
    EXPECT_EQ(cActor::bossBounces, 1);
  }
  // A third contact off the left wall, rising, with the hero inside: the
  // next wall is the ceiling, aimed from the hero's x.
  {
    bounceOnce(48 + half - 10, 200, -1000, -1000, 3, 700, 300);
    const int32_t x = 48 + half - 10, y = 200;
    const int32_t ty = y + 0 - (y - above), l = y - ty, d = 300 - ty;
    int32_t tx = x + ((((700 - x) * l * 256) / (l + d) + 128) >> 8);
    if (tx < x) tx = x + 2;
    EXPECT_EQ(std::make_pair(boss->vx, boss->vy), aim(x, y, tx, ty));
    EXPECT_EQ(cActor::bossBounces, 4);
    EXPECT_EQ(boss->x, x) << "an aimed reflection does not move the boss back inside";
  }
}

TEST_F(BossBounceStep, PlainReflectionsComeFirstAndTheRightWallCanCountTwice) {
  ready();
  struct Row {
    const char* what;
    int32_t x, y, vx, vy, bounces, hx, hy;
    int32_t afterBounces;
    bool vxRight;  // the speed after the update points right
    bool inside;   // the box was put back inside the arena
  };
  const int32_t r = 1104 - half;
  const Row rows[] = {
      {"plain off the left wall", 48 + half - 8, 200, -2048, 512, 1, 500, 383, 2, true, true},
      {"plain off the right wall", r + 8, 200, 2048, -512, 2, 500, 383, 3, false, true},
      {"aimed off the right wall toward the floor", r + 8, 200, 2048, 512, 3, 500, 383, 4, false, false},
      // Level, with the hero far left: back off the left wall, counted twice.
      {"right wall, neither rising nor falling", r + 8, 200, 2048, 0, 3, 500, 383, 5, false, false},
  };
  for (const Row& row : rows) {
    bounceOnce(row.x, row.y, row.vx, row.vy, row.bounces, row.hx, row.hy);
    EXPECT_EQ(cActor::bossBounces, row.afterBounces) << row.what;
    EXPECT_EQ(boss->vx > 0, row.vxRight) << row.what;
    const bool inside = IntArray::get(boss->collisionBox, 0) >= 48 && IntArray::get(boss->collisionBox, 2) <= 1104;
    EXPECT_EQ(inside, row.inside) << row.what;
  }
}

TEST_F(BossBounceStep, ABankShotWithNothingToCrossAimsAtTheWallPoint) {
  ready();
  // The boss's box on the left wall and the hero on the wall line: L + D = 0.
  const std::vector<std::string> lines = rt::logLinesOf([&] {
    bounceOnce(48 + half, 300, 0, 0, 0, 48 + half, 100);
    bounceOnce(48 + half, 300, 0, 0, 0, 48 + half, 100);
  });
  EXPECT_EQ(Application::getPendingException(), nullptr);
  EXPECT_EQ(boss->vx, 0);
  EXPECT_EQ(boss->vy, 0);
  EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                          [](const std::string& l) { return l.find("bank shot") != std::string::npos; }),
            1);
}

TEST_F(BossBounce, TheBounceWaitsThirtyFramesAfterItsCrouchAndLastsTheLevelsLength) {
  struct Row {
    int32_t level;
    int32_t length;
  };
  for (const Row& r : {Row{6, 150}, Row{0, 95}}) {
    playLevel6();
    cGame::level = r.level;
    wake();
    untilPhase(60, 10);
    frame();  // the rival's first update under the boss sets the bounce
    EXPECT_EQ(DEFG::bossBounceFrames, r.length);
    cActor::setAIStateAnim(boss, 10, 8);
    int crouchEnd = -1, launch = -1, home = -1;
    for (int i = 0; i < 400 && home < 0; ++i) {
      frame();
      if (crouchEnd < 0 && boss->anim == 15) crouchEnd = i;
      if (launch < 0 && boss->vx != 0) launch = i;
      if (boss->aiState == 70) home = i;
    }
    EXPECT_EQ(launch - crouchEnd, 30) << r.level;
    EXPECT_EQ(home - crouchEnd, r.length) << r.level;
    h.stop();
  }
}

// ---- the ground wave ----------------------------------------------------------------------------

TEST_F(BossWave, SatellitesRunAlongTheFloorUpTheWallsAndAcrossTheCeiling) {
  playLevel6();
  wake();
  untilPhase(60, 10);
  setArena(48, 96, 336, 384);
  cActor* s = sub(boss, 0);
  cActor::setAIStateAnim(s, 20, 9);
  cActor::updateBoxes(s);
  place(s, 100, 384 - (IntArray::get(s->collisionBox, 3) - s->y));
  s->vx = 1280;
  s->vy = 0;
  place(hero, 1000, kFloor);  // out of reach
  // The run as (vx sign, vy sign) legs: right, up, left, down, right.
  std::vector<std::pair<int, int>> legs;
  for (int i = 0; i < 400; ++i) {
    cActor::updatePhysics(s);
    cGame::updateBossStrikeZone(s, boss);
    const std::pair<int, int> leg{(s->vx > 0) - (s->vx < 0), (s->vy > 0) - (s->vy < 0)};
    if (legs.empty() || legs.back() != leg) legs.push_back(leg);
    IntArray* b = s->collisionBox;
    ASSERT_GE(IntArray::get(b, 0), 48 - 6) << i;
    ASSERT_LE(IntArray::get(b, 2), 336 + 6) << i;
    ASSERT_GE(IntArray::get(b, 1), 96 - 6) << i;
    ASSERT_LE(IntArray::get(b, 3), 384 + 6) << i;
  }
  ASSERT_GE(legs.size(), 5u);
  using Legs = std::vector<std::pair<int, int>>;
  const Legs run(legs.begin(), legs.begin() + 5);
  EXPECT_EQ(run, (Legs{{1, 0}, {0, -1}, {-1, 0}, {0, 1}, {1, 0}}));
}

TEST_F(BossWave, SatellitesStrikeNoSoonerThanSevenFramesApart) {
  playLevel6();
  wake();
  untilPhase(60, 10);
  cActor* s = sub(boss, 1);
  cActor::setAIStateAnim(s, 20, 10);
  s->vx = 0;
  place(hero, 500, kFloor);
  place(s, 500, kFloor);
  cActor::bossLastStrikeFrame = cGame::stateFrames;
  const int32_t start = cGame::stateFrames;
  std::vector<int32_t> strikes;
  for (int i = 0; i < 30; ++i) {
    cGame::stateFrames = start + i;
    cActor::setAnim(hero, 0);  // never hurt: every strike it can make lands
    const int32_t last = cActor::bossLastStrikeFrame;
    cGame::updateBossStrikeZone(s, boss);
    if (cActor::bossLastStrikeFrame != last) strikes.push_back(i);
  }
  EXPECT_EQ(strikes, (std::vector<int32_t>{7, 14, 21, 28}));
}

TEST_F(BossWave, TheWaveStartsQuietlyAndEndsWithTheSatellitesGone) {
  playLevel6();
  seed(1);
  wake();
  untilPhase(21);
  const int32_t start = cActor::bossLastStrikeFrame;
  for (int i = 0; i < 6; ++i) {
    frame();
    EXPECT_EQ(cActor::bossLastStrikeFrame, start) << i;
  }
  for (int32_t i = 0; i < 6; ++i) EXPECT_EQ(sub(boss, i)->aiState, 20) << i;
  untilPhase(10, 200);
  for (int32_t i = 0; i < 6; ++i) EXPECT_EQ(sub(boss, i)->aiState, 0) << i;
  EXPECT_EQ(boss->anim, 8);
}

// ---- the thrown object --------------------------------------------------------------------------

TEST_F(BossThrow, WhileItFliesOnlyTheSlashGuards) {
  playLevel6();
  wake();
  untilPhase(60, 10);
  throwObject(300, 200, boss, 0, 0);
  struct Row {
    int32_t anim, after;
  };
  for (const Row& r : {Row{98, 56}, Row{99, 56}, Row{119, 56}, Row{150, 56}, Row{97, 97}, Row{0, 0}}) {
    cActor::setAnim(hero, r.anim);
    cGame::updateBossThrow(boss);
    EXPECT_EQ(hero->anim, r.after) << r.anim;
  }
}

TEST_F(BossThrow, AGroundedHeroWaitsForTheCatch) {
  playLevel6();
  wake();
  untilPhase(60, 10);
  throwObject(300, 200, boss, 0, 0);
  for (bool ground : {true, false}) {
    hero->freeze = false;
    hero->onGround = ground;
    cGame::updateBossThrow(boss);
    EXPECT_EQ(hero->freeze, ground);
  }
  // At the boss it is caught and thrown at the hero.
  cActor* t = throwObject(boss->x, boss->y - 60, boss, 0, 0);
  const int32_t caught = boss->sequenceId;
  cGame::updateBossThrow(boss);
  EXPECT_EQ(actors::elementAs<cActor>(t->refs, 0), hero);
  EXPECT_EQ(boss->anim, 18);
  EXPECT_EQ(boss->sequenceId, caught + 1);
  EXPECT_LT(t->vx, 0);  // the hero is to the left
}

TEST_F(BossThrow, AStruckBackObjectHurtsTheBossOrIsLostOutsideTheArena) {
  struct Row {
    const char* what;
    bool missed;
    int32_t phase, anim, health;
  };
  const Row rows[] = {{"it meets the boss", false, 50, 4, 150}, {"it leaves the arena", true, 45, 5, 200}};
  for (const Row& r : rows) {
    playLevel6();
    wake();
    untilPhase(60, 10);
    ObjectArray::set(boss->refs, 13, nullptr);
    cActor::setAIState(boss, 41);
    place(hero, 200, kFloor);
    cActor* t = throwObject(hero->x + 20, hero->y - 40, hero, -2000, 0);
    cActor::setAnim(hero, 97);
    hero->frame = 2;
    cGame::updateBossThrow(boss);
    ASSERT_EQ(actors::elementAs<cActor>(t->refs, 0), nullptr) << r.what << ": struck back";
    EXPECT_GT(t->vx, 0) << r.what;
    if (r.missed) {
      t->vx = 0;
      t->vy = -5376;  // up and out of the top
    }
    sounds();
    for (int i = 0; i < 200 && boss->aiState == 41; ++i) frame();
    EXPECT_EQ(boss->aiState == 45 || boss->aiState == 50 ? boss->aiState : -1, r.phase) << r.what;
    if (r.phase == 50) {
      EXPECT_EQ(boss->anim, r.anim) << r.what;
      EXPECT_EQ(sounds().size() >= 1, true);
      for (int i = 0; i < 50 && boss->aiState == 50; ++i) frame();
    }
    EXPECT_EQ(boss->aiState, 45) << r.what;
    EXPECT_EQ(boss->anim, 5) << r.what;
    EXPECT_EQ(boss->health, r.health) << r.what;
    EXPECT_EQ(sub(boss, 12), nullptr) << r.what;
    h.stop();
  }
}

TEST_F(BossThrow, AnObjectTheHeroDoesNotStrikeHitsIt) {
  playLevel6();
  wake();
  untilPhase(60, 10);
  cActor::setAIState(boss, 41);
  place(hero, 200, kFloor);
  cActor::setAnim(hero, 0);
  throwObject(hero->x + 10, hero->y - 40, hero, -512, 0);
  cGame::updateBossThrow(boss);
  EXPECT_EQ(sub(boss, 12), nullptr);
  EXPECT_EQ(hero->anim, 44);  // hurt
}

// ---- levels that lack what the fight needs ------------------------------------------------------

TEST_F(BossFaults, ABossWithoutItsWaypointsOrItsRivalWaitsInItsSetUp) {
  struct Row {
    const char* what;
    std::vector<std::pair<std::string, std::string>> edits;
    const char* logged;
  };
  const Row rows[] = {
      {"a waypoint id naming no actor", {{"p7=30", "p7=99"}}, "parameter 7 (99) names no actor"},
      {"no waypoints", {{"p7=30 p8=31 p9=32 p10=33", ""}}, "names no actor"},
      {"no rival", {{"type=118 id=4  x=760  y=383 anim=0 flags=1 p9=10 p10=11 p11=3 n=30\n", ""}}, "no rival"},
  };
  for (const Row& r : rows) {
    playLevel6(level6Objects(r.edits));
    wake();
    std::vector<std::string> lines = rt::logLinesOf([&] {
      for (int i = 0; i < 30; ++i) frame();
    });
    EXPECT_EQ(boss->aiState, 0) << r.what;
    EXPECT_EQ(int32_t{cGame::gameState}, GS_PLAY) << r.what;
    EXPECT_EQ(Application::getPendingException(), nullptr) << r.what;
    const auto logged = std::count_if(lines.begin(), lines.end(), [&](const std::string& l) {
      return l.find(r.logged) != std::string::npos;
    });
    EXPECT_GE(logged, 1) << r.what;
    EXPECT_LE(logged, 4) << r.what << ": once for each missing actor";
    h.stop();
  }
}

}  // namespace
}  // namespace gametest
