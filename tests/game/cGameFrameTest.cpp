// The game thread and the frame routine: the order of a frame's steps, the
// caught exceptions of the boot and first loading handlers and the ones that
// end the game, slow motion and the blocked input of a level's first frames,
// the rotated copy, the paint guard, visibility and the second startApp, the
// play-time clock across a wrap of the tick counter, the run-loop pause, and
// what the constructor takes from the properties.
#include <gtest/gtest.h>

#include <cstring>

#include "game/flow/StandIns.h"
#include "game/flow/VantoKM10.h"
#include "game/flow/cGame.h"
#include "kit/Cutscene.h"
#include "platform/host/ApplicationImpl.h"
#include "platform/host/MainWindow.h"
#include "platform/lcdui/javax_microedition_lcdui_Graphics.h"
#include "platform/lcdui/javax_microedition_lcdui_Image.h"
#include "runtime/core/Array.h"
#include "runtime/core/Exceptions.h"
#include "runtime/core/ThreadRegistry.h"
#include "runtime/lang/java_lang_System.h"
#include "tests/support/game/GameTestSupport.h"
#include "wince/host.h"

namespace gametest {
namespace {

using FrameTest = GameTest;
using Graphics = javax_microedition_lcdui_Graphics;

// ---- handlers the tests install -------------------------------------------------------------

void markHandler() { standins::call("the handler"); }

int32_t gThrowClass = cid::java_lang_Exception;
void throwingHandler() {
  standins::call("the throwing handler");
  Graphics* g = cGame::graphics;
  g->setColor(0xFF0000);
  g->fillRect(100, 100, 10, 10);
  throwNew(gThrowClass);
}

// Draws a picture in which every back-buffer pixel differs from its
// neighbours' (a hash of x and y), so that the copy can be checked pixel by
// pixel.
void patternHandler() {
  javax_microedition_lcdui_Image* back = cGame::backBuffer;
  ShortArray* pixels = back->getPixelArray();
  int16_t* p = pixels->elements();
  for (int32_t y = 0; y < 480; ++y)
    for (int32_t x = 0; x < 800; ++x)
      p[y * 800 + x] = static_cast<int16_t>((x * 37) ^ (y * 101) ^ (x << 8));
}

std::vector<std::string> frameEvents(const std::vector<harness::Event>& events, int32_t frame) {
  std::vector<std::string> out;
  for (const harness::Event& e : events)
    if (e.frame == frame) out.push_back(std::string(gamerecorder::kindName(e.kind)) + " " + e.text);
  return out;
}

TEST_F(FrameTest, AFrameRunsTheHandlerThenTheKeysTheSoundStopTheClockAndTouch) {
  h.replaceHandler(GS_BOOT, &markHandler);
  frames(1);
  cGame::paused = true;
  h.takeEvents();
  frames(1);
  EXPECT_EQ(frameEvents(h.events(), 2),
            (std::vector<std::string>{"standin the handler", "sound SoundPlayer::stopAll",
                                      "standin CTouch::update"}));
  EXPECT_EQ(get("cGame::frameCounter"), 2);
  EXPECT_EQ(get("cGame::stateFrames"), 2);
  EXPECT_EQ(get("cGame::frameTime"), 66);
  // The states without a handler of their own run the common steps only.
  cGame::paused = false;
  cGame::gameState = GS_EXIT;
  h.takeEvents();
  frames(1);
  EXPECT_EQ(frameEvents(h.events(), 3), std::vector<std::string>{"standin CTouch::update"});
}

TEST_F(FrameTest, TheBootAndLoadingHandlersExceptionsAreCaughtAndTheCopyStillRuns) {
  for (int32_t state : {GS_BOOT, GS_LOADING}) {
    SCOPED_TRACE(state);
    h.replaceHandler(state, &throwingHandler);
    gThrowClass = cid::java_io_IOException;  // an Exception's subclass
    cGame::setGameState(state);
    h.takeEvents();
    h.press(Key::Fire);
    std::vector<std::string> log = rt::logLinesOf([&] { frames(3); });
    const int32_t first = h.frames() - 2;
    const std::string name = state == GS_BOOT ? "GS_BOOT (0)" : "GS_LOADING (1)";
    // Caught: no key step, sound stop, clock or touch update; the frame goes
    // on with the copy, and the game thread with the next frame.
    EXPECT_EQ(frameEvents(h.events(), first),
              (std::vector<std::string>{"standin the throwing handler",
                                        "exception java_io_IOException in " + name + " at frame " +
                                            std::to_string(first) + " (caught)"}));
    EXPECT_EQ(get("cGame::keysPressed"), 0);
    EXPECT_EQ(get("cGame::keysPressedPending"), GK_FIRE);
    const wince::present::Frame view = h.view();
    EXPECT_EQ(view.at(105, 105), 0xF800);
    // Once per state entry, in full; the repeats are counted.
    ASSERT_GE(log.size(), 2u);
    EXPECT_EQ(log[0], "cGame::updateFrame: java_io_IOException in " + name + " at frame " +
                          std::to_string(first) + "; caught, the frame goes on");
    EXPECT_EQ(log[1].rfind("stacktrace:", 0), 0u) << log[1];
    int full = 0;
    for (const std::string& l : log)
      full += l.find("caught, the frame goes on") != std::string::npos;
    EXPECT_EQ(full, 1);
    log = rt::logLinesOf([&] {
      cGame::setGameState(GS_TITLE);
      frames(1);
    });
    EXPECT_EQ(log, std::vector<std::string>{
                       "cGame::updateFrame: the exception in " +
                       std::string(state == GS_BOOT ? "GS_BOOT" : "GS_LOADING") + " (" +
                       std::to_string(state) + ") was caught 3 times in all"});
    // The key step of the next frame takes what was pressed.
    EXPECT_EQ(get("cGame::keysPressed"), 0);  // cleared by the state change
  }
  EXPECT_FALSE(h.gameEnded());
}

TEST_F(FrameTest, AnExceptionOfAnyOtherHandlerEndsTheGameLoggedFirst) {
  struct Case {
    int32_t classId;
    const char* name;
  };
  // An Exception ends the run loop by its catch; an Error would end the
  // thread with no frame ever again, so it ends the game the same way.
  for (const Case c : {Case{cid::java_lang_RuntimeException, "java_lang_RuntimeException"},
                       Case{cid::java_lang_OutOfMemoryError, "java_lang_OutOfMemoryError"}}) {
    SCOPED_TRACE(c.name);
    restart({});
    h.replaceHandler(GS_MAIN_MENU, &throwingHandler);
    gThrowClass = c.classId;
    frames(4);
    cGame::setGameState(GS_MAIN_MENU);
    h.takeEvents();
    const std::vector<std::string> log = rt::logLinesOf([&] { EXPECT_TRUE(h.frame()); });
    const std::string what = std::string(c.name) + " in GS_MAIN_MENU (2) at frame 5";
    ASSERT_GE(log.size(), 2u);
    EXPECT_EQ(log[0], "cGame::run: " + what + " ends the game");
    EXPECT_EQ(log[1].rfind("stacktrace:", 0), 0u);
    EXPECT_EQ(take({Kind::Exception, Kind::Lifecycle}),
              (std::vector<std::string>{what + " (the game ends)", "notifyDestroyed"}));
    EXPECT_TRUE(h.gameEnded());
    EXPECT_FALSE(h.frame());
    EXPECT_EQ(get("cGame::threadState"), -1);
    EXPECT_EQ(get("cGame::keySlots"), 0);
    EXPECT_EQ(ApplicationImpl::getInstance().running, 0);
  }
}

// The play handler of the slow-motion tests: it only says that it ran.
void markedPlayHandler() { standins::call("play handler"); }

// What a frame ran: the play handler, or the world's paint alone.
std::string frameKind(const std::vector<harness::Event>& events) {
  const std::vector<std::string> calls = texts(events, {Kind::StandIn, Kind::Paint});
  if (std::find(calls.begin(), calls.end(), "play handler") != calls.end()) return "updatePlay";
  for (const std::string& c : calls)
    if (c.rfind("parallax", 0) == 0) return "paintGame";
  return "";
}

TEST_F(FrameTest, SlowMotionRunsPlayEveryPeriodAndOnlyPaintsBetween) {
  h.replaceHandler(GS_PLAY, &markedPlayHandler);
  cGame::setGameState(GS_PLAY);
  cGame::inputBlockFrames = 0;
  cGame::slowMotion = true;
  cGame::slowMotionPeriod = 4;
  frames(2);  // frame counter 2 (the state change left 0 play frames)
  h.takeEvents();
  const int32_t playFrames = get("cGame::stateFrames");
  // A key pressed before a paint-only frame is pressed in the next full one.
  h.press(Key::Fire);
  std::vector<std::string> kinds;
  std::vector<int64_t> pressed;
  for (int i = 0; i < 8; ++i) {
    frames(1);
    kinds.push_back(frameKind(h.takeEvents()));
    pressed.push_back(get("cGame::keysPressed"));
  }
  // Frames 3..10: full ones on 4 and 8.
  EXPECT_EQ(kinds,
            (std::vector<std::string>{"paintGame", "updatePlay", "paintGame", "paintGame",
                                      "paintGame", "updatePlay", "paintGame", "paintGame"}));
  EXPECT_EQ(pressed, (std::vector<int64_t>{0, GK_FIRE, GK_FIRE, GK_FIRE, GK_FIRE, 0, 0, 0}));
  EXPECT_EQ(get("cGame::stateFrames"), playFrames + 2);
}

TEST_F(FrameTest, SlowMotionOfPeriodZeroRunsEveryFrameLoggedOnce) {
  h.replaceHandler(GS_PLAY, &markedPlayHandler);
  cGame::setGameState(GS_PLAY);
  cGame::slowMotion = true;
  cGame::slowMotionPeriod = 0;
  h.takeEvents();
  const auto log = rt::logLinesOf([&] { frames(3); });
  EXPECT_EQ(log, std::vector<std::string>{
                     "cGame::updateFrame: slow motion with a period of 0 runs every frame"});
  EXPECT_EQ(take({Kind::StandIn}),
            (std::vector<std::string>{"play handler", "CTouch::update", "play handler",
                                      "CTouch::update", "play handler", "CTouch::update"}));
}

TEST_F(FrameTest, TheFirstTwoPlayFramesDropTheKeys) {
  cGame::setGameState(GS_PLAY);
  cGame::inputBlockFrames = 2;
  h.press(Key::K1);  // before the first play frame
  frames(1);
  EXPECT_EQ(get("cGame::keysPressed"), 0);
  h.press(Key::K2);  // before the second
  frames(1);
  EXPECT_EQ(get("cGame::keysPressed"), 0);
  EXPECT_EQ(get("cGame::inputBlockFrames"), 0);
  h.press(Key::K3);
  frames(1);
  EXPECT_EQ(get("cGame::keysPressed"), GK_3);
}

TEST_F(FrameTest, TheCopyTurnsTheBackBufferAQuarterTurnInEightStrips) {
  h.replaceHandler(GS_BOOT, &patternHandler);
  frames(1);
  const wince::present::Frame screen = wince::present::screenFrame();
  const wince::present::Frame view = wince::present::viewOf(screen);
  ShortArray* pixels =
      static_cast<javax_microedition_lcdui_Image*>(cGame::backBuffer)->getPixelArray();
  const uint16_t* back = reinterpret_cast<const uint16_t*>(pixels->elements());
  int wrong = 0;
  for (int y = 0; y < 480; ++y)
    for (int x = 0; x < 800; ++x) wrong += view.at(x, y) != back[y * 800 + x];
  EXPECT_EQ(wrong, 0);
  // Back-buffer pixel (bx, by) lands on screen pixel (479 - by, bx).
  EXPECT_EQ(screen.at(479, 0), back[0]);
  EXPECT_EQ(screen.at(0, 799), back[479 * 800 + 799]);
  EXPECT_EQ(screen.at(479 - 300, 250), back[300 * 800 + 250]);
}

TEST_F(FrameTest, APaintRequestDuringAPaintOrBeforeTheThreadRunsDrawsNothing) {
  frames(1);
  cGame::inPaint = true;
  frames(2);
  EXPECT_EQ(get("cGame::frameCounter"), 1);
  cGame::inPaint = false;
  frames(1);
  EXPECT_EQ(get("cGame::frameCounter"), 2);
}

TEST_F(FrameTest, ASecondStartAppShowsTheSameGameAgain) {
  frames(2);
  cGame* game = cGame::instance;
  VantoKM10* midlet = cGame::midlet;
  h.takeEvents();
  h.hide();
  frames(2);  // hidden: nothing is painted
  EXPECT_EQ(get("cGame::frameCounter"), 2);
  h.show();
  frames(1);
  EXPECT_EQ(take({Kind::Lifecycle, Kind::Sound}),
            (std::vector<std::string>{"VantoKM10::pauseApp", "SoundPlayer::stopAll",
                                      "VantoKM10::startApp"}));
  EXPECT_EQ(cGame::instance.get(), game);
  EXPECT_EQ(static_cast<cGame*>(midlet->game), game);
  EXPECT_EQ(ThreadRegistry::instance().usedCount(), 2);  // the main and the game thread
  EXPECT_EQ(get("cGame::threadState"), 0);
  EXPECT_EQ(get("cGame::frameCounter"), 3);
  EXPECT_EQ(get("cGame::paused"), 0);
}

TEST_F(FrameTest, HidingAndShowingOpensThePauseMenuOnlyInOpenPlay) {
  struct Case {
    const char* what;
    int32_t state;
    std::function<void()> setup;
    int32_t after;                   // the state after hide and show
    std::vector<std::string> shown;  // the calls of the show path
  };
  auto scene = [] {
    ShortArray* states = ShortArray::newArray(2);
    ShortArray::set(states, 0, -1);
    ShortArray::set(states, 1, 0);
    cGame::cutsceneStates = states;
  };
  const std::vector<Case> cases = {
      {"open play", GS_PLAY, [] {}, GS_PAUSE_MENU, {"SoundPlayer::stopAll"}},
      {"a frozen cut-scene",
       GS_PLAY,
       [&] {
         scene();
         cGame::cutsceneFreeze = 1;
       },
       GS_PLAY,
       // The music is resumed while the game still counts as hidden: it
       // only stops every sound.
       {"SoundPlayer::stopAll"}},
      {"a letterboxed cut-scene",
       GS_PLAY,
       [&] {
         scene();
         cGame::letterboxTarget = 60;
       },
       GS_PLAY,
       {}},
      {"a cut-scene without either",
       GS_PLAY,
       [&] { scene(); },
       GS_PAUSE_MENU,
       // The running scene is skippable: the world's paint shows the skip
       // label (text 20, which this data root does not have: no soft key).
       {"SoundPlayer::stopAll"}},
      {"the level ending", GS_PLAY, [] { cGame::endCountdown = 5; }, GS_PLAY, {}},
      {"the level's first frames", GS_PLAY, [] { cGame::inputBlockFrames = 1; }, GS_PLAY, {}},
      {"a menu", GS_MAIN_MENU, [] {}, GS_MAIN_MENU, {}},
      {"the pause menu with a frozen scene",
       GS_PAUSE_MENU,
       [&] {
         scene();
         cGame::cutsceneFreeze = 1;
       },
       GS_PAUSE_MENU,
       {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    cGame::gameState = c.state;
    cGame::inputBlockFrames = 0;
    cGame::endCountdown = 0;
    cGame::cutsceneStates = nullptr;
    cGame::cutsceneFreeze = 0;
    cGame::letterboxTarget = 0;
    cGame::stateFrames = 33;
    cGame::hudVisible = false;  // the world's paint: the touch controls alone
    c.setup();
    h.keyDown(Key::Fire);
    h.hide();
    h.takeEvents();
    const int64_t hiddenAt = java_lang_System::currentTimeMillis();
    wince::clock::advance(5000);
    h.show();
    EXPECT_EQ(take({Kind::StandIn, Kind::Sound}), c.shown);
    EXPECT_EQ(get("cGame::gameState"), c.after);
    EXPECT_EQ(get("cGame::paused"), 0);
    EXPECT_EQ(get("cGame::keysHeld") | get("cGame::keysDown") | get("cGame::keysPressedPending"),
              0);
    // The hidden time is no play time.
    EXPECT_EQ(cGame::playTimeStamp.get(), hiddenAt + 5000);
    if (c.after == GS_PAUSE_MENU && c.state == GS_PLAY) {
      EXPECT_EQ(get("cGame::savedStateFrames"), 33);
      EXPECT_EQ(get("cGame::menuId"), MENU_PAUSE);
      EXPECT_EQ(get("cGame::prevGameState"), GS_PLAY);
      EXPECT_EQ(get("cGame::stateFrames"), 0);
    }
    h.keyUp(Key::Fire);
    frames(1);
  }
}

TEST_F(FrameTest, PlayTimeCountsInWholeSecondsOnlyInOpenPlay) {
  cGame::setGameState(GS_PLAY);
  frames(30);  // 30 frames of 66 ms: 1980 ms
  const int64_t played = get("cGame::levelStats[2]");
  EXPECT_GE(played, 1000);
  EXPECT_LE(played, 1980);
  EXPECT_EQ(played % 66, 0);
  // A skippable cut-scene does not count, nor does another state.
  const std::vector<uint8_t> scene = kit::encodeCutscenes(kit::parseCutscenes("scene 1\n  track camera\n    key 500:\n"));
  ByteArray* bytes = ByteArray::newArray(static_cast<int32_t>(scene.size()));
  for (size_t i = 0; i < scene.size(); ++i) Array::setByte(bytes, static_cast<int32_t>(i), scene[i]);
  cGame::loadCutscenes(bytes);
  cGame::startCutscene(0, true, false);
  frames(30);
  EXPECT_TRUE(cGame::isCutsceneActive());
  EXPECT_EQ(get("cGame::levelStats[2]"), played);
  cGame::cutsceneStates = nullptr;
  cGame::gameState = GS_PAUSE_MENU;
  frames(30);
  EXPECT_EQ(get("cGame::levelStats[2]"), played);
}

class FrameAcrossTheWrapTest : public GameTest {
 protected:
  // Ten frames before the tick counter wraps.
  void SetUp() override { start({}, 0xFFFFFFFFu - 10 * 66); }
};

TEST_F(FrameAcrossTheWrapTest, FramesAndPlayTimeGoOnAcrossTheTickWrap) {
  frames(1);  // the first frame's time is 0: it follows the construction at once
  cGame::setGameState(GS_PLAY);
  std::vector<int64_t> frameTimes;
  uint32_t tick = GetTickCount();
  int64_t playedAtTheWrap = -1;
  for (int i = 0; i < 40; ++i) {
    frames(1);
    frameTimes.push_back(get("cGame::frameTime"));
    // Every pass sleeps one period: no longer across the wrap.
    const uint32_t now = GetTickCount();
    EXPECT_EQ(now - tick, 66u) << i;
    if (now < tick) playedAtTheWrap = get("cGame::levelStats[2]");
    tick = now;
  }
  ASSERT_GE(playedAtTheWrap, 0) << "the tick counter did not wrap";
  EXPECT_EQ(frameTimes, std::vector<int64_t>(40, 66));
  EXPECT_EQ(get("cGame::frameCounter"), 41);
  // Play time keeps counting after the wrap (30 frames of 66 ms after it).
  EXPECT_GE(get("cGame::levelStats[2]") - playedAtTheWrap, 1000);
}

TEST_F(FrameTest, TheRunLoopPauseStopsPaintingUntilTheNextStartApp) {
  frames(1);
  h.takeEvents();
  cGame::pause();
  // No channel player runs: pausing its channels records nothing.
  EXPECT_EQ(take({Kind::StandIn, Kind::Sound}), std::vector<std::string>{});
  const uint32_t tick = GetTickCount();
  frames(3);
  EXPECT_EQ(get("cGame::frameCounter"), 1);
  EXPECT_EQ(GetTickCount() - tick, 3u);  // the paused loop sleeps 1 ms a pass
  ByteArray::set(cGame::keySlots, 3, 9);
  h.hide();
  h.show();  // startApp again: the pause ends
  EXPECT_EQ(get("cGame::runPaused"), 0);
  EXPECT_EQ(get("cGame::keySlots[3]"), 0);
  frames(1);
  EXPECT_GE(get("cGame::frameCounter"), 2);
}

TEST_F(FrameTest, TheConstructorTakesTheEffectsSwitchAndTheDeviceFromTheProperties) {
  struct Case {
    const char* effects;  // the application property's value (null: none)
    const char* device;   // the system property's value
    bool effectsOff, narrow;
  };
  const Case cases[] = {
      {"1", "Linux Host", true, false},   {"0", "Linux Host", false, false},
      {"10", "Linux Host", false, false}, {nullptr, "Linux Host", false, false},
      {"0", "NarrowSim 2", false, true},  {"0", "Acme Touch Pro 2", false, true},
      {"0", "an HD2 phone", false, true}, {"0", "Omni", false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.effects ? c.effects : "none") + " / " + c.device);
    harness::fixture::FixtureOptions o;
    o.appProperties = {{"MIDlet-Name", "Kestrelmoor"}};
    if (c.effects) o.appProperties.emplace_back("Effects-Off", c.effects);
    o.deviceName = c.device;
    restart(o);
    EXPECT_EQ(get("cGame::effectsOff"), c.effectsOff);
    EXPECT_EQ(get("cGame::effectsOffAtStart"), c.effectsOff);
    EXPECT_EQ(get("cGame::narrowDepthWindow"), c.narrow);
  }
}

// A handler that draws the engine's debug border: the engine draws on the
// flow's Graphics, with the flow's border width.
void borderHandler() {
  cGame::debugBorderWidth = 3;
  DrawHelpers::drawDebugFrame();
}

TEST_F(FrameTest, TheEngineDrawsOnTheFlowsGraphics) {
  h.replaceHandler(GS_BOOT, &borderHandler);
  frames(1);
  EXPECT_EQ(DrawHelpers::graphics(), static_cast<Graphics*>(cGame::graphics));
  EXPECT_EQ(DrawHelpers::graphics(), static_cast<Graphics*>(cGame::backBufferGraphics));
  // Between frames the frame's Graphics is the screen's again.
  EXPECT_EQ(DrawHelpers::frameGraphics(), static_cast<Graphics*>(cGame::screenGraphics));
  const wince::present::Frame view = h.view();
  EXPECT_EQ(view.at(0, 0), 0xF800);
  EXPECT_EQ(view.at(2, 240), 0xF800);
  EXPECT_EQ(view.at(799, 477), 0xF800);
  EXPECT_NE(view.at(3, 240), 0xF800);
}

TEST_F(FrameTest, TheCanvasAnswersTheRunnableAndTheTwoConstantInterfaces) {
  cGame* game = cGame::instance;
  ASSERT_NE(game, nullptr);
  EXPECT_EQ(game->getInterface(cid::java_lang_Runnable), static_cast<java_lang_Runnable*>(game));
  void* types = game->getInterface(cid::ActorType_2010);
  void* def = game->getInterface(cid::DEF);
  EXPECT_NE(types, nullptr);
  EXPECT_NE(def, nullptr);
  EXPECT_NE(types, def);
  for (int32_t other : {0, int32_t{cid::cGame}, int32_t{cid::javax_microedition_lcdui_Canvas},
                        int32_t{cid::CTouch}})
    EXPECT_EQ(game->getInterface(other), nullptr) << other;
}

}  // namespace
}  // namespace gametest
