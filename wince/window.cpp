// Window classes, windows, the per-thread message queues, sending and
// posting, the foreground window, and the injection and recording hooks.
//
// All of it lives under the kernel lock, so that a thread waiting for a
// message is an ordinary wait of the scheduler (the virtual clock sees it).
// Window procedures are always called with the lock released.
#include <algorithm>
#include <atomic>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "wince/host.h"
#include "wince/internal.h"
#include "wince/ipc.h"
#include "wince/scheduler.h"
#include "wince/window.h"

namespace wince::detail {
namespace {

// A message sent to a window of another thread, waiting on the owner's queue.
struct SentMessage {
  HWND window = nullptr;
  UINT message = 0;
  WPARAM wParam = 0;
  LPARAM lParam = 0;
  COPYDATASTRUCT copy{};      // WM_COPYDATA from another process: lParam points here
  std::vector<uint8_t> data;  // ... and copy.lpData here
  // Written under the lock just before done is set. It stays 0 when the window is gone by the time
  // its owner reaches the message.
  LRESULT result = 0;
  bool done = false;
  // Stays null for messages queued by deliverAll or sendFromProcess, since no thread of this
  // process blocks on those.
  Thread* waiter = nullptr;                // a sender of this process, blocked until done
  // Called without the lock, either by runSentMessages with the result or by threadEnded with 0.
  std::function<void(LRESULT)> reply;      // a sender in another process
};
using SentPtr = std::shared_ptr<SentMessage>;

// Made by queueOf and deleted by threadEnded, both on the owning thread. Other threads reach it
// through State::queues or Window::queue and may touch it only under the lock. The three sources
// are served in a fixed order: sent messages are run first, then posted ones are taken, then the
// quit flag is looked at.
struct ThreadQueue {
  DWORD thread = 0;
  std::deque<MSG> posted;
  std::deque<SentPtr> sent;
  // A flag rather than a queued message, so that WM_QUIT comes out after whatever is still posted.
  bool quit = false;
  int quitCode = 0;
  WaitList waiters;  // the owning thread while it waits for anything of the queue
};

// A window copies the atom, folded name and procedure at creation, so it never points back into
// the class list, whose elements move when the vector grows or shrinks.
struct WindowClass {
  std::wstring name;
  std::wstring folded;
  ATOM atom = 0;
  WNDPROC proc = nullptr;
};

// Owned by State::windows and deleted in removeWindow. Another thread may remove it whenever the
// lock is free, so code that unlocks copies out the handle or the procedure first and calls find
// again afterwards.
struct Window {
  HWND handle = nullptr;
  ATOM atom = 0;
  std::wstring foldedClass, foldedTitle;  // as FindWindowW compares them
  WNDPROC proc = nullptr;
  ThreadQueue* queue = nullptr;
  HWND parent = nullptr;
  bool visible = false;
  bool paintPending = false;  // made visible since the last WM_PAINT
  // Set before WM_DESTROY is sent. It stops a nested DestroyWindow from starting over and hides
  // the window from FindWindowW, while find still accepts the handle.
  bool destroying = false;
};

// Everything here is read and changed under the kernel lock.
struct State {
  std::map<uintptr_t, Window*> windows;  // by handle: the oldest first
  std::vector<WindowClass> classes;
  // Atoms run from 0xC000 to 0xFFFF and so stay below 0x10000, the limit under which a class name
  // pointer is read as an atom.
  ATOM nextAtom = 0xC000;
  std::unordered_map<DWORD, ThreadQueue*> queues;
  // Raised by 4 before use, so the first handle is 0x10004. It is never reset, which keeps the
  // map's handle order equal to creation order.
  uintptr_t nextHandle = 0x10000;
  HWND foreground = nullptr;
};

// Never destroyed: threads may still use it while the process exits.
State& state() {
  static State* s = new State;
  return *s;
}

// Atomic because it is read without the kernel lock. Callers load it once into a local, so the
// null test and the call see the same pointer.
std::atomic<WindowHost*> gHost{nullptr};

// ---- recording --------------------------------------------------------------------
std::atomic<bool> gRecording{false};
// A lock of its own, so that recording does not need the kernel lock. Like the state, it is never
// destroyed, because threads may still record while the process exits.
std::mutex& recordLock() {
  static std::mutex* m = new std::mutex;
  return *m;
}
std::vector<MessageRecord>& records() {
  static auto* r = new std::vector<MessageRecord>;
  return *r;
}

// Called after the procedure has returned, so records are in order of completion: a message sent
// from inside a procedure appears before the one that procedure was handling. For WM_COPYDATA the
// bytes are copied here, because the sender's buffer need not outlive the call.
void record(MessageRecord::Route route, HWND window, UINT message, WPARAM wParam, LPARAM lParam,
            LRESULT result) {
  if (!gRecording.load()) return;
  MessageRecord r{route, window, message, wParam, lParam, result, GetCurrentThreadId(), 0, {}};
  if (message == WM_COPYDATA && lParam) {
    const auto* cds = reinterpret_cast<const COPYDATASTRUCT*>(lParam);
    r.dwData = cds->dwData;
    if (cds->lpData) {
      const BYTE* p = static_cast<const BYTE*>(cds->lpData);
      r.data.assign(p, p + cds->cbData);
    }
  }
  std::lock_guard<std::mutex> g(recordLock());
  records().push_back(std::move(r));
}

// Per thread: a gate set by one thread has no effect on procedures run by another.
thread_local wince::SentMessageGate* tlsGate = nullptr;

// Every window procedure call goes through here, so that each one is recorded. Call it without the
// kernel lock, since the procedure may call back into any function below.
LRESULT callProc(WNDPROC proc, HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                 MessageRecord::Route route) {
  LRESULT result = proc(window, message, wParam, lParam);
  record(route, window, message, wParam, lParam, result);
  return result;
}

// ---- queues ----------------------------------------------------------------------------

void threadEnded(ThreadQueue* q);

// The calling thread's queue, made on first use and removed (with the
// thread's windows) when the thread ends.
struct QueueHolder {
  // Stays null for a thread that never needed a queue, and then nothing is cleaned up at its end.
  ThreadQueue* queue = nullptr;
  ~QueueHolder() {
    ThreadQueue* q = queue;
    queue = nullptr;
    if (q) threadEnded(q);
  }
};
thread_local QueueHolder tlsQueue;

// Under the lock.
ThreadQueue* queueOf(Thread* me) {
  // The queue belongs to the thread that runs this code, so me must be the calling thread.
  // Registering it in State::queues is what lets PostThreadMessageW find it.
  if (!tlsQueue.queue) {
    auto* q = new ThreadQueue;
    q->thread = me->id;
    state().queues[q->thread] = q;
    tlsQueue.queue = q;
  }
  return tlsQueue.queue;
}

// Wakes the owner for any kind of news. The message may not suit what the owner waits for, so each
// waiting loop checks its own condition again after waking.
void wake(ThreadQueue* q) { grantAll(q->waiters, WAIT_OBJECT_0); }

// A thread's windows go when it ends; until its queue is cleaned up (just
// after the end, on the thread itself) they are already invisible. Under the
// lock.
bool ownerAlive(const ThreadQueue* q) {
  // The queue keeps the thread's id, not a pointer to the thread. The id is resolved the way a
  // handle is, and null means the thread is no longer there.
  return resolve(reinterpret_cast<HANDLE>(static_cast<uintptr_t>(q->thread)), nullptr) != nullptr;
}

// Under the lock.
Window* find(HWND h) {
  // The result is good only while the lock is held. A window whose thread has ended counts as
  // missing even though its entry is still in the map.
  auto it = state().windows.find(reinterpret_cast<uintptr_t>(h));
  if (it == state().windows.end() || !ownerAlive(it->second->queue)) return nullptr;
  return it->second;
}

void postTo(ThreadQueue* q, HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  q->posted.push_back(MSG{window, message, wParam, lParam, GetTickCount(), POINT{0, 0}});
  wake(q);
}

// Runs every sent message waiting on the calling thread's queue. Under the
// lock (released around each procedure).
void runSentMessages(Lock& lk, ThreadQueue* q) {
  // The test is repeated after each procedure, because the lock was free meanwhile and more
  // messages may have arrived, or a nested call may have emptied the queue.
  while (!q->sent.empty()) {
    SentPtr m = q->sent.front();
    // Taken off before the lock is released, so that a nested run on this thread cannot run the
    // same message again. The shared pointer keeps it alive until it is answered.
    q->sent.pop_front();
    Window* w = find(m->window);
    // The window may have been destroyed while the message waited. Then no procedure runs and the
    // sender gets 0.
    WNDPROC proc = w && w->queue == q ? w->proc : nullptr;
    lk.unlock();
    LRESULT result = 0;
    if (proc) {
      // Held in a local so that enter and leave go to the same gate, even if the procedure
      // installs another one for a while.
      wince::SentMessageGate* gate = tlsGate;
      if (gate) gate->enter();
      result = callProc(proc, m->window, m->message, m->wParam, m->lParam,
                        MessageRecord::Route::Sent);
      if (gate) gate->leave();
    }
    if (m->reply) m->reply(result);
    lk.lock();
    m->result = result;
    // Set under the lock and after the result: the sender tests done under the same lock and reads
    // the result once it is true.
    m->done = true;
    if (m->waiter) grant(m->waiter, WAIT_OBJECT_0);
  }
}

// What is left to do, without the lock, once a window is gone.
struct Removed {
  HWND handle;
  bool topLevel;
};

// Under the lock.
Removed removeWindow(Window* w) {
  State& s = state();
  // Messages still in the sent queue are left there. runSentMessages later finds no window for
  // them and answers 0, which releases their senders.
  s.windows.erase(reinterpret_cast<uintptr_t>(w->handle));
  auto& posted = w->queue->posted;
  posted.erase(std::remove_if(posted.begin(), posted.end(),
                              [&](const MSG& m) { return m.hwnd == w->handle; }),
               posted.end());
  // No activation messages are sent here; the foreground is simply empty until something sets it
  // again.
  if (s.foreground == w->handle) s.foreground = nullptr;
  Removed r{w->handle, w->parent == nullptr};
  delete w;
  return r;
}

void finishRemoval(const Removed& r, bool tellHost) {
  // Every top-level window comes here, including one that was never published because its title
  // was empty or its WM_CREATE was refused.
  if (r.topLevel) unpublishWindow(r.handle);
  if (!tellHost) return;
  if (WindowHost* host = gHost.load()) host->windowDestroyed(r.handle);
}

// The thread has ended: its windows (already invisible, see ownerAlive) are
// removed and the messages still sent to them answered 0. This runs on the
// ending thread after the end was signalled, so the host is not told: the
// windows it shows belong to the main thread, which ends with the program.
void threadEnded(ThreadQueue* q) {
  // No logging here: the thread's own record may already be gone.
  std::vector<Removed> removed;
  std::deque<SentPtr> orphans;
  {
    Lock lk(kernelLock());
    State& s = state();
    // Collected first, because removeWindow erases from the map that this loop walks.
    std::vector<Window*> own;
    for (auto& [h, w] : s.windows)
      if (w->queue == q) own.push_back(w);
    for (Window* w : own) removed.push_back(removeWindow(w));
    orphans.swap(q->sent);
    // Once the windows and this entry are gone, no other thread can reach the queue, so it can be
    // deleted below without the lock.
    s.queues.erase(q->thread);
  }
  // The replies run between the two locked blocks, because they must not be called with the lock
  // held.
  for (const SentPtr& m : orphans)
    if (m->reply) m->reply(0);
  {
    Lock lk(kernelLock());
    for (const SentPtr& m : orphans) {
      m->done = true;
      if (m->waiter) grant(m->waiter, WAIT_OBJECT_0);
    }
  }
  delete q;
  for (const Removed& r : removed) finishRemoval(r, false);
}

bool classMatches(const Window& w, const wchar_t* className) {
  if (!className) return true;
  uintptr_t v = reinterpret_cast<uintptr_t>(className);
  // A pointer value below 0x10000 is an atom from MAKEINTATOM and must not be read as text.
  if (v < 0x10000) return w.atom == v;
  return w.foldedClass == foldCase(className);
}

// Under the lock. The result points into the class vector and is invalid after the next
// registration or removal. Null and unknown names both give null.
WindowClass* findClass(const wchar_t* className) {
  if (!className) return nullptr;
  uintptr_t v = reinterpret_cast<uintptr_t>(className);
  std::wstring folded = v < 0x10000 ? std::wstring() : foldCase(className);
  for (WindowClass& c : state().classes)
    if (v < 0x10000 ? c.atom == v : c.folded == folded) return &c;
  return nullptr;
}

std::string classNameForLog(const wchar_t* className) {
  uintptr_t v = reinterpret_cast<uintptr_t>(className);
  if (!className) return "(none)";
  if (v < 0x10000) return "#" + std::to_string(v);
  return narrow(className);
}

// ---- the foreground --------------------------------------------------------------------

struct Delivery {
  HWND window;
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
};

// Sends each message: directly to the caller's own windows, queued without
// waiting to the windows of other threads. Without the lock.
void deliverAll(Thread* me, const std::vector<Delivery>& list) {
  // Each message takes the lock and looks up its window anew, since a procedure run for an earlier
  // entry may have destroyed it. Such entries are skipped.
  for (const Delivery& d : list) {
    Lock lk(kernelLock());
    Window* w = find(d.window);
    if (!w) continue;
    if (w->queue->thread == me->id) {
      WNDPROC proc = w->proc;
      lk.unlock();
      callProc(proc, d.window, d.message, d.wParam, d.lParam, MessageRecord::Route::Sent);
    } else {
      auto m = std::make_shared<SentMessage>();
      m->window = d.window;
      m->message = d.message;
      m->wParam = d.wParam;
      m->lParam = d.lParam;
      // With neither a waiter nor a reply set, the result is dropped and this thread goes on at
      // once.
      w->queue->sent.push_back(m);
      wake(w->queue);
    }
  }
}

// Makes `window` (null: none) the foreground window. False for a window that
// is not ours.
bool setForeground(HWND window, bool raise) {
  Thread* me = self();
  std::vector<Delivery> list;
  {
    Lock lk(kernelLock());
    State& s = state();
    if (window && !find(window)) return false;
    // A recorded foreground window whose thread has ended counts as none, so no messages are made
    // for it.
    HWND old = s.foreground && find(s.foreground) ? s.foreground : nullptr;
    if (old != window) {
      // Changed before any message goes out, so a procedure that asks GetForegroundWindow during
      // WM_KILLFOCUS already gets the new window. Moving from A to B lists four messages:
      // WM_ACTIVATE and WM_KILLFOCUS for A, then WM_ACTIVATE and WM_SETFOCUS for B.
      s.foreground = window;
      if (old) {
        list.push_back({old, WM_ACTIVATE, WA_INACTIVE, reinterpret_cast<LPARAM>(window)});
        list.push_back({old, WM_KILLFOCUS, reinterpret_cast<WPARAM>(window), 0});
      }
      if (window) {
        list.push_back({window, WM_ACTIVATE, WA_ACTIVE, reinterpret_cast<LPARAM>(old)});
        list.push_back({window, WM_SETFOCUS, reinterpret_cast<WPARAM>(old), 0});
      }
    }
  }
  deliverAll(me, list);
  // Also done when the window already was the foreground. hostFocusChanged passes false, so the
  // host is not asked to raise a window whose focus it has just reported.
  if (raise && window)
    if (WindowHost* host = gHost.load()) host->windowToFront(window);
  return true;
}

// ---- taking messages -------------------------------------------------------------------

struct Filter {
  HWND window;
  UINT min, max;
  bool passes(UINT message) const {
    // Both ends are included. A range of 0x0100 to 0x0108 passes WM_KEYDOWN (0x0100) and holds
    // back WM_LBUTTONDOWN (0x0201).
    return (min == 0 && max == 0) || (message >= min && message <= max);
  }
  bool passes(const MSG& m) const {
    // The value -1 selects messages without a window. An ordinary window filter rejects those,
    // because their null handle differs from it.
    if (window == reinterpret_cast<HWND>(-1)) {
      if (m.hwnd) return false;
    } else if (window && m.hwnd != window) {
      return false;
    }
    return passes(m.message);
  }
};

// A filter window must be one of the calling thread's. Under the lock.
bool filterValid(const Filter& f, ThreadQueue* q) {
  if (!f.window || f.window == reinterpret_cast<HWND>(-1)) return true;
  Window* w = find(f.window);
  return w && w->queue == q;
}

// Under the lock.
bool take(ThreadQueue* q, const Filter& f, bool remove, MSG* out) {
  // Goes from the oldest message on. Those that fail the filter keep their place, so a narrow
  // filter does not disturb the order of the rest.
  for (auto it = q->posted.begin(); it != q->posted.end(); ++it) {
    if (!f.passes(*it)) continue;
    *out = *it;
    if (remove) q->posted.erase(it);
    return true;
  }
  // Only the number is tested, so the window filter does not matter but the range does: with
  // 0x0100 to 0x0108, WM_QUIT (0x0012) stays pending.
  if (q->quit && f.passes(WM_QUIT)) {
    *out = MSG{nullptr, WM_QUIT, static_cast<WPARAM>(q->quitCode), 0, GetTickCount(), POINT{0, 0}};
    // A peek without removal leaves the flag set, and WM_QUIT comes out again on the next call.
    if (remove) q->quit = false;
    return true;
  }
  return false;
}

// Answers 0 for a key without a character. Only the key code counts, not the shift state: 'A'
// (0x41) gives 'a', and VK_NUMPAD5 (0x65) gives 0x65 - 0x60 + '0', which is '5'.
wchar_t charOfKey(WPARAM vk) {
  if (vk >= 'A' && vk <= 'Z') return static_cast<wchar_t>(vk - 'A' + 'a');
  if (vk >= '0' && vk <= '9') return static_cast<wchar_t>(vk);
  if (vk >= VK_NUMPAD0 && vk <= VK_NUMPAD9) return static_cast<wchar_t>(vk - VK_NUMPAD0 + '0');
  switch (vk) {
    case VK_SPACE: return L' ';
    case VK_RETURN: return L'\r';
    case VK_BACK: return L'\b';
    case VK_TAB: return L'\t';
    case VK_ESCAPE: return 0x1B;
    case VK_MULTIPLY: return L'*';
    case VK_ADD: return L'+';
    case VK_SUBTRACT: return L'-';
    case VK_DECIMAL: return L'.';
    case VK_DIVIDE: return L'/';
    default: return 0;
  }
}

}  // namespace

// ---- for the channel --------------------------------------------------------------------

HWND newWindowHandle() {
  // Changes the shared counter, so the caller must hold the lock, as CreateWindowExW does.
  State& s = state();
  s.nextHandle += 4;
  return reinterpret_cast<HWND>(s.nextHandle);
}

// Waits until done turns true while still serving messages sent to this thread. Without that, two
// threads sending to each other would both block for good. Whoever sets done must do so under the
// lock and wake this thread, and the flag must outlive the call.
void waitRunningSentMessages(Lock& lk, Thread* me, const bool& done) {
  ThreadQueue* q = queueOf(me);
  while (!done) {
    suspensionGate(lk, me);
    runSentMessages(lk, q);
    // A procedure may have run for long with the lock released, and the answer may have come
    // meanwhile. Blocking without this test could miss that wake-up.
    if (done) break;
    block(lk, me, &q->waiters, INFINITE);
  }
}

// On false the message was not queued and the reply is never called, so the caller has to answer
// the sender itself.
bool sendFromProcess(HWND window, const ipc::Frame& frame, std::function<void(LRESULT)> reply) {
  auto m = std::make_shared<SentMessage>();
  m->window = window;
  m->message = frame.message;
  m->wParam = static_cast<WPARAM>(frame.wParam);
  m->lParam = static_cast<LPARAM>(frame.lParam);
  if (frame.message == WM_COPYDATA) {
    // The bytes are copied before lpData is pointed at them, and lParam points into the shared
    // object itself. Both addresses therefore stay good until the message has been answered,
    // however long it waits in the queue.
    m->data = frame.data;
    m->copy.dwData = static_cast<ULONG_PTR>(frame.dwData);
    m->copy.cbData = static_cast<DWORD>(m->data.size());
    m->copy.lpData = m->data.empty() ? nullptr : m->data.data();
    m->lParam = reinterpret_cast<LPARAM>(&m->copy);
  }
  m->reply = std::move(reply);
  Lock lk(kernelLock());
  Window* w = find(window);
  if (!w) return false;
  w->queue->sent.push_back(std::move(m));
  wake(w->queue);
  return true;
}

bool postFromProcess(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  Lock lk(kernelLock());
  Window* w = find(window);
  if (!w) return false;
  postTo(w->queue, window, message, wParam, lParam);
  return true;
}

bool foregroundFromProcess(HWND window) { return setForeground(window, true); }

// Folds only A to Z: "MainWnd" becomes "mainwnd", while accented letters stay as they are. Null
// gives an empty string.
std::wstring foldCase(const wchar_t* text) {
  std::wstring s(text ? text : L"");
  for (wchar_t& c : s)
    if (c >= L'A' && c <= L'Z') c = static_cast<wchar_t>(c - L'A' + L'a');
  return s;
}

std::string narrow(const wchar_t* text) {
  std::string out;
  for (; text && *text; ++text) {
    uint32_t c = static_cast<uint32_t>(*text);
    // Surrogates and values above 0x10FFFF have no UTF-8 form and become the replacement
    // character, one for each unit.
    if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) c = 0xFFFD;
    appendUtf8(out, c);
  }
  return out;
}

}  // namespace wince::detail

