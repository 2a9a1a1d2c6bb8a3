// The ObjectManager owns every runtime object: it hands out object memory
// from the object heap and data memory from the data heap, keeps the list of
// registered objects and reclaims unreachable ones with a stop-the-world
// mark-and-sweep collection.
//
// Roots, marked in this order: the static reference fields and the constant
// strings (root-slot lists that the static store registers), the first five
// fields of the Application, the thread object and the pending exception of
// every registered thread, the machine stacks (scanned conservatively: any
// word that points anywhere inside an object keeps it), and with flag 8 the
// most recently registered object; and every registered object that is not
// collectable (it is never freed, so what it refers to must stay valid).
//
// Any allocation may collect, and any data allocation may compact the data
// heap and move every data block: never hold a raw data pointer across an
// allocation; keep the owning object and read its data field again.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "runtime/core/Object.h"
#include "wince/win32.h"

class Application;
class Class;
class MemoryManager;

class ObjectManager {
 public:
  // Collection flags.
  static constexpr int kThrottled = 0;   // at most once every 2000 ms
  static constexpr int kFreeAll = 2;     // free every registered object, mark nothing
  static constexpr int kKeepNewest = 8;  // also keep the most recently registered object
  static constexpr int kForced = 9;      // what a full heap asks for
  static constexpr uint32_t kThrottleMs = 2000;

  enum RootList { kStaticFields = 0, kConstantStrings = 1 };

  explicit ObjectManager(Application* application);
  ~ObjectManager();
  ObjectManager(const ObjectManager&) = delete;
  ObjectManager& operator=(const ObjectManager&) = delete;

  // The running Application's ObjectManager, or null.
  static ObjectManager* getInstance();

  // Flag 0: cleared memory of the object heap, registered as an object; null
  // when the heap cannot serve it (after a forced collection). Any other
  // flag: allocateData.
  void* allocate(size_t length, int flag);
  // Cleared memory of the data heap, else native memory; null when neither
  // serves it. The caller registers the owner with setDataOwner.
  void* allocateData(size_t length);
  // `owner` is the one pointer that holds `data`; compaction rewrites it.
  // Nothing for memory outside the data heap.
  void setDataOwner(void* data, void** owner);
  // Frees in the data heap if `p` lies there, else in the object heap, else
  // returns it to the native allocator.
  void freeData(void* p);

  void registerObject(Object* object);

  // A collection (flags above); a thread that is already collecting returns
  // at once (a finalizer that allocates gets null rather than a collection).
  void gc(int flags);
  // Marks the object and everything it reaches.
  void mark(Object* object);
  // Conservative scan of the aligned words in [from, to).
  void scanRange(const void* from, const void* to);

  // Root slots: each slot is read at every collection; null slots are
  // skipped. The slots must stay valid while registered.
  void addRootSlots(RootList list, Object** slots, size_t count);
  void removeRootSlots(RootList list, Object** slots);

  // newInstance: the 53 instantiable identifiers, through the factories their
  // classes register (header step only, no init). Null for any other
  // identifier, for a class not built, and when the heap is full.
  using Factory = Object* (*)();
  static bool registerFactory(int classId, Factory factory);
  static Object* newInstance(int classId);
  static bool isNewInstanceClass(int classId);

  // Called for every swept object after its finalize: the monitor table
  // releases the object's monitor slot.
  using ObjectHook = void (*)(Object*);
  // Answers the hook it replaces.
  static ObjectHook setMonitorReleaseHook(ObjectHook hook);

  // ---- local-root frames ---------------------------------------------------------
  // A stack of up to 256 frames of local reference slots: push clears the
  // frame's `count` slots and records it, pop forgets the newest. Nothing in
  // the program pushes one, and the collector does not read them (a frame
  // on a machine stack is scanned with that stack). A push beyond 256 frames
  // and a pop without a frame are logged and change nothing.
  static constexpr int kLocalRootFrames = 256;
  void pushLocalRootFrame(Object** slots, int32_t count);
  void popLocalRootFrame();
  int32_t localRootDepth() const { return localRootDepth_; }
  Object** localRootFrame(int32_t i) const { return localRootFrames_[i]; }
  int32_t localRootCount(int32_t i) const { return localRootCounts_[i]; }

