// The shell's state as the program changes it, and the system queries.
#include "wince/shell.h"

#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <cwchar>
#include <deque>
#include <mutex>
#include <string>

#include "wince/host.h"
#include "wince/internal.h"

namespace {

// One lock guards the state and both key lists.
struct Shell {
  std::mutex lock;
  wince::shell::State state;
  std::vector<wince::shell::ShellKey> keys;
  std::deque<UINT> imeKeys;
};

// The object is never deleted, so calls made while other statics are being destroyed still find
// it.
Shell& theShell() {
  static Shell* s = new Shell;
  return *s;
}

// The values are 0, 1, 2 and 4, so a plain range check would wrongly let 3 through.
bool validOrientation(DWORD o) {
  return o == DMDO_0 || o == DMDO_90 || o == DMDO_180 || o == DMDO_270;
}

// Changes the flag only when exactly one of the two bits is set. For example, SHFullScreen with
// 0x0009 shows the taskbar, hides the input-panel button and leaves the start icon alone.
void applyBar(bool& visible, DWORD state, DWORD show, DWORD hide) {
  const bool s = (state & show) != 0, h = (state & hide) != 0;
  if (s != h) visible = s;
}

}  // namespace

BOOL SHFullScreen(HWND window, DWORD state) {
  if (!IsWindow(window)) return FALSE;
  Shell& s = theShell();
  std::lock_guard<std::mutex> g(s.lock);
  applyBar(s.state.taskbarVisible, state, SHFS_SHOWTASKBAR, SHFS_HIDETASKBAR);
  applyBar(s.state.sipButtonVisible, state, SHFS_SHOWSIPBUTTON, SHFS_HIDESIPBUTTON);
  applyBar(s.state.startIconVisible, state, SHFS_SHOWSTARTICON, SHFS_HIDESTARTICON);
  return TRUE;
}

BOOL AllKeys(BOOL allKeys) {
  Shell& s = theShell();
  std::lock_guard<std::mutex> g(s.lock);
  s.state.allKeys = allKeys != FALSE;
  return TRUE;
}

void keybd_event(BYTE virtualKey, BYTE, DWORD flags, ULONG_PTR) {
  Shell& s = theShell();
  std::lock_guard<std::mutex> g(s.lock);
  // The entry counts as a press unless KEYEVENTF_KEYUP is set; other flags are not kept.
  s.keys.push_back({virtualKey, (flags & KEYEVENTF_KEYUP) == 0});
}

// Each call uses up a key, so call it once per VK_PROCESSKEY message: a second call for the same
// message would take the next message's key.
UINT ImmGetVirtualKey(HWND) {
  Shell& s = theShell();
  std::lock_guard<std::mutex> g(s.lock);
  if (s.imeKeys.empty()) return 0;
  UINT key = s.imeKeys.front();
  s.imeKeys.pop_front();
  return key;
}

LONG ChangeDisplaySettingsEx(const wchar_t*, DEVMODEW* mode, HWND, DWORD flags, void*) {
  // dmFields must be exactly the orientation bit; any further field makes the call fail.
  if (!mode || mode->dmSize != sizeof(DEVMODEW) || mode->dmFields != DM_DISPLAYORIENTATION)
    return DISP_CHANGE_BADPARAM;
  Shell& s = theShell();
  std::lock_guard<std::mutex> g(s.lock);
  // The orientation passed in is not examined but overwritten with the current one. Flags are
  // compared whole, so CDS_TEST combined with CDS_RESET ends in DISP_CHANGE_BADPARAM.
  if (flags == CDS_TEST) {
    mode->dmDisplayOrientation = s.state.orientation;
    return DISP_CHANGE_SUCCESSFUL;
  }
  if (flags == CDS_RESET) {
    if (!validOrientation(mode->dmDisplayOrientation)) return DISP_CHANGE_BADMODE;
    s.state.orientation = mode->dmDisplayOrientation;
    // Counts successful calls, even when the orientation was already the requested one.
    // rotateDisplay does not count here.
    ++s.state.orientationChanges;
    return DISP_CHANGE_SUCCESSFUL;
  }
  return DISP_CHANGE_BADPARAM;
}

