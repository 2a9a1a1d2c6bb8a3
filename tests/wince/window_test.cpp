/*
 * Exercises a Win32-style window and message layer: sends, posts, filters, quit, lifetime, lookup,
 * focus, painting and injected input. Most windows share one procedure, which journals a call with
 * its thread before answering it, so a test makes its calls and then reads the journal to see what
 * ran, in which order and on which thread. The fixture registers the window class, empties the
 * journal, and destroys its windows before it unregisters the class. A helper object supplies a
 * window owned by a second thread, and a recording host notes what the layer reports to the window
 * system.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "tests/support/wince/scoped_env.h"
#include "wince/host.h"
#include "wince/window.h"

namespace {

const wchar_t* const kClass = L"KmWindowTest";
// Only compared as an address, never dereferenced, so any value that no real creation parameter
// has would do.
void* const kRefuse = reinterpret_cast<void*>(0x5EF);

constexpr UINT kAdd = WM_USER;         // answers wParam + lParam
constexpr UINT kSendBack = WM_USER + 1;  // sends kAdd(1, 2) to the window in wParam, answers that + 100

struct Call {
  HWND window;
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
  DWORD thread;
};

// Needed because testProc also runs on the worker threads.
std::mutex gJournalLock;
std::vector<Call> gJournal;

// Returns a copy, so a caller can walk it without the lock while procedures go on appending.
std::vector<Call> journal() {
  std::lock_guard<std::mutex> g(gJournalLock);
  return gJournal;
}

// The calls of one message, in order.
std::vector<Call> callsOf(UINT message) {
  std::vector<Call> out;
  for (const Call& c : journal())
    if (c.message == message) out.push_back(c);
  return out;
}

LRESULT testProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  {
    // The inner block drops the lock before the switch. The cases below can re-enter testProc on
    // this thread or wait for another one, and the mutex is not recursive. The entry is also
    // written before the message is handled, so nested calls come after their outer call.
    std::lock_guard<std::mutex> g(gJournalLock);
    gJournal.push_back(Call{window, message, wParam, lParam, GetCurrentThreadId()});
  }
  switch (message) {
    case WM_CREATE:
      // An answer of -1 to WM_CREATE makes CreateWindowExW fail and return null.
      return reinterpret_cast<const CREATESTRUCTW*>(lParam)->lpCreateParams == kRefuse ? -1 : 0;
    case kAdd:
      return static_cast<LRESULT>(wParam) + lParam;
    case kSendBack:
      // kAdd(1, 2) gives 3, so a successful round trip answers 103; a target that no longer exists
      // would give 100.
      return SendMessageW(reinterpret_cast<HWND>(wParam), kAdd, 1, 2) + 100;
    case WM_SETFOCUS:
      SetForegroundWindow(window);  // as the game does: must not recurse
      return 0;
    default:
      return DefWindowProcW(window, message, wParam, lParam);
  }
}

// Thread entry point. It owns the function object that spawn allocated and deletes it once the
// body has returned.
DWORD runFunction(void* p) {
  auto* f = static_cast<std::function<DWORD()>*>(p);
  DWORD code = (*f)();
  delete f;
  return code;
}

// The body goes on the heap because this call may return before the new thread starts to read it.
HANDLE spawn(std::function<DWORD()> body, DWORD* id = nullptr) {
  return CreateThread(nullptr, 0, runFunction, new std::function<DWORD()>(std::move(body)), 0, id);
}

// A failed ASSERT leaves only this function, not the calling test, and then the handle stays open.
void join(HANDLE thread) {
  ASSERT_EQ(WaitForSingleObject(thread, INFINITE), WAIT_OBJECT_0);
  CloseHandle(thread);
}

HWND makeWindow(const wchar_t* title = L"", DWORD style = 0, HWND parent = nullptr,
                void* param = nullptr) {
  return CreateWindowExW(0, kClass, title, style, 0, 0, 480, 800, parent, nullptr, nullptr, param);
}

// GetMessageW gives 0 for WM_QUIT and -1 for an error; the comparison with 0 ends the loop on
// both, where a plain truth test would spin on -1.
void pumpUntilQuit() {
  MSG m;
  while (GetMessageW(&m, nullptr, 0, 0) > 0) DispatchMessageW(&m);
}

// A window owned by a thread of its own. With `pump` the thread pumps its
// messages until WM_QUIT; `beforePump` runs first.
class WorkerWindow {
 public:
  // The window is created inside the thread's body because the creating thread owns it. The body
  // captures `this`, so the object must stay in place until the thread is joined.
  explicit WorkerWindow(std::function<void()> beforePump = {}, bool pump = true) {
    // Manual-reset and initially unset; it is signalled once and stays so.
    ready_ = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    thread_ = spawn(
        [this, beforePump, pump] {
          window_ = makeWindow(L"");
          // Signalled after window_ is written, so the constructor returns with a readable handle,
          // and before beforePump, which may still be running when the test goes on.
          SetEvent(ready_);
          if (beforePump) beforePump();
          if (pump) pumpUntilQuit();
          return 0u;
        },
        &id_);
    WaitForSingleObject(ready_, INFINITE);
  }
  // The join comes first because the thread uses ready_ and the members.
  ~WorkerWindow() {
    stop();
    CloseHandle(ready_);
  }
  // May be called more than once: the null handle turns later calls, such as the destructor's,
  // into no-ops.
  void stop() {
    if (!thread_) return;
    // Ends pumpUntilQuit. A worker that does not pump leaves the message unread and ends when its
    // body does.
    PostThreadMessageW(id_, WM_QUIT, 0, 0);
    join(thread_);
    thread_ = nullptr;
  }
  // Still gives the old handle after stop(), which lets tests check how a dead window is treated.
  HWND window() const { return window_; }
  DWORD id() const { return id_; }

 private:
  HANDLE ready_ = nullptr;
  HANDLE thread_ = nullptr;
  DWORD id_ = 0;
  HWND window_ = nullptr;
};

// Called from any thread that makes a change.
class RecordingHost : public wince::WindowHost {
 public:
  void windowShown(HWND w, int command) override {
    std::lock_guard<std::mutex> g(lock_);
    shown_.push_back({w, command});
  }
  void windowToFront(HWND w) override {
    std::lock_guard<std::mutex> g(lock_);
    raised_.push_back(w);
  }
  // A copy taken under the lock, as a worker thread may report a change at the same time.
  std::vector<std::pair<HWND, int>> shown() {
    std::lock_guard<std::mutex> g(lock_);
    return shown_;
  }
  std::vector<HWND> raised() {
    std::lock_guard<std::mutex> g(lock_);
    return raised_;
  }

 private:
  std::mutex lock_;
  std::vector<std::pair<HWND, int>> shown_;
  std::vector<HWND> raised_;
};

// Worker windows use the same class, so a test must let its WorkerWindow objects end before
// TearDown; locals of the test body do.
class Windows : public ::testing::Test {
 protected:
  void SetUp() override {
    // The waits in these tests are timed against the virtual clock, so running on real time would
    // void their ordering.
    ASSERT_TRUE(wince::clock::isVirtual());
    Sleep(0);  // the test's thread counts for the clock
    env_.set("KM_IPC_ROOT", (folder_.path() + "/ipc").c_str()).reload();
    WNDCLASSW wc{};
    wc.lpfnWndProc = testProc;
    wc.lpszClassName = kClass;
    ASSERT_NE(RegisterClassW(&wc), 0);
    // The journal is global and would otherwise still hold the previous test's calls.
    std::lock_guard<std::mutex> g(gJournalLock);
    gJournal.clear();
  }
  void TearDown() override {
    // Must precede UnregisterClassW, which fails while a window of the class exists. Windows a
    // test has already destroyed just make DestroyWindow return false.
    for (HWND w : own_) DestroyWindow(w);
    MSG m;
    // The queue belongs to the thread, not to the test, so leftovers, a pending quit included,
    // would reach the next test.
    while (PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE)) {
    }
    EXPECT_TRUE(UnregisterClassW(kClass, nullptr));
    // host_ dies with the fixture, so the layer must let go of it first.
    wince::setWindowHost(nullptr);
    // Recording stops before the list is emptied, so that nothing is added afterwards.
    wince::recordMessages(false);
    wince::takeRecordedMessages();
  }
  // Windows made here are destroyed by TearDown; a failed creation returns null and is not stored.
  HWND make(const wchar_t* title = L"", DWORD style = 0, HWND parent = nullptr) {
    HWND w = makeWindow(title, style, parent);
    if (w) own_.push_back(w);
    return w;
  }

  TempFolder folder_;
  ScopedEnv env_;
  RecordingHost host_;  // installed by the tests that look at it
  std::vector<HWND> own_;
};

TEST_F(Windows, SendToAnOwnWindowRunsTheProcedureBeforeItReturns) {
  HWND a = make(), b = make();
  struct Case {
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    LRESULT expected;
  };
  // The third row nests: a's procedure sends kAdd(1, 2) to b, gets 3 and answers 103.
  const Case cases[] = {
      {kAdd, 2, 3, 5},
      {kAdd, 0, -9, -9},
      {kSendBack, reinterpret_cast<WPARAM>(b), 0, 103},  // a procedure that sends in turn
      {WM_USER + 50, 1, 1, 0},                           // DefWindowProcW
  };
  for (const Case& c : cases) {
    size_t before = journal().size();
    EXPECT_EQ(SendMessageW(a, c.message, c.wParam, c.lParam), c.expected) << c.message;
    std::vector<Call> after = journal();
    // Guards the index below. Entry `before` is the first call this send caused; a nested call, as
    // with kSendBack, lies behind it.
    ASSERT_GT(after.size(), before);
    EXPECT_EQ(after[before].window, a);
    EXPECT_EQ(after[before].message, c.message);
    EXPECT_EQ(after[before].thread, GetCurrentThreadId());
  }
  EXPECT_EQ(SendMessageW(nullptr, kAdd, 1, 1), 0);
  DestroyWindow(b);
  EXPECT_EQ(SendMessageW(b, kAdd, 1, 1), 0);  // gone
}

TEST_F(Windows, PostedMessagesComeInOrderThroughTheFilters) {
  HWND a = make(), b = make();
  PostMessageW(a, WM_USER + 10, 1, 0);
  PostMessageW(b, WM_USER + 11, 2, 0);
  PostMessageW(a, WM_USER + 12, 3, 0);
  PostMessageW(nullptr, WM_USER + 13, 4, 0);  // to the thread itself
  PostMessageW(b, WM_KEYDOWN, 5, 0);
  // As a filter, -1 lets through only messages posted to no window.
  HWND threadOnly = reinterpret_cast<HWND>(-1);
  struct Step {
    HWND filter;
    UINT min, max, remove;
    UINT expected;  // 0: nothing passes
    HWND expectedWindow;
  };
  // The rows share one queue, so their order matters. It starts as +10 for a, +11 for b, +12 for
  // a, +13 for the thread, and a key for b. Rows two to four take +11, +13 and the key, so b has
  // nothing left in row five; the next two take +10 and +12, and the last finds the queue empty.
  const Step steps[] = {
      {nullptr, 0, 0, PM_NOREMOVE, WM_USER + 10, a},  // stays
      {b, 0, 0, PM_REMOVE, WM_USER + 11, b},
      {threadOnly, 0, 0, PM_REMOVE, WM_USER + 13, nullptr},
      {nullptr, WM_KEYFIRST, WM_KEYLAST, PM_REMOVE, WM_KEYDOWN, b},
      {b, 0, 0, PM_REMOVE, 0, nullptr},
      {nullptr, 0, 0, PM_REMOVE, WM_USER + 10, a},
      {a, WM_USER + 12, WM_USER + 12, PM_REMOVE, WM_USER + 12, a},
      {nullptr, 0, 0, PM_REMOVE, 0, nullptr},
  };
  int i = 0;
  for (const Step& s : steps) {
    MSG m{};
    BOOL got = PeekMessageW(&m, s.filter, s.min, s.max, s.remove);
    EXPECT_EQ(got != FALSE, s.expected != 0) << "step " << i;
    if (got && s.expected) {
      EXPECT_EQ(m.message, s.expected) << "step " << i;
      EXPECT_EQ(m.hwnd, s.expectedWindow) << "step " << i;
    }
    ++i;
  }

  // A destroyed window's messages go with it; a filter of another thread's
  // window is refused.
  PostMessageW(b, WM_USER + 14, 0, 0);
  DestroyWindow(b);
  MSG m;
  EXPECT_FALSE(PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE));
  WorkerWindow worker;
  EXPECT_FALSE(PeekMessageW(&m, worker.window(), 0, 0, PM_REMOVE));
  // PeekMessageW answers a refused filter like an empty queue, but GetMessageW must report -1 here
  // instead of blocking.
  EXPECT_EQ(GetMessageW(&m, worker.window(), 0, 0), -1);
  EXPECT_FALSE(PostMessageW(b, WM_USER, 0, 0));
}

TEST_F(Windows, QuitComesAfterThePostedMessagesAndPassesAWindowFilter) {
  HWND a = make();
  PostMessageW(a, WM_USER, 0, 0);
  PostQuitMessage(7);
  MSG m{};
  // The quit is already pending, yet the posted message is delivered first.
  ASSERT_TRUE(PeekMessageW(&m, a, 0, 0, PM_REMOVE));
  EXPECT_EQ(m.message, WM_USER);
  EXPECT_FALSE(PeekMessageW(&m, a, WM_USER, WM_USER, PM_NOREMOVE));  // outside the range
  // The quit belongs to no window but still passes the filter for a. PM_NOREMOVE leaves it
  // pending, so the next peek sees it again, and only PM_REMOVE uses it up.
  ASSERT_TRUE(PeekMessageW(&m, a, 0, 0, PM_NOREMOVE));
  EXPECT_EQ(m.message, WM_QUIT);
  EXPECT_EQ(m.hwnd, nullptr);
  EXPECT_EQ(m.wParam, 7u);
  ASSERT_TRUE(PeekMessageW(&m, a, 0, 0, PM_REMOVE));
  EXPECT_EQ(m.message, WM_QUIT);
  EXPECT_FALSE(PeekMessageW(&m, a, 0, 0, PM_REMOVE));

  PostQuitMessage(3);
  // GetMessageW returns FALSE for WM_QUIT, which is what ends a pump loop.
  EXPECT_EQ(GetMessageW(&m, a, 0, 0), FALSE);
  EXPECT_EQ(m.message, WM_QUIT);
  EXPECT_EQ(m.wParam, 3u);
}

TEST_F(Windows, SendToAnotherThreadWaitsUntilThatThreadPumps) {
  WorkerWindow worker([] { Sleep(100); });  // pumps only after 100 ms
  // Read before the send blocks this thread. The send can be answered only after the worker's
  // sleep, so at least 100 ms of clock time must pass.
  DWORD start = GetTickCount();
  EXPECT_EQ(SendMessageW(worker.window(), kAdd, 2, 3), 5);
  EXPECT_GE(GetTickCount() - start, 100u);
  std::vector<Call> calls = callsOf(kAdd);
  ASSERT_EQ(calls.size(), 1u);
  // The procedure ran on the owner's thread, not on the sender's.
  EXPECT_EQ(calls[0].thread, worker.id());

  // The thread's end takes its window with it.
  HWND w = worker.window();
  worker.stop();
  EXPECT_FALSE(IsWindow(w));
  // Finds nothing because the worker's window was the only one of this class in the test.
  EXPECT_EQ(FindWindowW(kClass, nullptr), nullptr);
}

// Two threads wait on each other here: this one for the worker's answer, the worker for a's. If a
// blocked sender did not serve incoming sends, neither would return.
TEST_F(Windows, AWaitingSenderStillRunsMessagesSentToItsOwnWindows) {
  HWND a = make();
  WorkerWindow worker;
  // The worker's procedure sends back to `a` while this thread waits for it.
  EXPECT_EQ(SendMessageW(worker.window(), kSendBack, reinterpret_cast<WPARAM>(a), 0), 103);
  std::vector<Call> calls = callsOf(kAdd);
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].window, a);
  EXPECT_EQ(calls[0].thread, GetCurrentThreadId());
}

// The owner never handles the message, so the send has to be released by the thread's end; an
// answer of 5 would mean that the procedure ran.
TEST_F(Windows, ASenderGetsZeroWhenTheOwnerEndsWithoutPumping) {
  // The worker's Sleep can end only once this thread is blocked in its send.
  WorkerWindow worker([] { Sleep(10); }, /*pump=*/false);
  EXPECT_EQ(SendMessageW(worker.window(), kAdd, 2, 3), 0);
  EXPECT_TRUE(callsOf(kAdd).empty());
}

