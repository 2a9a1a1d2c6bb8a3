// The inter-process channel: endpoints, connections and the channel thread.
//
// A published window listens on a Unix socket in the private channel folder
// (KM_IPC_ROOT). Another program connects when its FindWindowW finds the
// socket, and keeps the connection while it lives; requests go out on it from
// the sending thread, replies come back to the channel thread. One channel
// thread per process does every socket wait: it accepts, reads frames, hands
// requests to the window's thread as sent messages, hands replies (and
// time-outs) to the waiting senders, and closes what is done with. It is not a
// thread the virtual clock waits for.
#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "wince/host.h"
#include "wince/internal.h"
#include "wince/ipc.h"

namespace wince::detail {
namespace {

using Clock = std::chrono::steady_clock;

// A request of ours that waits for its reply.
struct Pending {
  Thread* waiter = nullptr;
  Clock::time_point deadline;
  bool done = false;
  bool timedOut = false;
  bool madeHung = false;  // its time-out made the window count as hung
  bool lost = false;      // the connection went away first
  LRESULT result = 0;
};

struct Connection {
  explicit Connection(int f) : fd(f) {}
  ~Connection() { ::close(fd); }
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;

  const int fd;
  // Set before the connection is shared, then fixed:
  bool incoming = false;  // accepted: requests come in; else ours go out
  HWND window = nullptr;  // incoming: our window; outgoing: the handle standing for theirs
  std::string path;       // outgoing: the endpoint
  std::string who;        // outgoing: their window's class and title, for the log
  // Under the lock:
  bool closed = false;
  // Outgoing: a request timed out and no reply has come since; requests then
  // answer 0 at once. A reply to a request that timed out clears it.
  bool hung = false;
  int unanswered = 0;  // incoming: requests whose reply is not written yet
  uint32_t nextId = 1;
  std::unordered_map<uint32_t, std::shared_ptr<Pending>> pending;
  // The channel thread's only:
  ipc::FrameDecoder decoder;
  // Whole frames go out one at a time.
  std::mutex writeLock;
};
using ConnectionPtr = std::shared_ptr<Connection>;

struct Endpoint {
  explicit Endpoint(int f) : fd(f), owner(::getpid()) {}
  ~Endpoint() { ::close(fd); }
  Endpoint(const Endpoint&) = delete;
  Endpoint& operator=(const Endpoint&) = delete;

