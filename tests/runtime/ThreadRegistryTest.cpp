// The thread registry: slots, and the stacks and roots the collector takes
// from it.
#include <atomic>
#include <thread>

#include "tests/support/runtime/RuntimeTestSupport.h"
#include "runtime/core/ThreadRegistry.h"
#include "wince/win32.h"

namespace rt {
namespace {

using Registry = RuntimeTest;

// Slot numbers are compared exactly, so the registry must start empty; the first assertion stops
// the test if an earlier one left a slot in use.
TEST_F(Registry, EightSlotsThenNone) {
  ThreadRegistry& r = ThreadRegistry::instance();
  ASSERT_EQ(r.usedCount(), 0);
  // Raw storage in which no Object is ever constructed: registering, finding and releasing may use
  // these only as addresses.
  alignas(8) static unsigned char objects[9][sizeof(Object)];
  int slots[9];
  for (int i = 0; i < 9; ++i) slots[i] = r.registerThread(reinterpret_cast<Object*>(objects[i]));
  for (int i = 0; i < 8; ++i) EXPECT_EQ(slots[i], i);
  EXPECT_EQ(slots[8], -1);
  EXPECT_EQ(r.usedCount(), 8);
  EXPECT_EQ(r.findThread(reinterpret_cast<Object*>(objects[5])), 5);
  EXPECT_EQ(r.findThread(reinterpret_cast<Object*>(objects[8])), -1);
  r.release(3);
  EXPECT_EQ(r.registerThread(reinterpret_cast<Object*>(objects[8])), 3);  // the first free slot
  // The registry is a singleton that outlives this test, so every slot is handed back for the
  // tests that follow.
  for (int i = 0; i < 8; ++i) r.release(i);
  EXPECT_EQ(r.usedCount(), 0);
}

TEST_F(Registry, TheCallingThreadIsBoundWithItsStackEnd) {
  ThreadRegistry& r = ThreadRegistry::instance();
  int slot = r.registerCurrentThread(nullptr);
  ASSERT_GE(slot, 0);
  ThreadSlot s = r.slot(slot);
  EXPECT_EQ(s.threadId, GetCurrentThreadId());
  EXPECT_EQ(r.findThreadId(GetCurrentThreadId()), slot);
  EXPECT_EQ(s.stackTop, ThreadRegistry::currentStackEnd());
  int local = 0;
  // The stack grows downwards, so the recorded end must lie above any local of a running function.
  EXPECT_GT(static_cast<void*>(s.stackTop), static_cast<void*>(&local));
  EXPECT_EQ(s.state, &kmThreadState);
  // A registered calling thread is scanned like an unregistered one.
  Tracked* t = newObject<Tracked>();
  ASSERT_NE(t, nullptr);
  collect(om);
  EXPECT_EQ(t->classId(), Tracked::kClassId);
  r.release(slot);
  EXPECT_EQ(r.findThreadId(GetCurrentThreadId()), -1);
}

// Parks the worker as a stopped thread would be: its stack is then scanned
// from here up to its top.
__attribute__((noinline)) void parkUntil(std::atomic<int>& phase, int until) {
  // The address of this local is the lower bound of the scan. Since the function is not inlined,
  // its frame lies below the caller's, and the range upwards from here takes in `kept`.
  volatile int marker = 0;
  int slot = ThreadRegistry::instance().parkForCollection(const_cast<int*>(&marker));
  // Set only after parking, because the main thread starts its collection as soon as it sees 1.
  phase = 1;
  while (phase.load() != until) std::this_thread::yield();
  ThreadRegistry::instance().unpark(slot);
}

TEST_F(Registry, AParkedThreadsStackIsScanned) {
  std::atomic<int> phase{0};
  // This variable sits on the main thread's stack, which is scanned too. A plain pointer here
  // could keep the object alive by itself, and the first check would prove nothing about the
  // worker's stack.
  std::atomic<uintptr_t> hidden{0};
  std::thread worker([&] {
    int slot = ThreadRegistry::instance().registerCurrentThread(nullptr);
    EXPECT_GE(slot, 0);
    Tracked* volatile kept = newObject<Tracked>();  // in this frame's memory
    hidden = hide(kept);
    parkUntil(phase, 2);
    kept = nullptr;
    ThreadRegistry::instance().release(slot);
    phase = 3;
  });
  while (phase.load() != 1) std::this_thread::yield();
  collect(om);
  EXPECT_FALSE(freedAt(hidden.load()));
  phase = 2;
  while (phase.load() != 3) std::this_thread::yield();
  // With the worker ended and its slot released, no stack holds the object any more, so the second
  // collection must free it.
  worker.join();
  collect(om);
  EXPECT_TRUE(freedAt(hidden.load()));
}

TEST_F(Registry, TheWorldHooksBracketEveryCollection) {
  // Static, so that the hooks can reach them without captures; they are reset below in case the
  // test runs again in the same process.
  static int stops = 0, resumes = 0;
  static bool collectingWhenStopped = false;
  stops = resumes = 0;
  ThreadRegistry::setWorldHooks(
      [] {
        ++stops;
        collectingWhenStopped = ObjectManager::getInstance()->collecting();
      },
      [] { ++resumes; });
  om->gc(ObjectManager::kForced);
  om->gc(0);  // throttled: nothing stopped
  // The hooks are shared by the whole process and are removed before the checks, so later
  // collections do not call them.
  ThreadRegistry::setWorldHooks(nullptr, nullptr);
  EXPECT_EQ(stops, 1);
  EXPECT_EQ(resumes, 1);
  EXPECT_FALSE(collectingWhenStopped);  // stopped before marking starts
}

}  // namespace
}  // namespace rt
