// The kernel of the stand-in and its clock.
#include "wince/scheduler.h"

#include <sched.h>
#include <time.h>

#include <algorithm>
#include <atomic>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "wince/host.h"
#include "wince/internal.h"

namespace wince::detail {
namespace {

struct Kernel {
  std::mutex lock;
  std::unordered_set<Object*> objects;         // every handle object
  std::unordered_map<DWORD, Thread*> threads;  // live threads by identifier
  std::vector<Thread*> known;                  // the threads the clock waits for
  size_t blockedKnown = 0;                     // how many of them are blocked
  DWORD nextId = 1;

  // The clock. mode: -1 not decided yet, 0 real, 1 virtual; forced: -1 follow
  // the back end, else the mode useVirtual chose.
  std::atomic<int> mode{-1};
  std::atomic<int> forced{-1};
  std::atomic<uint64_t> virtualNow{0};  // virtual milliseconds since start
  std::atomic<uint32_t> tickOffset{0};  // GetTickCount = virtualNow + offset
};

// Never destroyed: threads may still use it while the process exits.
Kernel& kernel() {
  static Kernel* k = new Kernel;
  return *k;
}

thread_local Thread* tlsSelf = nullptr;

// A thread that the stand-in did not create is forgotten when it ends.
struct ForeignThread {
  Thread* record = nullptr;
  ~ForeignThread() {
    if (!record) return;
    Lock lk(kernel().lock);
    finishThread(record, 0);
    record->refs--;
    releaseIfUnused(record);
    record = nullptr;
    tlsSelf = nullptr;
  }
};

thread_local ForeignThread tlsForeign;

// Virtual clock: wakes every known thread whose deadline has come.
void wakeDue() {
  Kernel& k = kernel();
  uint64_t now = k.virtualNow.load();
  for (Thread* t : k.known)
    if (t->blocked && t->hasDeadline && t->virtualDeadline && t->deadline <= now)
      grant(t, WAIT_TIMEOUT);
}

// When every known thread is blocked and one of them has a deadline, nothing
// can happen before the earliest deadline: jump there. A yielding thread
// (Sleep(0)) counts as blocked: it only waits for the others, and with all of
// them asleep it would otherwise spin for ever.
void jumpIfAllBlocked(bool callerYields = false) {
  Kernel& k = kernel();
  if (k.known.empty() || k.blockedKnown + (callerYields ? 1 : 0) != k.known.size()) return;
  bool any = false;
  uint64_t earliest = 0;
  for (Thread* t : k.known) {
    if (t->hasDeadline && t->virtualDeadline && (!any || t->deadline < earliest)) {
      earliest = t->deadline;
      any = true;
    }
  }
  if (!any) return;
  if (earliest > k.virtualNow.load()) k.virtualNow.store(earliest);
  wakeDue();
}

bool clockIsVirtual() {
  Kernel& k = kernel();
  int m = k.mode.load();
  if (m < 0) {
    int f = k.forced.load();
    m = f >= 0 ? f : (isHeadless() ? 1 : 0);
    k.mode.store(m);
  }
  return m == 1;
}

uint32_t realTicks() {
  timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  uint64_t ms =
      static_cast<uint64_t>(ts.tv_sec) * 1000u + static_cast<uint64_t>(ts.tv_nsec) / 1000000u;
  return static_cast<uint32_t>(ms);
}

}  // namespace

std::mutex& kernelLock() { return kernel().lock; }

Thread* self() {
  if (tlsSelf) return tlsSelf;
  Thread* t = new Thread;
  t->open = false;  // no handle: the pseudo handle and the identifier name it
  t->refs = 1;      // held by tlsForeign until the thread ends
  {
    Lock lk(kernel().lock);
    t->id = newThreadId();
    registerThread(t);
  }
  tlsSelf = t;
  tlsForeign.record = t;
  return t;
}

void bindCurrentThread(Thread* t) { tlsSelf = t; }

Object* resolve(HANDLE h, Thread* caller) {
  Kernel& k = kernel();
  if (h == currentThreadPseudoHandle()) return caller;
  Object* o = static_cast<Object*>(h);
  if (auto it = k.objects.find(o); it != k.objects.end()) return o->open ? o : nullptr;
  uintptr_t id = reinterpret_cast<uintptr_t>(h);
  if (id <= 0xFFFFFFFFu) {
    if (auto it = k.threads.find(static_cast<DWORD>(id)); it != k.threads.end()) return it->second;
  }
  return nullptr;
}

void addObject(Object* o) { kernel().objects.insert(o); }

void releaseIfUnused(Object* o) {
  if (o->open || o->refs > 0 || !o->waiters.empty()) return;
  kernel().objects.erase(o);
  delete o;
}

void markKnown(Thread* t) {
  if (t->known) return;
  t->known = true;
  kernel().known.push_back(t);
}

DWORD newThreadId() {
  Kernel& k = kernel();
  DWORD id = k.nextId++;
  if (k.nextId == 0) k.nextId = 1;
  return id;
}

void registerThread(Thread* t) { kernel().threads[t->id] = t; }

void finishThread(Thread* t, DWORD exitCode) {
  Kernel& k = kernel();
  t->finished = true;
  t->exitCode = exitCode;
  grantAll(t->waiters, WAIT_OBJECT_0);
  if (auto it = k.threads.find(t->id); it != k.threads.end() && it->second == t)
    k.threads.erase(it);
  if (t->known) {
    t->known = false;
    k.known.erase(std::find(k.known.begin(), k.known.end(), t));
    if (clockIsVirtual()) jumpIfAllBlocked();
  }
}

void grant(Thread* t, DWORD result) {
  if (!t->blocked) return;
  if (t->queue) {
    auto it = std::find(t->queue->begin(), t->queue->end(), t);
    if (it != t->queue->end()) t->queue->erase(it);
    t->queue = nullptr;
  }
  t->blocked = false;
  t->suspendedWait = false;
  t->result = result;
  if (t->known) kernel().blockedKnown--;
  t->wake.notify_one();
}

void grantAll(WaitList& queue, DWORD result) {
  while (!queue.empty()) grant(queue.front(), result);
}

DWORD block(Lock& lk, Thread* me, WaitList* queue, DWORD ms) {
  Kernel& k = kernel();
  markKnown(me);
  bool isVirtual = clockIsVirtual();
  me->hasDeadline = ms != INFINITE;
  me->virtualDeadline = isVirtual;
  if (me->hasDeadline) {
    if (isVirtual)
      me->deadline = k.virtualNow.load() + ms;
    else
      me->realDeadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  }
  me->queue = queue;
  if (queue) queue->push_back(me);
  me->blocked = true;
  me->result = WAIT_TIMEOUT;
  k.blockedKnown++;

  if (isVirtual) jumpIfAllBlocked();
  while (me->blocked) {
    if (me->hasDeadline && !me->virtualDeadline) {
      if (me->wake.wait_until(lk, me->realDeadline) == std::cv_status::timeout && me->blocked)
        grant(me, WAIT_TIMEOUT);
    } else {
      me->wake.wait(lk);
    }
  }
  me->hasDeadline = false;
  return me->result;
}

void yieldTo(Lock& lk, Thread* me) {
  markKnown(me);
  if (clockIsVirtual()) jumpIfAllBlocked(true);
  lk.unlock();
  sched_yield();
  lk.lock();
}

void suspensionGate(Lock& lk, Thread* me) {
  while (me->suspendCount > 0) {
    me->suspendedWait = true;
    block(lk, me, nullptr, INFINITE);
  }
}

}  // namespace wince::detail

