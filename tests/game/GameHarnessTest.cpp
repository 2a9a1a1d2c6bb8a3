// The frame harness: the same script gives the same frames, scripts that do
// not hold together are refused with their line, a failed expect is named,
// statics by name, the stylus's device point, the events file, the seed and
// save commands, a callback arriving while a frame step waits for file work,
// and the game program running the committed key script.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>

#include "engine/math/FixedMath.h"
#include "game/flow/CTouch.h"
#include "game/flow/FrameGate.h"
#include "game/flow/StandIns.h"
#include "game/flow/VantoKM10.h"
#include "game/harness/Script.h"
#include "game/harness/ScriptRunner.h"
#include "platform/host/ApplicationImpl.h"
#include "platform/host/MainWindow.h"
#include "platform/rms/javax_microedition_rms_RecordStore.h"
#include "runtime/core/Array.h"
#include "runtime/lang/String.h"
#include "runtime/thread/RunToken.h"
#include "runtime/util/java_util_Random.h"
#include "tests/support/game/GameTestSupport.h"
#include "tests/support/game/ProgramSupport.h"



namespace gametest {
namespace {

using harness::Script;

// Drives the game frame by frame and judges it by frame hashes, failure texts, recorded events and
// statics. Script tests parse a text, hand it to runScript with the fixture's harness h, and read
// the result; others call the harness directly for taps, keys or single steps. One test sets a key
// callback against a frame step that is still running, ordered by two events and the run token.
// The last group starts the game as a separate process and sees only its exit status and the files
// and text it leaves.
Script parsed(const std::string& text) {
  Script s;
  std::string error;
  EXPECT_TRUE(harness::parseScript(text, "test.km", "", &s, &error)) << error;
  return s;
}

using HarnessTest = GameTest;

constexpr const char* kKeysScript = R"(
@2 hold FIRE
@4 release FIRE
@6-8 press 5
@10 tap 400 240
@12 hide
@14 show
)";

TEST_F(HarnessTest, TheSameScriptGivesTheSameFramesTwice) {
  const Script script = parsed(kKeysScript);
  harness::RunOptions o;
  o.frames = 20;
  const harness::RunResult first = harness::runScript(h, script, o);
  // Starts the game afresh; without it the second run would carry on from the state the first one
  // left after frame 20.
  restart({});
  const harness::RunResult second = harness::runScript(h, script, o);
  // Single hashes are read by index below, so a short run has to stop here.
  ASSERT_EQ(first.hashes.size(), 20u);
  EXPECT_EQ(first.hashes, second.hashes);
  EXPECT_TRUE(first.failures.empty());
  // The frames show what happens: the key lights up in frame 2.
  EXPECT_NE(first.hashes[0], first.hashes[1]);
  // Hidden, nothing is painted (frames 12 and 13).
  EXPECT_EQ(first.hashes[12], first.hashes[11]);
}

// Each text is refused by the parser alone, before any frame runs, and the message is compared in
// full. Rewording a message therefore means changing its row here.
TEST_F(HarnessTest, ScriptsThatDoNotHoldTogetherAreRefusedWithTheirLine) {
  struct Case {
    const char* text;
    const char* error;
  };
  const Case cases[] = {
      {"press FIRE", "test.km:1: a command starts with @N or @A-B (frames from 1), not press"},
      {"@0 press FIRE", "test.km:1: a command starts with @N or @A-B (frames from 1), not @0"},
      {"# a comment\n\n@5-3 press FIRE",
       "test.km:3: a command starts with @N or @A-B (frames from 1), not @5-3"},
      {"@1", "test.km:1: no command after @1"},
      {"@1 jump", "test.km:1: no command jump"},
      {"@1 press", "test.km:1: press takes 1 argument(s)"},
      {"@1 press HASH", "test.km:1: no key HASH"},
      {"@1 tap 10", "test.km:1: tap takes 2 argument(s)"},
      {"@1 tap ten 10", "test.km:1: not a point: ten 10"},
      {"@1 set cGame::nothing 1", "test.km:1: no static named cGame::nothing"},
      {"@1 set cGame::gameState GS_NOWHERE", "test.km:1: not a value: GS_NOWHERE"},
      {"@1 set cGame::menuBackground nonnull", "test.km:1: set takes a number or null"},
      {"@1 expect cGame::gameState[2] 0", "test.km:1: cGame::gameState is not an array"},
      {"@1 expect hash 12345678123456789", "test.km:1: not a hash: 12345678123456789"},
      {"@1 seed many", "test.km:1: seed takes a number"},
      {"@1 hide now", "test.km:1: hide takes 0 argument(s)"},
  };
  for (const Case& c : cases) {
    Script s;
    std::string error;
    EXPECT_FALSE(harness::parseScript(c.text, "test.km", "", &s, &error)) << c.text;
    EXPECT_EQ(error, c.error);
  }
  // Everything at once, in order.
  const Script s = parsed(
      "@1 press GK_FIRE  # a comment\n@2-4 hold SOFT_RIGHT\n@3 tapscreen 10 20\n"
      "@3 set cGame::keysHeld GK_FIRE|GK_UP\n@3 expect cGame::levelStats[2] -0x10\n"
      "@9 expect cGame::titleLogo null\n@9 png\n@9 png shot.png\n@9 save rec.bin\n");
  // The commands keep the order of the text, which the indexes below depend on.
  ASSERT_EQ(s.commands.size(), 9u);
  // A key may be written with the GK_ prefix or without it; both forms occur in these tests.
  EXPECT_EQ(s.commands[0].key, Key::Fire);
  // A range is kept as one command with its first and last frame, not as one command per frame.
  EXPECT_EQ(s.commands[1].first, 2);
  EXPECT_EQ(s.commands[1].last, 4);
  // Names joined by a bar are combined as bits into a single number.
  EXPECT_EQ(s.commands[3].value.number, GK_FIRE | GK_UP);
  // Hexadecimal is read with its sign: -0x10 is -16.
  EXPECT_EQ(s.commands[4].value.number, -16);
  EXPECT_EQ(s.commands[5].value.kind, harness::ScriptValue::Kind::Null);
  EXPECT_EQ(s.commands[7].name, "shot.png");
  EXPECT_EQ(s.lastFrame(), 9);
}

// Of the five expects the first one holds, so four failures remain.
TEST_F(HarnessTest, AFailedExpectIsNamedWithItsLineAndFrame) {
  const Script script = parsed(
      "@3 expect cGame::gameState GS_LOADING\n"
      "@3 expect cGame::gameState GS_PLAY\n"
      "@4 expect cGame::backBuffer null\n"
      "@5 expect hash 0\n"
      "@30 expect cGame::gameState 0\n");
  harness::RunOptions o;
  o.frames = 6;
  const harness::RunResult r = harness::runScript(h, script, o);
  std::vector<std::string> failures;
  for (const harness::Failure& f : r.failures) failures.push_back(f.text);
  ASSERT_EQ(failures.size(), 4u);
  // Comes first although it stands last in the script: the run has 6 frames, so an expect at frame
  // 30 is never reached and is reported without a frame of its own.
  EXPECT_EQ(failures[0],
            "test.km:5: expect cGame::gameState 0: frame 30 is after the last frame 6");
  // The actual value appears as a plain number, even where the script used a state's name.
  EXPECT_EQ(failures[1], "test.km:2: frame 3: expect cGame::gameState GS_PLAY: it is 1");
  EXPECT_EQ(failures[2], "test.km:3: frame 4: expect cGame::backBuffer null: it is nonnull");
  // Finding the text at position 0 makes this a prefix test; the real hash that follows is left
  // open.
  EXPECT_EQ(failures[3].rfind("test.km:4: frame 5: expect hash 0: the frame's hash is ", 0), 0u);
  // A failed expect does not stop the run: with failures in frames 3, 4 and 5, all 6 frames still
  // run.
  EXPECT_EQ(r.framesRun, 6);
}

TEST_F(HarnessTest, StaticsByName) {
  frames(1);
  std::string why;
  harness::StaticValue v;
  EXPECT_TRUE(harness::writeStatic("cGame::money", 1234, false, &why));
  EXPECT_EQ(cGame::money, 1234);
  EXPECT_TRUE(harness::writeStatic("cGame::levelStats[5]", -7, false, &why));
  EXPECT_EQ(IntArray::get(cGame::levelStats, 5), -7);
  EXPECT_TRUE(harness::writeStatic("cGame::saveData[3]", 300, false, &why));  // a byte
  // Only the low byte is kept: 300 - 256 = 44.
  EXPECT_EQ(get("cGame::saveData[3]"), 44);
  EXPECT_TRUE(harness::writeStatic("cGame::debugBorderWidth", 200, false, &why));
  // This byte is signed, so 200 reads back as 200 - 256 = -56.
  EXPECT_EQ(get("cGame::debugBorderWidth"), -56);
  // A value beyond 32 bits shows that the whole long is written; cut to its low half it would read
  // back as 0. The 1 has to be 64 bits wide before the shift.
  EXPECT_TRUE(harness::writeStatic("cGame::paintTick", int64_t{1} << 40, false, &why));
  EXPECT_EQ(cGame::paintTick.get(), int64_t{1} << 40);
  // The third argument asks for null. The refusal of cGame::titleLogo[0] further down depends on
  // this having been done.
  EXPECT_TRUE(harness::writeStatic("cGame::titleLogo", 0, true, &why));
  EXPECT_TRUE(harness::readStatic("cGame::frameGraphics", &v, &why));  // an alias
  EXPECT_TRUE(v.isReference && !v.isNull);
  EXPECT_TRUE(harness::readStatic("cGame::random", &v, &why));  // the engine's word
  EXPECT_FALSE(v.isNull);
  struct Refused {
    const char* expression;
    bool toNull;
    const char* why;
  };
  // Index 5 was written above and is the last one accepted; 6 equals the length and is the first
  // refused.
  const Refused refused[] = {
      {"cGame::levelStats[6]", false, "index 6 is outside cGame::levelStats (length 6)"},
      {"cGame::menus[0]", false, "cGame::menus holds no array of numbers"},
      {"cGame::titleLogo[0]", false, "cGame::titleLogo is null"},
      {"cGame::levelStats.length", false, "the length of an array cannot be set"},
      {"cGame::backBuffer", false, "cGame::backBuffer holds a reference: only null can be set"},
      {"cGame::money", true, "cGame::money holds a number"},
      {"cGame::levelStats[x]", false, "not an index: x"},
  };
  // The value passed is 1 in every case, so the refusals come from the expression and the null
  // flag, not from the number.
  for (const Refused& r : refused) {
    EXPECT_FALSE(harness::writeStatic(r.expression, 1, r.toNull, &why)) << r.expression;
    EXPECT_EQ(why, r.why);
  }
}

// The two mappings have to be each other's inverse. Game point (100, 50) goes to device point
// (430, 100), and touch input turns that back into (100, 480 - 430) = (100, 50).
TEST_F(HarnessTest, AGamePointIsTappedAtTheDevicePointThatTouchMapsBack) {
  struct Case {
    int x, y;
  };
  for (const Case c : {Case{0, 0}, Case{100, 50}, Case{799, 479}, Case{400, 240}}) {
    int dx, dy;
    harness::GameHarness::gameToDevice(c.x, c.y, &dx, &dy);
    // Touch input maps a device point (px, py) onto (py, 480 - px).
    EXPECT_EQ(dy, c.x);
    EXPECT_EQ(480 - dx, c.y);
    // One call covers both press and release, which is why the pointer state below is already the
    // released one.
    h.tap(c.x, c.y);
    EXPECT_EQ(CTouch::pointerX, c.x);
    EXPECT_EQ(CTouch::pointerY, c.y);
    EXPECT_EQ(CTouch::pointerState, CTouch::TOUCH_RELEASED);
  }
  // Takes device coordinates as they are, without gameToDevice: (12, 34) arrives in the game as
  // (34, 468).
  h.tapScreen(12, 34);
  EXPECT_EQ(CTouch::pointerX, 34);
  EXPECT_EQ(CTouch::pointerY, 480 - 12);
}

TEST_F(HarnessTest, TheMidletsCallsOutAreRecordedAndStillAct) {
  // Empties the list of what start-up recorded, so that the comparison below sees only this test's
  // calls.
  h.takeEvents();
  // The headless message box answers no: nothing is opened.
  EXPECT_FALSE(cGame::midlet->platformRequest(String::fromCString("http://example.invalid/")));
  // The request leaves the application running; it is notifyDestroyed that sets the flag to 0.
  EXPECT_EQ(ApplicationImpl::getInstance().running, 1);
  cGame::midlet->notifyDestroyed();
  EXPECT_EQ(
      take({Kind::Lifecycle}),
      (std::vector<std::string>{"platformRequest http://example.invalid/", "notifyDestroyed"}));
  EXPECT_EQ(ApplicationImpl::getInstance().running, 0);
}

// Frames join when their events are the same as a whole. Frames 1 to 3 each hold a and b and
// become one range; frame 4 holds only a and gets its own line, although a goes on without a gap.
TEST(HarnessEvents, RepeatedFramesJoinOneRange) {
  const std::vector<harness::Event> events = {
      {0, Kind::Lifecycle, "VantoKM10::startApp"},
      {1, Kind::StandIn, "a"},
      {1, Kind::StandIn, "b"},
      {2, Kind::StandIn, "a"},
      {2, Kind::StandIn, "b"},
      {3, Kind::StandIn, "a"},
      {3, Kind::StandIn, "b"},
      {4, Kind::StandIn, "a"},
      {6, Kind::Sound, "SoundPlayer::stopAll"},
      {7, Kind::Sound, "SoundPlayer::stopAll"},
  };
  EXPECT_EQ(harness::formatEvents(events),
            "@0 lifecycle VantoKM10::startApp\n"
            "@1-3 standin a\n@1-3 standin b\n"
            "@4 standin a\n"
            "@6-7 sound SoundPlayer::stopAll\n");
  // Hashes are written as 16 lower-case hexadecimal digits, filled with zeros, and numbered by
  // frame from 1.
  EXPECT_EQ(harness::formatHashes({0x1, 0xABCDEF0123456789ull}),
            "1 0000000000000001\n2 abcdef0123456789\n");
}

TEST_F(HarnessTest, SeedAndSaveCommands) {
  TempFolder folder;
  std::vector<char> record(512, 0);
  record[3] = 1;
  record[10] = 4;
  // The stream is a temporary that closes at the end of the statement, so the file is complete
  // before the script reads it.
  std::ofstream(folder.path() + "/rec.bin", std::ios::binary).write(record.data(), 512);
  std::ofstream(folder.path() + "/short.bin", std::ios::binary).write(record.data(), 100);
  Script s;
  std::string error;
  // The folder is handed to the parser because the script names rec.bin without a path.
  ASSERT_TRUE(
      harness::parseScript("@1 seed 42\n@1 save rec.bin\n", "t.km", folder.path(), &s, &error));
  harness::RunOptions o;
  o.frames = 1;
  harness::RunResult r = harness::runScript(h, s, o);
  for (const harness::Failure& f : r.failures) ADD_FAILURE() << f.text;
  // A second generator with the same seed gives the reference value. The first draws agree only as
  // long as the rest of the seeded frame takes nothing from the game's generator.
  java_util_Random* expected = newObject<java_util_Random>(int64_t{42});
  EXPECT_EQ(FixedMath::random()->nextInt(), expected->nextInt());
  EXPECT_EQ(get("cGame::saveData[10]"), 4);
  // It became record 1 of the game's store, which the game loaded.
  EXPECT_EQ(texts(h.events(), {Kind::Save}),
            std::vector<std::string>{"cGame::saveOrLoad 0 read 512"});
  EXPECT_TRUE(
      std::filesystem::exists(dataRoot() + "/Vantorel/Kestrelmoor/rs_kestrelmoor.rms#1.rms"));
  cGame::setGameState(GS_MAIN_MENU);
  EXPECT_EQ(get("cGame::menuId"), MENU_MAIN);
  // The short file passes the parser; its size is found out only when the command runs, so the
  // error is a failure of the run.
  ASSERT_TRUE(harness::parseScript("@1 save short.bin\n", "t.km", folder.path(), &s, &error));
  r = harness::runScript(h, s, o);
  ASSERT_EQ(r.failures.size(), 1u);
  EXPECT_NE(r.failures[0].text.find("holds 100 bytes, not a save record of 512"),
            std::string::npos);
}

// ---- a callback during a frame step's file work ------------------------------------------

HANDLE gEntered, gResume;
// The start value -1 differs from the 0 that means no key held, so a handler that stops early
// cannot pass for a good result. It is atomic because the step and the test run on different
// threads.
std::atomic<int32_t> gHeldAfterWrite{-1};

// A frame that writes a record to a record store; its disk is slow: the step
// gives up the run token and waits there until told to go on.
void writingHandler() {
  // Tells the test that the step is under way, before the handler starts to wait.
  SetEvent(gEntered);
  {
    // The inner block limits how long the run token is given up: it is held again before the
    // record store and the array are touched.
    SafeRegion region;
    WaitForSingleObject(gResume, INFINITE);
  }
  auto* store =
      javax_microedition_rms_RecordStore::openRecordStore(String::fromCString("frames"), true);
  ASSERT_NE(store, nullptr);
  ByteArray* bytes = ByteArray::newArray(16);
  // The store is new, so its first record gets number 1.
  EXPECT_EQ(store->addRecord(bytes, 0, 16), 1);
  store->closeRecordStore();
  // Read after the write and at the very end of the step, so a key let in at any point during the
  // file work would show.
  gHeldAfterWrite = cGame::keysHeld;
}

TEST_F(HarnessTest, ACallbackDuringARecordStoreWriteWaitsForTheStepsEnd) {
  // Both events reset themselves and start unset, so each wait is released by one signal.
  gEntered = CreateEventW(nullptr, FALSE, FALSE, nullptr);
  gResume = CreateEventW(nullptr, FALSE, FALSE, nullptr);
  h.replaceHandler(GS_BOOT, &writingHandler);
  // Only starts the step; endFrame further down completes it.
  ASSERT_TRUE(h.beginFrame());
  {
    // This thread has to give up the run token as well, or the step could not run far enough to
    // signal.
    SafeRegion region;
    WaitForSingleObject(gEntered, INFINITE);
  }
  // The key arrives while the step waits outside the run token; once it
  // waits for the step's end, the step may go on.
  std::thread disk([] {
    while (framegate::waitingCallbacks() == 0) std::this_thread::yield();
    // Reached only once a callback is counted as waiting, which shows that keyDown is held back
    // and did not merely come late.
    SetEvent(gResume);
  });
  // Blocks until the step is over. The step in turn waits for gResume, so another thread has to
  // set it; doing so after this call would never be reached.
  h.keyDown(Key::Fire);
  disk.join();
  h.endFrame();
  EXPECT_EQ(gHeldAfterWrite.load(), 0);  // the frame never saw the key
  // Once the step has ended the key goes through: it is both held and pending as a press for a
  // later frame.
  EXPECT_EQ(get("cGame::keysHeld"), GK_FIRE);
  EXPECT_EQ(get("cGame::keysPressedPending"), GK_FIRE);
  // By now the helper thread has been joined and the step has ended, so nothing still uses the
  // events.
  CloseHandle(gEntered);
  CloseHandle(gResume);
}

// ---- the game program
// ------------------------------------------------------------------------------

TEST(HarnessProgram, TheKeyScriptGivesItsCommittedHashes) {
  TempFolder folder;
  std::string err;
  const std::string out = folder.path() + "/keys.hashes";
  // Both output files go to the temporary folder, so the committed hashes are read but never
  // overwritten.
  ASSERT_EQ(runProgram({"--script", std::string(KM_GAME_SCRIPTS) + "/keys.km", "--frames", "120",
                        "--hashes", out, "--events", folder.path() + "/events.txt"},
                       folder, &err),
            0)
      << err;
  // Compares the files as whole texts, so a different number of frames fails just as a changed
  // hash does.
  EXPECT_EQ(readFile(out), readFile(std::string(KM_GAME_SCRIPTS) + "/keys.hashes"))
      << "the frames changed; if on purpose, regenerate the file as game/harness/README.md says";
  const std::string events = readFile(folder.path() + "/events.txt");
  EXPECT_NE(events.find("@60 lifecycle VantoKM10::pauseApp"), std::string::npos);  // the hidden window
  EXPECT_NE(events.find("lifecycle VantoKM10::destroyApp"), std::string::npos);
}

TEST(HarnessProgram, AFailedExpectExitsOneAndIsNamed) {
  TempFolder folder;
  const std::string script = folder.path() + "/wrong.km";
  // The counter equals the frame number here: 2 in frame 2 holds, and 3 in frame 3 misses the
  // expected 4.
  std::ofstream(script) << "@2 expect cGame::frameCounter 2\n@3 expect cGame::frameCounter 4\n";
  std::string err;
  EXPECT_EQ(runProgram({"--script", script, "--frames", "3"}, folder, &err), 1);
  // The whole error output has to be this one line, and the script appears by its file name
  // without the folder.
  EXPECT_EQ(err, "wrong.km:2: frame 3: expect cGame::frameCounter 4: it is 3\n");
  // A command line that cannot be used ends with 2, which sets it apart from the 1 of a failed
  // expect.
  EXPECT_EQ(runProgram({"--script", script, "--frames", "x"}, folder, &err), 2);
  EXPECT_NE(err.find("--frames needs 1..10000000"), std::string::npos);
  EXPECT_EQ(runProgram({"--frames", "3"}, folder, &err), 2);
  EXPECT_NE(err.find("--script is missing"), std::string::npos);
}

TEST(HarnessProgram, ClosingTheWindowEndsTheGameThroughDestroyApp) {
  // The program as scripts/run starts it, without options.
  TempFolder folder;
  const pid_t pid = startProgram({}, folder);
  ASSERT_GT(pid, 0);
  HWND window = nullptr;
  // One deadline of 60 seconds covers both the wait for the window and the wait for the program's
  // end.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  // The window appears some time after the process starts, so it is looked up again every 5 ms.
  while (!(window = FindWindowW(MainWindow::kClassName, MainWindow::kTitle)) &&
         std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  ASSERT_NE(window, nullptr);
  // A close that comes while the program still starts is drained with the
  // start-up's messages: close until it ends.
  int status = 0;
  pid_t ended = 0;
  // With WNOHANG, waitpid returns 0 while the program runs and its process number once it has
  // ended.
  while ((ended = waitpid(pid, &status, WNOHANG)) == 0 &&
         std::chrono::steady_clock::now() < deadline) {
    // Posting does not wait for the other program to handle the message, so this loop keeps its
    // own pace of 50 ms.
    PostMessageW(window, WM_CLOSE, 0, 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  // Reached with 0 only when the deadline has run out; the program is then killed so that it does
  // not outlive the test, and the next check fails.
  if (ended == 0) kill(pid, SIGKILL);
  ASSERT_EQ(ended, pid);
  // An exit code counts only if the process ended by itself; one stopped by a signal has none.
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  // Read after the program has ended, so the log holds its last lines too.
  const std::string log = readFile(folder.path() + "/stdout.txt");
  EXPECT_NE(log.find("Application::startApp"), std::string::npos) << log;
  // The application's close called the game's destroyApp.
  EXPECT_NE(log.find("Application::destoryMIDlet"), std::string::npos) << log;
  EXPECT_EQ(log.find("m_midlet is already NULL."), std::string::npos) << log;
}

}  // namespace
}  // namespace gametest
