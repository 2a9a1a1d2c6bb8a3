// Windows, window messages, the inter-process channel and process creation
// of the Windows CE stand-in.
//
// Windows are the program's internal event model. A window belongs to the
// thread that created it, and every message for it queues on that thread's
// queue: posted messages (PostMessageW, and the input the back end turns into
// WM_* messages) wait until the thread pumps them with GetMessageW or
// PeekMessageW; a message sent by another thread (SendMessageW) runs inside
// the owner's next GetMessageW, PeekMessageW or SendMessageW wait, and the
// sender waits for its result. A top-level window with a class and a title is
// also reachable from the other programs of the user: FindWindowW there
// answers a handle that stands for it, and SendMessageW, PostMessageW and
// SetForegroundWindow on that handle go over the channel (see the README).
//
// Names and values follow the Win32 API. Only what the programs use is here.
#pragma once

#include <cstdint>
#include <vector>

#include "wince/win32.h"

typedef uintptr_t ULONG_PTR;
typedef uintptr_t DWORD_PTR;
typedef WORD ATOM;
typedef const wchar_t* LPCWSTR;
typedef wchar_t* LPWSTR;

struct HWND__;
typedef HWND__* HWND;
struct HINSTANCE__;
typedef HINSTANCE__* HINSTANCE;
struct HMENU__;
typedef HMENU__* HMENU;
struct HICON__;
typedef HICON__* HICON;
typedef HICON HCURSOR;
struct HBRUSH__;
typedef HBRUSH__* HBRUSH;

