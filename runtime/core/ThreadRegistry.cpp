#include "runtime/core/ThreadRegistry.h"

#include <pthread.h>

#include "runtime/core/Application.h"
#include "runtime/core/Log.h"
#include "runtime/core/ObjectManager.h"
#include "runtime/thread/RunToken.h"

namespace {
ThreadRegistry::WorldHook gStopHook = nullptr;
ThreadRegistry::WorldHook gResumeHook = nullptr;
// stopTheWorld had to take the run token for its caller (per thread: only
// the collecting thread reads it).
thread_local bool tlsStopTookToken = false;

class RegistryLock {
 public:
  explicit RegistryLock(ThreadRegistry& r) : r_(r) { r_.lock(); }
  ~RegistryLock() { r_.unlock(); }
  RegistryLock(const RegistryLock&) = delete;
  RegistryLock& operator=(const RegistryLock&) = delete;

 private:
  ThreadRegistry& r_;
};
}  // namespace

ThreadRegistry::ThreadRegistry() { InitializeCriticalSection(&lock_); }

ThreadRegistry& ThreadRegistry::instance() {
  // Never destroyed: threads may still use it while the process exits.
  static ThreadRegistry* registry = new ThreadRegistry();
  return *registry;
}

int ThreadRegistry::registerThread(Object* thread) {
  RegistryLock locked(*this);
  for (int i = 0; i < kSlots; ++i) {
    if (slots_[i].used) continue;
    slots_[i] = ThreadSlot{};
    slots_[i].thread = thread;
    slots_[i].used = 1;
    return i;
  }
  return -1;
}

void ThreadRegistry::bindCurrentThread(int slot, void* stackTop) {
  if (slot < 0 || slot >= kSlots) return;
  void* top = stackTop ? stackTop : currentStackEnd();
  RegistryLock locked(*this);
  ThreadSlot& s = slots_[slot];
  s.threadId = GetCurrentThreadId();
  // As on the device, the thread identifier serves as the calling thread's
  // handle until the thread layer stores a real one.
  if (!s.handle) s.handle = reinterpret_cast<HANDLE>(static_cast<uintptr_t>(s.threadId));
  s.stackTop = top;
  s.state = &kmThreadState;
}

int ThreadRegistry::registerCurrentThread(Object* thread, void* stackTop) {
  int slot = registerThread(thread);
  if (slot >= 0) bindCurrentThread(slot, stackTop);
  return slot;
}

void ThreadRegistry::release(int slot) {
  if (slot < 0 || slot >= kSlots) return;
  RegistryLock locked(*this);
  slots_[slot] = ThreadSlot{};
}

void ThreadRegistry::setThreadHandle(int slot, HANDLE handle, DWORD threadId) {
  if (slot < 0 || slot >= kSlots) return;
  RegistryLock locked(*this);
  slots_[slot].handle = handle;
  slots_[slot].threadId = threadId;
}

int ThreadRegistry::findThread(const Object* thread) {
  RegistryLock locked(*this);
  for (int i = 0; i < kSlots; ++i)
    if (slots_[i].used && slots_[i].thread == thread) return i;
  return -1;
}

int ThreadRegistry::findThreadId(DWORD threadId) {
  RegistryLock locked(*this);
  for (int i = 0; i < kSlots; ++i)
    if (slots_[i].used && slots_[i].threadId == threadId) return i;
  return -1;
}

ThreadSlot ThreadRegistry::slot(int i) {
  if (i < 0 || i >= kSlots) return ThreadSlot{};
  RegistryLock locked(*this);
  return slots_[i];
}

int ThreadRegistry::usedCount() {
  RegistryLock locked(*this);
  int n = 0;
  for (const ThreadSlot& s : slots_) n += s.used;
  return n;
}

void ThreadRegistry::setWorldHooks(WorldHook stop, WorldHook resume) {
  gStopHook = stop;
  gResumeHook = resume;
}

