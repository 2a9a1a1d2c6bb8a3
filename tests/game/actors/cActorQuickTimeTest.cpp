// The quick-time finisher, frame by frame: a level of the kit's making (the
// demo set's level 0 with a hero and one soldier of the test's own) played
// in real frames on the virtual clock, with the duel's frame run between
// frames as the hero's update runs it.
#include "engine/sprite/ASprite.h"
#include "engine/sprite/cSprite.h"
#include "game/flow/CTouch.h"
#include "game/flow/GameConstants.h"
#include "game/harness/Script.h"
#include "game/harness/ScriptRunner.h"
#include "runtime/lang/java_lang_System.h"
#include "tests/support/game/LevelTestSupport.h"
#include "tests/support/runtime/RuntimeContext.h"

namespace gametest {
namespace {

constexpr int32_t kHeroId = 1, kSoldierId = 12;
constexpr int32_t kHeroX = 600, kSoldierX = 800, kGround = 383;
constexpr int32_t kScene = 2;          // level 0's follow-up scene
constexpr int32_t kMissingScene = 77;  // no scene has it
constexpr int32_t kSceneDX = 100, kSceneDY = 50;

// The level: the hero and a soldier (parameter 8 the kind it offers, 9 its
// finisher scene, 15 and 16 the scene's origin offsets), nothing else. The
// soldier looks away from the hero (flags 1), so it stays idle until the
// tests hold it.
std::vector<kit::ObjectRecord> cast(int32_t scene) {
  std::vector<int32_t> soldier = {
      cActor::SOLDIER, kSoldierId, kSoldierX, kGround, 0, 0, 1, 0, 3, scene};
  soldier.resize(23, 0);
  soldier[15] = kSceneDX;
  soldier[16] = kSceneDY;
  return {kit::ObjectRecord{{0, kHeroId, kHeroX, kGround, 0, 0, 0}}, kit::ObjectRecord{soldier}};
}

// The log lines that hold `text`.
size_t linesWith(const std::vector<std::string>& log, const std::string& text) {
  size_t n = 0;
  for (const std::string& l : log) n += l.find(text) != std::string::npos;
  return n;
}

class QuickTimeTest : public LevelTest {
 protected:
  void SetUp() override { play(kScene); }

  void play(int32_t scene) {
    hero = nullptr;  // the restart frees the hero of a game before
    soldier = nullptr;
    startDemo(objects(cast(scene)));
    loadIntoPlay();
    frames(2);
    cGame::endAllCutscenes();
    hero = cGame::player;
    soldier = cGame::findActorById(kSoldierId);
    ASSERT_TRUE(hero && soldier);
    ASSERT_EQ(int32_t{cActor::quickTimeKind}, -1);
  }

  // Frames with the hero's own frame held (frozen before each: the actor
  // update only clears the freeze), so that the test runs the duel's frame
  // itself; the soldier's behaviour is held too (the duel sets its
  // animations).
  void frames(int n) {
    for (int i = 0; i < n; ++i) {
      if (hero) hero->freeze = true;
      if (soldier) soldier->freeze = true;
      LevelTest::frames(1);
    }
  }
  // One frame, then the duel's frame as the hero's update runs it.
  void step() {
    frames(1);
    if (cActor::quickTimeKind != -1) cActor::updateQuickTimeEvent(hero);
  }
  // Steps until the step index leaves `index` (or the duel ends), at most
  // `limit`; the steps taken.
  int stepsWhileAt(int32_t index, int limit = 200) {
    int n = 0;
    while (cActor::quickTimeKind != -1 && cActor::quickTimeBusy == index && n < limit) {
      step();
      ++n;
    }
    return n;
  }
  bool running() const { return cActor::quickTimeKind != -1; }
  int32_t heroPalette() const { return hero->sprite->sprite->getCurrentPalette(); }
  // Kills: the recorded calls of the kill count's stand-in, or the count
  // itself once it is built.
  int32_t killsIn(const std::vector<std::string>& calls, int32_t defeatedBefore) const {
    int32_t n = IntArray::get(cGame::levelStats, 0) - defeatedBefore;
    for (const std::string& c : calls)
      if (c == "cActor::countKill " + std::to_string(kSoldierId)) ++n;
    return n;
  }