TEST_F(Windows, DestroyingSendsWmDestroyAndOnlyTheOwnerMayDoIt) {
  HWND a = make();
  WorkerWindow worker;
  // The refused call also sends no WM_DESTROY, which is why just one is counted below.
  EXPECT_FALSE(DestroyWindow(worker.window()));
  EXPECT_TRUE(IsWindow(worker.window()));

  // WM_CLOSE reaches DefWindowProcW, which destroys the window.
  EXPECT_EQ(SendMessageW(a, WM_CLOSE, 0, 0), 0);
  EXPECT_FALSE(IsWindow(a));
  std::vector<Call> destroyed = callsOf(WM_DESTROY);
  ASSERT_EQ(destroyed.size(), 1u);
  EXPECT_EQ(destroyed[0].window, a);
  EXPECT_FALSE(DestroyWindow(a));
}

TEST_F(Windows, CreationSendsWmCreateAndTheProcedureMayRefuse) {
  int param = 0;
  // Calls CreateWindowExW directly to pass a creation parameter that is not kRefuse, so the window
  // must be handed to own_ by hand.
  HWND a = CreateWindowExW(0, kClass, L"Title", WS_VISIBLE, 1, 2, 30, 40, nullptr, nullptr,
                           nullptr, &param);
  ASSERT_NE(a, nullptr);
  own_.push_back(a);
  std::vector<Call> created = callsOf(WM_CREATE);
  ASSERT_EQ(created.size(), 1u);
  EXPECT_EQ(created[0].window, a);

  // The caller gets null and never a handle, yet the half-made window still receives WM_DESTROY.
  EXPECT_EQ(makeWindow(L"", 0, nullptr, kRefuse), nullptr);
  EXPECT_EQ(callsOf(WM_DESTROY).size(), 1u);  // the refused one
  EXPECT_EQ(CreateWindowExW(0, L"NoSuchClass", L"", 0, 0, 0, 1, 1, nullptr, nullptr, nullptr,
                            nullptr),
            nullptr);

  WNDCLASSW wc{};
  wc.lpfnWndProc = testProc;
  wc.lpszClassName = L"KMWINDOWTEST";  // the same name in another case
  EXPECT_EQ(RegisterClassW(&wc), 0);
  // The class stays registered, so TearDown can unregister it after destroying a.
  EXPECT_FALSE(UnregisterClassW(kClass, nullptr));  // a window still exists
}

