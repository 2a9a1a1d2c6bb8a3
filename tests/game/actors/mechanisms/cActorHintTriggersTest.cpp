// The hint trigger (type 113) played frame by frame with the keys of each
// frame: which scene it starts and when, by key set A or B, empty sets,
// plain, hold-still and mash modes, the time-out, the idle hint of option 4,
// re-arming (its timer only grows); the scene origin with and without a
// linked actor; the options 1, 2, 4, 8 and 0x40; a scene id the level
// lacks. And the cut-scene trigger (type 145) and the power point's flag.
#include <utility>

#include "game/harness/CameraReads.h"
#include "tests/support/game/ActorTestSupport.h"
#include "tests/support/game/CutsceneTestSupport.h"
#include "tests/support/game/PlatformTestSupport.h"

namespace gametest {
namespace {

// Scenes 11 (key set A), 12 (key set B), 13 (failure) of five ticks, and
// 30, another scene of twenty.
constexpr const char* kScenes =
    "scene 11\n  track camera\n    key 0: to 0 0\n    key 4: to 0 0\n"
    "scene 12\n  track camera\n    key 0: to 0 0\n    key 4: to 0 0\n"
    "scene 13\n  track camera\n    key 0: to 0 0\n    key 4: to 0 0\n"
    "scene 30\n  track camera\n    key 0: to 0 0\n    key 19: to 0 0\n";
constexpr int32_t kA = 11, kB = 12, kFail = 13, kOther = 30;

// The trigger's box is {350, 300, 450, 400}; the hero stands in it at
// (400, 383).
struct T {
  int32_t p7 = 0, follow = -1, timeout = 0, keysA = GK_6, keysB = GK_4, sceneA = kA, sceneB = -1,
          originX = 0, originY = 0, options = 0, failure = kFail, repeat = 0;
};

// Keys pressed in frames from-to.
struct Press {
  int from, to;
  int32_t keys;
};

using Starts = std::vector<std::pair<int32_t, int>>;  // scene id, frame

class HintTriggerTest : public PlatformContactTestBase {
 protected:
  void SetUp() override {
    PlatformContactTestBase::SetUp();
    cGame::cutsceneFreeze = 0;
    cGame::loadCutscenes(byteArrayOf(sceneBytes(kScenes)));
    cActor::mashMeter = 0;
    cActor::heroControlLock = 0;
    cActor::hintSceneActive = 0;
    cActor::heroPowerMode = 0;
    cGame::keyHintShown = 0;
    place(400, 383);
  }
  void TearDown() override {
    cGame::endAllCutscenes();
    cGame::keysPressed = 0;
    PlatformContactTestBase::TearDown();
  }

  static cActor* trigger(int32_t id, const T& t, int32_t x = 350, int32_t y = 300) {
    const std::vector<int32_t> values = {
        cActor::HINT_TRIGGER, id,        x,         y,          0,          0,        0,
        t.p7,                 0,         t.follow,  0,          t.timeout,  100,      100,
        0,                    t.keysA,   t.keysB,   t.sceneA,   t.sceneB,   t.originX, t.originY,
        0,                    t.options, t.failure, t.repeat};
    cActor* a = actorFromParams(values);
    cGame::addActor(a);
    return a;
  }
  static int32_t stateOf(int32_t id) { return ShortArray::get(cGame::cutsceneStates, cGame::findCutscene(id)); }
  static bool running(int32_t id) { return stateOf(id) >= 0; }

