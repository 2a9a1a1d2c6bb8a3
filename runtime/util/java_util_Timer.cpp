/*
 * Runs scheduled tasks one after another on a background thread. The public schedule methods turn
 * delays and dates into an absolute tick time and a signed period, and scheduleAt puts the task
 * into a heap ordered by that time. The thread's loop looks at the head of the heap, waits until
 * it is due, reschedules or removes it, and then runs it. The queue's monitor covers the heap, the
 * accepting flag and the replacement of an ended thread, while a task's own lock covers its state
 * and times.
 */
#include "runtime/util/java_util_Timer.h"

#include "runtime/core/Array.h"
#include "runtime/core/Exceptions.h"
#include "runtime/core/ObjectManager.h"
#include "runtime/core/StaticClass.h"
#include "runtime/lang/java_lang_System.h"
#include "runtime/thread/MonitorTable.h"
#include "runtime/util/java_util_Calendar.h"
#include "runtime/util/UtilMonitor.h"

namespace {

constexpr int32_t kConstantNegativeDelay = 247;
constexpr int32_t kConstantBadPeriod = 248;
constexpr int32_t kConstantNegativeTime = 249;
constexpr int32_t kConstantCancelled = 250;
constexpr int32_t kConstantScheduled = 251;
constexpr int64_t kIdleWaitMs = 30000;

void raise(int32_t classId, int32_t constant) {
  throwNew(classId, StaticClass::constant(constant));
}
bool badDelay(int64_t delay) {
  if (delay >= 0) return false;
  raise(cid::java_lang_IllegalArgumentException, kConstantNegativeDelay);
  return true;
}
bool badPeriod(int64_t period) {
  if (period > 0) return false;
  raise(cid::java_lang_IllegalArgumentException, kConstantBadPeriod);
  return true;
}

int64_t now() { return java_lang_System::currentTimeMillis(); }

// a + b without wrapping past the int64 range.
int64_t pinnedAdd(int64_t a, int64_t b) {
  int64_t sum;
  // Adding 100 to INT64_MAX - 50 gives INT64_MAX. A wrapped sum would be negative and would look
  // like a time long past.
  if (!__builtin_add_overflow(a, b, &sum)) return sum;
  return b > 0 ? INT64_MAX : INT64_MIN;
}

}  // namespace

KM_INSTANCE_FACTORY(java_util_TaskQueue);
KM_INSTANCE_FACTORY(java_util_Timer);
KM_INSTANCE_FACTORY(java_util_TimerThread);

// ---- java_util_TimerTask ---------------------------------------------------------------

void java_util_TimerTask::init() {
  Object::init();
  lock = newObject<Object>();
  state = kVirgin;
  nextRunTime = 0;
  period = 0;
}

void* java_util_TimerTask::getInterface(int32_t interfaceId) {
  if (interfaceId == cid::java_lang_Runnable) return static_cast<java_lang_Runnable*>(this);
  return Object::getInterface(interfaceId);
}

bool java_util_TimerTask::cancel() {
  KM_UTIL_SYNCHRONIZED(lock);
  const bool wasScheduled = state == kScheduled;
  // The task stays in the heap; the timer thread drops it when it reaches the head. A repeating
  // task remains kScheduled between runs, so cancelling it returns true, while a one-shot task
  // that has begun to run returns false.
  state = kCancelled;
  return wasScheduled;
}

int64_t java_util_TimerTask::scheduledExecutionTime() {
  KM_UTIL_SYNCHRONIZED(lock);
  // A repeating task's nextRunTime is moved on before its run, so one period is taken back: with
  // period 66 and next time 1066, the current run belongs to 1000. For a one-shot task the period
  // is 0 and the time stands as it is.
  return period < 0 ? nextRunTime + period : nextRunTime - period;
}

// ---- java_util_TaskQueue ---------------------------------------------------------------

void java_util_TaskQueue::init() {
  Object::init();
  queue = ObjectArray::newArray(4);
  size = 0;
}

java_util_TimerTask* java_util_TaskQueue::at(int32_t i) {
  return static_cast<java_util_TimerTask*>(ObjectArray::get(queue, i));
}

void java_util_TaskQueue::swap(int32_t a, int32_t b) {
  Object* t = ObjectArray::get(queue, a);
  ObjectArray::set(queue, a, ObjectArray::get(queue, b));
  ObjectArray::set(queue, b, t);
}

