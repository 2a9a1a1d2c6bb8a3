// The program as a whole: start-up and the end in this process (the runtime
// shut down for good, then lifted for the next test), and in child processes
// that run the entry function: the exit codes, a second instance, the media
// server's WM_CLOSE, a server that never answers, and the window's endpoint
// removed on every way out.
//
// A child is this test program again, run with a filter that selects the
// calling test and KM_HOST_CHILD naming its part: the test body then runs the
// program (which ends the process) instead of its checks.
#include <fcntl.h>
#include <signal.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "kit/AppJad.h"
#include "kit/Archive.h"
#include "kit/Constants.h"
#include "kit/DataRoot.h"
#include "platform/display/DisplayDriver.h"
#include "platform/host/PlatformMain.h"
#include "platform/lcdui/javax_microedition_lcdui_Image.h"
#include "runtime/core/Log.h"
#include "runtime/core/StaticClass.h"
#include "runtime/core/ThreadRegistry.h"
#include "runtime/lang/String.h"
#include "runtime/thread/RunToken.h"
#include "runtime/thread/java_lang_Thread.h"
#include "tests/support/platform/HostTestSupport.h"
#include "tests/support/wince/scoped_env.h"

extern char** environ;

namespace hosttest {
namespace {

using ::testing::HasSubstr;

constexpr const char* kChildVariable = "KM_HOST_CHILD";

// A data root with the archive the start-up reads: the constant strings and
// the MIDlet's properties.
void installData(const std::string& root) {
  std::vector<std::string> constants;
  for (int i = 0; i < 300; ++i) constants.push_back("c" + std::to_string(i));
  kit::installArchive(root, kit::buildArchive({
                                {"constants.bin", kit::buildConstants(constants)},
                                {"app.jad", kit::buildAppJad({{"MIDlet-Name", "Kestrelmoor"}})},
                            }));
}

// ---- the program's parts in this process ----------------------------------------------

class HostStart : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(root_.path().empty());
    installData(root_.path());
    env_.set("KM_DATA_ROOT", root_.path().c_str()).reload();
    wince::shell::reset();
    MainWindow::resetForTests();
    ApplicationImpl::getInstance().resetForTests();
    takeCalls();
    useRecordingMidlet();
    LauncherMessages::select(0x09);
    MainWindow::registerWindowClass();
  }
  void TearDown() override {
    ApplicationImpl::getInstance().shutdown();
    ThreadRegistry::liftShutdown();
    if (HWND w = MainWindow::state().window) DestroyWindow(w);
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
    }
    MainWindow::resetForTests();
    ApplicationImpl::getInstance().resetForTests();
    javax_microedition_midlet_MIDlet::setGameMidletFactory(nullptr);
    wince::shell::reset();
  }
  // The steps of the entry function up to the main loop.
  void startHost() {
    ApplicationImpl& host = ApplicationImpl::getInstance();
    ASSERT_TRUE(MainWindow::create(SW_SHOW));
    ASSERT_EQ(host.openDisplay(u"GDI", MainWindow::state().window), 1);
    ASSERT_EQ(host.start(), 1);
    MainWindow::state().application = host.application;
  }

  TempFolder root_;
  ScopedEnv env_;
};