  const int fd;
  const pid_t owner;  // a forked child has a copy of the list: not its endpoints
  HWND window = nullptr;
  std::string path;
  int signalSlot = -1;  // see the signal handlers below
  dev_t dev = 0;
  ino_t ino = 0;
  uint32_t timeoutMs = 0;  // for the replies written on its connections
  bool closed = false;     // under the lock
};
using EndpointPtr = std::shared_ptr<Endpoint>;

struct Channel {
  std::vector<ConnectionPtr> connections;
  std::vector<EndpointPtr> endpoints;
  std::unordered_set<std::string> warned;  // unusable folders already reported
  bool running = false;
  std::atomic<int> wakeFd{-1};
};

// Never destroyed: the channel thread runs until the process ends.
Channel& channel() {
  static Channel* c = new Channel;
  return *c;
}

void wakeChannel() {
  int fd = channel().wakeFd.load();
  uint64_t one = 1;
  if (fd >= 0 && ::write(fd, &one, sizeof one) < 0) {
    // Full or gone: the channel thread is awake anyway.
  }
}

timeval timevalOf(uint32_t ms) {
  return timeval{static_cast<time_t>(ms / 1000), static_cast<suseconds_t>((ms % 1000) * 1000)};
}

bool sendAll(int fd, const std::vector<uint8_t>& bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = ::send(fd, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    done += static_cast<size_t>(n);
  }
  return true;
}

bool writeFrame(Connection& c, const ipc::Frame& f) {
  std::vector<uint8_t> bytes = ipc::encodeFrame(f);
  std::lock_guard<std::mutex> g(c.writeLock);
  return sendAll(c.fd, bytes);
}

// The peer hung up or the socket failed.
bool peerGone(int fd) {
  pollfd p{fd, POLLIN | POLLRDHUP, 0};
  if (::poll(&p, 1, 0) < 0) return false;
  return (p.revents & (POLLHUP | POLLRDHUP | POLLERR | POLLNVAL)) != 0;
}

// Marks the connection done with: the peer sees it close (once the replies it
// still waits for are written: a window that destroys itself answers the
// message that made it do so), our waiters get 0. The channel thread lets go
// of it later. Under the lock.
void closeConnection(Connection& c) {
  if (c.closed) return;
  c.closed = true;
  if (c.unanswered == 0) ::shutdown(c.fd, SHUT_RDWR);
  for (auto& [id, p] : c.pending) {
    p->done = true;
    p->lost = true;
    if (p->waiter) grant(p->waiter, WAIT_OBJECT_0);
  }
  c.pending.clear();
}

// Under the lock.
ConnectionPtr outgoingFor(HWND handle) {
  for (const ConnectionPtr& c : channel().connections)
    if (!c->incoming && c->window == handle) return c;
  return nullptr;
}

// ---- the channel thread ------------------------------------------------------------

// Without the lock. The peer of an incoming connection going away is told to
// the window as a WM_NULL: a message loop that waits for something to happen
// wakes and can look around.
void dropConnection(const ConnectionPtr& c) {
  HWND notify = nullptr;
  {
    Lock lk(kernelLock());
    if (c->closed) return;
    closeConnection(*c);
    if (c->incoming) notify = c->window;
  }
  if (notify) postFromProcess(notify, WM_NULL, 0, 0);
}

// False: the frame does not belong on this connection.
bool handleFrame(const ConnectionPtr& c, ipc::Frame& f) {
  using ipc::FrameKind;
  if (!c->incoming) {
    if (f.kind != FrameKind::Reply) {
      log("ipc: a request came on a connection that carries only replies; closed");
      return false;
    }
    Lock lk(kernelLock());
    auto it = c->pending.find(f.id);
    if (it == c->pending.end()) {  // it timed out already: the window answers again
      const bool wasHung = c->hung;
      c->hung = false;
      lk.unlock();
      if (wasHung) log("ipc: %s answers again", c->who.c_str());
      return true;
    }
    Pending& p = *it->second;
    p.result = static_cast<LRESULT>(f.lParam);
    p.done = true;
    if (p.waiter) grant(p.waiter, WAIT_OBJECT_0);
    c->pending.erase(it);
    return true;
  }
  if (f.kind == FrameKind::Send || f.kind == FrameKind::Foreground) {
    Lock lk(kernelLock());
    c->unanswered++;
  }
  auto reply = [c, id = f.id](LRESULT result) {
    ipc::Frame r;
    r.kind = ipc::FrameKind::Reply;
    r.id = id;
    r.lParam = static_cast<int64_t>(result);
    writeFrame(*c, r);  // a peer gone meanwhile has nobody left to tell
    Lock lk(kernelLock());
    if (--c->unanswered == 0 && c->closed) ::shutdown(c->fd, SHUT_RDWR);
  };
  switch (f.kind) {
    case FrameKind::Send:
      if (!sendFromProcess(c->window, f, reply)) reply(0);
      return true;
    case FrameKind::Post:
      postFromProcess(c->window, f.message, static_cast<WPARAM>(f.wParam),
                      static_cast<LPARAM>(f.lParam));
      return true;
    case FrameKind::Foreground:
      reply(foregroundFromProcess(c->window) ? 1 : 0);
      return true;
    case FrameKind::Reply:
      break;
  }
  log("ipc: a reply came where a request was expected; closed");
  return false;
}

void readFrom(const ConnectionPtr& c, std::vector<uint8_t>& chunk) {
  ssize_t n = ::recv(c->fd, chunk.data(), chunk.size(), MSG_DONTWAIT);
  if (n < 0) {
    if (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR) return;
    log("ipc: reading a connection failed: %s; closed", std::strerror(errno));
    dropConnection(c);
    return;
  }
  if (n == 0) {
    if (c->decoder.pending() > 0)
      log("ipc: a connection ended inside a frame (%zu bytes); closed", c->decoder.pending());
    dropConnection(c);
    return;
  }
  c->decoder.feed(chunk.data(), static_cast<size_t>(n));
  for (;;) {
    ipc::Frame f;
    ipc::FrameDecoder::Result r = c->decoder.next(f);
    if (r == ipc::FrameDecoder::Result::NeedMore) return;
    if (r == ipc::FrameDecoder::Result::Bad) {
      log("ipc: malformed frame: %s; connection closed", c->decoder.error().c_str());
      dropConnection(c);
      return;
    }
    if (!handleFrame(c, f)) {
      dropConnection(c);
      return;
    }
  }
}

// Takes the connections waiting on the endpoint. Under the lock, so that an
// accepted connection is never out of sight of unpublishWindow (the listening
// socket does not block).
void acceptOn(const EndpointPtr& ep) {
  while (!ep->closed) {
    int fd = ::accept4(ep->fd, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd < 0) {
      if (errno == EINTR || errno == ECONNABORTED) continue;
      if (errno != EAGAIN && errno != EWOULDBLOCK)
        log("ipc: accepting a connection failed: %s", std::strerror(errno));
      return;
    }
    if (!peerAllowed(fd)) {
      ::close(fd);
      continue;
    }
    timeval tv = timevalOf(ep->timeoutMs);
    ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &tv, sizeof tv);
    auto c = std::make_shared<Connection>(fd);
    c->incoming = true;
    c->window = ep->window;
    channel().connections.push_back(std::move(c));
  }
}

// Ends the waits whose time is up; answers how long poll may sleep (-1: no
// limit). Under the lock.
int expireRequests() {
  Clock::time_point now = Clock::now();
  bool any = false;
  Clock::time_point earliest{};
  for (const ConnectionPtr& c : channel().connections) {
    for (auto it = c->pending.begin(); it != c->pending.end();) {
      Pending& p = *it->second;
      if (p.deadline <= now) {
        p.timedOut = true;
        p.madeHung = !c->hung;
        c->hung = true;
        p.done = true;
        if (p.waiter) grant(p.waiter, WAIT_OBJECT_0);
        it = c->pending.erase(it);
        continue;
      }
      if (!any || p.deadline < earliest) earliest = p.deadline;
      any = true;
      ++it;
    }
  }
  if (!any) return -1;
  auto ms = std::chrono::ceil<std::chrono::milliseconds>(earliest - now).count();
  return static_cast<int>(std::clamp<decltype(ms)>(ms, 0, 60000));
}

void* channelMain(void*) {
  self();  // our record exists before any lock is taken (the log needs it)
  std::vector<uint8_t> chunk(ipc::kMaxBody + 4);
  std::vector<pollfd> fds;
  std::vector<EndpointPtr> endpoints;
  std::vector<ConnectionPtr> connections;
  for (;;) {
    int timeout;
    fds.clear();
    endpoints.clear();
    connections.clear();
    {
      Lock lk(kernelLock());
      Channel& ch = channel();
      timeout = expireRequests();
      std::erase_if(ch.endpoints, [](const EndpointPtr& e) { return e->closed; });
      std::erase_if(ch.connections, [](const ConnectionPtr& c) { return c->closed; });
      fds.push_back(pollfd{ch.wakeFd.load(), POLLIN, 0});
      for (const EndpointPtr& e : ch.endpoints) {
        fds.push_back(pollfd{e->fd, POLLIN, 0});
        endpoints.push_back(e);
      }
      for (const ConnectionPtr& c : ch.connections) {
        fds.push_back(pollfd{c->fd, POLLIN, 0});
        connections.push_back(c);
      }
    }
    int n = ::poll(fds.data(), fds.size(), timeout);
    if (n < 0) {
      if (errno != EINTR) log("ipc: poll failed: %s", std::strerror(errno));
      continue;
    }
    if (fds[0].revents & POLLIN) {
      uint64_t count;
      if (::read(fds[0].fd, &count, sizeof count) < 0) {
        // Nothing to read after all.
      }
    }
    for (size_t i = 0; i < endpoints.size(); ++i) {
      if (!fds[1 + i].revents) continue;
      Lock lk(kernelLock());
      acceptOn(endpoints[i]);
    }
    for (size_t i = 0; i < connections.size(); ++i)
      if (fds[1 + endpoints.size() + i].revents) readFrom(connections[i], chunk);
  }
  return nullptr;
}

// Starts the channel thread once; false when it cannot run. Under the lock.
bool ensureRunning() {
  Channel& ch = channel();
  if (ch.running) return true;
  int fd = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
  if (fd < 0) {
    log("ipc: cannot create the channel's wake-up: %s", std::strerror(errno));
    return false;
  }
  ch.wakeFd.store(fd);
  pthread_attr_t attr;
  pthread_attr_init(&attr);
  pthread_attr_setdetachstate(&attr, PTHREAD_CREATE_DETACHED);
  pthread_t thread;
  int rc = pthread_create(&thread, &attr, channelMain, nullptr);
  pthread_attr_destroy(&attr);
  if (rc != 0) {
    log("ipc: cannot start the channel thread: %s", std::strerror(rc));
    ::close(fd);
    ch.wakeFd.store(-1);
    return false;
  }
  ch.running = true;
  return true;
}

// ---- the way out -----------------------------------------------------------------
// A process that ends by a signal (a terminal's Ctrl-C, kill, an abort) must
// not leave its endpoints behind either. The handlers may only make system
// calls, so the paths are kept here, in plain storage, for as long as they
// are published; a slot is written before it is marked live. `state` is read
// and written with the atomic built-ins (the handler may not call into a
// sanitizer's run-time, which std::atomic's members may do).
constexpr int kSignalSlots = 16;
struct SignalSlot {
  int state = 0;  // 0 free, 1 being written, 2 live
  pid_t owner = 0;
  char path[sizeof(sockaddr_un::sun_path)] = {};
};
SignalSlot gSignalSlots[kSignalSlots];
constexpr int kEndingSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGABRT, SIGSEGV, SIGBUS};

