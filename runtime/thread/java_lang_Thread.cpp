/*
 * Ties runtime thread objects to OS threads through slots of the thread registry. start takes a
 * slot and creates the OS thread, threadEntry runs the object's run under the run token, and its
 * end wakes the joiners and frees the slot. Whether a thread is alive, who the current thread is
 * and where joiners queue all depend on that slot. Joining and sleeping give the token up while
 * they block, so other threads can run and collections can proceed.
 */
#include "runtime/thread/java_lang_Thread.h"

#include <cstdlib>

#include "runtime/core/Application.h"
#include "runtime/core/Class.h"
#include "runtime/core/Exceptions.h"
#include "runtime/core/Log.h"
#include "runtime/core/ObjectManager.h"
#include "runtime/core/ThreadRegistry.h"
#include "runtime/lang/ConstantStrings.h"
#include "runtime/lang/StringBuffer.h"
#include "runtime/thread/MonitorTable.h"
#include "runtime/thread/RunToken.h"
#include "runtime/thread/Waiter.h"

namespace {

// Threads waiting in join for the thread of each registry slot. Under the
// run token.
WaitQueue gJoiners[ThreadRegistry::kSlots];

bool isValidPriority(int32_t p) {
  return p >= java_lang_Thread::MIN_PRIORITY && p <= java_lang_Thread::MAX_PRIORITY;
}

}  // namespace

KM_INSTANCE_FACTORY(java_lang_Thread);

// ---- construction --------------------------------------------------------------------

void java_lang_Thread::init() { init(nullptr); }

// The inherited value is checked first so that setPriority never throws here. The new object has
// no slot yet, so its priority is only stored.
void java_lang_Thread::init(Object* runnable) {
  Object::init();
  target = runnable;
  java_lang_Thread* current = currentThread();
  int32_t inherited = current ? current->getPriority() : NORM_PRIORITY;
  setPriority(isValidPriority(inherited) ? inherited : NORM_PRIORITY);
}

java_lang_Thread* java_lang_Thread::attachMainThread() {
  registerClass<java_lang_Thread>();
  // Allocated natively, so std::free must release it: below when registration fails, otherwise in
  // detachMainThread.
  void* memory = std::calloc(1, sizeof(java_lang_Thread));
  if (!memory) return nullptr;
  java_lang_Thread* t = constructObject<java_lang_Thread>(memory);
  // An OS priority of 3 gives 6; OS values outside -1 to 8 leave the range 1-10 and become 5.
  int32_t p = 9 - GetThreadPriority(GetCurrentThread());
  t->priority = isValidPriority(p) ? p : NORM_PRIORITY;
  if (ThreadRegistry::instance().registerCurrentThread(t) < 0) {
    Log::print("java_lang_Thread: no free thread slot for the main thread");
    std::free(memory);
    return nullptr;
  }
  RunToken::acquire();
  return t;
}

void java_lang_Thread::detachMainThread(java_lang_Thread* mainThread) {
  if (!mainThread) return;
  {
    RunTokenScope token;
    ThreadRegistry& r = ThreadRegistry::instance();
    r.release(r.findThread(mainThread));
    // Monitor slots are found by object address, so this one must go before the memory is freed
    // and the address can be used again.
    MonitorTable::release(mainThread);
  }
  RunToken::release();
  std::free(mainThread);
}

// ---- Object operations ---------------------------------------------------------------

String* java_lang_Thread::toString() {
  StringBuffer* b = newObject<StringBuffer>(16);
  if (!b) return nullptr;
  b->append(getConstantString(279))->append(hashCode())->append(getConstantString(98));
  b->append(priority)->append(getConstantString(280));
  return b->toString();
}

void* java_lang_Thread::getInterface(int32_t interfaceId) {
  // The cast yields the address of the Runnable base, which differs from the Object address; a
  // caller must turn the void pointer back into java_lang_Runnable*.
  if (interfaceId == cid::java_lang_Runnable) return static_cast<java_lang_Runnable*>(this);
  return Object::getInterface(interfaceId);
}

// ---- running -------------------------------------------------------------------------

void java_lang_Thread::run() {
  if (!target) return;
  auto* view = static_cast<java_lang_Runnable*>(target->getInterface(cid::java_lang_Runnable));
  if (!view) {
    Log::print("check cast");
    Application::logCallTrace();
    return;
  }
  view->run();
}