using namespace wince::detail;
using wince::MessageRecord;
using wince::WindowHost;

// ---- classes and windows -----------------------------------------------------------------

ATOM RegisterClassW(const WNDCLASSW* wc) {
  self();
  if (!wc || !wc->lpfnWndProc || !wc->lpszClassName ||
      reinterpret_cast<uintptr_t>(wc->lpszClassName) < 0x10000 || !*wc->lpszClassName) {
    log("RegisterClassW: a class needs a name and a window procedure");
    return 0;
  }
  Lock lk(kernelLock());
  // The test and the insertion below share one lock, so two threads cannot both register the same
  // name.
  if (findClass(wc->lpszClassName)) return 0;
  State& s = state();
  WindowClass c;
  c.name = wc->lpszClassName;
  c.folded = foldCase(wc->lpszClassName);
  c.atom = s.nextAtom++;
  // The counter is 16 bits wide: after 0xFFFF it wraps to 0 and starts again at 0xC000.
  if (s.nextAtom == 0) s.nextAtom = 0xC000;
  c.proc = wc->lpfnWndProc;
  s.classes.push_back(std::move(c));
  return s.classes.back().atom;
}

BOOL UnregisterClassW(LPCWSTR className, HINSTANCE) {
  self();
  Lock lk(kernelLock());
  WindowClass* c = findClass(className);
  if (!c) return FALSE;
  // Windows of a thread that has ended do not count, even before they are removed.
  for (auto& [h, w] : state().windows)
    if (w->atom == c->atom && find(w->handle)) return FALSE;
  auto& v = state().classes;
  // The position comes from the distance between the found element and the start of the vector.
  v.erase(v.begin() + (c - v.data()));
  return TRUE;
}

