// Runtime threads: start, the registry's limit, priorities, join, sleep,
// the collector's stop and the shut-down state.
#include <atomic>
#include <climits>
#include <thread>

#include "tests/support/runtime/ThreadTestSupport.h"
#include "runtime/lang/ConstantStrings.h"
#include "runtime/lang/String.h"

namespace rt {
namespace {

using Thread = ThreadTest;

int osPriorityOfSlot(java_lang_Thread* t) {
  ThreadRegistry& r = ThreadRegistry::instance();
  return GetThreadPriority(r.slot(r.findThread(t)).handle);
}

TEST_F(Thread, StartingTwiceMakesOneThread) {
  int runs = 0;
  java_lang_Thread* t = newThread([&] { ++runs; });
  EXPECT_FALSE(t->isAlive());
  t->start();
  t->start();
  EXPECT_TRUE(t->isAlive());
  EXPECT_EQ(java_lang_Thread::activeCount(), 2);
  EXPECT_FALSE(t->header.collectable());  // not collectable while it runs
  t->join();
  EXPECT_EQ(runs, 1);
  EXPECT_FALSE(t->isAlive());
  EXPECT_EQ(java_lang_Thread::activeCount(), 1);
  EXPECT_TRUE(t->header.collectable());  // its thread has ended
}

TEST_F(Thread, TheEighthStartFailsCleanly) {
  Object* lock = newObject<Object>();
  int waiting = 0;
  java_lang_Thread* threads[7];
  for (auto& t : threads) {
    t = startThread([&] {
      MonitorGuard guard(lock);
      ++waiting;
      MonitorTable::wait(lock, 0);
    });
  }
  ASSERT_TRUE(runUntil([&] { return waiting == 7; }));
  EXPECT_EQ(java_lang_Thread::activeCount(), 8);  // the main thread is slot 0

  bool ran = false;
  java_lang_Thread* eighth = newThread([&] { ran = true; });
  LogCapture log;
  eighth->start();
  EXPECT_NE(log.text().find("all 8 thread slots are in use"), std::string::npos);
  EXPECT_FALSE(eighth->isAlive());
  EXPECT_EQ(java_lang_Thread::activeCount(), 8);
  eighth->join();  // never started: returns at once

  {
    MonitorGuard guard(lock);
    MonitorTable::notifyAll(lock);
  }
  for (auto* t : threads) t->join();
  EXPECT_FALSE(ran);
  EXPECT_EQ(java_lang_Thread::activeCount(), 1);
}

TEST_F(Thread, PrioritiesMapOntoTheOsThread) {
  Object* lock = newObject<Object>();
  bool release = false;
  java_lang_Thread* t = startThread([&] {
    MonitorGuard guard(lock);
    while (!release) MonitorTable::wait(lock, 0);
  });
  struct Case {
    int32_t priority;
    int os;
  };
  const Case cases[] = {{1, 5}, {2, 5}, {3, 4}, {4, 4}, {5, 3},
                        {6, 3}, {7, 2}, {8, 2}, {9, 1}, {10, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.priority);
    t->setPriority(c.priority);
    EXPECT_EQ(t->getPriority(), c.priority);
    EXPECT_EQ(osPriorityOfSlot(t), c.os);
  }
  // Outside 1-10: thrown, and neither priority changes.
  t->setPriority(7);
  for (int32_t bad : {0, 11, -1, INT32_MIN}) {
    SCOPED_TRACE(bad);
    t->setPriority(bad);
    Object* thrown = Application::getPendingException();
    ASSERT_NE(thrown, nullptr);
    EXPECT_EQ(thrown->classId(), cid::java_lang_IllegalArgumentException);
    Application::setPendingException(nullptr);
    EXPECT_EQ(t->getPriority(), 7);
    EXPECT_EQ(osPriorityOfSlot(t), 2);
  }
  // applyPriority's own table ends at 0 (above idle) and passes other values on.
  EXPECT_EQ(java_lang_Thread::osPriorityOf(0), 6);
  EXPECT_EQ(java_lang_Thread::osPriorityOf(11), 11);
  EXPECT_EQ(java_lang_Thread::osPriorityOf(-3), -3);
  {
    MonitorGuard guard(lock);
    release = true;
    MonitorTable::notify(lock);
  }
  t->join();
}

TEST_F(Thread, ANewThreadTakesTheCreatorsPriority) {
  // The main thread runs at OS priority 3 (normal): 9 - 3.
  EXPECT_EQ(mainThread->getPriority(), 6);
  java_lang_Thread* child = nullptr;
  java_lang_Thread* parent = newThread([&] {
    java_lang_Thread::currentThread()->setPriority(8);
    child = newThread([] {});
  });
  EXPECT_EQ(parent->getPriority(), 6);
  parent->start();
  parent->join();
  ASSERT_NE(child, nullptr);
  EXPECT_EQ(child->getPriority(), 8);
}

String* threadTexts(int32_t index) {
  switch (index) {
    case 279:
      return String::fromCString("Thread[");
    case 98:
      return String::fromCString(",");
    case 280:
      return String::fromCString("]");
    default:
      return nullptr;
  }
}

TEST_F(Thread, ToStringShowsHashCodeAndPriority) {
  setConstantStringSource(&threadTexts);
  java_lang_Thread* t = newThread([] {});
  t->setPriority(3);
  const std::string expected = "Thread[" + std::to_string(t->hashCode()) + ",3]";
  EXPECT_EQ(String::toNativeString(t->toString()), expected);
  setConstantStringSource(nullptr);
}

TEST_F(Thread, CurrentThreadAndJoinOnItself) {
  EXPECT_EQ(java_lang_Thread::currentThread(), mainThread);
  mainThread->join();  // itself: at once
  java_lang_Thread* seen = nullptr;
  java_lang_Thread* t = startThread([&] {
    seen = java_lang_Thread::currentThread();
    seen->join();  // itself, from inside run
  });
  t->join();
  EXPECT_EQ(seen, t);
  java_lang_Thread* outside = t;
  std::thread([&] { outside = java_lang_Thread::currentThread(); }).join();
  EXPECT_EQ(outside, nullptr);  // a thread the registry does not know
}

TEST_F(Thread, JoinWaitsForTheEnd) {
  const DWORD start = GetTickCount();
  DWORD ended = 0;
  java_lang_Thread* t = startThread([&] {
    java_lang_Thread::sleep(100);
    ended = GetTickCount();
  });
  t->join();
  EXPECT_FALSE(t->isAlive());
  EXPECT_GE(ended - start, 100u);
  EXPECT_GE(GetTickCount(), ended);
}

TEST_F(Thread, SleepTimes) {
  struct Case {
    int64_t ms;
    DWORD passes;
  };
  // A negative time sleeps 0 ms (its low 32 bits would be a very long or,
  // for -1, an endless OS sleep).
  const Case cases[] = {{66, 66}, {0, 0}, {-1, 0}, {-66, 0}, {INT64_MIN, 0}, {1, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.ms);
    const DWORD before = GetTickCount();
    java_lang_Thread::sleep(c.ms);
    EXPECT_EQ(GetTickCount() - before, c.passes);
    EXPECT_TRUE(RunToken::held());
  }
}

// Its finalizer keeps the collection going for 100 ms of virtual time. A
// sleep inside a collection keeps the token: the world stays stopped.
class SlowFinalizer : public Object {
  KM_CLASS(SlowFinalizer, standin::kSlowFinalizer, Object)
 public:
  static inline int finalized = 0;
  void finalize() override {
    ++finalized;
    java_lang_Thread::sleep(100);
  }
};

__attribute__((noinline)) void makeSlowGarbage() { newObject<SlowFinalizer>(); }

TEST_F(Thread, ASleepThatEndsDuringACollectionReturnsAfterIt) {
  SlowFinalizer::finalized = 0;
  DWORD sleptFrom = 0, sleptTo = 0;
  bool asleep = false;
  DWORD sleeper = 0;
  java_lang_Thread* t = startThread([&] {
    sleeper = GetCurrentThreadId();
    Node* local = newObject<Node>(42);  // only on this thread's stack
    sleptFrom = GetTickCount();
    asleep = true;
    java_lang_Thread::sleep(66);
    sleptTo = GetTickCount();
    EXPECT_EQ(local->classId(), Node::kClassId);
    EXPECT_EQ(local->number, 42);
  });
  ASSERT_TRUE(runUntil([&] { return asleep; }));
  makeSlowGarbage();
  DWORD collected;
  std::string text;
  {
    LogCapture log;
    collect(om);
    collected = GetTickCount();
    t->join();
    text = log.text();
  }
  EXPECT_EQ(SlowFinalizer::finalized, 1);
  // The sleep's 66 ms ended inside the 100 ms collection: the thread waited
  // for its end, then returned without sleeping again.
  EXPECT_GE(collected - sleptFrom, 100u);
  EXPECT_GE(sleptTo, collected);
  EXPECT_LT(sleptTo - collected, 66u);
  char suspending[80], awake[80];
  std::snprintf(suspending, sizeof suspending, "java_lang_Thread::sleep(): thread 0x%X suspending...",
                static_cast<unsigned>(sleeper));
  std::snprintf(awake, sizeof awake, "java_lang_Thread::sleep(): thread 0x%X is awake",
                static_cast<unsigned>(sleeper));
  EXPECT_NE(text.find(suspending), std::string::npos) << text;
  EXPECT_NE(text.find(awake), std::string::npos) << text;
}

TEST_F(Thread, ShutdownKeepsTheStoppedThreadStoppedThroughACollection) {
  int steps = 0;
  bool stop = false;
  java_lang_Thread* t = startThread([&] {
    while (!stop) {
      ++steps;
      newObject<Node>(steps);  // garbage: collections have work
      java_lang_Thread::sleep(10);
    }
  });
  ASSERT_TRUE(runUntil([&] { return steps >= 3; }));
  ThreadRegistry::shutdown();
  ThreadRegistry::shutdown();  // twice: harmless
  EXPECT_TRUE(ThreadRegistry::isShutDown());
  const int stoppedAt = steps;
  // What the final save does: it allocates, collects and blocks.
  collect(om, ObjectManager::kForced);
  EXPECT_TRUE(ThreadRegistry::stopRequested());  // the collection resumed nobody
  java_lang_Thread::sleep(500);
  collect(om, ObjectManager::kForced);
  java_lang_Thread::sleep(500);
  EXPECT_EQ(steps, stoppedAt);
  EXPECT_TRUE(t->isAlive());

  ThreadRegistry::liftShutdown();
  EXPECT_FALSE(ThreadRegistry::stopRequested());
  ASSERT_TRUE(runUntil([&] { return steps > stoppedAt; }));
  stop = true;
  t->join();
}

TEST_F(Thread, AThreadEndingWhileACollectionWaitsDoesNotHangIt) {
  // The collector runs on a thread outside the runtime: it must wait for the
  // token, which the running thread gives up only by ending.
  std::atomic<bool> collectorWaiting{false}, collected{false};
  java_lang_Thread* t = startThread([&] {
    while (!collectorWaiting.load()) Sleep(0);  // runs on, no safe region
    for (int i = 0; i < 1000; ++i) Sleep(0);
  });
  std::thread collector;
  {
    SafeRegion region;  // let t run; the main thread holds no heap pointer here
    collector = std::thread([&] {
      collectorWaiting = true;
      ObjectManager::getInstance()->gc(ObjectManager::kForced);
      collected = true;
    });
    collector.join();
  }
  EXPECT_TRUE(collected.load());
  t->join();
  EXPECT_FALSE(t->isAlive());
}

// A thread subclass (identifier 71, created collectable) that waits on a
// monitor until told to end.
class WaitingThread : public java_lang_Thread {
  KM_CLASS(WaitingThread, standin::kWaitingThread, java_lang_Thread)
 public:
  static inline Object* lock = nullptr;
  static inline bool release = false;
  static inline bool started = false;
  void run() override {
    MonitorGuard guard(lock);
    started = true;
    while (!release) MonitorTable::wait(lock, 0);
  }
};

__attribute__((noinline)) void startHidden(uintptr_t* subclass, uintptr_t* plain,
                                           uintptr_t* target) {
  WaitingThread* w = newObject<WaitingThread>();
  EXPECT_TRUE(w->header.collectable());
  w->start();
  *subclass = hide(w);
  Node* node = newObject<Node>(7);
  java_lang_Thread* p = newObject<java_lang_Thread>(newObject<TestTask>(nullptr));
  static_cast<TestTask*>(p->target)->keep = node;
  *target = hide(node);
  *plain = hide(p);
}

TEST_F(Thread, ARunningThreadAndWhatItReachesAreRoots) {
  om->addRootSlots(ObjectManager::kStaticFields, &WaitingThread::lock, 1);
  WaitingThread::lock = newObject<Object>();
  WaitingThread::release = false;
  WaitingThread::started = false;
  uintptr_t subclass, plain, target;
  startHidden(&subclass, &plain, &target);
  ASSERT_TRUE(runUntil([] { return WaitingThread::started; }));
  collect(om, ObjectManager::kForced);
  // Only the registry refers to the running subclass thread.
  EXPECT_FALSE(freedAt(subclass));
  // A thread object that was never started is not collectable, and keeps
  // its target and what the target holds.
  EXPECT_FALSE(freedAt(plain));
  EXPECT_FALSE(freedAt(target));
  EXPECT_EQ(unhide<Node>(target)->number, 7);
  {
    MonitorGuard guard(WaitingThread::lock);
    WaitingThread::release = true;
    MonitorTable::notify(WaitingThread::lock);
  }
  ASSERT_TRUE(runUntil([] { return java_lang_Thread::activeCount() == 1; }));
  collect(om, ObjectManager::kForced);
  EXPECT_TRUE(freedAt(subclass));  // ended: collectable and unreachable
  WaitingThread::lock = nullptr;
  om->removeRootSlots(ObjectManager::kStaticFields, &WaitingThread::lock);
}

}  // namespace
}  // namespace rt
