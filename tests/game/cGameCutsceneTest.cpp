// The cut-scenes on level 0 of the demo data: the kit's scenes through the
// loader's tables, malformed entries, and the player's ticks, commands and
// scripted events.
#include <algorithm>

#include "game/flow/SaveData.h"
#include "game/flow/SoundPlayer.h"
#include "tests/support/game/CutsceneTestSupport.h"
#include "tests/support/runtime/RuntimeContext.h"
#include "tests/support/wince/scoped_env.h"

namespace gametest {
namespace {

// Looks for the prefix at the very start of each string; rfind with position 0 cannot match
// further in.
bool anyStarts(const std::vector<std::string>& v, const std::string& prefix) {
  return std::any_of(v.begin(), v.end(), [&](const std::string& s) { return s.rfind(prefix, 0) == 0; });
}

// ---- the loader ---------------------------------------------------------------------------------

// Scenes of every track kind, and each track's bytes as the loader must copy
// them: the kit's bytes of its key frames, then the first key frame's offset.
const char* const kEveryKindSource =
    "scene 7\n"
    "  track camera\n"
    "    key 0: to-clamped 0 0; sound 30 1\n"
    "    key 9: centre 900 300\n"
    "  track actor 5\n"
    "    key 3: anim 2; set-flags 0x40\n"
    "  track puppet 1\n"
    "    key 0: to 10 20\n"
    "scene -2\n"
    "  track kind 9\n"
    "    key 1: op 125; mark\n"
    "  track kind 3 40\n"
    "scene 7\n";

// Holds the table check that runs twice: once on an ordinary heap and once, in the derived
// fixture, with blocks moving during the load.
class CutsceneLoad : public CutsceneTest {
 protected:
  // Loads kEveryKindSource and checks the tables against the kit's bytes.
  void loadEveryKind() {
    // The kit's bytes are kept after the load, since the expected track contents are cut out of
    // them below.
    const std::vector<uint8_t> bytes = sceneBytes(kEveryKindSource);
    loadBytes(bytes);
    ASSERT_EQ(sceneCount(), 3);
    EXPECT_EQ(cGame::findCutscene(7), 0);  // the first of two
    EXPECT_EQ(cGame::findCutscene(-2), 1);
    EXPECT_EQ(cGame::findCutscene(8), -1);
    EXPECT_EQ(get("cGame::cutsceneFollowUp"), -1);
    // Each track's bytes as the kit wrote them, then the first key frame's
    // offset; the read offset starts there.
    struct Case {
      // The begin offsets follow from the entry's layout: one count byte and a five-byte scene
      // header put the first track at 6. Its 25 bytes lead to 31, the next 17 to 48, and the next
      // 14 to 62; the second scene's header then puts its first track at 67. A track header takes
      // 4 bytes, or 6 when it names a subject.
      int scene, track;
      size_t begin, length;
      int first;
    } cases[] = {
        {0, 0, 6, 4 + 3 + 5 + 5 + 3 + 5, 4},  // two key frames: "to-clamped", "sound"; "centre"
        {0, 1, 31, 6 + 3 + 3 + 5, 6},
        {0, 2, 48, 6 + 3 + 5, 6},
        {1, 0, 67, 4 + 3 + 1 + 1, 4},
        {1, 1, 76, 6, 6},
    };
    for (const Case& c : cases) {
      std::vector<uint8_t> expected(bytes.begin() + static_cast<long>(c.begin),
                                    bytes.begin() + static_cast<long>(c.begin + c.length));
      // The offset is appended as two bytes, low byte first. Every offset here is below 256, so
      // the high byte is 0.
      expected.push_back(static_cast<uint8_t>(c.first));
      expected.push_back(0);
      EXPECT_EQ(bytesOf(track(c.scene, c.track)), expected) << c.scene << "/" << c.track;
      EXPECT_EQ(readPos(c.scene, c.track), c.first) << c.scene << "/" << c.track;
    }
  }
};

TEST_F(CutsceneLoad, KitScenesOfEveryKindLandInTheTables) {
  loadEveryKind();
  // A scene's state is -1 while it has not been started, the number of its next tick while it
  // runs, and -2 once it has ended.
  for (int i = 0; i < 3; ++i) EXPECT_EQ(state(i), -1);
  // A track without key frames is done from the start; a scene without
  // tracks ends at its first tick.
  start(7);
  // The third scene shares id 7 with the first, and a search finds the first, so this one has to
  // be started by its index.
  cGame::startCutscene(2, false, false);
  ticks(1);
  // The scene without tracks is over after one tick, while scene 0, which has key frames up to
  // time 9, goes on to tick 1.
  EXPECT_EQ(state(2), -2);
  EXPECT_EQ(state(0), 1);
}

// Every allocation moves the movable blocks and collects: the tables the
// loader allocates scene by scene move the entry's own bytes, which it still
// copies from.
class CutsceneLoadMovingHeaps : public CutsceneLoad {
 protected:
  void SetUp() override {
    // Set before the base set-up, so whatever that allocates already moves and collects as well.
    env_.set("KM_HEAP_MOVE_EVERY_ALLOC", "1").set("KM_GC_EVERY_ALLOC", "1").reload();
    CutsceneLoad::SetUp();
  }
  ScopedEnv env_;
};

TEST_F(CutsceneLoadMovingHeaps, TheTracksAreCopiedFromTheEntryWhereverItMoves) { loadEveryKind(); }

TEST_F(CutsceneTest, MalformedEntriesKeepWhatHoldsTogether) {
  // The layout the malformed rows vary: the scene count; the id in two bytes, the track count and
  // two more bytes; a four-byte track header whose last two bytes count the key frames; then the
  // key frame's time, 5, in two bytes and its op count, 0.
  const std::vector<uint8_t> good = {1, 1, 0, 1, 0, 0, 1, 0, 1, 0, 5, 0, 0};  // one scene, id 1
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
    int32_t scenes;   // the tables' scenes
    const char* log;  // the start of the loader's log line, or null for none
  } cases[] = {
      {"an empty entry", {}, 0, "cGame::loadCutscenes: no scene count; 0 scene(s) kept"},
      {"no scenes", {0}, 0, nullptr},
      {"a negative scene count", {0xFD, 1, 0, 1, 0, 0}, 0, nullptr},
      {"a count past the end",
       {2, 1, 0, 1, 0, 0, 1, 0, 1, 0, 5, 0, 0},
       1,
       "cGame::loadCutscenes: scene 1 (of 2) runs past the end of the 13 bytes: the header is cut "
       "short; 1 scene(s) kept"},
      {"a track count past the end", {1, 1, 0, 3, 0, 0, 1, 0, 0, 0}, 0,
       "cGame::loadCutscenes: scene 0 (of 1) runs past the end of the 10 bytes: track 1: a track header"},
      {"a negative track count: no tracks", {1, 1, 0, 0x80, 0, 0}, 1, nullptr},
      {"a key-frame count past the end", {1, 1, 0, 1, 0, 0, 1, 0, 4, 0, 5, 0, 0}, 0,
       "cGame::loadCutscenes: scene 0 (of 1) runs past the end of the 13 bytes: track 0: key frame 1"},
      {"a negative key-frame count: none", {1, 1, 0, 1, 0, 0, 1, 0, 4, 0x80}, 1, nullptr},
      {"an actor track's subject cut short", {1, 1, 0, 1, 0, 0, 2, 0, 5}, 0,
       "cGame::loadCutscenes: scene 0 (of 1) runs past the end of the 9 bytes: track 0: a track header"},
      {"an op count past the end", {1, 1, 0, 1, 0, 0, 1, 0, 1, 0, 5, 0, 2, 103}, 0,
       "cGame::loadCutscenes: scene 0 (of 1) runs past the end of the 14 bytes: track 0: an op of key "
       "frame 0 is missing"},
      {"short arguments", {1, 1, 0, 1, 0, 0, 1, 0, 1, 0, 5, 0, 1, 31, 1, 0, 2}, 0,
       "cGame::loadCutscenes: scene 0 (of 1) runs past the end of the 17 bytes: track 0: op 31 of key "
       "frame 0 has short arguments"},
      {"a command's short arguments", {1, 1, 0, 1, 0, 0, 1, 0, 1, 0, 5, 0, 1, 100, 1, 0, 2, 0, 3}, 0,
       "cGame::loadCutscenes: scene 0 (of 1) runs past the end of the 19 bytes: track 0: op 100"},
      {"ops 119-127 and negative ones take no bytes",
       {1, 1, 0, 1, 0, 0, 1, 0, 1, 0, 5, 0, 11, 119, 120, 121, 122, 123, 124, 125, 126, 127, 0xFF, 0x80},
       1, nullptr},
      {"bytes after the last scene are not read", {1, 1, 0, 1, 0, 0, 1, 0, 1, 0, 5, 0, 0, 9, 9}, 1, nullptr},
  };
  for (const Case& c : cases) {
    // A scene that runs past the end is dropped whole, and the scenes before it stay: the count of
    // 2 with bytes for one scene keeps 1. Negative counts are taken as none and are not logged.
    const std::vector<std::string> log = rt::logLinesOf([&] { loadBytes(c.bytes); });
    EXPECT_EQ(sceneCount(), c.scenes) << c.what;
    if (c.log) {
      EXPECT_TRUE(anyStarts(log, c.log)) << c.what << ": " << (log.empty() ? "no log" : log[0]);
    } else {
      // Just the loader's own lines are ruled out here; other code may log during the load.
      EXPECT_FALSE(anyStarts(log, "cGame::loadCutscenes")) << c.what;
    }
    // Whatever was kept plays without reading past its bytes.
    for (int32_t s = 0; s < sceneCount(); ++s) cGame::startCutscene(s, false, false);
    // Ten ticks carry the kept scenes past their latest key frame time, 5, so all of their bytes
    // are consumed.
    ticks(10);
  }
  // Puts one known scene into the tables, so that the null load afterwards has something it could
  // lose.
  loadBytes(good);
  EXPECT_EQ(sceneCount(), 1);
  // Null data (no entry 1) leaves the tables as they were.
  cGame::loadCutscenes(nullptr);
  EXPECT_EQ(sceneCount(), 1);
}

// With one scene in the table, the indices just below it, just past it and far past it are all
// refused with a log line, and the scene that is there stays idle.
TEST_F(CutsceneTest, AnIndexOutsideTheTableStartsNothing) {
  load("scene 1\n  track camera\n    key 5:\n");
  for (int32_t index : {-1, 1, 200}) {
    const std::vector<std::string> log = rt::logLinesOf([&] { cGame::startCutscene(index, true, true); });
    EXPECT_TRUE(anyStarts(log, "cGame::startCutscene: no scene " + std::to_string(index))) << index;
    EXPECT_EQ(state(0), -1);
    EXPECT_FALSE(cGame::isCutsceneActive());
  }
  // With the tables freed, the search answers -1, and passing that straight to the start is
  // allowed: it logs and starts nothing. Callers need no check of their own.
  cGame::freeCutscenes();
  const std::vector<std::string> log = rt::logLinesOf([] { cGame::startCutscene(cGame::findCutscene(1), true, true); });
  EXPECT_TRUE(anyStarts(log, "cGame::startCutscene: no scene -1 (the level has 0)"));
}

// ---- the player ---------------------------------------------------------------------------------

TEST_F(CutsceneTest, ATargetIsApproachedByTheRestOverTheTicksLeftAndReachedAtTickT) {
  freshCast();
  cActor* a = placed(5, 100, 50);
  // The key frame at 6 keeps the scene running after the target is reached at 4, so the last row
  // can show that the actor stays on it.
  load("scene 1\n  track actor 5\n    key 4: to 200 10; scale 60\n    key 6:\n");
  a->spriteScale = 100;
  start(1);
  // now 0: 100 + 100 / 5; now 1: 120 + 80 / 4; ... now 4: on the target.
  const int32_t xs[] = {120, 140, 160, 180, 200, 200};
  // The same division as for x: the rest of -40 over 5 ticks gives -8 a tick, for the scale from
  // 100 to 60 as well.
  const int32_t ys[] = {42, 34, 26, 18, 10, 10};
  const int32_t scales[] = {92, 84, 76, 68, 60, 60};
  for (int i = 0; i < 6; ++i) {
    ticks(1);
    EXPECT_EQ(a->x, xs[i]) << "tick " << i;
    EXPECT_EQ(a->y, ys[i]) << "tick " << i;
    // The fixed-point position is kept in step with the pixel one, at 256 units a pixel.
    EXPECT_EQ(a->fx, xs[i] * 256) << "tick " << i;
    EXPECT_EQ(a->scale, scales[i]) << "tick " << i;
    EXPECT_EQ(a->targetScale, scales[i]) << "tick " << i;
    EXPECT_TRUE(a->freeze) << "the subject's own behaviour does not run";
  }
  // The six ticks above were 0 to 5. This one is tick 6, the last key frame's time, and the scene
  // ends within it.
  ticks(1);
  EXPECT_EQ(state(0), -2);
}

// The target 20, 10 is absolute unless a hint scene or a quick-time sequence runs; then the scene
// origin is added: 20 + 300 and 10 + 200. A quick-time kind of 0 counts as running, and -1 means
// none.
TEST_F(CutsceneTest, ASceneTargetIsRelativeToTheSceneOriginWhileAFinisherOrAHintRuns) {
  struct Case {
    const char* what;
    int32_t quickTime, hint;
    int32_t x, y;
  };
  const Case cases[] = {
      {"neither", -1, 0, 20, 10},
      {"a hint scene", -1, 1, 320, 210},
      {"a quick-time sequence", 0, 0, 320, 210},
  };
  for (const Case& c : cases) {
    freshCast();
    cActor* a = placed(5, 100, 50);
    // A target at key frame 0 is reached on the first tick, so one tick shows the whole result.
    load("scene 1\n  track actor 5\n    key 0: to-scene 20 10\n    key 3:\n");
    start(1);
    cActor::quickTimeKind = c.quickTime;
    cActor::hintSceneActive = c.hint;
    cActor::sceneOriginX = 300;
    cActor::sceneOriginY = 200;
    ticks(1);
    EXPECT_EQ(a->x, c.x) << c.what;
    EXPECT_EQ(a->y, c.y) << c.what;
    // These are statics that outlast the case, so they go back to their idle values before the
    // next one.
    cActor::quickTimeKind = -1;
    cActor::hintSceneActive = 0;
  }
}

// When a scene has already passed a key frame's time, plain ops such as set-flags still take
// effect, but its target and its events are dropped.
TEST_F(CutsceneTest, APastKeyFramesFromOpsRunOnceAndItsTargetIsNotSet) {
  freshCast();
  cActor* a = placed(5, 100, 50);
  load("scene 1\n  track actor 5\n    key 3: set-flags 0x40; to 900 900; event 2 0\n    key 20: \n");
  start(1);
  ShortArray::set(cGame::cutsceneStates, 0, 10);  // the scene is past the key frame's time
  cGame::letterboxTarget = 100;
  ticks(1);
  EXPECT_EQ(a->flags & 0x40, 0x40);
  EXPECT_EQ(a->x, 100) << "a past frame sets no target";
  EXPECT_EQ(get("cGame::letterboxTarget"), 100) << "nor runs its events";
  // Clearing the bit by hand makes a second run of the op visible, because it would set the bit
  // again.
  a->flags &= ~0x40;
  ticks(1);
  EXPECT_EQ(a->flags & 0x40, 0) << "once";
  // The read offset now stands at the key frame of time 20: 6 bytes of track header, 3 of key
  // frame header and three ops of 5 bytes, 24 in all.
  EXPECT_EQ(readPos(0, 0), 6 + 3 + 5 + 5 + 5);
}

TEST_F(CutsceneTest, APuppetIsMadeAtItsFirstTickAndPlacedThere) {
  freshCast();
  load("scene 1\n  track camera\n    key 2:\n  track puppet 1\n    key 0: to 300 383; anim 0\n    key 2: to 340 383\n");
  start(1);
  ticks(1);
  // A puppet's id is built from its sprite slot, scene index and track index: slot 1, scene 0 and
  // track 1 give 65537. The camera track comes first, so the puppet's is track 1.
  const int32_t id = (1 << 16) + (0 << 8) + 1;
  cActor* p = cGame::findCutsceneActor(id);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->x, 300);
  EXPECT_EQ(p->y, 383);
  EXPECT_EQ(p->layer, 200);
  EXPECT_FALSE(p->facing);
  EXPECT_EQ(get("cActor::lastSpawned"), 0);
  ticks(1);
  EXPECT_EQ(cGame::findCutsceneActor(id), p) << "made once";
  // At tick 1 the remaining 40 pixels are spread over two ticks, so x moves by 20.
  EXPECT_EQ(p->x, 320);
  ticks(2);
  EXPECT_EQ(state(0), -2);
  EXPECT_EQ(get("cGame::cutsceneActorCount"), 0) << "the scene's end empties the list";
}

