// The rival as a companion (type 118 off level 6) on level 0's ground with a
// sprite of the test's own: still during cut-scenes, its route followed,
// the wait after a second on another actor, the attacker run at or struck,
// the hurt state's end, the caught state's drain, the level failed with
// nothing later in the frame making it results, the patrol soldier's
// strike scaled by the difficulty, and a link that names no actor.
#include <algorithm>
#include <functional>

#include "game/flow/GameConstants.h"
#include "tests/support/game/ActorTestSupport.h"
#include "tests/support/game/SoldierKindsTestSupport.h"

namespace gametest {
namespace {

constexpr int32_t kRivalSlot = 46, kSoldierSlot = 24;
constexpr int32_t kX = 1450;
constexpr int32_t kNodeA = 10, kNodeB = 11, kNodeC = 12, kSoldierId = 20;

// Every animation 0-38 shows the body for 2 steps twice; the strike (2)
// holds the weapon for one step twice.
std::vector<kit::SpriteAFrame> rivalShape(int32_t a) {
  if (a == 2) return {{1, 1}, {1, 1}};
  return {{0, 2}, {0, 2}};
}

// The patrol soldier's strike (111) of six one-step frames with the weapon.
std::vector<kit::SpriteAFrame> soldierShape(int32_t a) {
  if (a == 111) return {{1, 1}, {1, 1}, {1, 1}, {1, 1}, {1, 1}, {1, 1}};
  return {{0, 2}, {0, 2}};
}

kit::ObjectRecord record(std::vector<int32_t> r, size_t n) {
  r.resize(n, 0);
  return kit::ObjectRecord{r};
}

// A route node (87) at (x, y), linking `next`, at `speed` pixels a frame.
kit::ObjectRecord node(int32_t id, int32_t x, int32_t y, int32_t next, int32_t speed = 4) {
  return record({87, id, x, y, 0, 0, 0, next, 0, speed}, 14);
}

class RivalRunnerTest : public SoldierKindsTest {
 protected:
  // The hero at kX - 300 and the rival (id 2) at kX following p7 (p8 its
  // height from it), then `more`; the rival's test sprite in its slot
  // unless `sprite` names another slot's.
  void start(int32_t p7 = 0, int32_t p8 = 0, std::vector<kit::ObjectRecord> more = {},
             int32_t slot = kRivalSlot) {
    std::vector<kit::ObjectRecord> cast = {kit::ObjectRecord{{0, kHeroId, kX - 300, kGround, 0, 0, 0}}};
    for (kit::ObjectRecord& m : more) cast.push_back(m);  // nodes find their next at set-up
    cast.push_back(record({118, kEnemyId, kX, kGround, 0, 0, 0, p7, p8}, 12));
    hero = nullptr;
    const std::vector<uint8_t> sprite = slot == kRivalSlot
                                            ? soldierKindSprite(39, 3, {}, rivalShape)
                                            : soldierKindSprite(146, 3, {}, soldierShape);
    playCast(cast, slot, sprite, &hero);
    ASSERT_TRUE(hero);
    r = enemy();
    ASSERT_TRUE(r);
  }
  // The rival in state `s` showing `anim`.
  void state(int32_t s, int32_t anim) {
    cActor::setAIStateAnim(r, s, anim);
    r->animEnded = false;
  }
  // An attacker or a platform: a route node (no behaviour) at x.
  static cActor* other(int32_t x) {
    cActor* a = actorFromParams(node(kSoldierId, x, kGround, 0).params);
    a->x = x;
    a->fx = x << 8;
    return a;
  }
  void attackedBy(cActor* a) { ObjectArray::set(r->refs, 0, a); }

