// Support of the connection tests: a runtime fixture with the constant
// strings the connections use, and a TCP server on the loopback address that
// the tests start themselves. Every wait of the server is bounded and it
// stops by itself, so a test that goes wrong fails instead of hanging.
#pragma once

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "runtime/core/Application.h"
#include "runtime/lang/ConstantStrings.h"
#include "runtime/lang/String.h"
#include "runtime/lang/java_lang_Throwable.h"
#include "tests/support/runtime/RuntimeContext.h"
#include "wince/win32.h"

namespace conn_test {

// ---- texts --------------------------------------------------------------------------

inline String* str(const char* s) { return String::fromCString(s); }
inline std::string text(String* s) { return s ? String::toNativeString(s) : std::string("(null)"); }

// The exception left pending, taken: its class (0 for none).
inline int takePending() {
  Object* e = Application::getPendingException();
  Application::setPendingException(nullptr);
  return e ? e->classId() : 0;
}

// ---- the fixture ----------------------------------------------------------------------

// Constant strings: 1 the default message, 136-138 the message type names.
inline String* testConstant(int32_t index) {
  switch (index) {
    case 1:
      return String::fromCString("");
    case 136:
      return String::fromCString("text");
    case 137:
      return String::fromCString("binary");
    case 138:
      return String::fromCString("multipart");
    default:
      return nullptr;
  }
}

class ConnectionTest : public rt::RuntimeTest {
 protected:
  void SetUp() override {
    rt::RuntimeTest::SetUp();
    setConstantStringSource(&testConstant);
    // This thread counts for the virtual clock from now on, as every thread
    // that makes connections in the program does.
    Sleep(0);
  }
  void TearDown() override {
    Application::setPendingException(nullptr);
    // Finalize everything, so that the connections let their native parts go.
    om->gc(ObjectManager::kFreeAll);
    setConstantStringSource(nullptr);
    rt::RuntimeTest::TearDown();
  }
};

// ---- socket helpers ---------------------------------------------------------------------

using Clock = std::chrono::steady_clock;
constexpr int kWaitMs = 5000;  // the longest any single wait of a server lasts

// Waits for `events` on fd; false after kWaitMs.
inline bool waitFor(int fd, short events, int ms = kWaitMs) {
  pollfd p{fd, events, 0};
  int r;
  do {
    r = ::poll(&p, 1, ms);
  } while (r < 0 && errno == EINTR);
  return r > 0;
}

inline bool writeAll(int fd, std::string_view bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    if (!waitFor(fd, POLLOUT)) return false;
    const ssize_t n = ::send(fd, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
    if (n <= 0) return false;
    done += static_cast<size_t>(n);
  }
  return true;
}

// Bytes until `end` has come (included), the peer closes, or a wait runs out.
inline std::string readUntil(int fd, std::string_view end, size_t max = 1 << 20) {
  std::string got;
  char buffer[4096];
  while (got.size() < max && (end.empty() || got.find(end) == std::string::npos)) {
    if (!waitFor(fd, POLLIN)) break;
    const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
    if (n <= 0) break;
    got.append(buffer, static_cast<size_t>(n));
  }
  return got;
}

// A port on the loopback address that nothing listens on (bound once, then
// let go).
inline int closedPort() {
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
  socklen_t length = sizeof a;
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &length);
  ::close(fd);
  return ntohs(a.sin_port);
}

// A TCP server on 127.0.0.1 and a port of its own that runs `handler` for
// each connection it accepts, one after the other, on its thread. It stops
// when it is destroyed, or by itself after 60 s.
class LoopbackServer {
 public:
  using Handler = std::function<void(int fd, int index)>;

  explicit LoopbackServer(Handler handler) : handler_(std::move(handler)) {
    listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (listener_ < 0 || ::bind(listener_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 ||
        ::listen(listener_, 8) != 0) {
      ADD_FAILURE() << "the loopback server cannot listen: " << std::strerror(errno);
      return;
    }
    socklen_t length = sizeof a;
    ::getsockname(listener_, reinterpret_cast<sockaddr*>(&a), &length);
    port_ = ntohs(a.sin_port);
    thread_ = std::thread([this] { serve(); });
  }
  ~LoopbackServer() {
    stop_ = true;
    // A handler waiting for its peer wakes up as if the peer had closed.
    {
      std::lock_guard<std::mutex> guard(currentLock_);
      if (current_ >= 0) ::shutdown(current_, SHUT_RDWR);
    }
    if (thread_.joinable()) thread_.join();
    if (listener_ >= 0) ::close(listener_);
  }
  LoopbackServer(const LoopbackServer&) = delete;
  LoopbackServer& operator=(const LoopbackServer&) = delete;

  int port() const { return port_; }
  // Connections accepted so far.
  int accepted() const { return accepted_.load(); }

 private:
  void serve() {
    const auto deadline = Clock::now() + std::chrono::seconds(60);
    while (!stop_ && Clock::now() < deadline) {
      if (!waitFor(listener_, POLLIN, 20)) continue;
      const int fd = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
      if (fd < 0) continue;
      const int index = accepted_++;
      {
        std::lock_guard<std::mutex> guard(currentLock_);
        current_ = fd;
      }
      if (!stop_) handler_(fd, index);
      std::lock_guard<std::mutex> guard(currentLock_);
      current_ = -1;
      ::close(fd);
    }
  }

  Handler handler_;
  int listener_ = -1;
  int port_ = 0;
  std::atomic<bool> stop_{false};
  std::atomic<int> accepted_{0};
  std::mutex currentLock_;
  int current_ = -1;  // the connection a handler is serving
  std::thread thread_;
};

}  // namespace conn_test
