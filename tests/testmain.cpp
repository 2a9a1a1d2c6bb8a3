#include <gtest/gtest.h>

#include <cstdlib>

#include "wince/host.h"

#if defined(KM_ASAN)
// The collector scans machine stacks conservatively: locals must not live in
// ASan's fake stacks.
extern "C" const char* __asan_default_options() { return "detect_stack_use_after_return=0"; }
#endif

int main(int argc, char** argv) {
  // Tests never open a window and never depend on the real time of day.
  setenv("KM_BACKEND", "headless", 0);
  wince::reloadSettings();
  wince::initStdio();
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