// Each row ends in the same way: the track is skipped with one log line that gives the reason, and
// the scene does not wait for it.
TEST_F(CutsceneTest, PuppetsThatCannotBeMadeSkipTheirTrackLogged) {
  struct Case {
    const char* what;
    int slot;
    bool fill;
    const char* why;
  } cases[] = {
      {"a slot past the table", 66, false, "its sprite slot is not loaded"},
      {"a negative slot", -1, false, "its sprite slot is not loaded"},
      {"an unloaded slot", 65, false, "its sprite slot is not loaded"},
      {"an 11th puppet", 1, true, "the puppet list is full"},
  };
  for (const Case& c : cases) {
    freshCast();
    // The key frame at 30 would keep the scene running far beyond the two ticks below if the
    // skipped track still counted.
    load("scene 1\n  track puppet " + std::to_string(c.slot) + "\n    key 0: to 300 383\n    key 30:\n");
    // Emptied first, so that the ten actors added next fill the list exactly and the puppet would
    // be the eleventh.
    cGame::clearCutsceneActors();
    if (c.fill)
      for (int i = 0; i < 10; ++i) cGame::addCutsceneActor(loneActor(900 + i, 0));
    start(1);
    const std::vector<std::string> log = rt::logLinesOf([] { ticks(2); });
    EXPECT_EQ(std::count_if(log.begin(), log.end(),
                            [](const std::string& l) { return l.rfind("cGame::updateCutscenes: scene 0 track 0", 0) == 0; }),
              1)
        << c.what;
    EXPECT_TRUE(anyStarts(log, std::string("cGame::updateCutscenes: scene 0 track 0: the puppet of slot ") +
                                   std::to_string(c.slot) + " is left out: " + c.why))
        << c.what;
    EXPECT_EQ(state(0), -2) << c.what << ": the skipped track keeps nothing alive";
  }
}