TEST_F(Windows, FindWindowMatchesClassAndTitleIgnoringCase) {
  WNDCLASSW wc{};
  wc.lpfnWndProc = testProc;
  wc.lpszClassName = L"KmOther";
  ATOM other = RegisterClassW(&wc);
  ASSERT_NE(other, 0);
  HWND first = make(L"Vantorel - Kestrelmoor");
  HWND second = make(L"Second");
  HWND child = make(L"Child", 0, first);
  // Has the same title as `second` but another class, and is not in own_, so the test destroys it
  // itself.
  HWND third = CreateWindowExW(0, MAKEINTATOM(other), L"Second", 0, 0, 0, 1, 1, nullptr, nullptr,
                               nullptr, nullptr);
  ASSERT_NE(third, nullptr);
  struct Case {
    const wchar_t* className;
    const wchar_t* title;
    HWND expected;
  };
  // A null class or title matches anything. Titles must match as a whole, so the bare first word
  // finds nothing. Two windows are called "Second"; without a class the one created earlier wins.
  const Case cases[] = {
      {kClass, L"Vantorel - Kestrelmoor", first},
      {L"kmwindowtest", L"VANTOREL - kestrelmoor", first},
      {kClass, L"Second", second},
      {L"KmOther", L"second", third},
      {MAKEINTATOM(other), nullptr, third},
      {nullptr, L"Second", second},  // the oldest first
      {kClass, nullptr, first},
      {kClass, L"Child", nullptr},  // not a top-level window
      {kClass, L"Vantorel", nullptr},
      {L"KmNone", L"Second", nullptr},
  };
  int i = 0;
  for (const Case& c : cases) EXPECT_EQ(FindWindowW(c.className, c.title), c.expected) << "case " << i++;
  EXPECT_NE(child, nullptr);
  // The second class can be unregistered only once its window is gone.
  DestroyWindow(third);
  EXPECT_TRUE(UnregisterClassW(L"KmOther", nullptr));
}

