// The inter-process channel, with a second program (ipc_peer) on the other
// side, and CreateProcessW.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/wince/ipc_peer.h"
#include "tests/support/wince/scoped_env.h"
#include "wince/host.h"
#include "wince/ipc.h"
#include "wince/ipc_frame.h"
#include "wince/window.h"

// Handed to posix_spawn, so that the peer inherits the channel folder and time-out which the
// fixture puts in the environment.
extern char** environ;

namespace {

using wince::detail::endpointPath;

// The peer program, its standard output on a pipe. Its end is told to
// `notifyThread` (a WM_APP posted to it), so a test that pumps messages
// while the peer works never outlives it.
class Peer {
 public:
  // The arguments are taken by value because argv needs pointers to writable characters, which
  // must stay valid until posix_spawn returns. If the pipe or the spawn fails, pid_ is -1 and
  // started() is false.
  explicit Peer(std::vector<std::string> args, DWORD notifyThread = 0) {
    int out[2];
    if (pipe2(out, O_CLOEXEC) != 0) return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The copy on descriptor 1 does not inherit close-on-exec, so the peer keeps its standard
    // output while both original pipe ends close when it starts.
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    std::vector<char*> argv{const_cast<char*>(KM_IPC_PEER)};
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    int rc = posix_spawn(&pid_, KM_IPC_PEER, &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // The peer must hold the last write end. Were this one left open, line() would wait for ever
    // after the peer's end instead of seeing the end of the file.
    close(out[1]);
    out_ = out[0];
    if (rc != 0) {
      // A failed posix_spawn leaves the pid unspecified, so it is put back to the value that means
      // not started.
      pid_ = -1;
      return;
    }
    watcher_ = std::thread([this, notifyThread] {
      int st = 0;
      waitpid(pid_, &st, 0);
      // An exit with 3 is stored as 3, a death by SIGKILL as -9, so the two kinds of end cannot be
      // confused.
      status_ = WIFEXITED(st) ? WEXITSTATUS(st) : -WTERMSIG(st);
      // Set after status_, and the message is posted after both, so a thread that acts on either
      // signal finds the status in place.
      exited_ = true;
      if (notifyThread) PostThreadMessageW(notifyThread, WM_APP, 0, 0);
    });
  }
  // The kill comes before the join: the watcher sits in waitpid, and joining it first would wait
  // for a serving peer that has no reason to end.
  ~Peer() {
    kill();
    if (watcher_.joinable()) watcher_.join();
    if (out_ >= 0) close(out_);
  }
  bool started() const { return pid_ > 0; }
  void kill() {
    if (pid_ > 0 && !exited_) ::kill(pid_, SIGKILL);
  }
  // Its exit code (minus the signal that ended it), once it has ended.
  int exitCode() {
    // Blocks until the peer has ended. A second call finds the thread already joined and returns
    // the stored status at once.
    if (watcher_.joinable()) watcher_.join();
    return status_;
  }
  bool hasExited() const { return exited_; }
  // The next line of its output that starts with `prefix` ("" at its end).
  std::string line(const std::string& prefix) {
    // Lines with another prefix are thrown away on the way, so callers must ask for lines in the
    // order the peer prints them. The call blocks while the peer is running and silent.
    for (;;) {
      size_t nl;
      while ((nl = buffered_.find('\n')) == std::string::npos) {
        char chunk[256];
        ssize_t n = read(out_, chunk, sizeof chunk);
        // A read error counts as the end too, and a last piece of text without a newline is not
        // returned.
        if (n <= 0) return "";
        buffered_.append(chunk, static_cast<size_t>(n));
      }
      std::string l = buffered_.substr(0, nl);
      // One read may bring several lines; what follows this one stays buffered for the next call.
      buffered_.erase(0, nl + 1);
      if (l.rfind(prefix, 0) == 0) return l;
    }
  }

 private:
  pid_t pid_ = -1;
  int out_ = -1;
  std::string buffered_;
  std::thread watcher_;
  std::atomic<bool> exited_{false};
  std::atomic<int> status_{0};
};

// The procedure of this process's own window. Its answers come from the same peer functions that
// the tests use for the expected values, so an equal reply shows that the arguments crossed
// unchanged.
LRESULT testProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case peer::kArith:
      return peer::arith(wParam, lParam);
    case peer::kCalledBack:
      return static_cast<LRESULT>(wParam) * 2;
    case WM_COPYDATA: {
      const auto* cds = reinterpret_cast<const COPYDATASTRUCT*>(lParam);
      // The block is boiled down to a single number, because an LRESULT is all that a sender gets
      // back.
      return peer::digest(cds->dwData, cds->lpData, cds->cbData);
    }
    default:
      return DefWindowProcW(window, message, wParam, lParam);
  }
}