#if defined(__SANITIZE_THREAD__)
#define KM_THREAD_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define KM_THREAD_SANITIZER 1
#endif
#endif

// Bare system calls only, and no sanitizer instrumentation: under
// ThreadSanitizer the kernel runs this handler directly (divertToOwnHandler),
// wherever the thread was, even inside the sanitizer's run-time.
__attribute__((no_sanitize("thread"))) void removeEndpointsAndDie(int sig) {
  const pid_t me = static_cast<pid_t>(::syscall(SYS_getpid));
  for (SignalSlot& slot : gSignalSlots)
    if (__atomic_load_n(&slot.state, __ATOMIC_ACQUIRE) == 2 && slot.owner == me)
      ::syscall(SYS_unlinkat, AT_FDCWD, slot.path, 0);
  // The handler was reset on entry and the signal is not blocked: this ends
  // the process as the signal would have.
  ::syscall(SYS_tgkill, me, static_cast<pid_t>(::syscall(SYS_gettid)), sig);
}

// ThreadSanitizer puts a handler of its own in front of the program's and
// runs the program's one only at the receiving thread's next intercepted
// call; a signal that reaches it there is at times never passed on at all,
// and the process lives on without its handler. This makes the kernel call
// ours itself: the entry that sigaction made (with the sanitizer's handler)
// keeps our flags and libc's return trampoline, with our handler in its place.
// The kernel's layout of the entry; the mask is the kernel's 64 signals.
struct KernelSignalAction {
  void (*handler)(int);
  unsigned long flags;
  void (*restorer)();
  uint64_t mask;
};
void divertToOwnHandler(int sig) {
#ifdef KM_THREAD_SANITIZER
  KernelSignalAction entry{};
  if (::syscall(SYS_rt_sigaction, sig, nullptr, &entry, sizeof entry.mask) != 0) return;
  entry.handler = removeEndpointsAndDie;
  entry.flags &= ~static_cast<unsigned long>(SA_SIGINFO);  // ours takes the number only
  entry.mask = 0;
  ::syscall(SYS_rt_sigaction, sig, &entry, nullptr, sizeof entry.mask);
#else
  (void)sig;
#endif
}

