/*
 * Runs the whole game inside a test process and steps its game thread one pass at a time. The
 * calling thread plays the main thread: it starts the host, injects input as window messages and
 * pumps them, while the game thread waits in PassGate before each pass. Two events pass control
 * between them, one to let a pass go and one to report arrival at the gate or the loop's end.
 * Recorder gathers events from both sides under a lock, stamped with the current frame number.
 * Start installs the process-wide hooks, and stop must end the game thread before the runtime, the
 * window and the gate go.
 */
#include "game/harness/GameHarness.h"
#include "game/harness/MenuActions.h"

#include <atomic>
#include <cstdlib>
#include <cstring>

#include "game/flow/FrameGate.h"
#include "platform/host/ApplicationImpl.h"
#include "platform/host/MainWindow.h"
#include "platform/midlet/javax_microedition_midlet_MIDlet.h"
#include "platform/shell/LauncherMessages.h"
#include "runtime/core/Application.h"
#include "runtime/core/ObjectManager.h"
#include "runtime/core/ThreadRegistry.h"
#include "runtime/lang/String.h"
#include "runtime/thread/RunToken.h"
#include "runtime/thread/java_lang_Thread.h"
#include "wince/host.h"
#include "wince/input.h"
#include "wince/msgbox.h"
#include "wince/shell.h"

namespace harness {

// ---- keys ----------------------------------------------------------------------------------

namespace {

struct KeyRow {
  Key key;
  const char* name;
  const char* gameName;
  UINT virtualKey;
};

// Has a row for every Key, so that rowOf's fallback to the first row is not reached with a valid
// value.
constexpr KeyRow kKeys[] = {
    {Key::K0, "0", "GK_0", '0'},
    {Key::K1, "1", "GK_1", '1'},
    {Key::K2, "2", "GK_2", '2'},
    {Key::K3, "3", "GK_3", '3'},
    {Key::K4, "4", "GK_4", '4'},
    {Key::K5, "5", "GK_5", '5'},
    {Key::K6, "6", "GK_6", '6'},
    {Key::K7, "7", "GK_7", '7'},
    {Key::K8, "8", "GK_8", '8'},
    {Key::K9, "9", "GK_9", '9'},
    {Key::Star, "STAR", "GK_STAR", VK_F8},
    {Key::Pound, "POUND", "GK_POUND", VK_F9},
    {Key::Left, "LEFT", "GK_LEFT", VK_LEFT},
    {Key::Right, "RIGHT", "GK_RIGHT", VK_RIGHT},
    {Key::Up, "UP", "GK_UP", VK_UP},
    {Key::Down, "DOWN", "GK_DOWN", VK_DOWN},
    {Key::Fire, "FIRE", "GK_FIRE", VK_RETURN},
    {Key::SoftLeft, "SOFT_LEFT", "GK_SOFT_LEFT", VK_F1},
    {Key::SoftRight, "SOFT_RIGHT", "GK_SOFT_RIGHT", VK_F2},
};

const KeyRow& rowOf(Key key) {
  for (const KeyRow& r : kKeys)
    if (r.key == key) return r;
  return kKeys[0];
}

}  // namespace

// Leaves *key untouched when the name is unknown.
bool keyByName(std::string_view name, Key* key) {
  for (const KeyRow& r : kKeys)
    if (name == r.name || name == r.gameName) {
      *key = r.key;
      return true;
    }
  return false;
}

const char* keyName(Key key) { return rowOf(key).name; }
UINT virtualKeyOf(Key key) { return rowOf(key).virtualKey; }

// ---- the recorder ---------------------------------------------------------------------------

class GameHarness::Recorder : public gamerecorder::Sink {
 public:
  // The lock is needed because the game thread reports during a pass while the harness may be
  // reading. The frame number is stamped here, at the time of the report, not when the events are
  // fetched.
  void event(gamerecorder::Kind kind, const std::string& text) override {
    std::lock_guard<std::mutex> guard(lock_);
    events_.push_back({frame_.load(), kind, text});
  }
  void setFrame(int32_t frame) { frame_ = frame; }
  std::vector<Event> copy() const {
    std::lock_guard<std::mutex> guard(lock_);
    return events_;
  }
  // The swap empties the list under the same lock, so no event falls between the copy and the
  // clearing.
  std::vector<Event> take() {
    std::lock_guard<std::mutex> guard(lock_);
    std::vector<Event> out;
    out.swap(events_);
    return out;
  }

