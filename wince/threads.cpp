// Threads, waits, events and critical sections over pthreads.
#include <pthread.h>

#include <cstring>

#include "wince/internal.h"
#include "wince/scheduler.h"
#include "wince/win32.h"

using namespace wince::detail;

namespace {

// The kind is checked before the cast, and null passes through, so the result of resolve can be
// handed in directly. A handle of the wrong kind looks the same as an unknown one.
Thread* threadOf(Object* o) {
  return o && o->kind == Kind::Thread ? static_cast<Thread*>(o) : nullptr;
}
Event* eventOf(Object* o) { return o && o->kind == Kind::Event ? static_cast<Event*>(o) : nullptr; }

// Binding comes first so that self() inside the routine finds this record. The gate then holds a
// thread created suspended before its routine has run at all.
void* threadMain(void* arg) {
  Thread* t = static_cast<Thread*>(arg);
  bindCurrentThread(t);
  {
    Lock lk(kernelLock());
    suspensionGate(lk, t);
  }
  // Runs without the kernel lock, which the routine's own calls into these functions must be able
  // to take.
  DWORD code = t->start(t->param);
  Lock lk(kernelLock());
  finishThread(t, code);
  t->refs--;  // the running thread's own reference
  // Deletes the record only if the handle has been closed as well, so t must not be used after
  // this call.
  releaseIfUnused(t);
  return nullptr;
}

// The default pthread stack unless the caller asks for more.
bool startPthread(Thread* t, size_t stackSize) {
  pthread_attr_t attr;
  pthread_attr_init(&attr);
  // Nobody joins the pthread; waiting for its end goes through the record's waiters and
  // finishThread instead.
  pthread_attr_setdetachstate(&attr, PTHREAD_CREATE_DETACHED);
  size_t current = 0;
  pthread_attr_getstacksize(&attr, &current);
  if (stackSize > current) pthread_attr_setstacksize(&attr, stackSize);
  pthread_t handle;
  int rc = pthread_create(&handle, &attr, threadMain, t);
  pthread_attr_destroy(&attr);
  // pthread_create returns its error code and does not promise to set errno, hence strerror(rc).
  if (rc != 0) log("CreateThread: pthread_create failed: %s", std::strerror(rc));
  return rc == 0;
}

// Call it under the kernel lock: two threads making first use of a section at once could otherwise
// each create a record, and one would be lost.
CriticalSection* sectionOf(CRITICAL_SECTION* cs) {
  if (!cs->impl) cs->impl = new CriticalSection;  // used without Initialize
  return static_cast<CriticalSection*>(cs->impl);
}

}  // namespace

// ---- threads ---------------------------------------------------------------

HANDLE CreateThread(void*, size_t stackSize, LPTHREAD_START_ROUTINE start, void* param, DWORD flags,
                    DWORD* threadId) {
  if (!start) return nullptr;
  Thread* creator = self();  // it has a record before the lock is taken (log lines need it)
  Thread* t = new Thread;
  t->start = start;
  t->param = param;
  t->refs = 1;  // the running thread's own reference; the handle is `open`
  t->suspendCount = (flags & CREATE_SUSPENDED) ? 1 : 0;
  {
    // The record is complete and counted for the clock before the pthread exists, so the new
    // thread can rely on its id and registration from its first step.
    Lock lk(kernelLock());
    t->id = newThreadId();
    addObject(t);
    registerThread(t);
    markKnown(t);
    // The creator is running and goes on after this call: were it unknown
    // until its first wait, a new thread that sleeps at once would find
    // itself the only known thread and let the clock jump under the creator.
    markKnown(creator);
  }
  // threadMain will never run for this record, so its closing steps are done here. Clearing `open`
  // as well drops the last hold, as no caller has seen the handle.
  if (!startPthread(t, stackSize)) {
    Lock lk(kernelLock());
    finishThread(t, 0);
    t->refs--;
    t->open = false;
    releaseIfUnused(t);
    return nullptr;
  }
  if (threadId) *threadId = t->id;
  // Even if the routine has already returned, the record is still there, because `open` stays true
  // until CloseHandle.
  return t;
}

