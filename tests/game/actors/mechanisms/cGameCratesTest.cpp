// The objects the hero moves by hand, on the hero tests' map: the crate's
// push modes by side and action key (and what else refuses a kick), the
// kick's end that sends the crate off with its friction (none without the
// link), the wall and the stopper it stops flush at, the ledge it falls off,
// its edge caught on one frame in 15; the push block's grab, its moves along
// the rail by the keys (the rail end and a missing floor stop it), the hurt
// hero letting go, the solved puzzle, and the block switch (1, 2, 3) that
// sets the block switching (3, back to 2); the hero's states at both.
#include "game/actors/mechanisms/MechanismServices.h"
#include "tests/support/game/MechanismTestSupport.h"

namespace gametest {
namespace {

constexpr int32_t kKicking = 156, kGrab = 229, kHold = 230, kPush = 231, kPull = 232;
constexpr int32_t kInert = 87;  // a type without behaviour

// A block 48 x 48 on its feet: {x - 24, y - 48, x + 24, y}.
const std::vector<int32_t> kBlock = {-24, -48, 48, 48};

// The push block's animations: 2 (switching) two frames of one step.
std::vector<uint8_t> blockSprite() { return mechanismSpriteBytes(kBlock, 4, {{2, {{kBlock, kBlock}, 1}}}); }

class HandObjectsTest : public MechanismTest {
 protected:
  // A crate at (x, 479) on the floor, push mode `mode`, stopper id `stopper`.
  cActor* crate(int32_t x, int32_t mode = 3, int32_t stopper = 0, int32_t id = 60) {
    return mechanism(cActor::PUSHABLE_CRATE, id, 0, x, 479, mechanismSpriteBytes(kBlock, 1), {mode, stopper});
  }
  void crateFrame(cActor* c) {
    cGame::updateActor(c);
    cActor::updateAnimation(c);
  }
};

using CrateTest = HandObjectsTest;

TEST_F(CrateTest, ItsPushModeAndTheActionKeyDecideFromWhichSideTheHeroKicksIt) {
  // The crate's box: 936..984. The hero 10 pixels off its left (facing
  // right) or its right (facing left).
  struct Case {
    int32_t mode;
    bool fromRight, action, kicks;
  };
  const Case cases[] = {
      {0, false, false, false}, {0, false, true, true}, {0, true, false, false}, {0, true, true, true},
      {1, false, false, true},  {1, false, true, true}, {1, true, false, false}, {1, true, true, false},
      {2, false, false, false}, {2, false, true, false}, {2, true, false, true}, {2, true, true, true},
      {3, false, false, true},  {3, false, true, true}, {3, true, false, true},  {3, true, true, true},
      {4, false, true, false},  {-1, true, true, false},  // no such mode
  };
  for (const Case& c : cases) {
    cActor* k = crate(960, c.mode);
    pose(0, c.fromRight ? 1014 : 906, 479, c.fromRight);
    keys(0, c.action ? GK_ACTION : 0);
    cGame::updatePushableCrate(k);
    const std::string what = "mode " + std::to_string(c.mode) + (c.fromRight ? " right" : " left") +
                             (c.action ? " action" : "");
    EXPECT_EQ(hero->anim == kKicking, c.kicks) << what;
    EXPECT_EQ(hero->linked == k, c.kicks) << what;
    if (c.kicks) EXPECT_EQ(hero->x, c.fromRight ? 984 + 122 : 936 - 122) << what;
    cActor::setLinked(hero, nullptr);
    cGame::removeActor(k);
  }
}

TEST_F(CrateTest, NoKickFromTooFarTooHighNorWhileItMovesOrTheHeroStandsOnItOrGuards) {
  struct Case {
    const char* what;
    int32_t x, y, anim;
    bool facingLeft, moving, onIt, kicks;
  };
  const Case cases[] = {
      {"a gap of 31", 885, 479, 0, false, false, false, true},
      {"a gap of 32", 884, 479, 0, false, false, false, false},
      {"facing away", 906, 479, 0, true, false, false, false},
      {"feet 11 under its top", 906, 442, 24, false, false, false, true},
      {"feet 10 under its top", 906, 441, 24, false, false, false, false},
      {"feet 29 under its bottom", 906, 508, 24, false, false, false, true},
      {"feet 30 under its bottom", 906, 509, 24, false, false, false, false},
      {"it moves", 906, 479, 0, false, true, false, false},
      {"the hero stands on it", 906, 479, 0, false, false, true, false},
      {"the hero strikes", 906, 479, 97, false, false, false, false},
      {"the hero kicks already", 906, 479, kKicking, false, false, false, false},
  };
  for (const Case& c : cases) {
    cActor* k = crate(960);
    pose(c.anim, c.x, c.y, c.facingLeft);
    if (c.moving) k->vx = 512;
    if (c.onIt) hero->standingOn = k;
    cGame::updatePushableCrate(k);
    EXPECT_EQ(hero->linked == k, c.kicks) << c.what;
    cActor::setLinked(hero, nullptr);
    hero->standingOn = nullptr;
    cGame::removeActor(k);
  }
}

TEST_F(CrateTest, TheKicksEndSendsItOffTheWayTheHeroFacesAndItsFrictionStopsIt) {
  struct Case {
    const char* what;
    bool facingLeft, linkKept;
    std::vector<int32_t> steps;  // the crate's x from frame to frame once kicked
  };
  const Case cases[] = {
      {"facing right", false, true, {33, 27, 21, 15, 9, 0, 0}},
      {"facing left", true, true, {-33, -27, -21, -15, -9, 0, 0}},
      {"the link cleared meanwhile", false, false, {0, 0, 0, 0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    cActor* k = crate(960);
    pose(0, c.facingLeft ? 1014 : 906, 479, c.facingLeft);
    frame();
    ASSERT_EQ(hero->anim, kKicking) << c.what;
    const int32_t stand = hero->x;
    EXPECT_EQ(hero->y, 480) << c.what;  // dropped to its floor
    if (!c.linkKept) cActor::setLinked(hero, nullptr);
    int guard = 0;
    while (hero->anim == kKicking && guard++ < 20) {
      frame();
      EXPECT_EQ(hero->vx, 0) << c.what;
    }
    EXPECT_EQ(hero->anim, 0) << c.what;
    EXPECT_EQ(hero->x, stand) << c.what;  // centred where the kick's body ended
    EXPECT_EQ(hero->linked, nullptr) << c.what;
    // The crate set off in the same frame.
    std::vector<int32_t> steps = {k->x - 960};
    int32_t x = k->x;
    for (size_t i = 1; i < c.steps.size(); ++i) {
      frame();
      steps.push_back(k->x - x);
      x = k->x;
    }
    EXPECT_EQ(steps, c.steps) << c.what;
    EXPECT_EQ(k->vx, 0) << c.what;
    EXPECT_EQ(k->ax, 0) << c.what;
    cGame::removeAllActors();
    cGame::player = hero;
  }
}

TEST_F(CrateTest, AWallOrItsStopperStopsItFlush) {
  // A wall of 20s in column 24 (x 1152-1199) over the floor.
  floor({{24, 8, 20}, {24, 9, 20}});
  struct Case {
    const char* what;
    int32_t x, vx, stopper, stopperX;
    int32_t left;  // where its box ends
  };
  const Case cases[] = {
      {"at the wall, two steps on", 1067, 8448, 0, 0, 1152 - 49},
      {"at the wall, its step taking it into the wall", 1080, 8448, 0, 0, 1152 - 49},
      {"at a stopper on its right", 1000, 8448, 61, 1150, 1126 - 48},
      {"at a stopper on its left", 1000, -8448, 61, 850, 874},
      {"past an actor that is no stopper (id 0)", 1000, -8448, 0, 850, 1000 - 105 - 24},
      {"nor a negative id", 1000, -8448, -61, 850, 1000 - 105 - 24},
      {"nor an id no actor has", 1000, -8448, 99, 850, 1000 - 105 - 24},
  };
  for (const Case& c : cases) {
    cActor* k = crate(c.x, 3, c.stopper);
    if (c.stopperX) mechanism(kInert, 61, 0, c.stopperX, 479, mechanismSpriteBytes(kBlock, 1));
    pose(0, 200, 479);
    k->vx = c.vx;
    k->ax = c.vx > 0 ? -1536 : 1536;
    for (int i = 0; i < 10; ++i) crateFrame(k);
    EXPECT_EQ(boxAt(k, 0), c.left) << c.what;
    EXPECT_EQ(k->vx, 0) << c.what;
    cGame::removeAllActors();
    cGame::player = hero;
  }
}

TEST_F(CrateTest, ItFallsOffALedgeAndLandsOnTheFloorBelow) {
  // A step one row high over columns 0-19 (its top at y 432).
  std::vector<std::vector<int32_t>> step;
  for (int32_t col = 0; col < 20; ++col) step.push_back({col, 9, 20});
  floor(step);
  cActor* k = mechanism(cActor::PUSHABLE_CRATE, 60, 0, 900, 431, mechanismSpriteBytes(kBlock, 1), {3, 0});
  pose(0, 200, 431);
  k->vx = 8448;
  k->ax = -1536;
  bool fell = false;
  for (int i = 0; i < 20; ++i) {
    crateFrame(k);
    fell = fell || k->vy > 0;
  }
  EXPECT_TRUE(fell);
  EXPECT_EQ(k->y, 479);
  EXPECT_EQ(boxAt(k, 3), 479);
  EXPECT_EQ(k->vy, 0);
  EXPECT_EQ(k->x, 1005);
}

TEST_F(CrateTest, ItsTopEdgeCanBeCaughtOnOneFrameIn15) {
  cActor* k = crate(960, 0);  // the action key's mode: no kick without it
  std::vector<int32_t> caught;
  for (int32_t i = 0; i < 30; ++i) {
    // Falling beside its left side, the hands by its top.
    pose(24, 910, 460);
    hero->vy = 1024;
    k->carrying = false;
    hero->standingOn = nullptr;
    cGame::updatePushableCrate(k);
    if (hero->anim != 24) caught.push_back(i);
  }
  EXPECT_EQ(caught, (std::vector<int32_t>{14, 29}));
  EXPECT_EQ(hero->anim, 30);  // catching the edge
}

// ---- the push block ------------------------------------------------------------------------------

class PushBlockTest : public HandObjectsTest {
 protected:
  // A push block at (x, 479): partners p7 and p8, rail end p9.
  cActor* block(int32_t x, int32_t anim = 1, std::initializer_list<int32_t> from7 = {71, 72, 70}) {
    cActor* b = mechanism(cActor::PUSH_BLOCK, 60, anim, x, 479, blockSprite(), from7);
    b->refs = ObjectArray::newArray(2);
    return b;
  }
  cActor* railEnd(int32_t x) { return mechanism(kInert, 70, 0, x, 479, mechanismSpriteBytes(kBlock, 1)); }
  // The hero holding the block from its left (facing right).
  void hold(cActor* b) {
    pose(kHold, boxAt(b, 0) - 38, 479);
    b->aiState = 2;
  }
  void reset() {
    cGame::removeAllActors();
    cGame::player = hero;
    hero->standingOn = nullptr;
    floor();
  }
};

TEST_F(PushBlockTest, TheHeroGrabsItFromItsSide) {
  // The block's box: 936..984, 431..479.
  struct Case {
    const char* what;
    int32_t x, y, blockAnim;
    bool facingLeft, onIt, grabs;
  };
  const Case cases[] = {
      {"from its left, a gap of 44", 872, 479, 1, false, false, true},
      {"a gap of 45", 871, 479, 1, false, false, false},
      {"from its right", 1048, 479, 1, true, false, true},
      {"facing away", 872, 479, 1, true, false, false},
      {"feet 10 under its top", 900, 441, 1, false, false, false},
      {"solved (animation 0)", 900, 479, 0, false, false, false},
      {"the hero stands on it", 900, 479, 1, false, true, false},
  };
  for (const Case& c : cases) {
    cActor* b = block(960, c.blockAnim);
    pose(0, c.x, c.y, c.facingLeft);
    if (c.onIt) hero->standingOn = b;
    cGame::updatePushBlock(b);
    EXPECT_EQ(hero->anim == kGrab, c.grabs) << c.what;
    EXPECT_EQ(b->aiState, c.grabs ? 2 : 0) << c.what;
    if (c.grabs) {
      EXPECT_EQ(hero->x, c.facingLeft ? 984 + 38 : 936 - 38) << c.what;
      EXPECT_EQ(hero->y, 479) << c.what;
    }
    reset();
  }
}

TEST_F(PushBlockTest, TheKeysMoveItAlongItsRailWhichItsEndAndAMissingFloorStop) {
  struct Case {
    const char* what;
    int32_t blockX, railX, held, pitColumn;
    int32_t anim, vx;
  };
  const Case cases[] = {
      {"no key: held still", 960, 1200, 0, -1, kHold, 0},
      {"right: pushed", 960, 1200, GK_DIR_RIGHT, -1, kPush, 1024},
      {"left: pulled", 960, 1200, GK_DIR_LEFT, -1, kPull, -1024},
      {"right into the rail end", 1060, 1100, GK_DIR_RIGHT, -1, kHold, 0},
      {"left away from the rail end", 1060, 1100, GK_DIR_LEFT, -1, kPull, -1024},
      {"left into a rail end on the left", 1060, 1020, GK_DIR_LEFT, -1, kHold, 0},
      {"right away from a rail end on the left", 1060, 1020, GK_DIR_RIGHT, -1, kPush, 1024},
      // The hero at the block's left - 38: its left foot (x - 20) in column
      // 18, its centre in 19; its right foot (x + 20) in column 19.
      {"left with no floor under the left foot", 978, 1200, GK_DIR_LEFT, 18, kPull, 0},
      {"right with no floor under the right foot", 962, 1200, GK_DIR_RIGHT, 19, kPush, 0},
  };
  for (const Case& c : cases) {
    if (c.pitColumn >= 0) floor({{c.pitColumn, 10, 0}, {c.pitColumn, 11, 0}});
    cActor* b = block(c.blockX);
    railEnd(c.railX);
    hold(b);
    keys(c.held);
    cGame::updatePushBlock(b);
    EXPECT_EQ(hero->anim, c.anim) << c.what;
    EXPECT_EQ(hero->vx, c.vx) << c.what;
    EXPECT_EQ(b->vx, c.vx) << c.what;
    EXPECT_EQ(hero->y, 480) << c.what;  // dropped to its floor
    reset();
  }
  // Without a rail end (parameter 9 names none) the keys do nothing.
  for (int32_t rail : {0, -70, 99}) {
    cActor* b = block(960, 1, {71, 72, rail});
    hold(b);
    keys(GK_DIR_RIGHT);
    cGame::updatePushBlock(b);
    EXPECT_EQ(hero->anim, kHold) << rail;
    EXPECT_EQ(b->vx, 0) << rail;
    reset();
  }
}

TEST_F(PushBlockTest, HurtingTheHeroReleasesIt) {
  for (int32_t anim : {44, 185}) {
    cActor* b = block(960);
    hold(b);
    cActor::setAnim(hero, anim);
    hero->vx = 1024;
    b->vx = 1024;
    keys(GK_DIR_RIGHT);
    cGame::updatePushBlock(b);
    EXPECT_EQ(b->aiState, 0) << anim;
    EXPECT_EQ(b->vx, 0) << anim;
    EXPECT_EQ(hero->vx, 0) << anim;
    EXPECT_EQ(hero->anim, anim) << anim;
    reset();
  }
}

TEST_F(PushBlockTest, BothPartnersTurnedSolveThePuzzleAndItRestsAsAPlatform) {
  struct Case {
    const char* what;
    int32_t first, second;  // the partners' animations (-1: no such actor)
    bool solved;
  };
  const Case cases[] = {
      {"both turned", 3, 3, true},
      {"one turned", 3, 1, false},
      {"one missing", 3, -1, false},
  };
  for (const Case& c : cases) {
    cActor* b = block(960);
    railEnd(1200);
    if (c.first >= 0) mechanism(kInert, 71, c.first, 300, 479, mechanismSpriteBytes(kBlock, 4));
    if (c.second >= 0) mechanism(kInert, 72, c.second, 340, 479, mechanismSpriteBytes(kBlock, 4));
    hold(b);
    keys(GK_DIR_RIGHT);
    cGame::updatePushBlock(b);
    EXPECT_EQ(b->anim, c.solved ? 0 : 1) << c.what;
    EXPECT_EQ(b->aiState, c.solved ? 1 : 2) << c.what;
    EXPECT_EQ(hero->anim, c.solved ? 0 : kPush) << c.what;
    if (c.solved) {
      // Resting: a platform the hero lands on.
      pose(24, 960, 440);
      hero->vy = 1024;
      cGame::updatePushBlock(b);
      EXPECT_EQ(hero->standingOn, b) << c.what;
      EXPECT_EQ(b->aiState, 1) << c.what;
    }
    reset();
  }
}

TEST_F(PushBlockTest, ABlockSwitchTurnsFrom1To2To3AndSetsTheBlockSwitchingFrom3Back2) {
  // The switch (1 ready, 2 turning two frames of one step, 3 turned) shows
  // its effect on actor 80, whose animation has eight frames.
  const std::vector<uint8_t> switchSprite = mechanismSpriteBytes(kBlock, 6, {{2, {{kBlock, kBlock}, 1}}});
  const std::vector<uint8_t> lampSprite =
      mechanismSpriteBytes(kBlock, 1, {{0, {{kBlock, kBlock, kBlock, kBlock, kBlock, kBlock, kBlock, kBlock}, 1}}});
  struct Case {
    const char* what;
    int32_t heroAnim, lampFrame, lampX;
    bool action;
    bool turns, switching, icon;
  };
  const Case cases[] = {
      {"a press with the lamp past frame 5", kHold, 6, 400, true, true, true, false},
      {"a press with the lamp at frame 5", kHold, 5, 400, true, false, true, true},
      {"a press with the lamp out of view", kHold, 7, 5000, true, false, true, false},
      {"no press", kHold, 6, 400, false, false, false, true},
      {"a press while pushing", kPush, 6, 400, true, true, true, false},
      {"a press while not holding a block", 0, 6, 400, true, false, false, false},
  };
  for (const Case& c : cases) {
    cActor* b = block(960);
    railEnd(1200);
    cActor* s = mechanism(cActor::BLOCK_SWITCH, 81, 1, 600, 479, switchSprite, {80});
    cActor* lamp = mechanism(kInert, 80, 0, c.lampX, 300, lampSprite);
    lamp->frame = c.lampFrame;
    lamp->flags = 0;
    hold(b);
    cActor::setAnim(hero, c.heroAnim);
    cGame::buildDisplayLists();
    keys(0, c.action ? GK_ACTION : 0);
    const std::vector<std::string> sounds = soundsOf([&] { cActor::updateBlockSwitch(s); });
    EXPECT_EQ(s->anim, c.turns ? 2 : 1) << c.what;
    EXPECT_EQ(lamp->flags, c.turns ? cActor::kFlagHidden : 0) << c.what;
    EXPECT_EQ(sounds, c.switching ? std::vector<std::string>{"SoundPlayer::play 32"} : std::vector<std::string>{})
        << c.what;
    EXPECT_EQ(b->aiState, c.switching ? 3 : 2) << c.what;
    EXPECT_EQ(b->anim, c.switching ? 2 : 1) << c.what;
    EXPECT_EQ(s->child != nullptr, c.icon) << c.what;
    if (c.icon) {
      EXPECT_EQ(s->child->x, 960) << c.what;
      EXPECT_EQ(s->child->y, 479 - 170 - 30) << c.what;  // over the block
    }
    if (c.turns && c.heroAnim == kHold) {
      // The block's switching plays out with the hero held (3, then back
      // to 2, ready); the switch's turning plays out to 3.
      keys(0);
      int guard = 0;
      while (b->aiState == 3 && guard++ < 10) {
        frame();
        EXPECT_EQ(hero->anim, kHold) << c.what;
        EXPECT_EQ(b->vx, 0) << c.what;
      }
      EXPECT_EQ(b->aiState, 2) << c.what;
      EXPECT_EQ(b->anim, 1) << c.what;
      frames(2);
      EXPECT_EQ(s->anim, 3) << c.what;
    }
    reset();
  }
  // A switch whose parameter 7 names no actor does nothing.
  cActor* b = block(960);
  cActor* s = mechanism(cActor::BLOCK_SWITCH, 81, 1, 600, 479, switchSprite, {99});
  hold(b);
  cGame::buildDisplayLists();
  keys(0, GK_ACTION);
  EXPECT_TRUE(soundsOf([&] { cActor::updateBlockSwitch(s); }).empty());
  EXPECT_EQ(b->aiState, 2);
}

TEST_F(PushBlockTest, TheHerosGrabPushAndPullPlayOutIntoTheHoldWhichTheBlockAloneEnds) {
  for (int32_t anim : {kGrab, kPush, kPull}) {
    pose(anim, 400, 479);
    cActor::heroAttackAllowed = 1;
    step();
    EXPECT_EQ(cActor::heroAttackAllowed, 0) << anim;
    steps(4);
    EXPECT_EQ(hero->anim, kHold) << anim;
    steps(20);
    EXPECT_EQ(hero->anim, kHold) << anim;
  }
}

}  // namespace
}  // namespace gametest