 private:
  mutable std::mutex lock_;
  std::vector<Event> events_;
  std::atomic<int32_t> frame_{0};
};

namespace {

// The MIDlet's call observer is a plain function with no object of its own, so it finds the
// current recorder through this pointer.
std::atomic<GameHarness::Recorder*> gRecorder{nullptr};

// The MIDlet's calls out, as the recorder notes them (the calls then act).
void observeMidletCall(const char* call, String* url) {
  GameHarness::Recorder* r = gRecorder.load();
  if (!r) return;
  std::string text = call;
  if (url) text += " " + String::toNativeString(url);
  r->event(gamerecorder::Kind::Lifecycle, text);
}

// The application's close calls the MIDlet's destroyApp through this, then
// finalizes what is left, as the end of the process would: players close
// their devices and files before the heaps go (the program keeps its sound
// players until it ends; the harness's process goes on).
void destroyAndFinalize(Object* midlet) {
  static_cast<javax_microedition_midlet_MIDlet*>(midlet)->destroyApp(true);
  if (ObjectManager* om = ObjectManager::getInstance()) om->gc(ObjectManager::kFreeAll);
}

// Waits on a stand-in handle with the run token given up.
void waitOutside(HANDLE h) {
  // The region must span the wait: a thread that slept holding the run token would keep the other
  // side from running and setting the event.
  SafeRegion region;
  WaitForSingleObject(h, INFINITE);
}

}  // namespace

// ---- the run loop's gate ---------------------------------------------------------------------

class GameHarness::PassGate : public framegate::RunLoopGate {
 public:
  // Both events reset themselves and start unset. One release therefore lets one waiting pass
  // through, and a signal set before the other side waits is kept, not lost.
  PassGate()
      : go_(CreateEventW(nullptr, FALSE, FALSE, nullptr)),
        arrived_(CreateEventW(nullptr, FALSE, FALSE, nullptr)) {}
  ~PassGate() override {
    CloseHandle(go_);
    CloseHandle(arrived_);
  }

  // Runs on the game thread before each pass. It publishes its thread id and the parked flag
  // before the signal, so a harness woken by the signal sees both. A false answer tells the run
  // loop to end.
  bool beforePass() override {
    thread_ = GetCurrentThreadId();
    parked_ = true;
    SetEvent(arrived_);
    waitOutside(go_);
    parked_ = false;
    return !leave_.load();
  }
  // Signals arrival too, since a harness waiting for the next pass would otherwise wait forever
  // once the loop has ended.
  void runEnded() override {
    ended_ = true;
    parked_ = false;
    SetEvent(arrived_);
  }

  // The harness's side.
  void release() { SetEvent(go_); }
  void waitArrival() { waitOutside(arrived_); }
  // Only sets the flag; the parked thread reads it after release, so leave comes before release.
  void leave() { leave_ = true; }
  bool ended() const { return ended_.load(); }
  bool parked() const { return parked_.load(); }
  DWORD thread() const { return thread_.load(); }