bool exists(const std::string& path) {
  struct stat st;
  // lstat does not follow links, so a link is found even when its target is gone.
  return lstat(path.c_str(), &st) == 0;
}

class Ipc : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(wince::clock::isVirtual());
    Sleep(0);
    // A path inside this test's own temporary folder, so sockets from one test are not seen by the
    // next. The folder itself is not made here.
    root_ = folder_.path() + "/ipc";
    // A time-out far off, so that a loaded machine does not make one.
    env_.set("KM_IPC_ROOT", root_.c_str()).set("KM_IPC_TIMEOUT", "30000").reload();
    WNDCLASSW wc{};
    wc.lpfnWndProc = testProc;
    wc.lpszClassName = peer::kTestClass;
    ASSERT_NE(RegisterClassW(&wc), 0);
  }
  void TearDown() override {
    // Windows go before their class, since a class that still has windows cannot be unregistered.
    for (HWND w : own_) DestroyWindow(w);
    MSG m;
    // The tests share one thread and so one queue; a leftover WM_APP or WM_NULL would be taken by
    // the next test's loop as its own.
    while (PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE)) {
    }
    UnregisterClassW(peer::kTestClass, nullptr);
    wince::recordMessages(false);
    // Taking the records and dropping them empties the list for the next test.
    wince::takeRecordedMessages();
  }
  HWND makeTestWindow() {
    HWND w = CreateWindowExW(0, peer::kTestClass, peer::kTestTitle, 0, 0, 0, 1, 1, nullptr,
                             nullptr, nullptr, nullptr);
    if (w) own_.push_back(w);
    return w;
  }
  // A serving peer and the handle of its window.
  HWND startServing(Peer& p) {
    // The peer's "ready" has to be read before the lookup, or FindWindowW could run before there
    // is a window to find. Null covers a failed start, a missing "ready" and a failed lookup
    // alike.
    if (!p.started() || p.line("ready") != "ready") return nullptr;
    return FindWindowW(peer::kPeerClass, peer::kPeerTitle);
  }
  std::string peerEndpoint() const { return endpointPath(root_, peer::kPeerClass, peer::kPeerTitle); }

  TempFolder folder_;
  ScopedEnv env_;
  std::string root_;
  std::vector<HWND> own_;
};

// The peer is the sender here, so this thread has to pump while it works: its messages are run by
// the thread that owns the window, which the thread ids in the records confirm.
TEST_F(Ipc, ThePeerSendsOurWindowAMessageAndTheOpenBlock) {
  HWND w = makeTestWindow();
  ASSERT_NE(w, nullptr);
  EXPECT_TRUE(exists(endpointPath(root_, peer::kTestClass, peer::kTestTitle)));
  wince::recordMessages(true);
  Peer p({"send"}, GetCurrentThreadId());
  ASSERT_TRUE(p.started());
  // Pump until the peer has ended and its connection has closed (which comes
  // to the window as a WM_NULL).
  bool ended = false, closed = false;
  MSG m;
  // The peer's end and the close of its connection may be seen in either order, so the loop waits
  // for both.
  while (!(ended && closed) && GetMessageW(&m, nullptr, 0, 0) > 0) {
    if (m.message == WM_APP) {
      ended = true;
      // A peer that failed may not have connected at all, in which case no WM_NULL would come and
      // the loop would not end.
      if (p.exitCode() != 0) break;
    }
    if (m.message == WM_NULL && m.hwnd == w) closed = true;
    DispatchMessageW(&m);
  }
  ASSERT_EQ(p.exitCode(), 0);

  std::vector<uint8_t> block = peer::openBlock();
  std::vector<wince::MessageRecord> got;
  for (wince::MessageRecord& r : wince::takeRecordedMessages())
    if (r.message == peer::kArith || r.message == WM_COPYDATA) got.push_back(std::move(r));
  // Creating the window and pumping can leave other records, so just the two kinds the peer sends
  // are kept, in the order they arrived.
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(got[0].route, wince::MessageRecord::Route::Sent);
  EXPECT_EQ(got[0].wParam, 7u);
  EXPECT_EQ(got[0].lParam, -3);
  EXPECT_EQ(got[0].thread, GetCurrentThreadId());  // run by the window's own thread
  EXPECT_EQ(got[1].message, WM_COPYDATA);
  EXPECT_EQ(got[1].wParam, 9u);
  EXPECT_EQ(got[1].dwData, 5u);
  EXPECT_EQ(got[1].data, block);  // byte for byte
  EXPECT_EQ(got[1].thread, GetCurrentThreadId());

  // The peer prints the answers it received. The first call yields the reply to the number
  // message, the second the reply to the copied block.
  EXPECT_EQ(p.line("reply "), "reply " + std::to_string(peer::arith(7, static_cast<LPARAM>(-3))));
  EXPECT_EQ(p.line("reply "), "reply " + std::to_string(peer::digest(5, block.data(), 208)));
}