// Installs the handler for each ending signal that nobody handles yet (a
// sanitizer, a test framework and the program itself keep theirs).
void installEndingHandlers() {
  static std::once_flag once;
  std::call_once(once, [] {
    for (int sig : kEndingSignals) {
      struct sigaction old {};
      if (::sigaction(sig, nullptr, &old) != 0 || (old.sa_flags & SA_SIGINFO) ||
          old.sa_handler != SIG_DFL)
        continue;
      struct sigaction action {};
      action.sa_handler = removeEndpointsAndDie;
      sigemptyset(&action.sa_mask);
      action.sa_flags = SA_RESETHAND | SA_NODEFER;
      if (::sigaction(sig, &action, nullptr) == 0) divertToOwnHandler(sig);
    }
  });
}

// A slot for `path`, or -1 when all are taken (the endpoint is then left
// behind by a signal, and the next publisher removes it as stale).
int claimSignalSlot(const std::string& path) {
  if (path.size() >= sizeof(SignalSlot::path)) return -1;
  for (int i = 0; i < kSignalSlots; ++i) {
    int expected = 0;
    SignalSlot& slot = gSignalSlots[i];
    if (!__atomic_compare_exchange_n(&slot.state, &expected, 1, false, __ATOMIC_ACQ_REL,
                                     __ATOMIC_ACQUIRE))
      continue;
    slot.owner = ::getpid();
    std::memcpy(slot.path, path.c_str(), path.size() + 1);
    __atomic_store_n(&slot.state, 2, __ATOMIC_RELEASE);
    return i;
  }
  return -1;
}

