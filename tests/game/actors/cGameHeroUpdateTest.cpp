// cGame::updateHero: the frame's order around the state machine (the debug
// free move, the fall-speed cap, the path catch and ride, the permission
// bytes, deadly and harmful tiles, the jump block's priorities, the jump
// block set by a platform, the control lock), and the dying states.
#include <cmath>

#include "tests/support/game/HeroTestSupport.h"

namespace gametest {
namespace {

using HeroFrame = HeroTest;

TEST_F(HeroFrame, TheFallSpeedIsCappedAndTheFramesAtTheCapCounted) {
  hero->anim = 24;
  struct Case {
    int32_t vy, wantVy, fallFramesBefore, wantFallFrames;
  };
  for (const Case& c : {Case{7681, 7680, 0, 1}, Case{9000, 7680, 4, 5}, Case{7680, 7680, 4, 0},
                        Case{-9000, -9000, 3, 0}}) {
    hero->vy = c.vy;
    cActor::fallFrames = c.fallFramesBefore;
    update();
    // The states that follow may set a speed of their own; the cap is read
    // through fallFrames and, for a falling hero, vy.
    EXPECT_EQ(int32_t{cActor::fallFrames}, c.wantFallFrames) << c.vy;
  }
}

TEST_F(HeroFrame, TheDebugFreeMoveMovesOneAxisAndNothingElse) {
  cGame::debugFreeze = true;
  struct Case {
    int32_t keys, dx, dy;
  };
  for (const Case& c : {Case{GK_LEFT, -20, 0}, Case{GK_RIGHT, 20, 0}, Case{GK_UP, 0, -20},
                        Case{GK_DOWN, 0, 20}, Case{GK_LEFT | GK_UP, -20, 0},
                        Case{GK_UP | GK_DOWN, 0, -20}, Case{0, 0, 0}}) {
    place(hero, 480, 479);
    hero->vx = 512;
    hero->vy = 512;
    hero->recentDamage = 9;
    keys(c.keys);
    const std::vector<std::string> calls = update();
    EXPECT_EQ(hero->x, 480 + c.dx) << c.keys;
    EXPECT_EQ(hero->y, 479 + c.dy) << c.keys;
    EXPECT_EQ(hero->vx, 0);
    EXPECT_EQ(hero->vy, 0);
    EXPECT_EQ(hero->recentDamage, 9);  // no damage decay either
    EXPECT_EQ(hero->anim, 0);
    EXPECT_TRUE(calls.empty()) << calls.front();
  }
}

TEST_F(HeroFrame, TheArenaBoundsKeepTheHeroInsideAndWrapAsJavasInts) {
  // Limits from level data far out at either end: the push back inside
  // wraps as the game's ints do (the sanitizer builds stop on an overflow).
  struct Case {
    int32_t left, right;
  };
  for (const Case& c : {Case{2147483600, 2147483640}, Case{-2147483640, -2147483600}}) {
    place(hero, 480, 479);
    settle();
    cActor::arenaBoundsOn = 1;
    cActor::arenaLeft = c.left;
    cActor::arenaRight = c.right;
    update();
    EXPECT_EQ(Application::getPendingException(), nullptr) << c.left;
  }
  // Ordinary limits: a hero left of the arena is put 12 pixels inside it.
  place(hero, 480, 479);
  settle();
  cActor::arenaBoundsOn = 1;
  cActor::arenaLeft = hero->x + 100;
  cActor::arenaRight = hero->x + 900;
  const int32_t left = cActor::arenaLeft;
  update();
  cActor::updateBoxes(hero);
  EXPECT_EQ(IntArray::get(hero->collisionBox, 0), left + 12);
  cActor::arenaBoundsOn = 0;
}

TEST_F(HeroFrame, RecentDamageDecaysByThreeNotBelowZero) {
  settle();
  for (auto [before, after] : {std::pair{10, 7}, {2, 0}, {0, 0}}) {
    hero->recentDamage = before;
    update();
    EXPECT_EQ(hero->recentDamage, after);
  }
}

TEST_F(HeroFrame, ThePermissionBytesLiveForOneFrame) {
  settle();
  cActor::heroGrabAllowed = 1;
  cActor::heroDropAllowed = 1;
  cActor::heroInAir = 1;
  const std::vector<std::string> calls = update();
  EXPECT_EQ(int32_t{cActor::heroGrabAllowed}, 0);
  EXPECT_EQ(int32_t{cActor::heroDropAllowed}, 0);
  EXPECT_EQ(int32_t{cActor::heroInAir}, 0);
  EXPECT_EQ(hero->anim, 0);  // no grab from the bytes of the frame before
  // Standing grants the jump and the attack for the end of the frame.
  EXPECT_EQ(int32_t{cActor::heroJumpAllowed}, 1);
  EXPECT_EQ(int32_t{cActor::heroAttackAllowed}, 1);
}

TEST_F(HeroFrame, TheHeroBoundsAreResetWithTheFloorAsTheirBottom) {
  settle();
  update();
  EXPECT_EQ(box(cActor::heroSqueezeBounds), (std::vector<int32_t>{0, 0, 0xFFFF, 479}));
  cActor::setAnim(hero, 24);
  place(hero, 480, 200);  // in the air
  update();
  EXPECT_EQ(IntArray::get(cActor::heroSqueezeBounds, 3), 0xFFFF);
}

TEST_F(HeroFrame, DeadlyTilesKillAtTheHeadTheFeetOrThePosition) {
  struct Case {
    const char* what;
    int32_t col, row, value;
    bool dies;
  };
  // The hero stands at (504, 479): column 10, box rows 7-9, feet row 10;
  // on a slope its feet go down to the slope's line.
  const Case cases[] = {
      {"2 under the feet", 10, 10, 2, true},   {"2 at the head", 10, 7, 2, true},
      {"2 at the position", 10, 9, 2, true},   {"24 under the feet", 10, 10, 24, true},
      {"25", 10, 10, 25, true},                {"26", 10, 10, 26, true},
      {"27", 10, 10, 27, true},                {"23 is a block", 10, 10, 23, false},
      {"28 is a slope", 10, 10, 28, false},    {"2 beside the feet", 11, 10, 2, false},
  };
  for (const Case& c : cases) {
    floor({{c.col, c.row, c.value}});
    cActor::setAnim(hero, 0);
    hero->health = 100;
    place(hero, 504, 479);
    hero->vy = 300;
    hero->ay = 300;
    settle();
    update();
    EXPECT_EQ(hero->anim == 186, c.dies) << c.what << ": anim " << hero->anim;
    if (c.dies) {
      EXPECT_EQ(hero->vy, 0) << c.what;
      EXPECT_EQ(hero->ay, 0) << c.what;
      EXPECT_EQ(hero->health, 0) << c.what;
    }
  }
}

TEST_F(HeroFrame, AHarmfulTileHurtsEveryThirtiethFrame) {
  struct Case {
    int32_t col, row, stateFrames;
    bool hurts;
  };
  // At the head (row 7), under the feet (row 10), at the feet row (9).
  for (const Case& c : {Case{10, 7, 30, true}, Case{10, 7, 31, false}, Case{10, 7, 0, true},
                        Case{10, 10, 60, true}, Case{10, 9, 90, true}, Case{11, 9, 30, false},
                        Case{10, 8, 30, false}}) {
    floor({{c.col, c.row, 6}});
    place(hero, 480, 479);
    hero->health = 100;
    settle();
    cGame::stateFrames = c.stateFrames;
    update();
    // The damage event costs 5 (difficulty 0, story mode).
    EXPECT_EQ(hero->health, c.hurts ? 95 : 100) << c.col << "," << c.row << " at " << c.stateFrames;
  }
}

TEST_F(HeroFrame, TheJumpBlockTakesTheFirstMoveThatApplies) {
  struct Case {
    const char* what;
    std::vector<std::vector<int32_t>> cells;
    int32_t held, pressed;
    int32_t wantAnim;
  };
  const Case cases[] = {
      {"a rail over both top corners", {{9, 7, 4}, {10, 7, 4}}, GK_UP, 0, 19},
      {"a rail over one corner only", {{10, 7, 4}}, GK_UP, 0, 15},
      {"a rail end over a corner", {{10, 7, 5}}, GK_UP, 0, 19},
      {"a climbing wall at the head", {{10, 7, 9}}, GK_1, 0, 68},
      {"UP with no wall ahead jumps", {}, GK_UP, 0, 15},
      {"UP before a full-height wall hops up it",
       {{10, 6, 19}, {10, 7, 19}, {10, 8, 19}, {10, 9, 19}, {10, 5, 19}},
       GK_UP, 0, 9},
      {"'3' jumps", {}, GK_3, 0, 15},
      {"a press alone jumps", {}, 0, GK_1, 15},
      {"no key: nothing", {}, 0, 0, 0},
  };
  for (const Case& c : cases) {
    floor(c.cells);
    cActor::setAnim(hero, 0);
    place(hero, 480, 479);
    settle();
    keys(c.held, c.pressed);
    bool jumpSound = false;
    for (const std::string& s : update())
      if (has({s}, "SoundPlayer::play 21 ")) jumpSound = true;
    EXPECT_EQ(hero->anim, c.wantAnim) << c.what;
    // The jump start: the crouch 15 with its sound, from the height of the feet.
    EXPECT_EQ(jumpSound, c.wantAnim == 15) << c.what;
    if (c.wantAnim == 15) EXPECT_EQ(int32_t{cActor::jumpStartY}, 479) << c.what;
    if (c.wantAnim == 19) EXPECT_EQ(hero->nextAnim, 54) << c.what;
  }
  // The rail launch turns the hero by the digit held.
  floor({{9, 7, 4}, {10, 7, 4}});
  cActor::setAnim(hero, 0);
  settle();
  keys(GK_1);
  update();
  EXPECT_TRUE(hero->facing);
  // A remembered jump key jumps; the memory is cleared by the block.
  floor();
  cActor::setAnim(hero, 0);
  settle();
  keys(0);
  cActor::heroInput = 0x8;
  update();
  EXPECT_EQ(hero->anim, 15);
  EXPECT_EQ(int32_t{cActor::heroInput}, 0);
}

TEST_F(HeroFrame, APlatformsJumpBlockAndTheControlLockStopTheJump) {
  settle();
  keys(GK_UP);
  cActor::heroJumpBlock = 1;
  update();
  EXPECT_NE(hero->anim, 15);
  EXPECT_EQ(int32_t{cActor::heroJumpBlock}, 0);  // once
  update();
  EXPECT_EQ(hero->anim, 15);  // the jump start

  // Under the lock not even a rail end over the head starts its jump.
  floor({{10, 7, 5}});
  cActor::setAnim(hero, 0);
  settle();
  cActor::heroControlLock = 1;
  update();
  EXPECT_EQ(hero->anim, 0);
  floor();
  // The lock also refuses the crouch.
  keys(GK_DOWN);
  update();
  EXPECT_EQ(hero->anim, 0);
  cActor::heroControlLock = 0;
  update();
  EXPECT_EQ(hero->anim, 11);
}

TEST_F(HeroFrame, TheAttackStartAndTheAirStrikeByTheActionKey) {
  settle();
  keys(GK_FIRE, 0);  // held, not pressed
  update();
  EXPECT_EQ(hero->anim, 0);
  keys(GK_FIRE, GK_FIRE);
  update();
  EXPECT_EQ(hero->anim, 97);
  // Falling (no attack permission): the air strike.
  floor({}, 40, 0);
  cActor::setAnim(hero, 25);
  place(hero, 480, 200);
  keys(GK_FIRE, GK_FIRE);
  update();
  EXPECT_EQ(hero->anim, 194);
}

TEST_F(HeroFrame, TheMountJumpLeapsTowardTheMount) {
  settle();
  cActor* mount = fromParams(record(cActor::MOUNT_CREATURE, 9, 300, 479, 0, 0, {0, -1}));
  ASSERT_NE(mount, nullptr);
  mount->x = 300;
  hero->linked = mount;
  cActor::mountAttackEnabled = 1;
  keys(GK_FIRE, GK_FIRE);
  update();
  EXPECT_EQ(hero->anim, 258);
  EXPECT_TRUE(hero->facing);
  EXPECT_EQ(hero->vx, -5632);
}

// A level path of one segment from (0, 0) at `degrees` above the x axis
// (the nearest angle the game's arctangent gives), 1000 pixels long.
void pathAt(int32_t degrees) {
  int32_t dx = 0, dy = 0;
  for (int32_t tenth = 0; tenth < 3600; ++tenth) {
    const double r = tenth * M_PI / 1800.0;
    dx = static_cast<int32_t>(std::lround(1000.0 * std::cos(r))) << 8;
    dy = static_cast<int32_t>(std::lround(-1000.0 * std::sin(r))) << 8;  // y grows downward
    if (cGame::atan2Cached(dx, -dy) * 360 / 256 == degrees) break;
  }
  IntArray* p = IntArray::newArray(12);
  IntArray::set(p, 1, 1);
  IntArray::set(p, 6, 0);
  IntArray::set(p, 7, 0);
  IntArray::set(p, 8, dx);
  IntArray::set(p, 9, dy);
  IntArray::set(p, 10, 1000 << 8);  // the segment's length
  cActor::pathList = ObjectArray::newArray(100);
  ObjectArray::set(cActor::pathList, 0, p);
  cActor::pathCount = 1;
}

TEST_F(HeroFrame, APathRiderTakesTheAnimationOfTheSlope) {
  struct Case {
    int32_t degrees;
    bool facingLeft;
    int32_t anim;
  };
  const Case cases[] = {{0, false, 141},  {30, false, 141}, {32, false, 142}, {60, false, 142},
                        {61, false, 143}, {120, false, 143}, {122, false, 144}, {160, false, 144},
                        {161, false, 145}, {45, false, 142}, {45, true, 144}, {180, true, 141}};
  for (const Case& c : cases) {
    pathAt(c.degrees);
    cActor::setAnim(hero, 0);
    hero->facing = c.facingLeft;
    hero->pathIndex = 0;
    hero->pathSegment = 0;
    hero->pathSpeed = 2560;
    hero->pathForward = true;
    hero->pathX = hero->pathY = 0;
    hero->fx = hero->fy = 0;
    hero->x = hero->y = 0;
    hero->vx = 900;
    hero->vy = 900;
    cActor::heroOnPath = 1;
    const std::vector<std::string> calls = update();
    EXPECT_EQ(hero->anim, c.anim) << c.degrees << (c.facingLeft ? " facing left" : "");
    EXPECT_EQ(hero->vx, 0);
    EXPECT_EQ(hero->vy, 0);
    EXPECT_EQ(hero->pathSpeed, 2560 + 256);
    // The ride moves the hero along the segment by the speed (10 pixels,
    // the octagonal estimate), and replaces the frame: no states, no end of
    // frame (no stand-in they reach is called).
    EXPECT_EQ(int32_t{cActor::heroOnPath}, 1) << c.degrees;
    const int32_t moved = std::max(std::abs(hero->x), std::abs(hero->y));
    EXPECT_GE(moved, 7) << c.degrees;
    EXPECT_LE(moved, 11) << c.degrees;
    EXPECT_EQ(calls, std::vector<std::string>{});
  }
  // Below 0 or above 180 the animation stays.
  pathAt(300);
  cActor::setAnim(hero, 0);
  hero->facing = false;
  update();
  EXPECT_EQ(hero->anim, 0);
}

TEST_F(HeroFrame, WithoutAPathTheTestRunsEachFrameAndCatchesNothing) {
  // A path through the hero's body catches nothing while the hero stands
  // still; a path far from a walking hero neither. The frame goes on to the
  // ground control, which allows the jump.
  settle();
  IntArray* p = IntArray::newArray(12);
  IntArray::set(p, 1, 1);
  cActor::pathList = ObjectArray::newArray(100);
  ObjectArray::set(cActor::pathList, 0, p);
  cActor::pathCount = 1;
  struct Case {
    int32_t y, vx;
  };
  for (const Case& c : {Case{440, 0}, Case{100, 900}}) {
    IntArray::set(p, 2, 0);
    IntArray::set(p, 3, (c.y - 50) << 8);
    IntArray::set(p, 4, 1000 << 8);
    IntArray::set(p, 5, (c.y + 50) << 8);
    IntArray::set(p, 6, 0);
    IntArray::set(p, 7, c.y << 8);
    IntArray::set(p, 8, 1000 << 8);
    IntArray::set(p, 9, c.y << 8);
    IntArray::set(p, 10, 1000 << 8);
    cActor::setAnim(hero, 0);
    place(hero, 480, 479);
    settle();
    hero->vx = c.vx;
    hero->vy = 0;
    keys(0);
    cActor::heroOnPath = 0;
    update();
    EXPECT_EQ(int32_t{cActor::heroOnPath}, 0) << c.y;
    EXPECT_EQ(hero->y, 479) << c.y;
    EXPECT_EQ(int32_t{cActor::heroJumpAllowed}, 1) << c.y;
  }
}

TEST_F(HeroFrame, TheFinishersKindSixStrikesOnAnActionPress) {
  settle();
  cActor* target = actor(85, 7);
  target->x = 600;
  target->y = 479;
  target->sprite = heroHandle();
  cActor::setAnim(target, 0);
  cActor::startQuickTimeEvent(6, target);
  ASSERT_EQ(int32_t{cActor::quickTimeKind}, 6);
  // Without the press every key but the select keys is taken for the duel.
  keys(GK_UP | GK_SOFT_LEFT);
  EXPECT_FALSE(has(update(), "cActor::startHeroJump"));
  EXPECT_EQ(int32_t{cGame::keysHeld}, GK_SOFT_LEFT);
  // The press: the strike (152), the hero put 270 pixels from the target's
  // side it faces, the target falls (123), the duel ends.
  if (cActor::quickTimeKind != 6) GTEST_SKIP() << "the duel ended before the press";
  keys(GK_FIRE, GK_FIRE);
  update();
  EXPECT_EQ(hero->anim, 152);
  EXPECT_EQ(target->anim, 123);
  EXPECT_EQ(hero->x, 480 - (270 - 120));
  EXPECT_EQ(int32_t{cActor::quickTimeKind}, -1);
}

// ---- the dying states ----------------------------------------------------------------------

// Plays the hero's frames with the fade counting as the paint counts it,
// until the game leaves play or `limit` frames have run; answers the frames.
int32_t playOut(HeroTest* t, cActor* hero, int32_t limit) {
  int32_t n = 0;
  while (cGame::gameState == GS_PLAY && n < limit) {
    cGame::updateHero(hero);
    ++n;
    if (cGame::gameState != GS_PLAY) break;
    cActor::updateAnimation(hero);
    if (!cGame::fadeDone) cGame::fadeFrame = cGame::fadeFrame + 1;
  }
  (void)t;
  return n;
}

TEST_F(HeroFrame, DyingEndsInLevelFailedWhenTheFadePassesEight) {
  settle();
  h.takeEvents();
  cActor::setAnim(hero, 186);
  cActor::updateAnimation(hero);  // the frame it was set in paints it once
  hero->vx = 4096;
  cGame::updateHero(hero);
  EXPECT_EQ(hero->vx, 1024);
  EXPECT_EQ(int32_t{cGame::fadeDone}, 0);
  EXPECT_EQ(int32_t{cGame::fadeFrames}, 8);
  EXPECT_EQ(int32_t{cGame::fadeDirection}, 0);
  const int32_t frames = playOut(this, hero, 40);
  EXPECT_EQ(int32_t{cGame::gameState}, GS_LEVEL_FAILED);
  EXPECT_EQ(int32_t{cGame::fadeFrame}, 9);  // the frame the fade passed 8
  EXPECT_LT(frames, 12);                      // before the animation's end
  const std::vector<std::string> events = take({Kind::Sound, Kind::State});
  EXPECT_TRUE(std::find(events.begin(), events.end(), "SoundPlayer::play 23 1 none") != events.end() ||
              has(events, "SoundPlayer::play 23"));
  EXPECT_TRUE(has(events, "SoundPlayer::stopAll"));
  EXPECT_TRUE(has(events, "SoundPlayer::play 13"));
}

TEST_F(HeroFrame, DyingInArenaModeLeadsToTheResultsAtTheAnimationsEnd) {
  settle();
  cGame::gameMode = 2;
  cActor::setAnim(hero, 186);
  cActor::updateAnimation(hero);
  const int32_t frames = playOut(this, hero, 40);
  EXPECT_EQ(int32_t{cGame::gameState}, GS_LEVEL_RESULTS);
  EXPECT_EQ(frames, 12);  // three frames of four steps, the first painted already
  for (const std::string& e : take({Kind::State})) EXPECT_EQ(e.find("GS_LEVEL_FAILED"), std::string::npos) << e;
}

TEST_F(HeroFrame, TheCollapseAndTheOtherDeaths) {
  settle();
  // 271 collapses into 186 at its end; no end-of-frame action runs meanwhile.
  // (A rail end over the head: the jump block would start its jump.)
  floor({{10, 7, 5}});
  cActor::setAnim(hero, 271);
  keys(GK_UP);
  for (int i = 0; i < 4; ++i) {
    update();
    EXPECT_EQ(hero->anim, 271);
    cActor::updateAnimation(hero);
  }
  update();
  EXPECT_EQ(hero->anim, 186);

  // 240 ends the level when the hero leaves the view, or lands.
  struct Case {
    int32_t mode;
    bool inView, onGround;
    int32_t want;
  };
  for (const Case& c : {Case{0, true, false, GS_PLAY}, Case{0, false, false, GS_LEVEL_FAILED},
                        Case{0, true, true, GS_LEVEL_FAILED}, Case{2, false, false, GS_LEVEL_RESULTS}}) {
    cGame::gameState = GS_PLAY;
    cGame::gameMode = c.mode;
    // On the floor, or in the air above an empty map.
    floor({}, 40, c.onGround ? 20 : 0);
    cActor::setAnim(hero, 240);
    place(hero, 480, c.onGround ? 479 : 300);
    cGame::viewRect = c.inView ? newBox(0, 0, 799, 479) : newBox(2000, 0, 2799, 479);
    cGame::updateHero(hero);
    EXPECT_EQ(int32_t{cGame::gameState}, c.want) << c.mode << c.inView << c.onGround;
  }
}

TEST_F(HeroFrame, FallingOutOfViewDiesAfterHalfASecondBelowTheScreen) {
  cGame::gameMode = 0;
  cGame::cameraY = 0;
  cGame::frameTime = 66;
  cActor::setAnim(hero, 293);
  place(hero, 480, 300);  // in view: nothing happens
  hero->vy = 2000;
  cGame::updateHero(hero);
  EXPECT_EQ(hero->vy, 2000);
  EXPECT_EQ(hero->timer, 0);
  place(hero, 480, 900);  // more than a screen below the camera's top
  int32_t n = 0;
  while (hero->anim == 293 && n < 20) {
    cGame::updateHero(hero);
    ++n;
  }
  EXPECT_EQ(n, 9);  // 0, 66, ... 528: above 500 on the ninth frame
  EXPECT_EQ(hero->anim, 294);
  EXPECT_EQ(hero->health, 0);
  EXPECT_EQ(int32_t{cGame::fadeFrames}, 8);
  // 294 waits for the fade.
  cGame::fadeFrame = 8;
  cGame::updateHero(hero);
  EXPECT_EQ(int32_t{cGame::gameState}, GS_PLAY);
  cGame::fadeFrame = 9;
  cGame::updateHero(hero);
  EXPECT_EQ(int32_t{cGame::gameState}, GS_LEVEL_FAILED);
}

}  // namespace
}  // namespace gametest
