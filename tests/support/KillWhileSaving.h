// The kill-while-saving harness of the record-store crash tests: a child
// process saves over and over and is killed at a random moment; after each
// kill the parent checks what is on disk. With failures on, every third save
// of the child is to fail at a random step of its atomic write (the save arms
// the failure around the write that is to fail) and must say so.
#pragma once

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <functional>
#include <random>
#include <string>

#include "wince/atomicfile.h"

namespace crashtest {

struct KillWhileSaving {
  int rounds = 30;
  uint32_t seed = 1;
  unsigned maxDelayUs = 1500;  // after the child's first 0-3 saves
  bool failSome = false;
  // In the child, once before it saves: 0, or the exit code that says what
  // went wrong.
  std::function<int()> prepare = [] { return 0; };
  // In the child: save number i. With `failAt` other than None, the save
  // arms that failure (wince::injectAtomicWriteFailure) around the write that
  // is to fail and checks that it was reported. 0 when it did what it
  // should, else an exit code above 7.
  std::function<int(uint32_t i, wince::AtomicWriteStep failAt)> save;
  // In the parent, after each kill.
  std::function<void(int round)> check;

  void run() const {
    std::mt19937 rng(seed);
    for (int round = 0; round < rounds; ++round) {
      int pipeFds[2];
      ASSERT_EQ(pipe(pipeFds), 0);
      std::fflush(stdout);
      const auto childSeed = static_cast<uint32_t>(rng());
      pid_t child = fork();
      ASSERT_GE(child, 0);
      if (child == 0) {
        close(pipeFds[0]);
        int quiet = open("/dev/null", O_WRONLY);  // the injected failures' log lines
        dup2(quiet, STDOUT_FILENO);
        saveForever(pipeFds[1], childSeed);
      }
      close(pipeFds[1]);
      // Let it finish 0-3 saves, then kill it somewhere in the next ones.
      const int saves = std::uniform_int_distribution<int>(0, 3)(rng);
      char c;
      for (int i = 0; i < saves; ++i) ASSERT_EQ(read(pipeFds[0], &c, 1), 1) << "child ended early";
      usleep(std::uniform_int_distribution<useconds_t>(0, maxDelayUs)(rng));
      kill(child, SIGKILL);
      int status = 0;
      ASSERT_EQ(waitpid(child, &status, 0), child);
      close(pipeFds[0]);
      ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
          << "the child stopped by itself with code " << WEXITSTATUS(status);
      check(round);
      if (::testing::Test::HasFatalFailure()) return;
    }
  }

 private:
  // Saves until killed, one byte to `progress` after each save. Exit codes:
  // 1 the preparation failed (or its own code), 7 a million saves, else the
  // save's own code.
  [[noreturn]] void saveForever(int progress, uint32_t childSeed) const {
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    fcntl(progress, F_SETFL, O_NONBLOCK);
    if (int code = prepare()) _exit(code);
    std::mt19937 rng(childSeed);
    for (uint32_t i = 0; i < 1000000; ++i) {
      const auto failAt = failSome && i % 3 == 2
                              ? static_cast<wince::AtomicWriteStep>(
                                    std::uniform_int_distribution<int>(1, 5)(rng))  // CreateTemp .. Rename
                              : wince::AtomicWriteStep::None;
      const int code = save(i, failAt);
      wince::injectAtomicWriteFailure(wince::AtomicWriteStep::None);
      if (code) _exit(code);
      [[maybe_unused]] ssize_t n = write(progress, "s", 1);
    }
    _exit(7);
  }
};

}  // namespace crashtest
