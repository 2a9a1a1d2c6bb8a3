// Monitors: the locks of synchronized code and the wait sets of wait and
// notify. An object has a monitor slot from its first synchronized use until
// the collector frees it. The table starts with 128 slots; when they are all
// in use it collects and looks again, and grows only when that frees none;
// once no slot is in use it is back to 128.
//
// A monitor is recursive. Whoever leaves it hands it straight to the longest
// waiting thread, and wait releases it fully and restores the depth before
// it returns, as Java does. notify moves one waiter (the longest waiting) to
// the monitor's entry queue; it runs once the notifier has left the monitor.
//
// The table is guarded by the run token (every operation takes it if the
// calling thread does not hold it). A thread that blocks here does so in a
// safe region, so it never stalls a collection.
//
// Converted code:
//   void java_util_Vector::addElement(Object* o) {
//     MonitorGuard guard(this);     // synchronized: left on every way out
//     ...
//   }
//   MonitorTable::wait(lock, 0);    // lock.wait()
//   MonitorTable::notifyAll(lock);  // lock.notifyAll()
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "runtime/thread/Waiter.h"

class Object;

struct MonitorSlot {
  Object* owner;      // the object whose monitor this is; null: a free slot
  Waiter* holder;     // the thread inside the monitor, or null
  uint32_t depth;     // how often the holder has entered it
  WaitQueue entering; // threads waiting to enter, longest first
  WaitQueue waiting;  // threads in wait(), longest first
};

class MonitorTable {
 public:
  static constexpr int kInitialSlots = 128;
  static constexpr int kMaxSlots = 1 << 16;

  // The process's table.
  static MonitorTable& instance();

  // The slot of `object`, or -1. With `create`, an object without one gets
  // the first free slot; when none is free the table collects once and
  // looks again, then grows. -1 only when it cannot grow any more. Under the
  // run token.
  int findSlot(Object* object, bool create);

  // Enters the object's monitor (recursively for its holder); a contended
  // monitor is waited for in a safe region. Null or freed: "NullPointer".
  static void monitorEnter(Object* object);
  // Leaves it once; at depth 0 it passes to the longest waiting thread.
  // A thread that does not hold it logs "IllegalMonitorState" and changes
  // nothing.
  static void monitorExit(Object* object);

  // Object.wait(timeout) (0: no limit; a negative time-out waits no time).
  // The caller must hold the monitor; a thread that does not logs
  // "IllegalMonitorState" and returns at once.
  static void wait(Object* object, int64_t timeoutMs);
  // Object.notify() and Object.notifyAll(). An object that has no waiter
  // (or no slot) is left alone.
  static void notify(Object* object);
  static void notifyAll(Object* object);

  // The collector frees `object`: its slot becomes free.
  static void release(Object* object);

  // Figures (tests, logs).
  int usedSlots();
  int capacity();
  // How often the calling thread has entered the object's monitor (0 when
  // it does not hold it).
  static uint32_t holdCount(Object* object);

 private:
  MonitorTable();

  // An entry of the index: the object and its slot; slot -1 marks an empty
  // entry.
  struct IndexEntry {
    const Object* object;
    int32_t slot;
  };
  static constexpr int kChunkShift = 7;  // 128 slots a chunk
  static constexpr int kChunkSlots = 1 << kChunkShift;

  MonitorSlot& at(int slot) { return chunks_[slot >> kChunkShift][slot & (kChunkSlots - 1)]; }
  int claim(Object* object, bool create);  // findSlot under the token
  int lookup(const Object* object) const;
  void indexInsert(const Object* object, int slot);
  void indexErase(const Object* object);
  void rebuildIndex();
  bool grow();
  void shrink();  // back to the initial size once no slot is in use

  static void notifySome(Object* object, bool all);
  // Makes `w` the holder when the monitor is free (and wakes it unless it is
  // the calling thread), else queues it to enter.
  static void requestMonitor(MonitorSlot& m, Waiter& w, bool wake);
  // Passes the monitor to the longest waiting thread, or frees it.
  static void handOver(MonitorSlot& m);

  // The slots, in chunks that never move (a waiting thread's queue lives
  // in its slot while the table grows).
  std::vector<std::unique_ptr<MonitorSlot[]>> chunks_;
  int capacity_ = 0;
  std::vector<int32_t> freeSlots_;  // free slot numbers, the next to use last
  std::vector<IndexEntry> index_;   // open addressing, twice the slots or more
  int used_ = 0;
};

// The C++ form of synchronized code: enters the monitor now and leaves it on
// every way out of the scope. The guard keeps the object on the stack.
class MonitorGuard {
 public:
  explicit MonitorGuard(Object* object) : object_(object) { MonitorTable::monitorEnter(object_); }
  ~MonitorGuard() { MonitorTable::monitorExit(object_); }
  MonitorGuard(const MonitorGuard&) = delete;
  MonitorGuard& operator=(const MonitorGuard&) = delete;

 private:
  Object* object_;
};