TEST_F(Windows, TheForegroundWindowGetsActivationAndFocus) {
  RecordingHost& host = host_;
  wince::setWindowHost(&host);
  HWND a = make(), b = make();
  // Returns the focus messages and empties the whole journal, so each check sees only what
  // happened since the one before. journal() takes the lock itself, so the lock here is taken only
  // after the loop.
  auto focusCalls = [] {
    std::vector<Call> out;
    for (const Call& c : journal())
      if (c.message == WM_ACTIVATE || c.message == WM_SETFOCUS || c.message == WM_KILLFOCUS)
        out.push_back(c);
    std::lock_guard<std::mutex> g(gJournalLock);
    gJournal.clear();
    return out;
  };
  struct Expected {
    HWND window;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
  };
  auto check = [&](const std::vector<Expected>& expected, const char* what) {
    std::vector<Call> got = focusCalls();
    // Stops this lambda, not the test, when the counts differ, and so keeps the loop from indexing
    // past `expected`.
    ASSERT_EQ(got.size(), expected.size()) << what;
    for (size_t i = 0; i < got.size(); ++i) {
      EXPECT_EQ(got[i].window, expected[i].window) << what << " " << i;
      EXPECT_EQ(got[i].message, expected[i].message) << what << " " << i;
      EXPECT_EQ(got[i].wParam, expected[i].wParam) << what << " " << i;
      EXPECT_EQ(got[i].lParam, expected[i].lParam) << what << " " << i;
    }
  };
  auto lp = [](HWND w) { return reinterpret_cast<LPARAM>(w); };
  auto wp = [](HWND w) { return reinterpret_cast<WPARAM>(w); };

  EXPECT_TRUE(SetForegroundWindow(a));
  // WM_ACTIVATE names the other window in lParam, WM_SETFOCUS the previous one in wParam; both are
  // 0 as no window was in front.
  check({{a, WM_ACTIVATE, WA_ACTIVE, 0}, {a, WM_SETFOCUS, 0, 0}}, "first");
  EXPECT_EQ(GetForegroundWindow(), a);
  EXPECT_TRUE(SetForegroundWindow(a));
  check({}, "again");
  EXPECT_TRUE(SetForegroundWindow(b));
  // The old window is deactivated and loses focus before the new one hears anything, and each side
  // is told the other's handle.
  check({{a, WM_ACTIVATE, WA_INACTIVE, lp(b)},
         {a, WM_KILLFOCUS, wp(b), 0},
         {b, WM_ACTIVATE, WA_ACTIVE, lp(a)},
         {b, WM_SETFOCUS, wp(a), 0}},
        "switch");
  // The host is asked to raise the window at every request, even when it
  // already is the foreground (the WM_SETFOCUS handler asks once more).
  EXPECT_EQ(host.raised(), (std::vector<HWND>{a, a, a, b, b}));

  // The window system took the focus away, then gave it back.
  wince::hostFocusChanged(nullptr);
  check({{b, WM_ACTIVATE, WA_INACTIVE, 0}, {b, WM_KILLFOCUS, 0, 0}}, "lost");
  EXPECT_EQ(GetForegroundWindow(), nullptr);
  wince::hostFocusChanged(b);
  check({{b, WM_ACTIVATE, WA_ACTIVE, 0}, {b, WM_SETFOCUS, 0, 0}}, "regained");

  // Another thread's window hears of it when that thread pumps.
  WorkerWindow worker;
  EXPECT_TRUE(SetForegroundWindow(worker.window()));
  // Joining the worker ensures that its two messages are in the journal before it is read.
  worker.stop();
  std::vector<Call> got = focusCalls();
  // Two calls for b losing the foreground, then two for the worker's window gaining it.
  ASSERT_EQ(got.size(), 4u);
  EXPECT_EQ(got[2].window, worker.window());
  EXPECT_EQ(got[2].message, WM_ACTIVATE);
  EXPECT_EQ(got[2].thread, worker.id());
  EXPECT_EQ(got[3].message, WM_SETFOCUS);
  EXPECT_EQ(GetForegroundWindow(), nullptr);  // it went with its thread
  EXPECT_FALSE(SetForegroundWindow(worker.window()));
}