TEST_F(HostStart, StartBuildsTheRuntimeOverTheBackBufferAndStartsTheMidlet) {
  ApplicationImpl& host = ApplicationImpl::getInstance();
  startHost();
  Application* app = host.application;
  ASSERT_NE(app, nullptr);
  EXPECT_EQ(app, Application::getInstance());
  EXPECT_EQ(StaticClass::getInstance()->constantCount(), 300);
  // The main thread holds registry slot 0 and the run token.
  EXPECT_EQ(ThreadRegistry::instance().findThreadId(GetCurrentThreadId()), 0);
  EXPECT_TRUE(RunToken::held());
  EXPECT_EQ(host.preemptive, 1);
  EXPECT_EQ(takeCalls(), Calls{"startApp"});
  ASSERT_NE(app->m_midlet, nullptr);
  auto* midlet = static_cast<javax_microedition_midlet_MIDlet*>(app->m_midlet);
  String* key = String::fromCString("MIDlet-Name");
  String* value = midlet->getAppProperty(key);
  ASSERT_NE(value, nullptr);
  EXPECT_EQ(String::toNativeString(value), "Kestrelmoor");
  // The screen Image is the back buffer: what is drawn lands there.
  auto* screen = static_cast<javax_microedition_lcdui_Image*>(app->m_screenImage);
  ASSERT_NE(screen, nullptr);
  EXPECT_EQ(screen->getWidth(), DisplayDriver::kLogicalWidth);
  EXPECT_EQ(screen->getHeight(), DisplayDriver::kLogicalHeight);
  auto* g = static_cast<javax_microedition_lcdui_Graphics*>(app->m_screenGraphics);
  g->setColor(0xFF0000);
  g->fillRect(10, 20, 1, 1);
  EXPECT_EQ(host.backBuffer[20 * 480 + 10], 0xF800);
  EXPECT_EQ(host.backBuffer[20 * 480 + 11], 0x0000);
}

TEST_F(HostStart, TheEndClosesTheRuntimeThenTheServerThenGivesTheDeviceBack) {
  // A media server window, and the shell's taskbar, in this process.
  WNDCLASSW server{};
  server.lpfnWndProc = [](HWND w, UINT m, WPARAM wp, LPARAM lp) -> LRESULT {
    if (m == WM_CLOSE) {
      calls().push_back("server WM_CLOSE");
      return 0;
    }
    return DefWindowProcW(w, m, wp, lp);
  };
  server.lpszClassName = MainWindow::kMediaServerClass;
  RegisterClassW(&server);
  HWND serverWindow =
      CreateWindowExW(0, MainWindow::kMediaServerClass, MainWindow::kMediaServerTitle, 0, 0, 0, 0,
                      0, nullptr, nullptr, nullptr, nullptr);
  WNDCLASSW bar{};
  bar.lpfnWndProc = &DefWindowProcW;
  bar.lpszClassName = L"HHTaskBar";
  RegisterClassW(&bar);
  HWND taskBar = CreateWindowExW(0, L"HHTaskBar", L"", WS_VISIBLE, 0, 0, 480, 26, nullptr, nullptr,
                                 nullptr, nullptr);
  ASSERT_TRUE(serverWindow && taskBar);
  struct Shown : wince::WindowHost {
    HWND watched = nullptr;
    std::vector<int> commands;
    void windowShown(HWND w, int command) override {
      if (w == watched) commands.push_back(command);
    }
  } shown;
  shown.watched = taskBar;
  wince::setWindowHost(&shown);

  // The device stood on its side when the game started.
  wince::shell::rotateDisplay(DMDO_90);
  startHost();
  ApplicationImpl& host = ApplicationImpl::getInstance();
  EXPECT_EQ(wince::shell::state().orientation, DMDO_0);
  EXPECT_FALSE(wince::shell::state().taskbarVisible);
  takeCalls();

  // notifyDestroyed, then the loop's end and the entry function's clean-up.
  static_cast<javax_microedition_midlet_MIDlet*>(host.application->m_midlet)->notifyDestroyed();
  host.run();
  EXPECT_TRUE(ThreadRegistry::isShutDown());
  EXPECT_EQ(host.application, nullptr);
  EXPECT_EQ(Application::getInstance(), nullptr);
  EXPECT_EQ(host.display, nullptr);
  MainWindow::cleanup();
  EXPECT_EQ(takeCalls(), (Calls{"destroyApp true", "server WM_CLOSE"}));
  EXPECT_EQ(wince::shell::state().orientation, DMDO_90);
  EXPECT_EQ(shown.commands, (std::vector<int>{SW_HIDE, SW_SHOW}));
  EXPECT_EQ(wince::power::registrationCount(), 0);
  // Once only.
  MainWindow::cleanup();
  host.shutdown();
  EXPECT_TRUE(takeCalls().empty());
  wince::setWindowHost(nullptr);
  DestroyWindow(serverWindow);
  DestroyWindow(taskBar);
}

