// The thread registry: the runtime threads the collector knows. It maps OS
// threads to their thread objects, tells the collector whose stacks to scan,
// and stops the other threads for the length of a collection.
//
// Stopping is cooperative and rests on the run token (runtime/thread/
// RunToken.h): a collection runs holding the token, and a registered thread
// gives the token up only inside a safe region, where it has recorded its
// stack pointer and counts as parked. So while the collector holds the token
// every other registered thread is parked or gone, whatever it is blocked in.
#pragma once

#include <atomic>
#include <cstdint>

#include "wince/win32.h"

class Object;
class ObjectManager;
struct ThreadState;

struct ThreadSlot {
  Object* thread;           // the java_lang_Thread object (may be null)
  HANDLE handle;            // the OS thread handle
  DWORD threadId;           // the OS thread identifier
  void* stackTop;           // highest stack address to scan (exclusive)
  void* savedStackPointer;  // lowest stack address to scan while stopped
  uint8_t parked;           // 1 while stopped for a collection: its stack is scanned
  uint8_t used;             // the slot is taken
  ThreadState* state;       // the thread's call trace and pending exception
};

class ThreadRegistry {
 public:
  static constexpr int kSlots = 8;
  using WorldHook = void (*)();

  // The process's registry.
  static ThreadRegistry& instance();

  // Takes the first free slot for `thread`; -1 when all 8 are used.
  int registerThread(Object* thread);
  // Run on the thread itself: records its identifier, its handle (unless one
  // is set), its thread state and its stack top (default: the end of the
  // thread's stack). The thread releases its slot before it ends.
  void bindCurrentThread(int slot, void* stackTop = nullptr);
  // Both of the above for the calling thread; the slot or -1.
  int registerCurrentThread(Object* thread, void* stackTop = nullptr);
  // Frees the slot.
  void release(int slot);
  // The OS thread of a slot taken for a thread that is starting.
  void setThreadHandle(int slot, HANDLE handle, DWORD threadId);

  int findThread(const Object* thread);
  int findThreadId(DWORD threadId);
  // A copy of slot i (all zero for an index outside 0-7).
  ThreadSlot slot(int i);
  int usedCount();

  void lock() { EnterCriticalSection(&lock_); }
  void unlock() { LeaveCriticalSection(&lock_); }

  // Stopping the world for a collection. The caller holds the run token (a
  // caller that does not is given it first, and gives it up in resumeAll):
  // every other registered thread is then parked. stopTheWorld raises the
  // stop request, resumeAll clears it; once the runtime is shut down,
  // resumeAll does nothing. A test may install hooks that replace both.
  static void setWorldHooks(WorldHook stop, WorldHook resume);
  static void stopTheWorld();
  static void resumeAll();
  // A collection is stopping the world (read without a lock, for the log).
  static bool stopRequested();

  // Stops every other thread for good: the calling thread keeps the run
  // token for itself from now on (it may still give it up in safe regions
  // and collect; no other thread runs again), and the stop request stays
  // raised. Safe to call twice.
  static void shutdown();
  static bool isShutDown();
  // Tests only: ends the shut-down state (called by the thread that shut down).
  static void liftShutdown();

  // Parks the calling thread: its stack is scanned from `stackPointer` to its
  // top while it is parked (it waits for the collection lock, or it is in a
  // safe region). Answers its slot or -1.
  int parkForCollection(void* stackPointer);
  void unpark(int slot);

  // Collector roots: the thread object and the pending exception of every
  // used slot, and the calling thread's own pending exception.
  void markThreadRoots(ObjectManager& manager);
  // Scans the calling thread's stack from `from` (see currentStackPointer) to
  // its stack top, and every other parked thread's stack from its saved stack
  // pointer to its stack top. An unregistered calling thread is scanned up to
  // the end of its stack.
  void scanStacks(ObjectManager& manager, void* from);

  // An address below every frame of the caller, the caller's own included.
  // Called right after __builtin_unwind_init() has spilled the callee-saved
  // registers into the caller's frame, it bounds all that the caller's
  // thread holds at that point.
  static void* currentStackPointer();
  // The end (highest address) of the calling thread's stack.
  static void* currentStackEnd();

 private:
  ThreadRegistry();
  ThreadSlot slots_[kSlots] = {};
  CRITICAL_SECTION lock_;
  static inline std::atomic<bool> stopRequest_{false};
};