  cActor* hero = nullptr;
  cActor* soldier = nullptr;
};

TEST_F(QuickTimeTest, KindOneWithoutTheJumpTimesOutAfter3366Ms) {
  hero->facing = false;
  const int64_t start = java_lang_System::currentTimeMillis();
  cActor::startQuickTimeEvent(1, soldier);
  EXPECT_EQ(int32_t{cActor::quickTimeBusy}, 0);
  for (int f = 1; f <= 51; ++f) {
    step();
    ASSERT_TRUE(running()) << "frame " << f;
  }
  EXPECT_EQ(java_lang_System::currentTimeMillis() - start, 3366);
  // The jump step's icon: '3' (the hero is left of the soldier), 170 above it.
  ASSERT_TRUE(soldier->child);
  EXPECT_EQ(soldier->child->anim, 3);
  EXPECT_EQ(soldier->child->x, soldier->x);
  EXPECT_EQ(soldier->child->y, soldier->y - 170);
  const std::vector<std::string> log = rt::logLinesOf([&] { step(); });
  EXPECT_FALSE(running()) << "frame 52";
  EXPECT_EQ(int32_t{cActor::quickTimeBusy}, -1);
  EXPECT_EQ(hero->anim, 0);
  EXPECT_EQ(soldier->anim, 0);
  EXPECT_EQ(soldier->child, nullptr);
  EXPECT_EQ(int32_t{cActor::mashMeter}, -1);
  EXPECT_EQ(linesWith(log, "step 0 timed out"), 1u);
}

TEST_F(QuickTimeTest, KindOneWithTheJumpSpotlightsKillsAndFellsTheSoldier) {
  const int32_t defeated = IntArray::get(cGame::levelStats, 0);
  h.takeEvents();
  cActor::startQuickTimeEvent(1, soldier);
  step();
  // The hero's jump toward the soldier (its update sets it).
  hero->facing = false;
  cActor::setAnim(hero, 15);
  step();
  EXPECT_EQ(int32_t{cActor::quickTimeBusy}, 1);
  EXPECT_EQ(hero->anim, 90);
  EXPECT_EQ(heroPalette(), 1);
  EXPECT_TRUE(bool{cGame::screenFlash});
  EXPECT_EQ(int32_t{cGame::screenFlashTime}, 10);
  EXPECT_EQ(static_cast<uint32_t>(int32_t{cGame::screenFlashFade}), 0xFF000000u);
  EXPECT_EQ(soldier->child, nullptr);  // released on success
  EXPECT_EQ(soldier->anim, 0);
  // 90 plays out: then 91, the spotlight off and the kill.
  EXPECT_GT(stepsWhileAt(1), 1);
  EXPECT_EQ(hero->anim, 91);
  EXPECT_EQ(heroPalette(), 0);
  EXPECT_FALSE(bool{cGame::screenFlash});
  EXPECT_EQ(soldier->anim, 0);
  // The soldier's animation ends: the hero 0, the soldier 15.
  stepsWhileAt(2);
  EXPECT_EQ(int32_t{cActor::quickTimeBusy}, 3);
  EXPECT_EQ(hero->anim, 0);
  EXPECT_EQ(soldier->anim, 15);
  EXPECT_TRUE(running());
  step();  // the frame after the last step ends the duel
  EXPECT_FALSE(running());
  EXPECT_EQ(killsIn(take({Kind::StandIn}), defeated), 1);
}

TEST_F(QuickTimeTest, KindTwoStartsTheSoldiersSceneOnThePress) {
  const int32_t defeated = IntArray::get(cGame::levelStats, 0);
  h.takeEvents();
  cActor::startQuickTimeEvent(2, soldier);
  stepsWhileAt(0);  // the hero's animation ends
  EXPECT_EQ(hero->anim, 0);
  EXPECT_EQ(soldier->anim, 37);
  step();
  ASSERT_TRUE(soldier->child);
  EXPECT_EQ(soldier->child->anim, 32);  // the action key's icon
  EXPECT_FALSE(cGame::isCutsceneActive());
  h.press(Key::Fire);
  step();
  EXPECT_EQ(int32_t{cActor::quickTimeBusy}, 2);
  EXPECT_TRUE(cGame::isCutsceneActive());
  EXPECT_GE(ShortArray::get(cGame::cutsceneStates, cGame::findCutscene(kScene)), 0);
  EXPECT_EQ(int32_t{cActor::sceneOriginX}, soldier->x - kSceneDX);
  EXPECT_EQ(int32_t{cActor::sceneOriginY}, soldier->y - kSceneDY);
  EXPECT_EQ(killsIn(take({Kind::StandIn}), defeated), 1);
  step();
  EXPECT_FALSE(running());
  EXPECT_EQ(int32_t{cActor::sceneOriginX}, 0);
}

TEST_F(QuickTimeTest, AMissingFinisherSceneStartsNothing) {
  play(kMissingScene);
  cActor::startQuickTimeEvent(2, soldier);
  stepsWhileAt(0);
  step();
  h.press(Key::Fire);
  const std::vector<std::string> log = rt::logLinesOf([&] { step(); });
  EXPECT_EQ(int32_t{cActor::quickTimeBusy}, 2);
  EXPECT_FALSE(cGame::isCutsceneActive());
  EXPECT_EQ(linesWith(log, "scene 77 is missing"), 1u);
}

class QuickTimeThrowTest : public QuickTimeTest {
 protected:
  // Kinds 3 and 4 up to the first mash step: the soldier 12, the hero on
  // the ground moved onto it (0/13), the press (92/22), 93 played out (93/23).
  void toTheMash(int32_t kind) {
    hero->onGround = true;
    cActor::startQuickTimeEvent(kind, soldier);
    step();
    EXPECT_EQ(soldier->anim, 12);
    step();
    EXPECT_EQ(hero->anim, 0);
    EXPECT_EQ(soldier->anim, 13);
    EXPECT_EQ(hero->x, soldier->x);
    step();
    h.press(Key::Fire);
    step();
    EXPECT_EQ(hero->anim, 92);
    EXPECT_EQ(soldier->anim, 22);
    stepsWhileAt(3);
    EXPECT_EQ(hero->anim, 93);
    EXPECT_EQ(soldier->anim, 23);
    ASSERT_EQ(int32_t{cActor::quickTimeBusy}, 4);
  }
  // Presses `apart` frames apart until the mash steps are done or the duel
  // ended, at most `limit` frames.
  void mash(int apart, int limit = 400) {
    for (int f = 0;
         f < limit && running() && cActor::quickTimeBusy >= 4 && cActor::quickTimeBusy <= 11; ++f) {
      if (f % apart == 0) h.press(Key::Fire);
      step();
    }
  }
};

TEST_F(QuickTimeThrowTest, PressesThreeFramesApartWinTheThrowFacingByKind) {
  for (int32_t kind : {3, 4}) {
    SCOPED_TRACE(kind);
    play(kScene);
    toTheMash(kind);
    // The first mash frame: the meter, and the shake of both (the draw over
    // 0 and 1 is always 0: 5 pixels right, every mash frame).
    cActor::mashMeter = 0;
    h.press(Key::Fire);
    step();
    EXPECT_EQ(int32_t{cActor::mashMeter}, 8);
    EXPECT_EQ(hero->vx, 1280);
    EXPECT_EQ(soldier->vx, 1280);
    mash(3);
    EXPECT_EQ(int32_t{cActor::quickTimeBusy}, 12);
    stepsWhileAt(12);
    EXPECT_EQ(hero->anim, 94);
    EXPECT_EQ(soldier->anim, 24);
    EXPECT_EQ(hero->facing, kind == 4);
    EXPECT_EQ(soldier->facing, kind == 4);
    stepsWhileAt(13);
    EXPECT_EQ(hero->anim, 0);
    EXPECT_EQ(soldier->anim, 24);
    EXPECT_EQ(hero->facing, kind == 4);
    step();
    EXPECT_FALSE(running());
  }
}

TEST_F(QuickTimeThrowTest, PressesNineFramesApartLoseFacingByTheReleaseFrame) {
  toTheMash(3);
  mash(9);
  EXPECT_FALSE(running());
  EXPECT_EQ(hero->anim, 94);
  EXPECT_EQ(soldier->anim, 24);
  const bool late = cActor::quickTimeReleaseFrame > 3;
  EXPECT_EQ(hero->facing, late);
  EXPECT_EQ(soldier->facing, late);
  EXPECT_EQ(hero->vx, 0);
  EXPECT_EQ(soldier->vx, 0);
}

TEST_F(QuickTimeThrowTest, ALostThrowWaitsAtMostOneRoundOfAHeldAnimation) {
  toTheMash(4);
  // The hero's frame held on the other side of the split from the release.
  h.press(Key::Fire);
  step();
  hero->flags |= cActor::kFlagPaused;
  hero->frame = cActor::quickTimeReleaseFrame > 3 ? 0 : 5;
  const int frames = stepsWhileAt(4, 100);
  EXPECT_FALSE(running());
  EXPECT_EQ(hero->anim, 94);
  // 20 frames of limit, then at most 93's frame count + 1 frames of waiting.
  const int32_t count = hero->sprite->getAFrameCount(93);
  EXPECT_EQ(count, 8);
  EXPECT_LE(frames, 21 + count + 1 + 1);
  EXPECT_GT(frames, 21);
}

TEST_F(QuickTimeTest, KindFiveIsDoneInItsFirstFrame) {
  cActor::startQuickTimeEvent(5, soldier);
  step();
  EXPECT_EQ(int32_t{cActor::quickTimeBusy}, 1);
  EXPECT_EQ(hero->anim, 124);
  EXPECT_EQ(soldier->anim, 9);
  EXPECT_EQ(hero->x, soldier->x);
  EXPECT_EQ(hero->y, soldier->y);
}

TEST_F(QuickTimeTest, KindSixWithAndWithoutThePress) {
  cActor::startQuickTimeEvent(6, soldier);
  step();
  h.press(Key::Fire);
  step();
  EXPECT_EQ(int32_t{cActor::quickTimeBusy}, 1);
  step();  // step 1 waits for nothing
  EXPECT_EQ(int32_t{cActor::quickTimeBusy}, 2);
  step();
  EXPECT_FALSE(running());

  cActor::startQuickTimeEvent(6, soldier);
  int n = stepsWhileAt(0);
  EXPECT_FALSE(running());
  EXPECT_EQ(n, 52);  // 51 frames of 66 ms, then the time-out
  EXPECT_EQ(hero->anim, 0);
}

TEST_F(QuickTimeTest, TheStylusOnTheIconPassesAKeyStepOnlyWhileDown) {
  struct Case {
    const char* what;
    int32_t dx, dy, state;
    bool passes;
  };
  const Case cases[] = {
      {"down at distance 80", 80, 0, CTouch::TOUCH_PRESSED, true},
      {"down at distance 80 (diagonal)", 64, 32, CTouch::TOUCH_PRESSED, true},  // 64 + 32 - 16
      {"dragged there", 0, -80, CTouch::TOUCH_DRAGGED, true},
      {"down at distance 81", 81, 0, CTouch::TOUCH_PRESSED, false},
      {"an old point (lifted)", 0, 0, CTouch::TOUCH_RELEASED, false},
      {"none", 0, 0, CTouch::TOUCH_NONE, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    cActor::startQuickTimeEvent(6, soldier);
    step();  // the icon is placed
    ASSERT_TRUE(soldier->child);
    const int32_t sx = soldier->child->x - cGame::cameraX - 32;
    const int32_t sy = soldier->child->y - cGame::cameraY - 32;
    frames(1);
    CTouch::pointerX = sx + c.dx;
    CTouch::pointerY = sy + c.dy;
    CTouch::pointerState = c.state;
    cActor::updateQuickTimeEvent(hero);
    EXPECT_EQ(int32_t{cActor::quickTimeBusy}, c.passes ? 1 : 0);
    CTouch::resetPointer();
    cActor::endQuickTimeEvent();
  }
}

TEST_F(QuickTimeTest, ATapOnTheIconPassesWhileTheStylusIsDownOnly) {
  cActor::startQuickTimeEvent(6, soldier);
  step();
  ASSERT_TRUE(soldier->child);
  const int32_t sx = soldier->child->x - cGame::cameraX - 32;
  const int32_t sy = soldier->child->y - cGame::cameraY - 32;
  h.touchDown(sx, sy);
  step();
  EXPECT_EQ(int32_t{cActor::quickTimeBusy}, 1);
  h.touchUp(sx, sy);
  cActor::endQuickTimeEvent();
  // The lifted point is still stored; the next duel's key step waits.
  cActor::startQuickTimeEvent(6, soldier);
  step();
  step();
  EXPECT_EQ(int32_t{CTouch::pointerX}, sx);
  EXPECT_EQ(int32_t{cActor::quickTimeBusy}, 0);
}

TEST_F(QuickTimeTest, StartsWhileAdvancedAreDroppedAndUnknownKindsEnd) {
  cActor::startQuickTimeEvent(5, soldier);
  step();
  ASSERT_EQ(int32_t{cActor::quickTimeBusy}, 1);
  std::vector<std::string> log = rt::logLinesOf([&] { cActor::startQuickTimeEvent(1, soldier); });
  EXPECT_EQ(int32_t{cActor::quickTimeKind}, 5);
  EXPECT_EQ(int32_t{cActor::quickTimeBusy}, 1);
  EXPECT_EQ(linesWith(log, "kind 5 runs; kind 1 is not started"), 1u);
  cActor::endQuickTimeEvent();

  // At its first step a duel gives way to a new one.
  cActor::startQuickTimeEvent(1, soldier);
  step();
  cActor::startQuickTimeEvent(6, soldier);
  EXPECT_EQ(int32_t{cActor::quickTimeKind}, 6);

  // Kind 7 has no steps: logged, and the duel at its first step ends.
  log = rt::logLinesOf([&] { cActor::startQuickTimeEvent(7, soldier); });
  EXPECT_EQ(linesWith(log, "kind 7 has no steps"), 1u);
  EXPECT_FALSE(running());
  EXPECT_EQ(int32_t{cActor::quickTimeBusy}, -1);
  EXPECT_EQ(soldier->child, nullptr);
  for (int32_t kind : {0, -1, 7, 99}) {
    cActor::startQuickTimeEvent(kind, soldier);
    EXPECT_FALSE(running()) << kind;
  }
}

TEST_F(QuickTimeTest, TheMashMeterRisesOnPressesFallsToZeroAndFills) {
  struct Case {
    int32_t before;
    bool pressed;
    int32_t after;
    bool full;
  };
  const Case cases[] = {{0, false, 0, false},  {-1, false, 0, false}, {5, false, 4, false},
                        {-1, true, 7, false},  {12, true, 20, true},  {18, true, 20, true},
                        {20, false, 19, false}};
  for (const Case& c : cases) {
    cActor::mashMeter = c.before;
    cGame::keysPressed = c.pressed ? GK_FIRE : 0;
    EXPECT_EQ(cActor::updateHoldMeter(hero, GK_ACTION, 20, 8, 1), c.full) << c.before;
    EXPECT_EQ(int32_t{cActor::mashMeter}, c.after) << c.before;
  }
  cGame::keysPressed = 0;
  EXPECT_TRUE(callsOf([&] { cActor::updateHoldMeter(hero, GK_ACTION, 20, 8, 1); }).empty());
}

using QuickTimeScript = LevelTest;

TEST_F(QuickTimeScript, ScriptsStartAndRunTheDuelBetweenFrames) {
  const char* text =
      "@1 do start-level 0\n"
      "@80 press FIRE\n"
      "@81 expect cGame::gameState GS_PLAY\n"
      "@85 do quick-time 5 30\n"
      "@85 do quick-time-frame\n"
      "@85 expect cActor::quickTimeKind 5\n"
      "@85 expect cActor::quickTimeBusy 1\n"
      "@85 expect player.anim 124\n"
      "@85 expect cActor::quickTimeTarget nonnull\n"
      "@86 do quick-time 5 99\n";
  harness::Script script;
  std::string error;
  ASSERT_TRUE(harness::parseScript(text, "quick.km", "", &script, &error)) << error;
  const harness::RunResult r = harness::runScript(h, script, {});
  ASSERT_EQ(r.failures.size(), 1u);
  EXPECT_NE(
      r.failures[0].text.find("quick.km:10: frame 86: do quick-time 5 99: no actor has id 99"),
      std::string::npos)
      << r.failures[0].text;

  for (const char* bad :
       {"@1 do quick-time 5", "@1 do quick-time-frame 1", "@1 do quick-time five 30"})
    EXPECT_FALSE(harness::parseScript(bad, "bad.km", "", &script, &error)) << bad;
}

}  // namespace
}  // namespace gametest