// No actor 77 exists, so the scene does not wait for key frame 5: it ends on its first tick, and
// the bars open with it.
TEST_F(CutsceneTest, AnActorTrackWithoutItsActorKeepsNothingAlive) {
  freshCast();
  load("scene 1\n  track actor 77\n    key 5: to 0 0\n");
  start(1);
  ticks(1);
  EXPECT_EQ(state(0), -2);
  EXPECT_EQ(get("cGame::letterboxTarget"), 0);
}

TEST_F(CutsceneTest, TwoScenesRunTogetherAndTheBarsOpenWhenTheLastEnds) {
  freshCast();
  load("scene 1\n  track camera\n    key 2:\nscene 2\n  track camera\n    key 5:\n");
  start(1);
  start(2);
  EXPECT_EQ(get("cGame::letterboxTarget"), 100);
  // Ticks 0 to 2 end the first scene at its key frame 2 and leave the second about to play tick 3.
  // The bars depend on whether any scene still runs, so they stay at 100.
  ticks(3);
  EXPECT_EQ(state(0), -2);
  EXPECT_EQ(state(1), 3);
  EXPECT_TRUE(cGame::isCutsceneActive());
  EXPECT_EQ(get("cGame::letterboxTarget"), 100);
  ticks(3);
  EXPECT_EQ(state(1), -2);
  EXPECT_FALSE(cGame::isCutsceneActive());
  EXPECT_EQ(get("cGame::letterboxTarget"), 0);
}

