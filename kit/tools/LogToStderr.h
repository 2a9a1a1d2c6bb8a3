// The runtime logs on standard output; a tool whose own results go to
// standard output moves the log to standard error while this lives, and
// writes its results to out(), the standard output it found (null when the
// move failed).
#pragma once

#include <unistd.h>

#include <cstdio>

namespace kit::tools {

class LogToStderr {
 public:
  LogToStderr() {
    std::fflush(stdout);
    saved_ = dup(STDOUT_FILENO);
    if (saved_ >= 0) out_ = fdopen(dup(saved_), "w");
    if (!out_ || dup2(STDERR_FILENO, STDOUT_FILENO) < 0) out_ = nullptr;
  }
  ~LogToStderr() {
    std::fflush(stdout);
    if (out_) std::fclose(out_);
    if (saved_ >= 0) {
      dup2(saved_, STDOUT_FILENO);
      close(saved_);
    }
  }
  LogToStderr(const LogToStderr&) = delete;
  LogToStderr& operator=(const LogToStderr&) = delete;
  std::FILE* out() const { return out_; }

 private:
  int saved_ = -1;
  std::FILE* out_ = nullptr;
};

}  // namespace kit::tools
