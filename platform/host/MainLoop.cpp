// The main loop's parts on the window side: the message pump, the power
// notifications and the orientation guard.
#include <cstring>
#include <string>

#include "platform/host/ApplicationImpl.h"
#include "platform/host/MainWindow.h"
#include "platform/shell/LauncherMessages.h"
#include "runtime/core/Application.h"
#include "runtime/core/Log.h"
#include "wince/gdi.h"
#include "wince/power.h"
#include "wince/shell.h"

namespace MainWindow {
namespace {

constexpr DWORD kPowerQueueMessages = 4;
constexpr uint32_t kOrientationMessage = 6;
// A COLORREF is laid out as 0x00BBGGRR, so the low byte is the red part.
constexpr COLORREF kOrientationTextColour = 0x000000FF;  // red

// dmFields names the orientation as the one member that counts, so the zeroed rest of the
// structure asks for no change of size or colour depth. dmSize must be filled in before the call
// that takes the structure.
DEVMODEW orientationMode(uint32_t orientation) {
  DEVMODEW mode;
  std::memset(&mode, 0, sizeof mode);
  mode.dmSize = sizeof(DEVMODEW);
  mode.dmFields = DM_DISPLAYORIENTATION;
  mode.dmDisplayOrientation = orientation;
  return mode;
}

// The power message buffer's two words.
DWORD powerWord(int index) {
  const std::vector<uint8_t>& m = state().powerMessage;
  DWORD w = 0;
  // Word 1 needs a buffer of at least 8 bytes. A shorter or empty one, as stopPowerNotifications
  // leaves it, reads as 0 instead of running past the end.
  if (m.size() >= sizeof(DWORD) * (index + 1)) std::memcpy(&w, m.data() + sizeof(DWORD) * index, 4);
  return w;
}

// Judges the last message read, which stays in the buffer between polls. An emptied buffer answers
// false.
bool lastPowerMessageWasPowerOn() {
  return powerWord(0) == PBT_TRANSITION && (powerWord(1) & POWER_STATE_ON) != 0;
}

std::wstring wide(const char16_t* text) {
  std::wstring out;
  for (; text && *text; ++text) out += static_cast<wchar_t>(*text);
  return out;
}

}  // namespace

// The window handle is tested again before each message, and without a window the loop does not
// run. Handlers run inside DispatchMessageW, on this thread, so a slow one holds up the main loop.
int pumpMessages() {
  State& s = state();
  MSG msg;
  while (s.window && PeekMessageW(&msg, s.window, 0, 0, PM_REMOVE)) {
    if (msg.message == WM_QUIT) {
      ApplicationImpl& host = ApplicationImpl::getInstance();
      // endProcess does not return, so the host and the shell state must be wound up before it.
      // cleanup shuts the host down as well, which is harmless because shutdown may be called
      // twice.
      host.running = 0;
      host.shutdown();
      cleanup();
      endProcess(static_cast<int>(msg.wParam));
    }
    // The input method's original key can be asked for only before TranslateMessage sees the
    // message. It is kept for keyOf and onKeyUp, which run during the dispatch below; any other
    // message resets it to 0.
    s.lastImeKey =
        msg.message == WM_KEYDOWN || msg.message == WM_KEYUP ? ImmGetVirtualKey(s.window) : 0;
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
  return 0;
}

// The request is withdrawn before the queue it writes to is closed. With the handles nulled, a
// repeated call does nothing, and with the buffer emptied an old power-on message cannot make
// checkOrientation resume the MIDlet.
void stopPowerNotifications() {
  State& s = state();
  if (s.powerNotifications) StopPowerNotifications(s.powerNotifications);
  if (s.powerQueue) CloseMsgQueue(s.powerQueue);
  s.powerNotifications = nullptr;
  s.powerQueue = nullptr;
  s.powerMessage.clear();
  s.powerMessage.shrink_to_fit();
}

void startPowerNotifications() {
  State& s = state();
  // Called at every focus gain, so a complete set is kept as it is. A half-open one is taken down
  // first and built anew.
  if (s.powerNotifications && s.powerQueue) return;
  stopPowerNotifications();
  MSGQUEUEOPTIONS options{};
  options.dwSize = sizeof options;
  options.dwFlags = MSGQUEUE_NOPRECOMMIT;
  options.dwMaxMessages = kPowerQueueMessages;
  options.cbMaxMessage = kPowerMessageSize;
  options.bReadAccess = TRUE;
  s.powerQueue = CreateMsgQueue(nullptr, &options);
  if (!s.powerQueue) return;
  s.powerNotifications = RequestPowerNotifications(s.powerQueue, PBT_TRANSITION);
  // Without the request the queue would stay silent, so it is closed again and the next call
  // starts from nothing.
  if (!s.powerNotifications) {
    CloseMsgQueue(s.powerQueue);
    s.powerQueue = nullptr;
    s.powerMessage.clear();
  }
}

// Drains the queue with a time-out of 0, so the main loop does not wait here. Messages other than
// transitions are skipped, though they still overwrite the buffer. Power-on is tested first and
// wins over the idle, suspend and unattended bits; the paused tests keep repeated messages from
// pausing or resuming twice.
void pollPowerNotifications() {
  State& s = state();
  if (s.powerMessage.empty()) s.powerMessage.assign(kPowerMessageSize, 0);
  DWORD bytes = 0, flags = 0;
  while (s.powerQueue &&
         ReadMsgQueue(s.powerQueue, s.powerMessage.data(), kPowerMessageSize, &bytes, 0, &flags)) {
    if (powerWord(0) != PBT_TRANSITION) continue;
    const DWORD power = powerWord(1);
    Application* app = s.application;
    if (power & POWER_STATE_ON) {
      if (app && app->paused) {
        Log::print("POWER STATE - RESUME MIDLET\n");
        app->resumeMIDlet();
      }
    } else if (power & (POWER_STATE_IDLE | POWER_STATE_SUSPEND | POWER_STATE_UNATTENDED)) {
      if (app && !app->paused) {
        Log::print("POWER STATE - PAUSE MIDLET\n");
        app->pauseMIDlet();
      }
    }
  }
}

// CDS_TEST changes nothing on the display; the call writes the present orientation into the
// structure. If it fails to, the 0 put in beforehand is the answer.
uint32_t getOrientation() {
  DEVMODEW mode = orientationMode(0);
  ChangeDisplaySettingsEx(nullptr, &mode, nullptr, CDS_TEST, nullptr);
  return mode.dmDisplayOrientation;
}

void setOrientation(uint32_t orientation) {
  DEVMODEW mode = orientationMode(orientation);
  ChangeDisplaySettingsEx(nullptr, &mode, nullptr, CDS_RESET, nullptr);
}

int checkOrientation() {
  State& s = state();
  Application* app = s.application;
  if (getOrientation() == s.wantedOrientation) {
    if (app && app->paused && lastPowerMessageWasPowerOn()) {
      Log::print("RESUME MIDLET ORIENTATION CHANGE\n");
      app->resumeMIDlet();
    }
    return 1;
  }
  if (app && !app->paused) app->pauseMIDlet();
  // Set before the message is drawn, so that the game thread's repaint does not paint over it. The
  // message in turn goes up before the orientation is changed, to be seen while the display turns.
  ApplicationImpl::getInstance().orientationPaused = 1;
  showOrientationMessage();
  setOrientation(s.wantedOrientation);
  return 0;
}

void showOrientationMessage() {
  State& s = state();
  const int width = GetSystemMetrics(SM_CXSCREEN), height = GetSystemMetrics(SM_CYSCREEN);
  // The metrics are those of the turned screen, so the window is fitted to them first. On an
  // 800x480 screen the text's rectangle starts at y 240, and DT_CENTER centres the line across the
  // width only.
  MoveWindow(s.window, 0, 0, width, height, FALSE);
  HDC dc = GetDC(s.window);
  if (!dc) return;
  RECT all{0, 0, width, height};
  FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
  HGDIOBJ oldFont = SelectObject(dc, GetStockObject(SYSTEM_FONT));
  SetTextColor(dc, kOrientationTextColour);
  SetBkMode(dc, TRANSPARENT);
  const std::wstring text = wide(LauncherMessages::get(kOrientationMessage));
  RECT lower{0, height / 2, width, height};
  DrawTextW(dc, text.c_str(), -1, &lower, DT_CENTER);
  // The DC gets its earlier font back before it is released. Stock brushes and fonts belong to the
  // system and are not deleted.
  if (oldFont) SelectObject(dc, oldFont);
  ReleaseDC(s.window, dc);
}

}  // namespace MainWindow