// The idle scene sits between two running ones, so ending them has to look at each state and not
// stop at the first that is idle.
TEST_F(CutsceneTest, EndingAllEndsTheRunningScenesAndLeavesTheIdleOnes) {
  freshCast();
  load("scene 1\n  track camera\n    key 9:\nscene 2\n  track camera\n    key 9:\n"
       "scene 3\n  track camera\n    key 9:\n");
  start(1);
  start(3);
  ticks(2);
  EXPECT_EQ(get("cGame::letterboxTarget"), 100);
  // Takes effect at once: the states and the bars have changed before another tick runs.
  cGame::endAllCutscenes();
  EXPECT_EQ(state(0), -2);
  EXPECT_EQ(state(1), -1);  // never started: stays idle
  EXPECT_EQ(state(2), -2);
  EXPECT_FALSE(cGame::isCutsceneActive());
  EXPECT_EQ(get("cGame::letterboxTarget"), 0);
  // Nothing runs any more: a second call changes nothing.
  cGame::endAllCutscenes();
  EXPECT_EQ(state(1), -1);
}

// A follow-up is requested by a key frame and carried out when its scene ends. In between,
// starting another scene cancels it, and a skip keeps it from starting.
TEST_F(CutsceneTest, AFollowUpStartsAtTheEndUnlessCancelledOrSkipped) {
  const std::string source =
      "scene 1\n  track camera\n    key 1: follow-up 2\n    key 3:\nscene 2\n  track camera\n    key 3: follow-up -1\n"
      "scene 3\n  track camera\n    key 9:\n";
  struct Case {
    const char* what;
    bool startThird, skip;
    int32_t second;  // scene 2's state after scene 1's last tick
  } cases[] = {
      {"the follow-up starts (and has its first tick in the same pass)", false, false, 1},
      {"another scene started meanwhile cancels it", true, false, -1},
      {"a skip starts none", false, true, -1},
  };
  for (const Case& c : cases) {
    freshCast();
    load(source);
    start(1);
    ticks(2);  // tick 1 sets the follow-up
    // The script names scene id 2, while the pending value is its table index, 1.
    EXPECT_EQ(get("cGame::cutsceneFollowUp"), 1) << c.what;
    if (c.startThird) start(3);
    if (c.skip) cGame::cutsceneSkip = 1;
    // Ticks 2 and 3; scene 1 ends on the second of them. A follow-up that starts has played tick 0
    // by then, so its state is 1.
    ticks(2);
    // The flag is a static; left set, it would make the following cases skip too.
    cGame::cutsceneSkip = 0;
    EXPECT_EQ(state(0), -2) << c.what;
    EXPECT_EQ(state(1), c.second) << c.what;
    // A rewound track is back at 4, just after its header. Otherwise it stands past everything it
    // read: header 4, key frame 3, follow-up op 3, key frame 3, which makes 13.
    EXPECT_EQ(readPos(0, 0), c.second >= 0 ? 4 : 4 + 3 + 3 + 3) << c.what << ": rewound only for the follow-up";
  }
}

