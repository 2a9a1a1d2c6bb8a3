// The stand-in's kernel: one lock over every thread, event and critical
// section record, the blocking and waking of threads, and the clock.
//
// A thread that waits is queued on the object it waits for and sleeps on its
// own condition variable. Whoever satisfies the wait (SetEvent, the end of a
// thread, LeaveCriticalSection, ResumeThread, the clock) grants it directly
// under the lock, so "blocked" always means "cannot run until someone acts".
// That is what lets the virtual clock jump: when every thread the stand-in
// knows is blocked and one of them has a deadline, nobody else can act first.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>

#include "wince/win32.h"

namespace wince::detail {

struct Thread;
using WaitList = std::deque<Thread*>;

enum class Kind { Thread, Event };

// Anything a HANDLE can name. It lives while its handle is open or anything
// inside the stand-in still refers to it (a running thread, a waiter).
struct Object {
  explicit Object(Kind k) : kind(k) {}
  virtual ~Object() = default;
  Kind kind;
  bool open = true;
  int refs = 0;
  WaitList waiters;
};

struct Thread : Object {
  Thread() : Object(Kind::Thread) {}
  DWORD id = 0;
  int priority = THREAD_PRIORITY_NORMAL;
  DWORD exitCode = STILL_ACTIVE;
  bool finished = false;
  DWORD suspendCount = 0;
  LPTHREAD_START_ROUTINE start = nullptr;
  void* param = nullptr;

  // Scheduling state, all under the lock.
  bool known = false;          // counts for the virtual clock
  bool blocked = false;        // in a wait and not yet granted
  bool suspendedWait = false;  // the wait is a suspension (ResumeThread grants it)
  bool hasDeadline = false;
  bool virtualDeadline = false;  // the deadline is on the virtual clock
  uint64_t deadline = 0;         // virtual milliseconds
  std::chrono::steady_clock::time_point realDeadline;
  WaitList* queue = nullptr;  // where the thread is queued, if anywhere
  DWORD result = WAIT_OBJECT_0;
  std::condition_variable wake;
};

struct Event : Object {
  Event(bool manualReset, bool initial)
      : Object(Kind::Event), manual(manualReset), signalled(initial) {}
  bool manual;
  bool signalled;
};

struct CriticalSection {
  Thread* owner = nullptr;
  unsigned count = 0;
  WaitList waiters;
};

using Lock = std::unique_lock<std::mutex>;

// GetCurrentThread's pseudo handle, as on the device.
inline HANDLE currentThreadPseudoHandle() {
  return reinterpret_cast<HANDLE>(static_cast<intptr_t>(-2));
}

// The one lock.
std::mutex& kernelLock();

// The calling thread's record, made on first use (a thread that the stand-in
// did not create gets one too). Call without holding the lock.
Thread* self();
// Makes `t` the calling thread's record (the first act of a CreateThread thread).
void bindCurrentThread(Thread* t);

// Handle -> object: a handle we made, GetCurrentThread's pseudo handle, or a
// live thread's identifier. Null for anything else. Under the lock.
Object* resolve(HANDLE h, Thread* caller);

// Registers a new handle object. Under the lock.
void addObject(Object* o);
// Deletes the object once nothing refers to it any more. Under the lock.
void releaseIfUnused(Object* o);
// Makes a (running) thread count for the virtual clock. Under the lock.
void markKnown(Thread* t);
// Thread bookkeeping for CreateThread. Under the lock.
DWORD newThreadId();
void registerThread(Thread* t);
// The thread has ended (routine returned, or a foreign thread exits): waiters
// on it are released, it stops counting for the clock. Under the lock.
void finishThread(Thread* t, DWORD exitCode);

// Blocks the calling thread `me` on `queue` (or on nothing: a plain sleep) for
// `ms` milliseconds (INFINITE: no deadline) until granted; answers the grant's
// result, WAIT_TIMEOUT when the deadline passed. Under the lock (it is released
// while waiting).
DWORD block(Lock& lk, Thread* me, WaitList* queue, DWORD ms);
// Sleep(0): lets other threads run. On the virtual clock it passes no time of
// its own, but when every other known thread is blocked the earliest deadline
// comes, as if the caller were blocked too. Under the lock (released meanwhile).
void yieldTo(Lock& lk, Thread* me);
// Holds `me` while its suspend count is above zero. Under the lock.
void suspensionGate(Lock& lk, Thread* me);
// Ends t's wait with `result` and lets it run. Under the lock.
void grant(Thread* t, DWORD result);
// Grants every waiter of a queue.
void grantAll(WaitList& queue, DWORD result);

}  // namespace wince::detail