void releaseSignalSlot(int i) {
  if (i >= 0) __atomic_store_n(&gSignalSlots[i].state, 0, __ATOMIC_RELEASE);
}

// Removes the endpoint's name if it is still ours. Under the lock.
void unlinkEndpoint(Endpoint& ep) {
  struct stat st;
  if (::lstat(ep.path.c_str(), &st) == 0 && st.st_dev == ep.dev && st.st_ino == ep.ino)
    ::unlink(ep.path.c_str());
  releaseSignalSlot(ep.signalSlot);
  ep.signalSlot = -1;
}

// ---- endpoints and folders -----------------------------------------------------------

// What is wrong with the channel folder (after making it), or "".
std::string folderProblem(const std::string& path) {
  if (path.empty() || path[0] != '/') return "it is not an absolute path";
  for (size_t slash = path.find('/', 1);; slash = path.find('/', slash + 1)) {
    std::string part = path.substr(0, slash);
    if (::mkdir(part.c_str(), 0700) != 0 && errno != EEXIST)
      return std::string("it cannot be created: ") + std::strerror(errno);
    if (slash == std::string::npos) break;
  }
  struct stat st;
  if (::lstat(path.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::geteuid())
    return "it is not a folder of our own";
  if ((st.st_mode & 07777) != 0700) {
    if (::chmod(path.c_str(), 0700) != 0 || ::lstat(path.c_str(), &st) != 0 ||
        (st.st_mode & 07777) != 0700)
      return "it cannot be made private (mode 0700)";
  }
  return "";
}

// The channel folder is usable; a problem is logged once per folder.
bool folderUsable(const std::string& root) {
  std::string problem = folderProblem(root);
  if (problem.empty()) return true;
  bool first;
  {
    Lock lk(kernelLock());
    first = channel().warned.insert(root).second;
  }
  if (first)
    log("ipc: the channel folder %s is refused: %s; windows of other programs are not reached",
        root.c_str(), problem.c_str());
  return false;
}

bool addressOf(const std::string& path, sockaddr_un& addr) {
  std::memset(&addr, 0, sizeof addr);
  addr.sun_family = AF_UNIX;
  if (path.size() >= sizeof addr.sun_path) return false;
  std::memcpy(addr.sun_path, path.c_str(), path.size() + 1);
  return true;
}

// A connected socket, or -1 with errno set.
int connectTo(const std::string& path, uint32_t timeoutMs) {
  sockaddr_un addr;
  if (!addressOf(path, addr)) {
    errno = ENAMETOOLONG;
    return -1;
  }
  int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return -1;
  timeval tv = timevalOf(timeoutMs);
  ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &tv, sizeof tv);  // also bounds connect
  if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
    int e = errno;
    ::close(fd);
    errno = e;
    return -1;
  }
  return fd;
}