HWND CreateWindowExW(DWORD, LPCWSTR className, LPCWSTR windowName, DWORD style, int x, int y,
                     int width, int height, HWND parent, HMENU menu, HINSTANCE instance,
                     void* param) {
  Thread* me = self();
  HWND handle;
  WNDPROC proc;
  std::wstring name, title(windowName ? windowName : L"");
  {
    Lock lk(kernelLock());
    WindowClass* c = findClass(className);
    if (!c) {
      lk.unlock();
      log("CreateWindowExW: the class %s is not registered", classNameForLog(className).c_str());
      return nullptr;
    }
    if (parent && !find(parent)) {
      lk.unlock();
      log("CreateWindowExW: the parent window does not exist");
      return nullptr;
    }
    auto* w = new Window;
    w->handle = handle = newWindowHandle();
    w->atom = c->atom;
    name = c->name;
    w->foldedClass = c->folded;
    w->foldedTitle = foldCase(title.c_str());
    w->proc = proc = c->proc;
    w->queue = queueOf(me);
    w->parent = parent;
    w->visible = (style & WS_VISIBLE) != 0;
    w->paintPending = w->visible;
    // Entered before WM_CREATE is sent, so the procedure can already use its own handle in calls
    // such as ShowWindow or SendMessageW.
    state().windows[reinterpret_cast<uintptr_t>(handle)] = w;
  }
  // The host hears of the window before the procedure runs, and so before any windowShown that
  // WM_CREATE causes.
  if (WindowHost* host = gHost.load()) host->windowCreated(handle, style, x, y, width, height);

  // The values follow the field order of the structure, with height before width and y before x.
  // The extended style is passed as 0.
  CREATESTRUCTW cs{param,  instance, menu,           parent,       height,      width,
                   y,      x,        static_cast<LONG>(style), windowName, className, 0};
  if (callProc(proc, handle, WM_CREATE, 0, reinterpret_cast<LPARAM>(&cs),
               MessageRecord::Route::Sent) == -1) {
    DestroyWindow(handle);
    return nullptr;
  }
  // Published only after WM_CREATE was accepted, so other programs do not find a window that is
  // then refused.
  if (!parent && !title.empty()) publishWindow(handle, name, title);
  return handle;
}