TEST_F(Windows, ShowAndUpdateTellTheHostAndPaintOnce) {
  RecordingHost& host = host_;
  wince::setWindowHost(&host);
  HWND a = make(L"", WS_VISIBLE);
  EXPECT_TRUE(IsWindowVisible(a));
  EXPECT_TRUE(UpdateWindow(a));
  // Nothing is left to paint after the first call, so this one succeeds without a second WM_PAINT.
  EXPECT_TRUE(UpdateWindow(a));
  EXPECT_EQ(callsOf(WM_PAINT).size(), 1u);
  // ShowWindow returns whether the window was visible before: true for this hide, false for the
  // show that follows. Showing it again makes it due for another paint.
  EXPECT_TRUE(ShowWindow(a, SW_HIDE));
  EXPECT_FALSE(IsWindowVisible(a));
  EXPECT_FALSE(ShowWindow(a, SW_SHOW));
  EXPECT_TRUE(UpdateWindow(a));
  EXPECT_EQ(callsOf(WM_PAINT).size(), 2u);
  EXPECT_TRUE(ShowWindow(a, SW_MINIMIZE));
  // Creating the window with WS_VISIBLE is not reported; the list holds just the three ShowWindow
  // calls.
  EXPECT_EQ(host.shown(), (std::vector<std::pair<HWND, int>>{
                            {a, SW_HIDE}, {a, SW_SHOW}, {a, SW_MINIMIZE}}));
}

