// The runtime context of the kmkit commands that read data through the
// system's own code: a data root in a temporary folder whose archive holds
// `files` (constants.bin among them), the runtime's log moved to stderr, and
// a running runtime context over it; all undone when it goes. The runtime's
// start-up and shut-down lines are shown with --verbose only.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "kit/Archive.h"
#include "kit/Bytes.h"
#include "kit/DataRoot.h"
#include "kit/tools/Commands.h"
#include "kit/tools/LogToStderr.h"
#include "runtime/core/Application.h"
#include "runtime/core/StaticClass.h"
#include "wince/host.h"

namespace kit::tools {

class ReaderContext {
 public:
  ReaderContext(const std::vector<ArchiveFile>& files, const std::string& folderPrefix) {
    root_ = wince::makeTempFolder(folderPrefix.c_str());
    if (root_.empty()) throw Error("cannot make a temporary folder in " + wince::hostTempFolder());
    installArchive(root_, buildArchive(files));
    start();
  }
  // Over a data root that exists (it is left as it is).
  explicit ReaderContext(const std::string& dataRoot) : root_(dataRoot), ownsRoot_(false) { start(); }
  ~ReaderContext() { close(); }
  ReaderContext(const ReaderContext&) = delete;
  ReaderContext& operator=(const ReaderContext&) = delete;

  // Where the command's own output goes.
  std::FILE* out() const { return log_.out(); }

 private:
  void start() {
    setenv("KM_DATA_ROOT", root_.c_str(), 1);
    setenv("KM_BACKEND", "headless", 1);
    wince::reloadSettings();

    if (!log_.out()) fail("cannot move the log");
    bool started;
    {
      QuietUnlessVerbose quiet(verbose);
      started = app_.init();
    }
    if (!started) fail("cannot start the runtime");
    running_ = true;
    if (!app_.staticClass->loadConstantStrings()) fail("cannot load the constant strings");
  }
  // Ends the runtime and removes the data root (standard output comes back
  // when log_ goes).
  void close() {
    if (running_) {
      QuietUnlessVerbose quiet(verbose);
      app_.close();
      running_ = false;
    }
    if (!root_.empty() && ownsRoot_) {
      std::error_code ec;
      std::filesystem::remove_all(root_, ec);
      root_.clear();
    }
  }
  // A start that cannot go on undoes what it did (the destructor does not
  // run for a constructor that throws).
  [[noreturn]] void fail(const std::string& why) {
    close();
    throw Error(why);
  }

  std::string root_;
  bool ownsRoot_ = true;
  LogToStderr log_;
  Application app_;
  bool running_ = false;
};


}  // namespace kit::tools