DWORD ResumeThread(HANDLE h) {
  Thread* me = self();
  Lock lk(kernelLock());
  Thread* t = threadOf(resolve(h, me));
  if (!t) return 0xFFFFFFFFu;
  DWORD previous = t->suspendCount;
  // Only the step to zero releases the thread: from a count of 2 the first call answers 2 and
  // leaves it held. If the thread has not reached its gate yet, suspendedWait is false and there
  // is nothing to grant; the gate will then find a count of zero.
  if (previous > 0 && --t->suspendCount == 0 && t->suspendedWait) grant(t, WAIT_OBJECT_0);
  return previous;
}

// Raising the count does not interrupt another thread that is running; it is held when it next
// comes to a suspensionGate. A thread that suspends itself stops inside this call until
// ResumeThread brings its count back to zero.
DWORD SuspendThread(HANDLE h) {
  Thread* me = self();
  Lock lk(kernelLock());
  Thread* t = threadOf(resolve(h, me));
  if (!t || t->suspendCount >= MAXIMUM_SUSPEND_COUNT) return 0xFFFFFFFFu;
  DWORD previous = t->suspendCount++;
  if (t == me) suspensionGate(lk, me);
  return previous;
}

DWORD GetCurrentThreadId() { return self()->id; }

HANDLE GetCurrentThread() { return currentThreadPseudoHandle(); }

BOOL SetThreadPriority(HANDLE h, int priority) {
  Thread* me = self();
  Lock lk(kernelLock());
  Thread* t = threadOf(resolve(h, me));
  // The range check depends on TIME_CRITICAL being the smallest number and IDLE the largest. The
  // value is recorded for GetThreadPriority and not passed on to pthreads.
  if (!t || priority < THREAD_PRIORITY_TIME_CRITICAL || priority > THREAD_PRIORITY_IDLE)
    return FALSE;
  t->priority = priority;
  return TRUE;
}

int GetThreadPriority(HANDLE h) {
  Thread* me = self();
  Lock lk(kernelLock());
  Thread* t = threadOf(resolve(h, me));
  return t ? t->priority : THREAD_PRIORITY_ERROR_RETURN;
}

BOOL GetExitCodeThread(HANDLE h, DWORD* code) {
  Thread* me = self();
  Lock lk(kernelLock());
  Thread* t = threadOf(resolve(h, me));
  if (!t || !code) return FALSE;
  *code = t->finished ? t->exitCode : STILL_ACTIVE;
  return TRUE;
}

void Sleep(DWORD ms) {
  Thread* me = self();
  Lock lk(kernelLock());
  // Must come before any blocking, so that the virtual clock takes this thread into account. A
  // thread not made by CreateThread may become known only here.
  markKnown(me);
  suspensionGate(lk, me);
  if (ms == 0)
    yieldTo(lk, me);
  else
    block(lk, me, nullptr, ms);
}

DWORD WaitForSingleObject(HANDLE h, DWORD ms) {
  Thread* me = self();
  Lock lk(kernelLock());
  markKnown(me);
  suspensionGate(lk, me);
  // Resolved after the gate, not before: the gate can release the lock, and the object could be
  // closed and deleted in the meantime.
  Object* o = resolve(h, me);
  if (!o) return WAIT_FAILED;
  // A finished thread satisfies every later wait, as nothing is used up. An auto-reset event is
  // cleared by the wait it satisfies, so the next wait blocks.
  if (Thread* t = threadOf(o); t && t->finished) return WAIT_OBJECT_0;
  if (Event* e = eventOf(o); e && e->signalled) {
    if (!e->manual) e->signalled = false;
    return WAIT_OBJECT_0;
  }
  // A wait of zero only polls the object and never queues the thread.
  if (ms == 0) return WAIT_TIMEOUT;
  o->refs++;  // the object outlives a CloseHandle made while we wait
  DWORD result = block(lk, me, &o->waiters, ms);
  o->refs--;
  // May delete the object if its handle was closed during the wait, so o must not be touched
  // afterwards.
  releaseIfUnused(o);
  return result;
}

BOOL CloseHandle(HANDLE h) {
  Thread* me = self();
  Lock lk(kernelLock());
  Object* o = resolve(h, me);
  if (!o) return FALSE;
  // resolve also accepts the pseudo handle and thread identifiers. Those succeed without closing
  // anything, so CloseHandle(GetCurrentThread()) leaves the thread's real handle open.
  if (o == h) {  // a real handle, not the pseudo handle or a thread identifier
    o->open = false;
    releaseIfUnused(o);
  }
  return TRUE;
}