// A socket nobody listens on any more: its program ended without removing it.
void removeStale(const std::string& path, const struct stat& seen) {
  struct stat now;
  if (::lstat(path.c_str(), &now) != 0 || now.st_dev != seen.st_dev || now.st_ino != seen.st_ino)
    return;  // replaced meanwhile
  if (::unlink(path.c_str()) == 0) log("ipc: removed the stale endpoint %s", path.c_str());
}

uint64_t fnv1a(uint64_t h, const std::wstring& s) {
  for (wchar_t c : s) {
    uint32_t u = static_cast<uint32_t>(c);
    for (int i = 0; i < 4; ++i) {
      h ^= (u >> (8 * i)) & 0xFFu;
      h *= 0x100000001B3ull;
    }
  }
  return h;
}

// Sends a request that has a reply and waits for it.
std::optional<LRESULT> request(HWND window, ipc::Frame f, const char* what) {
  uint32_t timeoutMs = settings().ipcTimeoutMs;
  Thread* me = self();
  auto p = std::make_shared<Pending>();
  ConnectionPtr c;
  {
    Lock lk(kernelLock());
    c = outgoingFor(window);
    if (!c) return std::nullopt;
    if (c->closed || c->hung) return 0;
    f.id = c->nextId++;
    if (c->nextId == 0) c->nextId = 1;
    p->waiter = me;
    p->deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    c->pending[f.id] = p;
  }
  wakeChannel();  // it sleeps no longer than the new deadline
  if (!writeFrame(*c, f)) {
    int e = errno;
    {
      Lock lk(kernelLock());
      closeConnection(*c);  // the stream may hold half a frame now
    }
    log("%s: writing to the other program failed: %s; 0", what, std::strerror(e));
    return 0;
  }
  Lock lk(kernelLock());
  waitRunningSentMessages(lk, me, p->done);
  bool timedOut = p->timedOut, madeHung = p->madeHung, lost = p->lost;
  LRESULT result = p->result;
  lk.unlock();
  if (madeHung)
    log("%s: no reply to message 0x%X within %u ms; 0. From now on %s counts as hung: "
        "messages to it answer 0 at once until it answers again",
        what, f.message, timeoutMs, c->who.c_str());
  else if (timedOut)
    log("%s: no reply to message 0x%X within %u ms; 0", what, f.message, timeoutMs);
  else if (lost)
    log("%s: the other program went away before it replied; 0", what);
  return result;
}

}  // namespace

// ---- for the window layer ---------------------------------------------------------------

std::string endpointPath(const std::string& root, const wchar_t* className, const wchar_t* title) {
  uint64_t h = 0xCBF29CE484222325ull;
  h = fnv1a(h, foldCase(className));
  h = fnv1a(h, std::wstring(1, L'\0'));
  h = fnv1a(h, foldCase(title));
  char name[24];
  std::snprintf(name, sizeof name, "/w%016llx", static_cast<unsigned long long>(h));
  return root + name;
}

bool makePrivateFolder(const std::string& path, const char* what) {
  std::string problem = folderProblem(path);
  if (problem.empty()) return true;
  log("%s %s is refused: %s", what, path.c_str(), problem.c_str());
  return false;
}

bool credentialAllowed(const ucred& peer) { return peer.uid == ::geteuid(); }

bool peerAllowed(int fd) {
  ucred cred{};
  socklen_t len = sizeof cred;
  if (::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &len) != 0 || len != sizeof cred) {
    log("ipc: cannot read the credential of a peer: %s; refused", std::strerror(errno));
    return false;
  }
  if (!credentialAllowed(cred)) {
    log("ipc: refused a connection from uid %u (process %d): not our user",
        static_cast<unsigned>(cred.uid), static_cast<int>(cred.pid));
    return false;
  }
  return true;
}

