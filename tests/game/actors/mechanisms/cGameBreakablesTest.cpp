// The breakable block and the breakable wall on the hero tests' map: the
// power strike that breaks a block (only in power mode 1, only with a
// strike box, and ending the mode at once), the break played out with its
// sound, the linked breaker of animation 3 (removed; an id of -1 names
// nobody), the smash by a type-123 actor and by a charging elite soldier
// and the walking soldier's stop, the block under a solid tile that bears
// nobody; the wall that stands solid until the hero's bolt hits its
// target, never by a hit on the wall itself.
#include "game/actors/cGameActors.h"
#include "game/actors/mechanisms/MechanismServices.h"
#include "game/harness/ZoneActions.h"
#include "tests/support/game/MechanismTestSupport.h"

namespace gametest {
namespace {

constexpr int32_t kFalling = 24;

// A block 96 x 48 on its feet: at (960, 479) its box is 912..1008 across,
// 431..479 down; the tile over the middle of its top is (20, 7).
const std::vector<int32_t> kBlock = {-48, -48, 96, 48};

// Thirteen animations of the block: breaking (1, 4) three frames of one
// step, smashed (7) and forming (9) two; the broken ones a point that
// meets nothing.
std::vector<uint8_t> blockSprite() {
  const std::vector<int32_t> none = {0, 0, 0, 0};
  return mechanismSpriteBytes(kBlock, 13,
                              {{1, {{kBlock, kBlock, kBlock}, 1}},
                               {2, {{none}, 4}},
                               {4, {{kBlock, kBlock, kBlock}, 1}},
                               {5, {{none}, 4}},
                               {7, {{kBlock, kBlock}, 1}},
                               {9, {{kBlock, kBlock}, 1}},
                               {12, {{none}, 4}}});
}

class BreakableTest : public MechanismTest {
 protected:
  void SetUp() override {
    MechanismTest::SetUp();
    cGame::drawCount = 0;
    cActor::heroPowerMode = 0;
    cActor::heroPowerTime = 5;
    pose(0, 200, 479);  // away from the block
  }
  void TearDown() override {
    cActor::heroPowerMode = 0;
    MechanismTest::TearDown();
  }
  cActor* block(int32_t anim, int32_t linkedId = 0) {
    return mechanism(cActor::BREAKABLE, 60, anim, 960, 479, blockSprite(), {linkedId});
  }
  // An actor of `type` in `anim` with the block's body at (x, 479), in the
  // draw list.
  cActor* drawn(int32_t type, int32_t id, int32_t anim, int32_t x) {
    cActor* a = mechanism(type, id, anim, x, 479, mechanismSpriteBytes({-20, -90, 40, 90}, 25));
    cGameActors::insertDrawList(a);
    return a;
  }
  // No actor listed or drawn; the hero still the player.
  void clearActors() {
    cGame::removeAllActors();
    cGame::player = hero;
    cGame::drawCount = 0;
  }
  // The hero's strike box this frame, as its animation's rectangle 1 gives it.
  void strike(int32_t left, int32_t right) { hero->attackBox = newBox(left, 400, right, 460); }
};

TEST_F(BreakableTest, OnlyAPowerModeOneStrikeBreaksABlockAndItEndsThePowerModeAtOnce) {
  struct Case {
    const char* what;
    int32_t anim, mode, left, right;
    int32_t after;  // the block's animation
  };
  const Case cases[] = {
      {"mode 1, the strike over the block", 0, 1, 880, 940, 1},
      {"mode 1 on the block formed again (10)", 10, 1, 880, 940, 1},
      {"mode 1 on the block the linked actor also breaks (3)", 3, 1, 880, 940, 4},
      {"mode 1, the strike's edge on the block's", 0, 1, 860, 912, 1},
      {"mode 1, the strike one pixel short", 0, 1, 860, 911, 0},
      {"mode 1, an empty strike box inside the block", 0, 1, 930, 930, 0},
      {"mode 0: an ordinary strike", 0, 0, 880, 940, 0},
      {"mode 2: shooting", 0, 2, 880, 940, 0},
      {"mode 1 on a breaking block", 1, 1, 880, 940, 1},
      {"mode 1 on a broken block", 2, 1, 880, 940, 2},
  };
  for (const Case& c : cases) {
    cActor* b = block(c.anim);
    cActor::heroPowerMode = c.mode;
    cActor::heroPowerTime = 5;
    strike(c.left, c.right);
    cGame::updateBreakable(b);
    EXPECT_EQ(b->anim, c.after) << c.what;
    const bool broke = c.after != c.anim;
    EXPECT_EQ(cActor::heroPowerTime, broke ? 0 : 5) << c.what;
    cGame::removeActor(b);
  }
}

TEST_F(BreakableTest, TheBreakPlaysOutWithItsSoundOnceAndLeavesNothingToStandOn) {
  struct Case {
    int32_t from, to;
    bool sound;
  };
  for (const Case& c : {Case{1, 2, true}, Case{4, 5, true}, Case{7, 12, false}, Case{9, 10, false}}) {
    cActor* b = block(c.from);
    std::vector<std::string> sounds = soundsOf([&] { frames(4); });
    EXPECT_EQ(b->anim, c.to) << c.from;
    EXPECT_EQ(sounds, c.sound ? std::vector<std::string>{"SoundPlayer::play 36"} : std::vector<std::string>{})
        << c.from;
    cGame::removeActor(b);
  }
  // Broken, the block bears nobody: a hero falling onto it falls through.
  cActor* b = block(2);
  pose(kFalling, 960, 441);
  hero->vy = 2048;
  cGame::updateBreakable(b);
  EXPECT_EQ(hero->standingOn, nullptr);
  // Without sound effects the break is silent.
  cGame::sfxEnabled = false;
  cActor* q = block(1);
  EXPECT_TRUE(soundsOf([&] { frames(4); }).empty());
  EXPECT_EQ(q->anim, 2);
}

TEST_F(BreakableTest, TheLinkedActorBreaksTheBlockOfAnimationThreeAndIsRemoved) {
  struct Case {
    const char* what;
    int32_t anim, linkedId, breakerId, x;
    bool breaks;
  };
  const Case cases[] = {
      {"the linked actor touches it", 3, 70, 70, 1020, true},
      {"the linked actor is away", 3, 70, 70, 1200, false},
      {"another actor touches it", 3, 70, 71, 1020, false},
      {"the linked actor touches a block of animation 0", 0, 70, 70, 1020, false},
      {"a spawned actor (id -1) touches a block linked to none (-1)", 3, -1, -1, 1020, false},
  };
  for (const Case& c : cases) {
    cActor* b = block(c.anim, c.linkedId);
    cActor* breaker = mechanism(39, c.breakerId, 0, c.x, 479, mechanismSpriteBytes({-20, -90, 40, 90}, 20));
    cGame::updateBreakable(b);
    EXPECT_EQ(b->anim, c.breaks ? 4 : c.anim) << c.what;
    EXPECT_EQ(breaker->anim, c.breaks ? 17 : 0) << c.what;
    bool listed = false;
    for (int32_t i = 0; i < cGame::actorCount; ++i) listed |= ObjectArray::get(cGame::actors, i) == breaker;
    EXPECT_EQ(listed, !c.breaks) << c.what;
    EXPECT_EQ(cActor::heroPowerTime, c.breaks ? 0 : 5) << c.what;
    clearActors();
    cActor::heroPowerTime = 5;
  }
}

TEST_F(BreakableTest, ATypeOneTwentyThreeActorOrAChargingEliteSmashesItAndAWalkingEliteStopsAtIt) {
  struct Case {
    const char* what;
    int32_t type, anim, x;
    int32_t blockAnim;  // before
    int32_t block, other;  // animations after
    bool sound;
  };
  const Case cases[] = {
      {"a type-123 actor touches it", 123, 0, 1020, 0, 7, 0, true},
      {"a type-123 actor away", 123, 0, 1200, 0, 0, 0, false},
      {"a type-123 actor touches a block of animation 3", 123, 0, 1020, 3, 7, 0, true},
      {"a charging elite (3)", cActor::ELITE_SOLDIER, 3, 1020, 0, 7, 24, false},
      {"a charging elite away", cActor::ELITE_SOLDIER, 3, 1200, 0, 0, 3, false},
      {"a walking elite (1)", cActor::ELITE_SOLDIER, 1, 1020, 0, 0, 0, false},
      {"a stunned elite (5)", cActor::ELITE_SOLDIER, 5, 1020, 0, 0, 5, false},
      {"a charging elite on a block being smashed (7)", cActor::ELITE_SOLDIER, 3, 1020, 7, 7, 3, false},
  };
  for (const Case& c : cases) {
    cActor* b = block(c.blockAnim);
    cActor* other = drawn(c.type, 70, c.anim, c.x);
    other->hitCount = 2;
    other->eliteValueC = 9;  // slid so far
    other->eliteFlagB = c.anim == 3;  // a stop at a lift still set while charging
    std::vector<std::string> sounds = soundsOf([&] { cGame::updateBreakable(b); });
    EXPECT_EQ(b->anim, c.block) << c.what;
    EXPECT_EQ(other->anim, c.other) << c.what;
    EXPECT_EQ(sounds, c.sound ? std::vector<std::string>{"SoundPlayer::play 36"} : std::vector<std::string>{})
        << c.what;
    if (c.type != cActor::ELITE_SOLDIER) {
      EXPECT_EQ(other->hitCount, 2) << c.what;
    } else if (c.other == 24) {  // smashed: one more, no slide, no stop
      EXPECT_EQ(other->hitCount, 3) << c.what;
      EXPECT_EQ(other->eliteValueC, 0) << c.what;
      EXPECT_FALSE(other->eliteFlagB) << c.what;
    } else if (c.anim == 1 && c.x == 1020) {  // stopped as at a wall
      EXPECT_TRUE(other->eliteFlagB) << c.what;
      EXPECT_EQ(other->hitCount, 2) << c.what;
    } else {
      EXPECT_EQ(other->hitCount, 2) << c.what;
      EXPECT_EQ(other->eliteValueC, 9) << c.what;
    }
    clearActors();
  }
}

TEST_F(BreakableTest, ABlockUnderASolidTileCanBePushedAgainstButNeitherStoodOnNorCaught) {
  struct Case {
    const char* what;
    int32_t above;  // the tile over the middle of the top
    bool bears;
  };
  const Case cases[] = {
      {"nothing above", 0, true},
      {"ground-only above (11)", 11, true},
      {"a slope above (12)", 12, false},
      {"solid above (20)", 20, false},
  };
  for (const Case& c : cases) {
    floor({{20, 7, c.above}});
    cActor* b = block(0);
    pose(kFalling, 960, 441);  // ten pixels into its top, falling
    hero->vy = 2048;
    cGame::updateBreakable(b);
    EXPECT_EQ(hero->standingOn == b, c.bears) << c.what;
    hero->standingOn = nullptr;
    b->carrying = false;
    // Running into its side, the hero catches its top edge (30), or is
    // only held out of it (flush against it, from 920).
    pose(1, 900, 479);
    hero->vx = 1024;
    cGame::updateBreakable(b);
    EXPECT_EQ(hero->standingOn == b, c.bears) << c.what;
    EXPECT_EQ(hero->anim, c.bears ? 30 : 1) << c.what;
    if (!c.bears) {
      EXPECT_LE(boxAt(hero, 2), 912) << c.what;
    }
    hero->standingOn = nullptr;
    b->carrying = false;
    cGame::removeActor(b);
  }
}

// ---- the breakable wall ---------------------------------------------------------------------------

// The wall 48 x 120 on its feet; its target a 40 x 40 block above the floor.
const std::vector<int32_t> kWall = {-24, -120, 48, 120};
const std::vector<int32_t> kTarget = {-20, -40, 40, 40};

std::vector<uint8_t> wallSprite() {
  return mechanismSpriteBytes(kWall, 6, {{1, {{kWall, kWall}, 1}}, {2, {{kWall, kWall}, 1}}, {3, {{{0, 0, 0, 0}}, 4}}});
}

class BreakableWallTest : public MechanismTest {
 protected:
  void SetUp() override {
    MechanismTest::SetUp();
    cActor::heroProjectile = nullptr;
    pose(0, 200, 479);
    target = mechanism(115, 71, 4, 1200, 300, mechanismSpriteBytes(kTarget, 6));
  }
  void TearDown() override {
    cActor::heroProjectile = nullptr;
    MechanismTest::TearDown();
  }
  cActor* wall(int32_t targetId) {
    cActor* w = mechanism(cActor::BREAKABLE_WALL, 70, 0, 960, 479, wallSprite(), {targetId});
    w->aiState = 0;
    return w;
  }
  cActor* target = nullptr;
};

TEST_F(BreakableWallTest, ItBreaksOnlyWhenTheHerosBoltHitsItsTarget) {
  struct Case {
    const char* what;
    int32_t targetId;
    int32_t boltX, boltY;  // -1: no bolt
    bool breaks;
  };
  const Case cases[] = {
      {"the bolt in the target", 71, 1200, 280, true},
      {"the bolt on the target's edge", 71, 1180, 260, true},
      {"the bolt beside the target", 71, 1230, 280, false},
      {"the bolt in the wall itself", 71, 960, 420, false},
      {"no bolt", 71, -1, -1, false},
      {"no target (0): the bolt where a target would be", 0, 1200, 280, false},
      {"a target id naming nobody", 99, 1200, 280, false},
  };
  for (const Case& c : cases) {
    cActor* w = wall(c.targetId);
    cActor::updateBreakableWall(w);  // the set-up
    EXPECT_EQ(w->aiState, 1) << c.what;
    EXPECT_EQ(w->linked, c.targetId == 71 ? target : nullptr) << c.what;
    if (c.boltX >= 0) harness::placeHeroBolt(c.boltX, c.boltY);
    cActor::updateBreakableWall(w);
    EXPECT_EQ(w->aiState, c.breaks ? 2 : 1) << c.what;
    EXPECT_EQ(w->anim, c.breaks ? 1 : 0) << c.what;
    EXPECT_EQ(target->anim, c.breaks ? 5 : 4) << c.what;
    cActor::heroProjectile = nullptr;
    cActor::setAnim(target, 4);
    cGame::removeActor(w);
  }
}

TEST_F(BreakableWallTest, ItStandsSolidUntilItHasBrokenDown) {
  cActor* w = wall(71);
  frame();  // set up
  // Running into it (the wall's box from 936), the hero stops flush (from 950).
  pose(1, 930, 479);
  hero->vx = 2048;
  cActor::updateBreakableWall(w);
  EXPECT_LE(boxAt(hero, 2), 936);
  // The bolt hits the target: 1, then 2 and 3 (the rubble) as each plays.
  harness::placeHeroBolt(1200, 280);
  cActor::updateBreakableWall(w);
  cActor::heroProjectile = nullptr;
  pose(0, 200, 479);
  std::vector<int32_t> states;
  for (int i = 0; i < 8; ++i) {
    frame();
    if (states.empty() || states.back() != w->aiState) states.push_back(w->aiState);
  }
  EXPECT_EQ(states, (std::vector<int32_t>{2, 3, 4}));
  EXPECT_EQ(w->anim, 3);
  // Broken, it no longer holds the hero back.
  pose(1, 930, 479);
  hero->vx = 2048;
  cActor::updateBreakableWall(w);
  EXPECT_EQ(hero->x, 930);
  EXPECT_EQ(hero->vx, 2048);
}

}  // namespace
}  // namespace gametest
