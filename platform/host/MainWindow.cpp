// The window procedure of the main window: keys, the stylus, focus and
// activation, the orientation's settings changes, the shell and volume keys.
#include "platform/host/MainWindow.h"

#include <cmath>

#include "platform/host/ApplicationImpl.h"
#include "platform/host/Lifecycle.h"
#include "platform/lcdui/javax_microedition_lcdui_Displayable.h"
#include "platform/midlet/javax_microedition_midlet_MIDlet.h"
#include "runtime/core/Application.h"
#include "wince/shell.h"

namespace MainWindow {
namespace {

constexpr DWORD kHideBars = SHFS_HIDETASKBAR | SHFS_HIDESIPBUTTON | SHFS_HIDESTARTICON;
constexpr DWORD kShowBars = SHFS_SHOWTASKBAR | SHFS_SHOWSIPBUTTON | SHFS_SHOWSTARTICON;

// MIDP key codes the game sees.
constexpr int32_t kKeyFire = -5;
constexpr int32_t kKeyUp = -1;
constexpr int32_t kKeyDown = -2;
constexpr int32_t kKeyLeft = -3;
constexpr int32_t kKeyRight = -4;
constexpr int32_t kKeySoftLeft = -6;
constexpr int32_t kKeySoftRight = -7;
constexpr int32_t kKeyStar = '*';
constexpr int32_t kKeyPound = '#';

constexpr int32_t kVolumeUpKey = VK_F6;
constexpr int32_t kVolumeDownKey = VK_F7;
constexpr int32_t kTalkKey = VK_F3;
constexpr DWORD kShellKeyDelayMs = 200;

constexpr float kLogicalWidth = 480.0f;
constexpr float kLogicalHeight = 800.0f;

// The MIDlet and the current displayable when there are both.
struct Current {
  javax_microedition_midlet_MIDlet* midlet;
  javax_microedition_lcdui_Displayable* displayable;
};
// Both members are written before the test, so either may be null when the answer is false; use
// them only after true.
bool current(Current* c) {
  Application* app = state().application;
  if (!app) return false;
  c->midlet = static_cast<javax_microedition_midlet_MIDlet*>(app->m_midlet);
  c->displayable = host::currentDisplayable(app);
  return c->midlet && c->displayable;
}

javax_microedition_lcdui_Displayable* displayable() {
  return host::currentDisplayable(state().application);
}

void toForeground(HWND window) {
  // SetForegroundWindow also raises the window's owned windows (it has none).
  SetForegroundWindow(window);
}

// Takes the device over for the game: foreground, no shell bars, all keys, the wanted orientation,
// then the MIDlet. startApp is called directly and not through Application::resumeMIDlet, so the
// Application's paused flag does not change here.
void onSetFocus(HWND window) {
  State& s = state();
  toForeground(window);
  SHFullScreen(window, kHideBars);
  SHFullScreen(window, kHideBars);
  ShowWindow(window, SW_SHOW);
  if (s.allKeysMode) AllKeys(TRUE);
  if (getOrientation() != s.wantedOrientation) setOrientation(s.wantedOrientation);
  Current c;
  if (current(&c)) {
    c.midlet->startApp();
    c.displayable->showNotify();
  }
  // Read after the orientation has been put right, because width and height swap when the display
  // turns. On a 240x320 screen the factors are 480/240 = 2.0 and 800/320 = 2.5.
  s.pointerScaleX = kLogicalWidth / static_cast<float>(GetSystemMetrics(SM_CXSCREEN));
  s.pointerScaleY = kLogicalHeight / static_cast<float>(GetSystemMetrics(SM_CYSCREEN));
  startPowerNotifications();
}

// Undoes onSetFocus and hands the device back. Power messages stop first, so none is polled while
// the game is in the background; then the MIDlet is paused, the keys, the orientation and the bars
// return to the shell, and the window is minimized.
void onKillFocus(HWND window) {
  State& s = state();
  stopPowerNotifications();
  Current c;
  if (current(&c)) {
    c.midlet->pauseApp();
    c.displayable->hideNotify();
  }
  if (s.allKeysMode) AllKeys(FALSE);
  // Arms the filter in onStylus, which disarms it at the next stylus release.
  if (s.ignoreStylusUpAfterFocusLoss) s.ignoreStylusUp = true;
  setOrientation(s.orientationAtStart);
  SHFullScreen(window, kShowBars);
  ShowWindow(window, SW_MINIMIZE);
}

// With 0 wanted, a turn to 1 is answered by setting 0 and raising orientationRestoredByUs. The
// next settings change then reads 0, clears the flag and stores 0 in orientationAtStart, the value
// that onKillFocus puts back. An inactive window leaves the display alone.
void onSettingChange() {
  State& s = state();
  if (!s.active) return;
  const uint32_t now = getOrientation();
  if (s.orientationRestoredByUs) {
    s.orientationRestoredByUs = false;
    s.orientationAtStart = now;
  }
  if (now != s.wantedOrientation) {
    setOrientation(s.wantedOrientation);
    s.orientationRestoredByUs = true;
  }
}

// The virtual key of a key message: the input method's key behind VK_PROCESSKEY.
uint32_t keyOf(WPARAM wParam) {
  // For VK_PROCESSKEY the answer relies on pumpMessages having stored lastImeKey just before this
  // dispatch.
  const uint32_t key = static_cast<uint32_t>(wParam & 0xFF);
  return key == VK_PROCESSKEY ? state().lastImeKey : key;
}

void onKeyDown(WPARAM wParam) {
  State& s = state();
  const int32_t code = mapKeyCode(keyOf(wParam));
  // A shell key's press is swallowed here, and onKeyUp acts on the release. The test takes the
  // mapped code, which works because mapKeyCode returns the shell keys unchanged.
  if (s.allKeysMode && isShellKey(code)) return;
  // Held keys repeat their press message, so acting on release gives one volume step for each
  // push.
  if (code == kVolumeUpKey || code == kVolumeDownKey) return;  // they act on release
  if (s.application) s.application->keyPressed(code);
}

void onKeyUp(HWND window, WPARAM wParam) {
  State& s = state();
  const int32_t code = mapKeyCode(keyOf(wParam));
  if (s.allKeysMode && isShellKey(code)) {
    // The shell's key: the game steps aside and the shell gets the key.
    ShowWindow(window, SW_MINIMIZE);
    // keybd_event feeds the system's input, which goes to the window that has the focus. The game
    // must be minimized before the key is sent, or it would get its own key back. The wait blocks
    // the main thread.
    Sleep(kShellKeyDelayMs);
    // The talk key is sent as a press and a release; the other shell keys get the release alone.
    if (code == kTalkKey) keybd_event(static_cast<BYTE>(VK_F3), 0, 0, 0);
    keybd_event(static_cast<BYTE>(code & 0xFF), 0, KEYEVENTF_KEYUP, 0);
    return;
  }
  // lastImeKey is looked at too, so a volume key that came through the input method still counts
  // when the message carries another code. A volume key's release does not reach the game.
  if (code == kVolumeUpKey || s.lastImeKey == static_cast<uint32_t>(kVolumeUpKey)) {
    ApplicationImpl::volumeUp();
  } else if (code == kVolumeDownKey || s.lastImeKey == static_cast<uint32_t>(kVolumeDownKey)) {
    ApplicationImpl::volumeDown();
  } else if (s.application) {
    s.application->keyReleased(code);
  }
}

void onStylus(UINT message, LPARAM lParam) {
  State& s = state();
  // After a focus loss, moves are dropped until a release arrives, and that release is swallowed
  // too. The game thus gets no drag or release from a stroke that began before the loss.
  const bool dropUp = s.ignoreStylusUpAfterFocusLoss && s.ignoreStylusUp;
  if (message == WM_MOUSEMOVE && dropUp) return;
  if (message == WM_LBUTTONUP && dropUp) {
    s.ignoreStylusUp = false;
    return;
  }
  if (!s.application) return;
  javax_microedition_lcdui_Displayable* d = displayable();
  if (!d) return;
  // The macros read signed 16-bit halves, so a position left of or above the window stays a small
  // negative number instead of one near 65535.
  int32_t x = GET_X_LPARAM(lParam), y = GET_Y_LPARAM(lParam);
  scalePointer(&x, &y);
  switch (message) {
    case WM_LBUTTONDOWN:
      d->pointerPressed(x, y);
      break;
    case WM_MOUSEMOVE:
      d->pointerDragged(x, y);
      break;
    default:
      d->pointerReleased(x, y);
      break;
  }
}

}  // namespace

// The game's special keys are negative and cannot collide with a virtual key. Whatever is not
// listed passes through unchanged, which isShellKey and the volume key tests depend on.
int32_t mapKeyCode(uint32_t virtualKey) {
  switch (virtualKey) {
    case VK_RETURN:
      return kKeyFire;
    case VK_UP:
      return kKeyUp;
    case VK_DOWN:
      return kKeyDown;
    case VK_LEFT:
      return kKeyLeft;
    case VK_RIGHT:
      return kKeyRight;
    case VK_F1:
      return kKeySoftLeft;
    case VK_F2:
      return kKeySoftRight;
    case VK_F8:
      return kKeyStar;
    case VK_F9:
      return kKeyPound;
    default:
      // VK_NUMPAD5 becomes '5', 53, the same code that the 5 of the main key row has as its
      // virtual key, so both digit rows look alike to the game.
      if (virtualKey >= VK_NUMPAD0 && virtualKey <= VK_NUMPAD9)
        return static_cast<int32_t>('0' + (virtualKey - VK_NUMPAD0));
      return static_cast<int32_t>(virtualKey);
  }
}

bool isShellKey(int32_t code) {
  switch (code) {
    case VK_ESCAPE:
    case VK_HOME:
    case VK_LWIN:
    case VK_RWIN:
    case VK_F3:
    case VK_F4:
      return true;
    default:
      return false;
  }
}

// Rounds to the nearest unit. On a 640 wide screen the factor is 0.75, and x = 101 gives
// floor(75.75 + 0.5) = 76. floor keeps this right for negative input too: -3 gives floor(-1.75) =
// -2, where a plain cast would give -1.
void scalePointer(int32_t* x, int32_t* y) {
  const State& s = state();
  // Comparing with 1.0f exactly is sound here: 480/480 and 800/800 have no rounding error.
  if (s.pointerScaleX == 1.0f && s.pointerScaleY == 1.0f) return;
  auto scale = [](int32_t v, float factor) {
    return static_cast<int32_t>(std::floor(static_cast<float>(v) * factor + 0.5f));
  };
  if (s.pointerScaleX != 1.0f) *x = scale(*x, s.pointerScaleX);
  if (s.pointerScaleY != 1.0f) *y = scale(*y, s.pointerScaleY);
}

// Each window is looked up on its own, so a missing panel does not keep the button from being
// hidden.
void hideInputPanel() {
  if (HWND panel = FindWindowW(L"SipWndClass", L"")) ShowWindow(panel, SW_HIDE);
  if (HWND button = FindWindowW(L"MS_SIPBUTTON", nullptr)) ShowWindow(button, SW_HIDE);
}

LRESULT windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  State& s = state();
  switch (message) {
    case WM_CREATE:
      s.windowDC = GetDC(window);
      // Recorded before the first focus gain can change the orientation, so that there is a value
      // to put back.
      s.orientationAtStart = getOrientation();
      return 0;
    case WM_DESTROY:
    case WM_CLOSE:
      // The window is not destroyed here. The quit message makes pumpMessages shut the host down
      // and end the process.
      PostQuitMessage(0);
      return 0;
    case WM_ACTIVATE: {
      const bool active = wParam != 0;
      s.active = active;
      // The same state is kept twice: active for the window code on this thread, paintingEnabled
      // as the atomic that the game thread's repaint can read.
      ApplicationImpl::getInstance().paintingEnabled = active ? 1 : 0;
      return 0;
    }
    case WM_SETFOCUS:
      onSetFocus(window);
      return 0;
    case WM_KILLFOCUS:
      onKillFocus(window);
      return 0;
    case WM_WININICHANGE:
      onSettingChange();
      return 0;
    case WM_KEYDOWN:
      onKeyDown(wParam);
      return 0;
    case WM_KEYUP:
      onKeyUp(window, wParam);
      return 0;
    case WM_LBUTTONDOWN:
    case WM_MOUSEMOVE:
    case WM_LBUTTONUP:
      onStylus(message, lParam);
      return 0;
    default:
      return DefWindowProcW(window, message, wParam, lParam);
  }
}

}  // namespace MainWindow