// The pending follow-up has to be cleared as scene 2 starts. If it stayed at 1, the end of scene 2
// would start scene 2 again, and the cut-scenes would never finish.
TEST_F(CutsceneTest, AFollowUpThatSetsNoneOfItsOwnEndsAndDoesNotStartItselfAgain) {
  freshCast();
  load("scene 1\n  track camera\n    key 1: follow-up 2\n    key 3:\nscene 2\n  track camera\n    key 5:\n");
  start(1);
  ticks(4);  // scene 1 ends, scene 2 starts
  EXPECT_EQ(state(1), 1);
  EXPECT_EQ(get("cGame::cutsceneFollowUp"), -1);
  // Scene 2 is at tick 1 and ends at tick 5, so six ticks take it past its end with one to spare.
  ticks(6);
  EXPECT_EQ(state(1), -2) << "scene 2 ended";
  ticks(3);
  EXPECT_EQ(state(1), -2) << "and stays ended";
  EXPECT_FALSE(cGame::isCutsceneActive());
  EXPECT_EQ(get("cGame::letterboxTarget"), 0);
}

TEST_F(CutsceneTest, TheRightSoftKeySkipsOnlyASkippableScene) {
  for (bool skippable : {true, false}) {
    freshCast();
    load("scene 1\n  track camera\n    key 30:\n");
    // The second argument decides whether the player may skip the scene. The same key press sets
    // the skip flag with true and leaves it at 0 with false.
    cGame::startCutscene(0, skippable, true);
    cGame::keysPressed = GK_SOFT_RIGHT;
    ticks(1);
    EXPECT_EQ(get("cGame::cutsceneSkip"), skippable ? 1 : 0);
    // The flag and the key are statics, so both are cleared before the loop starts the scene that
    // cannot be skipped.
    cGame::cutsceneSkip = 0;
    cGame::keysPressed = 0;
  }
}

// A skip plays the remaining ticks in one game frame, so sounds and state changes still happen,
// but dialogue, which would stop the play state, and the follow-up are left out.
TEST_F(CutsceneTest, ASkipPlaysTheRestButNoDialogueNorFollowUp) {
  freshCast();
  load("scene 1\n  track camera\n    key 5: dialogue 1 3; sound 22 1; follow-up 2\n    key 9:\n"
       "scene 2\n  track camera\n    key 9:\n");
  start(1);
  cGame::gameState = GS_PLAY;
  cGame::level = 0;
  // Sound 22 goes through the effects option; with it off, the check below could not tell a
  // skipped sound from a muted one.
  cGame::sfxEnabled = true;
  cGame::cutsceneSkip = 1;
  cGame::keysPressed = GK_SOFT_RIGHT;
  // One play frame is enough for a scene with key frames up to 9, because the skip flag is already
  // set when it starts.
  const std::vector<std::string> calls = recorded([] { cGame::updatePlay(); }, {Kind::StandIn, Kind::Sound});
  EXPECT_FALSE(anyStarts(calls, "cGame::loadNumberedTextLines"));
  EXPECT_TRUE(anyStarts(calls, "SoundPlayer::play 22 "));
  EXPECT_EQ(state(0), -2);
  EXPECT_EQ(state(1), -1);
  EXPECT_EQ(get("cGame::gameState"), GS_PLAY);
}

// Two things could change the state in this frame: the scene's event 3, reached through the skip,
// and the level-end countdown. The event switches to the results, and the frame must not switch a
// second time.
TEST_F(CutsceneTest, Event3InTheSkippedRestIsTheFramesOnlySwitch) {
  freshCast();
  load("scene 1\n  track camera\n    key 20: event 3 0\n");
  start(1);
  cGame::gameState = GS_PLAY;
  cGame::level = 0;
  cGame::musicEnabled = true;
  cGame::endCountdown = 49;  // the level end would switch in this frame too
  cGame::cutsceneSkip = 1;
  const std::vector<std::string> calls = recorded([] { cGame::updatePlay(); }, {Kind::State, Kind::Sound});
  // Recorded state changes contain an arrow, so counting the arrows counts the switches.
  EXPECT_EQ(std::count_if(calls.begin(), calls.end(), [](const std::string& s) { return s.find("->") != std::string::npos; }), 1);
  EXPECT_TRUE(anyStarts(calls, "cut-scene event 3 8 GS_PLAY -> 15 GS_LEVEL_RESULTS"));
  EXPECT_TRUE(anyStarts(calls, "SoundPlayer::play 14 "));
  EXPECT_EQ(get("cGame::gameState"), GS_LEVEL_RESULTS);
}