BOOL DestroyWindow(HWND window) {
  Thread* me = self();
  WNDPROC proc;
  {
    Lock lk(kernelLock());
    Window* w = find(window);
    if (!w) return FALSE;
    if (w->queue->thread != me->id) {
      lk.unlock();
      log("DestroyWindow: the window belongs to another thread; refused");
      return FALSE;
    }
    if (w->destroying) return TRUE;  // from its own WM_DESTROY
    // Set before the lock is released for WM_DESTROY, so that a DestroyWindow from inside the
    // procedure returns at once instead of recursing.
    w->destroying = true;
    proc = w->proc;
  }
  callProc(proc, window, WM_DESTROY, 0, 0, MessageRecord::Route::Sent);
  Removed r;
  {
    Lock lk(kernelLock());
    // Looked up again because the lock was free while WM_DESTROY ran, and the earlier pointer may
    // be stale.
    Window* w = find(window);
    if (!w) return TRUE;
    r = removeWindow(w);
  }
  finishRemoval(r, true);
  return TRUE;
}

LRESULT DefWindowProcW(HWND window, UINT message, WPARAM, LPARAM) {
  switch (message) {
    case WM_CLOSE:
      DestroyWindow(window);
      return 0;
    case WM_PAINT: {
      self();
      Lock lk(kernelLock());
      // A WM_PAINT that arrives by some other way than UpdateWindow also settles the pending paint
      // once it reaches this default.
      if (Window* w = find(window)) w->paintPending = false;
      return 0;
    }
    default:
      return 0;
  }
}