// ---- synchronisation -------------------------------------------------------

void InitializeCriticalSection(CRITICAL_SECTION* cs) {
  if (cs) cs->impl = new CriticalSection;
}

void DeleteCriticalSection(CRITICAL_SECTION* cs) {
  if (!cs || !cs->impl) return;
  self();
  Lock lk(kernelLock());
  CriticalSection* s = static_cast<CriticalSection*>(cs->impl);
  // Waiting threads are queued in a list inside this record, so deleting it now would leave them
  // pointing at freed memory.
  if (!s->waiters.empty()) {
    log("DeleteCriticalSection: threads still wait for the lock; kept");
    return;
  }
  delete s;
  cs->impl = nullptr;
}

void EnterCriticalSection(CRITICAL_SECTION* cs) {
  Thread* me = self();
  Lock lk(kernelLock());
  CriticalSection* s = sectionOf(cs);
  // The loop is needed because suspensionGate releases the lock while it holds the thread; the
  // owner may have changed, so the test starts again.
  for (;;) {
    if (!s->owner || s->owner == me) {
      s->owner = me;
      s->count++;
      return;
    }
    if (me->suspendCount > 0) {
      suspensionGate(lk, me);
      continue;
    }
    // LeaveCriticalSection hands the lock straight to the first waiter.
    block(lk, me, &s->waiters, INFINITE);
    // Nothing is set here: LeaveCriticalSection has already made this thread the owner with a
    // count of 1.
    return;
  }
}

// Never waits. A thread that already owns the section succeeds again and then owes one more
// LeaveCriticalSection.
BOOL TryEnterCriticalSection(CRITICAL_SECTION* cs) {
  Thread* me = self();
  Lock lk(kernelLock());
  CriticalSection* s = sectionOf(cs);
  if (s->owner && s->owner != me) return FALSE;
  s->owner = me;
  s->count++;
  return TRUE;
}

void LeaveCriticalSection(CRITICAL_SECTION* cs) {
  Thread* me = self();
  Lock lk(kernelLock());
  CriticalSection* s = sectionOf(cs);
  if (s->owner != me) {
    log("LeaveCriticalSection: the lock is not held by this thread; ignored");
    return;
  }
  // Entries nest: after two enters, the first leave brings the count to 1 and keeps the section
  // held.
  if (--s->count > 0) return;
  s->owner = nullptr;
  if (!s->waiters.empty()) {
    Thread* next = s->waiters.front();
    // Ownership passes under the same lock, before the waiter wakes. The section is never seen
    // free in between, so a newcomer cannot overtake the queue.
    s->owner = next;
    s->count = 1;
    grant(next, WAIT_OBJECT_0);
  }
}

HANDLE CreateEventW(void*, BOOL manualReset, BOOL initialState, const wchar_t* name) {
  if (name) log("CreateEventW: named events are not shared here; the name is ignored");
  Event* e = new Event(manualReset != FALSE, initialState != FALSE);
  Lock lk(kernelLock());
  addObject(e);
  return e;
}

// With three waiters, a manual event releases all three and stays signalled, while an auto-reset
// event releases only the first.
BOOL SetEvent(HANDLE h) {
  Thread* me = self();
  Lock lk(kernelLock());
  Event* e = eventOf(resolve(h, me));
  if (!e) return FALSE;
  if (e->manual) {
    e->signalled = true;
    grantAll(e->waiters, WAIT_OBJECT_0);
  } else if (!e->waiters.empty()) {
    grant(e->waiters.front(), WAIT_OBJECT_0);  // exactly one waiter; the event stays clear
  } else {
    // The signal is a flag and not a count: two calls with nobody waiting let just one later wait
    // through.
    e->signalled = true;
  }
  return TRUE;
}

BOOL ResetEvent(HANDLE h) {
  Thread* me = self();
  Lock lk(kernelLock());
  Event* e = eventOf(resolve(h, me));
  if (!e) return FALSE;
  // Affects later waits only; threads that SetEvent has already granted still return
  // WAIT_OBJECT_0.
  e->signalled = false;
  return TRUE;
}