// ---- commands and events --------------------------------------------------------------------------

TEST_F(CutsceneTest, CommandsAndEventsActAtTheirTickOnTheirSubject) {
  // Each row runs its ops in one key frame at tick 0. Some checks fold two values into one number:
  // the sent event must leave x 259 and y 4, read as 259004, and 259 needs both bytes of its
  // argument in the right order.
  struct Case {
    const char* what;
    const char* ops;    // on actor 5's track at tick 0
    std::function<void(cActor*)> before;
    std::function<void(cActor*, const std::vector<std::string>&)> check;
  } cases[] = {
      {"100 a script command on the named actor", "actor-command 6 0 7", nullptr,
       [](cActor*, const std::vector<std::string>&) { EXPECT_EQ(cGame::findActorById(6)->layer, 7); }},
      {"100 on a missing actor: nothing", "actor-command 66 0 7", nullptr,
       [](cActor* a, const std::vector<std::string>&) { EXPECT_EQ(a->layer, 0); }},
      {"102 music through the music option", "sound 3 1", [](cActor*) { cGame::musicEnabled = true; },
       [](cActor*, const std::vector<std::string>& r) { EXPECT_TRUE(anyStarts(r, "SoundPlayer::play 3 1")); }},
      {"102 music off", "sound 3 1", [](cActor*) { cGame::musicEnabled = false; },
       [](cActor*, const std::vector<std::string>& r) { EXPECT_FALSE(anyStarts(r, "SoundPlayer::play")); }},
      {"102 an effect", "sound 21 1", [](cActor*) { cGame::sfxEnabled = true; },
       [](cActor*, const std::vector<std::string>& r) { EXPECT_TRUE(anyStarts(r, "SoundPlayer::play 21 1")); }},
      {"102 a negative id", "sound -1 1", nullptr,
       [](cActor*, const std::vector<std::string>& r) { EXPECT_FALSE(anyStarts(r, "SoundPlayer::play")); }},
      {"103 and 117 their flags", "mark; mark117 1", nullptr,
       [](cActor*, const std::vector<std::string>&) {
         // Both ops sit in the same key frame, so this also shows that the first does not end the
         // reading of the second.
         EXPECT_EQ(get("cGame::cutsceneMark"), 1);
         EXPECT_EQ(get("cGame::cutsceneMark117"), 1);
       }},
      {"104 a continuous shake", "shake 6", nullptr,
       [](cActor*, const std::vector<std::string>&) {
         EXPECT_EQ(get("cGame::shakeAmplitude"), 6);
         EXPECT_EQ(get("cGame::shakeContinuous"), 1);
       }},
      {"105 the lines of the level's pack start the dialogue", "dialogue 4 6", nullptr,
       [](cActor*, const std::vector<std::string>&) {
         EXPECT_EQ(get("cGame::gameState"), GS_DIALOGUE);
         EXPECT_EQ(get("cGame::prevGameState"), GS_PLAY);
         EXPECT_EQ(get("cGame::freezeAnimations"), 1);
         EXPECT_EQ(get("cGame::dialogueKind"), 0);
         EXPECT_EQ(get("cGame::dialogueLineCount"), 3);
       }},
      {"105 without lines (first -1): play goes on", "dialogue -1 6", nullptr,
       [](cActor*, const std::vector<std::string>&) { EXPECT_EQ(get("cGame::gameState"), GS_PLAY); }},
      {"111 the flags", "actor-flags 0x12345", nullptr,
       [](cActor* a, const std::vector<std::string>&) { EXPECT_EQ(a->flags, 0x12345); }},
      {"112 mode 0 hides", "show 0", [](cActor* a) { a->flags = 0x10; },
       [](cActor* a, const std::vector<std::string>&) { EXPECT_EQ(a->flags, 0x20); }},
      {"112 mode 1 shows", "show 1", [](cActor* a) { a->flags = 0x30; },
       [](cActor* a, const std::vector<std::string>&) { EXPECT_EQ(a->flags, 0x10); }},
      {"112 mode 2 shows, always updated", "show 2", [](cActor* a) { a->flags = 0x20; },
       [](cActor* a, const std::vector<std::string>&) { EXPECT_EQ(a->flags, 0x10); }},
      {"113 a parameter", "param 3 -7", nullptr,
       [](cActor* a, const std::vector<std::string>&) { EXPECT_EQ(ShortArray::get(a->params, 3), -7); }},
      {"114 an event to the subject, arguments little-endian", "send-event 37 259 4", nullptr,
       [](cActor* a, const std::vector<std::string>&) { EXPECT_EQ(a->x * 1000 + a->y, 259004); }},
      {"115 axis 0 stops both", "stop 0", [](cActor* a) { a->vx = a->vy = 9; },
       [](cActor* a, const std::vector<std::string>&) { EXPECT_EQ(a->vx + a->vy, 0); }},
      {"115 axis 2 stops y", "stop 2", [](cActor* a) { a->vx = a->vy = 9; },
       [](cActor* a, const std::vector<std::string>&) { EXPECT_EQ(a->vx * 100 + a->vy, 900); }},
      {"116 the HUD", "hud 0", nullptr,
       [](cActor*, const std::vector<std::string>&) { EXPECT_EQ(get("cGame::hudVisible"), 0); }},
      {"118 the rival's bar off", "rival-bar 1", nullptr,
       [](cActor*, const std::vector<std::string>&) { EXPECT_EQ(get("cActor::rivalBarShown"), 0); }},
      {"23/24 flags and the facing bit", "set-flags 0x41; clear-flags 0x40", nullptr,
       [](cActor* a, const std::vector<std::string>&) {
         // Of the bits 0x41 set first, clearing 0x40 leaves bit 1, and the actor's facing field
         // follows that bit.
         EXPECT_EQ(a->flags & 0x41, 1);
         EXPECT_TRUE(a->facing);
       }},
      {"event 0 the bars meet", "event 0 0", nullptr,
       [](cActor*, const std::vector<std::string>&) { EXPECT_EQ(get("cGame::letterboxTarget"), 240); }},
      {"event 2 the bars open", "event 2 0", nullptr,
       [](cActor*, const std::vector<std::string>&) { EXPECT_EQ(get("cGame::letterboxTarget"), 0); }},
      {"events of 1 and 3 arguments do nothing", "event1 0; event3 0 0 0", nullptr,
       [](cActor*, const std::vector<std::string>&) { EXPECT_EQ(get("cGame::letterboxTarget"), 100); }},
      {"event 4 the power gauge", "event 4 0", nullptr,
       [](cActor*, const std::vector<std::string>&) { EXPECT_EQ(get("cGame::powerGaugeShown"), 1); }},
      {"event 5 the story text", "event 5 3", nullptr,
       [](cActor*, const std::vector<std::string>&) {
         // The event's argument is the crawl's speed, here 3; the event itself switches the crawl
         // on.
         EXPECT_EQ(get("cGame::storyCrawl"), 1);
         EXPECT_EQ(get("cGame::storyCrawlSpeed"), 3);
       }},
      {"event 6 with 0 frames", "event 6 0", nullptr,
       [](cActor*, const std::vector<std::string>&) {
         // A length of 0 is stored as it is. Direction 0 fades toward opaque, and the done flag is
         // down after the event.
         EXPECT_EQ(get("cGame::fadeDone"), 0);
         EXPECT_EQ(get("cGame::fadeDirection"), 0);
         EXPECT_EQ(get("cGame::fadeFrames"), 0);
       }},
      {"event 7 with 0 frames", "event 7 0", nullptr,
       [](cActor*, const std::vector<std::string>&) {
         // Direction 1 is the fade toward clear, again with its length of 0 kept.
         EXPECT_EQ(get("cGame::fadeDirection"), 1);
         EXPECT_EQ(get("cGame::fadeFrames"), 0);
       }},
      {"35 runs without the actor", "event-unless 77 0 0", nullptr,
       [](cActor*, const std::vector<std::string>&) { EXPECT_EQ(get("cGame::letterboxTarget"), 240); }},
      {"35 does not run with it", "event-unless 5 0 0", nullptr,
       [](cActor*, const std::vector<std::string>&) { EXPECT_EQ(get("cGame::letterboxTarget"), 100); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    freshCast();
    cActor* a = placed(5, 100, 50);
    placed(6, 0, 0);
    // The empty key frame at 3 keeps the scene alive past tick 0, so the bars still stand at 100
    // when a row checks them.
    load(std::string("scene 1\n  track actor 5\n    key 0: ") + c.ops + "\n    key 3:\n");
    cGame::gameState = GS_PLAY;
    // The HUD and the rival's bar start switched on, so the commands that turn them off make a
    // visible difference.
    cGame::hudVisible = true;
    cActor::rivalBarShown = 1;
    // Runs after the common values, so a row can override them, and before the start, so the first
    // tick already sees its changes.
    if (c.before) c.before(a);
    start(1);
    const std::vector<std::string> r = recorded([] { ticks(1); }, {Kind::StandIn, Kind::Sound});
    c.check(a, r);
    // Takes the scene past its last key frame, so it is no longer running when the next row
    // begins.
    ticks(5);
  }
}

// The camera track has no subject, so its two actor commands find nothing to act on, even though
// actor 5 is in the scene. Actor 5's own commands wait for tick 4.
TEST_F(CutsceneTest, CommandsWithoutASubjectOrAtAnotherTickDoNothing) {
  freshCast();
  cActor* a = placed(5, 100, 50);
  load("scene 1\n  track camera\n    key 0: actor-flags 0x7; stop 0\n  track actor 5\n    key 4: hud 0; param 9 1\n"
       "    key 6:\n");
  a->vx = 3;
  start(1);
  // Ticks 0 and 1: the camera track's commands have had their turn, and key frame 4 is still
  // ahead.
  ticks(2);
  EXPECT_EQ(a->flags, cActor::kFlagAlwaysActive);
  EXPECT_EQ(a->vx, 3);
  EXPECT_EQ(get("cGame::hudVisible"), 1);
  // Command 113's index past the parameters is skipped, logged.
  const std::vector<std::string> log = rt::logLinesOf([] { ticks(3); });
  EXPECT_EQ(get("cGame::hudVisible"), 0);
  // The parameter indices end at 7. The command before it in the same key frame has still run, as
  // the hidden HUD shows.
  EXPECT_TRUE(anyStarts(log, "cGame::runCutsceneCommand: command 113 names parameter 9 of an actor with 8; skipped"));
}

// Event 8 writes the finished story level into the save, stores it and moves to the interstitial.
// With a level or difficulty that has no record it logs and leaves the save alone, but changes the
// state all the same.
TEST_F(CutsceneTest, Event8RecordsTheStoryLevelAndEndsTheTick) {
  struct Case {
    const char* what;
    int32_t level, difficulty, orbs;
    bool recorded;
  } cases[] = {
      {"level 3 on difficulty 1", 3, 1, 40, true},
      {"level 6 finishes the story", 6, 0, 40000, true},
      {"level 7 has no record", 7, 0, 5, false},
      {"a difficulty outside 0-2", 2, 3, 5, false},
  };
  for (const Case& c : cases) {
    freshCast();
    // The second track hides the HUD at the same tick. It comes after the event in table order, so
    // a HUD that is still visible shows that the tick stopped at the event.
    load("scene 1\n  track camera\n    key 0: event 8 0\n    key 9:\n  track camera\n    key 0: hud 0\n");
    cGame::gameState = GS_PLAY;
    cGame::gameMode = 0;
    cGame::level = c.level;
    cGame::difficulty = c.difficulty;
    cGame::money = 100;
    cGame::healthUpgrades = 2;
    cGame::levelProgress = 5;
    cGame::hudVisible = true;
    IntArray::set(cGame::levelStats, 0, 10);
    IntArray::set(cGame::levelStats, 3, c.orbs);
    // Starting from zeroes lets the rows without a record check every byte for an unwanted write,
    // and makes each recorded field stand out.
    for (int32_t i = 0; i < SaveData::kSize; ++i) Array::setByte(cGame::saveData, i, 0);
    start(1);
    std::vector<std::string> log;
    // The log capture is nested inside the event capture, so a single tick supplies both.
    const std::vector<std::string> calls =
        recorded([&] { log = rt::logLinesOf([] { ticks(1); }); }, {Kind::State, Kind::StandIn});
    EXPECT_EQ(get("cGame::gameState"), GS_INTERSTITIAL) << c.what;
    EXPECT_EQ(get("cGame::cutsceneStates"), 0) << c.what << ": the level was reset";
    EXPECT_EQ(get("cGame::hudVisible"), 1) << c.what << ": the tick ended with event 8";
    EXPECT_EQ(get("cGame::creditsScrollY"), 415) << c.what;
    EXPECT_EQ(get("cGame::fadeFrames"), 10) << c.what;
    ByteArray* s = cGame::saveData;
    if (!c.recorded) {
      EXPECT_TRUE(anyStarts(log, "cGame::runScriptEvent: event 8 on level")) << c.what;
      for (int32_t i = 0; i < SaveData::kSize; ++i) EXPECT_EQ(Array::getByte(s, i), 0) << c.what << " byte " << i;
      // Leaves before the kill table is indexed: it has entries for levels 0 to 6, and one of
      // these rows plays level 7.
      continue;
    }
    const int32_t L = c.level, d = c.difficulty;
    const int32_t kills[] = {1, 3, 0, 4, 5, 0, 29};
    // The event adds a number fixed by the level to the first statistic: on level 3 it goes from
    // 10 to 14, on level 6 to 39.
    EXPECT_EQ(IntArray::get(cGame::levelStats, 0), 10 + kills[L]) << c.what;
    EXPECT_EQ(cGame::getShortLE(s, SaveData::storyFinishedOnce(L)), 1) << c.what;
    // The orbs are stored as a short and capped, so 40000 is recorded as 32767. The money is an
    // int and gets the full amount: 100 + 40000 = 40100.
    EXPECT_EQ(cGame::getShortLE(s, SaveData::orbs(d, L)), std::min(c.orbs, 32767)) << c.what;
    EXPECT_EQ(cGame::getByte(s, SaveData::levelFinished(L)), 1) << c.what;
    EXPECT_EQ(cGame::getIntLE(s, SaveData::kMoney), 100 + c.orbs) << c.what;
    EXPECT_EQ(cGame::getByte(s, SaveData::healthLevel(d)), 2) << c.what;
    EXPECT_EQ(cGame::getByte(s, SaveData::levelByte(d, L)), 5) << c.what;
    EXPECT_EQ(cGame::getByte(s, SaveData::kLastDifficulty), d) << c.what;
    // Stored even after the last story level, so finishing level 6 leaves 7 here and in the level
    // reached.
    EXPECT_EQ(cGame::getByte(s, SaveData::nextLevel(d)), L + 1) << c.what;
    EXPECT_EQ(cGame::getByte(s, SaveData::levelReached(d)), L + 1) << c.what;
    // This byte belongs to difficulty 0 and is set by level 6 alone; finishing level 3 on
    // difficulty 1 leaves it at 0.
    EXPECT_EQ(cGame::getByte(s, SaveData::kStoryDone0), L == 6 && d == 0 ? 1 : 0) << c.what;
    // The record was saved: a load gives it back.
    cGame::setByte(s, SaveData::levelFinished(L), 0);
    // False loads. The finished byte was cleared in memory just before, so the 1 read next can
    // come only from the stored record.
    cGame::saveOrLoad(false);
    EXPECT_EQ(cGame::getByte(cGame::saveData, SaveData::levelFinished(L)), 1) << c.what;
  }
}

// In time trial the event behaves as event 3: the switch is logged under that number and leads to
// the results, not to the interstitial.
TEST_F(CutsceneTest, Event8InTimeTrialIsTheLevelsWin) {
  freshCast();
  load("scene 1\n  track camera\n    key 0: event 8 0\n");
  cGame::gameState = GS_PLAY;
  cGame::gameMode = GAME_MODE_TIME_TRIAL;
  start(1);
  const std::vector<std::string> calls = recorded([] { ticks(1); }, {Kind::State});
  EXPECT_TRUE(anyStarts(calls, "cut-scene event 3 8 GS_PLAY -> 15 GS_LEVEL_RESULTS"));
  // The scene tables are still there, unlike after the story's event 8, which resets the level.
  EXPECT_NE(get("cGame::cutsceneStates"), 0);
  // Back to story mode, since the game mode is a static that other tests read.
  cGame::gameMode = 0;
}

}  // namespace
}  // namespace gametest