BOOL ShowWindow(HWND window, int command) {
  self();
  BOOL wasVisible;
  {
    Lock lk(kernelLock());
    Window* w = find(window);
    if (!w) return FALSE;
    wasVisible = w->visible ? TRUE : FALSE;
    if (command == SW_HIDE) {
      w->visible = false;
    } else {
      // Only a change from hidden to visible asks for a paint; a second SW_SHOW on a visible
      // window does not.
      if (!w->visible) w->paintPending = true;
      w->visible = true;
    }
  }
  if (WindowHost* host = gHost.load()) host->windowShown(window, command);
  return wasVisible;
}

BOOL UpdateWindow(HWND window) {
  self();
  {
    Lock lk(kernelLock());
    Window* w = find(window);
    if (!w) return FALSE;
    if (!w->paintPending || !w->visible) return TRUE;
    // Cleared before the send, so an UpdateWindow called from the WM_PAINT procedure finds nothing
    // pending and does not recurse.
    w->paintPending = false;
  }
  SendMessageW(window, WM_PAINT, 0, 0);
  return TRUE;
}

BOOL IsWindow(HWND window) {
  self();
  {
    Lock lk(kernelLock());
    if (find(window)) return TRUE;
  }
  return isWindowOfProcess(window) ? TRUE : FALSE;
}

