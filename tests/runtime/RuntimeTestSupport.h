// Shared pieces of the runtime tests: a fixture with a running Application,
// stand-in runtime classes, and helpers that keep addresses away from the
// conservative stack scan.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>

#include "runtime/core/Application.h"
#include "runtime/core/Array.h"
#include "runtime/core/Class.h"
#include "runtime/core/MemoryManager.h"
#include "runtime/core/Object.h"
#include "runtime/core/ObjectManager.h"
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

// ---- stand-in classes -------------------------------------------------------------------
// Each identifier is used by one layout only in this test program.

// A node of linked structures (identifier 64).
class Node : public Object {
  KM_CLASS(Node, cid::java_util_HashtableEntry, Object)
  KM_REFS(Node, next, value)
 public:
  Node* next;
  Object* value;
  int32_t number;
  void init(int32_t n) { number = n; }
  using Object::init;
};

// A subclass with one reference field of its own: its table must hold the
// parent's two as well (identifier 67).
class DerivedNode : public Node {
  KM_CLASS(DerivedNode, cid::java_util_Stack, Node)
  KM_REFS(DerivedNode, extra)
 public:
  int32_t padding;
  Object* extra;
};

// A subclass without fields of its own (identifier 62): shares the table.
class PlainDerivedNode : public Node {
  KM_CLASS(PlainDerivedNode, cid::java_util_Hashtable_HashtableEnumerator, Node)
};

// Counts its finalize calls (identifier 58).
class Tracked : public Object {
  KM_CLASS(Tracked, cid::java_util_Date, Object)
 public:
  static inline int finalized = 0;
  int32_t payload;
  void finalize() override { ++finalized; }
};

// An interface with operations, and a cGame stand-in (identifier 129,
// superclass chain 88 Canvas -> 92 Displayable -> 0) that implements it as its
// first view, with 125 ActorType_2010 and 133 DEF as marker interfaces.
class TestRunnable {
 public:
  virtual void run() = 0;
};

class GameLike : public Object, public TestRunnable {
  KM_CLASS(GameLike, cid::cGame, Object)
  KM_REFS(GameLike, player, level)
 public:
  Object* player;
  int32_t state;
  ObjectArray* level;
  int32_t runs;
  void run() override { ++runs; }
  void* getInterface(int32_t id) override {
    switch (id) {
      case cid::java_lang_Runnable:
        return static_cast<TestRunnable*>(this);
      case cid::ActorType_2010:
        return markerView(this, 1);
      case cid::DEF:
        return markerView(this, 2);
      default:
        return Object::getInterface(id);
    }
  }
};

// The exception layout {message, stack trace}, shared by several identifiers.
class ExceptionLike : public Object {
  KM_CLASS(ExceptionLike, cid::java_lang_Throwable, Object)
  KM_REFS(ExceptionLike, message, stackTrace)
 public:
  Object* message;
  Object* stackTrace;
};

// A java_lang_Thread stand-in (created not collectable) and a subclass
// (java_util_TimerThread, collectable).
class ThreadLike : public Object, public TestRunnable {
  KM_CLASS(ThreadLike, cid::java_lang_Thread, Object)
  KM_REFS(ThreadLike, target)
 public:
  int32_t priority;
  Object* target;
  void run() override {}
};

class TimerThreadLike : public ThreadLike {
  KM_CLASS(TimerThreadLike, cid::java_util_TimerThread, ThreadLike)
};

}  // namespace rt
