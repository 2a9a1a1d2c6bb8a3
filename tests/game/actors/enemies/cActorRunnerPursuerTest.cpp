// The runner pursuer (type 61) on small kit-built auto-scroll levels: its
// leash behind the runner, the leap at a hit runner (with and without the
// device switch), the strike and the fall back, the hazard run's drops and
// the chase phase.
#include <string>
#include <vector>

#include "game/actors/hero/ActorEvent.h"
#include "tests/support/game/RunnerTestSupport.h"

namespace gametest {
namespace {

// Both stand at the same x, and y 1000 against 900 in the records places the pursuer behind the
// runner. The id 200 is what SetUp looks the pursuer up by.
constexpr const char* kRunnerAndPursuer =
    "type=37 id=1   x=480 y=1000 anim=199 flags=0\n"
    "type=61 id=200 x=480 y=900  anim=0   flags=0\n";

// Two ways of driving the pursuer are used here: step() runs its routine alone, for exact values
// after one update, and frames() plays whole frames, for behaviour that needs both actors moving.
class RunnerPursuerTest : public RunnerLevelTest {
 protected:
  // The level has to be playing before the pursuer can be looked up. The second assertion ties the
  // actor the tests change to the one the game itself holds as the runner's pursuer.
  void SetUp() override {
    RunnerLevelTest::SetUp();
    play(kRunnerAndPursuer);
    pursuer = actorWithId(200);
    ASSERT_NE(pursuer, nullptr);
    ASSERT_EQ(cGame::runnerPursuer, pursuer);
    cGame::narrowDepthWindow = false;
  }
  // The switch is global, so it is cleared here too: a test that stops at a failed assertion while
  // it is set must not pass it on.
  void TearDown() override {
    cGame::narrowDepthWindow = false;
    RunnerLevelTest::TearDown();
  }
  // Returns the calls recorded during the update, such as a sound. The routine does not apply the
  // depth speed itself, so a speed set by a test leaves the distance as placed.
  std::vector<std::string> step() {
    return byHand([&] { cActor::updateRunnerPursuer(pursuer); });
  }
  // The pursuer `behind` depth units behind the runner, in animation `anim`.
  void place(int32_t anim, int32_t behind, int32_t vz = 0) {
    // The depth is taken from where the runner is now, so a test that moves or resets the runner
    // does that first. Height 200 is the ground, the lower end of the pursuer's range.
    cActor::setAnim(pursuer, anim);
    depth(pursuer, runner->z - behind);
    pursuer->vz = vz;
    pursuer->vy = 0;
    pursuer->y = 200;
    pursuer->timer = 0;
  }
  // Depth grows in the running direction: positive means behind the runner, 0 level with it,
  // negative ahead.
  int32_t behind() const { return runner->z - pursuer->z; }