 private:
  HANDLE go_;
  HANDLE arrived_;
  std::atomic<bool> leave_{false};
  std::atomic<bool> ended_{false};
  std::atomic<bool> parked_{false};
  std::atomic<DWORD> thread_{0};
};

// ---- start and stop ---------------------------------------------------------------------------

GameHarness::GameHarness() = default;
// The recorder outlives stop so that its events can still be read, and is freed only here or at
// the next start.
GameHarness::~GameHarness() {
  stop();
  delete recorder_;
}

// Brings the program up in the order of its own entry function and returns with the game thread
// parked before frame 1. Once started_ is set, each failure calls stop, which undoes the partial
// start and leaves error_ for the caller.
bool GameHarness::start(const Options& options) {
  if (started_) {
    error_ = "the harness runs already";
    return false;
  }
  error_.clear();
  if (!options.dataRoot.empty() || !options.tempRoot.empty()) {
    // The paths go through the process environment and stay there after stop; a later start with
    // empty paths therefore uses them again.
    if (!options.dataRoot.empty()) setenv("KM_DATA_ROOT", options.dataRoot.c_str(), 1);
    if (!options.tempRoot.empty()) setenv("KM_TEMP_ROOT", options.tempRoot.c_str(), 1);
    wince::reloadSettings();
  }
  // Only a virtual clock can be set. It is set before the runtime starts, because the random seed
  // comes from it.
  if (wince::clock::isVirtual()) wince::clock::setTicks(options.startTick);

  wince::shell::reset();
  MainWindow::resetForTests();
  ApplicationImpl& host = ApplicationImpl::getInstance();
  host.resetForTests();

  delete recorder_;
  recorder_ = new Recorder;
  gate_ = new PassGate;
  gRecorder = recorder_;
  gamerecorder::setSink(recorder_);
  javax_microedition_midlet_MIDlet::setCallObserver(&observeMidletCall);
  Application::setDestroyAppHook(&destroyAndFinalize);
  // The gate must be in place before host.start, or the game thread could run its first passes
  // unheld.
  framegate::setRunLoopGate(gate_);
  frames_ = 0;
  recorder_->setFrame(0);

  // The entry function's steps up to the main loop (no second instance, no
  // media server: the harness plays no sound through it).
  MainWindow::State& s = MainWindow::state();
  s.programFolder = MainWindow::getModuleDirectory();
  wince::input::useSdlWindow(wince::toUtf8(MainWindow::kTitle));
  MainWindow::registerWindowClass();
  // Set before the first step that can fail, because stop does nothing while it is false.
  started_ = true;
  if (!MainWindow::create(SW_SHOW)) {
    error_ = "the main window could not be made";
    stop();
    return false;
  }
  window_ = s.window;
  if (!host.openDisplay(u"GDI", window_)) {
    error_ = "the display could not be opened";
    stop();
    return false;
  }
  // The low ten bits of a language id are the primary language: 0x0409 (US English) gives 0x009,
  // so regional variants share one choice.
  LauncherMessages::select(GetUserDefaultUILanguage() & 0x3FF);
  if (!host.start() || !host.application) {
    error_ = "the runtime could not be started (see the log)";
    stop();
    return false;
  }
  s.application = host.application;
  pump();
  SetForegroundWindow(window_);
  // The game thread runs up to its first pass.
  waitForPark();
  // Input given from now on, before the first pass, already belongs to frame 1.
  recorder_->setFrame(1);
  return true;
}

// The flags decide, not the signal alone, and ended counts as well, so a game that ends before its
// first pass does not hang the start.
void GameHarness::waitForPark() {
  if (!gate_) return;
  while (!gate_->parked() && !gate_->ended()) gate_->waitArrival();
}

void GameHarness::stop() {
  if (!started_) return;
  // Cleared first, so a second call, such as the destructor's after an explicit stop, returns at
  // once.
  started_ = false;
  ApplicationImpl& host = ApplicationImpl::getInstance();
  // After five frames the events of the shutdown carry 6.
  if (recorder_) recorder_->setFrame(frames_ + 1);
  // A pass begun but not ended is completed first, so that the game thread is back at the gate or
  // has ended before it is told to leave.
  if (inPass_) endFrame();
  // The game thread leaves its loop (its registry slot is freed before the
  // runtime goes), then the platform's end: its threads stop for good and
  // the application's close calls destroyApp.
  if (gate_ && host.application && !gate_->ended()) {
    ThreadRegistry& registry = ThreadRegistry::instance();
    // The thread object is looked up before the release, while its slot is still held; once let
    // go, the thread may end and free the slot before it could be found.
    const int slot = gate_->thread() ? registry.findThreadId(gate_->thread()) : -1;
    auto* thread = slot >= 0 ? static_cast<java_lang_Thread*>(registry.slot(slot).thread) : nullptr;
    gate_->leave();
    gate_->release();
    // The join keeps the runtime alive until the game thread has run its last steps.
    if (thread) thread->join();
  } else if (gate_ && host.application && gate_->thread()) {
    // It ended by itself: wait for its last steps.
    ThreadRegistry& registry = ThreadRegistry::instance();
    const int slot = registry.findThreadId(gate_->thread());
    if (slot >= 0)
      if (auto* thread = static_cast<java_lang_Thread*>(registry.slot(slot).thread)) thread->join();
  }
  // What the game dropped is finalized now (its native memory released):
  // the application's close frees the heaps without finalizing.
  if (host.application && host.application->objectManager)
    host.application->objectManager->gc(ObjectManager::kForced);
  host.running = 0;
  host.shutdown();
  MainWindow::cleanup();
  ThreadRegistry::liftShutdown();
  // The main thread leaves the registry, so that the next start finds its
  // slot free (the program itself ends here instead).
  {
    ThreadRegistry& registry = ThreadRegistry::instance();
    const int slot = registry.findThreadId(GetCurrentThreadId());
    if (slot >= 0)
      java_lang_Thread::detachMainThread(
          static_cast<java_lang_Thread*>(registry.slot(slot).thread));
  }
  if (HWND w = MainWindow::state().window) DestroyWindow(w);
  MSG msg;
  // Messages left in this thread's queue would otherwise reach the window of the next start.
  while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
  }
  // Undone from the newest back. If one state was replaced twice, the list holds its original
  // handler and then the first replacement; going backwards restores the original last.
  for (auto it = replaced_.rbegin(); it != replaced_.rend(); ++it)
    cGame::replaceStateHandler(it->first, it->second);
  replaced_.clear();
  restoreMenuActions();
  // The hooks are cleared before the gate is deleted, so nothing is left pointing at it. The
  // recorder is only unhooked.
  framegate::setRunLoopGate(nullptr);
  javax_microedition_midlet_MIDlet::setCallObserver(nullptr);
  gamerecorder::setSink(nullptr);
  gRecorder = nullptr;
  MainWindow::resetForTests();
  host.resetForTests();
  wince::shell::reset();
  window_ = nullptr;
  delete gate_;
  gate_ = nullptr;
  // The events stay readable after the end.
}