TEST_F(Ipc, WeReachThePeersWindowUntilItCloses) {
  Peer p({"serve"});
  HWND h = startServing(p);
  ASSERT_NE(h, nullptr);
  EXPECT_TRUE(IsWindow(h));
  EXPECT_EQ(FindWindowW(L"kmipcpeer", L"PEER WINDOW"), h);  // the same handle, any case

  // The third pair is the largest WPARAM with the smallest LPARAM, and the last has bit 40 set, so
  // a value cut to 32 bits on the way would give another answer.
  const std::pair<WPARAM, LPARAM> numbers[] = {
      {7, -3}, {0, 0}, {~WPARAM{0}, INTPTR_MIN}, {WPARAM{1} << 40, 12345}};
  for (const auto& [w, l] : numbers) EXPECT_EQ(SendMessageW(h, peer::kArith, w, l), peer::arith(w, l));

  struct CopyCase {
    size_t size;
    ULONG_PTR dwData;
    bool fits;
  };
  // Covers an empty block with a null pointer, a block exactly at the limit, and one a single byte
  // over it, for which SendMessageW gives 0.
  const CopyCase copies[] = {
      {0, 0, true}, {1, 14, true}, {208, 13, true}, {wince::ipc::kMaxCopyData, 1, true},
      {wince::ipc::kMaxCopyData + 1, 1, false}};
  for (const CopyCase& c : copies) {
    std::vector<uint8_t> bytes(c.size);
    // The pattern depends on the index and on the size, so shifted bytes or a wrong length change
    // the digest. For size 208, byte 1 is 215, and byte 7 is 257 cut to 1.
    for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<uint8_t>(i * 7 + c.size);
    COPYDATASTRUCT cds{c.dwData, static_cast<DWORD>(c.size), bytes.empty() ? nullptr : bytes.data()};
    EXPECT_EQ(SendMessageW(h, WM_COPYDATA, 3, reinterpret_cast<LPARAM>(&cds)),
              c.fits ? peer::digest(c.dwData, bytes.data(), c.size) : 0)
        << c.size;
  }

  // Bringing it to the front is the peer's own business; ours stays.
  EXPECT_TRUE(SetForegroundWindow(h));
  EXPECT_EQ(SendMessageW(h, peer::kFocusCount, 0, 0), 11);
  EXPECT_TRUE(SetForegroundWindow(h));
  // The same number as before: asking again for a window that is already in front does not raise
  // the peer's count.
  EXPECT_EQ(SendMessageW(h, peer::kFocusCount, 0, 0), 11);
  // The window in front belongs to the other program, and this process reports none of its own.
  EXPECT_EQ(GetForegroundWindow(), nullptr);

  // WM_CLOSE: the peer destroys its window, still answers, and ends.
  EXPECT_EQ(SendMessageW(h, WM_CLOSE, 0, 0), 0);
  // Waits for the peer's end, so the checks below do not race with it while it shuts down.
  EXPECT_EQ(p.exitCode(), 1);
  EXPECT_EQ(FindWindowW(peer::kPeerClass, peer::kPeerTitle), nullptr);
  EXPECT_FALSE(IsWindow(h));
  EXPECT_EQ(SendMessageW(h, peer::kArith, 1, 1), 0);
  // A peer that closes its window in the ordinary way takes its socket with it; a killed one
  // leaves it behind, as a later test shows.
  EXPECT_FALSE(exists(peerEndpoint()));
}

