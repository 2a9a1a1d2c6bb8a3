// The thread registry: the runtime threads the collector knows. It maps OS
// threads to their thread objects, tells the collector whose stacks to scan,
// and (through hooks the thread layer fills) stops the other threads for the
// length of a collection.
#pragma once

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

  int findThread(const Object* thread);
  int findThreadId(DWORD threadId);
  // A copy of slot i (all zero for an index outside 0-7).
  ThreadSlot slot(int i);
  int usedCount();

  void lock() { EnterCriticalSection(&lock_); }
  void unlock() { LeaveCriticalSection(&lock_); }

  // Stopping the world: the thread layer installs how (suspend or park); with
  // no hooks nothing is stopped.
  static void setWorldHooks(WorldHook stop, WorldHook resume);
  static void stopTheWorld();
  static void resumeAll();

  // The collecting thread records where its stack is to be scanned from while
  // it waits for the collection lock. Answers its slot or -1.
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
};