  // Frames from..to: the frame's keys, the trigger's update (while it is
  // listed), one tick of the running scenes. The scenes that started, with
  // their frame.
  static Starts play(cActor* t, const std::vector<Press>& presses, int from, int to) {
    Starts starts;
    ShortArray* states = cGame::cutsceneStates;
    for (int f = from; f <= to; ++f) {
      cGame::stateFrames = f;
      cGame::keysPressed = 0;
      for (const Press& p : presses)
        if (p.from <= f && f <= p.to) cGame::keysPressed |= p.keys;
      std::vector<int32_t> before;
      for (int32_t i = 0; i < states->length; ++i) before.push_back(ShortArray::get(states, i));
      if (listedNow(t)) cActor::updateHintTrigger(t);
      for (int32_t i = 0; i < states->length; ++i)
        if (ShortArray::get(states, i) == 0 && before[static_cast<size_t>(i)] != 0)
          starts.emplace_back(ShortArray::get(cGame::cutsceneIds, i), f);
      cGame::updateCutscenes();
    }
    cGame::keysPressed = 0;
    return starts;
  }
};

TEST_F(HintTriggerTest, TheKeysChooseTheSceneAndTheFrameItStarts) {
  struct Case {
    const char* what;
    T t;
    std::vector<Press> presses;
    int frames;
    Starts want;
  };
  const T ab{.sceneB = kB};
  const T holdStill{.keysA = GK_2 | GK_4 | GK_6 | GK_8, .options = 0x10};
  const T mash{.keysA = GK_5, .options = 0x20};
  const Case cases[] = {
      {"set A (6) by RIGHT", ab, {{3, 3, GK_RIGHT}}, 10, {{kA, 3}}},
      {"set A (6) by the digit", ab, {{3, 3, GK_6}}, 10, {{kA, 3}}},
      {"set B (4) by LEFT", ab, {{3, 3, GK_LEFT}}, 10, {{kB, 3}}},
      {"set A of 5 by FIRE (the action)", {.keysA = GK_5}, {{2, 2, GK_FIRE}}, 10, {{kA, 2}}},
      {"a key of neither set", ab, {{3, 3, GK_UP}}, 10, {}},
      {"set A not pressed: nothing", {}, {}, 10, {}},
      {"set A empty: at once", {.keysA = 0}, {}, 3, {{kA, 1}}},
      {"both sets empty: B wins", {.keysA = 0, .keysB = 0, .sceneB = kB}, {}, 3, {{kB, 1}}},
      {"no set A (-1), set B empty", {.keysB = 0, .sceneA = -1, .sceneB = kB}, {}, 3, {{kB, 1}}},
      {"the time-out gives the failure scene", {.timeout = 4}, {}, 10, {{kFail, 5}}},
      {"a time-out without a failure scene", {.timeout = 4, .failure = -1}, {}, 10, {}},
      {"the key before the time-out", {.timeout = 4}, {{4, 4, GK_RIGHT}}, 10, {{kA, 4}}},
      {"hold still: a second from the first frame", holdStill, {}, 30, {{kA, 17}}},
      {"hold still: a second from the last press", holdStill, {{1, 5, GK_RIGHT}}, 30, {{kA, 21}}},
      {"hold still: other keys do not count", holdStill, {{1, 5, GK_FIRE}}, 30, {{kA, 17}}},
      {"mash every frame", mash, {{1, 30, GK_FIRE}}, 30, {{kA, 8}}},
      {"mash every other frame", mash,
       {{1, 1, GK_FIRE}, {3, 3, GK_FIRE}, {5, 5, GK_FIRE}, {7, 7, GK_FIRE}, {9, 9, GK_FIRE},
        {11, 11, GK_FIRE}, {13, 13, GK_FIRE}, {15, 15, GK_FIRE}, {17, 17, GK_FIRE}},
       30, {{kA, 17}}},
      {"30 idle mash frames give the failure scene", mash, {}, 40, {{kFail, 30}}},
      {"option 4: the idle hint after 15 frames", {.options = 4}, {}, 20, {{kFail, 16}}},
      {"option 4 without a failure scene", {.options = 4, .failure = -1}, {}, 20, {}},
  };
  for (const Case& c : cases) {
    cGame::resetCutscenes();
    cActor::mashMeter = 0;
    cActor* t = trigger(7, c.t);
    EXPECT_EQ(play(t, c.presses, 1, c.frames), c.want) << c.what;
    cGame::endAllCutscenes();
    cGame::removeActor(t);
  }
}

TEST_F(HintTriggerTest, WaitingInsideCountsFramesAndShowsTheKeyPrompt) {
  cActor* t = trigger(7, {});
  place(700, 383);  // outside
  play(t, {}, 1, 3);
  EXPECT_EQ(t->timer, 0);
  EXPECT_EQ(int32_t{cGame::keyHintShown}, 0);
  place(400, 383);
  play(t, {}, 4, 6);
  EXPECT_EQ(t->timer, 3);
  EXPECT_EQ(int32_t{cGame::keyHintShown}, 1);
  EXPECT_EQ(t->aiState, 0);
  // Without a key set A the prompt stays off.
  cGame::keyHintShown = 0;
  cActor* b = trigger(8, {.sceneA = -1, .sceneB = kB});
  play(b, {}, 7, 8);
  EXPECT_EQ(int32_t{cGame::keyHintShown}, 0);
}

TEST_F(HintTriggerTest, ARemovedTriggerAndARearmedOneWhoseTimerOnlyGrows) {
  // Not re-armed: removed once its scene has played (five ticks).
  cActor* once = trigger(7, {.timeout = 12});
  EXPECT_EQ(play(once, {{2, 2, GK_RIGHT}}, 1, 12), (Starts{{kA, 2}}));
  EXPECT_FALSE(listedNow(once));
  // Re-armed: back to waiting when its scene has ended, the scenes reset;
  // its timer (3 frames inside before the scene, none during it) goes on,
  // so its time-out of 4 gives the failure scene on the second frame of
  // waiting.
  cActor* again = trigger(8, {.timeout = 4, .repeat = 1});
  Starts starts;
  std::vector<int> rearmed;  // the frames it went back to waiting
  for (int f = 1; f <= 20; ++f) {
    const int32_t before = again->aiState;
    for (const auto& s : play(again, {{3, 3, GK_RIGHT}}, f, f)) starts.push_back(s);
    if (before == 1 && again->aiState == 0) rearmed.push_back(f);
  }
  ASSERT_GE(starts.size(), 3u);
  ASSERT_GE(rearmed.size(), 2u);
  EXPECT_EQ(starts[0], (std::pair<int32_t, int>{kA, 3}));
  EXPECT_EQ(starts[1], (std::pair<int32_t, int>{kFail, rearmed[0] + 2})) << "timer 4, then 5";
  EXPECT_EQ(starts[2], (std::pair<int32_t, int>{kFail, rearmed[1] + 1})) << "at once";
  EXPECT_TRUE(listedNow(again));
  EXPECT_GT(again->timer, 4);
}

TEST_F(HintTriggerTest, TheSceneOriginIsTheTriggersOrItsLinkedActorsPlace) {
  struct Case {
    const char* what;
    bool linked;
    std::pair<int32_t, int32_t> trigger, origin;
  };
  const Case cases[] = {
      {"its own place", false, {350, 300}, {300, 320}},
      {"the linked actor's, which it follows", true, {1000, 200}, {950, 220}},
  };
  for (const Case& c : cases) {
    cGame::resetCutscenes();
    cActor::hintSceneActive = 0;
    cActor* t = trigger(7, {.keysA = 0, .originX = 50, .originY = -20});
    cActor* l = nullptr;
    if (c.linked) {
      // Made where the trigger was made (its parameters 2 and 3), now at
      // (1000, 200); the hero stands in the trigger there.
      l = listedActor(40, 39);
      l->params = ShortArray::newArray(4);
      ShortArray::set(l->params, 2, 350);
      ShortArray::set(l->params, 3, 300);
      cActor::setPosition(l, 1000, 200);
      t->linked = l;
      place(1050, 290);
    } else {
      place(400, 383);
    }
    EXPECT_EQ(play(t, {}, 1, 1), (Starts{{kA, 1}})) << c.what;
    EXPECT_EQ((std::pair<int32_t, int32_t>{t->x, t->y}), c.trigger) << c.what;
    EXPECT_EQ(int32_t{cActor::hintSceneActive}, 1) << c.what;
    EXPECT_EQ((std::pair<int32_t, int32_t>{cActor::sceneOriginX, cActor::sceneOriginY}), c.origin) << c.what;
    cGame::endAllCutscenes();
    cGame::removeActor(t);
    if (l) cGame::removeActor(l);
  }
}

TEST_F(HintTriggerTest, TheOptionsHoldTheHeroLockItsControlsAndGivePowerMode2) {
  // 2: the hero frozen while inside, in every state; 0x40: the controls
  // locked while waiting inside, released once the scene plays.
  cActor* t = trigger(7, {.options = 2 | 0x40 | 1});
  place(700, 383);
  play(t, {}, 1, 1);
  EXPECT_FALSE(bool{hero->freeze});
  EXPECT_EQ(int32_t{cActor::heroControlLock}, 0);
  place(400, 383);
  play(t, {}, 2, 2);
  EXPECT_TRUE(bool{hero->freeze});
  EXPECT_EQ(int32_t{cActor::heroControlLock}, 1);
  hero->freeze = false;
  EXPECT_EQ(play(t, {{3, 3, GK_RIGHT}}, 3, 3), (Starts{{kA, 3}}));
  EXPECT_EQ(int32_t{cActor::heroControlLock}, 1) << "set in the frame of the choice";
  play(t, {}, 4, 4);
  EXPECT_TRUE(bool{hero->freeze});
  EXPECT_EQ(int32_t{cActor::heroControlLock}, 0);
  EXPECT_EQ(int32_t{cActor::heroPowerMode}, 0);
  // 1: power mode 2 once the scene has ended.
  play(t, {}, 5, 10);
  EXPECT_FALSE(listedNow(t));
  EXPECT_EQ(int32_t{cActor::heroPowerMode}, 2);
  EXPECT_EQ(int32_t{cActor::heroPowerTime}, 15);
  EXPECT_EQ(hero->anim, 173);
}

TEST_F(HintTriggerTest, WithOption4AChoiceWaitsForTheRunningScene) {
  struct Case {
    const char* what;
    int32_t p7;
    bool freezes;
  };
  const Case cases[] = {{"p7 0", 0, false}, {"p7 999 freezes for the deferred start", 999, true},
                        {"p7 99 too", 99, true}};
  for (const Case& c : cases) {
    cGame::resetCutscenes();
    cGame::cutsceneFreeze = 0;
    cGame::startCutscene(cGame::findCutscene(kOther), false, false);
    cActor* t = trigger(7, {.p7 = c.p7, .keysA = 0, .originX = 50, .options = 4});
    EXPECT_EQ(play(t, {}, 1, 1), Starts{}) << c.what;
    EXPECT_EQ(t->aiState, 2) << c.what;
    EXPECT_EQ(t->sequenceId, kA) << c.what;
    EXPECT_EQ(cActor::sceneOriginX, 300) << c.what;
    // Scene 30 plays out (twenty ticks); the choice starts on the next frame.
    const Starts starts = play(t, {}, 2, 30);
    ASSERT_EQ(starts.size(), 1u) << c.what;
    EXPECT_EQ(starts[0].first, kA) << c.what;
    EXPECT_FALSE(running(kOther)) << c.what;
    EXPECT_EQ(cGame::cutsceneFreeze != 0, c.freezes && running(kA)) << c.what;
    EXPECT_EQ(int32_t{cActor::hintSceneActive}, running(kA) ? 1 : 0) << c.what;
    cGame::endAllCutscenes();
    cGame::removeActor(t);
  }
}

TEST_F(HintTriggerTest, WithOption8TheChoiceEndsTheRunningScenesAndUnfreezesTheActors) {
  struct Case {
    const char* what;
    int32_t options, p7;
    bool otherEnds, freeze;
  };
  const Case cases[] = {
      {"option 8, p7 99: the others frozen again for the scene", 8, 99, true, true},
      {"option 8, p7 0", 8, 0, true, false},
      {"without option 8 both run", 0, 0, false, false},
  };
  for (const Case& c : cases) {
    cGame::resetCutscenes();
    cGame::cutsceneFreeze = 1;
    cGame::startCutscene(cGame::findCutscene(kOther), false, false);
    cActor* frozen = listedActor(40, 39);
    frozen->freeze = true;
    cActor* t = trigger(7, {.p7 = c.p7, .keysA = 0, .options = c.options});
    EXPECT_EQ(play(t, {}, 1, 1), (Starts{{kA, 1}})) << c.what;
    EXPECT_EQ(running(kOther), !c.otherEnds) << c.what;
    if (c.otherEnds) {
      EXPECT_FALSE(bool{frozen->freeze}) << c.what;
      EXPECT_EQ(cGame::cutsceneFreeze != 0, c.freeze) << c.what;
      EXPECT_EQ(int32_t{cActor::hintSceneActive}, 1) << c.what << ": the hint scene keeps its origin";
    }
    cGame::endAllCutscenes();
    cGame::removeActor(t);
    cGame::removeActor(frozen);
  }
}

TEST_F(HintTriggerTest, ASceneIdTheLevelLacksStartsNothing) {
  cActor* t = trigger(7, {.keysA = 0, .sceneA = 77});
  EXPECT_EQ(play(t, {}, 1, 3), Starts{});
  EXPECT_FALSE(listedNow(t));  // as if the scene had played
  cActor* failing = trigger(8, {.timeout = 2, .failure = 78, .repeat = 1});
  EXPECT_EQ(play(failing, {}, 4, 12), Starts{});
  EXPECT_TRUE(listedNow(failing));
}

TEST_F(HintTriggerTest, InPlayTheHarnessListsTheScenesStartedWithTheirFrames) {
  cActor* t = trigger(7, {.keysA = 0, .options = 0x40});
  t->flags |= cActor::kFlagAlwaysActive;
  h.takeEvents();
  frames(1);
  const int32_t first = h.frames();
  frames(2);
  EXPECT_EQ(harness::scenesStarted(h.takeEvents()),
            (std::vector<harness::SceneStart>{{first, cGame::findCutscene(kA)}}));
  // A scene started from outside the actor pass counts too.
  cGame::startCutscene(cGame::findCutscene(kOther), false, false);
  frames(1);
  EXPECT_EQ(harness::scenesStarted(h.takeEvents()),
            (std::vector<harness::SceneStart>{{h.frames(), cGame::findCutscene(kOther)}}));
}

class CutsceneTriggerTest : public HintTriggerTest {
 protected:
  static cActor* sceneTrigger(int32_t id, int32_t scene) {
    const std::vector<int32_t> values = {cActor::CUTSCENE_TRIGGER, id, 350, 300, 0, 0, 0, scene};
    cActor* a = actorFromParams(values);
    cGame::addActor(a);
    return a;
  }
};

TEST_F(CutsceneTriggerTest, ItPlaysItsSceneOnceThePowerPointEffectHasEnded) {
  struct Case {
    const char* what;
    int32_t scene;
    bool ended;
    bool starts, flagAfter;
  };
  const Case cases[] = {
      {"the effect has ended", kA, true, true, false},
      {"the effect has not ended", kA, false, false, false},
      {"no scene (0): the flag stays for another", 0, true, false, true},
      {"a scene the level lacks: nothing starts", 77, true, false, false},
  };
  for (const Case& c : cases) {
    cGame::resetCutscenes();
    cActor* t = sceneTrigger(7, c.scene);
    cActor::powerEnded = c.ended ? 1 : 0;
    cActor::updateCutsceneTrigger(t);
    EXPECT_EQ(running(kA), c.starts) << c.what;
    EXPECT_EQ(cActor::powerEnded != 0, c.flagAfter) << c.what;
    EXPECT_TRUE(listedNow(t)) << c.what;
    EXPECT_EQ(t->layer, 0) << c.what;
    // Once: the next frame starts nothing again.
    cGame::endAllCutscenes();
    cGame::resetCutscenes();
    cActor::updateCutsceneTrigger(t);
    EXPECT_EQ(running(kA), false) << c.what;
    cGame::removeActor(t);
  }
  cActor::powerEnded = 0;
}

}  // namespace
}  // namespace gametest
