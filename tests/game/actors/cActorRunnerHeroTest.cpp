// The runner hero (type 37) on small kit-built auto-scroll levels: the pace
// against the scroll line (197 ahead, 198 behind, 199-201 by depth speed),
// the lanes, the jump and the slide, the sprint and its presses, the hit
// (209) and the hazard event's exemptions, the chase and the death, the end
// by depth, and the runner's state across level (re)starts.
#include <string>
#include <vector>

#include "game/actors/hero/ActorEvent.h"
#include "tests/support/game/RunnerTestSupport.h"

namespace gametest {
namespace {

// Depths are 24.8 fixed point, so this is 100 * 256. Adding it to a depth gives the scroll
// position that puts the line exactly there.
constexpr int32_t kLine = 25600;  // the scroll line: 100 pixels behind the scroll position

// The runner alone at depth 1000, in the middle of the 960-wide level 2.
constexpr const char* kRunnerOnly = "type=37 id=1 x=480 y=1000 anim=199 flags=0\n";
// With its pursuer 100 behind.
constexpr const char* kRunnerAndPursuer =
    "type=37 id=1   x=480 y=1000 anim=199 flags=0\n"
    "type=61 id=200 x=480 y=900  anim=0   flags=0\n";

// The suites below are aliases of this class, so they share its helpers. Tests work in two ways:
// they call one update by hand with planted state, which pins exact boundaries, or they run whole
// frames, which also move the scroll, the pursuer and the hazards.
class RunnerTest : public RunnerLevelTest {
 protected:
  // In play as the shared fixture has it, once the level start's bars have
  // opened (the keys count).
  void play(const std::string& records) {
    // The qualified name is needed: this play() hides the inherited one, and an unqualified call
    // would recurse.
    RunnerLevelTest::play(records);
    frames(10);
  }
  // The scroll position that puts the line `ahead` (24.8) in front of the runner.
  void lineAt(int32_t ahead) { cGame::scrollPos = runner->fz + ahead + kLine; }
  // One runner update by hand with these keys; the sounds it played.
  std::vector<std::string> update(int32_t held = 0, int32_t pressed = 0) {
    // The keys are set directly for this one update and cleared afterwards, so a held or pressed
    // key cannot leak into the next update or frame.
    keys(held, pressed);
    std::vector<std::string> calls = callsOf([&] { cActor::updateRunnerHero(runner); });
    keys(0);
    return calls;
  }
  // A frame of play with `key` pressed before it (seen as pressed in the
  // frame after).
  void pressAndFrames(harness::Key key, int n) {
    h.press(key);
    frames(n);
  }
  // The three animations the pace gives a runner on the line. Loops below use it to tell when a
  // jump or a slide has played out.
  static bool isRun(int32_t anim) { return anim >= 199 && anim <= 201; }
};

using RunnerHeroPace = RunnerTest;

// The position against the line is decided before the speed. The first two cases have a depth
// speed of 768, which would mean 201 on the line, yet one unit (1/256 pixel) off the line gives
// 197 or 198. On the line, 512 and 768 are the lowest speeds of 200 and 201.
TEST_F(RunnerHeroPace, TheLineAndTheDepthSpeedChooseTheAnimation) {
  play(kRunnerOnly);
  struct Case {
    const char* what;
    int32_t lineAhead, vz, anim;
  };
  const Case cases[] = {
      {"ahead of the line", -1, 768, 197},     {"behind it", 1, 768, 198},
      {"on it, slow", 0, 511, 199},             {"on it, medium from 512", 0, 512, 200},
      {"on it, medium below 768", 0, 767, 200}, {"on it, fast at 768", 0, 768, 201},
  };
  for (const Case& c : cases) {
    // Starting from 201 means that a case expecting another animation passes only if the pace
    // really changes it.
    cActor::setAnim(runner, 201);
    runner->vz = c.vz;
    lineAt(c.lineAhead);
    cActor::updateRunnerPace(runner);
    EXPECT_EQ(runner->anim, c.anim) << c.what;
  }
}

TEST_F(RunnerHeroPace, AheadSlowsTo64AndBehindCatchesUpAt1024UntilTheLine) {
  play(kRunnerOnly);
  struct Case {
    const char* what;
    int32_t anim, lineAhead;  // where the line lies before the update
    int32_t vz, next;         // the depth speed and animation after it
    bool scrollReset;
  };
  const Case cases[] = {
      {"ahead", 197, -65, 64, 197, true},
      {"ahead, the line just passed it", 197, 63, 64, 197, true},
      {"ahead, the line 64 past it", 197, 64, 768, 199, true},
      {"behind, still behind after a fast step", 198, 1025, 1024, 198, true},
      {"behind, the fast step reaches the line", 198, 1024, 768, 199, true},
  };
  for (const Case& c : cases) {
    cActor::setAnim(runner, c.anim);
    // The scroll speed and the sideways and vertical speeds get wrong values first, so the checks
    // for 768 and 0 prove that the update writes them.
    cGame::scrollSpeed = 100;
    runner->vx = runner->vy = 300;
    lineAt(c.lineAhead);
    update();
    EXPECT_EQ(runner->vz, c.vz) << c.what;
    EXPECT_EQ(runner->anim, c.next) << c.what;
    EXPECT_EQ(int32_t{cGame::scrollSpeed}, 768) << c.what;
    EXPECT_EQ(runner->vx, 0) << c.what;
    EXPECT_EQ(runner->vy, 0) << c.what;
  }
}

TEST_F(RunnerHeroPace, BehindTheLineTheRunnerCatchesUpFrameByFrame) {
  play(kRunnerOnly);
  // 40 pixels behind: 198 at 1024 gains one pixel a frame on the scroll.
  depth(runner, runner->z - 40);
  // Moving the runner does not change its animation, so the pace is run once by hand to put it in
  // 198 before the frames are counted.
  cActor::updateRunnerPace(runner);
  ASSERT_EQ(runner->anim, 198);
  int behindFrames = 0;
  // The limit of 100 keeps a runner that never catches up from hanging the test; the count check
  // below then fails.
  while (runner->anim == 198 && behindFrames < 100) {
    frames(1);
    // The frame that leaves 198 already has the line's speed, so it is neither counted nor checked
    // for 1024.
    if (runner->anim == 198) {
      EXPECT_EQ(runner->vz, 1024) << behindFrames;
      ++behindFrames;
    }
  }
  // The gap starts near 40 * 256 = 10240 and shrinks by 1024 - 768 = 256 a frame. Catching up ends
  // when 1024 or less is left, so after about (10240 - 1024) / 256 = 36 frames. The tolerance of 3
  // allows for where the runner stood against the line at the start.
  EXPECT_NEAR(behindFrames, 38, 3);
  EXPECT_EQ(runner->anim, 199);
  EXPECT_EQ(runner->vz, 768);
  frames(1);
  EXPECT_EQ(runner->anim, 201);  // back at the scroll's speed, within a step of the line
  const int32_t behind = cGame::scrollPos - kLine - runner->fz;
  // Never past the line, and behind it by at most the gap that ends the catch-up (1024) plus one
  // frame of scroll (768).
  EXPECT_GE(behind, 0);
  EXPECT_LE(behind, 1024 + 768);
}

TEST_F(RunnerHeroPace, TheLanesEndAt100AndTheLevelWidthLess100) {
  play(kRunnerOnly);
  // The right edge in the table, 860, is this width less 100, so the cases mean nothing in a level
  // of another width.
  ASSERT_EQ(int32_t{cGame::levelWidth}, 960);
  struct Case {
    int32_t x, want;
  };
  for (const Case& c : {Case{50, 100}, Case{99, 100}, Case{100, 100}, Case{480, 480}, Case{860, 860},
                        Case{861, 860}, Case{2000, 860}}) {
    // Running on the line keeps the pace out of the way, so the update's effect on x can be seen
    // alone.
    cActor::setAnim(runner, 201);
    lineAt(0);
    runner->x = c.x;
    update();
    EXPECT_EQ(runner->x, c.want) << c.x;
  }
  // Held keys run into the edges and stay there.
  for (harness::Key key : {harness::Key::Right, harness::Key::Left}) {
    h.keyDown(key);
    // A side key moves the runner 4096 / 256 = 16 pixels a frame. Crossing the 760 pixels between
    // the edges takes 48 frames, so 60 are enough. The position is checked after each frame, so an
    // overshoot corrected one frame later would fail too.
    for (int i = 0; i < 60; ++i) {
      frames(1);
      ASSERT_GE(runner->x, 100);
      ASSERT_LE(runner->x, 860);
    }
    h.keyUp(key);
    EXPECT_EQ(runner->x, key == harness::Key::Right ? 860 : 100);
  }
}

TEST_F(RunnerHeroPace, TheKeysOfARunningFrame) {
  play(kRunnerOnly);
  struct Case {
    const char* what;
    int32_t held, pressed;
    bool sprintEnabled;
    int32_t anim, vx, vz;
    std::vector<int32_t> sounds;
  };
  // With up and down together both sounds are heard, the jump's 21 and then the slide's 24, and
  // the animation ends as 215: the slide replaces the jump that was just begun. A jump also
  // cancels the sideways move of a held key. Fire changes the speed, from 768 to 1280, only while
  // the sprint is enabled.
  const Case cases[] = {
      {"right", GK_DIR_RIGHT, 0, false, 201, 4096, 768, {}},
      {"left", GK_DIR_LEFT, 0, false, 201, -4096, 768, {}},
      {"both: right wins", GK_DIR_RIGHT | GK_DIR_LEFT, 0, false, 201, 4096, 768, {}},
      {"'6' is right", GK_6, 0, false, 201, 4096, 768, {}},
      {"up jumps", 0, GK_UP, false, 212, 0, 768, {21}},
      {"'2' jumps", 0, GK_2, false, 212, 0, 768, {21}},
      {"down slides", 0, GK_DOWN, false, 215, 0, 768, {24}},
      {"up and down in one frame: the slide", 0, GK_UP | GK_DOWN, false, 215, 0, 768, {21, 24}},
      {"right while jumping: no sideways move", GK_DIR_RIGHT, GK_UP, false, 212, 0, 768, {21}},
      {"fire without the sprint", 0, GK_FIRE, false, 201, 0, 768, {}},
      {"fire sprints", 0, GK_FIRE, true, 220, 0, 1280, {}},
      {"'5' sprints", 0, GK_5, true, 220, 0, 1280, {}},
  };
  for (const Case& c : cases) {
    cActor::setAnim(runner, 201);
    runner->vz = 768;
    // Planted as true, so the check shows that a running frame clears it, whichever way the runner
    // moves.
    runner->facing = true;
    lineAt(0);
    cActor::runnerActionEnabled = c.sprintEnabled ? 1 : 0;
    // A leftover count from an earlier sprint. Starting a new one must set it to 0, or the new
    // sprint would begin with its frames partly used.
    cActor::runnerActionFrames = 7;
    const std::vector<std::string> calls = update(c.held, c.pressed);
    std::vector<std::string> want;
    for (int32_t s : c.sounds) want.push_back(sound(s));
    EXPECT_EQ(calls, want) << c.what;
    EXPECT_EQ(runner->anim, c.anim) << c.what;
    EXPECT_EQ(runner->vx, c.vx) << c.what;
    EXPECT_EQ(runner->vz, c.vz) << c.what;
    EXPECT_FALSE(runner->facing) << c.what;
    // The count matters once a sprint has begun, so the other cases leave it unchecked.
    if (c.anim == 220) EXPECT_EQ(int32_t{cActor::runnerActionFrames}, 0) << c.what;
  }
}

using RunnerHeroMoves = RunnerTest;

TEST_F(RunnerHeroMoves, TheJumpAndTheSlidePlayThroughAndSteer) {
  play(kRunnerOnly);
  // The jump: 212 -> 213 -> 214, then the pace (on the line: the run).
  pressAndFrames(harness::Key::Up, 2);
  ASSERT_EQ(runner->anim, 212);
  // The list grows only when the animation changes, so it holds the order of the phases whatever
  // their length. A skipped or repeated phase would show in the comparison.
  std::vector<int32_t> seen{212};
  for (int i = 0; i < 60 && !isRun(seen.back()); ++i) {
    frames(1);
    if (seen.back() != runner->anim) seen.push_back(runner->anim);
  }
  EXPECT_EQ(seen, (std::vector<int32_t>{212, 213, 214, 201}));
  // The slide steers at 1280 while a side key is held.
  pressAndFrames(harness::Key::Down, 2);
  ASSERT_EQ(runner->anim, 215);
  EXPECT_EQ(runner->vx, 0);
  h.keyDown(harness::Key::Right);
  frames(1);
  // Steering in a slide is 1280, 5 pixels a frame, well below the 4096 of a running frame.
  EXPECT_EQ(runner->vx, 1280);
  h.keyUp(harness::Key::Right);
  h.keyDown(harness::Key::Left);
  frames(2);
  EXPECT_EQ(runner->vx, -1280);
  h.keyUp(harness::Key::Left);
  seen = {215};
  for (int i = 0; i < 60 && !isRun(seen.back()); ++i) {
    frames(1);
    if (seen.back() != runner->anim) seen.push_back(runner->anim);
  }
  EXPECT_EQ(seen, (std::vector<int32_t>{215, 216, 217, 201}));
}

TEST_F(RunnerHeroMoves, OutsideThePaceAndSprintTheDepthSpeedIsCappedAt768) {
  play(kRunnerOnly);
  struct Case {
    int32_t anim;
    bool capped;
  };
  // 241 to 243 are the jump over an obstacle and keep both the speed and the acceleration they
  // were given. The others fall back to 768, and their acceleration is cleared, since it would
  // otherwise lift the speed over the cap again.
  for (const Case& c : {Case{213, true}, Case{216, true}, Case{199, true}, Case{241, false},
                        Case{242, false}, Case{243, false}}) {
    cActor::setAnim(runner, c.anim);
    runner->vz = 2048;
    runner->az = 40;
    lineAt(0);
    update();
    EXPECT_EQ(runner->vz, c.capped ? 768 : 2048) << c.anim;
    EXPECT_EQ(runner->az, c.capped ? 0 : 40) << c.anim;
  }
}

using RunnerHeroSprint = RunnerTest;

TEST_F(RunnerHeroSprint, OnePressLastsThreeFramesAndEveryThirdFrameSustainsIt) {
  play(kRunnerOnly);
  struct Case {
    const char* what;
    int every;  // a press each `every` frames after the first, 0: none
    int framesInSprint;  // after the press that starts it, at most 30 looked at
  };
  const Case cases[] = {
      {"one press", 0, 3},
      {"a press every third frame", 3, 30},
      // The start's press counts from 0 before the sprint's own first step, so
      // the first renewal may come a frame later than the ones after it.
      {"a press every fourth frame", 4, 6},
      {"a press every fifth frame", 5, 3},
  };
  for (const Case& c : cases) {
    cActor::setAnim(runner, 201);
    // Puts the runner back on the line, to the whole pixel, so that each case starts its sprint
    // from the same place.
    depth(runner, (cGame::scrollPos - kLine) >> 8);
    cActor::runnerActionEnabled = 1;
    // The press before frame N is seen in frame N + 1.
    h.press(harness::Key::Fire);
    frames(2);
    ASSERT_EQ(runner->anim, 220) << c.what;
    int inSprint = 0;
    for (int i = 1; i <= 30; ++i) {
      // With a press every fourth frame, presses come before frames 3 and 7 and are seen in frames
      // 4 and 8. The first renews the sprint in the very frame it would have ended. The sprint
      // then covers frames 4, 5 and 6 and ends in frame 7, before the second is seen, which makes
      // 6. At every fifth frame the first press is seen in frame 5, after the end, which leaves 3.
      if (c.every && i % c.every == c.every - 1) h.press(harness::Key::Fire);
      frames(1);
      if (runner->anim != 220) break;
      ++inSprint;
    }
    EXPECT_EQ(inSprint, c.framesInSprint) << c.what;
    // Once the sprint is over the count must be back at 0. The case of a press every third frame
    // is still sprinting after 30 frames and is not checked.
    if (runner->anim != 220) {
      EXPECT_EQ(int32_t{cActor::runnerActionFrames}, 0) << c.what;
    }
    frames(20);  // back on the line
  }
}

TEST_F(RunnerHeroSprint, TheSprintSpeedAndItsEnd) {
  play(kRunnerOnly);
  struct Case {
    const char* what;
    bool enabled, press;
    int32_t frames;      // runnerActionFrames before
    int32_t scrollAhead; // the scroll position less the runner's depth (24.8)
    int32_t anim, vz;
  };
  // The distance here is to the scroll position, not to the line. A press gives 1280 only if the
  // runner stays at least 40 pixels (10240) short of the scroll after that step: 11520 away is
  // enough, 11519 drops it to 768. In the last two cases the distance less the line's 25600 is
  // -100 and 1000, so the runner is ahead (197) or behind (198).
  const Case cases[] = {
      {"a press renews it", true, true, 2, 20000, 220, 1280},
      {"a press close to the scroll: the scroll's speed", true, true, 2, 10240 + 1280 - 1, 220, 768},
      {"a press just far enough", true, true, 2, 10240 + 1280, 220, 1280},
      {"no press, counting", true, false, 2, 20000, 220, 0},
      {"no press, the third frame over: to the line at half speed", true, false, 3, 30000, 198, 768},
      {"no longer available: ends at once", false, false, 0, kLine - 100, 197, 384},
      {"no longer available, behind the line: the scroll's speed", false, false, 0, kLine + 1000,
       198, 768},
  };
  for (const Case& c : cases) {
    cActor::setAnim(runner, 220);
    runner->vz = 0;
    // A chased runner sprints at other speeds and stops differently, so the chase is off here.
    cActor::runnerChased = 0;
    cActor::runnerActionEnabled = c.enabled ? 1 : 0;
    cActor::runnerActionFrames = c.frames;
    cGame::scrollPos = runner->fz + c.scrollAhead;
    update(0, c.press ? GK_FIRE : 0);
    EXPECT_EQ(runner->anim, c.anim) << c.what;
    if (c.anim == 220 && !c.press) continue;  // the speed of the last press stays
    EXPECT_EQ(runner->vz, c.vz) << c.what;
  }
}

using RunnerHeroChase = RunnerTest;

TEST_F(RunnerHeroChase, AChasedRunnerMustSprintOrStandStill) {
  play(kRunnerAndPursuer);
  cActor::runnerChased = 1;
  struct Case {
    const char* what;
    int32_t anim;
    bool press;
    int32_t frames, scrollAhead;
    int32_t anim2, vz;
  };
  // In a chase the speed is 0 outside the sprint, even in mid-jump, where the animation stays. A
  // press gives 1024 instead of 1280, or 768 when fewer than 20 pixels plus one step (6144) remain
  // to the scroll position. The third frame without a press ends the sprint on the spot in 199,
  // not in a catch-up.
  const Case cases[] = {
      {"running: stands still", 201, false, 0, kLine, 199, 0},
      {"jumping: stands still", 213, false, 0, kLine, 213, 0},
      {"sprinting with a press", 220, true, 5, 20000, 220, 1024},
      {"sprinting with a press near the scroll", 220, true, 5, 5120 + 1024 - 1, 220, 768},
      {"sprinting, two frames after a press", 220, false, 2, 20000, 220, 1024},
      {"sprinting, three frames after: stops and runs on the spot", 220, false, 3, 20000, 199, 0},
  };
  for (const Case& c : cases) {
    cActor::setAnim(runner, c.anim);
    // A speed no case expects. It shows that a chased sprint sets 1024 again in an update without
    // a press, where the unchased sprint leaves the speed alone.
    runner->vz = 500;
    cActor::runnerActionFrames = c.frames;
    cGame::scrollPos = runner->fz + c.scrollAhead;
    update(0, c.press ? GK_FIRE : 0);
    EXPECT_EQ(runner->anim, c.anim2) << c.what;
    EXPECT_EQ(runner->vz, c.vz) << c.what;
  }
}

TEST_F(RunnerHeroChase, ThePursuerWithin60KillsTheChasedRunner) {
  play(kRunnerAndPursuer);
  cActor* pursuer = actorWithId(200);
  ASSERT_NE(pursuer, nullptr);
  ASSERT_EQ(cGame::runnerPursuer, pursuer);
  struct Case {
    const char* what;
    bool chased;
    int32_t behind;
    bool dies;
  };
  // The distance is compared in whole depth units and must be below 60: 60 is survived, 59 is not.
  // Without the chase even a distance of 0 does no harm. The deadly case comes last because it
  // leaves the runner with no health.
  const Case cases[] = {
      {"chased, 61 behind", true, 61, false},
      {"chased, 60 behind", true, 60, false},
      {"not chased, level with it", false, 0, false},
      {"chased, 59 behind", true, 59, true},
  };
  for (const Case& c : cases) {
    cActor::setAnim(runner, 201);
    lineAt(0);
    cActor::runnerChased = c.chased ? 1 : 0;
    depth(pursuer, runner->z - c.behind);
    // Recent damage left from a hit; the death must clear it.
    runner->recentDamage = 9;
    const std::vector<std::string> calls = update();
    EXPECT_EQ(runner->anim == 186, c.dies) << c.what;
    if (!c.dies) continue;
    EXPECT_EQ(calls, std::vector<std::string>{sound(23)});
    EXPECT_EQ(runner->health, 0);
    EXPECT_EQ(runner->recentDamage, 0);
    EXPECT_EQ(runner->vz, 0);
  }
}

TEST_F(RunnerHeroChase, TheDeadRunnerFailsTheLevelOnceTheFadeHasPassed8) {
  play(kRunnerOnly);
  runner->health = 0;
  // Drops the events of the level start, so that the count of sound 23 below covers the death
  // alone.
  h.takeEvents();
  int frame = 0;
  int failedAt = -1, fadeStartedAt = -1;
  while (frame < 40 && failedAt < 0) {
    frames(1);
    ++frame;
    // Remembers the first frame in which the fade is seen with 8 frames set and not yet done. The
    // failure is measured from there and must come 9 or 10 frames later.
    if (fadeStartedAt < 0 && cGame::fadeFrames == 8 && !cGame::fadeDone) fadeStartedAt = frame;
    if (cGame::gameState == GS_LEVEL_FAILED) failedAt = frame;
    if (failedAt < 0) {
      EXPECT_EQ(runner->anim, 186) << frame;
      EXPECT_EQ(runner->vz, 0) << frame;
    }
  }
  const std::vector<std::string> sounds = take({Kind::Sound});
  EXPECT_EQ(std::count(sounds.begin(), sounds.end(), sound(23)), 1);  // once
  ASSERT_GT(fadeStartedAt, 0);
  ASSERT_GT(failedAt, fadeStartedAt + 8);
  EXPECT_LE(failedAt, fadeStartedAt + 10);
}

using RunnerHeroHit = RunnerTest;

TEST_F(RunnerHeroHit, AHazardHitsOnlyARunnerNotHitAlready) {
  play(kRunnerOnly);
  struct Case {
    const char* what;
    int32_t anim, recentDamage;
    bool hit;
  };
  // Neither a sprint nor a slide protects against the event itself. A slide passes under a hazard
  // because the hazard's own update does not hit it, as the exemption cases further down show.
  // What blocks the event is animation 209 or recent damage that is not 0.
  const Case cases[] = {
      {"running", 201, 0, true},
      {"in the hit animation", 209, 0, false},
      {"just hurt", 201, 3, false},
      {"sprinting", 220, 0, true},
      {"sliding", 216, 0, true},
  };
  for (const Case& c : cases) {
    cActor::setAnim(runner, c.anim);
    runner->health = 52;
    runner->recentDamage = c.recentDamage;
    const std::vector<std::string> calls = callsOf(
        [&] { cActor::sendEvent(runner, ActorEvent::HAZARD, 0, 0, runner); });
    EXPECT_EQ(runner->anim, c.hit ? 209 : c.anim) << c.what;
    EXPECT_EQ(runner->health, c.hit ? 42 : 52) << c.what;
    EXPECT_EQ(calls, c.hit ? std::vector<std::string>{sound(22)} : std::vector<std::string>{})
        << c.what;
  }
}

TEST_F(RunnerHeroHit, TheHitRunnerDriftsThenCatchesUp) {
  play(kRunnerOnly);
  cActor::setAnim(runner, 209);
  lineAt(0);
  cGame::scrollSpeed = 500;
  // The hit runner can still be steered at the full 4096, and the scroll speed goes back to 768
  // from the planted 500.
  update(GK_DIR_LEFT);
  EXPECT_EQ(runner->vx, -4096);
  EXPECT_EQ(runner->vz, 768);
  EXPECT_EQ(int32_t{cGame::scrollSpeed}, 768);
  update();
  EXPECT_EQ(runner->vx, 0);
  // Held back (the scroll goes on without it): behind when the hit has played.
  int i = 0;
  while (runner->anim == 209 && i++ < 60) {
    // Pushes the scroll 8 pixels further each frame, so the line is well past the runner when 209
    // ends and the pace has to choose 198.
    cGame::scrollPos += 2048;
    frames(1);
  }
  EXPECT_EQ(runner->anim, 198);
  frames(1);
  EXPECT_EQ(runner->vz, 1024);
}

TEST_F(RunnerHeroHit, TheRunnersHazardDamageFollowsTheStoryDifficulty) {
  play(kRunnerOnly);
  struct Case {
    int32_t mode, difficulty, health, anim;
  };
  // Story mode: x2 on difficulty 1 (an auto-scroll level), x100 on 2; the
  // other modes take the plain 10.
  for (const Case& c : {Case{0, 0, 42, 209}, Case{0, 1, 32, 209}, Case{0, 2, 0, 186},
                        Case{1, 2, 42, 209}}) {
    cGame::gameMode = c.mode;
    cGame::difficulty = c.difficulty;
    cActor::setAnim(runner, 201);
    runner->health = 52;
    runner->recentDamage = 0;
    cActor::sendEvent(runner, ActorEvent::HAZARD, 0, 0, runner);
    EXPECT_EQ(runner->health, c.health) << c.mode << " " << c.difficulty;
    EXPECT_EQ(runner->anim, c.anim) << c.mode << " " << c.difficulty;
  }
  // Both are static and outlive the test, so they are put back to story mode and difficulty 0.
  cGame::gameMode = 0;
  cGame::difficulty = 0;
}

TEST_F(RunnerHeroChase, WithoutASprintTheChaseEndsInTheLevelFailed) {
  // The chase trigger 30 ahead: the pursuer's cue, then the chase; the
  // runner is enabled to sprint but never presses.
  play(std::string(kRunnerAndPursuer) +
       "type=34 id=30 x=100 y=1030 anim=0 p7=760 p8=0 p9=4 p10=6000 p12=-1 p13=-1 p14=-1 p15=-1 "
       "p16=-1 n=17\n");
  int i = 0;
  while (!cActor::runnerChased && i++ < 200) frames(1);
  ASSERT_EQ(int32_t{cActor::runnerChased}, 1);
  EXPECT_EQ(int32_t{cActor::runnerActionEnabled}, 1);
  // The depth at which the chase stops the runner. It must not change until the death, so the gap
  // closes by the pursuer's movement alone.
  const int32_t z = runner->z;
  i = 0;
  while (runner->anim != 186 && i++ < 200) {
    frames(1);
    if (runner->anim != 186) EXPECT_EQ(runner->z, z) << "standing still";
  }
  ASSERT_EQ(runner->anim, 186);
  // The same limit as in the hand-made cases: death comes below 60, not at 60.
  EXPECT_LT(runner->z - cGame::runnerPursuer->z, 60);
  i = 0;
  while (cGame::gameState == GS_PLAY && i++ < 40) frames(1);
  EXPECT_EQ(int32_t{cGame::gameState}, GS_LEVEL_FAILED);
}

using RunnerHeroLevels = RunnerTest;

TEST_F(RunnerHeroLevels, TheExitByDepthEndsTheLevelThroughTheCountdown) {
  // The exit zone 30 pixels ahead of the runner: the scroll passes it first.
  play(std::string(kRunnerOnly) +
       "type=2 id=90 x=480 y=1160 mode=0 anim=4 p7=0 p8=0 p9=0 p10=0 p11=0 p12=960 p13=480 p14=0 "
       "n=20\n");
  int i = 0;
  while (cGame::endCountdown == 0 && i++ < 60) frames(1);
  ASSERT_GE(int32_t{cGame::endCountdown}, 1);
  EXPECT_EQ(actorWithId(90), nullptr);
  // The scroll position sets off the end, not the runner, who is still short of the zone when the
  // countdown starts.
  EXPECT_GE(cGame::scrollPos >> 8, 1160);
  // Counts the frames from the start of the countdown to the results; the limit of 60 ends the
  // wait if they never come.
  int results = 0;
  while (cGame::gameState == GS_PLAY && results++ < 60) frames(1);
  EXPECT_EQ(int32_t{cGame::gameState}, GS_LEVEL_RESULTS);
  EXPECT_GE(results, 47);
  EXPECT_LE(results, 50);
}

TEST_F(RunnerHeroLevels, ARestartDuringTheChaseStartsUnchased) {
  play(std::string(kRunnerAndPursuer) + "type=1 id=40 x=480 y=1010 anim=0 p7=0\n");
  frames(6);  // past the checkpoint's depth
  // The checkpoint goes away once it is passed, which shows that the restart from a checkpoint
  // below has one to start from.
  ASSERT_EQ(actorWithId(40), nullptr);
  cActor* before = cGame::runnerPursuer;
  ASSERT_NE(before, nullptr);
  // The runner's chase and sprint state is static, so new actors alone would not clear it. It is
  // dirtied again before each kind of restart, as either could miss a field.
  for (bool fromCheckpoint : {true, false}) {
    cActor::runnerChased = 1;
    cActor::runnerActionEnabled = 1;
    cActor::runnerActionFrames = 2;
    cActor::runnerJumpQueued = 1;
    cGame::startLevel(fromCheckpoint);
    EXPECT_EQ(int32_t{cActor::runnerChased}, 0) << fromCheckpoint;
    EXPECT_EQ(int32_t{cActor::runnerActionEnabled}, 0) << fromCheckpoint;
    EXPECT_EQ(int32_t{cActor::runnerActionFrames}, 0) << fromCheckpoint;
    EXPECT_EQ(int32_t{cActor::runnerJumpQueued}, 0) << fromCheckpoint;
    cActor* pursuer = cGame::runnerPursuer;
    ASSERT_NE(pursuer, nullptr);
    EXPECT_EQ(pursuer, actorWithId(200)) << "the new level's pursuer";
    // The restart makes new actors, so the pointer kept by the test has to be taken again before
    // it is used.
    runner = cGame::player;
    EXPECT_EQ(runner->anim, 199) << fromCheckpoint;
    frames(5);
    // A chase left over from before the restart would hold the speed at 0.
    EXPECT_NE(runner->vz, 0) << "running, not held by the chase";
    EXPECT_NE(runner->anim, 186);
  }
}

TEST_F(RunnerHeroLevels, ALevelWithoutAPursuerForgetsTheLastOne) {
  // Level 2 with its pursuer, then level 5 (a runner and three hazards).
  play(kRunnerAndPursuer);
  ASSERT_NE(cGame::runnerPursuer, nullptr);
  cActor::runnerChased = 1;
  cActor::runnerActionEnabled = 1;
  loadIntoPlay(5);
  // A pointer kept from level 2 would name an actor of a level that is gone.
  EXPECT_EQ(cGame::runnerPursuer, nullptr);
  EXPECT_EQ(int32_t{cActor::runnerChased}, 0);
  EXPECT_EQ(int32_t{cActor::runnerActionEnabled}, 0);
}

// ---- with the runner's hazards, triggers and jump obstacles -------------------------------

using RunnerHeroExemptions = RunnerTest;

TEST_F(RunnerHeroExemptions, JumpsSlidesAndTheObstacleJumpPassTheirHazards) {
  // Each hazard waits far ahead; a case brings one just in front of the runner.
  play(std::string(kRunnerOnly) +
       "type=19 id=10 x=480 y=5000 anim=0 p7=60 p8=40\n"
       "type=54 id=20 x=480 y=5000 anim=0 flags=0\n"
       "type=54 id=21 x=480 y=5000 anim=1 flags=0\n"
       "type=54 id=22 x=480 y=5000 anim=2 flags=0\n"
       "type=54 id=23 x=480 y=5000 anim=3 flags=0\n"
       "type=54 id=25 x=480 y=5000 anim=5 flags=0\n");
  struct Case {
    const char* what;
    int32_t id, runnerAnim;
    bool hit;
  };
  // The animation alone decides what passes. The radius hazard spares the whole jump, 212 to 214,
  // but the low boxes already hit a landing runner (214). The high boxes spare the slide, 215 to
  // 217, and the wide box spares the obstacle jump, 241 to 243.
  const Case cases[] = {
      {"radius hazard, running", 10, 201, true},
      {"radius hazard, taking off", 10, 212, false},
      {"radius hazard, in the air", 10, 213, false},
      {"radius hazard, landing", 10, 214, false},
      {"radius hazard, sliding", 10, 216, true},
      {"low box, running", 20, 201, true},
      {"low box, jumping", 20, 212, false},
      {"low box, in the air", 20, 213, false},
      {"low box, landing", 20, 214, true},
      {"low box, sliding", 20, 215, true},
      {"second low box, in the air", 22, 213, false},
      {"high box, running", 21, 201, true},
      {"high box, jumping", 21, 213, true},
      {"high box, sliding", 21, 215, false},
      {"high box, sliding on", 21, 216, false},
      {"high box, getting up", 21, 217, false},
      {"second high box, sliding", 23, 216, false},
      {"second high box, running", 23, 200, true},
      {"wide box, running", 25, 201, true},
      {"wide box, sliding", 25, 216, true},
      {"wide box, the obstacle jump", 25, 241, false},
      {"wide box, over the obstacle", 25, 242, false},
      {"wide box, down from it", 25, 243, false},
  };
  for (const Case& c : cases) {
    cActor* hazard = actorWithId(c.id);
    ASSERT_NE(hazard, nullptr) << c.id;
    cActor::setAnim(runner, c.runnerAnim);
    runner->health = 52;
    runner->recentDamage = 0;
    runner->vz = 768;
    depth(hazard, runner->z + 2);
    hazard->x = runner->x;
    // Hazard and runner were placed by hand, so their boxes are worked out again; the test would
    // otherwise use those of the old positions.
    cActor::updateBoxes(hazard);
    cActor::updateBoxes(runner);
    // Runs the update of this one hazard instead of a whole frame, so nothing else can move or
    // hurt the runner.
    const auto step = [hazard] {
      if (hazard->type == 19)
        cActor::updateRunnerRadiusHazard(hazard);
      else
        cGame::updateRunnerBoxHazard(hazard);
    };
    callsOf(step);
    EXPECT_EQ(runner->anim, c.hit ? 209 : c.runnerAnim) << c.what;
    EXPECT_EQ(runner->health, c.hit ? 42 : 52) << c.what;
    // Hit already: no second hit, from any hazard, in 209 or while the damage is recent.
    if (c.hit) {
      // The first pass leaves the runner in 209 with no recent damage, the second puts it back in
      // 201 with recent damage 5. Each condition is thus shown to block the hit by itself.
      for (int32_t recent : {0, 5}) {
        if (recent) cActor::setAnim(runner, 201);
        runner->recentDamage = recent;
        const std::vector<std::string> again = callsOf(step);
        EXPECT_EQ(runner->health, 42) << c.what << " recent " << recent;
        EXPECT_TRUE(again.empty()) << c.what;
      }
    }
    depth(hazard, 5000);
  }
}

TEST_F(RunnerHeroSprint, AnIconOfTheSprintEnablesItUntilTheTriggersDepthIsPassed) {
  struct Case {
    int32_t icon;
    bool sprint;
  };
  // Icons 60, 69 and 78 enable the sprint and 53 does not, though its prompt appears as well. With
  // 53 the fire key must therefore have no effect.
  for (const Case& c : {Case{60, true}, Case{69, true}, Case{78, true}, Case{53, false}}) {
    play(std::string(kRunnerAndPursuer) +
         "type=34 id=30 x=100 y=1030 anim=0 p7=760 p8=60 p9=3 p10=" + std::to_string(c.icon) +
         " p12=-1 p13=-1 p14=-1 p15=-1 p16=-1 n=17\n");
    int i = 0;
    while (runner->z <= 1030 && i++ < 60) frames(1);
    // One more frame, so that the trigger has had its turn after the runner passed its depth.
    frames(1);
    EXPECT_EQ(int32_t{cActor::runnerActionEnabled}, c.sprint ? 1 : 0) << c.icon;
    ASSERT_NE(runner->child, nullptr) << c.icon;
    h.press(harness::Key::Fire);
    frames(2);
    EXPECT_EQ(runner->anim == 220, c.sprint) << c.icon;
    // 60 depth units past the trigger the prompt goes, and the sprint with it.
    i = 0;
    while (runner->z <= 1090 && i++ < 60) frames(1);
    frames(1);
    EXPECT_EQ(int32_t{cActor::runnerActionEnabled}, 0) << c.icon;
    EXPECT_EQ(actorWithId(30), nullptr) << c.icon;
    // Longer than the three frames one press can last, so no sprint may be left.
    frames(6);
    EXPECT_NE(runner->anim, 220) << c.icon;
  }
}

using RunnerHeroObstacles = RunnerTest;

TEST_F(RunnerHeroObstacles, AChainOfJumpObstaclesContinuesOnlyWithUpInTheLastPhase) {
  // The first obstacle names the second by its id in p7, and -1 ends the chain. The level is
  // loaded anew for both runs, with and without the second press.
  for (bool upAgain : {true, false}) {
    play(std::string(kRunnerOnly) +
         "type=62 id=50 x=480 y=1060 anim=0 p7=51\n"
         "type=62 id=51 x=480 y=1160 anim=0 p7=-1\n");
    cActor* first = actorWithId(50);
    cActor* second = actorWithId(51);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    // The key icon shows once the obstacle is within its depth window.
    int i = 0;
    while (first->anim != 1 && i++ < 60) frames(1);
    ASSERT_EQ(first->anim, 1) << upAgain;
    ASSERT_NE(first->linked, nullptr) << "the key icon";
    h.press(harness::Key::Up);
    frames(2);
    ASSERT_EQ(runner->anim, 241) << upAgain;
    ASSERT_EQ(first->anim, 2);
    i = 0;
    while (first->anim != 4 && i++ < 60) frames(1);
    ASSERT_EQ(first->anim, 4) << upAgain;
    // The last phase of the jump, in which a press of up is taken for the next obstacle.
    EXPECT_EQ(runner->anim, 243);
    if (upAgain) {
      h.press(harness::Key::Up);
      frames(2);
    }
    i = 0;
    while (first->anim == 4 && i++ < 60) frames(1);
    EXPECT_EQ(first->anim, 5) << upAgain;
    // Back at 0 in both runs: a queued jump is used up when the first obstacle is done, so it
    // cannot set off another one later.
    EXPECT_EQ(int32_t{cActor::runnerJumpQueued}, 0);
    if (upAgain) {
      // The chained jump goes straight to 242, without the take-off 241, and the second obstacle
      // is already in its phase 3. Without the press the runner lands in 214.
      EXPECT_EQ(runner->anim, 242);
      EXPECT_EQ(second->anim, 3);
    } else {
      EXPECT_EQ(runner->anim, 214);
      EXPECT_NE(second->anim, 3);
    }
  }
}

}  // namespace
}  // namespace gametest