BOOL IsWindowVisible(HWND window) {
  self();
  Lock lk(kernelLock());
  Window* w = find(window);
  return w && w->visible ? TRUE : FALSE;
}

BOOL SetForegroundWindow(HWND window) {
  if (!window) return FALSE;
  if (setForeground(window, true)) return TRUE;
  // Reached when the handle is not a live window here. An empty answer and a refusal both give
  // FALSE.
  std::optional<bool> remote = foregroundOfProcess(window);
  return remote && *remote ? TRUE : FALSE;
}

HWND GetForegroundWindow() {
  self();
  Lock lk(kernelLock());
  HWND f = state().foreground;
  return f && find(f) ? f : nullptr;
}

HWND FindWindowW(LPCWSTR className, LPCWSTR windowName) {
  self();
  {
    Lock lk(kernelLock());
    std::wstring title = foldCase(windowName);
    // Handles rise with age, so the oldest match wins. Child windows and those in the middle of
    // DestroyWindow are skipped.
    for (auto& [h, w] : state().windows) {
      if (w->parent || w->destroying || !find(w->handle) || !classMatches(*w, className)) continue;
      if (windowName && w->foldedTitle != title) continue;
      return w->handle;
    }
  }
  if (!className || reinterpret_cast<uintptr_t>(className) < 0x10000 || !windowName)
    return nullptr;
  return findWindowOfProcess(className, windowName);
}