// No loop pumps here, so the nested message has to be run while this thread waits inside
// SendMessageW. testProc turns 21 into 42, and the outer reply is one more, 43, which shows that
// the inner answer got back to the peer.
TEST_F(Ipc, TwoProgramsSendingToEachOtherDoNotDeadlock) {
  ASSERT_NE(makeTestWindow(), nullptr);
  Peer p({"serve"});
  HWND h = startServing(p);
  ASSERT_NE(h, nullptr);
  // The peer's procedure sends kCalledBack(21) to our window while we wait.
  EXPECT_EQ(SendMessageW(h, peer::kCallBack, 21, 0), 43);
}

TEST_F(Ipc, AReplyThatDoesNotComeInTimeGivesZero) {
  // Set before the peer starts and replaces the fixture's 30000 ms, so the wait is short. The peer
  // may still be busy when the test ends, and ~Peer then kills it.
  env_.set("KM_IPC_TIMEOUT", "100").reload();
  Peer p({"serve"});
  HWND h = startServing(p);
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(SendMessageW(h, peer::kHang, 0, 0), 0);
}

TEST_F(Ipc, AfterTheOwnerDiedFindWindowGivesNullAndTheSocketIsRemoved) {
  // Once with a connection already open when the owner dies, and once with nothing but the socket
  // file to go by.
  for (bool connectedFirst : {true, false}) {
    Peer p({"serve"});
    ASSERT_TRUE(p.started());
    // The line is read here rather than through startServing(), whose lookup would spoil the case
    // with no earlier contact.
    ASSERT_EQ(p.line("ready"), "ready");
    HWND h = nullptr;
    if (connectedFirst) {
      h = FindWindowW(peer::kPeerClass, peer::kPeerTitle);
      ASSERT_NE(h, nullptr);
      EXPECT_EQ(SendMessageW(h, peer::kArith, 1, 2), peer::arith(1, 2));
    }
    p.kill();
    // Also waits until the process is really gone; before that, the lookup might still reach it.
    // SIGKILL gives it no chance to clean up.
    EXPECT_EQ(p.exitCode(), -SIGKILL);
    EXPECT_TRUE(exists(peerEndpoint())) << "a killed program leaves its socket";
    // It is this failed lookup that removes the socket: the file is there just before it and gone
    // just after.
    EXPECT_EQ(FindWindowW(peer::kPeerClass, peer::kPeerTitle), nullptr) << connectedFirst;
    EXPECT_FALSE(exists(peerEndpoint())) << connectedFirst;
    if (h) {
      EXPECT_EQ(SendMessageW(h, peer::kArith, 1, 2), 0);
      EXPECT_FALSE(IsWindow(h));
    }
  }
}

