// The media server program started by a test as its own process, and the
// bounded wait on the real clock the tests use while it works.
#pragma once

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace melodrome {

// Waits on the real clock, bounded, for `done`.
template <typename F>
bool eventually(F done, std::chrono::milliseconds limit = std::chrono::seconds(20)) {
  const auto until = std::chrono::steady_clock::now() + limit;
  while (!done()) {
    if (std::chrono::steady_clock::now() > until) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return true;
}

// Melodrome.bin (KM_MELODROME) started as its own process: this process's
// environment with `settings` ("NAME=value") in place of the inherited values.
// Killed at the end when it is still running.
class ServerProgram {
 public:
  explicit ServerProgram(const std::vector<std::string>& settings) {
    std::vector<std::string> env = settings;
    for (char** e = environ; *e; e++) {
      const std::string entry = *e;
      const std::string name = entry.substr(0, entry.find('=') + 1);
      bool replaced = false;
      for (const std::string& s : settings) replaced = replaced || s.compare(0, name.size(), name) == 0;
      if (!replaced) env.push_back(entry);
    }
    std::vector<char*> envp;
    for (std::string& s : env) envp.push_back(s.data());
    envp.push_back(nullptr);
    char* argv[] = {const_cast<char*>(KM_MELODROME), nullptr};
    if (posix_spawn(&pid_, KM_MELODROME, nullptr, nullptr, argv, envp.data()) != 0) pid_ = -1;
  }
  ~ServerProgram() {
    if (pid_ > 0 && !ended_) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
  }
  ServerProgram(const ServerProgram&) = delete;
  ServerProgram& operator=(const ServerProgram&) = delete;

  bool started() const { return pid_ > 0; }
  bool running() { return started() && !ended(); }
  // Its exit code once it has ended by itself (-1 when it does not end within
  // `limit` or was ended by a signal).
  int exitCode(std::chrono::milliseconds limit = std::chrono::seconds(20)) {
    if (!started() || !eventually([&] { return ended(); }, limit)) return -1;
    return WIFEXITED(status_) ? WEXITSTATUS(status_) : -1;
  }

 private:
  bool ended() {
    if (!ended_ && waitpid(pid_, &status_, WNOHANG) == pid_) ended_ = true;
    return ended_;
  }
  pid_t pid_ = -1;
  int status_ = 0;
  bool ended_ = false;
};

}  // namespace melodrome