// ---- messages ------------------------------------------------------------------------

BOOL PostMessageW(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  Thread* me = self();
  {
    Lock lk(kernelLock());
    if (!window) {
      postTo(queueOf(me), nullptr, message, wParam, lParam);
      return TRUE;
    }
    if (Window* w = find(window)) {
      postTo(w->queue, window, message, wParam, lParam);
      return TRUE;
    }
  }
  std::optional<bool> remote = postToProcess(window, message, wParam, lParam);
  // An empty value ends the call without a record. An attempted post is recorded even if it then
  // fails.
  if (!remote) return FALSE;
  record(MessageRecord::Route::Remote, window, message, wParam, lParam, 0);
  return *remote ? TRUE : FALSE;
}

BOOL PostThreadMessageW(DWORD threadId, UINT message, WPARAM wParam, LPARAM lParam) {
  self();
  Lock lk(kernelLock());
  auto it = state().queues.find(threadId);
  // A thread has a queue only after it first created a window or used a message call that needs
  // one. Until then posting to it fails.
  if (it == state().queues.end()) return FALSE;
  postTo(it->second, nullptr, message, wParam, lParam);
  return TRUE;
}

LRESULT SendMessageW(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (!window) return 0;
  Thread* me = self();
  Lock lk(kernelLock());
  Window* w = find(window);
  if (!w) {
    lk.unlock();
    std::optional<LRESULT> remote = sendToProcess(window, message, wParam, lParam);
    if (!remote) return 0;
    record(MessageRecord::Route::Remote, window, message, wParam, lParam, *remote);
    return *remote;
  }
  if (w->queue->thread == me->id) {
    // Same thread: the procedure is called at once, ahead of anything waiting in the queue.
    WNDPROC proc = w->proc;
    lk.unlock();
    return callProc(proc, window, message, wParam, lParam, MessageRecord::Route::Sent);
  }
  auto m = std::make_shared<SentMessage>();
  m->window = window;
  m->message = message;
  m->wParam = wParam;
  m->lParam = lParam;
  m->waiter = me;
  // The lock has been held since the lookup, so the window cannot disappear before the message is
  // queued. This function keeps its own reference, because the owner drops the queue's when it
  // takes the message.
  w->queue->sent.push_back(m);
  wake(w->queue);
  waitRunningSentMessages(lk, me, m->done);
  return m->result;
}

