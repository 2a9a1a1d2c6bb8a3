// The host object of the game program: the flags that the window, the main
// loop and the repaint service share, the runtime context, the display driver
// and its back buffer. It is the program's only static object, made before
// the entry function runs.
//
// The thread registry and the monitor table of the runtime are process-wide
// objects of their own (ThreadRegistry::instance(), MonitorTable); the host
// fills slot 0 with the main thread at start and stops the registry for good
// at shutdown.
//
// Threads: everything runs on the main thread except repaint (the game
// thread) and the two functions the MIDlet calls from any thread
// (notifyDestroyed clears `running`). The flags are single bytes written by
// one thread and read by another, kept in relaxed atomics.
#pragma once

#include <atomic>
#include <cstdint>

#include "wince/window.h"

class Application;
class DisplayDriver;
class java_lang_Thread;

class ApplicationImpl {
 public:
  // The program's single host object.
  static ApplicationImpl& getInstance();
  // The running runtime context, or null.
  static Application* getApplication();

  ApplicationImpl(const ApplicationImpl&) = delete;
  ApplicationImpl& operator=(const ApplicationImpl&) = delete;

  // 1 during a pass of the main loop that found the display turned: the
  // repaint service paints nothing then.
  std::atomic<uint8_t> orientationPaused{0};
  Application* application = nullptr;  // made by start
  DisplayDriver* display = nullptr;    // made by openDisplay
  // The platform reports itself as a Pocket PC. Kept for what it says: the
  // runtime's collector stops the other threads through the run token either
  // way.
  uint8_t preemptive = 0;
  // 1 while the main window is active; nothing is painted before the first
  // activation.
  std::atomic<uint8_t> paintingEnabled{0};
  // 1 from construction until the MIDlet calls notifyDestroyed or a quit
  // message arrives.
  std::atomic<uint8_t> running{1};
  uint16_t* backBuffer = nullptr;  // the driver's 480x800 RGB565 back buffer
  uint32_t startTick = 0;          // GetTickCount at start

  // Opens the display driver of `type` ("GDI", "DDRAW" or "AUTO") on the
  // window; 1 when it is open. A driver that failed is kept for shutdown to
  // destroy.
  int32_t openDisplay(const char16_t* type, HWND window);
  // Builds the runtime and starts the MIDlet: the main thread into the
  // registry, the Application with the static store's start-up, the screen
  // Image over the back buffer (cleared to black) and its Graphics, then
  // Application::startApp. 1, or 0 when the runtime could not be started
  // (logged). Without a game MIDlet in the program it says so, clears
  // running and answers 1 without starting the runtime.
  int32_t start();
  // Start's screen: the screen Image over the display's back buffer, the back
  // buffer cleared to black, the screen Graphics. 1, or 0 without a back
  // buffer or memory.
  int32_t attachScreen();
  // Stops every other runtime thread for good, closes the Application (which
  // calls the MIDlet's destroyApp(true)) and frees it, then closes and
  // destroys the display driver. Safe to call twice.
  void shutdown();

  // The main loop: passes of tick(20) with the runtime sleep of 10 ms until
  // running clears; then shutdown.
  void run();
  // One pass: power notifications, the input of the back end, the window's
  // messages, the orientation guard (while painting is enabled), Sleep(ms)
  // with the run token given up, and the newest frame to the window.
  void tick(DWORD ms);

  // The repaint service (the game thread): paints the current displayable
  // into the screen Graphics and presents the back buffer, unless the window
  // is inactive, the orientation is being restored or another window is in
  // the foreground.
  void repaint();

  // The volume keys: step device 0's wave-out volume, both channels, by
  // 6553, saturating at 65535 and 0.
  static void volumeUp();
  static void volumeDown();
  // One step of a 16-bit channel pair (low: left, high: right).
  static DWORD volumeStepped(DWORD volume, bool up);

  // Tests: the host as constructed (running 1, nothing made).
  void resetForTests();

 private:
  ApplicationImpl() = default;
  java_lang_Thread* mainThread_ = nullptr;  // slot 0 of the registry, once started
};
