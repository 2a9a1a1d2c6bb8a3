// Monitors: recursion, exclusion, wait and notify, the slot table and its
// limit, and blocked threads during a collection.
#include <string>
#include <vector>

#include "tests/support/runtime/ThreadTestSupport.h"

namespace rt {
namespace {

using Monitor = ThreadTest;

// Threads that each enter `lock`, count themselves in `waiting`, wait
// without a time-out and count themselves in `woken` once they are back in
// the monitor.
struct Waiters {
  Object* lock = nullptr;
  int waiting = 0;
  int woken = 0;
  std::vector<java_lang_Thread*> threads;
};

class MonitorWaits : public Monitor {
 protected:
  void startWaiting(Waiters& w, int n) {
    w.lock = newObject<Object>();
    for (int i = 0; i < n; ++i) {
      w.threads.push_back(startThread([&w] {
        MonitorGuard guard(w.lock);
        ++w.waiting;
        MonitorTable::wait(w.lock, 0);
        EXPECT_EQ(MonitorTable::holdCount(w.lock), 1u);
        ++w.woken;
      }));
    }
    ASSERT_TRUE(runUntil([&] { return w.waiting == n; }));
  }
  // Every thread that can run has run to its next wait.
  void settle() { java_lang_Thread::sleep(50); }
};

TEST_F(MonitorWaits, NotifyWakesExactlyOneWaiterEachTime) {
  Waiters w;
  startWaiting(w, 3);
  settle();
  EXPECT_EQ(w.woken, 0);
  for (int k = 1; k <= 3; ++k) {
    {
      MonitorGuard guard(w.lock);
      MonitorTable::notify(w.lock);
      EXPECT_EQ(w.woken, k - 1);  // the woken thread needs the monitor first
    }
    settle();
    EXPECT_EQ(w.woken, k);
  }
  {
    MonitorGuard guard(w.lock);
    MonitorTable::notify(w.lock);  // nobody is left: nothing happens
  }
  for (auto* t : w.threads) t->join();
}

TEST_F(MonitorWaits, NotifyAllWakesEveryWaiter) {
  Waiters w;
  startWaiting(w, 5);
  {
    MonitorGuard guard(w.lock);
    MonitorTable::notifyAll(w.lock);
  }
  for (auto* t : w.threads) t->join();
  EXPECT_EQ(w.woken, 5);
}

TEST_F(Monitor, WaitTimesOutOnTheVirtualClock) {
  Object* lock = newObject<Object>();
  MonitorGuard guard(lock);
  for (int64_t timeout : {100, 1, 5000}) {
    SCOPED_TRACE(timeout);
    const DWORD before = GetTickCount();
    MonitorTable::wait(lock, timeout);
    EXPECT_EQ(GetTickCount() - before, static_cast<DWORD>(timeout));
    EXPECT_EQ(MonitorTable::holdCount(lock), 1u);
  }
  // A negative time-out waits no time and keeps the monitor.
  const DWORD before = GetTickCount();
  MonitorTable::wait(lock, -5);
  EXPECT_EQ(GetTickCount(), before);
  EXPECT_EQ(MonitorTable::holdCount(lock), 1u);
}

TEST_F(Monitor, ATimedWaitEndsEarlyOnNotify) {
  Object* lock = newObject<Object>();
  DWORD waited = 0;
  bool ready = false;
  java_lang_Thread* t = nullptr;
  // Every hand-over goes through the monitor, never through a polling loop:
  // a yield while the other thread already sits in its timed wait would let
  // the virtual clock jump to that wait's deadline.
  {
    MonitorGuard guard(lock);
    t = startThread([&] {
      MonitorGuard inner(lock);
      ready = true;
      MonitorTable::notify(lock);  // the starter goes on once this thread waits
      const DWORD before = GetTickCount();
      MonitorTable::wait(lock, 1000);
      waited = GetTickCount() - before;
    });
    while (!ready) MonitorTable::wait(lock, 0);  // the thread now waits, the monitor is ours
    java_lang_Thread::sleep(10);
    MonitorTable::notify(lock);
  }
  t->join();
  EXPECT_EQ(waited, 10u);
}

TEST_F(Monitor, WaitAtDepthTwoLetsANotifierIn) {
  Object* lock = newObject<Object>();
  bool notified = false;
  MonitorTable::monitorEnter(lock);
  MonitorTable::monitorEnter(lock);
  EXPECT_EQ(MonitorTable::holdCount(lock), 2u);
  java_lang_Thread* notifier = startThread([&] {
    MonitorGuard guard(lock);  // only possible while the main thread waits
    notified = true;
    MonitorTable::notify(lock);
  });
  while (!notified) MonitorTable::wait(lock, 0);
  EXPECT_EQ(MonitorTable::holdCount(lock), 2u);  // the depth is back
  MonitorTable::monitorExit(lock);
  EXPECT_EQ(MonitorTable::holdCount(lock), 1u);
  MonitorTable::monitorExit(lock);
  EXPECT_EQ(MonitorTable::holdCount(lock), 0u);
  notifier->join();
}

TEST_F(Monitor, TheHolderExcludesOthersAcrossItsSafeRegions) {
  Object* lock = newObject<Object>();
  int inside = 0, entries = 0, overlaps = 0;
  std::vector<java_lang_Thread*> threads;
  for (int i = 0; i < 4; ++i) {
    threads.push_back(startThread([&] {
      for (int round = 0; round < 50; ++round) {
        MonitorGuard guard(lock);
        if (inside++ != 0) ++overlaps;
        ++entries;
        java_lang_Thread::yield();  // gives the token away, keeps the monitor
        if (round % 7 == 0) java_lang_Thread::sleep(1);
        --inside;
      }
    }));
  }
  for (auto* t : threads) t->join();
  EXPECT_EQ(entries, 200);
  EXPECT_EQ(overlaps, 0);
}

int returnsEarly(Object* lock, bool early) {
  MonitorGuard guard(lock);
  if (early) return 1;
  MonitorGuard again(lock);
  return static_cast<int>(MonitorTable::holdCount(lock));
}

TEST_F(Monitor, TheGuardLeavesOnEveryWayOut) {
  Object* lock = newObject<Object>();
  EXPECT_EQ(returnsEarly(lock, true), 1);
  EXPECT_EQ(MonitorTable::holdCount(lock), 0u);
  EXPECT_EQ(returnsEarly(lock, false), 2);
  EXPECT_EQ(MonitorTable::holdCount(lock), 0u);
  bool entered = false;
  java_lang_Thread* t = startThread([&] {
    MonitorGuard guard(lock);
    entered = true;
  });
  t->join();
  EXPECT_TRUE(entered);
}

TEST_F(Monitor, MisuseIsLoggedAndChangesNothing) {
  Object* lock = newObject<Object>();
  struct Case {
    const char* name;
    std::function<void()> call;
    const char* line;
  };
  const Case cases[] = {
      {"exit without entering", [&] { MonitorTable::monitorExit(lock); }, "IllegalMonitorState"},
      {"wait without the monitor", [&] { MonitorTable::wait(lock, 0); }, "IllegalMonitorState"},
      {"enter null", [] { MonitorTable::monitorEnter(nullptr); }, "NullPointer"},
      {"wait on null", [] { MonitorTable::wait(nullptr, 10); }, "NullPointer"},
      {"notify null", [] { MonitorTable::notify(nullptr); }, "NullPointer"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const DWORD before = GetTickCount();
    LogCapture log;
    c.call();
    EXPECT_NE(log.text().find(c.line), std::string::npos);
    EXPECT_EQ(GetTickCount(), before);
    EXPECT_EQ(MonitorTable::holdCount(lock), 0u);
  }
  // notify without waiters or without a slot does nothing.
  Object* fresh = newObject<Object>();
  MonitorTable::notifyAll(fresh);
  EXPECT_EQ(MonitorTable::instance().findSlot(fresh, false), -1);
}

// ---- the slot table ----------------------------------------------------------------

// Gives each of n new objects, kept in `keep`, a monitor slot.
__attribute__((noinline)) void lockEach(ObjectArray* keep, int n) {
  for (int i = 0; i < n; ++i) {
    ObjectArray::set(keep, i, newObject<Node>(i));
    MonitorGuard guard(ObjectArray::get(keep, i));
  }
}

__attribute__((noinline)) void dropAll(ObjectArray* keep) {
  for (int32_t i = 0; i < keep->length; ++i) ObjectArray::set(keep, i, nullptr);
  clobberStack();
}

__attribute__((noinline)) void lockGarbage(int n) {
  ObjectArray* keep = ObjectArray::newArray(n);
  lockEach(keep, n);
  dropAll(keep);
}

TEST_F(Monitor, ACollectedObjectFreesItsSlot) {
  MonitorTable& t = MonitorTable::instance();
  collect(om);
  const int before = t.usedSlots();
  ObjectArray* keep = ObjectArray::newArray(10);
  lockEach(keep, 10);
  EXPECT_EQ(t.usedSlots(), before + 10);
  dropAll(keep);
  collect(om);
  EXPECT_EQ(t.usedSlots(), before);
}

// A table full of unreachable objects' monitors: the next claim collects
// and finds room.
__attribute__((noinline)) void claimInAFullTableOfGarbage(MonitorTable& t, int capacity) {
  ObjectArray* fill = ObjectArray::newArray(capacity);
  lockEach(fill, capacity);
  EXPECT_EQ(t.usedSlots(), capacity);
  dropAll(fill);
  Object* next = newObject<Object>();
  MonitorGuard guard(next);
  EXPECT_EQ(MonitorTable::holdCount(next), 1u);
  EXPECT_EQ(t.capacity(), capacity);
  EXPECT_LT(t.usedSlots(), capacity);
}

// A table full of reachable ones: it grows, and every monitor keeps working.
__attribute__((noinline)) void claimInAFullTableOfLiveObjects(MonitorTable& t, int capacity) {
  ObjectArray* keep = ObjectArray::newArray(capacity + 1);
  LogCapture log;
  for (int i = 0; i <= capacity; ++i) {
    ObjectArray::set(keep, i, newObject<Node>(i));
    MonitorTable::monitorEnter(ObjectArray::get(keep, i));
  }
  EXPECT_NE(log.text().find("grown to"), std::string::npos);
  EXPECT_GT(t.capacity(), capacity);
  for (int i = 0; i <= capacity; ++i) {
    Object* o = ObjectArray::get(keep, i);
    ASSERT_EQ(MonitorTable::holdCount(o), 1u) << i;
    MonitorTable::monitorExit(o);
    EXPECT_EQ(MonitorTable::holdCount(o), 0u);
  }
  dropAll(keep);
}

TEST_F(Monitor, AFullTableCollectsThenGrows) {
  MonitorTable& t = MonitorTable::instance();
  collect(om);
  ASSERT_EQ(t.usedSlots(), 0);
  const int capacity = t.capacity();
  EXPECT_EQ(capacity, MonitorTable::kInitialSlots);
  claimInAFullTableOfGarbage(t, capacity);
  collect(om);
  claimInAFullTableOfLiveObjects(t, capacity);
  // Once every monitor is gone the table is back to its first size.
  collect(om);
  EXPECT_EQ(t.usedSlots(), 0);
  EXPECT_EQ(t.capacity(), MonitorTable::kInitialSlots);
}

TEST_F(Monitor, SlotsSurviveChurnInTheIndex) {
  // Claim and free slots in an order that exercises the index's probing
  // and deletion: every live object still finds its own slot.
  MonitorTable& t = MonitorTable::instance();
  ObjectArray* keep = ObjectArray::newArray(100);
  for (int round = 0; round < 5; ++round) {
    for (int i = 0; i < 100; ++i) {
      if ((i + round) % 3 == 0) {
        Object* o = ObjectArray::get(keep, i);
        if (o) MonitorTable::release(o);
        ObjectArray::set(keep, i, nullptr);
      } else if (!ObjectArray::get(keep, i)) {
        Object* o = newObject<Node>(i);
        ObjectArray::set(keep, i, o);
        ASSERT_GE(t.findSlot(o, true), 0);
      }
    }
    for (int i = 0; i < 100; ++i) {
      Object* o = ObjectArray::get(keep, i);
      if (!o) continue;
      int s = t.findSlot(o, false);
      ASSERT_GE(s, 0);
      for (int j = 0; j < i; ++j) {
        if (Object* p = ObjectArray::get(keep, j)) {
          ASSERT_NE(t.findSlot(p, false), s);
        }
      }
    }
  }
}

// ---- blocked threads and the collector --------------------------------------------

TEST_F(Monitor, ThreadsBlockedInEnterOrWaitNeverStallACollection) {
  Object* held = newObject<Object>();
  Object* waitLock = newObject<Object>();
  MonitorTable::monitorEnter(held);
  int ready = 0;
  bool released = false;
  auto blocked = [&](bool inWait) {
    return [&, inWait] {
      Node* mine = newObject<Node>(inWait ? 1 : 2);  // only on this thread's stack
      mine->value = newObject<Node>(3);
      ++ready;
      if (inWait) {
        MonitorGuard guard(waitLock);
        while (!released) MonitorTable::wait(waitLock, 0);
      } else {
        MonitorGuard guard(held);
      }
      EXPECT_EQ(mine->classId(), Node::kClassId);
      EXPECT_EQ(mine->number, inWait ? 1 : 2);
      EXPECT_EQ(static_cast<Node*>(mine->value)->number, 3);
    };
  };
  java_lang_Thread* waiting = startThread(blocked(true));
  java_lang_Thread* entering = startThread(blocked(false));
  ASSERT_TRUE(runUntil([&] { return ready == 2; }));
  java_lang_Thread::sleep(10);
  for (int i = 0; i < 3; ++i) {
    collect(om);
    lockGarbage(5);  // garbage that reuses freed memory
  }
  {
    MonitorGuard guard(waitLock);
    released = true;
    MonitorTable::notifyAll(waitLock);
  }
  MonitorTable::monitorExit(held);
  waiting->join();
  entering->join();
}

}  // namespace
}  // namespace rt