void publishWindow(HWND window, const std::wstring& className, const std::wstring& title) {
  const Settings& s = settings();
  std::string root = s.ipcRoot;
  uint32_t timeoutMs = s.ipcTimeoutMs;
  if (!folderUsable(root)) return;
  std::string path = endpointPath(root, className.c_str(), title.c_str());
  std::string who = "the window of class " + narrow(className.c_str()) + " titled \"" +
                    narrow(title.c_str()) + "\"";
  sockaddr_un addr;
  if (!addressOf(path, addr)) {
    log("ipc: the endpoint path %s is too long; %s is not published", path.c_str(), who.c_str());
    return;
  }
  // The socket listens under a name of its own first and only then appears
  // under the window's name (a hard link, which never replaces a file): a
  // client must never find the endpoint bound but not yet listening, since
  // it would take a refused connection for a stale endpoint and remove it.
  static std::atomic<unsigned> pendingCount{0};
  const std::string pending = root + "/p" + std::to_string(::getpid()) + "-" +
                              std::to_string(pendingCount.fetch_add(1));
  sockaddr_un pendingAddr;
  if (!addressOf(pending, pendingAddr)) {
    log("ipc: the endpoint path %s is too long; %s is not published", pending.c_str(),
        who.c_str());
    return;
  }
  int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (fd < 0) {
    log("ipc: no socket for %s: %s", who.c_str(), std::strerror(errno));
    return;
  }
  ::unlink(pending.c_str());
  if (::bind(fd, reinterpret_cast<sockaddr*>(&pendingAddr), sizeof pendingAddr) != 0 ||
      ::listen(fd, 16) != 0) {
    log("ipc: cannot listen for %s: %s", who.c_str(), std::strerror(errno));
    ::unlink(pending.c_str());
    ::close(fd);
    return;
  }
  for (bool retried = false;; retried = true) {
    if (::link(pending.c_str(), path.c_str()) == 0) break;
    int e = errno;
    struct stat st;
    if (e == EEXIST && !retried && ::lstat(path.c_str(), &st) == 0) {
      int probe = connectTo(path, timeoutMs);
      if (probe >= 0) {
        ::close(probe);
        ::unlink(pending.c_str());
        ::close(fd);
        log("ipc: another window already has the endpoint of %s; this one is not published",
            who.c_str());
        return;
      }
      if (errno == ECONNREFUSED) {
        removeStale(path, st);
        continue;
      }
    }
    log("ipc: cannot publish %s at %s: %s", who.c_str(), path.c_str(), std::strerror(e));
    ::unlink(pending.c_str());
    ::close(fd);
    return;
  }
  ::unlink(pending.c_str());
  struct stat st;
  if (::lstat(path.c_str(), &st) != 0) {
    log("ipc: cannot listen for %s: %s", who.c_str(), std::strerror(errno));
    ::close(fd);
    return;
  }
  auto ep = std::make_shared<Endpoint>(fd);
  ep->window = window;
  ep->path = path;
  ep->dev = st.st_dev;
  ep->ino = st.st_ino;
  ep->timeoutMs = timeoutMs;
  installEndingHandlers();
  {
    Lock lk(kernelLock());
    if (!ensureRunning()) {
      ::unlink(path.c_str());
      return;  // the endpoint closes its socket
    }
    ep->signalSlot = claimSignalSlot(path);
    channel().endpoints.push_back(std::move(ep));
  }
  wakeChannel();
}

// When this returns, no other program can reach the window any more: the
// endpoint is gone, and every connection to it, accepted or still waiting to
// be, has closed.
void unpublishWindow(HWND window) {
  // Called when a thread ends too: no logging here.
  {
    Lock lk(kernelLock());
    Channel& ch = channel();
    EndpointPtr ep;
    for (const EndpointPtr& e : ch.endpoints)
      if (e->window == window && !e->closed) ep = e;
    if (!ep) return;
    ep->closed = true;
    unlinkEndpoint(*ep);
    for (int fd; (fd = ::accept4(ep->fd, nullptr, nullptr, SOCK_CLOEXEC)) >= 0 ||
                 errno == EINTR || errno == ECONNABORTED;)
      if (fd >= 0) ::close(fd);
    for (const ConnectionPtr& c : ch.connections)
      if (c->incoming && c->window == window) closeConnection(*c);
  }
  wakeChannel();
}

void withdrawAllWindows() {
  Lock lk(kernelLock());
  for (const EndpointPtr& ep : channel().endpoints)
    if (!ep->closed && ep->owner == ::getpid()) {
      ep->closed = true;
      unlinkEndpoint(*ep);
    }
}