BOOL GetMessageW(MSG* msg, HWND window, UINT filterMin, UINT filterMax) {
  if (!msg) return -1;
  Thread* me = self();
  Lock lk(kernelLock());
  ThreadQueue* q = queueOf(me);
  Filter f{window, filterMin, filterMax};
  for (;;) {
    suspensionGate(lk, me);
    runSentMessages(lk, q);
    // Taken before the filter window is checked, so a pending WM_QUIT still comes out after that
    // window is gone. PeekMessageW checks the window first.
    if (take(q, f, true, msg)) return msg->message == WM_QUIT ? FALSE : TRUE;
    if (!filterValid(f, q)) return -1;  // (also when a sent message destroyed it)
    block(lk, me, &q->waiters, INFINITE);
  }
}

BOOL PeekMessageW(MSG* msg, HWND window, UINT filterMin, UINT filterMax, UINT removeFlags) {
  if (!msg) return FALSE;
  Thread* me = self();
  Lock lk(kernelLock());
  ThreadQueue* q = queueOf(me);
  Filter f{window, filterMin, filterMax};
  suspensionGate(lk, me);
  runSentMessages(lk, q);
  if (!filterValid(f, q)) return FALSE;
  return take(q, f, (removeFlags & PM_REMOVE) != 0, msg) ? TRUE : FALSE;
}

BOOL TranslateMessage(const MSG* msg) {
  if (!msg || msg->message != WM_KEYDOWN) return FALSE;
  wchar_t c = charOfKey(msg->wParam);
  // Keys without a character, such as the arrows, add nothing to the queue.
  if (!c) return FALSE;
  self();
  Lock lk(kernelLock());
  Window* w = find(msg->hwnd);
  if (!w) return FALSE;
  // Right behind its key: the next message taken.
  w->queue->posted.push_front(
      MSG{msg->hwnd, WM_CHAR, static_cast<WPARAM>(c), msg->lParam, msg->time, POINT{0, 0}});
  return TRUE;
}

LRESULT DispatchMessageW(const MSG* msg) {
  // Messages posted to the thread itself have no window and so no procedure; the caller must
  // handle them in its loop.
  if (!msg || !msg->hwnd) return 0;
  self();
  WNDPROC proc;
  {
    Lock lk(kernelLock());
    Window* w = find(msg->hwnd);
    if (!w) return 0;
    proc = w->proc;
  }
  return callProc(proc, msg->hwnd, msg->message, msg->wParam, msg->lParam,
                  MessageRecord::Route::Dispatched);
}

void PostQuitMessage(int exitCode) {
  Thread* me = self();
  Lock lk(kernelLock());
  ThreadQueue* q = queueOf(me);
  // No wake is needed: the queue is the caller's own, and the caller is running, not waiting. A
  // second call only replaces the exit code.
  q->quit = true;
  q->quitCode = exitCode;
}

// ---- wince ----------------------------------------------------------------------------------

namespace wince {

void setWindowHost(WindowHost* host) { gHost.store(host); }

void hostFocusChanged(HWND window) { setForeground(window, false); }

bool injectMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  self();
  Lock lk(kernelLock());
  Window* w = find(window);
  if (!w) return false;
  postTo(w->queue, window, message, wParam, lParam);
  return true;
}

bool injectKey(HWND window, UINT virtualKey, bool down) {
  // lParam: a repeat count of 1; a release also has the previous-state and
  // transition bits.
  LPARAM lParam = down ? 1 : static_cast<LPARAM>(0xC0000001u);
  return injectMessage(window, down ? WM_KEYDOWN : WM_KEYUP, virtualKey, lParam);
}

bool injectStylus(HWND window, UINT message, int x, int y) {
  // The button counts as held during a press or a move and as up in the release itself.
  WPARAM buttons = message == WM_LBUTTONUP ? 0 : MK_LBUTTON;
  // Each coordinate keeps its low 16 bits: (10, 20) becomes 0x0014000A. A negative x of -1 is
  // stored as 0xFFFF, and GET_X_LPARAM turns it back into -1.
  return injectMessage(window, message, buttons,
                       MAKELPARAM(static_cast<unsigned>(x), static_cast<unsigned>(y)));
}

// Gates nest. Each object restores the one it found, so they must end in reverse order and on the
// thread that made them.
ScopedSentMessageGate::ScopedSentMessageGate(SentMessageGate* gate) : previous_(tlsGate) {
  tlsGate = gate;
}
ScopedSentMessageGate::~ScopedSentMessageGate() { tlsGate = previous_; }

// Switching off stops new records but keeps the old ones until they are taken.
void recordMessages(bool on) { gRecording.store(on); }

std::vector<MessageRecord> takeRecordedMessages() {
  std::lock_guard<std::mutex> g(recordLock());
  std::vector<MessageRecord> out;
  // The swap empties the list under the lock, so a record added at the same time is either in this
  // result or in the next one.
  out.swap(records());
  return out;
}

}  // namespace wince
