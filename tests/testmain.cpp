#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <filesystem>
#include <system_error>

#include "wince/host.h"

#if defined(KM_ASAN)
// The collector scans machine stacks conservatively: locals must not live in
// ASan's fake stacks.
extern "C" const char* __asan_default_options() { return "detect_stack_use_after_return=0"; }
#endif

namespace {

// Each test process publishes its windows in a channel folder of its own, so
// that tests running side by side never find each other's windows.
char ipcRoot[4096];

void removeIpcRoot() {
  std::error_code ec;
  std::filesystem::remove_all(ipcRoot, ec);
}

}  // namespace

int main(int argc, char** argv) {
  // Tests never open a window and never depend on the real time of day.
  setenv("KM_BACKEND", "headless", 0);
  if (!getenv("KM_IPC_ROOT")) {
    const std::string made = wince::makeTempFolder("km-test-ipc-");
    if (!made.empty() && made.size() < sizeof ipcRoot) {
      std::memcpy(ipcRoot, made.c_str(), made.size() + 1);
      setenv("KM_IPC_ROOT", ipcRoot, 1);
      std::atexit(removeIpcRoot);
    }
  }
  wince::reloadSettings();
  wince::initStdio();
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