namespace wince {

void detail::settingsChanged() {
  // Decided here, on the thread that reloads, so that no other thread reads
  // the settings while they change.
  Kernel& k = kernel();
  if (k.forced.load() < 0) k.mode.store(isHeadless() ? 1 : 0);
}

namespace clock {

bool isVirtual() { return detail::clockIsVirtual(); }

void advance(uint32_t ms) {
  using namespace detail;
  if (!clockIsVirtual()) {
    log("clock::advance: the clock is not virtual; ignored");
    return;
  }
  Lock lk(kernelLock());
  kernel().virtualNow.fetch_add(ms);
  wakeDue();
}

void setTicks(uint32_t ticks) {
  using namespace detail;
  if (!clockIsVirtual()) {
    log("clock::setTicks: the clock is not virtual; ignored");
    return;
  }
  Lock lk(kernelLock());
  Kernel& k = kernel();
  k.tickOffset.store(ticks - static_cast<uint32_t>(k.virtualNow.load()));
}

void useVirtual(bool on) {
  detail::Kernel& k = detail::kernel();
  k.forced.store(on ? 1 : 0);
  k.mode.store(on ? 1 : 0);
}

}  // namespace clock
}  // namespace wince

DWORD GetTickCount() {
  using namespace wince::detail;
  if (!clockIsVirtual()) return realTicks();
  Kernel& k = kernel();
  return static_cast<uint32_t>(k.virtualNow.load()) + k.tickOffset.load();
}

void GetSystemTime(SYSTEMTIME* st) {
  if (!st) return;
  timespec ts;
  clock_gettime(CLOCK_REALTIME, &ts);
  tm utc;
  gmtime_r(&ts.tv_sec, &utc);
  st->wYear = static_cast<WORD>(utc.tm_year + 1900);
  st->wMonth = static_cast<WORD>(utc.tm_mon + 1);
  st->wDayOfWeek = static_cast<WORD>(utc.tm_wday);
  st->wDay = static_cast<WORD>(utc.tm_mday);
  st->wHour = static_cast<WORD>(utc.tm_hour);
  st->wMinute = static_cast<WORD>(utc.tm_min);
  st->wSecond = static_cast<WORD>(utc.tm_sec);
  st->wMilliseconds = static_cast<WORD>(ts.tv_nsec / 1000000);
}
