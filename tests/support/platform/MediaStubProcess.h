// One run of the media server's stand-in (media_stub_server, built from
// MediaStubServer.cpp) as a child process: it records every message that
// reaches its window "VantoMelodrome" into a file, and take() reads back what
// came since the last call.
//
//   mediastub::StubServer stub(KM_MEDIA_STUB, folder + "/record.txt", {});
//   ASSERT_TRUE(stub.ready());
//   ... the player sends its messages ...
//   for (const auto& m : stub.take()) ...
#pragma once

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "protocol/MediaServerCopyData.h"
#include "wince/window.h"

extern char** environ;

namespace mediastub {

class StubServer {
 public:
  // `program` the stand-in, `record` its record file, `script` its replies
  // (see MediaStubServer.cpp).
  StubServer(const std::string& program, const std::string& record, std::vector<std::string> script)
      : record_(record) {
    std::vector<std::string> args = {program, record};
    args.insert(args.end(), script.begin(), script.end());
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    if (posix_spawn(&pid_, program.c_str(), nullptr, nullptr, argv.data(), environ) != 0) pid_ = -1;
  }
  ~StubServer() {
    using namespace std::chrono_literals;
    if (pid_ <= 0) return;
    if (HWND w = FindWindowW(melodrome::kServerWindowName, melodrome::kServerWindowName))
      SendMessageW(w, WM_CLOSE, 0, 0);
    for (int i = 0; i < 200 && waitpid(pid_, nullptr, WNOHANG) == 0; ++i)
      std::this_thread::sleep_for(10ms);
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
  StubServer(const StubServer&) = delete;
  StubServer& operator=(const StubServer&) = delete;

  bool started() const { return pid_ > 0; }
  // Waits (real time, bounded) for the window.
  bool ready() {
    using namespace std::chrono_literals;
    for (int i = 0; i < 500; ++i) {
      if (FindWindowW(melodrome::kServerWindowName, melodrome::kServerWindowName)) return true;
      std::this_thread::sleep_for(10ms);
    }
    return false;
  }

  // One recorded message.
  struct Message {
    std::string kind;  // "user" or "copy"
    uint64_t wParam = 0;
    int64_t lParam = 0;         // user
    uint64_t dwData = 0;        // copy
    std::vector<uint8_t> data;  // copy
  };
  // The messages recorded since the last call.
  std::vector<Message> take() {
    std::ifstream in(record_);
    std::vector<Message> all;
    for (std::string line; std::getline(in, line);) {
      std::istringstream fields(line);
      Message m;
      fields >> m.kind >> m.wParam;
      if (m.kind == "user") {
        fields >> m.lParam;
      } else {
        unsigned size = 0;
        std::string hex;
        fields >> m.dwData >> size >> hex;
        for (size_t i = 0; i + 1 < hex.size(); i += 2)
          m.data.push_back(static_cast<uint8_t>(std::stoul(hex.substr(i, 2), nullptr, 16)));
      }
      all.push_back(m);
    }
    std::vector<Message> fresh(all.begin() + std::min(seen_, all.size()), all.end());
    seen_ = all.size();
    return fresh;
  }

 private:
  std::string record_;
  pid_t pid_ = -1;
  size_t seen_ = 0;
};

}  // namespace mediastub
