// java.lang.Thread: runtime threads on the stand-in's OS threads.
//
// A started thread takes a slot of the thread registry (8 slots, the main
// thread's included), runs its run operation holding the run token, and
// frees the slot when run returns; its object is then collectable. While it
// runs, the registry keeps its object (and so its target) alive.
//
//   java_lang_Thread* t = newObject<java_lang_Thread>(runnableObject);
//   t->start();
//   ...
//   java_lang_Thread::sleep(66);   // gives the run token up while it sleeps
//   t->join();
#pragma once

#include <cstdint>

#include "runtime/core/Object.h"
#include "runtime/thread/java_lang_Runnable.h"
#include "wince/win32.h"

class java_lang_Thread : public Object, public java_lang_Runnable {
  KM_CLASS(java_lang_Thread, cid::java_lang_Thread, Object)
  KM_REFS(java_lang_Thread, target)
 public:
  static constexpr int32_t MIN_PRIORITY = 1;
  static constexpr int32_t NORM_PRIORITY = 5;
  static constexpr int32_t MAX_PRIORITY = 10;

  int32_t priority;  // 1-10 (0 until the constructor has run)
  Object* target;    // the java_lang_Runnable to run, or null

  // new Thread() and new Thread(target): the priority is the current
  // thread's (5 on a thread outside the runtime).
  void init();
  void init(Object* runnable);

  // "<constant 279><hash code><constant 98><priority><constant 280>".
  String* toString() override;
  // The Runnable view for java_lang_Runnable.
  void* getInterface(int32_t interfaceId) override;

  // Starts the thread; nothing when it runs already. With all registry
  // slots in use it logs and the thread never runs.
  virtual void start();
  virtual int32_t getPriority();

  // The Runnable view's operation: the target's run, or nothing without a
  // target. A subclass overrides it.
  void run() override;

  // Priorities 1-10 are stored and applied to the OS thread; any other value
  // throws java_lang_IllegalArgumentException and changes nothing.
  void setPriority(int32_t newPriority);
  // Maps a priority onto the OS thread's (0 -> 6, 1-2 -> 5, 3-4 -> 4,
  // 5-6 -> 3, 7-8 -> 2, 9-10 -> 1, anything else unchanged) when the thread
  // has a slot.
  void applyPriority(int32_t p);
  static int osPriorityOf(int32_t p);

  // The thread has a registry slot (it was started and run has not returned).
  bool isAlive();
  // Waits until the thread has ended; at once for the calling thread itself
  // and for a thread that is not alive.
  void join();

  // The calling thread's object, or null for a thread the registry does not
  // know.
  static java_lang_Thread* currentThread();
  // Sleeps, giving the run token up; a negative time sleeps 0 ms.
  static void sleep(int64_t ms);
  static void yield();
  // Used registry slots, the main thread's included.
  static int32_t activeCount();

  // The main thread: its object lives in native memory (never collected) and
  // takes slot 0 of an empty registry; the calling thread then holds the run
  // token. Null when the registry is full.
  static java_lang_Thread* attachMainThread();
  // Frees the main thread's slot, gives the token up and frees the object.
  static void detachMainThread(java_lang_Thread* mainThread);

 private:
  static DWORD threadEntry(void* param);
};
