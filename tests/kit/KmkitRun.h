// A fixture for the kmkit end-to-end tests: a temporary folder, and a run of
// the kmkit program built beside the test programs with its exit code, its
// standard output and its standard error.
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
  int run(const std::vector<std::string>& args) {
    std::string command = "'" + wince::programFolder() + "/../../bin/kmkit'";
    for (const std::string& a : args) command += " '" + a + "'";
    const std::string out = path(".kmkit.out"), err = path(".kmkit.err");
    command += " >'" + out + "' 2>'" + err + "'";
    const int status = std::system(command.c_str());
    const std::vector<uint8_t> o = kit::readFile(out), e = kit::readFile(err);
    out_.assign(o.begin(), o.end());
    err_.assign(e.begin(), e.end());
    output_ = out_ + err_;
    std::filesystem::remove(out);
    std::filesystem::remove(err);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  std::string path(const std::string& name) const { return (dir_ / name).string(); }

  std::filesystem::path dir_;
  std::string out_, err_, output_;
};