HWND findWindowOfProcess(const wchar_t* className, const wchar_t* title) {
  const Settings& s = settings();
  std::string root = s.ipcRoot;
  uint32_t timeoutMs = s.ipcTimeoutMs;
  std::string path = endpointPath(root, className, title);
  self();
  {
    Lock lk(kernelLock());
    for (const ConnectionPtr& c : channel().connections) {
      if (c->incoming || c->closed || c->path != path) continue;
      if (!peerGone(c->fd)) return c->window;
      closeConnection(*c);
    }
  }
  if (!folderUsable(root)) return nullptr;
  struct stat st;
  if (::lstat(path.c_str(), &st) != 0) return nullptr;
  if (!S_ISSOCK(st.st_mode)) {
    log("ipc: %s is not a socket; ignored", path.c_str());
    return nullptr;
  }
  int fd = connectTo(path, timeoutMs);
  if (fd < 0) {
    if (errno == ECONNREFUSED)
      removeStale(path, st);
    else if (errno != ENOENT)
      log("ipc: cannot connect to %s: %s", path.c_str(), std::strerror(errno));
    return nullptr;
  }
  if (!peerAllowed(fd)) {
    ::close(fd);
    return nullptr;
  }
  auto c = std::make_shared<Connection>(fd);
  c->path = path;
  c->who = "the window of class " + narrow(className) + " titled \"" + narrow(title) + "\"";
  HWND handle;
  {
    Lock lk(kernelLock());
    Channel& ch = channel();
    for (const ConnectionPtr& other : ch.connections)  // another thread was quicker
      if (!other->incoming && !other->closed && other->path == path) return other->window;
    if (!ensureRunning()) return nullptr;
    c->window = handle = newWindowHandle();
    ch.connections.push_back(std::move(c));
  }
  wakeChannel();
  return handle;
}

std::optional<LRESULT> sendToProcess(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  {
    Lock lk(kernelLock());
    if (!outgoingFor(window)) return std::nullopt;
  }
  ipc::Frame f;
  f.kind = ipc::FrameKind::Send;
  f.message = message;
  f.wParam = wParam;
  f.lParam = lParam;
  if (message == WM_COPYDATA) {
    const auto* cds = reinterpret_cast<const COPYDATASTRUCT*>(lParam);
    if (!cds || (cds->cbData > 0 && !cds->lpData)) {
      log("SendMessageW: WM_COPYDATA without its data; not sent");
      return 0;
    }
    if (cds->cbData > ipc::kMaxCopyData) {
      log("SendMessageW: WM_COPYDATA of %u bytes is over the channel's cap of %u; not sent",
          static_cast<unsigned>(cds->cbData), ipc::kMaxCopyData);
      return 0;
    }
    const uint8_t* p = static_cast<const uint8_t*>(cds->lpData);
    f.lParam = 0;
    f.dwData = cds->dwData;
    f.data.assign(p, p + cds->cbData);
  }
  return request(window, std::move(f), "SendMessageW");
}

std::optional<bool> postToProcess(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  ConnectionPtr c;
  {
    Lock lk(kernelLock());
    c = outgoingFor(window);
    if (!c) return std::nullopt;
    if (c->closed) return false;
  }
  if (message == WM_COPYDATA) {
    log("PostMessageW: WM_COPYDATA can only be sent; not posted");
    return false;
  }
  ipc::Frame f;
  f.kind = ipc::FrameKind::Post;
  f.message = message;
  f.wParam = wParam;
  f.lParam = lParam;
  if (writeFrame(*c, f)) return true;
  Lock lk(kernelLock());
  closeConnection(*c);
  return false;
}

std::optional<bool> foregroundOfProcess(HWND window) {
  ipc::Frame f;
  f.kind = ipc::FrameKind::Foreground;
  std::optional<LRESULT> r = request(window, std::move(f), "SetForegroundWindow");
  if (!r) return std::nullopt;
  return *r != 0;
}

bool isWindowOfProcess(HWND window) {
  Lock lk(kernelLock());
  ConnectionPtr c = outgoingFor(window);
  return c && !c->closed && !peerGone(c->fd);
}

}  // namespace wince::detail
