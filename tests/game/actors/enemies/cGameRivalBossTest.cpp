// The rival's boss fight on level 6 (cGame::updateRivalBoss): its states
// one step at a time, the camera pans, the hits, the parry and the
// struggle, the rain and the power move, and the defeat, in a small arena
// of the test's own.
#include <algorithm>

#include "tests/support/game/RivalTestSupport.h"

namespace gametest {
namespace {

constexpr int32_t kHeroX = 300;
constexpr int32_t kNear = 360;  // the boxes 22 pixels apart
// By the same measure the boxes are 262 pixels apart here, which states 21, 69 and 70 answer by
// walking or running instead of striking.
constexpr int32_t kFar = 600;

// The space after the number keeps ids apart: asking for 2 builds "SoundPlayer::play 2 ", which an
// event for sound 22 does not begin with.
bool played(const std::vector<std::string>& sounds, int32_t id) {
  const std::string prefix = "SoundPlayer::play " + std::to_string(id) + " ";
  return std::any_of(sounds.begin(), sounds.end(),
                     [&](const std::string& s) { return s.rfind(prefix, 0) == 0; });
}

class RivalBossTest : public RivalTest {};

// The health and the four statics start at values the fight never sets up with (200 and 7), so the
// 300 and the -1s at the end can only come from the waking step. Five frames in another animation
// must leave state 0 alone first; then a single frame in animation 22 does the whole set-up.
TEST_F(RivalBossTest, TheWakingAnimationSetsTheFightUp) {
  makeRival(kFar, 0, 0);
  rival->health = 200;
  cActor::rivalReturnState = 7;
  cActor::rivalWaitFrames = 7;
  cActor::rivalRecoverState = 7;
  cActor::rivalRecoverAnim = 7;
  frames(5);
  EXPECT_EQ(rival->aiState, 0) << "dormant while its animation is not 22";
  EXPECT_EQ(rival->health, 200);

  pose(rival, 22);
  frame();
  EXPECT_EQ(rival->aiState, 50);
  EXPECT_EQ(rival->anim, 11);
  EXPECT_EQ(rival->health, 300);
  // The braces turn each static into an int32_t, since a braced list in a range-for needs one
  // element type for all its values.
  for (int32_t v : {int32_t{cActor::rivalReturnState}, int32_t{cActor::rivalWaitFrames},
                    int32_t{cActor::rivalRecoverState}, int32_t{cActor::rivalRecoverAnim}})
    EXPECT_EQ(v, -1);
  EXPECT_EQ(box(cActor::bossArena), (std::vector<int32_t>{48, 0, 1104, 384}));
}

TEST_F(RivalBossTest, EachStateStepsToItsNext) {
  struct Row {
    const char* what;
    int32_t x, state, anim;
    bool ended;
    int32_t state2, anim2;
  };
  // Near and far rows of one state differ only in the gap, so they pin the choice between strike
  // and approach. Rows that end in state 10, or in state 60 with animation 0, show the statics set
  // in the loop being read back, not fixed successors: state 100 goes to 60 only because
  // rivalRecoverState says so.
  const Row rows[] = {
      {"69 far: the run", kFar, 69, 0, false, 70, 1},
      {"69 near: the strike", kNear, 69, 0, false, 80, 2},
      {"70 near: the strike", kNear, 70, 1, false, 80, 2},
      {"80 strike ended: the follow-through", kNear, 80, 2, true, 80, 26},
      {"80 follow-through ended: the dash", kNear, 80, 26, true, 90, 16},
      {"80 in another animation: the return state", kNear, 80, 0, false, 10, 0},
      {"60 no rocks left: the close-in", kFar, 60, 0, false, 69, 0},
      {"21 near: the strike at the trapped hero", kNear, 21, 0, false, 23, 2},
      {"21 far: the walk", kFar, 21, 0, false, 22, 1},
      {"22 the hero free again: the minions", kFar, 22, 1, false, 30, 19},
      {"23 ended: the minions", kNear, 23, 2, true, 30, 2},
      {"100 ended: the recovery", kFar, 100, 3, true, 60, 0},
      {"111 ended: the recovery", kFar, 111, 29, true, 60, 0},
      {"113 ended: the recovery", kFar, 113, 36, true, 60, 0},
      {"90 ended: the return state", kFar, 90, 16, true, 10, 0},
      {"a state of no meaning does nothing", kFar, 77, 5, true, 77, 5},
  };
  for (const Row& r : rows) {
    makeRival(r.x, r.state, r.anim);
    face(rival, true);
    cameraOnRival();
    // Set after makeRival and different from the states of the rows that read them, so a state
    // that ignored its static would show up as a wrong state2.
    cActor::rivalReturnState = 10;
    cActor::rivalRecoverState = 60;
    cActor::rivalRecoverAnim = 0;
    // Marking the animation as ended by hand lets one update take the step without playing the
    // animation out.
    if (r.ended) rival->animEnded = true;
    cGame::updateActor(rival);
    EXPECT_EQ(rival->aiState, r.state2) << r.what;
    EXPECT_EQ(rival->anim, r.anim2) << r.what;
  }
}

TEST_F(RivalBossTest, TheCloseInAndTheDashMoveTowardAndAwayFromTheHero) {
  makeRival(kFar, 70, 1);
  frame();
  EXPECT_EQ(rival->facing, true) << "the hero is at smaller x";
  // Facing true is toward smaller x, so the speed is negative when the rival closes in on a hero
  // to its left.
  EXPECT_EQ(rival->vx, -2048);

  // The dash turns away at frame 1 when there is room, runs in frames 3-12
  // and turns back at its end.
  makeRival(kFar, 90, 16);
  face(rival, true);
  cActor::rivalReturnState = 50;
  // One speed is kept per frame while state 90 lasts, and the cap of 20 frames stops the loop
  // should the state never end. Frames 3 to 12 make ten running frames, hence the count of 10
  // below; the sign tells the direction, +3072 away from the hero and -3072 toward him.
  std::vector<int32_t> speeds;
  for (int i = 0; i < 20 && rival->aiState == 90; ++i) {
    frame();
    speeds.push_back(rival->vx);
  }
  EXPECT_EQ(rival->aiState, 50);
  EXPECT_EQ(rival->anim, 0);
  EXPECT_EQ(rival->facing, true) << "turned back toward the hero";
  EXPECT_EQ(std::count(speeds.begin(), speeds.end(), 3072), 10);
  EXPECT_EQ(rival->vx, 0);

  // No room behind it (the right wall within 180 + 20): it dashes at the hero.
  makeRival(1000, 90, 16);
  face(rival, true);
  speeds.clear();
  for (int i = 0; i < 20 && rival->aiState == 90; ++i) {
    frame();
    speeds.push_back(rival->vx);
  }
  EXPECT_EQ(std::count(speeds.begin(), speeds.end(), -3072), 10);
}

TEST_F(RivalBossTest, APanHoldsAGroundedHeroUntilTheCameraHasCome) {
  struct Row {
    // For states 10, 30 and 50: whether the camera counts as arrived decides both the hero's
    // freeze and whether the state may go on. A hero in the air is not frozen, but the state still
    // waits for the camera.
    const char* what;
    int32_t state, x, cameraX;
    bool onGround, come;
  };
  const Row rows[] = {
      {"10 far off", 10, kFar, 100, true, false},
      {"30 far off", 30, kFar, 100, true, false},
      {"50 far off", 50, kFar, 100, true, false},
      {"50 within 25 pixels", 50, kFar, 225, true, true},
      {"10 within 25 pixels", 10, kFar, 175, true, true},
      {"50 far off, the hero in the air", 50, kFar, 100, false, false},
      // At the arena's left end the rain's pan counts as come; the throw's
      // only when the camera could go no further toward the rival.
      {"50 at the left end", 50, 760, 0, true, true},
      {"10 at the left end, the rival further right", 10, 760, 0, true, false},
      {"10 at the left end, the rival left of the view", 10, 200, 0, true, true},
      {"30 at the right end, the rival right of it", 30, 1000, 300, true, true},
  };
  for (const Row& r : rows) {
    makeRival(r.x, r.state, 0);
    hero->onGround = r.onGround;
    // Cleared first, so that a frozen hero after the frame is this frame's doing.
    hero->freeze = false;
    cGame::cameraX = r.cameraX;
    frame();
    EXPECT_EQ(hero->freeze, !r.come && r.onGround) << r.what;
    // Until it has come the state does nothing else: no call, no minions.
    if (r.come)
      EXPECT_TRUE(rival->anim == 11 || rival->aiState == 40) << r.what;
    else
      EXPECT_TRUE(rival->anim == 0 && rival->aiState == r.state) << r.what;
  }
}

// A stagger costs 40 health (300 to 260), plays sound 22 and goes to state 100, having stored
// where to go on afterwards. States 22 and 23 resume at 30, state 60 resumes itself, and 69, 70
// and 80 resume with the dash, state 90 in animation 16. In the closed states neither health nor
// the stored recovery may change.
TEST_F(RivalBossTest, HeroStrikesStaggerInTheOpenStatesWithTheirRecovery) {
  struct Row {
    int32_t state, anim;
    bool staggers;
    int32_t recoverState, recoverAnim;
  };
  const Row rows[] = {
      // (The rival's blade is not out: its strike frame 0, its follow-through.)
      {22, 1, true, 30, 0},   {23, 0, true, 30, 0},   {60, 0, true, 60, 0},
      {69, 0, true, 90, 16},  {70, 1, true, 90, 16},  {80, 26, true, 90, 16},
      {51, 0, false, -1, -1}, {20, 0, false, -1, -1}, {100, 3, false, -1, -1},
  };
  for (const Row& r : rows) {
    makeRival(kNear, r.state, r.anim);
    cameraOnRival();
    // With -1 in both, the closed rows can prove that nothing was stored.
    cActor::rivalRecoverState = -1;
    cActor::rivalRecoverAnim = -1;
    // A rock still breaking keeps state 60; a hero trapped keeps 22; a
    // thrown object in flight keeps 20.
    cActor* rock = cActor::spawn(rival, 67, 13, 2, 0);
    rock->aiState = 20;
    rock->y = 100;
    // Slot 3 is the first of the rain's slots, 3 to 20; slot 0 below is where the thrown object is
    // kept.
    ObjectArray::set(rival->refs, 3, rock);
    cActor* thrown = cActor::spawn(rival, -1, 8, 4, 302);
    thrown->x = 600, thrown->y = 100;  // in the open, still flying
    ObjectArray::set(rival->refs, 0, thrown);
    cActor::setAnim(hero, 98);  // the strike
    // Empties the events gathered so far, so the sounds read below come from this one update.
    h.takeEvents();
    cGame::updateActor(rival);
    const std::vector<std::string> s = sounds();
    if (r.staggers) {
      EXPECT_EQ(rival->aiState, 100) << r.state;
      EXPECT_EQ(rival->anim, 3) << r.state;
      EXPECT_EQ(rival->health, 260) << r.state;
      EXPECT_TRUE(played(s, 22)) << r.state;
    } else {
      EXPECT_EQ(rival->health, 300) << r.state;
      EXPECT_FALSE(played(s, 22)) << r.state;
    }
    EXPECT_EQ(cActor::rivalRecoverState, r.recoverState) << r.state;
    EXPECT_EQ(cActor::rivalRecoverAnim, r.recoverAnim) << r.state;
  }
}

TEST_F(RivalBossTest, AParryNeedsTheSlashFacingTheRivalsStrikeWithinAHundredPixels) {
  struct Row {
    const char* what;
    int32_t state, x, rivalAnim;
    bool heroFacing, heroEnded, parries;
  };
  // The gap between the boxes is the rival's x less 338 here: 360 gives 22, 437 gives 99 and 438
  // gives 100. The last two rows of that kind thus sit on either side of the limit, and 100 itself
  // is already too far. Facing false has the hero look toward larger x, where the rival stands.
  const Row rows[] = {
      {"80, the strike, facing, near", 80, kNear, 2, false, false, true},
      {"23, the strike, facing, near", 23, kNear, 2, false, false, true},
      {"the hero looking away", 80, kNear, 2, true, false, false},
      {"the slash at its end", 80, kNear, 2, false, true, false},
      {"a gap of 100", 80, 438, 2, false, false, false},
      {"a gap of 99", 80, 437, 2, false, false, true},
      {"not the strike animation", 80, kNear, 26, false, false, false},
      {"40 is no parry state", 40, kNear, 2, false, false, false},
  };
  for (const Row& r : rows) {
    makeRival(r.x, r.state, r.rivalAnim);
    face(rival, true);
    cameraOnRival();
    face(hero, r.heroFacing);
    pose(hero, 97);
    hero->animEnded = r.heroEnded;
    cGame::updateActor(rival);
    EXPECT_EQ(rival->aiState == 110, r.parries) << r.what;
    if (!r.parries) continue;
    EXPECT_EQ(rival->anim, 34) << r.what;
    EXPECT_EQ(hero->anim, 281) << r.what;
    // The parry sets the rival at a fixed distance from the hero whatever the gap was: from 360 it
    // moves 15 pixels away, from 437 it comes 62 pixels closer, both to 375.
    EXPECT_EQ(rival->x, kHeroX + 75) << r.what;
    EXPECT_EQ(rival->health, 300) << r.what << ": a parry is no hit";
  }
}

TEST_F(RivalBossTest, TheStruggleIsWonAtSixtyAndLostBelowMinusTwentyNine) {
  struct Row {
    const char* what;
    int32_t start;
    int pressEvery;  // FIRE every n-th frame (0: never)
    int frames;      // the frame of the outcome
    bool won;
  };
  // A frame with FIRE adds 8 to the meter and a frame without takes 1. Pressed every frame it
  // reads 56 after seven and 64 after eight, so the eighth wins. Left alone it reaches -30 on the
  // thirtieth frame, the first value below -29. Pressed every second frame it stands at 56 after
  // sixteen, 55 after seventeen and 63 after eighteen.
  const Row rows[] = {
      {"FIRE every frame", 0, 1, 8, true},
      {"FIRE from 52", 52, 1, 1, true},
      {"no FIRE", 0, 0, 30, false},
      {"no FIRE from -29", -29, 0, 1, false},
      // Every second frame: +8 - 1 per two frames.
      {"FIRE every second frame", 0, 2, 18, true},
  };
  for (const Row& r : rows) {
    makeRival(kNear, 110, 34);
    cameraOnRival();
    // A lost struggle goes on with the stored recovery, so these two values are what the losing
    // rows expect; a won one goes to state 111 instead.
    cActor::rivalRecoverState = 90;
    cActor::rivalRecoverAnim = 16;
    pose(hero, 281);
    hero->health = 100;
    cActor::mashMeter = r.start;
    int n = 0;
    while (rival->aiState == 110 && n < 100) {
      ++n;
      frame(r.pressEvery && n % r.pressEvery == 0 ? GK_ACTION : 0);
    }
    EXPECT_EQ(n, r.frames) << r.what;
    EXPECT_EQ(cActor::mashMeter, 0) << r.what;
    if (r.won) {
      EXPECT_EQ(rival->aiState, 111) << r.what;
      EXPECT_EQ(rival->anim, 29) << r.what;
      EXPECT_EQ(hero->anim, 0) << r.what;
    } else {
      EXPECT_EQ(rival->aiState, 90) << r.what;
      EXPECT_EQ(rival->anim, 16) << r.what;
      EXPECT_LT(hero->health, 100) << r.what << ": the rival's hit";
    }
  }
}

TEST_F(RivalBossTest, HitsWhileOpenCostSixtyInTheFirstThreeFrames) {
  struct Row {
    int32_t frame;
    int32_t state, anim, health;
  };
  // State 111 is what a won struggle leaves. Frames 0 to 2 take 60 and keep animation 29 running
  // in state 112; from frame 3 the strike takes the usual 40 and leads to 113, so frames 2 and 3
  // mark the border.
  const Row rows[] = {{0, 112, 29, 240}, {2, 112, 29, 240}, {3, 113, 36, 260}};
  for (const Row& r : rows) {
    makeRival(kNear, 111, 29);
    face(rival, true);
    cameraOnRival();
    pose(rival, 29, r.frame);
    pose(hero, 98);
    cGame::updateActor(rival);
    EXPECT_EQ(rival->aiState, r.state) << r.frame;
    EXPECT_EQ(rival->anim, r.anim) << r.frame;
    EXPECT_EQ(rival->health, r.health) << r.frame;
  }
}

TEST_F(RivalBossTest, StrikesAreKnockBacksOnlyForAFacingHeroInItsAction) {
  struct Row {
    const char* what;
    int32_t heroAnim;
    bool heroFacing, knockedBack;
  };
  const Row rows[] = {
      {"the action animation, facing", 60, true, true},
      {"the action animation, looking away", 60, false, false},
      {"standing, facing", 0, true, false},
  };
  for (const Row& r : rows) {
    // The rival at smaller x, looking right at the hero.
    makeRival(240, 80, 2);
    face(rival, false);
    cameraOnRival();
    pose(rival, 2, 1);  // the blade out
    face(hero, r.heroFacing);
    pose(hero, r.heroAnim);
    hero->health = 100;
    hero->vx = 0;
    // Raised in each row, since the flag must drop both when the strike hurts and when the hero is
    // only knocked back.
    cActor::powerFlag = 1;
    cGame::updateActor(rival);
    EXPECT_EQ(cActor::powerFlag, 0) << r.what << ": any strike frees the hero of the flag";
    if (r.knockedBack)
      EXPECT_EQ(hero->health, 100) << r.what;
    else
      EXPECT_LT(hero->health, 100) << r.what;
  }
}

TEST_F(RivalBossTest, TheRainFallsAfterFortySixFramesAtOnceOnARaisedPlatformNotWhileOneRises) {
  struct Row {
    const char* what;
    std::vector<int32_t> platforms;
    int frames;  // until state 60; -1: not within 100
  };
  // Platforms are looked at in order and crumbled ones (5) are passed over; the first other one
  // decides. In {5, 7} the raised 7 brings the rain at once, in {14, 7} the rising 14 holds it
  // although a raised one follows. With none left to decide, the count runs 46 frames and the 47th
  // update makes the change.
  const Row rows[] = {
      {"no platforms: 46 frames", {}, 47},
      {"crumbled platforms: 46 frames", {5, 5}, 47},
      {"a raised platform: at once", {5, 7}, 1},
      {"a rising platform first: never", {14, 7}, -1},
      {"a raised one before a rising one: at once", {7, 14}, 1},
  };
  for (const Row& r : rows) {
    // Drops the previous row's actors, whose platforms would otherwise be found before this row's
    // own.
    cGame::actorCount = 0;
    makeRival(kFar, 51, 0);
    for (size_t i = 0; i < r.platforms.size(); ++i) platform(200 + 120 * int32_t(i), 200, r.platforms[i]);
    cameraOnRival();
    cActor::rivalWaitFrames = 0;
    cActor::powerActive = 1;
    // The row begins directly in state 51, so the rain is placed by hand; the speed check below
    // reads an actor from every slot from 3 to 20.
    enemies::rival::placeRain(rival);
    int n = 0;
    while (rival->aiState == 51 && n < 100) {
      ++n;
      cGame::updateActor(rival);
    }
    EXPECT_EQ(rival->aiState == 60 ? n : -1, r.frames) << r.what;
    if (rival->aiState != 60) continue;
    for (int32_t i = 3; i <= 20; ++i) EXPECT_EQ(ref(rival, i)->vy, 3840) << r.what;
    const bool raised = std::find(r.platforms.begin(), r.platforms.end(), 7) != r.platforms.end();
    EXPECT_EQ(cActor::powerActive, raised ? 0 : 1) << r.what << ": a raised platform ends the flash";
  }
}

TEST_F(RivalBossTest, ThePowerMoveRaisesThePlatformsUpToTheFirstNotCrumbled) {
  struct Row {
    const char* what;
    std::vector<int32_t> before, after;
    bool started;
    int32_t waited;  // the rain's frame count after the frame
  };
  // The raising also goes in order and stops at the first platform that is not crumbled. In {5, 7,
  // 5} the first has already begun to rise when the 7 ends the pass, so the third stays at 5 and
  // the move does not start.
  const Row rows[] = {
      {"all crumbled", {5, 5, 5}, {14, 14, 14}, true, 0},
      // The first one now rising holds the rain timer too.
      {"the second standing", {5, 7, 5}, {14, 7, 5}, false, 0},
      {"the first standing", {13, 5}, {13, 5}, false, 1},
  };
  for (const Row& r : rows) {
    cGame::actorCount = 0;
    makeRival(kFar, 51, 0);
    std::vector<cActor*> ps;
    for (size_t i = 0; i < r.before.size(); ++i) ps.push_back(platform(200 + 120 * int32_t(i), 200, r.before[i]));
    cameraOnRival();
    cActor::rivalWaitFrames = 0;
    cActor::powerActive = 0;
    cGame::powerFlashColour = 0;
    // A value other than zero, so that the zero expected after a started move shows the counter
    // being reset.
    IntArray::set(cGame::levelStats, 5, 31);
    pose(hero, 0);
    hero->vx = 512;
    frame(GK_ACTION);
    for (size_t i = 0; i < ps.size(); ++i) EXPECT_EQ(ps[i]->anim, r.after[i]) << r.what << " " << i;
    EXPECT_EQ(cActor::powerActive != 0, r.started) << r.what;
    EXPECT_EQ(hero->anim == 227, r.started) << r.what;
    if (r.started) {
      // The colour's top bit is set, so as an int32_t it is negative; the cast compares the same
      // bits as unsigned.
      EXPECT_EQ(static_cast<uint32_t>(cGame::powerFlashColour), 0xB000C6FFu);
      EXPECT_EQ(cGame::powerSeconds, 6);
      EXPECT_EQ(cGame::powerFrames, 0);
      EXPECT_EQ(IntArray::get(cGame::levelStats, 5), 0);
      EXPECT_EQ(hero->vx, 0);
    }
    EXPECT_EQ(cActor::rivalWaitFrames, r.waited) << r.what;
  }
  // In the air FIRE does nothing but the timer.
  cGame::actorCount = 0;
  makeRival(kFar, 51, 0);
  cActor* p = platform(200, 200, 5);
  hero->onGround = false;
  cActor::rivalWaitFrames = 0;
  frame(GK_ACTION);
  EXPECT_EQ(p->anim, 5);
  EXPECT_EQ(cActor::rivalWaitFrames, 1);
}

TEST_F(RivalBossTest, DefeatInAnyStateStartsItsSceneThatFrame) {
  // Scene 3 needs a script of its own here, so that the defeat has something to start and
  // isCutsceneActive can tell that it did.
  scenes("scene 3\n  track camera\n    key 0: to 0 0\n    key 40: to 0 0\n");
  struct Row {
    int32_t state, anim, health;
    bool strike;  // the hero's strike takes the last 40
  };
  // The first row reaches zero within the update itself: 40 health less the strike's 40. The
  // others enter it with health already at or below zero and no strike, so the check for defeat
  // must hold in each of these states, not just where a hit lands.
  const Row rows[] = {{69, 0, 40, true},  {22, 1, 0, false},  {40, 0, 0, false}, {51, 0, 0, false},
                      {80, 26, 0, false}, {100, 3, 0, false}, {111, 29, 0, false},
                      {113, 36, -5, false}, {50, 11, 0, false}};
  for (const Row& r : rows) {
    const int32_t state = r.state;
    makeRival(kNear, r.state, r.anim);
    face(rival, true);
    cameraOnRival();
    // Actors in slots 1 and 2 give the defeat something to clear; both slots must be empty after
    // the same update.
    ObjectArray::set(rival->refs, 1, cActor::spawn(rival, 118, 46, 0, 0));
    ObjectArray::set(rival->refs, 2, cActor::spawn(rival, 118, 46, 0, 0));
    // A scene left running by the row before would make the last check pass without any defeat.
    cGame::endAllCutscenes();
    ASSERT_FALSE(cGame::isCutsceneActive());
    rival->health = r.health;
    pose(hero, r.strike ? 98 : 0);
    cGame::updateActor(rival);
    EXPECT_EQ(rival->aiState, 0) << state;
    EXPECT_EQ(rival->anim, 0) << state;
    EXPECT_EQ(ref(rival, 1), nullptr) << state;
    EXPECT_EQ(ref(rival, 2), nullptr) << state;
    EXPECT_TRUE(cGame::isCutsceneActive()) << state;
  }
}

}  // namespace
}  // namespace gametest
