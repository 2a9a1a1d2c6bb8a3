#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <thread>
#include <vector>

#include "wince/host.h"
#include "wince/win32.h"

namespace {

DWORD runFunction(void* p) {
  auto* f = static_cast<std::function<DWORD()>*>(p);
  DWORD code = (*f)();
  delete f;
  return code;
}

HANDLE spawn(std::function<DWORD()> body, DWORD flags = 0, DWORD* id = nullptr) {
  return CreateThread(nullptr, 0, runFunction, new std::function<DWORD()>(std::move(body)), flags,
                      id);
}

void join(HANDLE thread) {
  ASSERT_EQ(WaitForSingleObject(thread, INFINITE), WAIT_OBJECT_0);
  EXPECT_TRUE(CloseHandle(thread));
}

// On the virtual clock a Sleep of the main thread returns only once every
// thread the stand-in knows is blocked; the tests use that to let workers
// reach their waits, with no real time involved.
void letOthersSettle() { Sleep(1); }

class Threads : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(wince::clock::isVirtual());
    Sleep(0);  // the test's own thread counts for the clock from here on
  }
};

TEST_F(Threads, SuspendedThreadRunsOnlyAfterResume) {
  std::atomic<int> ran{0};
  DWORD id = 0;
  HANDLE t = spawn(
      [&] {
        ran = 1;
        return 42u;
      },
      CREATE_SUSPENDED, &id);
  ASSERT_NE(t, nullptr);
  EXPECT_NE(id, 0u);
  Sleep(500);  // passes at once: the new thread counts as blocked
  EXPECT_EQ(ran, 0);
  DWORD code = 0;
  ASSERT_TRUE(GetExitCodeThread(t, &code));
  EXPECT_EQ(code, STILL_ACTIVE);
  EXPECT_EQ(WaitForSingleObject(t, 0), WAIT_TIMEOUT);

  EXPECT_EQ(ResumeThread(t), 1u);
  ASSERT_EQ(WaitForSingleObject(t, INFINITE), WAIT_OBJECT_0);
  EXPECT_EQ(ran, 1);
  ASSERT_TRUE(GetExitCodeThread(t, &code));
  EXPECT_EQ(code, 42u);
  EXPECT_EQ(ResumeThread(t), 0u);
  EXPECT_TRUE(CloseHandle(t));
}

TEST_F(Threads, ResumeOfARunningThreadAndSelfSuspension) {
  HANDLE go = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  std::atomic<int> stage{0};
  HANDLE t = spawn([&] {
    stage = 1;
    SuspendThread(GetCurrentThread());
    stage = 2;
    WaitForSingleObject(go, INFINITE);
    stage = 3;
    return 0u;
  });
  letOthersSettle();
  EXPECT_EQ(stage, 1);  // parked in its own suspension
  EXPECT_EQ(ResumeThread(t), 1u);
  letOthersSettle();
  EXPECT_EQ(stage, 2);
  EXPECT_EQ(ResumeThread(t), 0u);  // running (waiting): nothing to resume
  letOthersSettle();
  EXPECT_EQ(stage, 2);
  SetEvent(go);
  join(t);
  EXPECT_EQ(stage, 3);
  CloseHandle(go);
}

TEST_F(Threads, AutoResetEventReleasesExactlyOneWaiterPerSet) {
  HANDLE ev = CreateEventW(nullptr, FALSE, FALSE, nullptr);
  std::atomic<int> released{0};
  auto waiter = [&] {
    EXPECT_EQ(WaitForSingleObject(ev, INFINITE), WAIT_OBJECT_0);
    released++;
    return 0u;
  };
  HANDLE a = spawn(waiter), b = spawn(waiter);
  letOthersSettle();
  EXPECT_EQ(released, 0);
  ASSERT_TRUE(SetEvent(ev));
  letOthersSettle();
  EXPECT_EQ(released, 1);
  EXPECT_EQ(WaitForSingleObject(ev, 0), WAIT_TIMEOUT);  // the set went to the waiter
  ASSERT_TRUE(SetEvent(ev));
  join(a);
  join(b);
  EXPECT_EQ(released, 2);

  // With nobody waiting the event keeps one set for the next wait only.
  SetEvent(ev);
  SetEvent(ev);
  EXPECT_EQ(WaitForSingleObject(ev, 0), WAIT_OBJECT_0);
  EXPECT_EQ(WaitForSingleObject(ev, 0), WAIT_TIMEOUT);
  CloseHandle(ev);
}

