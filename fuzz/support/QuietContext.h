// A runtime context for fuzz targets that need one but no data: made once per
// process with small heaps; standard output (the log) goes to /dev/null, so
// the logged refusals of bad input do not slow the runs.
#pragma once

#include <cstdio>

#include "runtime/core/Application.h"

namespace fuzzsupport {

inline void check(bool condition) {
  if (!condition) __builtin_trap();
}

inline Application& quietContext() {
  static Application* app = [] {
    check(std::freopen("/dev/null", "w", stdout) != nullptr);
    auto* a = new Application();
    check(a->init(1 << 20, 4 << 20));
    return a;
  }();
  return *app;
}

}  // namespace fuzzsupport