  // ---- reports --------------------------------------------------------------------
  // The bytes a class's objects take: each object's usable object block,
  // plus for a String and a StringBuffer its length, and for the arrays of
  // identifiers 4-10 element size times length (float and double arrays add
  // nothing).
  static constexpr int32_t kStaticClassBytes = 10280;  // the store's 2570 words of 4 bytes
  // Under the allocation lock, logs "Memory allocation:", one
  // "\t<class>: <bytes> (<objects>)" line per class that has objects (in
  // identifier order), "\tStaticClass: 10280" and
  // "\tTOTAL: <bytes + 10280> (<objects>)".
  void logMemoryReport();
  // Under the allocation lock: 8 bytes per registered object plus the same
  // per-class additions.
  int64_t sumObjectBytes();
  // Writes "memdump.dat" into the application's folder through the file
  // streams: the class names, the registered objects and both heaps' free
  // lists (the layout is in docs/memdump.md). A snapshot is taken first, so
  // the file shows one moment; the writing allocates (the stream, a buffer).
  // Runs on a runtime thread. False, logged, when the file does not open.
  bool writeHeapDump();
  static constexpr const char* kHeapDumpName = "memdump.dat";

  // ---- figures ----------------------------------------------------------------
  size_t objectCount();
  uint32_t collectionCount() const { return collections_.load(); }
  uint32_t lastFreedCount() const { return lastFreed_.load(); }
  bool collecting() const { return collecting_.load(); }
  MemoryManager* objectHeap() const { return objectHeap_; }
  MemoryManager* dataHeap() const { return dataHeap_; }

 private:
  struct MarkFrame {
    Object* object;
    uint32_t next;  // next element or reference-field index
  };
  struct RootRange {
    Object** slots;
    size_t count;
  };

  void collect(int flags);
  void markRoots(int flags);
  void sweep();
  bool hasReferences(const Object* object) const;
  Object* nextUnmarkedChild(MarkFrame& frame) const;
  void considerWord(uintptr_t word);
  static void onHeapFull(void* context);

  // What an object adds to its block in the reports.
  static int64_t payloadBytes(Object* object);
  int64_t objectBytes(Object* object) const;

  Object** localRootFrames_[kLocalRootFrames] = {};
  int32_t localRootCounts_[kLocalRootFrames] = {};
  int32_t localRootDepth_ = 0;
  Application* application_;
  const Class* classes_;  // the class records, for the reference-field tables
  MemoryManager* objectHeap_;
  MemoryManager* dataHeap_;
  uintptr_t objectHeapBase_ = 0;
  size_t objectHeapSize_ = 0;
  std::vector<Object*> objects_;
  Object* lastRegistered_ = nullptr;
  void* scanFrom_ = nullptr;  // where the collecting thread's stack scan starts
  std::vector<MarkFrame> markStack_;
  std::vector<RootRange> roots_[2];
  CRITICAL_SECTION allocationLock_;
  CRITICAL_SECTION collectionLock_;
  std::atomic<uint32_t> lastCollectionTick_;
  std::atomic<bool> collecting_{false};
  std::atomic<DWORD> collectorThread_{0};
  std::atomic<uint32_t> collections_{0};
  std::atomic<uint32_t> lastFreed_{0};
  bool collectAtEveryAllocation_ = false;
};

// The factory of ObjectManager::newInstance for T: allocation and header step.
template <class T>
Object* instanceFactory() {
  if (!registerClass<T>()) return nullptr;
  void* memory = allocateObjectMemory(sizeof(T));
  return memory ? constructObject<T>(memory) : nullptr;
}

// In the class's .cpp: makes newInstance(T::kClassId) create a T.
#define KM_INSTANCE_FACTORY(T)                               \
  [[maybe_unused]] static const bool kmInstanceFactory_##T = \
      ObjectManager::registerFactory(T::kClassId, &instanceFactory<T>)
