// java_util_Timer runs java_util_TimerTask objects on a background runtime
// thread (java_util_TimerThread), once or repeatedly. The tasks wait in a
// java_util_TaskQueue, a binary min-heap (from index 1) ordered by their next
// run time on the millisecond tick counter. The timer thread ends when it
// has waited once with an empty queue; the next schedule starts a new one.
//
//   java_util_Timer* timer = newObject<java_util_Timer>();
//   timer->schedule(task, 100);             // once, 100 ms from now
//   timer->scheduleAtFixedRate(task2, 0, 66);
//   timer->cancel();                         // final: later schedules raise
//
// Monitor order: the queue first, then a task's lock.
#pragma once

#include <cstdint>

#include "runtime/core/Object.h"
#include "runtime/thread/java_lang_Runnable.h"
#include "runtime/thread/java_lang_Thread.h"

class ObjectArray;
class java_util_Date;

class java_util_TimerTask : public Object, public java_lang_Runnable {
  KM_CLASS(java_util_TimerTask, cid::java_util_TimerTask, Object)
  KM_REFS(java_util_TimerTask, lock)
 public:
  static constexpr int32_t kVirgin = 0, kScheduled = 1, kExecuted = 2, kCancelled = 3;

  Object* lock;  // guards state and the times
  int32_t state;
  int64_t nextRunTime;  // on the tick counter
  int64_t period;       // 0 once; > 0 fixed rate; < 0 fixed delay of -period

  void init();
  void* getInterface(int32_t interfaceId) override;

  bool cancel();  // true when it was scheduled
  int64_t scheduledExecutionTime();
};

class java_util_TaskQueue : public Object {
  KM_CLASS(java_util_TaskQueue, cid::java_util_TaskQueue, Object)
  KM_REFS(java_util_TaskQueue, queue)
 public:
  ObjectArray* queue;  // index 0 stays empty
  int32_t size;

  void init();
  virtual bool isEmpty() { return size == 0; }
  virtual void clear();

  void add(java_util_TimerTask* task);
  java_util_TimerTask* first();
  void removeFirst();
  void rescheduleFirst(int64_t time);

 private:
  java_util_TimerTask* at(int32_t i);
  void swap(int32_t a, int32_t b);
  void siftUp(int32_t k);
  void siftDown(int32_t k);
};

class java_util_TimerThread : public java_lang_Thread {
  KM_CLASS(java_util_TimerThread, cid::java_util_TimerThread, java_lang_Thread)
  KM_REFS(java_util_TimerThread, queue)
 public:
  uint8_t acceptingTasks;
  java_util_TaskQueue* queue;

  void init(java_util_TaskQueue* q);
  void run() override;  // the main loop

 private:
  // One pass of the loop; false when the thread is to end.
  bool runOnce();
};

class java_util_Timer : public Object {
  KM_CLASS(java_util_Timer, cid::java_util_Timer, Object)
  KM_REFS(java_util_Timer, queue, thread)
 public:
  java_util_TaskQueue* queue;
  java_util_TimerThread* thread;

  void init();  // starts the timer thread

  // Bad delays, periods and times raise java_lang_IllegalArgumentException;
  // a cancelled timer or a task scheduled before raise
  // java_lang_IllegalStateException. A Date is calendar time: the task is
  // due when the wall clock reaches it.
  void schedule(java_util_TimerTask* task, int64_t delay);
  void schedule(java_util_TimerTask* task, java_util_Date* time);
  void schedule(java_util_TimerTask* task, int64_t delay, int64_t period);
  void schedule(java_util_TimerTask* task, java_util_Date* firstTime, int64_t period);
  void scheduleAtFixedRate(java_util_TimerTask* task, int64_t delay, int64_t period);
  void scheduleAtFixedRate(java_util_TimerTask* task, java_util_Date* firstTime, int64_t period);
  void cancel();

 private:
  void scheduleAt(java_util_TimerTask* task, int64_t time, int64_t period);
  void scheduleAtDate(java_util_TimerTask* task, java_util_Date* time, int64_t period);
};