// ---- input ------------------------------------------------------------------------------------

void GameHarness::pump() {
  // Host events are taken first, so that the window messages they cause are handled in the same
  // call.
  wince::input::pumpEvents();
  MainWindow::pumpMessages();
}

void GameHarness::keyDown(Key key) {
  wince::injectKey(window_, virtualKeyOf(key), true);
  pump();
}

void GameHarness::keyUp(Key key) {
  wince::injectKey(window_, virtualKeyOf(key), false);
  pump();
}

// Both messages are delivered before the next pass begins, so the key is already up when the game
// runs.
void GameHarness::press(Key key) {
  keyDown(key);
  keyUp(key);
}

// Takes device coordinates as they are; the touch functions turn game coordinates into these
// first.
void GameHarness::stylus(UINT message, int x, int y) {
  wince::injectStylus(window_, message, x, y);
  pump();
}

void GameHarness::tapScreen(int x, int y) {
  stylus(WM_LBUTTONDOWN, x, y);
  stylus(WM_LBUTTONUP, x, y);
}

// Turns the landscape picture onto the portrait screen: with a height of 480 the game point (100,
// 50) becomes the device point (430, 100).
void GameHarness::gameToDevice(int x, int y, int* deviceX, int* deviceY) {
  *deviceX = cGame::kScreenH - y;
  *deviceY = x;
}

void GameHarness::touchDown(int x, int y) {
  int dx, dy;
  gameToDevice(x, y, &dx, &dy);
  stylus(WM_LBUTTONDOWN, dx, dy);
}

void GameHarness::touchDrag(int x, int y) {
  int dx, dy;
  gameToDevice(x, y, &dx, &dy);
  stylus(WM_MOUSEMOVE, dx, dy);
}

void GameHarness::touchUp(int x, int y) {
  int dx, dy;
  gameToDevice(x, y, &dx, &dy);
  stylus(WM_LBUTTONUP, dx, dy);
}

void GameHarness::tap(int x, int y) {
  touchDown(x, y);
  touchUp(x, y);
}

void GameHarness::hide() {
  // A null window means that the focus has gone to no window of the game; show gives it back to
  // this one.
  wince::hostFocusChanged(nullptr);
  pump();
}

void GameHarness::show() {
  wince::hostFocusChanged(window_);
  pump();
}

// ---- frames
// ----------------------------------------------------------------------------------------

bool GameHarness::beginFrame() {
  // Refuses a second begin without an endFrame, because two releases would not be matched by one
  // wait.
  if (!started_ || !gate_ || gate_->ended() || inPass_) return false;
  inPass_ = true;
  gate_->release();
  return true;
}

void GameHarness::endFrame() {
  if (!inPass_) return;
  inPass_ = false;
  // The loop's end sets this event as well, so a pass in which the game ends returns here and is
  // counted as a frame.
  gate_->waitArrival();
  ++frames_;
  // After the first pass frames_ is 1 and the stamp becomes 2, so input sent between passes is
  // recorded with the frame it leads into.
  recorder_->setFrame(frames_ + 1);
  wince::present::renderLatest();
}

bool GameHarness::frame() {
  if (!beginFrame()) return false;
  endFrame();
  return true;
}

// Also true before the first start and after stop, when there is no gate.
bool GameHarness::gameEnded() const { return !gate_ || gate_->ended(); }

// ---- the picture
// ----------------------------------------------------------------------------------

wince::present::Frame GameHarness::view() const {
  return wince::present::viewOf(wince::present::screenFrame());
}

// Hashes the turned view, the same picture that writePng saves, so a differing hash can be looked
// at as an image.
uint64_t GameHarness::viewHash() const { return wince::present::frameHash(view()); }

bool GameHarness::writePng(const std::string& path) const {
  return wince::present::writePng(path, view());
}

// ---- events
// -------------------------------------------------------------------------------------------

std::vector<Event> GameHarness::events() const {
  // Empty before the first start; after stop it still gives the last run's events.
  return recorder_ ? recorder_->copy() : std::vector<Event>{};
}

std::vector<Event> GameHarness::takeEvents() {
  return recorder_ ? recorder_->take() : std::vector<Event>{};
}

void GameHarness::record(gamerecorder::Kind kind, const std::string& text) {
  if (recorder_) recorder_->event(kind, text);
}

void GameHarness::replaceHandler(int32_t state, cGame::Handler handler) {
  // The call hands back the handler it displaced, which is kept with its state so that stop can
  // restore it.
  replaced_.emplace_back(state, cGame::replaceStateHandler(state, handler));
}

}  // namespace harness
