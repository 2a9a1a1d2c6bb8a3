#include <gtest/gtest.h>

#include <cstdlib>

#include "wince/host.h"

int main(int argc, char** argv) {
  // Tests never open a window and never depend on the real time of day.
  setenv("KM_BACKEND", "headless", 0);
  wince::reloadSettings();
  wince::initStdio();
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