  cActor* pursuer = nullptr;
};

using RunnerPursuerLeash = RunnerPursuerTest;

// The limits act on the present distance, not on the coming step: at 50 behind with a speed of 60
// units a frame it would end 10 ahead, yet it is left at 50.
TEST_F(RunnerPursuerLeash, NeverMoreThan170BehindNorLevelWithTheRunner) {
  struct Case {
    const char* what;
    int32_t behind, vz;
    int32_t after;
  };
  const Case cases[] = {
      {"far behind: pulled up", 500, 0, 170},
      {"171 behind", 171, 0, 170},
      {"170 behind: kept", 170, 0, 170},
      {"close: kept", 39, 0, 39},
      {"level with it: put behind", 0, 0, 1},
      {"ahead of it: put behind", -25, 0, 1},
      {"its next step would pass it: kept while behind", 50, 60 << 8, 50},
  };
  for (const Case& c : cases) {
    place(8, c.behind, c.vz);  // the row cue: no moves of its own
    step();
    EXPECT_EQ(behind(), c.after) << c.what;
  }
  // The height stays within 0..200, the speed stopped at either end.
  for (int32_t y : {-40, 240}) {
    // The speed of 999 is there to be cleared: -40 comes back to 0 and 240 to 200, both with vy 0.
    place(8, 100);
    pursuer->y = y;
    pursuer->vy = 999;
    step();
    EXPECT_EQ(pursuer->y, y < 0 ? 0 : 200);
    EXPECT_EQ(pursuer->vy, 0);
  }
}

TEST_F(RunnerPursuerLeash, FramesOfPlayKeepItBetween1And170Behind) {
  // The runner slows (ahead of the line), speeds (sprint), is hit; the
  // pursuer leaps, strikes and falls back.
  place(0, 150, 768);
  for (int frame = 0; frame < 160; ++frame) {
    if (frame == 20) cActor::setAnim(runner, 209);
    // 2048 is 8 units a frame in 24.8 fixed point, against the 768 (3 units) it started with, so
    // the leap presses on the near limit.
    if (frame == 70) {
      cActor::setAnim(pursuer, 2);
      pursuer->vz = 2048;
    }
    // A jump of 400 breaks the far limit at once, and the check below wants it restored within the
    // same frame.
    if (frame == 110) depth(runner, runner->z + 400);
    frames(1);
    EXPECT_GE(behind(), 1) << frame;
    EXPECT_LE(behind(), 170) << frame;
  }
}

using RunnerPursuerLeap = RunnerPursuerTest;

// With the switch set, the hit no longer matters: the pursuer stays in animation 0 and takes over
// the runner's depth speed.
TEST_F(RunnerPursuerLeap, ALeapOnTheRunnersHitFrame0UnlessTheDeviceSwitchIsSet) {
  struct Case {
    const char* what;
    bool deviceSwitch;
    int32_t heroAnim, heroFrame;
    int32_t anim, vy, vz;
  };
  const Case cases[] = {
      {"hit, frame 0: leaps", false, 209, 0, 1, -2560, 1536},
      {"hit, frame 1: waits", false, 209, 1, 0, 0, 0},
      {"running: waits", false, 201, 0, 0, 0, 0},
      {"switch, hit: matches the runner's depth speed", true, 209, 0, 0, 0, 900},
      {"switch, running: the same", true, 201, 0, 0, 0, 900},
  };
  for (const Case& c : cases) {
    cGame::narrowDepthWindow = c.deviceSwitch;
    place(0, 120);
    cActor::setAnim(runner, c.heroAnim);
    runner->frame = c.heroFrame;
    // 900 is neither the leap's 1536 nor the 0 set by place(), so finding it on the pursuer shows
    // it was copied from the runner.
    runner->vz = 900;
    step();
    EXPECT_EQ(pursuer->anim, c.anim) << c.what;
    EXPECT_EQ(pursuer->vy, c.vy) << c.what;
    EXPECT_EQ(pursuer->vz, c.vz) << c.what;
  }
  // The leap lands once within 90 of the runner.
  cGame::narrowDepthWindow = false;
  // The bound is strict: at 90 the leap goes on unchanged, at 89 it turns into animation 4, with
  // the depth speed stopped and vy 2560 downward, 10 pixels a frame.
  for (int32_t gap : {90, 89}) {
    place(1, gap, 1536);
    pursuer->vz = 1536;
    step();
    EXPECT_EQ(pursuer->anim, gap < 90 ? 4 : 1) << gap;
    EXPECT_EQ(pursuer->vy, gap < 90 ? 2560 : 0) << gap;
    EXPECT_EQ(pursuer->vz, gap < 90 ? 0 : 1536) << gap;
  }
}

using RunnerPursuerStrike = RunnerPursuerTest;

// Close means under 40, or a next step that reaches the runner: 60 behind at 60 << 8 leaves 0, so
// it strikes from there as well.
TEST_F(RunnerPursuerStrike, StrikesOnlyWhenCloseAndTheRunnerNeitherSprintsNorIsHit) {
  struct Case {
    const char* what;
    int32_t behind, vz, heroAnim;
    bool strikes;
  };
  const Case cases[] = {
      {"39 behind, running", 39, 0, 201, true},
      {"40 behind, running: not close", 40, 0, 201, false},
      {"60 behind, its next step reaches the runner", 60, 60 << 8, 201, true},
      {"close, sprinting", 20, 0, 220, false},
      {"close, already hit", 20, 0, 209, false},
      {"close, sliding", 20, 0, 216, true},
      {"close, jumping", 20, 0, 213, true},
  };
  for (const Case& c : cases) {
    // A strike changes the runner's animation and takes 10 health (52 to 42), so each row starts
    // from a fresh runner.
    resetRunner(c.heroAnim);
    runner->vz = 768;
    place(3, c.behind, c.vz);
    step();
    // The row that starts in 209 would look struck from the animation alone, hence the second
    // condition.
    EXPECT_EQ(runner->anim == 209 && c.heroAnim != 209, c.strikes) << c.what;
    EXPECT_EQ(runner->health, c.strikes ? 42 : 52) << c.what;
    if (c.strikes) {
      EXPECT_EQ(pursuer->anim, 4) << c.what;
      EXPECT_EQ(pursuer->vy, 2560) << c.what;
      EXPECT_EQ(pursuer->vz, 0) << c.what;
      EXPECT_EQ(pursuer->timer, 3) << c.what;
    } else {
      EXPECT_EQ(pursuer->anim, 3) << c.what;
      EXPECT_EQ(pursuer->vz, c.behind < 40 ? 768 : c.vz) << c.what << ": close: the runner's speed";
    }
  }
}

TEST_F(RunnerPursuerStrike, WithoutAStrikeItFallsBackAfter2500Ms) {
  // The 66 ms of the step count before the comparison: 2433 gives 2499 and it stays, 2434 gives
  // exactly 2500 and it falls back.
  for (int32_t before : {2433, 2434}) {
    resetRunner(220);  // sprinting: never struck
    place(3, 20);
    pursuer->timer = before;
    step();
    EXPECT_EQ(pursuer->anim, before + 66 >= 2500 ? 4 : 3) << before;
  }
}

TEST_F(RunnerPursuerStrike, TheFallBackWaitsForTheGroundAnd170ThenResumesAt768) {
  resetRunner(201);
  place(3, 20);
  // Starting 50 pixels above the ground makes the fall part of the wait, beside the distance that
  // has to grow from 20 to 170.
  pursuer->y = 150;
  step();  // strikes
  ASSERT_EQ(pursuer->anim, 4);
  // The strike left the runner in its hit animation; it has to run again for the gap to open.
  resetRunner(201);
  int frame = 0;
  // The limit of 200 frames turns a pursuer that never resumes into a failed assertion instead of
  // an endless loop.
  while (pursuer->anim == 4 && frame++ < 200) {
    frames(1);
    // The animation is tested again because the frame that ends the fall back already sets the
    // speed to 768.
    if (pursuer->anim == 4) EXPECT_EQ(pursuer->vz, 0) << frame;
  }
  ASSERT_EQ(pursuer->anim, 0);
  EXPECT_EQ(behind(), 170);
  EXPECT_EQ(pursuer->vz, 768);
  EXPECT_EQ(pursuer->y, 200);
  EXPECT_EQ(pursuer->vy, 0);
  EXPECT_GT(frame, 40) << "the runner ran 150 ahead first";
}

using RunnerPursuerDrops = RunnerPursuerTest;

// The time since the last drop must exceed the period, not just equal it. At 66 ms a step, a
// period of 66 needs two steps (132), 200 needs four (264) and 600 needs ten (660). The run ends
// on the step after the last drop, or on the first step without points.
TEST_F(RunnerPursuerDrops, DropsEachPointAtItsXAndDepthOnItsFrames) {
  struct Case {
    const char* what;
    int32_t points, periodMs;
    std::vector<int> dropFrames;  // the hand-run steps of animation 7 that drop
    int endFrame;                 // the step that ends the run (animation 0)
  };
  const Case cases[] = {
      {"no points: ends at once", 0, 200, {}, 0},
      {"one point", 1, 200, {0}, 1},
      {"three points, 200 ms: every fourth frame", 3, 200, {0, 4, 8}, 9},
      {"three points, 66 ms: every second frame", 3, 66, {0, 2, 4}, 5},
      {"two points, 600 ms: ten frames apart", 2, 600, {0, 10}, 11},
      {"five points", 5, 66, {0, 2, 4, 6, 8}, 9},
  };
  for (const Case& c : cases) {
    // Drops are counted by the number of type 67 actors and found by their x, so those of the
    // previous row must go first.
    for (cActor* a : ofType(67)) cGame::removeActor(a);
    place(7, 150, 768);
    IntArray* d = pursuer->data;
    ASSERT_NE(d, nullptr);
    // The data holds the number of points, the period, a progress value that starts at 0, and then
    // an x and a depth for each point.
    IntArray::set(d, 0, c.points);
    IntArray::set(d, 1, c.periodMs);
    IntArray::set(d, 2, 0);
    for (int32_t k = 0; k < 5; ++k) {
      IntArray::set(d, 3 + 2 * k, 200 + 100 * k);
      IntArray::set(d, 4 + 2 * k, 300 + 40 * k);
    }
    // With the timer already at the period, the first step passes it and drops at once.
    pursuer->timer = c.periodMs;  // as the wind-up leaves it
    // 700 differs from the pursuer's own 768, so the check on the hazard's speed tells whose it
    // took.
    runner->vz = 700;
    std::vector<int> drops;
    int end = -1;
    for (int f = 0; f < 30 && end < 0; ++f) {
      const size_t before = ofType(67).size();
      step();
      const std::vector<cActor*> now = ofType(67);
      if (now.size() > before) {
        ASSERT_EQ(now.size(), before + 1) << c.what;
        const int32_t k = static_cast<int32_t>(drops.size());
        drops.push_back(f);
        cActor* hz = nullptr;
        for (cActor* a : now)
          if (a->x == 200 + 100 * k) hz = a;
        ASSERT_NE(hz, nullptr) << c.what << " drop " << k;
        // The depth is measured from the runner, not the pursuer: the third point (k = 2) lands at
        // x 400, 380 ahead of the runner.
        EXPECT_EQ(hz->z, runner->z + 300 + 40 * k) << c.what << " drop " << k;
        EXPECT_EQ(hz->y, 0) << c.what;
        EXPECT_EQ(hz->vz, 700) << c.what << ": the runner's depth speed";
        EXPECT_EQ(hz->anim, 0) << c.what;
        EXPECT_EQ(hz->layer, 200) << c.what;
        EXPECT_EQ(hz->shadowW, 768) << c.what;
        EXPECT_EQ(hz->shadowH, 256) << c.what;
        EXPECT_EQ(cActor::lastSpawned, nullptr) << c.what;
      }
      if (pursuer->anim == 0) end = f;
    }
    EXPECT_EQ(drops, c.dropFrames) << c.what;
    EXPECT_EQ(end, c.endFrame) << c.what;
  }
}

TEST_F(RunnerPursuerDrops, TheWindUpCallsAndWaitsBeforeTheRun) {
  place(5, 150);
  IntArray::set(pursuer->data, 1, 400);
  pursuer->animEnded = true;
  EXPECT_EQ(step(), std::vector<std::string>{sound(21)});
  EXPECT_EQ(pursuer->anim, 6);
  EXPECT_EQ(pursuer->stateCounter, 8);
  EXPECT_EQ(pursuer->timer, 0);
  // 66 ms a frame until past 1125 ms: 18 frames grow it to 1188.
  int frame = 0;
  while (pursuer->anim == 6 && frame < 40) {
    step();
    ++frame;
  }
  // The timer is compared before it grows: 17 steps make 1122, the 18th makes 1188, and the 19th
  // finds it past 1125.
  EXPECT_EQ(frame, 19);
  EXPECT_EQ(pursuer->anim, 7);
  // The timer is preloaded with the period from the data, which is why the run's first drop does
  // not wait.
  EXPECT_EQ(pursuer->timer, 400);
  // The counter loses one a step and runs on below zero, here to -11; it is the timer that ends
  // the wait.
  EXPECT_EQ(pursuer->stateCounter, 8 - 19);
}

using RunnerPursuerChase = RunnerPursuerTest;

// The timer is compared before each step adds 66 ms, and must exceed the length. For 527 the ninth
// step sees 528 and ends the chase, leaving 8 frames; for 528 it is only equal, so one more
// follows. Length 0 still gives one frame.
TEST_F(RunnerPursuerChase, TheChaseLastsData0MsFromTheEndOfAnimation9) {
  struct Case {
    int32_t lengthMs;
    int chasedFrames;  // hand-run frames after the start with the chase still on
  };
  const Case cases[] = {{0, 1}, {500, 8}, {527, 8}, {528, 9}, {6000, 91}};
  for (const Case& c : cases) {
    cActor::runnerChased = 0;
    place(9, 150);
    IntArray::set(pursuer->data, 0, c.lengthMs);
    resetRunner(220);
    runner->vz = 1024;
    step();
    ASSERT_EQ(int32_t{cActor::runnerChased}, 0) << c.lengthMs << ": the cue plays first";
    pursuer->animEnded = true;
    // The action count and the runner's speed start nonzero so that the checks below can show the
    // start of the chase clearing them.
    cActor::runnerActionFrames = 2;
    step();
    ASSERT_EQ(int32_t{cActor::runnerChased}, 1) << c.lengthMs;
    EXPECT_EQ(int32_t{cActor::runnerActionFrames}, 0) << c.lengthMs;
    EXPECT_EQ(runner->vz, 0) << c.lengthMs;
    EXPECT_EQ(pursuer->timer, 0) << c.lengthMs;
    EXPECT_EQ(pursuer->anim, 0) << c.lengthMs;
    int on = 0;
    while (cActor::runnerChased && on < 200) {
      step();
      if (cActor::runnerChased) ++on;
    }
    EXPECT_EQ(on, c.chasedFrames) << c.lengthMs;
    // Its end puts the runner back on its pace.
    EXPECT_NE(runner->anim, 220) << c.lengthMs;
    // Several running animations are accepted, since the test does not fix which pace the runner
    // returns to.
    EXPECT_TRUE(runner->anim == 197 || runner->anim == 198 ||
                (runner->anim >= 199 && runner->anim <= 201))
        << c.lengthMs;
  }
}

}  // namespace
}  // namespace gametest
