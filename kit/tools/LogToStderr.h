// The runtime logs on standard output; a tool whose own results go to
// standard output moves the log to standard error while this lives, and
// writes its results to out(), the standard output it found (null when the
// move failed), line by line, so that into one pipe the two keep their order.
// QuietUnlessVerbose sends the log nowhere while it lives, unless kmkit was
// asked for --verbose: the tools wrap the runtime's start-up and shut-down
// in it.
#pragma once

#include <fcntl.h>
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
    if (out_) std::setvbuf(out_, nullptr, _IOLBF, 0);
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

class QuietUnlessVerbose {
 public:
  explicit QuietUnlessVerbose(bool verbose) {
    if (verbose) return;
    std::fflush(stdout);
    saved_ = dup(STDOUT_FILENO);
    const int null = open("/dev/null", O_WRONLY);
    if (null >= 0) {
      dup2(null, STDOUT_FILENO);
      close(null);
    }
  }
  ~QuietUnlessVerbose() {
    if (saved_ < 0) return;
    std::fflush(stdout);
    dup2(saved_, STDOUT_FILENO);
    close(saved_);
  }
  QuietUnlessVerbose(const QuietUnlessVerbose&) = delete;
  QuietUnlessVerbose& operator=(const QuietUnlessVerbose&) = delete;

 private:
  int saved_ = -1;
};

}  // namespace kit::tools
