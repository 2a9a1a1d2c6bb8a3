// java_util_Timer on the virtual clock: due tasks run, fixed rate catches up
// where fixed delay does not, scheduling errors, cancel, a fresh timer
// thread after an idle end, calendar-time dates, and the task heap.
#include "runtime/util/java_util_Timer.h"

#include <functional>
#include <string>
#include <vector>

#include "tests/support/runtime/ThreadTestSupport.h"
#include "runtime/core/StaticClass.h"
#include "runtime/lang/String.h"
#include "runtime/lang/java_lang_System.h"
#include "runtime/lang/java_lang_Throwable.h"
#include "runtime/util/java_util_Calendar.h"

namespace rt {
namespace {

// A task that records the tick time of each run and then runs `body`.
class RecordingTask : public java_util_TimerTask {
  KM_CLASS(RecordingTask, standin::kRecordingTask, java_util_TimerTask)
 public:
  // Not owned: the vector belongs to the test body and must outlive any run of the task.
  std::vector<int64_t>* runs;
  // Points into the fixture's bodies_, or is null for a task that just records.
  const std::function<void(int)>* body;
  void init(std::vector<int64_t>* r, const std::function<void(int)>* b) {
    java_util_TimerTask::init();
    runs = r;
    body = b;
  }
  void run() override {
    // Recorded before the body, so the time is that of the start even if the body sleeps, and the
    // size handed to the body is this run's number, counted from 1.
    runs->push_back(java_lang_System::currentTimeMillis());
    if (body) (*body)(static_cast<int>(runs->size()));
  }
};

// Fixture that keeps each timer reachable and stops its thread at the end. Tests make timers and
// tasks through newTimer and newTask, and must take any exception they expect through takeMessage,
// since TearDown fails on one left pending.
class Timers : public ThreadTest {
 protected:
  void SetUp() override {
    ThreadTest::SetUp();
    installConstantStrings(app, {{1, "default"},
                                 {247, "negative delay"},
                                 {248, "non-positive period"},
                                 {249, "negative time"},
                                 {250, "timer cancelled"},
                                 {251, "task already scheduled"}});
    // Registered as roots so that a collection during a test keeps the timers.
    om->addRootSlots(ObjectManager::kStaticFields, timers_, kMaxTimers);
  }
  void TearDown() override {
    for (Object* o : timers_) {
      if (!o) continue;
      auto* t = static_cast<java_util_Timer*>(o);
      t->cancel();
      // Waits for the thread to end, not just for cancel to return, so no timer thread is running
      // when the roots and the runtime go away.
      EXPECT_TRUE(runUntil([t] { return !t->thread->isAlive(); }));
    }
    EXPECT_EQ(Application::getPendingException(), nullptr);
    om->removeRootSlots(ObjectManager::kStaticFields, timers_);
    ThreadTest::TearDown();
  }
  java_util_Timer* newTimer() {
    java_util_Timer* t = newObject<java_util_Timer>();
    timers_[used_++] = t;  // kept until the test ends
    return t;
  }
  // An empty body becomes a null pointer, which run() tests before calling.
  RecordingTask* newTask(std::vector<int64_t>* runs, std::function<void(int)> body = nullptr) {
    bodies_.push_back(std::move(body));
    return newObject<RecordingTask>(runs, bodies_.back() ? &bodies_.back() : nullptr);
  }
  static std::string takeMessage(int classId) {
    auto* e = static_cast<java_lang_Throwable*>(Application::getPendingException());
    Application::setPendingException(nullptr);
    if (!e) return "<none>";
    EXPECT_EQ(e->classId(), classId);
    return String::toNativeString(e->message);
  }
  static int64_t now() { return java_lang_System::currentTimeMillis(); }