TEST_F(Ipc, AStaleSocketDoesNotKeepAWindowFromBeingPublished) {
  std::string path = endpointPath(root_, peer::kTestClass, peer::kTestTitle);
  // No window has been made yet in this test, so the folder for the socket must be made by hand
  // before bind.
  ASSERT_TRUE(wince::detail::makePrivateFolder(root_, "test folder"));
  int s = socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  // addr was zeroed and the copy stops one short of the end, so the path stays terminated.
  std::strncpy(addr.sun_path, path.c_str(), sizeof addr.sun_path - 1);
  ASSERT_EQ(bind(s, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
  close(s);  // bound, never listened on: what a crash leaves behind

  ASSERT_NE(makeTestWindow(), nullptr);
  int c = socket(AF_UNIX, SOCK_STREAM, 0);
  // Connecting succeeds just when somebody listens. The leftover socket would refuse, so success
  // means that the new window has replaced it.
  EXPECT_EQ(connect(c, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0) << std::strerror(errno);
  close(c);
}

TEST_F(Ipc, ThePeersLoopEndsAtAQueuedMessageOnceOurWindowIsGone) {
  HWND w = makeTestWindow();
  ASSERT_NE(w, nullptr);
  Peer p({"serve", "watch"});
  HWND h = startServing(p);
  ASSERT_NE(h, nullptr);
  EXPECT_TRUE(PostMessageW(h, peer::kPosted, 0, 0));
  // Waiting for this line ensures that the first message was handled while our window existed;
  // otherwise the peer might not get to it until the window was gone.
  EXPECT_EQ(p.line("posted"), "posted");  // our window is there: the message is handled
  DestroyWindow(w);
  // The window is already destroyed, so TearDown must not destroy it again.
  own_.clear();
  EXPECT_TRUE(PostMessageW(h, peer::kPosted, 0, 0));
  EXPECT_EQ(p.exitCode(), 3);
}

// The lowest bytes of v, least significant first: le(26, 4) is 1A 00 00 00.
std::vector<uint8_t> le(uint64_t v, int bytes) {
  std::vector<uint8_t> out;
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
  return out;
}

std::vector<uint8_t> cat(std::initializer_list<std::vector<uint8_t>> parts) {
  std::vector<uint8_t> out;
  for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

// Each bad frame gets a connection of its own, which the window's side must close; a proper
// request afterwards must still be answered. The frames are built by hand because they break the
// layout: a 4-byte length, then a body of a 1-byte kind, a 4-byte id and the fields.
TEST_F(Ipc, MalformedFramesCloseTheConnectionAndTheWindowGoesOn) {
  HWND w = makeTestWindow();
  ASSERT_NE(w, nullptr);
  std::string path = endpointPath(root_, peer::kTestClass, peer::kTestTitle);
  using wince::ipc::kMaxBody;
  using wince::ipc::kMaxCopyData;
  const std::vector<uint8_t> kind1 = {1}, kind2 = {2}, kind9 = {9}, id = le(1, 4);
  // The fields are 4 + 8 + 8 = 20 bytes. With kind and id a proper body is 25 bytes, so the length
  // of 26 below has one byte too many.
  const std::vector<uint8_t> message = cat({le(peer::kArith, 4), le(7, 8), le(5, 8)});
  // These are 28 bytes. With kind, id and the 4-byte data size, a body without data is 37 bytes;
  // 37 + 4 declares four bytes of data.
  const std::vector<uint8_t> copyHead = cat({le(WM_COPYDATA, 4), le(0, 8), le(0, 8), le(1, 8)});
  wince::ipc::Frame request;
  request.kind = wince::ipc::FrameKind::Send;
  // The reply is matched by this id in the last step.
  request.id = 77;
  request.message = peer::kArith;
  request.wParam = 7;
  request.lParam = 5;
  std::vector<uint8_t> good = wince::ipc::encodeFrame(request);
  wince::ipc::Frame reply;
  reply.kind = wince::ipc::FrameKind::Reply;
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
    bool endsEarly;  // the stream stops inside the frame
  };
  // Where endsEarly is false, the bytes sent are enough to reject the frame, so the connection
  // must close without the client ending its stream. An oversized length has to be refused before
  // a body arrives.
  const std::vector<Case> cases = {
      {"length 0", le(0, 4), false},
      {"length above the largest frame", le(kMaxBody + 1, 4), false},
      {"unknown kind", cat({le(5, 4), kind9, id}), false},
      {"send cut short", cat({le(9, 4), kind1, id, le(peer::kArith, 4)}), false},
      {"send with a byte too many", cat({le(26, 4), kind1, id, message, {0}}), false},
      {"copy data over the cap",
       cat({le(37 + 4, 4), kind1, id, copyHead, le(kMaxCopyData + 1, 4), le(0, 4)}), false},
      {"copy data size not the frame's", cat({le(37 + 4, 4), kind1, id, copyHead, le(10, 4), le(0, 4)}),
       false},
      {"posted copy data", cat({le(37, 4), kind2, id, copyHead, le(0, 4)}), false},
      {"a reply where a request belongs", wince::ipc::encodeFrame(reply), false},
      {"cut off inside a frame", std::vector<uint8_t>(good.begin(), good.end() - 3), true},
      {"a length and nothing more", le(25, 4), true},
  };

  // A client of our own, on a thread of its own while this one pumps.
  std::vector<std::string> failures;
  // This and failures are written by the client thread and read here after join(), so they need no
  // lock.
  int64_t goodResult = 0;
  // Taken here because inside the lambda the call would give the client's thread.
  DWORD me = GetCurrentThreadId();
  std::thread client([&] {
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    std::strncpy(addr.sun_path, path.c_str(), sizeof addr.sun_path - 1);
    auto open = [&] {
      int s = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
      timeval guard{10, 0};  // a hang fails the case instead of the run
      setsockopt(s, SOL_SOCKET, SO_RCVTIMEO, &guard, sizeof guard);
      if (connect(s, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
        close(s);
        return -1;
      }
      return s;
    };
    for (const Case& c : cases) {
      int s = open();
      if (s < 0) {
        failures.push_back(std::string(c.what) + ": cannot connect");
        continue;
      }
      // The other side may close as soon as it has seen the length. MSG_NOSIGNAL turns a write to
      // a closed socket into an error, where SIGPIPE would end the whole test program.
      send(s, c.bytes.data(), c.bytes.size(), MSG_NOSIGNAL);
      // Ends the writing direction alone: the window's side sees the stream stop, and the client
      // can still watch for the close.
      if (c.endsEarly) shutdown(s, SHUT_WR);
      char byte;
      ssize_t n = recv(s, &byte, 1, 0);
      // 0 is an orderly close. A byte received, or -1 after the ten-second guard, counts as a
      // failure.
      if (n != 0) failures.push_back(std::string(c.what) + ": the connection stayed open");
      close(s);
    }
    int s = open();
    if (s >= 0) {
      send(s, good.data(), good.size(), MSG_NOSIGNAL);
      wince::ipc::FrameDecoder d;
      wince::ipc::Frame f;
      uint8_t buf[64];
      ssize_t n;
      // A reply may come in pieces, so bytes are fed in until the decoder has a frame, finds an
      // error, or the stream ends.
      while (d.next(f) == wince::ipc::FrameDecoder::Result::NeedMore &&
             (n = recv(s, buf, sizeof buf, 0)) > 0)
        d.feed(buf, static_cast<size_t>(n));
      if (f.kind == wince::ipc::FrameKind::Reply && f.id == 77) goodResult = f.lParam;
      close(s);
    }
    // Posted whatever the outcome, since the loop below waits for it.
    PostThreadMessageW(me, WM_APP, 0, 0);
  });
  int closedConnections = 0;
  MSG m;
  // Nothing is dispatched, yet the proper request is answered: a message sent from outside is run
  // inside GetMessageW.
  while (GetMessageW(&m, nullptr, 0, 0) > 0 && m.message != WM_APP)
    if (m.message == WM_NULL && m.hwnd == w) closedConnections++;
  client.join();
  // The message after the check is evaluated just on failure, so front() is not called on an empty
  // vector.
  EXPECT_TRUE(failures.empty()) << failures.front();
  EXPECT_EQ(goodResult, peer::arith(7, 5));
  // At least one close for each bad frame. The close of the good connection may or may not be
  // counted before WM_APP ends the loop.
  EXPECT_GE(closedConnections, static_cast<int>(cases.size()));
}

TEST(IpcPeers, OnlyOurOwnUserMayConnect) {
  uid_t us = geteuid();
  struct Case {
    uid_t uid;
    bool allowed;
  };
  // Being root is no pass: uid 0 is refused unless we run as root ourselves, in which case 65534
  // is the stranger.
  const Case cases[] = {{us, true}, {us + 1, false}, {us == 0 ? 65534u : 0u, false}};
  for (const Case& c : cases) {
    ucred cred{getpid(), c.uid, getegid()};
    EXPECT_EQ(wince::detail::credentialAllowed(cred), c.allowed) << c.uid;
  }

  // The same check on a real connection, from this user and from another.
  int listener = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  std::string name = "km-ipc-peer-test-" + std::to_string(getpid());  // abstract: no file
  // Byte 0 of the path stays zero, which marks the name as abstract.
  std::memcpy(addr.sun_path + 1, name.c_str(), name.size());
  // In an abstract name every counted byte belongs to the name, so the length must stop at its
  // last character and leave out the zeros behind it.
  socklen_t len = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + name.size());
  ASSERT_EQ(bind(listener, reinterpret_cast<sockaddr*>(&addr), len), 0);
  ASSERT_EQ(listen(listener, 4), 0);

  int own = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  // The backlog lets connect finish before accept is called, so one thread can play both sides.
  ASSERT_EQ(connect(own, reinterpret_cast<sockaddr*>(&addr), len), 0);
  int accepted = accept(listener, nullptr, nullptr);
  EXPECT_TRUE(wince::detail::peerAllowed(accepted));
  close(accepted);
  close(own);

  if (us != 0) {
    close(listener);
    GTEST_SKIP() << "a connection from another user needs root here";
  }
  pid_t child = fork();
  if (child == 0) {  // system calls only until _exit
    // The group goes first: after setuid the process is no longer allowed to change it. The exit
    // codes 2, 3 and 4 tell which step failed.
    if (setgid(65534) != 0 || setuid(65534) != 0) _exit(2);
    int s = socket(AF_UNIX, SOCK_STREAM, 0);
    if (connect(s, reinterpret_cast<sockaddr*>(&addr), len) != 0) _exit(3);
    char byte;
    ssize_t n = read(s, &byte, 1);  // until the parent has looked
    _exit(n == 0 ? 0 : 4);
  }
  ASSERT_GT(child, 0);
  accepted = accept(listener, nullptr, nullptr);
  ASSERT_GE(accepted, 0);
  EXPECT_FALSE(wince::detail::peerAllowed(accepted));
  // Closing gives the child's read its end of file. It must come before waitpid, or parent and
  // child would wait for each other.
  close(accepted);
  int st = 0;
  waitpid(child, &st, 0);
  EXPECT_TRUE(WIFEXITED(st) && WEXITSTATUS(st) == 0) << st;
  close(listener);
}

TEST(IpcFolder, MustBeAPrivateFolderOfOurOwn) {
  TempFolder t;
  std::filesystem::create_directories(t.path() + "/target");
  t.touch("file");
  // The link leads to a proper folder of our own, so its refusal below is due to the link itself.
  std::filesystem::create_directory_symlink(t.path() + "/target", t.path() + "/link");
  std::filesystem::create_directories(t.path() + "/open");
  // Set explicitly because the mode given at creation depends on the umask.
  chmod((t.path() + "/open").c_str(), 0755);
  struct Case {
    std::string path;
    bool usable;
  };
  const Case cases[] = {
      {t.path() + "/new/deeper/ipc", true},
      {t.path() + "/open", true},  // ours: made 0700
      {t.path() + "/file", false},
      {t.path() + "/link", false},
      {"relative/ipc", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(wince::detail::makePrivateFolder(c.path, "test folder"), c.usable) << c.path;
    struct stat st;
    if (c.usable) {
      ASSERT_EQ(lstat(c.path.c_str(), &st), 0);
      // The mask takes in the set-id and sticky bits, so none of those may be left on either.
      EXPECT_EQ(st.st_mode & 07777, 0700u) << c.path;
    }
  }
  std::filesystem::create_directories(t.path() + "/foreign");
  uid_t other = geteuid() == 65534 ? 65533 : 65534;
  // Giving a folder away normally needs root; without it this check is passed over. A group of -1
  // leaves the group as it is.
  if (chown((t.path() + "/foreign").c_str(), other, static_cast<gid_t>(-1)) == 0) {
    EXPECT_FALSE(wince::detail::makePrivateFolder(t.path() + "/foreign", "test folder"));
  }

  // A window made with an unusable folder is still a window; nothing is
  // published through the link.
  ScopedEnv env;
  env.set("KM_IPC_ROOT", (t.path() + "/link").c_str()).reload();
  WNDCLASSW wc{};
  wc.lpfnWndProc = DefWindowProcW;
  wc.lpszClassName = L"KmIpcFolder";
  ASSERT_NE(RegisterClassW(&wc), 0);
  HWND w = CreateWindowExW(0, L"KmIpcFolder", L"Title", 0, 0, 0, 1, 1, nullptr, nullptr, nullptr,
                           nullptr);
  EXPECT_NE(w, nullptr);
  // The link's target would hold the socket if the folder had been used despite the refusal.
  EXPECT_TRUE(std::filesystem::is_empty(t.path() + "/target"));
  DestroyWindow(w);
  UnregisterClassW(L"KmIpcFolder", nullptr);
}

TEST(IpcEndpoint, NamesAreHashesOfClassAndTitleIgnoringCase) {
  const std::string root = "/r";
  std::string base = endpointPath(root, L"VantoMelodrome", L"VantoMelodrome");
  EXPECT_EQ(base.rfind("/r/w", 0), 0u);
  // The name is "w" and 16 characters, 20 in all with this root, whatever the length of class and
  // title. That matters because a socket path has little room.
  EXPECT_EQ(base.size(), std::string("/r/w").size() + 16);
  EXPECT_EQ(endpointPath(root, L"vantomelodrome", L"VANTOMELODROME"), base);
  std::wstring longTitle(10000, L'x');
  // In the second pair, class and title joined together spell the same text as the base pair, so
  // the hash must also depend on where one ends and the other begins.
  const std::pair<const wchar_t*, const wchar_t*> others[] = {
      {L"VantoMelodrome", L"VantoMelodrome "},
      {L"VantoMelodromeV", L"antoMelodrome"},  // the split between the two counts
      {L"VantorelClass", L"Vantorel - Kestrelmoor"},
      {L"A", L"/../../etc/passwd"},
      {L"A", longTitle.c_str()},
  };
  for (const auto& [c, t] : others) {
    std::string p = endpointPath(root, c, t);
    EXPECT_NE(p, base) << wince::detail::narrow(t);
    EXPECT_EQ(p.size(), base.size());
    // The search starts behind the root's slash at index 2. No further slash means that a title
    // such as the one with "/../" cannot lead out of the folder.
    EXPECT_EQ(p.find('/', 3), std::string::npos) << p;
  }
}

TEST(IpcSettings, TheFolderIsTheSameForEveryProgramOfTheUser) {
  const std::string uid = std::to_string(geteuid());
  const std::string uidFolder = "/tmp/kestrelmoor-ipc-" + uid;
  struct Case {
    const char* kmIpcRoot;
    const char* runtimeDir;
    const char* tempRoot;
    const char* tmpdir;
    std::string expected;
  };
  // The order of choice is KM_IPC_ROOT, then XDG_RUNTIME_DIR, then TMPDIR, then /tmp. The shared
  // places get the user id in the name, and a slash at the end of a given folder is dropped.
  const Case cases[] = {
      {nullptr, "/run/user/7", nullptr, nullptr, "/run/user/7/kestrelmoor/ipc"},
      {nullptr, nullptr, nullptr, nullptr, uidFolder},
      {nullptr, nullptr, "/tmp/kestrelmoor-AbC123", nullptr, uidFolder},  // not the temp root's
      {nullptr, nullptr, nullptr, "/var/tmp/", "/var/tmp/kestrelmoor-ipc-" + uid},
      {"/x/ipc/", "/run/user/7", nullptr, nullptr, "/x/ipc"},
  };
  for (const Case& c : cases) {
    ScopedEnv env;
    const wince::Settings& s = env.set("KM_IPC_ROOT", c.kmIpcRoot)
                                   .set("XDG_RUNTIME_DIR", c.runtimeDir)
                                   .set("KM_TEMP_ROOT", c.tempRoot)
                                   .set("TMPDIR", c.tmpdir)
                                   .reload();
    EXPECT_EQ(s.ipcRoot, c.expected);
  }
  // 60000 is the largest value accepted. Zero, anything larger and text behind the number fall
  // back to 2000 rather than to the nearest limit.
  const std::pair<const char*, uint32_t> timeouts[] = {
      {nullptr, 2000}, {"150", 150}, {"60000", 60000}, {"0", 2000}, {"60001", 2000}, {"2s", 2000}};
  for (const auto& [value, expected] : timeouts) {
    ScopedEnv env;
    EXPECT_EQ(env.set("KM_IPC_TIMEOUT", value).reload().ipcTimeoutMs, expected)
        << (value ? value : "(unset)");
  }
}

TEST(CreateProcess, StartsTheProgramWithOurEnvironmentAndNoArguments) {
  ScopedEnv env;
  env.set("KM_TEST_PEER", "inherited").reload();
  std::wstring path;
  for (const char* c = KM_IPC_PEER; *c; ++c) path += static_cast<wchar_t>(*c);
  PROCESS_INFORMATION pi{};
  wchar_t commandLine[] = L"serve";  // not passed on: the peer sees no arguments
  ASSERT_TRUE(CreateProcessW(path.c_str(), commandLine, nullptr, nullptr, FALSE, 0, nullptr,
                             nullptr, nullptr, &pi));
  ASSERT_GT(pi.dwProcessId, 0u);
  int st = 0;
  // The returned process id is that of a direct child, so waitpid can collect it.
  ASSERT_EQ(waitpid(static_cast<pid_t>(pi.dwProcessId), &st, 0),
            static_cast<pid_t>(pi.dwProcessId));
  EXPECT_TRUE(WIFEXITED(st));
  EXPECT_EQ(WEXITSTATUS(st), 42);

  TempFolder t;
  t.touch("not-executable");
  std::wstring folder(t.path().begin(), t.path().end());
  // A missing file, a folder, a file without execute permission and an empty name: each must be
  // reported by the call itself, not by a child that starts and fails.
  const std::wstring bad[] = {L"/no/such/Melodrome.bin", folder, folder + L"/not-executable", L""};
  for (const std::wstring& b : bad)
    EXPECT_FALSE(CreateProcessW(b.c_str(), nullptr, nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                                nullptr, nullptr))
        << wince::detail::narrow(b.c_str());
  EXPECT_FALSE(CreateProcessW(nullptr, nullptr, nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                              nullptr, nullptr));
}

}  // namespace
