// The hero's states held by objects, the hero put into each directly (as
// the carriers, the crank, the grabber, the patrol soldier and the mount
// creature put it there) and run through its own update: the keys each
// reads, the speeds it sets and the state it ends in; the crank's icon and
// hint flags; the drop from the mount onto the ground; and the jump at the
// mount creature from the end-of-frame attack start.
#include "game/flow/GameConstants.h"
#include "tests/support/game/HeroTestSupport.h"

namespace gametest {
namespace {

constexpr int32_t kAny = INT32_MIN;
// The frames until an animation of the test sprite has ended and its state
// moved on: four animation steps, then the update that sees the end.
constexpr int kEnd = 5;

class HeroHeldTest : public HeroTest {
 protected:
  void SetUp() override {
    HeroTest::SetUp();
    cActor::mountAttackEnabled = 0;
    cActor::comboStep = 3;
  }
  // The hero in `anim` at (x, y) (in the air above the floor unless y is
  // 479), facing left or right, with speeds.
  void pose(int32_t anim, int32_t y, bool facingLeft, int32_t vx = 0, int32_t vy = 0) {
    cActor::setLinked(hero, nullptr);
    cActor::releaseChild(hero);
    hero->anim = -1;  // the animation starts afresh, also when it is the one before
    cActor::setAnim(hero, anim);
    hero->facing = facingLeft;
    place(hero, 480, y);
    hero->vx = vx;
    hero->vy = vy;
    settle();
  }
};

TEST_F(HeroHeldTest, EachStateReadsItsKeysSetsItsSpeedsAndEndsInItsNextState) {
  struct Case {
    const char* what;
    int32_t anim, y;
    bool facingLeft;
    int32_t vx, vy;
    int32_t held, pressed;
    int frames;  // frames run (one update and animation step each)
    int32_t after, vxAfter, vyAfter;
    int32_t jumpAllowed;  // after the last update; kAny: not looked at
  };
  const Case cases[] = {
      // The hook carrier's states.
      {"79 ended, going up", 79, 300, false, 0, -256, 0, 0, kEnd, 83, kAny, kAny, kAny},
      {"79 ended, going down", 79, 300, false, 0, 256, 0, 0, kEnd, 82, kAny, kAny, kAny},
      {"79 ended, still", 79, 300, false, 0, 0, 0, 0, kEnd, 80, kAny, kAny, kAny},
      {"79 before its end", 79, 300, false, 0, 0, 0, 0, 1, 79, kAny, kAny, kAny},
      {"80 carried up", 80, 300, false, 0, -256, 0, 0, 1, 83, kAny, kAny, kAny},
      {"80 carried down", 80, 300, false, 0, 256, 0, 0, 1, 82, kAny, kAny, kAny},
      {"80 DOWN lets go", 80, 300, false, 0, 0, GK_DOWN, GK_DOWN, 1, 0, kAny, kAny, 1},
      {"80 '1' facing left jumps off", 80, 300, true, 0, 0, GK_1, GK_1, 1, 84, kAny, kAny, 1},
      {"80 LEFT facing left jumps off", 80, 300, true, 0, 0, GK_LEFT, GK_LEFT, 1, 84, kAny, kAny, 1},
      {"80 '1' facing right turns", 80, 300, false, 0, 0, GK_1, GK_1, 1, 80, kAny, kAny, 0},
      {"80 '3' facing right jumps off", 80, 300, false, 0, 0, GK_3, GK_3, 1, 84, kAny, kAny, 1},
      {"80 RIGHT facing left turns", 80, 300, true, 0, 0, GK_RIGHT, GK_RIGHT, 1, 80, kAny, kAny, 0},
      {"80 no key", 80, 300, false, 0, 0, 0, 0, 1, 80, kAny, kAny, 1},
      {"82 stopped", 82, 300, false, 0, 0, 0, 0, 1, 80, kAny, kAny, kAny},
      {"83 still moving", 83, 300, false, 0, -256, 0, 0, 1, 83, kAny, kAny, kAny},
      {"84 ended: the drop", 84, 300, false, 0, 0, 0, 0, kEnd, 7, kAny, kAny, kAny},
      // The hanging carrier's.
      {"157 still: may jump", 157, 300, false, 0, 0, 0, 0, 1, 157, kAny, kAny, 1},
      {"157 moving: may not", 157, 300, false, 0, -256, 0, 0, 1, 157, kAny, kAny, 0},
      // The crank's.
      {"187 held still", 187, 479, false, 0, 512, 0, 0, 1, 187, kAny, 0, kAny},
      {"187 ended", 187, 479, false, 0, 0, 0, 0, kEnd, 188, kAny, kAny, kAny},
      {"188 LEFT lets go", 188, 479, false, 0, 0, GK_LEFT, GK_LEFT, 1, 0, kAny, kAny, kAny},
      {"189 RIGHT lets go", 189, 479, false, 0, 0, GK_RIGHT, GK_RIGHT, 1, 0, kAny, kAny, kAny},
      {"190 FIRE keeps working", 190, 479, false, 0, 0, GK_FIRE, GK_FIRE, 3, 190, kAny, kAny, kAny},
      {"191 ended", 191, 479, false, 0, 0, 0, 0, kEnd, 0, kAny, kAny, kAny},
      // The grabber's hold, the patrol soldier's struggle ends.
      {"234 held, then the climbing hold", 234, 300, false, 512, 512, 0, 0, 1, 234, 0, 0, kAny},
      {"234 ended", 234, 300, false, 0, 0, 0, 0, kEnd, 67, kAny, kAny, kAny},
      {"247 won: the aiming stance", 247, 479, false, 0, 0, 0, 0, kEnd, 169, kAny, kAny, kAny},
      {"248 lost: standing", 248, 479, false, 0, 0, 0, 0, kEnd, 0, kAny, kAny, kAny},
      {"249 struggling: the soldier's", 249, 479, false, 0, 0, GK_FIRE, GK_FIRE, 6, 249, kAny, kAny, kAny},
      {"264 lost: the default rule", 264, 479, false, 0, 0, 0, 0, kEnd, 0, kAny, kAny, kAny},
      // The mount creature's.
      {"250 riding: the creature's", 250, 479, false, 0, 0, GK_FIRE, GK_FIRE, 6, 250, kAny, kAny, kAny},
      {"251 ended", 251, 479, false, 0, 0, 0, 0, kEnd, 250, kAny, kAny, kAny},
      {"252 ended", 252, 479, false, 0, 0, 0, 0, kEnd, 250, kAny, kAny, kAny},
      {"256 ended", 256, 479, false, 0, 0, 0, 0, kEnd, 250, kAny, kAny, kAny},
      {"253 drops", 253, 200, false, 0, 0, 0, 0, 1, 253, kAny, 3840, kAny},
      {"253 ended", 253, 200, false, 0, 0, 0, 0, kEnd, 254, kAny, 3840, kAny},
      {"255 ended", 255, 479, false, 0, 0, 0, 0, kEnd, 0, kAny, kAny, kAny},
      {"276 stops sideways", 276, 479, false, 2048, 0, 0, 0, 1, 276, 0, kAny, kAny},
      {"276 ended", 276, 479, false, 0, 0, 0, 0, kEnd, 0, kAny, kAny, kAny},
      {"258 ended: the air strike", 258, 479, false, 5632, 0, 0, 0, kEnd, 194, 0, 0, kAny},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    pose(c.anim, c.y, c.facingLeft, c.vx, c.vy);
    for (int i = 0; i < c.frames; ++i) {
      keys(c.held, c.pressed);
      if (i + 1 < c.frames) {
        step();
        continue;
      }
      // The last frame: the update alone, then the animation step.
      cGame::updateHero(hero);
      if (c.jumpAllowed != kAny) {
        EXPECT_EQ(cActor::heroJumpAllowed, c.jumpAllowed);
      }
      if (c.vxAfter != kAny) {
        EXPECT_EQ(hero->vx, c.vxAfter);
      }
      if (c.vyAfter != kAny) {
        EXPECT_EQ(hero->vy, c.vyAfter);
      }
      cActor::updateAnimation(hero);
    }
    EXPECT_EQ(hero->anim, c.after);
    if (c.anim == 80 && c.after == 80 && c.pressed != 0) {  // a turn: keys cleared, facing flipped
      EXPECT_EQ(hero->facing, !c.facingLeft);
      EXPECT_EQ(cGame::keysPressed, 0);
    }
  }
}

TEST_F(HeroHeldTest, TheCrankStatesKeepTheIconAndTheHintFlags) {
  cActor* crank = actor(cActor::CRANK, 400, 0);
  place(crank, 540, 479);
  pose(187, 479, false);
  cActor::setLinked(hero, crank);
  steps(kEnd);
  ASSERT_EQ(hero->anim, 188);
  ASSERT_NE(hero->child, nullptr);
  EXPECT_EQ(hero->child->anim, 66);
  EXPECT_EQ(hero->child->x, 540);
  EXPECT_EQ(hero->child->y, 479 - 85 - 30);
  crank->aiState = 4;
  keys(GK_LEFT, GK_LEFT);
  step();
  EXPECT_EQ(hero->anim, 0);
  EXPECT_EQ(hero->child, nullptr);
  EXPECT_EQ(crank->aiState, 0);  // the hero let go

  pose(191, 479, false);
  cActor::attachChild(hero, 66, 540, 394);
  cGame::hintVisible = true;
  cGame::struggleActive = 1;
  keys(0);
  steps(kEnd);
  EXPECT_EQ(hero->anim, 0);
  EXPECT_EQ(hero->child, nullptr);
  EXPECT_FALSE(cGame::hintVisible);
  EXPECT_EQ(cGame::struggleActive, 0);
}

TEST_F(HeroHeldTest, DroppingFromTheMountLandsOnTheGroundAtTheTileEdge) {
  pose(254, 300, false);
  keys(0);
  int frames = 0;
  while (hero->anim == 254 && frames < 40) {
    step();
    ++frames;
    if (hero->anim == 254) {
      EXPECT_EQ(hero->vy, 3840);
    }
  }
  EXPECT_EQ(hero->anim, 255);
  EXPECT_EQ(hero->y, 480);  // the top of the ground row
  EXPECT_EQ(hero->vy, 0);
}

TEST_F(HeroHeldTest, TheStrikeAtTheEndOfTheJumpAtTheCreatureSoundsAndRestartsTheCombo) {
  pose(258, 479, false, 5632);
  keys(0);
  steps(kEnd - 1);
  const std::vector<std::string> calls = callsOf([&] { step(); });
  EXPECT_EQ(hero->anim, 194);
  EXPECT_TRUE(has(calls, "SoundPlayer::play 57"));
  EXPECT_EQ(cActor::comboStep, 0);
}

TEST_F(HeroHeldTest, FireJumpsAtALinkedMountCreatureOnlyWhenItsAttackIsOpen) {
  struct Case {
    const char* what;
    int32_t creatureX, p8;
    bool enabled;
    int32_t anim, vx;
    bool facingLeft;
  };
  const Case cases[] = {
      {"creature to the right", 700, -1, true, 258, 5632, false},
      {"creature to the left", 300, -1, true, 258, -5632, true},
      {"creature at the hero's x", 480, -1, true, 258, -5632, true},
      {"the creature's parameter 8 set", 700, 0, true, 97, kAny, false},
      {"the attack not enabled", 700, -1, false, 97, kAny, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    cActor* mount = actor(cActor::MOUNT_CREATURE, 450, 0);
    mount->params = ShortArray::newArray(10);
    ShortArray::set(mount->params, 8, static_cast<int16_t>(c.p8));
    place(mount, c.creatureX, 479);
    pose(0, 479, !c.facingLeft);
    cActor::setLinked(hero, mount);
    cActor::mountAttackEnabled = c.enabled ? 1 : 0;
    keys(GK_FIRE, GK_FIRE);
    cGame::updateHero(hero);
    EXPECT_EQ(hero->anim, c.anim);
    if (c.vx != kAny) {
      EXPECT_EQ(hero->vx, c.vx);
    }
    if (c.anim == 258) {
      EXPECT_EQ(hero->facing, c.facingLeft);
    }
  }
}

}  // namespace
}  // namespace gametest
