// The MIDlet lifecycle as the Application drives it, Display, notifyDestroyed
// and platformRequest's question and browser launch.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <thread>

#include "runtime/core/StaticClass.h"
#include "runtime/lang/String.h"
#include "tests/support/platform/HostTestSupport.h"
#include "tests/support/wince/scoped_env.h"
#include "wince/browser.h"

namespace hosttest {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

// The tests drive the Application through start, pause, resume and destroy with a MIDlet and
// canvas that write each callback into a shared list. takeCalls returns that list and empties it,
// so a test calls it once to drop what the setup produced and again to see what the step under
// test caused. The Application's state outlives a single test, which is why it is reset on both
// sides. The platformRequest tests add a main window, a message box answered through environment
// variables, and a browser whose launches are recorded instead of started.
class Lifecycle : public rt::RuntimeTest {
 protected:
  void SetUp() override {
    rt::RuntimeTest::SetUp();
    // The order matters: old state is reset first, then calls left in the list are dropped, and
    // only then is the recording MIDlet installed for startApp to create.
    ApplicationImpl::getInstance().resetForTests();
    takeCalls();
    useRecordingMidlet();
  }
  void TearDown() override {
    javax_microedition_midlet_MIDlet::setGameMidletFactory(nullptr);
    // Reset while the runtime is still up, since the Application's fields refer to objects that
    // belong to it.
    ApplicationImpl::getInstance().resetForTests();
    rt::RuntimeTest::TearDown();
  }
  javax_microedition_midlet_MIDlet* midlet() {
    // Null until startApp has run, so callers must start the Application first.
    return static_cast<javax_microedition_midlet_MIDlet*>(app.m_midlet);
  }
};

TEST_F(Lifecycle, StartAppMakesTheGameMidletAndStartsIt) {
  rt::LogCapture log;
  app.startApp();
  ASSERT_NE(app.m_midlet, nullptr);
  EXPECT_EQ(app.m_midlet->classId(), cid::VantoKM10);
  // The MIDlet's constructor ran: its properties and its instance word.
  EXPECT_NE(midlet()->properties, nullptr);
  EXPECT_EQ(StaticClass::getInstance()->getRef(StaticClass::kMidletInstanceWord), app.m_midlet);
  // And startApp's own store: the MIDlet class's instance word 660.
  EXPECT_EQ(StaticClass::getInstance()->getRef(StaticClass::kStartedMidletWord), app.m_midlet);
  // A start makes this one call. Unlike a resume, it does not add a showNotify.
  EXPECT_THAT(takeCalls(), ElementsAre("startApp"));
  EXPECT_NE(app.m_currentDisplayable, nullptr);
  EXPECT_THAT(log.text(), HasSubstr("Application::startApp\n"));
}

// Word 660 is a reference word: with the Application's field and word 664
// cleared, it alone keeps the MIDlet through a collection.
__attribute__((noinline)) uintptr_t startAndForgetTheOtherRoots(Application& app) {
  app.startApp();
  // The address is kept in a disguised form, so that the copy returned to the test is not itself
  // taken for a reference that keeps the MIDlet alive.
  uintptr_t hidden = rt::hide(app.m_midlet);
  app.m_midlet = nullptr;
  app.m_currentDisplayable = nullptr;
  StaticClass::getInstance()->setRef(StaticClass::kMidletInstanceWord, nullptr);
  return hidden;
}

TEST_F(Lifecycle, WordSixHundredSixtyAloneKeepsTheMidlet) {
  uintptr_t midlet = startAndForgetTheOtherRoots(app);
  rt::collect(om);
  EXPECT_FALSE(rt::freedAt(midlet));
  // Clearing the last reference and collecting again proves that this word, and nothing
  // overlooked, had kept the object.
  StaticClass::getInstance()->setRef(StaticClass::kStartedMidletWord, nullptr);
  rt::collect(om);
  EXPECT_TRUE(rt::freedAt(midlet));
}

TEST_F(Lifecycle, WithoutAGameMidletTheProgramSaysSoAndEnds) {
  // Removes the factory that SetUp installed, leaving startApp nothing to create.
  javax_microedition_midlet_MIDlet::setGameMidletFactory(nullptr);
  rt::LogCapture log;
  app.startApp();
  EXPECT_EQ(app.m_midlet, nullptr);
  // Ending the program means clearing this flag, which the main loop watches.
  EXPECT_EQ(ApplicationImpl::getInstance().running, 0);
  EXPECT_THAT(log.text(), HasSubstr("kestrelmoor: the game's MIDlet is not built yet\n"));
}

TEST_F(Lifecycle, PauseAndResumeActOnlyOnAChange) {
  app.startApp();
  // Drops the startApp call of the start itself, so that the steps begin with an empty list.
  takeCalls();
  struct Step {
    bool pause;
    Calls expected;
    uint8_t paused;
  };
  // In order: a resume while running does nothing, a pause calls pauseApp and then hideNotify, a
  // second pause does nothing, a resume calls startApp again and then showNotify, and a second
  // resume does nothing.
  const Step steps[] = {
      {false, {}, 0}, {true, {"pauseApp", "hideNotify"}, 1},
      {true, {}, 1},  {false, {"startApp", "showNotify"}, 0},
      {false, {}, 0},
  };
  for (const Step& s : steps) {
    s.pause ? app.pauseMIDlet() : app.resumeMIDlet();
    EXPECT_EQ(takeCalls(), s.expected);
    EXPECT_EQ(app.paused, s.paused);
  }
}

TEST_F(Lifecycle, WithoutADisplayableThereIsNothingToPause) {
  app.startApp();
  app.m_currentDisplayable = nullptr;
  takeCalls();
  app.pauseMIDlet();
  EXPECT_EQ(app.paused, 0);
  // Set by hand, because the pause above was refused. The resume is refused too and must leave the
  // flag at 1.
  app.paused = 1;
  app.resumeMIDlet();
  EXPECT_EQ(app.paused, 1);
  EXPECT_TRUE(takeCalls().empty());
}

TEST_F(Lifecycle, DestroyCallsDestroyAppUnconditionally) {
  {
    rt::LogCapture log;
    app.destoryMIDlet();
    EXPECT_THAT(log.text(), HasSubstr("Application::destoryMIDlet\n"));
    // With no MIDlet there is nothing to destroy, and the call only logs this.
    EXPECT_THAT(log.text(), HasSubstr("m_midlet is already NULL.\n"));
  }
  app.startApp();
  takeCalls();
  app.destoryMIDlet();
  EXPECT_THAT(takeCalls(), ElementsAre("destroyApp true"));
  // The close at shutdown calls it too.
  app.close();
  // The MIDlet was already destroyed once above; no flag remembers that, so it gets the call a
  // second time.
  EXPECT_THAT(takeCalls(), ElementsAre("destroyApp true"));
}

TEST_F(Lifecycle, SetCurrentOnlyRecordsTheDisplayable) {
  auto* display = javax_microedition_lcdui_Display::getDisplay(nullptr);
  ASSERT_NE(display, nullptr);
  EXPECT_NE(javax_microedition_lcdui_Display::getDisplay(nullptr), display);  // a new one each time
  EXPECT_EQ(display->classId(), cid::javax_microedition_lcdui_Display);
  RecordingCanvas* canvas = newObject<RecordingCanvas>();
  display->setCurrent(canvas);
  EXPECT_EQ(app.m_currentDisplayable, canvas);
  // The displayable is recorded in the Application, and getCurrent reads it back from the display.
  EXPECT_EQ(display->getCurrent(), canvas);
  EXPECT_TRUE(takeCalls().empty());  // no showNotify, no paint
  display->setCurrent(nullptr);
  EXPECT_EQ(app.m_currentDisplayable, nullptr);
}

TEST_F(Lifecycle, NotifyDestroyedEndsTheMainLoop) {
  app.startApp();
  takeCalls();
  // Checked first, since a flag that was already 0 would make the check after notifyDestroyed
  // meaningless.
  ASSERT_EQ(ApplicationImpl::getInstance().running, 1);
  midlet()->notifyDestroyed();
  EXPECT_EQ(ApplicationImpl::getInstance().running, 0);
  EXPECT_TRUE(takeCalls().empty());  // nothing else happens until the loop ends
}

// platformRequest with the main window up.
class PlatformRequest : public HostTest {
 protected:
  void SetUp() override {
    HostTest::SetUp();
    // From here on launches are noted and not carried out; the next line discards any noted
    // earlier.
    wince::browser::recordLaunches(true);
    wince::browser::takeRecordedLaunches();
    wince::setWindowHost(&shown_);
  }
  void TearDown() override {
    // Unregistered before the fixture goes away, because the host is one of its members.
    wince::setWindowHost(nullptr);
    wince::browser::recordLaunches(false);
    HostTest::TearDown();
  }
  bool request(const char* url) {
    auto* m = static_cast<javax_microedition_midlet_MIDlet*>(app.m_midlet);
    return m->platformRequest(String::fromCString(url));
  }