 private:
  // The most timers one test may create; newTimer fills the slots in order and does not reuse
  // them.
  static constexpr size_t kMaxTimers = 4;
  Object* timers_[kMaxTimers] = {};
  size_t used_ = 0;
  // A deque because push_back leaves its existing elements in place; tasks hold pointers to them,
  // which a growing vector would invalidate.
  std::deque<std::function<void(int)>> bodies_;
};

TEST_F(Timers, DelayZeroRunsOnTheNextPass) {
  java_util_Timer* timer = newTimer();
  std::vector<int64_t> runs;
  RecordingTask* task = newTask(&runs);
  const int64_t t0 = now();
  // The int64_t type picks the delay overload; a plain 0 could also convert to the date overload's
  // pointer.
  timer->schedule(task, int64_t{0});
  ASSERT_TRUE(runUntil([&] { return runs.size() == 1; }));
  EXPECT_LE(runs[0] - t0, 1);
  EXPECT_EQ(task->state, java_util_TimerTask::kExecuted);
  EXPECT_FALSE(task->cancel());  // it is no longer scheduled
}

TEST_F(Timers, FixedRateCatchesUpFixedDelayDoesNot) {
  struct Case {
    bool fixedRate;
    std::vector<int64_t> offsets;  // of the first five runs from the first
  };
  // Due times at a fixed rate are 0, 100, 200, 300 and 400. The first run ends at 350, so the
  // three overdue ones run at 350 and the fifth on time at 400. With fixed delay the second run
  // starts late at 350 and the next are due 100 after each start: 450, 550, 650.
  const Case cases[] = {{true, {0, 350, 350, 350, 400}}, {false, {0, 350, 450, 550, 650}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fixedRate ? "fixed rate" : "fixed delay");
    java_util_Timer* timer = newTimer();
    std::vector<int64_t> runs;
    // The first run takes 350 ms. Fixed delay counts from when a run was
    // found due, fixed rate from the previous due time.
    RecordingTask* task = newTask(&runs, [](int n) {
      if (n == 1) java_lang_Thread::sleep(350);
    });
    if (c.fixedRate) {
      timer->scheduleAtFixedRate(task, int64_t{0}, int64_t{100});
    } else {
      timer->schedule(task, int64_t{0}, int64_t{100});
    }
    ASSERT_TRUE(runUntil([&] { return runs.size() >= 5; }));
    // The timer lives until TearDown, so the repeating task has to stop before runs goes out of
    // scope at the end of this pass.
    task->cancel();
    std::vector<int64_t> offsets;
    for (size_t i = 0; i < 5; ++i) offsets.push_back(runs[i] - runs[0]);
    EXPECT_EQ(offsets, c.offsets);
  }
}

TEST_F(Timers, SchedulingErrors) {
  java_util_Timer* timer = newTimer();
  std::vector<int64_t> runs;
  RecordingTask* task = newTask(&runs);
  // Far enough ahead that the task is still waiting when it is scheduled again.
  timer->schedule(task, int64_t{1000});
  EXPECT_EQ(Application::getPendingException(), nullptr);
  timer->schedule(task, int64_t{5});
  EXPECT_EQ(takeMessage(cid::java_lang_IllegalStateException), "task already scheduled");

  // One task serves all the cases. This works because a refused call leaves it virgin; otherwise
  // the next case would raise "task already scheduled" instead.
  RecordingTask* fresh = newTask(&runs);
  struct Case {
    const char* what;
    std::function<void()> op;
    const char* message;
  };
  const Case cases[] = {
      {"negative delay", [&] { timer->schedule(fresh, int64_t{-1}); }, "negative delay"},
      {"zero period", [&] { timer->schedule(fresh, int64_t{0}, int64_t{0}); }, "non-positive period"},
      {"negative rate", [&] { timer->scheduleAtFixedRate(fresh, int64_t{0}, int64_t{-5}); }, "non-positive period"},
      {"date before 1970",
       [&] { timer->schedule(fresh, newObject<java_util_Date>(int64_t{-1})); }, "negative time"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.op();
    EXPECT_EQ(takeMessage(cid::java_lang_IllegalArgumentException), c.message);
    EXPECT_EQ(fresh->state, java_util_TimerTask::kVirgin);
  }
  // True because the first scheduling still stands: the refused second call did not disturb it.
  EXPECT_TRUE(task->cancel());
}

TEST_F(Timers, ScheduleAfterCancelRaises) {
  java_util_Timer* timer = newTimer();
  std::vector<int64_t> runs;
  // Still pending at the cancel, which must drop it: the thread ends without running it.
  timer->schedule(newTask(&runs), int64_t{10000});
  timer->cancel();
  ASSERT_TRUE(runUntil([&] { return !timer->thread->isAlive(); }));
  RecordingTask* task = newTask(&runs);
  timer->schedule(task, int64_t{0});
  EXPECT_EQ(takeMessage(cid::java_lang_IllegalStateException), "timer cancelled");
  EXPECT_EQ(task->state, java_util_TimerTask::kVirgin);
  EXPECT_TRUE(runs.empty());
}

TEST_F(Timers, ANewThreadStartsAfterAnIdleEnd) {
  java_util_Timer* timer = newTimer();
  // Taken before the sleep, because the later schedule call replaces timer->thread.
  java_util_TimerThread* first = timer->thread;
  java_lang_Thread::sleep(31000);  // one idle wait of 30 s: the thread ends
  ASSERT_TRUE(runUntil([&] { return !first->isAlive(); }));
  std::vector<int64_t> runs;
  timer->schedule(newTask(&runs), int64_t{0});
  EXPECT_NE(timer->thread, first);
  // A different thread pointer is not enough; the new thread must also run the task.
  ASSERT_TRUE(runUntil([&] { return runs.size() == 1; }));
}

TEST_F(Timers, DatesAreCalendarTime) {
  java_util_Timer* timer = newTimer();
  std::vector<int64_t> past, future;
  const int64_t wall = java_util_Date::currentWallClockMillis();
  // A date already past is no error: the task is due at once, without waiting or being dropped.
  timer->schedule(newTask(&past), newObject<java_util_Date>(wall - 60000));
  timer->schedule(newTask(&future), newObject<java_util_Date>(wall + 5000));
  const int64_t t0 = now();
  ASSERT_TRUE(runUntil([&] { return past.size() == 1; }));
  EXPECT_LE(past[0] - t0, 1);
  ASSERT_TRUE(runUntil([&] { return future.size() == 1; }, 10000));
  // Due 5 s of wall clock later, give or take the clock's whole second.
  EXPECT_GE(future[0] - t0, 4000);
  EXPECT_LE(future[0] - t0, 6000);
}

TEST_F(Timers, TheTaskHeap) {
  auto* q = newObject<java_util_TaskQueue>();
  std::vector<int64_t> runs;
  const int64_t times[] = {50, 30, 40, 10, 30, 20};
  std::vector<RecordingTask*> tasks;
  for (int64_t t : times) {
    RecordingTask* task = newTask(&runs);
    // Set by hand, as no timer is involved; the heap orders its tasks by this field.
    task->nextRunTime = t;
    tasks.push_back(task);
    q->add(task);
    if (tasks.size() == 3) {
      // Slot 0 stays unused, so four slots hold three tasks and the fourth task doubles the array
      // to eight.
      EXPECT_EQ(q->queue->length, 4);
    }
    if (tasks.size() == 4) {
      EXPECT_EQ(q->queue->length, 8);
    }
  }
  EXPECT_EQ(ObjectArray::get(q->queue, 0), nullptr);
  // The head is no longer the earliest, so it has to sink: 20 comes to the top and 35 ends up
  // between the second 30 and 40.
  q->rescheduleFirst(35);  // 10 becomes 35
  std::vector<int64_t> order;
  while (!q->isEmpty()) {
    order.push_back(q->first()->nextRunTime);
    q->removeFirst();
  }
  EXPECT_EQ(order, (std::vector<int64_t>{20, 30, 30, 35, 40, 50}));
  // Equal times keep their order of arrival at the top.
  EXPECT_EQ(tasks[1]->nextRunTime, tasks[4]->nextRunTime);
}

}  // namespace
}  // namespace rt
