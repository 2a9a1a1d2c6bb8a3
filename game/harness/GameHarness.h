// The frame harness: the game program started as the program starts it (the
// main window, the GDI display, the runtime with its static start-up, the
// MIDlet's startApp), on the calling thread as the main thread, with the
// game thread run one pass of its loop at a time. On the headless back end
// the clock is virtual: a pass's own frame sleep moves it 66 ms, so frames
// cost no real time and every run of the same input gives the same frames.
// On the sdl back end the same run plays in real time in the window.
//
//   harness::GameHarness h;
//   h.start({dataRoot});                 // the game thread waits before frame 1
//   h.press(harness::Key::Fire);         // delivered now: held in frame 1...
//   h.frame();                           // frame 1
//   h.frame();                           // ...pressed in frame 2
//   harness::StaticValue v;
//   harness::readStatic("cGame::keysPressed", &v, &why);
//   h.viewHash();                        // FNV-1a 64 of the 800 x 480 view
//   h.stop();                            // the program's end: destroyApp
//
// Input goes in as the device delivers it: key and stylus window messages
// (wince::injectKey, injectStylus), focus changes (wince::hostFocusChanged),
// each pumped through the main window's procedure at once. So the visibility
// rule holds: a key pressed before frame N is held in frame N (the handler
// sees cGame::keysHeld) and pressed in frame N + 1.
//
// It records what the game reports (game/flow/GameRecorder.h: state changes,
// stand-in and sound calls, logged exceptions, the MIDlet's lifecycle) and
// the MIDlet's notifyDestroyed and platformRequest, each with the frame it
// came in: events during the input before frame N and during its pass carry
// N; events of the start-up carry 0, those of stop the frame after the last.
//
// One harness at a time per process: the runtime, the window and the
// recorder are the process's.
#pragma once

#include <cstdint>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "game/flow/GameRecorder.h"
#include "game/flow/cGame.h"
#include "wince/present.h"
#include "wince/window.h"

namespace harness {

// The device's keys, sent as its virtual keys.
enum class Key {
  K0,
  K1,
  K2,
  K3,
  K4,
  K5,
  K6,
  K7,
  K8,
  K9,
  Star,
  Pound,
  Left,
  Right,
  Up,
  Down,
  Fire,
  SoftLeft,
  SoftRight,
};
// "FIRE", "GK_FIRE", "5", "GK_5", "STAR", "SOFT_LEFT", ... (case as written).
bool keyByName(std::string_view name, Key* key);
const char* keyName(Key key);
UINT virtualKeyOf(Key key);

struct Event {
  int32_t frame;
  gamerecorder::Kind kind;
  std::string text;
};

struct Options {
  // The data root (the device's "\Program Files"); empty: KM_DATA_ROOT as
  // the settings have it.
  std::string dataRoot;
  // The temporary folder (the device's "\temp"); empty: KM_TEMP_ROOT as the
  // settings have it.
  std::string tempRoot;
  // The tick counter when the runtime starts; it fixes the random seed.
  uint32_t startTick = 0x00100000;
};

class GameHarness {
 public:
  GameHarness();
  ~GameHarness();
  GameHarness(const GameHarness&) = delete;
  GameHarness& operator=(const GameHarness&) = delete;

  // Starts the program; false (with error()) when it cannot. The game thread
  // is then waiting before its first pass.
  bool start(const Options& options);
  const std::string& error() const { return error_; }
  // The program's end: the game thread leaves its loop, then the platform
  // shuts down as it does at exit (the application's close calls the
  // MIDlet's destroyApp). Nothing when not started; called by the destructor.
  void stop();
  bool started() const { return started_; }

  // ---- input, delivered at once ---------------------------------------------------------
  void keyDown(Key key);
  void keyUp(Key key);
  void press(Key key);  // down and up
  // The stylus in device coordinates (480 x 800).
  void stylus(UINT message, int x, int y);
  void tapScreen(int x, int y);
  // The stylus at a point of the game's 800 x 480 picture: the device point
  // (480 - y, x), which touch input maps back onto (x, y).
  static void gameToDevice(int x, int y, int* deviceX, int* deviceY);
  void touchDown(int x, int y);
  void touchDrag(int x, int y);
  void touchUp(int x, int y);
  void tap(int x, int y);
  // The focus goes to another program, and comes back.
  void hide();
  void show();

  // ---- frames ---------------------------------------------------------------------------
  // One pass of the game thread's run loop; false (and no pass) when the
  // game thread has ended.
  bool frame();
  // The same in two halves, for input that must arrive during a pass:
  // beginFrame lets the pass start, endFrame waits for its end.
  bool beginFrame();
  void endFrame();
  // Passes run so far.
  int32_t frames() const { return frames_; }
  // The key events the harness has injected (keyDown, keyUp, press) since start.
  int32_t keysInjected() const { return keysInjected_; }
  // The game thread's body has ended (the game ended itself, or stop).
  bool gameEnded() const;

  // ---- the picture ------------------------------------------------------------------------
  // The screen as the window shows it: the 800 x 480 view.
  wince::present::Frame view() const;
  uint64_t viewHash() const;
  bool writePng(const std::string& path) const;

  // ---- what happened ------------------------------------------------------------------------
  std::vector<Event> events() const;
  std::vector<Event> takeEvents();

  // ---- tests ------------------------------------------------------------------------------------
  // Replaces a state's frame handler until stop.
  void replaceHandler(int32_t state, cGame::Handler handler);
  HWND window() const { return window_; }

  // The recorder's sink and the run loop's gate (internal).
  class Recorder;
  class PassGate;

 private:
  void pump();
  void record(gamerecorder::Kind kind, const std::string& text);
  void waitForPark();

  bool started_ = false;
  std::string error_;
  HWND window_ = nullptr;
  int32_t frames_ = 0;
  int32_t keysInjected_ = 0;
  bool inPass_ = false;
  Recorder* recorder_ = nullptr;
  PassGate* gate_ = nullptr;
  std::vector<std::pair<int32_t, cGame::Handler>> replaced_;
};

}  // namespace harness