TEST_F(Threads, ManualResetEventReleasesAllAndStaysSet) {
  HANDLE ev = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  std::atomic<int> released{0};
  auto waiter = [&] {
    EXPECT_EQ(WaitForSingleObject(ev, INFINITE), WAIT_OBJECT_0);
    released++;
    return 0u;
  };
  HANDLE a = spawn(waiter), b = spawn(waiter);
  letOthersSettle();
  ASSERT_TRUE(SetEvent(ev));
  join(a);
  join(b);
  EXPECT_EQ(released, 2);
  EXPECT_EQ(WaitForSingleObject(ev, 0), WAIT_OBJECT_0);
  EXPECT_EQ(WaitForSingleObject(ev, 0), WAIT_OBJECT_0);
  ASSERT_TRUE(ResetEvent(ev));
  EXPECT_EQ(WaitForSingleObject(ev, 0), WAIT_TIMEOUT);
  CloseHandle(ev);

  HANDLE initiallySet = CreateEventW(nullptr, TRUE, TRUE, nullptr);
  EXPECT_EQ(WaitForSingleObject(initiallySet, 0), WAIT_OBJECT_0);
  CloseHandle(initiallySet);
}

TEST_F(Threads, TimedWaitsTimeOutAtTheirDeadline) {
  HANDLE ev = CreateEventW(nullptr, FALSE, FALSE, nullptr);
  DWORD before = GetTickCount();
  EXPECT_EQ(WaitForSingleObject(ev, 250), WAIT_TIMEOUT);
  EXPECT_EQ(GetTickCount() - before, 250u);

  HANDLE t = spawn([&] { return WaitForSingleObject(ev, INFINITE); });
  before = GetTickCount();
  EXPECT_EQ(WaitForSingleObject(t, 40), WAIT_TIMEOUT);
  EXPECT_EQ(GetTickCount() - before, 40u);
  EXPECT_TRUE(CloseHandle(t));  // closing a running thread's handle is fine
  HANDLE done = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  HANDLE second = spawn([&] {
    WaitForSingleObject(ev, INFINITE);  // after the closed one has taken the first set
    return SetEvent(done) ? 0u : 1u;
  });
  letOthersSettle();
  SetEvent(ev);
  SetEvent(ev);
  EXPECT_EQ(WaitForSingleObject(done, 1000), WAIT_OBJECT_0);
  join(second);
  CloseHandle(done);
  CloseHandle(ev);
}

TEST_F(Threads, ClockWaitsForARunningThread) {
  // The worker never waits, so time must stand still until it has finished.
  std::atomic<int> done{0};
  HANDLE t = spawn([&] {
    volatile unsigned sum = 0;
    for (unsigned i = 0; i < 3000000; ++i) sum = sum + i;
    done = 1;
    return 0u;
  });
  DWORD before = GetTickCount();
  Sleep(100);
  EXPECT_EQ(done, 1);
  EXPECT_EQ(GetTickCount() - before, 100u);
  join(t);
}

TEST_F(Threads, YieldingPassesNoTimeButLetsOtherSleepersWake) {
  DWORD before = GetTickCount();
  for (int i = 0; i < 100; ++i) Sleep(0);
  EXPECT_EQ(GetTickCount(), before);

  // A thread polling with Sleep(0) for another's sleep to end (as a collector
  // waits for a thread to park) must see it end.
  std::atomic<int> awake{0};
  HANDLE t = spawn([&] {
    Sleep(66);
    awake = 1;
    return 0u;
  });
  while (!awake) Sleep(0);
  EXPECT_EQ(GetTickCount() - before, 66u);
  join(t);
}

TEST_F(Threads, AReleasedWaiterRunsBeforeTimeMoves) {
  HANDLE ev = CreateEventW(nullptr, FALSE, FALSE, nullptr);
  std::atomic<DWORD> wokeAt{0};
  HANDLE t = spawn([&] {
    WaitForSingleObject(ev, INFINITE);
    wokeAt = GetTickCount();
    return 0u;
  });
  letOthersSettle();
  DWORD setAt = GetTickCount();
  SetEvent(ev);
  Sleep(100);  // must not jump while the released waiter has yet to run
  join(t);
  EXPECT_EQ(wokeAt, setAt);
  CloseHandle(ev);
}

TEST_F(Threads, AThreadWeDidNotCreateIsForgottenWhenItEnds) {
  HANDLE done = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  std::atomic<DWORD> id{0};
  std::thread other([&] {
    id = GetCurrentThreadId();
    Sleep(10);  // now it counts for the clock
    SetEvent(done);
  });
  ASSERT_EQ(WaitForSingleObject(done, INFINITE), WAIT_OBJECT_0);
  other.join();
  EXPECT_NE(id, 0u);
  EXPECT_NE(id, GetCurrentThreadId());
  // Were it still counted as running, this sleep would never end.
  DWORD before = GetTickCount();
  Sleep(50);
  EXPECT_EQ(GetTickCount() - before, 50u);
  CloseHandle(done);
}