TEST_F(Windows, InjectedInputIsQueuedTranslatedAndRecorded) {
  HWND a = make();
  // Switched on after the window exists, so its creation messages are not among the records.
  wince::recordMessages(true);
  ASSERT_TRUE(wince::injectKey(a, 'A', true));
  ASSERT_TRUE(wince::injectStylus(a, WM_LBUTTONDOWN, -5, 300));
  EXPECT_FALSE(wince::injectMessage(nullptr, WM_KEYDOWN, 'A', 0));

  MSG m;
  ASSERT_TRUE(PeekMessageW(&m, a, 0, 0, PM_REMOVE));
  EXPECT_EQ(m.message, WM_KEYDOWN);
  EXPECT_EQ(m.wParam, static_cast<WPARAM>('A'));
  // The stylus message is already queued, so the character has to be put in front of it. Without
  // shift, 'A' becomes 'a'.
  EXPECT_TRUE(TranslateMessage(&m));
  DispatchMessageW(&m);
  ASSERT_TRUE(PeekMessageW(&m, a, 0, 0, PM_REMOVE));
  EXPECT_EQ(m.message, WM_CHAR);  // right behind its key
  EXPECT_EQ(m.wParam, static_cast<WPARAM>('a'));
  DispatchMessageW(&m);
  ASSERT_TRUE(PeekMessageW(&m, a, 0, 0, PM_REMOVE));
  EXPECT_EQ(m.message, WM_LBUTTONDOWN);
  EXPECT_EQ(m.wParam, MK_LBUTTON);
  // The coordinates are signed 16-bit halves of lParam, so a negative x must survive the packing.
  EXPECT_EQ(GET_X_LPARAM(m.lParam), -5);
  EXPECT_EQ(GET_Y_LPARAM(m.lParam), 300);
  EXPECT_FALSE(TranslateMessage(&m));
  DispatchMessageW(&m);

  uint8_t bytes[3] = {1, 2, 3};
  // The fields are dwData 9, a size of 3 bytes and the pointer; the record is expected to hold the
  // bytes themselves.
  COPYDATASTRUCT cds{9, 3, bytes};
  SendMessageW(a, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&cds));

  std::vector<wince::MessageRecord> r = wince::takeRecordedMessages();
  // Three dispatched messages and one sent; peeking and translating add no records.
  ASSERT_EQ(r.size(), 4u);
  using Route = wince::MessageRecord::Route;
  EXPECT_EQ(r[0].route, Route::Dispatched);
  EXPECT_EQ(r[0].message, WM_KEYDOWN);
  EXPECT_EQ(r[1].message, WM_CHAR);
  EXPECT_EQ(r[2].message, WM_LBUTTONDOWN);
  EXPECT_EQ(r[3].route, Route::Sent);
  EXPECT_EQ(r[3].dwData, 9u);
  EXPECT_EQ(r[3].data, (std::vector<BYTE>{1, 2, 3}));
  EXPECT_TRUE(wince::takeRecordedMessages().empty());
}

