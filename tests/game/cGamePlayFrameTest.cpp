// The play frame on level 0 of the demo data: which actors each pass
// updates and in what order, the time-trial limit, the first switch of a
// frame holding against later ones, the pause key, the end of the level,
// the cut-scene skip and the arena's wave banner.
#include <algorithm>
#include <fstream>
#include <sstream>

#include "game/flow/SaveData.h"
#include "platform/lcdui/javax_microedition_lcdui_Image.h"
#include "game/harness/ScriptRunner.h"
#include "runtime/lang/java_lang_System.h"
#include "tests/support/game/PlayTestSupport.h"
#include "tests/support/game/ScriptHashSupport.h"
#include "tests/support/runtime/RuntimeContext.h"

namespace gametest {
namespace {

using PlayFrameTest = PlayTest;

constexpr int32_t kLevel0Limit = 373;  // seconds

bool startsAny(const std::vector<std::string>& v, const std::string& prefix) {
  return std::any_of(v.begin(), v.end(), [&](const std::string& s) { return s.rfind(prefix, 0) == 0; });
}

// The back buffer's RGB at (x, y), and a colour match within the screen
// format's rounding.
uint32_t backBufferPixel(int32_t x, int32_t y) {
  IntArray* out = IntArray::newArray(1);
  cGame::backBuffer->getRGB(out, 0, 1, x, y, 1, 1);
  return static_cast<uint32_t>(IntArray::get(out, 0)) & 0xFFFFFFu;
}
bool nearColour(uint32_t a, uint32_t b) {
  for (int shift : {0, 8, 16})
    if (std::abs(static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF)) > 8) return false;
  return true;
}

std::vector<int32_t> saveBytes() {
  std::vector<int32_t> v;
  for (int32_t i = 0; i < SaveData::kSize; ++i) v.push_back(Array::getByte(cGame::saveData, i));
  return v;
}


TEST_F(PlayFrameTest, TheActorPassUpdatesTheNearTheAlwaysActiveAndTwoTypesWhatever) {
  struct Case {
    const char* what;
    int32_t type, flags, viewDistance;
    bool updated;
  } cases[] = {
      {"near and shown", 20, 0, 1, true},
      {"two half screens away", 20, 0, 2, false},
      {"near but hidden", 20, 0x20, 0, false},
      {"always active though far", 20, 0x10, 9, true},
      {"always active though hidden", 20, 0x30, 9, true},
      {"carried", 20, 0x100, 0, false},
      {"carried, even always active", 20, 0x110, 0, false},
      {"a swing target carried, hidden and far", 15, 0x120, 9, true},
      {"a path gate carried, hidden and far", 88, 0x120, 9, true},
  };
  for (const Case& c : cases) {
    freshCast();
    listedActor(7, c.type, c.flags, c.viewDistance);
    const std::vector<std::string> expected =
        c.updated ? std::vector<std::string>{"1 0", "7 " + std::to_string(c.type)}
                  : std::vector<std::string>{"1 0"};
    EXPECT_EQ(updatesOf([] { cGame::updateActors(); }), expected) << c.what;
  }
  // No hero: nothing at all.
  freshCast();
  listedActor(7, 20);
  cGame::player = nullptr;
  EXPECT_EQ(updatesOf([] { cGame::updateActors(); }), std::vector<std::string>{});
}

TEST_F(PlayFrameTest, TheHerosCompanyComesFirstAndTheListIsReadAsItGrows) {
  // Dormant bosses (119, animation 0: their behaviour does nothing); the
  // dispatch names them in the order of the updates.
  cActor* hero = freshCast();
  cActor* linked = listedActor(50, 119);
  hero->linked = linked;
  hero->child = loneActor(51, 119);
  cActor* carrier = listedActor(60, 119);
  carrier->child = loneActor(61, 119);
  cActor* doomed = listedActor(70, 119);
  doomed->child = loneActor(71, 119);
  // While they are updated, 60 makes a new actor and 70 is removed.
  // The hero's frame ends with its camera focus, which keeps its x.
  hero->health = 100;
  cGame::lastHeroFx = hero->fx + 1;
  bool heroFirst = false, tapped = false;
  DispatchTap tap([&](int32_t type, int32_t id) {
    if (type != cActor::BOSS) return;
    if (!tapped) heroFirst = cGame::lastHeroFx == hero->fx;
    tapped = true;
    if (id == 60) listedActor(80, 119)->anim = 0;
    if (id == 70) cGame::removeActor(cGame::findActorById(70));
  });
  EXPECT_EQ(behavioursOf([] { cGame::updateActors(); }),
            (std::vector<std::string>{"50", "51",  // after the hero: its linked, its child
                                      "50",             // the linked one again, listed
                                      "60", "61",       // a carrier and its child
                                      "70",             // removed: its child is not run
                                      "80"}));          // added during the pass
  EXPECT_TRUE(heroFirst);
}

TEST_F(PlayFrameTest, TheCutscenePassRunsTheSceneTypesAndSomeOnlyWithoutASkip) {
  struct Case {
    const char* what;
    int32_t type;
    int32_t linkedType;  // -1: none
    bool run, runWhileSkipping;
  } cases[] = {
      {"moving platform", 47, -1, true, true},
      {"type 66", 66, -1, true, true},
      {"effect", 3, -1, true, true},
      {"type 65", 65, -1, true, false},
      {"a trigger zone linked to a 65", 2, 65, true, true},
      {"a trigger zone linked to another", 2, 47, false, false},
      {"a trigger zone alone", 2, -1, false, false},
      {"state relay", 82, -1, true, false},
      {"lift", 83, -1, true, false},
      {"hint trigger", 113, -1, true, false},
      {"a soldier", 85, -1, false, false},
  };
  for (const Case& c : cases) {
    for (bool skipping : {false, true}) {
      freshCast();
      cActor* a = listedActor(7, c.type);
      if (c.linkedType >= 0) a->linked = loneActor(8, c.linkedType);
      cGame::cutsceneSkip = skipping ? 1 : 0;
      const bool expected = skipping ? c.runWhileSkipping : c.run;
      EXPECT_EQ(updatesOf([] { cGame::updateCutsceneActors(); }),
                expected ? std::vector<std::string>{"7 " + std::to_string(c.type)}
                         : std::vector<std::string>{})
          << c.what << (skipping ? " while skipping" : "");
    }
  }
  // Only eligible actors: near and shown or always active, never carried;
  // the hero never.
  freshCast();
  cGame::cutsceneSkip = 0;
  listedActor(7, 47, 0, 5);
  listedActor(8, 47, 0x110, 0);
  listedActor(9, 47, 0, 1);
  EXPECT_EQ(updatesOf([] { cGame::updateCutsceneActors(); }), std::vector<std::string>{"9 47"});
}

TEST_F(PlayFrameTest, ATimeTrialFailsOnceItsLimitIsPassed) {
  struct Case {
    const char* what;
    int32_t playMs;
    bool failed;
  } cases[] = {
      {"a second short of the limit", (kLevel0Limit - 1) * 1000, false},
      {"at the limit", kLevel0Limit * 1000 + 999, false},
      {"past it", (kLevel0Limit + 1) * 1000, true},
  };
  for (const Case& c : cases) {
    freshCast();
    cGame::gameState = GS_PLAY;
    cGame::gameMode = GAME_MODE_TIME_TRIAL;
    cGame::musicEnabled = true;
    cGame::freezeAnimations = false;
    IntArray::set(cGame::levelStats, 2, c.playMs);
    cGame::keysHeld = GK_FIRE;
    const std::vector<std::string> sounds =
        recorded([] { cGame::updatePlay(); }, {Kind::Sound}, "SoundPlayer::");
    EXPECT_EQ(get("cGame::gameState"), c.failed ? GS_LEVEL_FAILED : GS_PLAY) << c.what;
    EXPECT_EQ(startsAny(sounds, "SoundPlayer::play 13 "), c.failed) << c.what;
    EXPECT_EQ(get("cGame::freezeAnimations"), c.failed ? 1 : 0) << c.what;
    EXPECT_EQ(get("cGame::keysHeld"), c.failed ? 0 : GK_FIRE) << c.what;
    if (c.failed) {
      EXPECT_EQ(get("cGame::prevGameState"), GS_PLAY);
      EXPECT_EQ(get("cGame::stateFrames"), 0);
    }
  }
}

TEST_F(PlayFrameTest, TheFirstSwitchOfAFrameHoldsAndTheFrameStillPaints) {
  struct Case {
    const char* what;
    std::function<void()> second;  // what would switch again later in the frame
  } cases[] = {
      {"the end countdown reaching 50", [] { cGame::endCountdown = 49; }},
      {"a skip on the last level",
       [] {
         cGame::level = 7;
         cGame::cutsceneSkip = 1;
       }},
      {"the pause key", [] { cGame::keysPressed = GK_SOFT_LEFT; }},
  };
  for (const Case& c : cases) {
    freshCast();
    cGame::gameState = GS_PLAY;
    cGame::gameMode = GAME_MODE_TIME_TRIAL;
    cGame::level = 0;
    cGame::letterboxTarget = 0;
    cGame::cutsceneFreeze = 0;
    IntArray::set(cGame::levelStats, 2, (kLevel0Limit + 1) * 1000);
    const std::vector<int32_t> saved = saveBytes();
    c.second();
    h.takeEvents();
    cGame::updatePlay();
    const std::vector<harness::Event> events = h.takeEvents();
    EXPECT_EQ(texts(events, {Kind::State}),
              std::vector<std::string>{"time trial over 8 GS_PLAY -> 12 GS_LEVEL_FAILED"})
        << c.what;
    EXPECT_TRUE(startsAny(texts(events, {Kind::Paint}), "parallax")) << c.what;
    EXPECT_FALSE(startsAny(texts(events, {Kind::Sound}), "SoundPlayer::play 14 ")) << c.what;
    EXPECT_EQ(get("cGame::gameState"), GS_LEVEL_FAILED) << c.what;
    EXPECT_EQ(get("cGame::prevGameState"), GS_PLAY) << c.what;
    // The failed state's frames follow; nothing scores the run.
    frames(3);
    EXPECT_EQ(get("cGame::gameState"), GS_LEVEL_FAILED) << c.what;
    EXPECT_EQ(saveBytes(), saved) << c.what;
  }
}

TEST_F(PlayFrameTest, PauseIsRefusedUnderAFreezeOrTheBars) {
  struct Case {
    const char* what;
    int8_t freeze;
    int32_t letterboxTarget;
    int32_t state;
  } cases[] = {
      {"open play", 0, 0, GS_PAUSE_MENU},
      {"a cut-scene freeze", 1, 0, GS_PLAY},
      {"the bars closing in", 0, 100, GS_PLAY},
  };
  for (const Case& c : cases) {
    freshCast();
    cGame::gameState = GS_PLAY;
    cGame::gameMode = 0;
    cGame::stateFrames = 77;
    cGame::menuId = 5;
    cGame::cutsceneFreeze = c.freeze;
    cGame::letterboxTarget = c.letterboxTarget;
    if (c.freeze) runningScene();  // a freeze lasts while a scene runs
    cGame::keysPressed = GK_SOFT_LEFT;
    const std::vector<std::string> sounds = recorded([] { cGame::updatePlay(); }, {Kind::Sound});
    EXPECT_EQ(get("cGame::gameState"), c.state) << c.what;
    if (c.state == GS_PAUSE_MENU) {
      EXPECT_EQ(get("cGame::menuId"), MENU_PAUSE);
      EXPECT_EQ(get("cGame::menuCursor"), 0);
      EXPECT_EQ(get("cGame::savedStateFrames"), 77);
      EXPECT_EQ(get("cGame::stateFrames"), 0);
      EXPECT_TRUE(contains(sounds, "SoundPlayer::stopAll"));
    }
    cGame::cutsceneStates = nullptr;
  }
}

TEST_F(PlayFrameTest, TheLevelEndWalksTheHeroToTheMiddleFor49FramesWithTheKeysCut) {
  cActor* hero = cGame::player;
  ASSERT_NE(hero, nullptr);
  const int32_t middle = cGame::levelWidth / 2;
  const int32_t startX = hero->x;
  cGame::musicEnabled = true;
  cGame::endCountdown = 1;
  h.keyDown(Key::Fire);
  h.takeEvents();
  frames(1);
  EXPECT_EQ(hero->x, startX + (middle - startX) / 2);
  EXPECT_EQ(get("cGame::keysHeld") & GK_FIRE, 0);
  frames(47);
  EXPECT_EQ(get("cGame::gameState"), GS_PLAY);
  EXPECT_EQ(get("cGame::endCountdown"), 49);
  EXPECT_LE(std::abs(hero->x - middle), 5);
  frames(1);
  EXPECT_EQ(get("cGame::gameState"), GS_LEVEL_RESULTS);
  const std::vector<harness::Event> events = h.takeEvents();
  EXPECT_TRUE(startsAny(texts(events, {Kind::Sound}), "SoundPlayer::play 14 "));
  EXPECT_TRUE(contains(texts(events, {Kind::State}), "level end 8 GS_PLAY -> 15 GS_LEVEL_RESULTS"));
  EXPECT_EQ(get("cGame::freezeAnimations"), 0);
}

TEST_F(PlayFrameTest, ASkipPlaysTheScenesOutOrEndsTheLastLevel) {
  // On level 0 the running scene is played out within the frame: its 101
  // ticks (the frame's own step and the skip's passes) end it.
  freshCast();
  runningScene(100);
  cGame::gameState = GS_PLAY;
  cGame::gameMode = 0;
  cGame::level = 0;
  cGame::cutsceneFreeze = 0;
  cGame::cutsceneSkip = 1;
  cGame::letterboxTarget = 100;
  cGame::sfxEnabled = true;
  cGame::keysPressed = GK_SOFT_RIGHT;
  std::vector<std::string> calls;
  const std::vector<std::string> log = rt::logLinesOf(
      [&] { calls = recorded([] { cGame::updatePlay(); }, {Kind::StandIn, Kind::Sound}); });
  EXPECT_FALSE(startsAny(log, "cGame::updatePlay: the skipped cut-scenes still run"));
  EXPECT_EQ(ShortArray::get(cGame::cutsceneStates, 0), -2);
  EXPECT_EQ(get("cGame::letterboxTarget"), 0);
  EXPECT_TRUE(startsAny(calls, "SoundPlayer::play 56 "));
  EXPECT_EQ(get("cGame::cutsceneSkip"), 0);
  EXPECT_EQ(get("cGame::keysPressed"), 0);
  EXPECT_EQ(get("cGame::gameState"), GS_PLAY);
  runningScene();

  // On the last level the skip goes straight to the results.
  cGame::level = 7;
  cGame::cutsceneSkip = 1;
  cGame::freezeAnimations = true;
  calls = recorded([] { cGame::updatePlay(); }, {Kind::State, Kind::Sound});
  EXPECT_EQ(calls, (std::vector<std::string>{"SoundPlayer::stopAll",
                                             "cut-scene skip 8 GS_PLAY -> 15 GS_LEVEL_RESULTS"}));
  EXPECT_EQ(get("cGame::freezeAnimations"), 0);
  cGame::cutsceneStates = nullptr;
}

TEST_F(PlayFrameTest, TheArenaBannerHoldsInTheMiddleOnlyWhileTheStateIsYoung) {
  struct Case {
    const char* what;
    int32_t firstStateFrame;
    std::vector<int32_t> xs;  // the banner's x, frame after frame
  } cases[] = {
      {"started at once: held until frame 30", 0,
       {30, 60, 90, 120, 150, 180, 210, 240, 270, 300, 330, 360, 390, 400, 400}},
      {"started late: it passes", 40, {30, 60, 90, 120, 150, 180, 210, 240, 270, 300, 330, 360, 390, 420, 450}},
  };
  for (const Case& c : cases) {
    freshCast();
    cGame::gameState = GS_PLAY;
    cGame::gameMode = GAME_MODE_ARENA;
    cGame::letterboxHeight = 0;
    cGame::cutsceneFreeze = 0;
    cGame::arenaBannerX = 0;
    std::vector<int32_t> xs;
    std::vector<std::string> calls;
    for (size_t f = 0; f < c.xs.size(); ++f) {
      cGame::stateFrames = c.firstStateFrame + static_cast<int32_t>(f);
      for (const std::string& s : recorded([] { cGame::updatePlay(); }, {Kind::StandIn}))
        calls.push_back(s);
      xs.push_back(cGame::arenaBannerX);
    }
    EXPECT_EQ(xs, c.xs) << c.what;
    EXPECT_FALSE(startsAny(calls, "cGame::updateActor")) << c.what;
    // The banner's bar from y 195, 90 high: its edge lines at 193-194 and 283-284.
    for (const auto& [y, rgb] : std::vector<std::pair<int32_t, uint32_t>>{
             {193, 0x3274C2}, {194, 0x4DD3EA}, {283, 0x3274C2}, {284, 0x4DD3EA}})
      EXPECT_TRUE(nearColour(backBufferPixel(5, y), rgb)) << c.what << " y " << y << std::hex << " "
                                                          << backBufferPixel(5, y);
    EXPECT_EQ(get("cGame::cutsceneFreeze"), 1) << c.what;
  }
  // Held at 400 until the state's frame 30, then out to the left and gone.
  cGame::arenaBannerX = 400;
  cGame::stateFrames = 30;
  cGame::updatePlay();
  EXPECT_EQ(get("cGame::arenaBannerX"), 430);
  cGame::arenaBannerX = 790;
  cGame::updatePlay();
  EXPECT_EQ(get("cGame::arenaBannerX"), 820);
  // Past the screen the frame runs as usual: the scene's freeze is lifted
  // (no scene runs) and the actors are updated.
  EXPECT_EQ(updatesOf([] { cGame::updatePlay(); }), std::vector<std::string>{"1 0"});

  // While the bars of the level start's scene are open, only the scene
  // actors run.
  freshCast();
  runningScene();
  listedActor(7, 20);
  listedActor(8, 47);
  cGame::letterboxHeight = 100;
  cGame::arenaBannerX = 0;
  EXPECT_EQ(updatesOf([] { cGame::updatePlay(); }), std::vector<std::string>{"8 47"});
  cGame::cutsceneStates = nullptr;
}

// The scripted walk on level 0: the script's own expects (the camera
// trailing the hero by the follow rule) hold, and walk frames 1, 150 and 300
// look as the committed file says.
using PlayFrameScript = LevelTest;

TEST_F(PlayFrameScript, TheLevel0WalkGivesItsCommittedHashes) {
  expectCommittedHashes(h, "level0-walk", 481, {82, 231, 381});
}

}  // namespace
}  // namespace gametest