TEST_F(Threads, AThreadThatStartsAnotherCountsForTheClock) {
  // The starter has never waited: the worker's sleep must not move time
  // while the starter still runs.
  std::atomic<DWORD> elapsed{1234};
  HANDLE finished = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  std::thread starter([&] {
    DWORD before = GetTickCount();
    HANDLE t = spawn([] {
      Sleep(1000);
      return 0u;
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(50));  // the worker reaches its sleep
    elapsed = GetTickCount() - before;
    WaitForSingleObject(t, INFINITE);
    CloseHandle(t);
    SetEvent(finished);
  });
  WaitForSingleObject(finished, INFINITE);  // this thread waits where the clock sees it
  starter.join();
  CloseHandle(finished);
  EXPECT_EQ(elapsed, 0u);
}

TEST_F(Threads, SleepersWakeInDeadlineOrder) {
  CRITICAL_SECTION cs;
  InitializeCriticalSection(&cs);
  std::vector<std::pair<DWORD, DWORD>> woke;  // (ms slept, tick offset at wake)
  DWORD start = GetTickCount();
  std::vector<HANDLE> threads;
  for (DWORD ms : {300u, 100u, 200u, 150u}) {
    threads.push_back(spawn([&, ms] {
      Sleep(ms);
      EnterCriticalSection(&cs);
      woke.emplace_back(ms, GetTickCount() - start);
      LeaveCriticalSection(&cs);
      return 0u;
    }));
  }
  for (HANDLE t : threads) join(t);
  const std::vector<std::pair<DWORD, DWORD>> expected = {
      {100, 100}, {150, 150}, {200, 200}, {300, 300}};
  EXPECT_EQ(woke, expected);
  DeleteCriticalSection(&cs);
}

TEST_F(Threads, AThousandFrameSleepsPassSixtySixSecondsOfVirtualTime) {
  DWORD before = GetTickCount();
  HANDLE t = spawn([] {
    for (int i = 0; i < 1000; ++i) Sleep(66);
    return 0u;
  });
  join(t);
  EXPECT_EQ(GetTickCount() - before, 66000u);
}

TEST_F(Threads, TickCounterWrapsAtTwoToThe32) {
  wince::clock::setTicks(0xFFFFFFF0u);
  EXPECT_EQ(GetTickCount(), 0xFFFFFFF0u);
  wince::clock::advance(0x10);
  EXPECT_EQ(GetTickCount(), 0u);
  wince::clock::setTicks(0xFFFFFFFFu);
  Sleep(100);  // a deadline across the wrap still comes
  EXPECT_EQ(GetTickCount(), 99u);
  HANDLE ev = CreateEventW(nullptr, FALSE, FALSE, nullptr);
  wince::clock::setTicks(0xFFFFFF00u);
  EXPECT_EQ(WaitForSingleObject(ev, 0x200), WAIT_TIMEOUT);
  EXPECT_EQ(GetTickCount(), 0x100u);
  CloseHandle(ev);
}

TEST_F(Threads, CriticalSectionIsRecursiveAndExcludesOthers) {
  CRITICAL_SECTION cs;
  InitializeCriticalSection(&cs);
  auto tryFromOtherThread = [&] {
    std::atomic<BOOL> got{FALSE};
    HANDLE t = spawn([&] {
      got = TryEnterCriticalSection(&cs);
      if (got) LeaveCriticalSection(&cs);
      return 0u;
    });
    join(t);
    return got.load();
  };
  EnterCriticalSection(&cs);
  EXPECT_TRUE(TryEnterCriticalSection(&cs));  // twice more on the owning thread
  EnterCriticalSection(&cs);
  EXPECT_FALSE(tryFromOtherThread());
  LeaveCriticalSection(&cs);
  LeaveCriticalSection(&cs);
  EXPECT_FALSE(tryFromOtherThread());  // still held once
  LeaveCriticalSection(&cs);
  EXPECT_TRUE(tryFromOtherThread());

  // A contended enter blocks until the owner has left all its levels.
  std::atomic<int> inside{0};
  EnterCriticalSection(&cs);
  EnterCriticalSection(&cs);
  HANDLE t = spawn([&] {
    EnterCriticalSection(&cs);
    inside = 1;
    LeaveCriticalSection(&cs);
    return 0u;
  });
  letOthersSettle();
  LeaveCriticalSection(&cs);
  letOthersSettle();
  EXPECT_EQ(inside, 0);
  LeaveCriticalSection(&cs);
  join(t);
  EXPECT_EQ(inside, 1);
  DeleteCriticalSection(&cs);
}

TEST_F(Threads, IdentifiersArePerThreadAndWorkAsHandles) {
  DWORD mine = GetCurrentThreadId();
  EXPECT_NE(mine, 0u);
  EXPECT_EQ(GetCurrentThreadId(), mine);
  DWORD created = 0;
  std::atomic<DWORD> seen{0};
  HANDLE t = spawn(
      [&] {
        seen = GetCurrentThreadId();
        return 0u;
      },
      0, &created);
  join(t);
  EXPECT_EQ(seen, created);
  EXPECT_NE(created, mine);

  // The calling thread's identifier stands for its handle, as on the device.
  HANDLE byId = reinterpret_cast<HANDLE>(static_cast<uintptr_t>(mine));
  EXPECT_EQ(GetThreadPriority(GetCurrentThread()), THREAD_PRIORITY_NORMAL);
  EXPECT_TRUE(SetThreadPriority(byId, THREAD_PRIORITY_ABOVE_NORMAL));
  EXPECT_EQ(GetThreadPriority(GetCurrentThread()), THREAD_PRIORITY_ABOVE_NORMAL);
  EXPECT_TRUE(SetThreadPriority(GetCurrentThread(), THREAD_PRIORITY_NORMAL));
  EXPECT_EQ(GetThreadPriority(byId), THREAD_PRIORITY_NORMAL);
}

TEST_F(Threads, PrioritiesAreRecordedWithinZeroToSeven) {
  HANDLE t = spawn([] { return 0u; }, CREATE_SUSPENDED);
  EXPECT_EQ(GetThreadPriority(t), THREAD_PRIORITY_NORMAL);
  for (int p = THREAD_PRIORITY_TIME_CRITICAL; p <= THREAD_PRIORITY_IDLE; ++p) {
    EXPECT_TRUE(SetThreadPriority(t, p));
    EXPECT_EQ(GetThreadPriority(t), p);
  }
  for (int bad : {-1, 8, 11}) {
    EXPECT_FALSE(SetThreadPriority(t, bad)) << bad;
    EXPECT_EQ(GetThreadPriority(t), THREAD_PRIORITY_IDLE);
  }
  ResumeThread(t);
  join(t);
}

TEST_F(Threads, BadHandlesFailCleanly) {
  HANDLE ev = CreateEventW(nullptr, FALSE, FALSE, nullptr);
  EXPECT_TRUE(CloseHandle(ev));
  EXPECT_FALSE(CloseHandle(ev));
  EXPECT_FALSE(SetEvent(ev));
  EXPECT_EQ(WaitForSingleObject(ev, 0), WAIT_FAILED);
  EXPECT_EQ(WaitForSingleObject(nullptr, INFINITE), WAIT_FAILED);
  EXPECT_EQ(ResumeThread(nullptr), 0xFFFFFFFFu);
  EXPECT_EQ(GetThreadPriority(nullptr), THREAD_PRIORITY_ERROR_RETURN);
  DWORD code = 0;
  EXPECT_FALSE(GetExitCodeThread(nullptr, &code));
  HANDLE e2 = CreateEventW(nullptr, FALSE, FALSE, nullptr);
  EXPECT_EQ(ResumeThread(e2), 0xFFFFFFFFu);  // not a thread
  CloseHandle(e2);
}

TEST_F(Threads, AHandleClosedWhileOthersWaitOnItStaysUsableForThem) {
  HANDLE ev = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  HANDLE worker = spawn([&] { return WaitForSingleObject(ev, 1000); });
  letOthersSettle();
  EXPECT_TRUE(CloseHandle(ev));
  join(worker);  // times out on the closed (but still waited-for) event
}

TEST(SystemTime, IsACalendarDateInUtc) {
  SYSTEMTIME st{};
  GetSystemTime(&st);
  EXPECT_GE(st.wYear, 2024);
  EXPECT_GE(st.wMonth, 1);
  EXPECT_LE(st.wMonth, 12);
  EXPECT_GE(st.wDay, 1);
  EXPECT_LE(st.wDay, 31);
  EXPECT_LE(st.wDayOfWeek, 6);
  EXPECT_LE(st.wHour, 23);
  EXPECT_LE(st.wMilliseconds, 999);
}

}  // namespace