typedef LRESULT (*WNDPROC)(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

struct POINT {
  LONG x, y;
};

struct RECT {
  LONG left, top, right, bottom;
};

struct MSG {
  HWND hwnd;
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
  DWORD time;  // GetTickCount when the message was queued
  POINT pt;    // always (0, 0) here
};

struct WNDCLASSW {
  UINT style;
  WNDPROC lpfnWndProc;
  int cbClsExtra;
  int cbWndExtra;
  HINSTANCE hInstance;
  HICON hIcon;
  HCURSOR hCursor;
  HBRUSH hbrBackground;
  LPCWSTR lpszMenuName;
  LPCWSTR lpszClassName;
};

// WM_CREATE's lParam.
struct CREATESTRUCTW {
  void* lpCreateParams;
  HINSTANCE hInstance;
  HMENU hMenu;
  HWND hwndParent;
  int cy;
  int cx;
  int y;
  int x;
  LONG style;
  LPCWSTR lpszName;
  LPCWSTR lpszClass;
  DWORD dwExStyle;
};

// WM_COPYDATA's lParam: cbData bytes at lpData, copied to the receiver.
struct COPYDATASTRUCT {
  ULONG_PTR dwData;
  DWORD cbData;
  void* lpData;
};

// ---- messages ------------------------------------------------------------------
constexpr UINT WM_NULL = 0x0000;
constexpr UINT WM_CREATE = 0x0001;
constexpr UINT WM_DESTROY = 0x0002;
constexpr UINT WM_MOVE = 0x0003;
constexpr UINT WM_SIZE = 0x0005;
constexpr UINT WM_ACTIVATE = 0x0006;
constexpr UINT WM_SETFOCUS = 0x0007;
constexpr UINT WM_KILLFOCUS = 0x0008;
constexpr UINT WM_ENABLE = 0x000A;
constexpr UINT WM_SETTEXT = 0x000C;
constexpr UINT WM_PAINT = 0x000F;
constexpr UINT WM_CLOSE = 0x0010;
constexpr UINT WM_QUIT = 0x0012;
constexpr UINT WM_ERASEBKGND = 0x0014;
constexpr UINT WM_SHOWWINDOW = 0x0018;
constexpr UINT WM_SETTINGCHANGE = 0x001A;
constexpr UINT WM_WININICHANGE = 0x001A;
constexpr UINT WM_ACTIVATEAPP = 0x001C;
constexpr UINT WM_COPYDATA = 0x004A;
constexpr UINT WM_KEYFIRST = 0x0100;
constexpr UINT WM_KEYDOWN = 0x0100;
constexpr UINT WM_KEYUP = 0x0101;
constexpr UINT WM_CHAR = 0x0102;
constexpr UINT WM_SYSKEYDOWN = 0x0104;
constexpr UINT WM_SYSKEYUP = 0x0105;
constexpr UINT WM_KEYLAST = 0x0108;
constexpr UINT WM_TIMER = 0x0113;
constexpr UINT WM_MOUSEFIRST = 0x0200;
constexpr UINT WM_MOUSEMOVE = 0x0200;
constexpr UINT WM_LBUTTONDOWN = 0x0201;
constexpr UINT WM_LBUTTONUP = 0x0202;
constexpr UINT WM_MOUSELAST = 0x0209;
constexpr UINT WM_HIBERNATE = 0x03FF;
constexpr UINT WM_USER = 0x0400;
constexpr UINT WM_APP = 0x8000;

// WM_ACTIVATE's wParam (low word).
constexpr WPARAM WA_INACTIVE = 0;
constexpr WPARAM WA_ACTIVE = 1;
constexpr WPARAM WA_CLICKACTIVE = 2;

// Mouse-message wParam.
constexpr WPARAM MK_LBUTTON = 0x0001;

// PeekMessageW.
constexpr UINT PM_NOREMOVE = 0x0000;
constexpr UINT PM_REMOVE = 0x0001;
constexpr UINT PM_NOYIELD = 0x0002;

// ShowWindow.
constexpr int SW_HIDE = 0;
constexpr int SW_SHOWNORMAL = 1;
constexpr int SW_SHOWMAXIMIZED = 3;
constexpr int SW_SHOWNOACTIVATE = 4;
constexpr int SW_SHOW = 5;
constexpr int SW_MINIMIZE = 6;
constexpr int SW_SHOWNA = 8;
constexpr int SW_RESTORE = 9;

// Window and class styles.
constexpr DWORD WS_OVERLAPPED = 0x00000000u;
constexpr DWORD WS_POPUP = 0x80000000u;
constexpr DWORD WS_CHILD = 0x40000000u;
constexpr DWORD WS_VISIBLE = 0x10000000u;
constexpr DWORD WS_DISABLED = 0x08000000u;
constexpr DWORD WS_EX_TOPMOST = 0x00000008u;
constexpr DWORD WS_EX_NOACTIVATE = 0x08000000u;
constexpr UINT CS_VREDRAW = 0x0001;
constexpr UINT CS_HREDRAW = 0x0002;
constexpr int CW_USEDEFAULT = static_cast<int>(0x80000000u);

// ---- virtual keys ------------------------------------------------------------------
// Letters and digits are their upper-case ASCII codes ('A' 0x41, '0' 0x30).
constexpr UINT VK_LBUTTON = 0x01;
constexpr UINT VK_BACK = 0x08;
constexpr UINT VK_TAB = 0x09;
constexpr UINT VK_RETURN = 0x0D;
constexpr UINT VK_SHIFT = 0x10;
constexpr UINT VK_CONTROL = 0x11;
constexpr UINT VK_MENU = 0x12;
constexpr UINT VK_ESCAPE = 0x1B;
constexpr UINT VK_SPACE = 0x20;
constexpr UINT VK_PRIOR = 0x21;
constexpr UINT VK_NEXT = 0x22;
constexpr UINT VK_END = 0x23;
constexpr UINT VK_HOME = 0x24;
constexpr UINT VK_LEFT = 0x25;
constexpr UINT VK_UP = 0x26;
constexpr UINT VK_RIGHT = 0x27;
constexpr UINT VK_DOWN = 0x28;
constexpr UINT VK_DELETE = 0x2E;
constexpr UINT VK_LWIN = 0x5B;
constexpr UINT VK_RWIN = 0x5C;
constexpr UINT VK_NUMPAD0 = 0x60;
constexpr UINT VK_NUMPAD1 = 0x61;
constexpr UINT VK_NUMPAD2 = 0x62;
constexpr UINT VK_NUMPAD3 = 0x63;
constexpr UINT VK_NUMPAD4 = 0x64;
constexpr UINT VK_NUMPAD5 = 0x65;
constexpr UINT VK_NUMPAD6 = 0x66;
constexpr UINT VK_NUMPAD7 = 0x67;
constexpr UINT VK_NUMPAD8 = 0x68;
constexpr UINT VK_NUMPAD9 = 0x69;
constexpr UINT VK_MULTIPLY = 0x6A;
constexpr UINT VK_ADD = 0x6B;
constexpr UINT VK_SUBTRACT = 0x6D;
constexpr UINT VK_DECIMAL = 0x6E;
constexpr UINT VK_DIVIDE = 0x6F;
constexpr UINT VK_F1 = 0x70;
constexpr UINT VK_F2 = 0x71;
constexpr UINT VK_F3 = 0x72;
constexpr UINT VK_F4 = 0x73;
constexpr UINT VK_F5 = 0x74;
constexpr UINT VK_F6 = 0x75;
constexpr UINT VK_F7 = 0x76;
constexpr UINT VK_F8 = 0x77;
constexpr UINT VK_F9 = 0x78;
constexpr UINT VK_F10 = 0x79;
constexpr UINT VK_F11 = 0x7A;
constexpr UINT VK_F12 = 0x7B;
constexpr UINT VK_PROCESSKEY = 0xE5;

constexpr WORD LOWORD(uintptr_t v) { return static_cast<WORD>(v & 0xFFFFu); }
constexpr WORD HIWORD(uintptr_t v) { return static_cast<WORD>((v >> 16) & 0xFFFFu); }
constexpr LPARAM MAKELPARAM(unsigned low, unsigned high) {
  return static_cast<LPARAM>(static_cast<DWORD>((low & 0xFFFFu) | ((high & 0xFFFFu) << 16)));
}
// Stylus coordinates of a mouse message, sign-extended.
constexpr int GET_X_LPARAM(LPARAM lp) { return static_cast<int16_t>(LOWORD(static_cast<uintptr_t>(lp))); }
constexpr int GET_Y_LPARAM(LPARAM lp) { return static_cast<int16_t>(HIWORD(static_cast<uintptr_t>(lp))); }
// A class given by its atom instead of its name.
inline LPCWSTR MAKEINTATOM(ATOM atom) {
  return reinterpret_cast<LPCWSTR>(static_cast<uintptr_t>(atom));
}

// ---- classes and windows ---------------------------------------------------------
// Class names are per process and compared ignoring ASCII case. 0 when the
// class is already registered or the class has no name or procedure.
ATOM RegisterClassW(const WNDCLASSW* windowClass);
// FALSE while a window of the class exists.
BOOL UnregisterClassW(LPCWSTR className, HINSTANCE instance);
// Sends WM_CREATE (lParam: a CREATESTRUCTW) before it returns; a procedure
// that answers -1 refuses the window (it gets WM_DESTROY and null is
// returned). A top-level window (no parent) with a class and a non-empty
// title is published to the other programs of the user.
HWND CreateWindowExW(DWORD exStyle, LPCWSTR className, LPCWSTR windowName, DWORD style, int x,
                     int y, int width, int height, HWND parent, HMENU menu, HINSTANCE instance,
                     void* param);
// Only the owning thread destroys a window: WM_DESTROY is sent, the handle
// becomes invalid, its queued messages are dropped and senders still waiting
// for it get 0. A thread's windows go when the thread ends (without
// WM_DESTROY, and without telling the window host).
BOOL DestroyWindow(HWND window);
// WM_CLOSE destroys the window; every other message answers 0.
LRESULT DefWindowProcW(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// Records the visibility (SW_HIDE hides, every other command shows; a
// minimised window counts as visible) and tells the window host; answers
// whether the window was visible.
BOOL ShowWindow(HWND window, int command);
// Sends WM_PAINT once after the window was created visible or shown.
BOOL UpdateWindow(HWND window);
BOOL IsWindow(HWND window);
BOOL IsWindowVisible(HWND window);
// The program's own foreground window. Bringing a window of this process to
// the foreground sends WM_ACTIVATE (WA_INACTIVE) and WM_KILLFOCUS to the
// previous one and WM_ACTIVATE (WA_ACTIVE) and WM_SETFOCUS to the new one:
// directly when the caller owns the window, else as sent messages it does not
// wait for. A window that already is the foreground gets nothing. For a window
// of another process the request goes to that process, which does the same
// there.
BOOL SetForegroundWindow(HWND window);
HWND GetForegroundWindow();
// Class and title compared ignoring ASCII case; a null class or title matches
// any. Windows of this process first; then, when both a class and a title are
// given, the window another process published under them (null when none, or
// when it is gone).
HWND FindWindowW(LPCWSTR className, LPCWSTR windowName);

// ---- messages ------------------------------------------------------------------------
// Queues the message for the window's thread; a null window posts to the
// calling thread. To a window of another process it goes over the channel
// (WM_COPYDATA cannot be posted).
BOOL PostMessageW(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
BOOL PostThreadMessageW(DWORD threadId, UINT message, WPARAM wParam, LPARAM lParam);
// Runs the window procedure and answers its result. The calling thread's own
// window: a direct call. Another thread's: the message waits on that thread's
// queue until the thread pumps or waits, and the caller blocks until then.
// Another process's: the message (for WM_COPYDATA with its cbData bytes, at
// most 64 KiB) goes over the channel and the caller blocks for the reply, at
// most the channel time-out (KM_IPC_TIMEOUT), after which it gets 0. A window
// that let a message time out counts as hung from then on (logged once):
// every message sent to it answers 0 at once, without going out, until its
// late reply arrives. While the caller waits, messages sent to its own
// windows are still run (see SentMessageGate). Other pointer parameters do
// not cross processes: they arrive as numbers.
// 0 for a window that does not exist.
LRESULT SendMessageW(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// Runs the sent messages that wait for this thread, then takes the first
// posted message that passes the filters: window (null: any; (HWND)-1: only
// messages posted to the thread itself) and message range (0, 0: any). WM_QUIT
// from PostQuitMessage comes after the posted messages and passes any window
// filter. GetMessageW waits until there is one and answers 0 for WM_QUIT, -1
// for a filter window that is not one of this thread's windows.
BOOL GetMessageW(MSG* msg, HWND window, UINT filterMin, UINT filterMax);
BOOL PeekMessageW(MSG* msg, HWND window, UINT filterMin, UINT filterMax, UINT removeFlags);
// Posts WM_CHAR for a WM_KEYDOWN of a key with a character (letters in lower
// case, digits, the number pad, space, return, back, tab, escape); answers
// whether it did.
BOOL TranslateMessage(const MSG* msg);
// Calls the procedure of the message's window.
LRESULT DispatchMessageW(const MSG* msg);
// WM_QUIT (wParam: the exit code) comes out of the calling thread's queue
// once its posted messages are taken.
void PostQuitMessage(int exitCode);

// ---- processes -----------------------------------------------------------------------
struct STARTUPINFOW {
  DWORD cb;
};
struct PROCESS_INFORMATION {
  HANDLE hProcess;  // null: process handles are not kept
  HANDLE hThread;   // null
  DWORD dwProcessId;
  DWORD dwThreadId;  // 0
};
// Starts the program file at `applicationName` (a host path, used as it is:
// no shell, no search of PATH) with the environment of this process. The
// command line, security, inheritance, flags, environment, folder and start-up
// information are not used. FALSE and a log line when it cannot be started.
BOOL CreateProcessW(LPCWSTR applicationName, LPWSTR commandLine, void* processAttributes,
                    void* threadAttributes, BOOL inheritHandles, DWORD creationFlags,
                    void* environment, LPCWSTR currentDirectory, STARTUPINFOW* startupInfo,
                    PROCESS_INFORMATION* processInformation);

// Ends the process at once with `exitCode`: no destructor or exit handler
// runs (other threads may still be at work), but the windows this process
// published are withdrawn first and the standard streams flushed. A process
// ended by a signal withdraws its windows too (as long as nothing else
// handles the signal).
[[noreturn]] void ExitProcess(UINT exitCode);

namespace wince {

// ---- the window host ---------------------------------------------------------------
// What a back end with real windows (sdl) wants to hear of. Called on the
// thread that made the change, without any lock of the stand-in held. The
// back end delivers input by posting WM_* messages (injectMessage) and reports
// focus with hostFocusChanged.
class WindowHost {
 public:
  virtual ~WindowHost() = default;
  virtual void windowCreated(HWND, DWORD /*style*/, int /*x*/, int /*y*/, int /*width*/,
                             int /*height*/) {}
  virtual void windowDestroyed(HWND) {}
  virtual void windowShown(HWND, int /*command*/) {}
  // SetForegroundWindow of this process's window, from here or another process.
  virtual void windowToFront(HWND) {}
};
// Installs the host (null: none). Not owned.
void setWindowHost(WindowHost* host);

// The window system moved the focus: to `window` (one of ours), or away from
// the program (null). Updates the foreground window and sends the messages
// SetForegroundWindow sends; nothing when nothing changes.
void hostFocusChanged(HWND window);

// ---- procedures that run inside a wait --------------------------------------------------
// While a thread waits in SendMessageW for another thread or program, the
// messages sent to its own windows run inside the wait. A caller that waits
// without a lock those procedures need (the runtime's run token, given up for
// the wait) installs a gate for the scope of the wait: each such procedure
// runs between enter() and leave(), on the waiting thread.
class SentMessageGate {
 public:
  virtual ~SentMessageGate() = default;
  virtual void enter() = 0;
  virtual void leave() = 0;
};
// Installs `gate` for the calling thread until the scope ends (the previous
// one comes back then). Not owned.
class ScopedSentMessageGate {
 public:
  explicit ScopedSentMessageGate(SentMessageGate* gate);
  ~ScopedSentMessageGate();
  ScopedSentMessageGate(const ScopedSentMessageGate&) = delete;
  ScopedSentMessageGate& operator=(const ScopedSentMessageGate&) = delete;

 private:
  SentMessageGate* previous_;
};

// ---- injection (the input back ends and the tests) ------------------------------------
// Posts the message to the queue of the window's thread, as input arrives.
// False for a window that is not one of this process's.
bool injectMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// A key: WM_KEYDOWN or WM_KEYUP with the virtual key.
bool injectKey(HWND window, UINT virtualKey, bool down);
// The stylus: WM_LBUTTONDOWN, WM_MOUSEMOVE or WM_LBUTTONUP at (x, y).
bool injectStylus(HWND window, UINT message, int x, int y);

// ---- reading back what was sent -------------------------------------------------------
struct MessageRecord {
  enum class Route { Dispatched, Sent, Remote };
  Route route;  // DispatchMessageW, SendMessageW to a window of this process,
                // or SendMessageW/PostMessageW to another process's window
  HWND window;
  UINT message;
  WPARAM wParam;
  LPARAM lParam;   // for WM_COPYDATA the address it had; see data
  LRESULT result;  // 0 for a post
  DWORD thread;    // the thread that ran the procedure (Remote: the sender)
  ULONG_PTR dwData = 0;     // WM_COPYDATA only
  std::vector<BYTE> data;   // WM_COPYDATA only: a copy of its bytes
};
// While on, every message that reaches a window procedure of this process, and
// every message sent or posted to another process's window, is recorded.
void recordMessages(bool on);
// The records so far, oldest first; the list is emptied.
std::vector<MessageRecord> takeRecordedMessages();

}  // namespace wince