  // Stands in for the system's window handling and records what the game asks of its window.
  struct Shown : wince::WindowHost {
    std::vector<int> commands;
    int toFront = 0;
    void windowShown(HWND, int command) override { commands.push_back(command); }
    void windowToFront(HWND) override { ++toFront; }
  } shown_;
  ScopedEnv env_;
};

TEST_F(PlatformRequest, NoBringsTheGameBackAndOpensNothing) {
  // The answer is given through the environment, and reload makes the new value count for this
  // test.
  env_.set("KM_MSGBOX_ANSWER", "no").reload();
  rt::LogCapture log;
  EXPECT_FALSE(request("http://example.com/more-games"));
  EXPECT_TRUE(wince::browser::takeRecordedLaunches().empty());
  // The window is minimized whatever the answer. Only a no brings it to the front again, which the
  // next check counts.
  EXPECT_EQ(shown_.commands, std::vector<int>{SW_MINIMIZE});
  EXPECT_EQ(shown_.toFront, 1);
  EXPECT_EQ(GetForegroundWindow(), window);
  // The question, in the player's language, under the game's name.
  EXPECT_THAT(log.text(), HasSubstr("Kestrelmoor"));
  EXPECT_THAT(log.text(), HasSubstr("Do you want to connect to the Internet?"));
}

TEST_F(PlatformRequest, YesStartsTheBrowserWithTheUrlAsItsOneArgument) {
  env_.set("KM_MSGBOX_ANSWER", "yes").set("KM_BROWSER", "my-browser").reload();
  // The characters $( ) & ' and ; all mean something to a shell. The recorded launch must hold the
  // program and this exact string, nothing split or expanded.
  const char* url = "http://example.com/a?b=$(id)&c='d';e";
  EXPECT_FALSE(request(url));
  EXPECT_EQ(wince::browser::takeRecordedLaunches(),
            (std::vector<std::vector<std::string>>{{"my-browser", url}}));
  EXPECT_EQ(shown_.commands, std::vector<int>{SW_MINIMIZE});
  // After a yes the game stays minimized and leaves the screen to the browser.
  EXPECT_EQ(shown_.toFront, 0);
}

TEST_F(PlatformRequest, ALaunchThatFailsIsLoggedAndStillAnswersFalse) {
  env_.set("KM_MSGBOX_ANSWER", "yes").reload();
  rt::LogCapture log;
  // The result is false here as well as after a successful launch, so only the log tells a failure
  // apart.
  EXPECT_FALSE(request("javascript:alert(1)"));
  EXPECT_TRUE(wince::browser::takeRecordedLaunches().empty());
  EXPECT_THAT(
      log.text(),
      HasSubstr("javax_microedition_midlet_MIDlet::platformRequest: g_CallBrowser() Error:"));
}

TEST_F(PlatformRequest, ANullUrlIsANullPointer) {
  rt::LogCapture log;
  auto* m = static_cast<javax_microedition_midlet_MIDlet*>(app.m_midlet);
  EXPECT_FALSE(m->platformRequest(nullptr));
  EXPECT_THAT(log.text(), HasSubstr("NullPointer"));
  // The null is caught before the window is minimized, so the player sees no change.
  EXPECT_TRUE(shown_.commands.empty());
}

// A box that cannot be shown (the sdl back end without a display) is no "no":
// the link is opened. Here the browser really starts: a script that writes
// down its arguments.
TEST_F(PlatformRequest, TheBrowserProgramGetsTheUrlUnchangedAsOneArgument) {
  TempFolder folder;
  ASSERT_FALSE(folder.path().empty());
  const std::string script = folder.path() + "/browser.sh", out = folder.path() + "/argv";
  // The script prints the number of arguments and then each one on its own line. It writes to a
  // temporary name and renames it, so the loop below cannot read a half-written file.
  std::ofstream(script) << "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$@\" > " << out << ".tmp && mv "
                        << out << ".tmp " << out << "\n";
  ASSERT_EQ(chmod(script.c_str(), 0700), 0);
  // Undoes the recording that SetUp turned on, since the script has to run for real.
  wince::browser::recordLaunches(false);
  env_.set("KM_BACKEND", "sdl").set("DISPLAY", nullptr).set("WAYLAND_DISPLAY", nullptr);
  env_.set("KM_BROWSER", script.c_str()).reload();
  const char* url = "http://example.com/a?b=$(touch%20x)&c='d';e";
  rt::LogCapture log;
  EXPECT_FALSE(request(url));
  // No box is tried without a display (trying it would fork this threaded process).
  EXPECT_THAT(log.text(), HasSubstr("cannot be shown: there is no display"));
  std::string argv;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  // The browser runs as a separate process, so its output is awaited. After 20 seconds argv is
  // still empty and the comparison fails.
  while (std::chrono::steady_clock::now() < deadline) {
    std::ifstream in(out);
    if (in) {
      std::stringstream text;
      text << in.rdbuf();
      argv = text.str();
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  // The leading 1 is the argument count: the URL arrived as a single argument, with $(touch%20x)
  // still in it as text.
  EXPECT_EQ(argv, std::string("1\n") + url + "\n");
}

}  // namespace
}  // namespace hosttest