TEST_F(HostStart, WithoutAGameMidletTheRuntimeIsNotStarted) {
  javax_microedition_midlet_MIDlet::setGameMidletFactory(nullptr);
  rt::LogCapture log;
  startHost();
  EXPECT_EQ(ApplicationImpl::getInstance().application, nullptr);
  EXPECT_EQ(ApplicationImpl::getInstance().running, 0);
  EXPECT_THAT(log.text(), HasSubstr("kestrelmoor: the game's MIDlet is not built yet\n"));
}

// ---- child processes --------------------------------------------------------------------

// What the child programs run: a MIDlet whose game thread paints a few frames
// and then ends the program the way its part says.
enum class Ending { Never, Quit7, NotifyDestroyed };
std::atomic<Ending> gEnding{Ending::Never};
// The window is closed from inside the MIDlet's first startApp, while the
// program is still starting.
std::atomic<bool> gCloseWhileStarting{false};

class ChildGameThread : public java_lang_Thread {
  KM_CLASS(ChildGameThread, cid::java_lang_Thread, java_lang_Thread)
 public:
  void run() override {
    for (int frame = 0;; ++frame) {
      if (auto* canvas = static_cast<javax_microedition_lcdui_Canvas*>(
              Application::getInstance()->m_currentDisplayable))
        canvas->repaint();
      if (frame == 3) {
        if (gEnding == Ending::Quit7) PostMessageW(MainWindow::state().window, WM_QUIT, 7, 0);
        if (gEnding == Ending::NotifyDestroyed) {
          static_cast<javax_microedition_midlet_MIDlet*>(Application::getInstance()->m_midlet)
              ->notifyDestroyed();
          return;
        }
      }
      java_lang_Thread::sleep(66);
    }
  }
};

// Tells what reaches it on the log and paints its frames in a colour that
// each key press changes.
class ChildCanvas : public javax_microedition_lcdui_Canvas {
  KM_CLASS(ChildCanvas, cid::cGame, javax_microedition_lcdui_Canvas)
 public:
  void keyPressed(int32_t code) override {
    ++presses_;
    Log::print("child: keyPressed %d", code);
  }
  void keyReleased(int32_t code) override { Log::print("child: keyReleased %d", code); }
  void pointerPressed(int32_t x, int32_t y) override {
    Log::print("child: pointerPressed %d,%d", x, y);
  }
  void pointerReleased(int32_t x, int32_t y) override {
    Log::print("child: pointerReleased %d,%d", x, y);
  }
  void pointerDragged(int32_t x, int32_t y) override {
    Log::print("child: pointerDragged %d,%d", x, y);
  }
  void showNotify() override { Log::print("child: showNotify"); }
  void hideNotify() override { Log::print("child: hideNotify"); }
  void paint(javax_microedition_lcdui_Graphics* g) override {
    static constexpr int32_t kColours[] = {0x2040C0, 0xC04020, 0x20C040};
    g->setColor(kColours[presses_ % 3]);
    g->fillRect(0, 0, getWidth(), getHeight() / 2);
  }

 private:
  int32_t presses_;
};

class ChildMidlet : public javax_microedition_midlet_MIDlet {
  KM_CLASS(ChildMidlet, cid::VantoKM10, javax_microedition_midlet_MIDlet)
 public:
  void startApp() override {
    Log::print("child: startApp");
    if (!started_) {
      started_ = true;
      javax_microedition_lcdui_Display::getDisplay(this)->setCurrent(newObject<ChildCanvas>());
      newObject<ChildGameThread>()->start();
      if (gCloseWhileStarting) PostMessageW(MainWindow::state().window, WM_CLOSE, 0, 0);
    }
  }
  void pauseApp() override { Log::print("child: pauseApp"); }
  void destroyApp(bool unconditional) override {
    Log::print("child: destroyApp %s", unconditional ? "true" : "false");
  }