  cActor* r = nullptr;
};

TEST_F(RivalRunnerTest, DuringACutsceneItStandsAndRunsNoState) {
  ASSERT_NO_FATAL_FAILURE(start(kNodeA, 0, {node(kNodeB, kX + 200, kGround, 0), node(kNodeA, kX, kGround, kNodeB)}));
  ShortArray* scenes = ShortArray::newArray(1);
  ShortArray::set(scenes, 0, 0);
  for (int32_t s = 0; s <= 7; ++s) {
    state(s, s == 6 ? 12 : 0);
    r->animEnded = true;
    r->health = 0;
    cGame::cutsceneStates = scenes;
    r->vx = 512;
    r->vy = -256;
    update(r);
    cGame::cutsceneStates = nullptr;
    EXPECT_EQ(r->aiState, s) << s;
    EXPECT_EQ(r->vx, 0) << s;
    EXPECT_EQ(r->vy, 0) << s;
    EXPECT_EQ(int32_t{cGame::gameState}, GS_PLAY) << s;
  }
}

TEST_F(RivalRunnerTest, ItFollowsItsRouteFacingTheWayItRuns) {
  struct Row {
    const char* what;
    int32_t dx, p8, nodeY;
    bool facing;
  };
  const Row rows[] = {
      {"to the right", 200, 0, kGround, false},
      {"to the left", -200, 0, kGround, true},
      {"from the node's height", 200, 1, kGround - 40, false},
  };
  for (const Row& row : rows) {
    ASSERT_NO_FATAL_FAILURE(start(
        kNodeA, row.p8,
        {node(kNodeC, kX + 2 * row.dx, row.nodeY, 0), node(kNodeB, kX + row.dx, row.nodeY, kNodeC),
         node(kNodeA, kX, row.nodeY, kNodeB)}));
    state(0, 4);
    r->frame = 1;
    update(r);  // 0: shown, always updated, linked
    EXPECT_EQ(r->aiState, 1) << row.what;
    EXPECT_EQ(r->frame, 0) << row.what;
    EXPECT_EQ(r->flags & (cActor::kFlagAlwaysActive | cActor::kFlagHidden), cActor::kFlagAlwaysActive)
        << row.what;
    ASSERT_TRUE(r->linked) << row.what;
    EXPECT_EQ(r->linked->id, kNodeA) << row.what;
    EXPECT_EQ(r->y, row.p8 ? row.nodeY : kGround) << row.what;
    state(1, 0);
    update(r);  // 1: nothing to fight, so it follows
    EXPECT_EQ(r->aiState, 2) << row.what;
    for (int32_t i = 0; i < 10; ++i) update(r);  // the first sets the speed, nine move it
    // About 4 pixels a frame (the route's step divides by an octagonal distance).
    const int32_t moved = (r->x - kX) * (row.dx > 0 ? 1 : -1);
    EXPECT_GE(moved, 36) << row.what;
    EXPECT_LE(moved, 40) << row.what;
    EXPECT_EQ(r->facing, row.facing) << row.what;
    EXPECT_EQ(r->anim, 1) << row.what;
    for (int32_t i = 0; i < 200 && (r->linked->id != kNodeC || r->vx != 0); ++i) {
      update(r);
      if (r->vx != 0) EXPECT_EQ(r->facing, row.facing) << row.what;
    }
    EXPECT_EQ(r->linked->id, kNodeC) << row.what;
    EXPECT_EQ(r->x, kX + 2 * row.dx) << row.what;
    update(r);
    EXPECT_EQ(r->anim, 0) << row.what;  // arrived: it stands, still facing its way
    EXPECT_EQ(r->facing, row.facing) << row.what;
    EXPECT_EQ(r->aiState, 2) << row.what;
  }
}

TEST_F(RivalRunnerTest, OnAnotherActorItWaitsOnThe17thUpdateNotResetWhenItStepsOff) {
  struct Row {
    const char* what;
    int32_t before;  // updates on the actor before it steps off for a while
  };
  for (const Row& row : {Row{"standing throughout", 17}, Row{"off after 10", 10}, Row{"off after 16", 16}}) {
    ASSERT_NO_FATAL_FAILURE(start());
    cActor* platform = other(kX);
    state(1, 0);
    int32_t on = 0;
    for (int32_t i = 0; i < 60 && r->aiState != 4; ++i) {
      const bool stepsOff = on == row.before && i < on + 6;
      r->standingOn = stepsOff ? nullptr : platform;
      const bool counted = r->aiState == 1 && !stepsOff;
      update(r);
      if (counted) ++on;
      if (r->aiState != 4 && stepsOff) EXPECT_EQ(r->timer, row.before) << row.what;
    }
    EXPECT_EQ(on, 17) << row.what;
    EXPECT_EQ(r->aiState, 4) << row.what;
    EXPECT_EQ(r->anim, 4) << row.what;
    EXPECT_EQ(r->timer, 0) << row.what;
  }
}

TEST_F(RivalRunnerTest, AnAttackerFiftyPixelsAwayOrMoreIsRunAtACloserOneStruck) {
  struct Row {
    int32_t dx;  // the attacker's x from the rival's
    int32_t vx, state, anim;
  };
  const Row rows[] = {
      {50, 5632, 1, 1}, {-50, -5632, 1, 1}, {300, 5632, 1, 1},
      {49, 0, 3, 2},    {-49, 0, 3, 2},     {0, 0, 3, 2},
  };
  for (const Row& row : rows) {
    ASSERT_NO_FATAL_FAILURE(start());
    cActor* enemy = other(kX + row.dx);
    attackedBy(enemy);
    state(1, 0);
    r->vy = 256;
    update(r);
    EXPECT_EQ(r->aiState, row.state) << row.dx;
    EXPECT_EQ(r->anim, row.anim) << row.dx;
    EXPECT_EQ(r->vx, row.vx) << row.dx;
    if (row.state == 3) {
      EXPECT_EQ(r->vy, 0) << row.dx;
      continue;
    }
    update(r);  // 22 pixels a frame toward it
    EXPECT_EQ(r->x, kX + (row.vx > 0 ? 22 : -22)) << row.dx;
  }
  // Held (38) it does neither.
  ASSERT_NO_FATAL_FAILURE(start());
  attackedBy(other(kX + 10));
  state(1, 38);
  update(r);
  EXPECT_EQ(r->aiState, 1);
  EXPECT_EQ(r->anim, 38);
}

TEST_F(RivalRunnerTest, TheStrikeTheWaitAndTheHurtEndAsTheirAnimationsDo) {
  struct Row {
    const char* what;
    int32_t state, anim, health;
    bool ended;
    int32_t attackerDx;  // 0: none
    int32_t after, afterAnim;
    bool facing;
  };
  const Row rows[] = {
      {"strike playing", 3, 2, 200, false, 0, 3, 2, false},
      {"strike ended", 3, 2, 200, true, 0, 1, 0, false},
      {"wait ended", 4, 4, 200, true, 0, 4, 4, false},
      {"wait's end playing", 4, 13, 200, false, 0, 4, 13, false},
      {"wait's end ended", 4, 13, 200, true, 0, 1, 0, false},
      {"hurt, attacker left", 5, 3, 10, false, -80, 5, 3, true},
      {"hurt, attacker right", 5, 3, 10, false, 80, 5, 3, false},
      {"hurt ended", 5, 3, 1, true, -80, 1, 0, true},
      {"hurt ended without health", 5, 3, 0, true, 80, 7, 17, false},
  };
  for (const Row& row : rows) {
    ASSERT_NO_FATAL_FAILURE(start());
    if (row.attackerDx != 0) attackedBy(other(kX + row.attackerDx));
    state(row.state, row.anim);
    face(r, !row.facing);
    r->animEnded = row.ended;
    r->health = row.health;
    update(r);
    EXPECT_EQ(r->aiState, row.after) << row.what;
    EXPECT_EQ(r->anim, row.afterAnim) << row.what;
    if (row.attackerDx != 0) EXPECT_EQ(r->facing, row.facing) << row.what;
  }
  // Standing on another actor, the hurt rival does not turn.
  ASSERT_NO_FATAL_FAILURE(start());
  cActor* enemy = other(kX - 80);
  attackedBy(enemy);
  r->standingOn = enemy;
  state(5, 3);
  face(r, false);
  update(r);
  EXPECT_FALSE(r->facing);
}

TEST_F(RivalRunnerTest, CaughtItLosesAPointEverySecondFrameAndFailsTheLevelAfter400) {
  struct Row {
    const char* what;
    int32_t releasedAt;  // the frame its animation 12 is replaced (0: never)
  };
  for (const Row& row : {Row{"held to the end", 0}, Row{"released at frame 100", 100}}) {
    ASSERT_NO_FATAL_FAILURE(start());
    frames(1);
    r->health = 30;
    state(2, 12);
    frames(1);
    ASSERT_EQ(r->aiState, 6) << row.what;
    const int32_t health = r->health;
    EXPECT_EQ(health, 200) << row.what;
    // Frames in state 6: every second one costs a point, and the frame after
    // the last point the level fails.
    int32_t failedAt = 0;
    bool drainedFirst = false;
    for (int32_t n = 1; n <= 500 && !failedAt; ++n) {
      if (n == row.releasedAt) cActor::setAnim(r, 0);
      frames(1);
      if (n == 1) drainedFirst = r->health == health - 1;
      if (n == 100) EXPECT_EQ(r->health, health - 50) << row.what;
      if (n == row.releasedAt) {
        EXPECT_EQ(r->aiState, 1) << row.what;
        EXPECT_EQ(r->anim, 0) << row.what;
        break;
      }
      if (cGame::gameState != GS_PLAY) failedAt = n;
    }
    if (row.releasedAt) {
      EXPECT_EQ(int32_t{cGame::gameState}, GS_PLAY) << row.what;
      continue;
    }
    EXPECT_EQ(int32_t{cGame::gameState}, GS_LEVEL_FAILED) << row.what;
    EXPECT_EQ(failedAt, drainedFirst ? 400 : 401) << row.what;
    EXPECT_EQ(r->anim, 17) << row.what;
  }
}

TEST_F(RivalRunnerTest, ItsFallFailsTheLevelAndNothingLaterInTheFrameMakesItResults) {
  struct Row {
    const char* what;
    bool music;
    std::function<void()> later;  // what would switch to results later in the frame
  };
  const Row rows[] = {
      {"music on, the level's end due", true, [] { cGame::endCountdown = 49; }},
      {"music off, the level's end due", false, [] { cGame::endCountdown = 49; }},
      {"music on, the pause key", true, [] { cGame::keysPressed = GK_SOFT_LEFT; }},
  };
  for (const Row& row : rows) {
    ASSERT_NO_FATAL_FAILURE(start());
    frames(1);
    state(7, 17);
    cGame::musicEnabled = row.music;
    cGame::freezeAnimations = false;
    cGame::keysDown = GK_FIRE;
    cGame::keysHeld = GK_FIRE;
    cGame::keysReleased = GK_UP;
    cGame::keysPressedPending = GK_LEFT;
    cGame::keysReleasedPending = GK_RIGHT;
    cActor::heroInput = 5;
    row.later();
    const std::vector<std::string> played = callsOf([] { cGame::updatePlay(); });
    EXPECT_EQ(int32_t{cGame::gameState}, GS_LEVEL_FAILED) << row.what;
    EXPECT_EQ(int32_t{cGame::prevGameState}, GS_PLAY) << row.what;
    EXPECT_EQ(int32_t{cGame::stateFrames}, 0) << row.what;
    EXPECT_TRUE(cGame::freezeAnimations) << row.what;
    for (int32_t keys : {int32_t{cGame::keysDown}, int32_t{cGame::keysHeld}, int32_t{cGame::keysPressed},
                         int32_t{cGame::keysReleased}, int32_t{cGame::keysPressedPending},
                         int32_t{cGame::keysReleasedPending}, int32_t{cActor::heroInput}})
      EXPECT_EQ(keys, 0) << row.what;
    // The hero's own sounds of the frame come first; then the failure's.
    const auto stop = std::find(played.rbegin(), played.rend(), "SoundPlayer::stopAll");
    ASSERT_NE(stop, played.rend()) << row.what;
    const std::vector<std::string> after(stop.base(), played.end());
    EXPECT_EQ(after.size(), row.music ? 1u : 0u) << row.what;
    if (row.music && after.size() == 1) EXPECT_EQ(after[0].rfind("SoundPlayer::play 13 1 ", 0), 0u) << after[0];
    // The failed screen takes over: no actor runs, the rival does not enter it again.
    frames(2);
    EXPECT_EQ(int32_t{cGame::gameState}, GS_LEVEL_FAILED) << row.what;
    EXPECT_EQ(int32_t{cGame::stateFrames}, 2) << row.what;
  }
}

TEST_F(RivalRunnerTest, ThePatrolSoldiersStrikeHurtsItByTheDifficulty) {
  struct Row {
    int32_t mode, difficulty, lost;
  };
  const Row rows[] = {{0, 0, 4}, {0, 1, 32}, {0, 2, 40}, {1, 2, 4}};
  for (const Row& row : rows) {
    // The soldier 45 px left of the rival, facing it, its target the rival.
    ASSERT_NO_FATAL_FAILURE(start(
        0, 0, {record({130, kSoldierId, kX - 45, kGround, 0, 111, 1, 0, 0, -1, -400, 800, 0, kEnemyId}, 25)},
        kSoldierSlot));
    cActor* s = cGame::findActorById(kSoldierId);
    ASSERT_TRUE(s);
    cGame::gameMode = row.mode;
    cGame::difficulty = row.difficulty;
    place(r, kX);
    face(s, true);
    pose(s, 111, 5);
    update(s);
    EXPECT_EQ(r->health, 200 - row.lost) << row.mode << " " << row.difficulty;
    EXPECT_EQ(r->aiState, 5);
    EXPECT_EQ(r->anim, 3);
    EXPECT_EQ(ObjectArray::get(r->refs, 0), s);
  }
}

TEST_F(RivalRunnerTest, ASoldierTheHerosBoltRemovesIsNoLongerItsAttacker) {
  // The soldier that struck the rival last is removed by the hero's bolt:
  // the rival forgets it and follows its route again.
  ASSERT_NO_FATAL_FAILURE(start(
      0, 0, {record({130, kSoldierId, kX - 45, kGround, 0, 0, 1, 0, 0, -1, -400, 800, 0, kEnemyId}, 25)},
      kSoldierSlot));
  cActor* s = cGame::findActorById(kSoldierId);
  ASSERT_TRUE(s);
  attackedBy(s);
  update(s);  // its boxes
  cActor* bolt = newObject<cActor>();
  bolt->type = cActor::PROJECTILE;
  bolt->id = -1;
  bolt->aiState = 4;
  bolt->refs = ObjectArray::newArray(1);
  bolt->data = IntArray::newArray(14);
  const int32_t bx = (IntArray::get(s->collisionBox, 0) + IntArray::get(s->collisionBox, 2)) / 2;
  const int32_t by = (IntArray::get(s->collisionBox, 1) + IntArray::get(s->collisionBox, 3)) / 2;
  for (int32_t i = 8; i < 14; i += 2) {
    IntArray::set(bolt->data, i, bx);
    IntArray::set(bolt->data, i + 1, by);
  }
  cActor::heroProjectile = bolt;
  update(s);
  cActor::heroProjectile = nullptr;
  EXPECT_EQ(cGame::findActorById(kSoldierId), nullptr);  // removed by the bolt
  EXPECT_EQ(ObjectArray::get(r->refs, 0), nullptr);
}

TEST_F(RivalRunnerTest, AnIdThatNamesNoActorLeavesItUnlinkedWhereItStands) {
  ASSERT_NO_FATAL_FAILURE(start(99, 1));
  state(0, 0);
  const std::vector<std::string> log = rt::logLinesOf([&] {
    for (int32_t i = 0; i < 10; ++i) update(r);
  });
  EXPECT_EQ(std::count(log.begin(), log.end(),
                       "cGame::updateRivalRunner: rival 2: no actor has id 99; it follows no one"),
            1);
  EXPECT_EQ(r->linked, nullptr);
  EXPECT_EQ(r->x, kX);
  EXPECT_EQ(r->y, kGround);
  EXPECT_EQ(r->anim, 0);
  EXPECT_TRUE(r->aiState == 1 || r->aiState == 2) << r->aiState;
}

}  // namespace
}  // namespace gametest