void java_util_TaskQueue::add(java_util_TimerTask* task) {
  if (!nullCheck(queue)) return;
  // Index 0 is unused, so an array of 4 holds three tasks and the fourth one doubles it to 8.
  if (size + 1 == queue->length) {
    ObjectArray* grown = ObjectArray::newArray(queue->length * 2);
    if (!grown || !grown->elements()) return;  // the heap is full: logged by the allocator
    for (int32_t i = 1; i <= size; ++i) ObjectArray::set(grown, i, ObjectArray::get(queue, i));
    queue = grown;
  }
  ++size;
  ObjectArray::set(queue, size, task);
  siftUp(size);
}

java_util_TimerTask* java_util_TaskQueue::first() { return at(1); }

void java_util_TaskQueue::removeFirst() {
  if (size <= 0) return;
  // The last task takes the root's place and then sinks to its position. With one task left this
  // copies the slot onto itself, and the next line empties it.
  ObjectArray::set(queue, 1, ObjectArray::get(queue, size));
  ObjectArray::set(queue, size, nullptr);
  --size;
  siftDown(1);
}

void java_util_TaskQueue::rescheduleFirst(int64_t time) {
  if (java_util_TimerTask* t = first()) t->nextRunTime = time;
  // Sinking is enough because runOnce passes only times that are no earlier than the old one.
  siftDown(1);
}

void java_util_TaskQueue::clear() {
  for (int32_t i = 1; i <= size; ++i) ObjectArray::set(queue, i, nullptr);
  size = 0;
}

void java_util_TaskQueue::siftUp(int32_t k) {
  while (k > 1) {
    const int32_t j = k / 2;
    // Comparing without the task locks works because nextRunTime of a queued task changes only
    // under the queue's monitor. On equal times the task already nearer the root stays there.
    if (at(j)->nextRunTime <= at(k)->nextRunTime) break;
    swap(j, k);
    k = j;
  }
}

void java_util_TaskQueue::siftDown(int32_t k) {
  // The test j > 0 ends the loop if doubling the index were to wrap to a negative number.
  for (int32_t j; (j = 2 * k) <= size && j > 0; k = j) {
    // The earlier child must be the one to move up, or it would end up below a later sibling.
    if (j < size && at(j)->nextRunTime > at(j + 1)->nextRunTime) ++j;
    if (at(k)->nextRunTime <= at(j)->nextRunTime) break;
    swap(j, k);
  }
}

// ---- java_util_TimerThread -------------------------------------------------------------

void java_util_TimerThread::init(java_util_TaskQueue* q) {
  java_lang_Thread::init();
  setPriority(priority);
  acceptingTasks = 1;
  queue = q;
}

void java_util_TimerThread::run() {
  while (runOnce()) {
  }
}

bool java_util_TimerThread::runOnce() {
  java_util_TimerTask* task;
  bool fired;
  {
    KM_UTIL_SYNCHRONIZED(queue);
    // This is a single wait, not a loop: if the queue is still empty afterwards, through timeout
    // or cancel, the thread ends. Once tasks are no longer accepted, it ends without waiting.
    if (queue->isEmpty() && acceptingTasks) MonitorTable::wait(queue, kIdleWaitMs);
    if (queue->isEmpty()) return false;
    task = queue->first();
    int64_t executionTime, currentTime;
    {
      KM_UTIL_SYNCHRONIZED(task->lock);
      if (task->state == java_util_TimerTask::kCancelled) {
        queue->removeFirst();
        return true;
      }
      // The clock is read once, so the due test and the waiting time below agree and the wait is
      // positive.
      currentTime = now();
      executionTime = task->nextRunTime;
      fired = executionTime <= currentTime;
      if (fired) {
        // The bookkeeping is finished before the task runs, so its run method can already call
        // cancel or scheduledExecutionTime and get a consistent answer.
        if (task->period == 0) {
          queue->removeFirst();
          task->state = java_util_TimerTask::kExecuted;
        } else {
          // A task due at 1000 but seen at 1030, with a period of 100, is next due at 1100 at a
          // fixed rate and at 1130 with a fixed delay. A fixed-rate task that is several periods
          // late therefore runs repeatedly until it has caught up.
          queue->rescheduleFirst(task->period < 0 ? pinnedAdd(currentTime, -task->period)
                                                  : pinnedAdd(executionTime, task->period));
        }
      }
    }
    // The task's lock is already released here, so its cancel is not held up by the wait. The next
    // pass looks at the head afresh, since an earlier task may have arrived.
    if (!fired) MonitorTable::wait(queue, executionTime - currentTime);
  }
  // The task runs outside both monitors, so other threads can schedule and cancel meanwhile. A
  // slow task delays all the others, as one thread runs them in turn.
  if (fired) static_cast<java_lang_Runnable*>(task)->run();
  return true;
}

// ---- java_util_Timer -------------------------------------------------------------------