 private:
  bool started_;
};

// Reports each request to come to the front.
struct FrontReporter : wince::WindowHost {
  void windowToFront(HWND) override { Log::print("child: brought to the front"); }
};

// Runs the program as the child's part `role` says; never returns.
[[noreturn]] void runChild(const std::string& role) {
  static FrontReporter reporter;
  wince::setWindowHost(&reporter);
  // A close while starting that went unseen would end with the game
  // thread's quit message (7) a few frames later.
  gCloseWhileStarting = role == "close-while-starting";
  gEnding = role == "quit" || gCloseWhileStarting ? Ending::Quit7
            : role == "destroy"                   ? Ending::NotifyDestroyed
                                                  : Ending::Never;
  javax_microedition_midlet_MIDlet::setGameMidletFactory(&instanceFactory<ChildMidlet>);
  char arg0[] = "kestrelmoor";
  char* argv[] = {arg0, nullptr};
  platformMain(1, argv);
}

#define KM_CHILD_PART() \
  if (const char* role = std::getenv(kChildVariable)) runChild(role)

// A child run of the current test, its standard output on a pipe. When it
// ends, WM_APP is posted to the thread that made it, so a test that pumps
// messages meanwhile wakes.
class Child {
 public:
  Child(const std::string& role, std::vector<std::string> extraEnv = {}) {
    const ::testing::TestInfo* t = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string filter = std::string("--gtest_filter=") + t->test_suite_name() + "." + t->name();
    std::vector<std::string> env{std::string(kChildVariable) + "=" + role};
    for (std::string& e : extraEnv) env.push_back(std::move(e));
    std::vector<char*> envp;
    for (std::string& e : env) envp.push_back(e.data());
    for (char** e = environ; *e; ++e) envp.push_back(*e);
    envp.push_back(nullptr);
    int out[2];
    if (pipe2(out, O_CLOEXEC) != 0) return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    // The ending signals as a program started from a terminal has them,
    // however this test was started (a shell's background job ignores
    // SIGINT and SIGQUIT).
    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    sigset_t ending, none;
    sigemptyset(&ending);
    for (int sig : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) sigaddset(&ending, sig);
    sigemptyset(&none);
    posix_spawnattr_setsigdefault(&attr, &ending);
    posix_spawnattr_setsigmask(&attr, &none);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);
    std::string exe = "/proc/self/exe";
    char* argv[] = {exe.data(), filter.data(), nullptr};
    const int rc = posix_spawn(&pid_, exe.c_str(), &actions, &attr, argv, envp.data());
    posix_spawnattr_destroy(&attr);
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    out_ = out[0];
    if (rc != 0) {
      pid_ = -1;
      return;
    }
    const DWORD notify = GetCurrentThreadId();
    reader_ = std::thread([this] {
      char buffer[4096];
      ssize_t n;
      while ((n = read(out_, buffer, sizeof buffer)) > 0) {
        std::lock_guard<std::mutex> g(lock_);
        output_.append(buffer, static_cast<size_t>(n));
      }
    });
    watcher_ = std::thread([this, notify] {
      int st = 0;
      waitpid(pid_, &st, 0);
      status_ = WIFEXITED(st) ? WEXITSTATUS(st) : 1000 + WTERMSIG(st);
      exited_ = true;
      PostThreadMessageW(notify, WM_APP, 0, 0);
    });
  }
  ~Child() {
    if (pid_ > 0 && !exited_) kill(pid_, SIGKILL);
    if (watcher_.joinable()) watcher_.join();
    if (reader_.joinable()) reader_.join();
    if (out_ >= 0) close(out_);
  }
  Child(const Child&) = delete;
  Child& operator=(const Child&) = delete;

  bool started() const { return pid_ > 0; }
  bool exited() const { return exited_; }
  void signal(int sig) {
    if (pid_ > 0 && !exited_) kill(pid_, sig);
  }
  // How it ended: its exit code, or 1000 + the signal that ended it.
  int ending() const { return status_; }
  // Pumps this thread's messages until the child has ended; its exit code
  // (-1 when it did not end within a minute, and it is then killed).
  int waitPumping() {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    MSG msg;
    while (!exited_ && std::chrono::steady_clock::now() < deadline) {
      if (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
        DispatchMessageW(&msg);
      else
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return finish();
  }
  // Waits without pumping (a window of this thread then never answers).
  int waitBlocked() {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!exited_ && std::chrono::steady_clock::now() < deadline)
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    return finish();
  }
  // Everything it wrote so far.
  std::string output() {
    std::lock_guard<std::mutex> g(lock_);
    return output_;
  }
  // Waits (a minute at most) until its output holds `text` `count` times.
  bool waitForOutput(const std::string& text, int count = 1,
                     std::chrono::milliseconds limit = std::chrono::seconds(60)) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < deadline) {
      if (occurrences(output(), text) >= count) return true;
      if (exited_) return occurrences(output(), text) >= count;
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return false;
  }
  static int occurrences(const std::string& s, const std::string& text) {
    int n = 0;
    for (size_t at = s.find(text); at != std::string::npos; at = s.find(text, at + 1)) ++n;
    return n;
  }

 private:
  int finish() {
    if (!exited_ && pid_ > 0) kill(pid_, SIGKILL);
    if (watcher_.joinable()) watcher_.join();
    if (reader_.joinable()) reader_.join();  // the pipe closes with the child
    return exited_ && status_ < 1000 ? status_.load() : -1;
  }

  pid_t pid_ = -1;
  int out_ = -1;
  std::thread reader_, watcher_;
  std::mutex lock_;
  std::string output_;
  std::atomic<bool> exited_{false};
  std::atomic<int> status_{-1};
};