BOOL MoveWindow(HWND window, int, int, int, int, BOOL) { return IsWindow(window); }

BOOL InvalidateRect(HWND, const RECT*, BOOL) { return TRUE; }

BOOL SystemParametersInfoW(UINT action, UINT size, void* buffer, UINT) {
  if (action != SPI_GETPLATFORMTYPE || !buffer) return FALSE;
  static const wchar_t kType[] = L"PocketPC";
  const size_t units = size / sizeof(wchar_t);
  if (units == 0) return FALSE;
  // Size arrives in bytes, so it is turned into units and one is held back for the NUL. Room for 4
  // units yields "Poc"; the full name needs 9.
  const size_t n = std::min(units - 1, std::wcslen(kType));
  std::memcpy(buffer, kType, n * sizeof(wchar_t));
  static_cast<wchar_t*>(buffer)[n] = L'\0';
  return TRUE;
}

DWORD GetModuleFileNameW(HINSTANCE module, wchar_t* buffer, DWORD size) {
  if (module || !buffer || size == 0) return 0;
  char path[4096];
  // readlink adds no NUL, so n alone marks the end of the path.
  const ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
  if (n <= 0) {
    wince::detail::log("GetModuleFileNameW: cannot read /proc/self/exe");
    return 0;
  }
  // The path's bytes as UTF-8 decoded would be nicer; file names of the
  // build are ASCII, and any other byte is kept as one unit.
  DWORD i = 0;
  // Stops one unit early to leave room for the NUL. A 20-byte path with size 10 copies 9 units and
  // answers 10; with size 21 it copies all 20 and answers 20.
  for (; i < static_cast<DWORD>(n) && i + 1 < size; ++i)
    buffer[i] = static_cast<wchar_t>(static_cast<unsigned char>(path[i]));
  buffer[i] = L'\0';
  return i < static_cast<DWORD>(n) ? size : i;
}

WORD GetUserDefaultUILanguage() {
  constexpr WORD kSublangDefault = 1;
  // Only the primary language survives the mask: 0x0C07 becomes 0x0007, and with the default
  // sublanguage 0x0407.
  return static_cast<WORD>((wince::userUiLanguage() & 0x3FF) | (kSublangDefault << 10));
}

namespace wince::shell {

State state() {
  Shell& s = theShell();
  std::lock_guard<std::mutex> g(s.lock);
  return s.state;
}

// The swap under the lock means that a key arriving meanwhile is neither lost nor reported twice.
std::vector<ShellKey> takeShellKeys() {
  Shell& s = theShell();
  std::lock_guard<std::mutex> g(s.lock);
  std::vector<ShellKey> out;
  out.swap(s.keys);
  return out;
}

// The value is stored as given, so pass one of the DMDO_ constants.
void rotateDisplay(DWORD orientation) {
  Shell& s = theShell();
  std::lock_guard<std::mutex> g(s.lock);
  s.state.orientation = orientation;
}

// The key is queued before its message is posted; otherwise a window thread could handle the
// message first and get 0 from ImmGetVirtualKey. The lock is not held during injectKey.
bool injectImeKey(HWND window, UINT virtualKey, bool down) {
  Shell& s = theShell();
  {
    std::lock_guard<std::mutex> g(s.lock);
    s.imeKeys.push_back(virtualKey);
  }
  if (injectKey(window, VK_PROCESSKEY, down)) return true;
  std::lock_guard<std::mutex> g(s.lock);
  s.imeKeys.pop_back();
  return false;
}

// Messages already posted by injectImeKey are not withdrawn here; ImmGetVirtualKey then answers 0
// for them.
void reset() {
  Shell& s = theShell();
  std::lock_guard<std::mutex> g(s.lock);
  s.state = State{};
  s.keys.clear();
  s.imeKeys.clear();
}

}  // namespace wince::shell
