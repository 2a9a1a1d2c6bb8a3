// Internals of the window layer and the inter-process channel; not for
// other layers. Every function here takes the kernel lock itself and is
// called without it, unless it says "under the lock".
#pragma once

#include <sys/socket.h>

#include <functional>
#include <optional>
#include <string>

#include "wince/ipc_frame.h"
#include "wince/scheduler.h"
#include "wince/window.h"

namespace wince::detail {

// ---- the window layer, for the channel ----------------------------------------------
// A fresh window handle (local windows and the handles that stand for other
// processes' windows share one numbering). Under the lock.
HWND newWindowHandle();
// Blocks the calling thread until `done` (a flag set under the lock) is set,
// running the messages sent to its own windows meanwhile. Under the lock.
void waitRunningSentMessages(Lock& lk, Thread* me, const bool& done);
// A Send frame from another process for our window: queued as a sent message
// on the window's thread; `reply` is called with the result on that thread,
// without the lock. False when there is no such window.
bool sendFromProcess(HWND window, const ipc::Frame& frame, std::function<void(LRESULT)> reply);
// A Post frame, or the channel's own WM_NULL when a peer went away.
bool postFromProcess(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// A Foreground frame.
bool foregroundFromProcess(HWND window);

// ---- the channel, for the window layer ------------------------------------------------
// Publishes our top-level window under its class and title. Failures are
// logged; the window then stays reachable from this process only.
void publishWindow(HWND window, const std::wstring& className, const std::wstring& title);
// Withdraws it (no-op for a window that was not published): the endpoint is
// removed and the peers connected to it see the connection close.
void unpublishWindow(HWND window);
// Withdraws every window this process published (the process is ending).
void withdrawAllWindows();
// The handle standing for another process's window of that class and title,
// or null.
HWND findWindowOfProcess(const wchar_t* className, const wchar_t* title);
// nullopt when `window` does not stand for another process's window.
std::optional<LRESULT> sendToProcess(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
std::optional<bool> postToProcess(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
std::optional<bool> foregroundOfProcess(HWND window);
bool isWindowOfProcess(HWND window);

// ---- parts that the tests reach -----------------------------------------------------------
// The socket path of the endpoint for a class and title under `root`: a hash
// of both, compared ignoring ASCII case, so neither can reach outside it.
std::string endpointPath(const std::string& root, const wchar_t* className, const wchar_t* title);
// Creates `path` (and its parents) with mode 0700 if missing; an existing one
// must be a folder (not a link) of our own and is made 0700. Else false and a
// log line naming `what`.
bool makePrivateFolder(const std::string& path, const char* what);
// The peer of a connection may talk to us only when it runs as our user.
bool credentialAllowed(const ucred& peer);
// Reads the peer's credential of a connected Unix socket and checks it;
// refusals are logged.
bool peerAllowed(int fd);

// ASCII case folding of a window's class or title.
std::wstring foldCase(const wchar_t* text);
// UTF-8 of a wide string (the log and host paths).
std::string narrow(const wchar_t* text);

}  // namespace wince::detail