void ThreadRegistry::stopTheWorld() {
  if (gStopHook) {
    gStopHook();
    return;
  }
  // Holding the token is the whole stop: every other thread that runs
  // converted code is now in a safe region (parked, its stack pointer
  // recorded) or waits for the token, and a thread that has ended has freed
  // its slot before giving the token up.
  if (!RunToken::held()) {
    RunToken::acquire();
    tlsStopTookToken = true;
  }
  stopRequest_ = true;
}

void ThreadRegistry::resumeAll() {
  if (gResumeHook) {
    gResumeHook();
    return;
  }
  if (RunToken::isShutDown()) return;  // the other threads stay stopped
  stopRequest_ = false;
  if (tlsStopTookToken) {
    tlsStopTookToken = false;
    RunToken::release();
  }
}

bool ThreadRegistry::stopRequested() { return stopRequest_.load(std::memory_order_relaxed); }

void ThreadRegistry::shutdown() {
  RunToken::enterShutdown();
  tlsStopTookToken = false;  // the token stays with this thread
  stopRequest_ = true;
}

bool ThreadRegistry::isShutDown() { return RunToken::isShutDown(); }

void ThreadRegistry::liftShutdown() {
  if (!RunToken::isShutDown()) return;
  stopRequest_ = false;
  RunToken::leaveShutdown();
}

int ThreadRegistry::parkForCollection(void* stackPointer) {
  int slot = findThreadId(GetCurrentThreadId());
  if (slot < 0) return -1;
  RegistryLock locked(*this);
  slots_[slot].savedStackPointer = stackPointer;
  slots_[slot].parked = 1;
  return slot;
}

void ThreadRegistry::unpark(int slot) {
  if (slot < 0 || slot >= kSlots) return;
  RegistryLock locked(*this);
  slots_[slot].parked = 0;
}

void ThreadRegistry::markThreadRoots(ObjectManager& manager) {
  ThreadSlot copy[kSlots];
  {
    RegistryLock locked(*this);
    for (int i = 0; i < kSlots; ++i) copy[i] = slots_[i];
  }
  for (const ThreadSlot& s : copy) {
    if (!s.used) continue;
    manager.mark(s.thread);
    if (s.state) manager.mark(s.state->pendingException);
  }
  manager.mark(kmThreadState.pendingException);
}

__attribute__((noinline)) void* ThreadRegistry::currentStackPointer() {
  // This frame lies below the caller's, so its frame address is below
  // everything the caller has on the stack.
  return __builtin_frame_address(0);
}

void ThreadRegistry::scanStacks(ObjectManager& manager, void* from) {
  const DWORD me = GetCurrentThreadId();
  ThreadSlot copy[kSlots];
  {
    RegistryLock locked(*this);
    for (int i = 0; i < kSlots; ++i) copy[i] = slots_[i];
  }
  void* myTop = nullptr;
  for (const ThreadSlot& s : copy)
    if (s.used && s.threadId == me) myTop = s.stackTop;
  if (!myTop) myTop = currentStackEnd();
  if (from && myTop) manager.scanRange(from, myTop);
  for (const ThreadSlot& s : copy) {
    if (!s.used || s.threadId == me || !s.parked || !s.savedStackPointer || !s.stackTop) continue;
    manager.scanRange(s.savedStackPointer, s.stackTop);
  }
}

void* ThreadRegistry::currentStackEnd() {
  static thread_local void* end = nullptr;
  if (!end) {
    pthread_attr_t attr;
    if (pthread_getattr_np(pthread_self(), &attr) == 0) {
      void* base = nullptr;
      size_t size = 0;
      if (pthread_attr_getstack(&attr, &base, &size) == 0) end = static_cast<char*>(base) + size;
      pthread_attr_destroy(&attr);
    }
    if (!end) Log::print("ThreadRegistry: no stack bounds for thread 0x%X", GetCurrentThreadId());
  }
  return end;
}