void java_util_Timer::init() {
  Object::init();
  // The queue comes first because the thread is built around it and starts using it at once.
  queue = newObject<java_util_TaskQueue>();
  if (!queue) return;
  thread = newObject<java_util_TimerThread>(queue);
  if (thread) thread->start();
}

void java_util_Timer::scheduleAt(java_util_TimerTask* task, int64_t time, int64_t period) {
  if (time < 0) {
    raise(cid::java_lang_IllegalArgumentException, kConstantNegativeTime);
    return;
  }
  if (!nullCheck(task) || !nullCheck(queue)) return;
  KM_UTIL_SYNCHRONIZED(queue);
  // This comes before the restart below, so a cancelled timer is refused instead of getting a new
  // thread.
  if (!thread || !thread->acceptingTasks) {
    raise(cid::java_lang_IllegalStateException, kConstantCancelled);
    return;
  }
  // The earlier thread may have ended after an idle wait. Its replacement shares the same queue
  // and cannot examine it until this method leaves the monitor, by which time the task has been
  // added.
  if (!thread->isAlive()) {
    java_util_TimerThread* fresh = newObject<java_util_TimerThread>(queue);
    if (!fresh) return;
    thread = fresh;
    fresh->start();
  }
  {
    KM_UTIL_SYNCHRONIZED(task->lock);
    // A task can be scheduled only once: one that has been executed or cancelled is refused as
    // well.
    if (task->state != java_util_TimerTask::kVirgin) {
      raise(cid::java_lang_IllegalStateException, kConstantScheduled);
      return;
    }
    // The time must be set before the task is added, because the heap places it by this value.
    task->nextRunTime = time;
    task->period = period;
    task->state = java_util_TimerTask::kScheduled;
  }
  queue->add(task);
  // Only a new head shortens the thread's current wait; behind an earlier or equally early task,
  // the wait already ends in time.
  if (queue->first() == task) MonitorTable::notify(queue);
}

void java_util_Timer::scheduleAtDate(java_util_TimerTask* task, java_util_Date* time,
                                     int64_t period) {
  if (!nullCheck(time)) return;
  const int64_t at = time->getTime();
  // The date itself is tested here because the clamp below would hide a negative time from
  // scheduleAt.
  if (at < 0) {
    raise(cid::java_lang_IllegalArgumentException, kConstantNegativeTime);
    return;
  }
  // The task runs on the tick counter: the date's distance from the wall
  // clock now, counted from the tick counter now. A date already past is due
  // at once.
  const int64_t ticks = pinnedAdd(now(), pinnedAdd(at, -java_util_Date::currentWallClockMillis()));
  // With the tick counter at 5000, a date 2000 ms ahead becomes 7000, and one 9000 ms ago gives
  // -4000 and is clamped to 0.
  scheduleAt(task, ticks < 0 ? 0 : ticks, period);
}

void java_util_Timer::schedule(java_util_TimerTask* task, int64_t delay) {
  if (badDelay(delay)) return;
  scheduleAt(task, pinnedAdd(now(), delay), 0);
}

void java_util_Timer::schedule(java_util_TimerTask* task, java_util_Date* time) {
  scheduleAtDate(task, time, 0);
}

void java_util_Timer::schedule(java_util_TimerTask* task, int64_t delay, int64_t period) {
  if (badDelay(delay) || badPeriod(period)) return;
  // The negative sign marks a fixed delay. badPeriod has ensured a positive value, so the negation
  // can neither overflow nor give 0, which would mean a single run.
  scheduleAt(task, pinnedAdd(now(), delay), -period);
}

void java_util_Timer::schedule(java_util_TimerTask* task, java_util_Date* firstTime,
                               int64_t period) {
  if (badPeriod(period)) return;
  scheduleAtDate(task, firstTime, -period);
}

void java_util_Timer::scheduleAtFixedRate(java_util_TimerTask* task, int64_t delay,
                                          int64_t period) {
  if (badDelay(delay) || badPeriod(period)) return;
  scheduleAt(task, pinnedAdd(now(), delay), period);
}

void java_util_Timer::scheduleAtFixedRate(java_util_TimerTask* task, java_util_Date* firstTime,
                                          int64_t period) {
  if (badPeriod(period)) return;
  scheduleAtDate(task, firstTime, period);
}

void java_util_Timer::cancel() {
  if (!nullCheck(queue)) return;
  KM_UTIL_SYNCHRONIZED(queue);
  // Clearing the flag makes the woken thread end instead of waiting again. A task that is already
  // running is not interrupted, and the states of the removed tasks stay unchanged.
  if (thread) thread->acceptingTasks = 0;
  queue->clear();
  MonitorTable::notify(queue);
}