void java_lang_Thread::start() {
  // Held from the lookup to the end, so two callers cannot both find the object without a slot and
  // start it twice.
  RunTokenScope token;
  ThreadRegistry& r = ThreadRegistry::instance();
  if (r.findThread(this) >= 0) return;
  int slot = r.registerThread(this);
  if (slot < 0) {
    Log::print("java_lang_Thread::start(): all %d thread slots are in use", ThreadRegistry::kSlots);
    return;
  }
  DWORD id = 0;
  // Created suspended so that the slot has its handle and id before the thread runs: threadEntry
  // closes that handle, and currentThread searches by that id.
  HANDLE handle = CreateThread(nullptr, 0, &threadEntry, this, CREATE_SUSPENDED, &id);
  if (!handle) {
    r.release(slot);
    Log::print("java_lang_Thread::start(): the thread was not created");
    return;
  }
  SetThreadPriority(handle, THREAD_PRIORITY_NORMAL);
  r.setThreadHandle(slot, handle, id);
  ResumeThread(handle);
}

DWORD java_lang_Thread::threadEntry(void* param) {
  java_lang_Thread* self = static_cast<java_lang_Thread*>(param);
  ThreadRegistry& r = ThreadRegistry::instance();
  // Waits here until the thread that called start gives the token up.
  RunToken::acquire();
  const int slot = r.findThread(self);
  if (slot < 0) {
    RunToken::release();
    return 0;
  }
  r.bindCurrentThread(slot);  // its stack is scanned up to the end of this thread's stack
  static_cast<java_lang_Runnable*>(self)->run();

  // The thread ends: its object becomes collectable, joiners wake, the slot
  // is freed, and only then is the token given up.
  self->header.setCollectable(true);
  while (Waiter* w = gJoiners[slot].pop()) grant(*w);
  // Read before release, which frees the slot holding it. After that the registry no longer keeps
  // self alive, so nothing below touches it.
  HANDLE handle = r.slot(slot).handle;
  r.release(slot);
  CloseHandle(handle);
  forgetCurrentWaiter();
  RunToken::release();
  return 0;
}

bool java_lang_Thread::isAlive() { return ThreadRegistry::instance().findThread(this) >= 0; }

void java_lang_Thread::join() {
  if (this == currentThread()) return;
  RunTokenScope token;
  Waiter& me = currentWaiter();
  // The slot is looked up again after each grant: if the object was started anew before this
  // thread got the token back, join waits for that run too.
  for (;;) {
    int slot = ThreadRegistry::instance().findThread(this);
    if (slot < 0) return;
    // Cleared before queueing, since an earlier grant leaves it true and the wait would end at
    // once.
    me.granted = false;
    gJoiners[slot].push(&me);
    while (!me.granted) park(me, INFINITE);
  }
}

java_lang_Thread* java_lang_Thread::currentThread() {
  ThreadRegistry& r = ThreadRegistry::instance();
  Object* o = r.slot(r.findThreadId(GetCurrentThreadId())).thread;
  return Class::instanceOf(o, cid::java_lang_Thread) ? static_cast<java_lang_Thread*>(o) : nullptr;
}

void java_lang_Thread::sleep(int64_t ms) {
  // A negative time sleeps 0 ms: its low 32 bits would otherwise reach the
  // OS as a very long (-1: endless) sleep.
  const DWORD osMs = ms <= 0 ? 0 : ms >= INFINITE ? INFINITE - 1 : static_cast<DWORD>(ms);
  // When the token is busy but no stop is requested, this guard's destructor waits for it on
  // return.
  SafeRegion region;
  Sleep(osMs);
  // Woken while a collection holds the token: the thread stays parked
  // until the collection has ended (or, after shutdown, for good).
  if (!region.tryLeave() && ThreadRegistry::stopRequested()) {
    Log::print("java_lang_Thread::sleep(): thread 0x%X suspending...", GetCurrentThreadId());
    region.leave();
    Log::print("java_lang_Thread::sleep(): thread 0x%X is awake", GetCurrentThreadId());
  }
}

// Even a sleep of 0 ms gives the token up, which lets a thread waiting for it run.
void java_lang_Thread::yield() { sleep(0); }

int32_t java_lang_Thread::activeCount() { return ThreadRegistry::instance().usedCount(); }

// ---- priorities ----------------------------------------------------------------------

int32_t java_lang_Thread::getPriority() { return priority; }

void java_lang_Thread::setPriority(int32_t newPriority) {
  if (!isValidPriority(newPriority)) {
    throwNew(cid::java_lang_IllegalArgumentException);
    return;
  }
  priority = newPriority;
  applyPriority(newPriority);
}

// Integer division pairs the priorities: 5 gives 6 - 6 / 2 = 3, and 10 gives 6 - 11 / 2 = 1.
int java_lang_Thread::osPriorityOf(int32_t p) { return p >= 0 && p <= 10 ? 6 - (p + 1) / 2 : p; }

void java_lang_Thread::applyPriority(int32_t p) {
  ThreadRegistry& r = ThreadRegistry::instance();
  int slot = r.findThread(this);
  if (slot < 0) return;
  SetThreadPriority(r.slot(slot).handle, osPriorityOf(p));
}
