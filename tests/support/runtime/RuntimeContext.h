// A running Application for tests of any layer, the log capture and helpers
// that keep addresses away from the conservative stack scan.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "runtime/core/Application.h"
#include "runtime/core/Array.h"
#include "runtime/core/Class.h"
#include "runtime/core/MemoryManager.h"
#include "runtime/core/Object.h"
#include "runtime/core/ObjectManager.h"
#include "runtime/core/StaticClass.h"
#include "runtime/lang/String.h"
#include "wince/host.h"

namespace rt {

// ---- fixture ------------------------------------------------------------------
class RuntimeTest : public ::testing::Test {
 protected:
  explicit RuntimeTest(size_t objectHeap = Application::kObjectHeapSize,
                       size_t dataHeap = Application::kDataHeapSize)
      : objectHeapSize_(objectHeap), dataHeapSize_(dataHeap) {}
  void SetUp() override {
    ASSERT_TRUE(app.init(objectHeapSize_, dataHeapSize_));
    om = app.objectManager;
  }
  void TearDown() override { app.close(); }

  Application app;
  ObjectManager* om = nullptr;

 private:
  size_t objectHeapSize_, dataHeapSize_;
};

// Installs a table of `count` constant strings in the running context's
// static store: the listed texts at their numbers, every other entry null.
// Answers the table.
inline ObjectArray* installConstantStrings(
    Application& app, std::initializer_list<std::pair<int32_t, const char*>> texts,
    int32_t count = 300) {
  ObjectArray* constants = ObjectArray::newArray(count);
  app.staticClass->setConstantStrings(constants);
  for (auto [i, t] : texts) ObjectArray::set(constants, i, String::fromCString(t));
  return constants;
}

// The collect-at-every-allocation switch makes the big-heap tests quadratic.
inline bool collectingAtEveryAllocation() { return wince::settings().gcEveryAlloc; }
// A debug switch that makes every allocation cost the whole heap (a
// collection, or a check of every block) is on.
inline bool heapWideDebugSwitchOn() {
  return wince::settings().gcEveryAlloc || wince::settings().heapCheck;
}

// ---- hidden addresses -------------------------------------------------------------
// An address kept as an integer that the conservative scan never takes for a
// pointer (the mask makes it non-canonical).
constexpr uintptr_t kMask = 0x5A5A5A5A5A5A5A5Aull;
inline uintptr_t hide(const void* p) { return reinterpret_cast<uintptr_t>(p) ^ kMask; }
template <class T = Object>
T* unhide(uintptr_t h) {
  return reinterpret_cast<T*>(h ^ kMask);
}
// The header word of a (possibly freed) object, read from memory. Not
// inlined: a raw address left in a callee-saved register of a test body
// would keep the object alive.
__attribute__((noinline)) inline uint32_t headerAt(uintptr_t hidden) {
  uint32_t word;
  std::memcpy(&word, reinterpret_cast<const char*>(hidden ^ kMask) + offsetof(Object, header), 4);
  return word;
}
inline bool freedAt(uintptr_t hidden) { return (headerAt(hidden) & 0xFFFF) == kFreedClassId; }

// Overwrites the dead stack below the caller, so that addresses left there by
// returned functions do not keep objects alive. Not instrumented: the
// sanitizer's redzones in a local array would be left as they were.
__attribute__((noinline, no_sanitize_address)) inline void clobberStack() {
  volatile uintptr_t area[4096];
  for (size_t i = 0; i < sizeof area / sizeof area[0]; ++i) area[i] = 0;
  asm volatile("" ::"r"(area) : "memory");
}

// Collects with a clean stack below the caller.
inline void collect(ObjectManager* om, int flags = 1) {
  clobberStack();
  om->gc(flags);
}

// ---- log capture ----------------------------------------------------------------------
class LogCapture {
 public:
  LogCapture() {
    std::fflush(stdout);
    ::testing::internal::CaptureStdout();
  }
  std::string text() {
    if (!done_) {
      std::fflush(stdout);
      text_ = ::testing::internal::GetCapturedStdout();
      done_ = true;
    }
    return text_;
  }
  ~LogCapture() { text(); }
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

 private:
  bool done_ = false;
  std::string text_;
};

// The log lines `f` prints, without the "<thread id> " prefix and without the
// empty line that ends each call trace.
template <class F>
std::vector<std::string> logLinesOf(F f) {
  LogCapture capture;
  f();
  const std::string out = capture.text();
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < out.size()) {
    size_t end = out.find('\n', start);
    if (end == std::string::npos) end = out.size();
    std::string line = out.substr(start, end - start);
    start = end + 1;
    if (line.empty()) continue;
    const size_t close = line.find("> ");
    if (line[0] == '<' && close != std::string::npos) line = line.substr(close + 2);
    lines.push_back(line);
  }
  return lines;
}

}  // namespace rt
