// Runs the kmkit program built beside the test programs, for tests of any
// layer: runKmkit with its exit code and what it printed, and KmkitTest, a
// fixture with a temporary folder for the kmkit end-to-end tests.
#pragma once

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "kit/Bytes.h"
#include "wince/host.h"

struct KmkitRun {
  int exit = -1;       // -1 when kmkit did not exit
  std::string out;     // standard output (empty for a merged run)
  std::string err;     // standard error (empty for a merged run)
  std::string output;  // both: stdout then stderr, or, merged, in the order they came
};

// Runs kmkit with `args`, each quoted; its files of output go into
// `scratchFolder` for the run. With `merged`, stdout and stderr go into one
// pipe, as a user sees them.
inline KmkitRun runKmkit(const std::vector<std::string>& args, const std::string& scratchFolder,
                         bool merged = false) {
  auto quoted = [](const std::string& s) {
    std::string q = "'";
    for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
  };
  std::string command = quoted(wince::programFolder() + "/../../bin/kmkit");
  for (const std::string& a : args) command += " " + quoted(a);
  const std::string out = scratchFolder + "/.kmkit.out", err = scratchFolder + "/.kmkit.err";
  if (merged)
    command =
        "bash -c " + quoted(command + " 2>&1 | cat >" + quoted(out) + "; exit ${PIPESTATUS[0]}");
  else
    command += " >" + quoted(out) + " 2>" + quoted(err);
  const int status = std::system(command.c_str());
  KmkitRun run;
  run.exit = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  auto take = [](const std::string& path) {
    std::error_code ec;
    if (!std::filesystem::exists(path, ec)) return std::string();
    const std::vector<uint8_t> bytes = kit::readFile(path);
    std::filesystem::remove(path, ec);
    return std::string(bytes.begin(), bytes.end());
  };
  if (merged) {
    run.output = take(out);
  } else {
    run.out = take(out);
    run.err = take(err);
    run.output = run.out + run.err;
  }
  return run;
}

class KmkitTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = wince::makeTempFolder("km-kmkit-");
    ASSERT_FALSE(dir_.empty());
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }

  // Runs kmkit with `args`, each quoted; returns the exit code (-1 when it did
  // not exit) and keeps stdout in out_, stderr in err_ and both, stdout first,
  // in output_.
  int run(const std::vector<std::string>& args) { return keep(runKmkit(args, dir_.string())); }
  // The same with stdout and stderr into one pipe: output_ holds the lines in
  // the order they came (out_ and err_ stay empty).
  int runMerged(const std::vector<std::string>& args) {
    return keep(runKmkit(args, dir_.string(), true));
  }

  std::string path(const std::string& name) const { return (dir_ / name).string(); }

  std::filesystem::path dir_;
  std::string out_, err_, output_;

 private:
  int keep(const KmkitRun& r) {
    out_ = r.out;
    err_ = r.err;
    output_ = r.output;
    return r.exit;
  }
};