// Runs without the fixture, so it registers and removes a class of its own, and its messages
// bypass the journal.
TEST(TranslateMessage, KeysWithACharacterGetWmChar) {
  // A character of 0 marks a key that must produce no WM_CHAR.
  const std::pair<UINT, wchar_t> cases[] = {
      {'Z', L'z'},      {'7', L'7'},        {VK_NUMPAD5, L'5'}, {VK_SPACE, L' '},
      {VK_RETURN, L'\r'}, {VK_MULTIPLY, L'*'}, {VK_F1, 0},         {VK_UP, 0},
      {VK_PROCESSKEY, 0},
  };
  WNDCLASSW wc{};
  wc.lpfnWndProc = DefWindowProcW;
  wc.lpszClassName = L"KmTranslate";
  ASSERT_NE(RegisterClassW(&wc), 0);
  HWND w = CreateWindowExW(0, L"KmTranslate", nullptr, 0, 0, 0, 1, 1, nullptr, nullptr, nullptr,
                           nullptr);
  for (const auto& [vk, ch] : cases) {
    // Built by hand and never queued, so whatever the peeks below find was put there by
    // TranslateMessage.
    MSG key{w, WM_KEYDOWN, vk, 1, 0, {0, 0}};
    EXPECT_EQ(TranslateMessage(&key) != FALSE, ch != 0) << vk;
    MSG m;
    if (ch) {
      ASSERT_TRUE(PeekMessageW(&m, w, 0, 0, PM_REMOVE));
      EXPECT_EQ(m.message, WM_CHAR);
      EXPECT_EQ(m.wParam, static_cast<WPARAM>(ch));
    }
    // The queue must be empty again: one WM_CHAR at most for a key, and none for a key without a
    // character.
    EXPECT_FALSE(PeekMessageW(&m, w, 0, 0, PM_REMOVE));
  }
  // 'A' has a character, but releasing the key must not produce it a second time.
  MSG up{w, WM_KEYUP, 'A', 1, 0, {0, 0}};
  EXPECT_FALSE(TranslateMessage(&up));
  DestroyWindow(w);
  UnregisterClassW(L"KmTranslate", nullptr);
}

}  // namespace
