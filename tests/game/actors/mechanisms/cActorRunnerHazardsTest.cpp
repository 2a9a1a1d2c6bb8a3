// The runner hazards and triggers (types 19, 34, 41, 52, 54, 57, 62) on
// small kit-built auto-scroll levels: each hazard's reach and the moves
// that clear it, the contact test's depth band, the hazard row's timing,
// the jump-obstacle chain, the triggers' sub-kinds, and malformed trigger
// records.
#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "game/actors/hero/ActorEvent.h"
#include "game/flow/GameConstants.h"
#include "tests/support/game/RunnerTestSupport.h"

namespace gametest {
namespace {

// The record's y is the runner's depth. Triggers placed at 990 are therefore already passed when
// stepped, one at 1003 is reached within a few frames, and one at 1300 is still ahead.
constexpr const char* kRunner = "type=37 id=1 x=480 y=1000 anim=199 flags=0\n";
// Starts 100 depth units behind the runner. The pursuer is a record of its own, so a test can
// leave it out and see what the triggers do without one.
constexpr const char* kPursuer = "type=61 id=200 x=480 y=900 anim=0 flags=0\n";

// A runner trigger record: sub-kind p9, value p10, hint distance p8, ids p12-p16.
std::string trigger(int id, int depth, int kind, int value, int p8, std::vector<int> ids) {
  // Padding with -1 means p12 to p16 are all written, whatever the list's length: {271, 272}
  // becomes 271, 272, -1, -1, -1. A list longer than five would be cut.
  ids.resize(5, -1);
  std::string r = "type=34 id=" + std::to_string(id) + " x=100 y=" + std::to_string(depth) +
                  " anim=0 p7=760 p8=" + std::to_string(p8) + " p9=" + std::to_string(kind) +
                  " p10=" + std::to_string(value);
  for (int j = 0; j < 5; ++j) r += " p" + std::to_string(12 + j) + "=" + std::to_string(ids[j]);
  return r + " n=17\n";
}
// The triggers use these both as drop points and as the two ends of a hazard row. As in the
// trigger record, y holds the depth.
std::string waypoint(int id, int x, int depth) {
  return "type=63 id=" + std::to_string(id) + " x=" + std::to_string(x) + " y=" +
         std::to_string(depth) + " anim=0 flags=0\n";
}

class RunnerHazardsTest : public RunnerLevelTest {
 protected:
  // The level's actor of `id`, `ahead` depth units in front of the runner
  // (its 24.8 fraction too) and `dx` beside it.
  cActor* at(int32_t id, int32_t ahead, int32_t dx = 0) {
    cActor* a = actorWithId(id);
    // A function that returns a value cannot use ASSERT_NE, so a missing id is recorded as a
    // failure and null goes back to the caller.
    EXPECT_NE(a, nullptr) << id;
    if (!a) return nullptr;
    // fz counts 256 to a depth unit, so 2 ahead adds 512. z is then taken from fz so that the two
    // agree, since some hazards compare fz and others z.
    a->fz = runner->fz + (ahead << 8);
    a->z = a->fz >> 8;
    a->x = runner->x + dx;
    return a;
  }
  // Whether one hand-run step of the behaviour hits a ready runner in `anim`.
  template <class F>
  bool hits(F behaviour, int32_t anim = 201) {
    // The reset comes first so that a hit from an earlier case cannot count again. The boxes are
    // then rebuilt, because they depend on the animation just set.
    resetRunner(anim);
    cActor::updateBoxes(runner);
    byHand(behaviour);
    // 52 is the health of an unhurt runner, so anything below it means that this step hit.
    return runner->health < 52;
  }
  // A box holds left, top, right and bottom in that order, so the width is element 2 less element
  // 0.
  static int32_t width(IntArray* b) { return IntArray::get(b, 2) - IntArray::get(b, 0); }
  static std::vector<int32_t> box(IntArray* b) {
    // An actor without a box gives an empty list, so a comparison fails with a readable message
    // instead of reading through null.
    if (!b) return {};
    return {IntArray::get(b, 0), IntArray::get(b, 1), IntArray::get(b, 2), IntArray::get(b, 3)};
  }
};

using RunnerHazardsBox = RunnerHazardsTest;

TEST_F(RunnerHazardsBox, EachKindHasItsWayPast) {
  play(std::string(kRunner) +
       "type=54 id=210 x=480 y=1500 anim=0 flags=0\ntype=54 id=211 x=480 y=1500 anim=1 flags=0\n"
       "type=54 id=212 x=480 y=1500 anim=2 flags=0\ntype=54 id=213 x=480 y=1500 anim=3 flags=0\n"
       "type=54 id=215 x=480 y=1500 anim=5 flags=0\ntype=54 id=214 x=480 y=1500 anim=4 flags=0\n");
  // 768 is 3 depth units a frame. The hazard's depth window is measured with this speed; the boxes
  // below stand level with the runner, so the animation alone decides.
  runner->vz = 768;
  // Low (0, 2): jumped; high (1, 3): slid under; wide (5): only the jump and
  // the obstacle jump; 4: nothing. 209 passes every one.
  struct Case {
    int32_t heroAnim;
    bool low, high, wide;
  };
  // 212 and 213 are the jump, 215 to 217 the slide and 241 to 243 the obstacle jump. 214, the
  // landing, is hit by all three groups again, like plain running.
  const Case cases[] = {
      {201, true, true, true},    {220, true, true, true},   {212, false, true, false},
      {213, false, true, false},  {214, true, true, true},   {215, true, false, true},
      {216, true, false, true},   {217, true, false, true},  {241, true, true, false},
      {242, true, true, false},   {243, true, true, false},  {209, false, false, false},
  };
  for (const Case& c : cases) {
    // The last digit of the id is the box's animation, and so its kind: 213 is a high box, 215 the
    // wide one.
    for (int32_t id : {210, 211, 212, 213, 214, 215}) {
      cActor* box = at(id, 0);
      const int32_t kind = box->anim;
      // For a runner in 216, box 1 takes c.high and expects no hit, while box 5 takes c.wide and
      // expects one. Kind 4 falls through to false for any animation.
      const bool want = kind == 0 || kind == 2 ? c.low : kind == 1 || kind == 3 ? c.high
                        : kind == 5        ? c.wide
                                           : false;
      EXPECT_EQ(hits([&] { cGame::updateRunnerBoxHazard(box); }, c.heroAnim), want)
          << "box " << kind << ", runner " << c.heroAnim;
    }
  }
}

TEST_F(RunnerHazardsBox, ReachIsOneStepOfTheRunnersDepthSpeedAndHalfTheFrameWidth) {
  play(std::string(kRunner) + "type=54 id=210 x=480 y=1500 anim=0 flags=0\ntype=54 id=215 x=480 y=1500 anim=5 flags=0\n");
  cActor* low = actorWithId(210);
  cActor* wide = actorWithId(215);
  // The frame boxes must be built before their widths can be read.
  cActor::updateBoxes(low);
  cActor::updateBoxes(wide);
  // The dx limits in the table rest on these widths: 80 / 2 gives a reach of 40, and 100 doubled
  // and halved gives 100. If the sprites change, this stops the test before the cases mislead.
  ASSERT_EQ(width(low->frameBox), 80);
  ASSERT_EQ(width(wide->frameBox), 100);
  struct Case {
    const char* what;
    int32_t id, aheadFz, dx;
    bool hit;
  };
  // Depth: 0 <= hazard fz - runner fz <= vz (768); x: |dx| <= W / 2, W doubled for 5.
  const Case cases[] = {
      {"level", 210, 0, 0, true},          {"a step ahead", 210, 768, 0, true},
      {"more than a step", 210, 769, 0, false}, {"just behind", 210, -1, 0, false},
      {"dx 40", 210, 0, 40, true},          {"dx -40", 210, 0, -40, true},
      {"dx 41", 210, 0, 41, false},         {"wide, dx 100", 215, 0, 100, true},
      {"wide, dx 101", 215, 0, 101, false},
  };
  for (const Case& c : cases) {
    cActor* box = actorWithId(c.id);
    // Set directly and not through at(), which moves in whole depth units. 768 and 769 differ by
    // 1/256 of a unit, and with a whole runner depth both give z 3 ahead, so the limit shows in fz
    // alone.
    box->fz = runner->fz + c.aheadFz;
    box->z = box->fz >> 8;
    box->x = runner->x + c.dx;
    // Set before hits() resets the runner, so the cases at 768 and 769 also rely on the reset
    // leaving this speed in place.
    runner->vz = 768;
    EXPECT_EQ(hits([&] { cGame::updateRunnerBoxHazard(box); }), c.hit) << c.what;
  }
}

using RunnerHazardsRadius = RunnerHazardsTest;

TEST_F(RunnerHazardsRadius, ABoxFromItsParametersAndAJumpClearsIt) {
  // Record 220 carries a width and a height, while 221 has neither and serves for the empty box at
  // the end.
  play(std::string(kRunner) + "type=19 id=220 x=480 y=1500 anim=0 p7=60 p8=40\n" +
       "type=19 id=221 x=480 y=1500 anim=0 flags=0\n");
  cActor* hz = at(220, 0);
  // One step is enough for the behaviour to build its boxes from p7 and p8; the test calls no
  // updateBoxes on the hazard.
  byHand([&] { cActor::updateRunnerRadiusHazard(hz); });
  // No sprite: p7 wide, p8 high, centred on x, standing on its y.
  EXPECT_EQ(box(hz->frameBox), (std::vector<int32_t>{hz->x - 30, hz->y - 40, hz->x + 30, hz->y}));
  EXPECT_EQ(box(hz->collisionBox), box(hz->frameBox));
  struct Case {
    const char* what;
    int32_t ahead, dx, heroAnim;
    bool hit;
  };
  // The octagonal distance of |dx| and |dz| below the width (60).
  const Case cases[] = {
      {"level", 0, 0, 201, true},           {"dx 59", 0, 59, 201, true},
      {"dx 60", 0, 60, 201, false},         {"dz 59", 59, 0, 201, true},
      {"dz 60", 60, 0, 201, false},         {"diagonal 42, 42", 42, 42, 201, true},
      {"diagonal 43, 43", 43, 43, 201, false}, {"behind the runner", -1, 0, 201, false},
      {"jumping 212", 0, 0, 212, false},    {"jumping 213", 0, 0, 213, false},
      {"landing 214", 0, 0, 214, false},    {"sliding", 0, 0, 216, true},
      {"already hit", 0, 0, 209, false},
  };
  for (const Case& c : cases) {
    at(220, c.ahead, c.dx);
    EXPECT_EQ(hits([&] { cActor::updateRunnerRadiusHazard(hz); }, c.heroAnim), c.hit) << c.what;
  }
  // A record without its size has a box of nothing: it never hits.
  cActor* bare = at(221, 0);
  // Even at distance 0 the strict comparison with a width of 0 fails.
  EXPECT_FALSE(hits([&] { cActor::updateRunnerRadiusHazard(bare); }));
}

using RunnerHazardsContact = RunnerHazardsTest;

// The band leaves out the hazard's own depth and takes in its far end: 0 ahead misses, 3 hits, 4
// misses. Inside the band the boxes must still overlap, as the case 300 to the side shows.
TEST_F(RunnerHazardsContact, TouchingIsOneFramesScrollAheadWithTheBoxesOverlapping) {
  play(std::string(kRunner) + "type=41 id=230 x=480 y=1500 anim=0 flags=0\n");
  cActor* hz = actorWithId(230);
  struct Case {
    const char* what;
    int32_t ahead, dx;
    bool hit;
  };
  // 0 < hazard z - runner z <= scrollSpeed / 256 (3).
  const Case cases[] = {
      {"level", 0, 0, false},      {"1 ahead", 1, 0, true},    {"3 ahead", 3, 0, true},
      {"4 ahead", 4, 0, false},    {"1 behind", -1, 0, false}, {"boxes apart", 2, 300, false},
  };
  for (const Case& c : cases) {
    at(230, c.ahead, c.dx);
    // The hazard has just been moved, so its boxes have to follow before the overlap is tested.
    // hits() does the same for the runner.
    cActor::updateBoxes(hz);
    EXPECT_EQ(hits([&] { cActor::updateRunnerContactHazard(hz); }), c.hit) << c.what;
  }
  // Off auto-scroll levels only the boxes count; a missing actor touches nothing.
  at(230, 200);
  cActor::updateBoxes(hz);
  cActor::updateBoxes(runner);
  // The level number is shared static state. It is put back so that the same pair, 200 apart in
  // depth but level in x, can be asked again under the auto-scroll rule, where it no longer
  // touches.
  const int32_t level = cGame::level;
  cGame::level = 0;
  EXPECT_TRUE(cActor::isTouching(hz, runner));
  cGame::level = level;
  EXPECT_FALSE(cActor::isTouching(hz, runner));
  EXPECT_FALSE(cActor::isTouching(hz, nullptr));
  EXPECT_FALSE(cActor::isTouching(nullptr, runner));
}

using RunnerHazardsTimed = RunnerHazardsTest;

TEST_F(RunnerHazardsTimed, TheDelayThenTheBurstInTheBandThenGone) {
  play(std::string(kRunner) + "type=52 id=240 x=480 y=1500 anim=0 flags=0\n");
  cActor* hz = actorWithId(240);
  // Element 0 is the delay in milliseconds, the same place a hazard row stores its staggered
  // delays.
  hz->data = IntArray::newArray(1);
  IntArray::set(hz->data, 0, 200);
  at(240, 2);
  // 66 ms a frame, counted after the test: 264 > 200 at its fifth step.
  for (int f = 0; f < 4; ++f) {
    EXPECT_EQ(byHand([&] { cActor::updateRunnerTimedHazard(hz); }), std::vector<std::string>{});
    EXPECT_EQ(hz->anim, 0) << f;
  }
  EXPECT_EQ(byHand([&] { cActor::updateRunnerTimedHazard(hz); }),
            std::vector<std::string>{sound(32)});
  EXPECT_EQ(hz->anim, 1);
  EXPECT_EQ(runner->health, 52) << "the warning hits nothing";
  // The hazard is now in animation 1, and the reach below is measured on the box of that
  // animation.
  cActor::updateBoxes(hz);
  struct Case {
    const char* what;
    int32_t ahead, dx, heroAnim;
    bool hit;
  };
  // The band 0 < dz <= 3; |dx| below (runner frame width + own box width) / 2.
  cActor::updateBoxes(runner);
  // Taken from the boxes themselves rather than written as a number. The comparison is strict, so
  // reach - 1 hits and reach misses.
  const int32_t reach = (width(runner->frameBox) + width(hz->collisionBox)) / 2;
  const Case cases[] = {
      {"1 ahead", 1, 0, 201, true},         {"3 ahead", 3, 0, 201, true},
      {"level", 0, 0, 201, false},          {"4 ahead", 4, 0, 201, false},
      {"just inside", 2, reach - 1, 201, true}, {"at the reach", 2, reach, 201, false},
      {"jumping is no help", 2, 0, 213, true}, {"already hit", 2, 0, 209, false},
  };
  for (const Case& c : cases) {
    at(240, c.ahead, c.dx);
    EXPECT_EQ(hits([&] { cActor::updateRunnerTimedHazard(hz); }, c.heroAnim), c.hit) << c.what;
  }
  // The end of the burst animation is set by hand. The step then removes the actor, which is why
  // the check looks it up by id and does not read hz again.
  hz->animEnded = true;
  byHand([&] { cActor::updateRunnerTimedHazard(hz); });
  EXPECT_EQ(actorWithId(240), nullptr) << "removed at the end of its burst";
}

using RunnerHazardsMoving = RunnerHazardsTest;

TEST_F(RunnerHazardsMoving, ItHitsWithinAStepAndStopsAfterItsRoll) {
  play(std::string(kRunner) + "type=57 id=250 x=480 y=1500 anim=0 flags=0\n");
  cActor* hz = actorWithId(250);
  cActor::updateBoxes(hz);
  cActor::updateBoxes(runner);
  // The same half sum of widths as for the timed hazard, but depth is judged as for the box
  // hazards: from 0 up to one step of the runner's speed, both ends included.
  const int32_t reach = (width(runner->frameBox) + width(hz->collisionBox)) / 2;
  struct Case {
    const char* what;
    int32_t aheadFz, dx, heroAnim;
    bool hit;
  };
  const Case cases[] = {
      {"level", 0, 0, 201, true},          {"a step ahead", 768, 0, 201, true},
      {"beyond", 769, 0, 201, false},      {"behind", -1, 0, 201, false},
      {"inside", 0, reach - 1, 201, true}, {"at the reach", 0, reach, 201, false},
      {"sliding is no help", 0, 0, 216, true}, {"already hit", 0, 0, 209, false},
  };
  for (const Case& c : cases) {
    hz->fz = runner->fz + c.aheadFz;
    hz->z = hz->fz >> 8;
    hz->x = runner->x + c.dx;
    // 768 makes the step 3 depth units, so an fz of 768 ahead still hits and 769 does not.
    runner->vz = 768;
    EXPECT_EQ(hits([&] { cActor::updateRunnerMovingHazard(hz); }, c.heroAnim), c.hit) << c.what;
  }
  // Moved 300 ahead, far beyond one step, so that the two animation changes are seen without a
  // hit.
  at(250, 300);
  hz->vz = -512;
  hz->vx = 256;
  hz->animEnded = true;
  byHand([&] { cActor::updateRunnerMovingHazard(hz); });
  EXPECT_EQ(hz->anim, 1);
  EXPECT_EQ(hz->vz, -512) << "still rolling";
  // The end of the animation is signalled again for the second change. The first, from 0 to 1,
  // kept both speeds; this one, from 1 to 2, clears them.
  hz->animEnded = true;
  byHand([&] { cActor::updateRunnerMovingHazard(hz); });
  EXPECT_EQ(hz->anim, 2);
  EXPECT_EQ(hz->vz, 0);
  EXPECT_EQ(hz->vx, 0);
}

using RunnerHazardsJumpObstacle = RunnerHazardsTest;

TEST_F(RunnerHazardsJumpObstacle, AChainGoesOnOnlyWithUpInTheLastPhase) {
  // Both outcomes start from a newly loaded level, because a pass leaves the obstacles in their
  // later animations.
  for (bool upInLastPhase : {true, false}) {
    // p7 is the id of the next obstacle in the chain, and -1 ends it.
    play(std::string(kRunner) + "type=62 id=260 x=480 y=1500 anim=0 p7=261\n" +
         "type=62 id=261 x=480 y=1600 anim=0 p7=-1\n");
    // The 60 sets the take-off speed checked below: (60 << 8) / 3 = 5120, or 20 depth units a
    // frame, which covers the distance in three frames.
    cActor* first = at(260, 60);
    cActor* second = at(261, 160);
    const auto step = [&](cActor* o, int32_t pressed = 0) {
      return byHand([&] { cActor::updateRunnerJumpObstacle(o); }, pressed);
    };
    resetRunner(201);
    step(first);
    // The second obstacle is stepped as well, so it already waits in animation 1 with its own
    // prompt when the first jump begins.
    step(second);
    ASSERT_EQ(first->anim, 1);
    cActor* icon = first->linked;
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(icon->type, 7);
    EXPECT_EQ(icon->anim, 30);
    EXPECT_EQ(icon->x, 150);
    EXPECT_EQ(icon->y, 110);
    // The prompt has a fixed place in x and y, but its depth follows the runner and not the
    // obstacle.
    EXPECT_EQ(icon->z, runner->z + 1000);
    EXPECT_NE(icon->flags & cActor::kFlagAlwaysActive, 0);
    // UP: the take-off toward it, a third of the distance a frame.
    step(first, GK_DIR_UP);
    EXPECT_EQ(first->linked, nullptr);
    EXPECT_EQ(runner->anim, 241);
    EXPECT_EQ(runner->vz, (60 << 8) / 3);
    EXPECT_EQ(first->anim, 2);
    // The end of the runner's animation moves the jump on: 241 to 242 to 243, while the obstacle
    // goes from 2 to 3 to 4. A step without it would stay in the phase.
    runner->animEnded = true;
    step(first);
    EXPECT_EQ(runner->anim, 242);
    EXPECT_EQ(runner->vz, 0);
    EXPECT_EQ(first->anim, 3);
    runner->animEnded = true;
    EXPECT_EQ(step(first), std::vector<std::string>{sound(27)});
    EXPECT_EQ(runner->anim, 243);
    EXPECT_EQ(runner->vz, 2048);
    EXPECT_EQ(first->anim, 4);
    ASSERT_NE(first->linked, nullptr) << "the next obstacle's prompt";
    // UP in this phase takes the prompt away and only queues the jump. The queue is used, and
    // cleared, when the animation ends.
    step(first, upInLastPhase ? GK_DIR_UP : 0);
    EXPECT_EQ(first->linked == nullptr, upInLastPhase);
    EXPECT_EQ(int32_t{cActor::runnerJumpQueued}, upInLastPhase ? 1 : 0);
    runner->animEnded = true;
    step(first);
    EXPECT_EQ(first->anim, 5);
    EXPECT_EQ(first->linked, nullptr);
    EXPECT_EQ(int32_t{cActor::runnerJumpQueued}, 0);
    // A queued jump sends the runner from 243 back to 242 and puts the second obstacle straight
    // into 3, past its waiting and take-off phases. Without it the runner lands in 214 and the
    // second obstacle goes on waiting.
    if (upInLastPhase) {
      EXPECT_EQ(runner->anim, 242);
      EXPECT_EQ(runner->vz, 0);
      EXPECT_EQ(second->anim, 3);
      // The last of the chain: no prompt, the landing.
      runner->animEnded = true;
      step(second);
      EXPECT_EQ(second->anim, 4);
      EXPECT_EQ(runner->anim, 243);
      // The UP step is what released the first obstacle's prompt. The second entered at 3 and
      // never had that step, so its prompt lasts until phase 5.
      EXPECT_NE(second->linked, nullptr) << "its start prompt stays to the end of the jump";
      runner->animEnded = true;
      step(second);
      EXPECT_EQ(second->anim, 5);
      EXPECT_EQ(second->linked, nullptr);
      EXPECT_EQ(runner->anim, 214);
      EXPECT_TRUE(ofType(7).empty()) << "no prompt is left behind";
    } else {
      EXPECT_EQ(runner->anim, 214);
      EXPECT_EQ(second->anim, 1);
      EXPECT_EQ(ofType(7), std::vector<cActor*>{second->linked}) << "only the second's prompt";
    }
  }
}

TEST_F(RunnerHazardsJumpObstacle, MissedWhenCloserThan5AndThenItHits) {
  play(std::string(kRunner) + "type=62 id=260 x=480 y=1500 anim=0 p7=-1\n");
  cActor* o = at(260, 5);
  resetRunner(201);
  byHand([&] { cActor::updateRunnerJumpObstacle(o); });
  // The first step brings the obstacle into its waiting animation, and the second is the one that
  // judges the distance. At exactly 5 it still waits.
  byHand([&] { cActor::updateRunnerJumpObstacle(o); });
  EXPECT_EQ(o->anim, 1) << "5 ahead: still to be jumped";
  at(260, 4);
  byHand([&] { cActor::updateRunnerJumpObstacle(o); });
  EXPECT_EQ(o->anim, 5);
  EXPECT_EQ(o->linked, nullptr);
  EXPECT_TRUE(ofType(7).empty());
  // After a miss the obstacle acts as a plain hazard: 2 ahead, it hits the runner.
  at(260, 2);
  EXPECT_TRUE(hits([&] { cActor::updateRunnerJumpObstacle(o); }));
}

using RunnerHazardsRow = RunnerHazardsTest;

TEST_F(RunnerHazardsRow, TenHazards375MsApartFromTheFirstPointToTheLast) {
  // The trigger lies 3 units ahead of the runner, so it fires through normal play and not by a
  // hand-run step.
  play(std::string(kRunner) + kPursuer + trigger(270, 1003, 2, 0, 0, {271, 272}) +
       waypoint(271, 300, 1100) + waypoint(272, 660, 1700));
  // The count limits the wait to ten frames, so a trigger that does not fire fails the assertion
  // below instead of looping forever.
  int frame = 0;
  while (actorWithId(270) && frame++ < 10) frames(1);
  ASSERT_EQ(actorWithId(270), nullptr) << "fired and removed";
  EXPECT_EQ(cGame::runnerPursuer->anim, 8);
  std::vector<cActor*> row = ofType(52);
  ASSERT_EQ(row.size(), 10u);
  // Sorted by x, so that index i is the place in the row whatever order the actors are listed in.
  std::sort(row.begin(), row.end(), [](cActor* a, cActor* b) { return a->x < b->x; });
  // The row's depth starts from the scroll position, not from the first waypoint's 1100. The
  // waypoints give the spacing: (660 - 300) / 10 = 36 in x and (1700 - 1100) / 10 = 60 in depth,
  // so the tenth stands at x 624, short of the second point.
  const int32_t base = (cGame::scrollPos / 256) - 300;
  for (int i = 0; i < 10; ++i) {
    EXPECT_EQ(row[i]->x, 300 + i * 36) << i;
    EXPECT_LE(std::abs(row[i]->z - (base + i * 60)), 3) << i << ": placed on the firing frame";
    EXPECT_EQ(IntArray::get(row[i]->data, 0), 375 * (i + 1)) << i;
  }
  // The frame (after the firing one) on which each takes animation 1: the
  // first whose timer, 66 ms a frame, has passed 375 (i + 1).
  std::vector<int> fired(10, -1);
  // The first hazard waits 375 ms: 5 x 66 = 330 is too little, 6 x 66 = 396 passes it, hence frame
  // 6. The tenth waits 3750 ms and needs 57 x 66 = 3762, so 70 frames leave room.
  for (int f = 1; f <= 70; ++f) {
    frames(1);
    for (int i = 0; i < 10; ++i)
      if (fired[i] < 0 && row[i]->anim == 1) fired[i] = f;
  }
  EXPECT_EQ(fired, (std::vector<int>{6, 12, 18, 23, 29, 35, 40, 46, 52, 57}));
}

using RunnerHazardsTrigger = RunnerHazardsTest;

TEST_F(RunnerHazardsTrigger, TheSubKindsDriveThePursuer) {
  // 0: the leap with its call; 4: the chase; other values: nothing.
  play(std::string(kRunner) + kPursuer + trigger(280, 990, 0, 0, 0, {}) +
       trigger(281, 990, 4, 4000, 0, {}) + trigger(282, 990, 7, 0, 0, {}) +
       trigger(283, 1300, 0, 0, 0, {}));
  cActor* p = cGame::runnerPursuer;
  cActor* t0 = actorWithId(280);
  EXPECT_EQ(byHand([&] { cActor::updateRunnerTrigger(t0); }), std::vector<std::string>{sound(59)});
  EXPECT_EQ(p->anim, 2);
  EXPECT_EQ(p->vz, 2048);
  EXPECT_EQ(p->vy, -2560);
  EXPECT_EQ(p->timer, 0);
  EXPECT_EQ(actorWithId(280), nullptr);
  cActor* t4 = actorWithId(281);
  // Cleared first, so that the 1 found afterwards must come from the chase trigger. Its p10, 4000,
  // goes into element 0 of the pursuer's data.
  cActor::runnerActionEnabled = 0;
  byHand([&] { cActor::updateRunnerTrigger(t4); });
  EXPECT_EQ(p->anim, 9);
  EXPECT_EQ(IntArray::get(p->data, 0), 4000);
  EXPECT_EQ(int32_t{cActor::runnerActionEnabled}, 1);
  EXPECT_EQ(actorWithId(281), nullptr);
  cActor* t7 = actorWithId(282);
  byHand([&] { cActor::updateRunnerTrigger(t7); });
  EXPECT_NE(actorWithId(282), nullptr) << "an unknown sub-kind does nothing";
  cActor* ahead = actorWithId(283);
  byHand([&] { cActor::updateRunnerTrigger(ahead); });
  EXPECT_NE(actorWithId(283), nullptr) << "waits for the runner to pass its depth";
  // Trigger 283 has sub-kind 0 and would have put the pursuer in animation 2, so the 9 left by the
  // chase confirms that it has not fired.
  EXPECT_EQ(p->anim, 9);
}

TEST_F(RunnerHazardsTrigger, HintIconsAndTheSprintUntilParameter8PastTheTrigger) {
  struct Case {
    int32_t value;
    int32_t anim, x, y;
    bool sprint;
  };
  // Several values share one icon: 58, 68 and 78 all show animation 78. The value, not the icon,
  // decides the sprint column.
  const Case cases[] = {
      {53, 30, 288, 191, false}, {54, 54, 453, 400, false}, {57, 57, 647, 160, false},
      {58, 78, 384, 204, true},  {68, 78, 384, 204, true},  {78, 78, 384, 204, true},
      {60, 60, 180, 160, true},  {69, 69, 180, 160, true},  {32, 32, 180, 160, false},
  };
  for (const Case& c : cases) {
    play(std::string(kRunner) + kPursuer + trigger(290, 990, 3, c.value, 300, {}));
    cActor* t = actorWithId(290);
    // Started at the opposite of the expected value, so that both switching on and switching off
    // are seen to happen.
    cActor::runnerActionEnabled = c.sprint ? 0 : 1;
    byHand([&] { cActor::updateRunnerTrigger(t); });
    cActor* icon = runner->child;
    ASSERT_NE(icon, nullptr) << c.value;
    EXPECT_EQ(icon->anim, c.anim) << c.value;
    EXPECT_EQ(icon->x, c.x) << c.value;
    EXPECT_EQ(icon->y, c.y - 30) << c.value << ": attached 30 above";
    EXPECT_NE(icon->flags & cActor::kFlagAlwaysActive, 0) << c.value;
    EXPECT_EQ(int32_t{cActor::runnerActionEnabled}, c.sprint ? 1 : 0) << c.value;
    EXPECT_EQ(t->aiState, 1) << c.value;
    // Kept until the runner is more than 300 past the trigger.
    depth(runner, 990 + 300);
    byHand([&] { cActor::updateRunnerTrigger(t); });
    EXPECT_NE(actorWithId(290), nullptr) << c.value;
    EXPECT_EQ(int32_t{cActor::runnerActionEnabled}, c.sprint ? 1 : 0) << c.value;
    depth(runner, 990 + 301);
    byHand([&] { cActor::updateRunnerTrigger(t); });
    EXPECT_EQ(actorWithId(290), nullptr) << c.value;
    EXPECT_EQ(runner->child, nullptr) << c.value;
    EXPECT_EQ(int32_t{cActor::runnerActionEnabled}, 0) << c.value;
  }
}

TEST_F(RunnerHazardsTrigger, DropPointsFromTheWaypointsAheadOfTheTrigger) {
  play(std::string(kRunner) + kPursuer + trigger(300, 990, 1, 450, 0, {301, 302, 303}) +
       waypoint(301, 330, 1090) + waypoint(302, 480, 1150) + waypoint(303, 630, 1210));
  cActor* p = cGame::runnerPursuer;
  byHand([&] { cActor::updateRunnerTrigger(actorWithId(300)); });
  EXPECT_EQ(p->anim, 5);
  EXPECT_EQ(p->timer, 0);
  // The layout is the number of points, the value p10, a 0, then an x and a depth for each point.
  // Depths are counted from the trigger: 1090 - 990 = 100, 1150 - 990 = 160 and 1210 - 990 = 220.
  const std::vector<int32_t> want = {3, 450, 0, 330, 100, 480, 160, 630, 220};
  for (size_t i = 0; i < want.size(); ++i) EXPECT_EQ(IntArray::get(p->data, int32_t(i)), want[i]) << i;
  EXPECT_EQ(actorWithId(300), nullptr);
}

TEST_F(RunnerHazardsTrigger, WithoutAPursuerTriggersDoNothing) {
  play(std::string(kRunner) + trigger(280, 990, 0, 0, 0, {}) + trigger(290, 990, 3, 60, 300, {}));
  ASSERT_EQ(cGame::runnerPursuer, nullptr);
  cActor::runnerActionEnabled = 0;
  // Both triggers lie behind the runner and would be due at once, yet they stay listed after three
  // full frames, with no icon and no sprint.
  frames(3);
  EXPECT_NE(actorWithId(280), nullptr);
  EXPECT_NE(actorWithId(290), nullptr);
  EXPECT_EQ(runner->child, nullptr);
  EXPECT_EQ(int32_t{cActor::runnerActionEnabled}, 0);
}

using RunnerHazardsMalformed = RunnerHazardsTest;

TEST_F(RunnerHazardsMalformed, TriggerRecordsWithMissingIdsOrFields) {
  struct Case {
    const char* what;
    std::string records;
    // Outcome: the pursuer's data [0..] and the number of row hazards.
    std::vector<int32_t> data;
    size_t rowHazards;
  };
  // The same two waypoints serve as drop points and as row ends. Ids from 397 to 399 belong to no
  // actor.
  const std::string points = waypoint(311, 330, 1090) + waypoint(312, 480, 1150);
  // For drop points, element 0 counts the points found, not the ids given, so two good ids among
  // five slots give 2. For a row, the data holds the two waypoint ids themselves, and stays zero
  // when either end is missing.
  const Case cases[] = {
      {"drop points with a -1 among them: in order, no gaps",
       trigger(310, 990, 1, 300, 0, {-1, 311, -1, 312, -1}) + points,
       {2, 300, 0, 330, 100, 480, 160, 0, 0}, 0},
      {"drop points naming no actor: skipped",
       trigger(310, 990, 1, 300, 0, {399, 311, 398, 397, 312}) + points,
       {2, 300, 0, 330, 100, 480, 160, 0, 0}, 0},
      {"drop points, none found: an empty run",
       trigger(310, 990, 1, 300, 0, {398, -1, 397}), {0, 300, 0, 0, 0}, 0},
      {"hazard row, end B -1: no row", trigger(310, 990, 2, 0, 0, {311, -1}) + points,
       {0, 0, 0}, 0},
      {"hazard row, end A -1: no row", trigger(310, 990, 2, 0, 0, {-1, 312}) + points,
       {0, 0, 0}, 0},
      {"hazard row, end A names no actor: no row", trigger(310, 990, 2, 0, 0, {399, 312}) + points,
       {0, 0, 0}, 0},
      {"hazard row, end B names no actor: no row", trigger(310, 990, 2, 0, 0, {311, 399}) + points,
       {0, 0, 0}, 0},
      {"hazard row, both ends: a row", trigger(310, 990, 2, 0, 0, {311, 312}) + points,
       {311, 312, 0}, 10},
  };
  for (const Case& c : cases) {
    play(std::string(kRunner) + kPursuer + c.records);
    cActor* p = cGame::runnerPursuer;
    ASSERT_NE(p, nullptr) << c.what;
    // Zeroed after loading, so that the zeros expected for a refused row show that the trigger
    // wrote nothing there.
    for (int32_t i = 0; i < p->data->length; ++i) IntArray::set(p->data, i, 0);
    h.takeEvents();
    frames(2);
    EXPECT_EQ(actorWithId(310), nullptr) << c.what << ": fired once";
    for (size_t i = 0; i < c.data.size(); ++i)
      EXPECT_EQ(IntArray::get(p->data, int32_t(i)), c.data[i]) << c.what << " data " << i;
    EXPECT_EQ(ofType(52).size(), c.rowHazards) << c.what;
    // 40 frames are 2640 ms, enough for the first hazards of the row to go off while the pursuer
    // works through whatever data it was given. The game must still be in play afterwards.
    frames(40);  // the run, the row or nothing plays out
    EXPECT_EQ(int32_t{cGame::gameState}, GS_PLAY) << c.what;
  }
}

}  // namespace
}  // namespace gametest