// The children's data root and a media server stand-in: a window of the
// server's class and title in this process that notes what reaches it.
class HostProcess : public ::testing::Test {
 protected:
  void SetUp() override {
    KM_CHILD_PART();
    root_ = std::make_unique<TempFolder>();
    ASSERT_FALSE(root_->path().empty());
    installData(root_->path());
    env_.set("KM_DATA_ROOT", root_->path().c_str()).reload();
    closes = 0;
  }
  void TearDown() override {
    if (server_) DestroyWindow(server_);
  }
  void startServer() {
    WNDCLASSW c{};
    c.lpfnWndProc = &serverProc;
    c.lpszClassName = MainWindow::kMediaServerClass;
    RegisterClassW(&c);
    server_ = CreateWindowExW(0, MainWindow::kMediaServerClass, MainWindow::kMediaServerTitle, 0, 0,
                              0, 0, 0, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(server_, nullptr);
  }
  static LRESULT serverProc(HWND w, UINT m, WPARAM wp, LPARAM lp) {
    if (m == WM_CLOSE) {
      ++closes;
      // What the game had written when the message came. The child waits in
      // its send until this returns, so whatever reaches the pipe meanwhile
      // was written before the message: give the reader a moment to take the
      // last line the tests look for.
      if (child) {
        child->waitForOutput("child: destroyApp true\n", 1, std::chrono::milliseconds(1500));
        outputAtClose = child->output();
      }
      return 0;
    }
    return DefWindowProcW(w, m, wp, lp);
  }

  static inline int closes = 0;
  static inline Child* child = nullptr;
  static inline std::string outputAtClose;
  std::unique_ptr<TempFolder> root_;  // not made in a child
  ScopedEnv env_;
  HWND server_ = nullptr;
};

TEST_F(HostProcess, AQuitMessageEndsTheProgramAfterTheCleanUpWithItsExitCode) {
  startServer();
  Child c("quit");
  ASSERT_TRUE(c.started());
  child = &c;
  EXPECT_EQ(c.waitPumping(), 7) << c.output();
  child = nullptr;
  const std::string out = c.output();
  // The runtime was closed (and the MIDlet destroyed) before the server heard.
  EXPECT_EQ(closes, 1);
  EXPECT_THAT(outputAtClose, HasSubstr("Application::close\n"));
  EXPECT_THAT(outputAtClose, HasSubstr("child: destroyApp true\n"));
  // Frames were painted; Melodrome.bin is not beside this program.
  EXPECT_EQ(
      Child::occurrences(out, "Warning - Melodrome not started, application may not have sound\n"),
      1)
      << out;
  EXPECT_THAT(out, HasSubstr("Application::startApp\n"));
}

TEST_F(HostProcess, ACloseWhileStartingEndsTheProgramAsALaterCloseDoes) {
  startServer();
  Child c("close-while-starting");
  ASSERT_TRUE(c.started());
  child = &c;
  // The close's quit message (0), not the game thread's (7) frames later.
  EXPECT_EQ(c.waitPumping(), 0) << c.output();
  child = nullptr;
  EXPECT_EQ(closes, 1);
  EXPECT_THAT(outputAtClose, HasSubstr("Application::close\n"));
  EXPECT_THAT(outputAtClose, HasSubstr("child: destroyApp true\n"));
}

TEST_F(HostProcess, NotifyDestroyedEndsTheProgramWithZero) {
  startServer();
  Child c("destroy");
  ASSERT_TRUE(c.started());
  child = &c;
  EXPECT_EQ(c.waitPumping(), 0) << c.output();
  child = nullptr;
  EXPECT_EQ(closes, 1);
  EXPECT_THAT(outputAtClose, HasSubstr("child: destroyApp true\n"));
}

TEST_F(HostProcess, AServerThatNeverAnswersDoesNotHoldTheEnd) {
  startServer();  // its thread never pumps
  Child c("destroy", {"KM_IPC_TIMEOUT=200"});
  ASSERT_TRUE(c.started());
  EXPECT_EQ(c.waitBlocked(), 0) << c.output();
  EXPECT_EQ(Child::occurrences(c.output(), "no reply to message 0x10 within 200 ms; 0"), 1)
      << c.output();
}

TEST_F(HostProcess, AFailedStartEndsWithMinusOneAfterTheCleanUp) {
  startServer();
  env_.set("KM_DATA_ROOT", (root_->path() + "/nothing-here").c_str()).reload();
  Child c("destroy");
  ASSERT_TRUE(c.started());
  child = &c;
  EXPECT_EQ(c.waitPumping(), 255) << c.output();
  child = nullptr;
  EXPECT_THAT(c.output(), HasSubstr("ApplicationImpl::start: the runtime could not be started"));
  EXPECT_EQ(closes, 1);
}

TEST_F(HostProcess, ASecondStartBringsTheFirstToTheFrontAndEndsWithZero) {
  Child first("first");
  ASSERT_TRUE(first.started());
  // The first one's window is up once its MIDlet has started.
  ASSERT_TRUE(first.waitForOutput("Application::startApp\n")) << first.output();
  HWND window = nullptr;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (!(window = FindWindowW(MainWindow::kClassName, MainWindow::kTitle)) &&
         std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  ASSERT_NE(window, nullptr);
  const int fronts = Child::occurrences(first.output(), "child: brought to the front");

  {
    Child second("second");
    ASSERT_TRUE(second.started());
    EXPECT_EQ(second.waitBlocked(), 0) << second.output();
    // It stopped at the single-instance test.
    EXPECT_EQ(second.output().find("openDisplay"), std::string::npos) << second.output();
    EXPECT_EQ(second.output().find("Melodrome"), std::string::npos) << second.output();
  }
  EXPECT_TRUE(first.waitForOutput("child: brought to the front", fronts + 1)) << first.output();

  // Closing the window ends the first one cleanly.
  PostMessageW(window, WM_CLOSE, 0, 0);
  EXPECT_EQ(first.waitBlocked(), 0) << first.output();
  EXPECT_THAT(first.output(), HasSubstr("child: destroyApp true\n"));
}

// A save that a crash cut short leaves its temporary file beside the store;
// the next start removes it, in the game's folder and its text-message
// outbox, and nothing else.
TEST_F(HostProcess, TheStartRemovesWhatInterruptedWritesLeft) {
  namespace fs = std::filesystem;
  const fs::path app = fs::path(root_->path()) / "Vantorel" / "Kestrelmoor";
  const std::vector<fs::path> leftovers = {app / ".store_save.dat.writing-q1W2e3",
                                           app / "SMS Outbox" / ".sms-000001.txt.writing-ZZ9zz9"};
  const std::vector<fs::path> kept = {app / ".store_save.dat.writing-q1W2", app / "store_save.dat",
                                      fs::path(root_->path()) / ".other.writing-q1W2e3"};
  for (const auto& list : {leftovers, kept})
    for (const fs::path& p : list) {
      fs::create_directories(p.parent_path());
      std::ofstream(p).put('x');
    }
  Child c("destroy");
  ASSERT_TRUE(c.started());
  EXPECT_EQ(c.waitBlocked(), 0) << c.output();
  for (const fs::path& p : leftovers) {
    EXPECT_FALSE(fs::exists(p)) << p;
    EXPECT_THAT(c.output(), HasSubstr(p.filename().string()));
  }
  for (const fs::path& p : kept) EXPECT_TRUE(fs::exists(p)) << p;
}

// However the program ends, its window's endpoint goes with it: the channel
// folder is empty again, and the next start finds no stale endpoint to
// remove.
TEST_F(HostProcess, EveryWayOutRemovesTheWindowsEndpoint) {
  struct Case {
    const char* name;
    const char* role;
    bool failStart;
    int signal;  // sent once the MIDlet has started; 0: none
    int ending;  // exit code, or 1000 + the signal
  } cases[] = {
      {"a quit message", "quit", false, 0, 7},
      {"a close while starting", "close-while-starting", false, 0, 0},
      {"notifyDestroyed", "destroy", false, 0, 0},
      {"a failed start", "destroy", true, 0, 255},
      {"SIGTERM", "first", false, SIGTERM, 1000 + SIGTERM},
      {"SIGINT", "first", false, SIGINT, 1000 + SIGINT},
      {"SIGHUP", "first", false, SIGHUP, 1000 + SIGHUP},
  };
  for (const Case& c : cases) {
    TempFolder ipc;
    ASSERT_FALSE(ipc.path().empty());
    std::vector<std::string> env = {"KM_IPC_ROOT=" + ipc.path()};
    if (c.failStart) env.push_back("KM_DATA_ROOT=" + root_->path() + "/nothing-here");
    for (int run = 1; run <= 2; ++run) {
      Child child(c.role, env);
      ASSERT_TRUE(child.started()) << c.name;
      if (c.signal) {
        ASSERT_TRUE(child.waitForOutput("Application::startApp\n")) << c.name << child.output();
        child.signal(c.signal);
      }
      child.waitBlocked();
      EXPECT_EQ(child.ending(), c.ending) << c.name << " run " << run << "\n" << child.output();
      EXPECT_EQ(child.output().find("stale endpoint"), std::string::npos)
          << c.name << " run " << run << "\n" << child.output();
      std::error_code ec;
      EXPECT_TRUE(std::filesystem::is_empty(ipc.path(), ec)) << c.name << " run " << run;
    }
  }
}

}  // namespace
}  // namespace hosttest
