// The shell side of the game program: the full-screen main window and its
// window procedure (keys, stylus, focus, the orientation), the message pump,
// the power notifications, the orientation guard, and the end of the program.
// Main thread only, except where said.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "wince/gdi.h"
#include "wince/window.h"

class Application;

namespace MainWindow {

constexpr const wchar_t* kClassName = L"VantorelClass";
constexpr const wchar_t* kTitle = L"Vantorel - Kestrelmoor";
constexpr const wchar_t* kMediaServerClass = L"VantoMelodrome";
constexpr const wchar_t* kMediaServerTitle = L"VantoMelodrome";
constexpr const wchar_t* kMediaServerFile = L"Melodrome.bin";
constexpr size_t kPowerMessageSize = 536;

// The shell state.
struct State {
  std::wstring programFolder;  // the program's folder, with its last separator
  bool mediaServerStarted = false;
  bool bilinearOption = false;  // the driver's bilinear stretch right after opening
  bool loggingOption = false;   // standard output to "log.txt" in the program folder
  bool active = false;          // the window is active (as paintingEnabled)
  bool cleanedUp = false;
  Application* application = nullptr;  // the host's, once started
  HWND window = nullptr;
  HDC windowDC = nullptr;
  uint32_t wantedOrientation = 0;  // DMDO_0, the native portrait
  uint32_t orientationAtStart = 0;
  bool orientationRestoredByUs = false;
  bool ignoreStylusUp = false;
  HANDLE powerQueue = nullptr;
  HANDLE powerNotifications = nullptr;
  std::vector<uint8_t> powerMessage;  // the last power message read; empty: freed
  uint32_t lastImeKey = 0;
  FILE* logFile = nullptr;
  // Build options, never changed.
  bool allKeysMode = true;
  bool orientationGuard = true;
  bool ignoreStylusUpAfterFocusLoss = true;
  float pointerScaleX = 1.0f;
  float pointerScaleY = 1.0f;
};
State& state();

// ---- the program -----------------------------------------------------------------
// The program's whole run (start-up, main loop, clean-up): 0 after a normal run
// or when another instance runs, -1 when the start-up fails. A quit message
// ends the process from inside the pump instead.
int winMain();
// Flushes standard output and the log and ends the process with `code` at
// once: no static destructor runs while parked runtime threads and the audio
// thread still exist.
[[noreturn]] void endProcess(int code);

// The program's folder with its last separator, from GetModuleFileNameW.
std::wstring getModuleDirectory();
// Registers the window class with windowProc (its result is not looked at).
void registerWindowClass();
// The full-screen window, in the foreground with the shell's bars hidden;
// false when it cannot be made.
bool create(int showCommand);
// Once: power notifications off, WM_CLOSE to the media server, the host shut
// down, the orientation found at start back, the log closed, the window DC
// released, the taskbar shown again, the screen repainted.
void cleanup();
// The native allocator's new handler: the out-of-memory line, then the
// allocation fails.
void onOutOfMemory();
// The platform type is "PocketPC".
bool isPocketPC();

// Sends `message` to the media server's window when it exists (every message
// to the other program ends at the channel's reply time-out, 0 then); 0 when
// there is none.
LRESULT sendToMediaServer(UINT message, WPARAM wParam, LPARAM lParam);

// ---- the log file ------------------------------------------------------------------
// Standard output to `path` (mode "w+"), an earlier log closed first; false for
// a null path or a file that cannot be opened.
bool openLogFile(const wchar_t* path);
void closeLogFile();

// ---- the window procedure -----------------------------------------------------------
LRESULT windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// A virtual key as the MIDP key code the game sees.
int32_t mapKeyCode(uint32_t virtualKey);
// Stylus coordinates into the 480x800 logical screen.
void scalePointer(int32_t* x, int32_t* y);
bool isShellKey(int32_t code);
// The input panel and its button hidden.
void hideInputPanel();

// ---- the main loop's parts -------------------------------------------------------------
// Takes every waiting message of the main window and dispatches it; a quit
// message ends the process after the clean-up. Answers 0 (the queue is empty).
int pumpMessages();
void startPowerNotifications();
void stopPowerNotifications();
void pollPowerNotifications();
// The display orientation (DMDO_*).
uint32_t getOrientation();
void setOrientation(uint32_t orientation);
// 1 when the orientation is the wanted one, 0 when it had to be restored.
int checkOrientation();
// "Please wait" (launcher message 6) in red, centred on black, straight on the
// window.
void showOrientationMessage();

// Tests: the state as at start (nothing open, options as built).
void resetForTests();

}  // namespace MainWindow
