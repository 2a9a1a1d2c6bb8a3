/*
 * Serves object and data memory from two heaps, tracks the objects in one list and reclaims the
 * unreachable ones. A request that a heap cannot meet comes back through onHeapFull to gc(), which
 * stops the other threads, clears the marks, marks from the roots and sweeps the list. Two locks
 * divide the shared state: allocationLock_ guards the object list and the local-root frames,
 * collectionLock_ the root ranges and the right to collect; gc() takes the collection lock first.
 * Factories, local-root frames, size reports and a binary heap dump are built around the same list
 * and heaps.
 */
#include "runtime/core/ObjectManager.h"

#include <algorithm>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <string>

#include "runtime/core/Application.h"
#include "runtime/core/Array.h"
#include "runtime/core/Class.h"
#include "runtime/core/Log.h"
#include "wince/lock.h"
#include "runtime/core/MemoryManager.h"
#include "runtime/core/ThreadRegistry.h"
#include "runtime/io/javax_microedition_io_File.h"
#include "runtime/lang/String.h"
#include "runtime/lang/StringBuffer.h"
#include "runtime/thread/RunToken.h"
#include "wince/host.h"

namespace {
// Native memory beyond this is refused for a data block: no game array comes
// near it, and a length read from corrupt data must not take the machine.
constexpr size_t kMaxNativeData = size_t{64} << 20;

// One hook for the whole process, not one per manager. Null means that nothing is called; sweep()
// and the destructor test it before each use.
ObjectManager::ObjectHook gMonitorRelease = nullptr;

// The table is a function-local static because registerFactory runs from static initialisers in
// other source files, whose order is not fixed. The first call finds it ready and zeroed, so a
// class without a factory reads as null.
ObjectManager::Factory* factories() {
  static ObjectManager::Factory table[kClassCount] = {};
  return table;
}

using Locked = wince::CriticalSectionGuard;
}  // namespace

void* allocateObjectMemory(size_t size) {
  // Goes through the running Application, so it fails with null rather than crashing when no
  // Application or manager exists yet.
  ObjectManager* manager = ObjectManager::getInstance();
  if (!manager) {
    Log::print("allocate: no runtime context");
    return nullptr;
  }
  return manager->allocate(size, 0);
}

ObjectManager::ObjectManager(Application* application)
    : application_(application),
      classes_(Class::records()),
      objectHeap_(application->objectHeap),
      dataHeap_(application->dataHeap),
      lastCollectionTick_(GetTickCount()) {
  InitializeCriticalSection(&allocationLock_);
  InitializeCriticalSection(&collectionLock_);
  // Base and size are read once so that scanRange can reject a stack word with one subtraction and
  // one comparison. This holds only as long as the heap keeps its address and size.
  objectHeapBase_ = reinterpret_cast<uintptr_t>(objectHeap_->base());
  objectHeapSize_ = objectHeap_->heapSize();
  objects_.reserve(512);
  markStack_.reserve(512);
  // The hooks go in after both locks are initialised, since a full heap calls gc() through them
  // and gc() takes both.
  objectHeap_->setCollectHook(&ObjectManager::onHeapFull, this);
  dataHeap_->setCollectHook(&ObjectManager::onHeapFull, this);
  collectAtEveryAllocation_ = wince::settings().gcEveryAlloc;
}

ObjectManager::~ObjectManager() {
  // The objects go with the heaps: their monitor slots are free again.
  if (gMonitorRelease)
    for (Object* o : objects_) gMonitorRelease(o);
  // Unhooked so that the heaps cannot call back into a manager that is gone. The objects'
  // finalizers are not run here; only their monitor slots are released.
  objectHeap_->setCollectHook(nullptr, nullptr);
  dataHeap_->setCollectHook(nullptr, nullptr);
  DeleteCriticalSection(&collectionLock_);
  DeleteCriticalSection(&allocationLock_);
}

ObjectManager* ObjectManager::getInstance() {
  Application* app = Application::getInstance();
  return app ? app->objectManager : nullptr;
}

// kForced is 9, which contains the bit of kKeepNewest (8). A collection started by a full heap
// therefore also keeps the last registered object, which its creator may still be setting up, and
// it is not throttled.
void ObjectManager::onHeapFull(void* context) { static_cast<ObjectManager*>(context)->gc(kForced); }

// ---- memory -----------------------------------------------------------------------

void* ObjectManager::allocate(size_t length, int flag) {
  // Collects before the allocation rather than after it, so the block about to be returned is not
  // yet at risk.
  if (collectAtEveryAllocation_) gc(kForced);
  if (flag != 0) return allocateData(length);
  void* memory = objectHeap_->alloc(length);
  if (!memory) return nullptr;
  std::memset(memory, 0, length);
  // Header 0 until the header step: collectable 0, so a collection in
  // between keeps it.
  registerObject(static_cast<Object*>(memory));
  return memory;
}

// Tries the data heap first and falls back to native memory up to 64 MiB. Both paths return zeroed
// bytes, but only a data-heap block can be moved by compaction, which is why setDataOwner ignores
// native ones.
void* ObjectManager::allocateData(size_t length) {
  void* data = dataHeap_->alloc(length);
  if (!data) {
    if (length > kMaxNativeData) {
      Log::print("allocateData: %zu bytes refused", length);
      return nullptr;
    }
    // A length of 0 asks for one byte, because calloc(1, 0) may return null and the caller would
    // take that for exhausted memory.
    return std::calloc(1, length ? length : 1);
  }
  std::memset(data, 0, length);
  return data;
}

void ObjectManager::setDataOwner(void* data, void** owner) {
  if (data && dataHeap_->contains(data)) dataHeap_->setOwner(data, owner);
}

// Each heap's free() reports whether it took the pointer, so the order of the attempts finds the
// origin of the block. Whatever neither heap takes must come from the calloc in allocateData, the
// one source std::free can handle here.
void ObjectManager::freeData(void* p) {
  if (!p) return;
  if (dataHeap_->free(p)) return;
  if (objectHeap_->free(p)) return;
  std::free(p);
}

// The lock is a Win32 critical section, which its owner may enter again. A finalizer that creates
// an object during sweep() can therefore register it although gc() already holds the lock.
void ObjectManager::registerObject(Object* object) {
  Locked locked(&allocationLock_);
  objects_.push_back(object);
  lastRegistered_ = object;
}

size_t ObjectManager::objectCount() {
  Locked locked(&allocationLock_);
  return objects_.size();
}

// ---- roots ------------------------------------------------------------------------

void ObjectManager::addRootSlots(RootList list, Object** slots, size_t count) {
  if (!slots || count == 0) return;
  // gc() holds this lock while it marks, so a range cannot be added or removed in the middle of a
  // root walk.
  Locked locked(&collectionLock_);
  roots_[list].push_back({slots, count});
}

void ObjectManager::removeRootSlots(RootList list, Object** slots) {
  Locked locked(&collectionLock_);
  auto& v = roots_[list];
  // Matches on the start address alone and removes each range of this list that begins there; an
  // address that was not registered changes nothing.
  v.erase(std::remove_if(v.begin(), v.end(), [&](const RootRange& r) { return r.slots == slots; }),
          v.end());
}

// ---- newInstance ---------------------------------------------------------------------

bool ObjectManager::isNewInstanceClass(int classId) {
  // This list decides what newInstance may create and also guards the factory table: an identifier
  // outside it, such as -1 or 1000, is turned away before it is used as an index. A new identifier
  // must be added here and counted in the assertion below.
  static constexpr uint8_t kIds[] = {
      0,  2,  3,  15, 16, 17,  18,  19,  20,  24,  25,  27,  29,  35,  37,  39,  40, 41,
      45, 46, 49, 50, 53, 56,  58,  59,  62,  63,  64,  65,  66,  68,  71,  73,  74, 79,
      83, 89, 91, 93, 95, 109, 112, 115, 116, 117, 118, 126, 128, 129, 130, 131, 138};
  static_assert(sizeof(kIds) == 53);
  for (uint8_t id : kIds)
    if (id == classId) return true;
  return false;
}

bool ObjectManager::registerFactory(int classId, Factory factory) {
  if (!isNewInstanceClass(classId)) {
    Log::print("registerFactory: class %d is not created by identifier", classId);
    return false;
  }
  // A second registration for the same class replaces the first.
  factories()[classId] = factory;
  return true;
}

Object* ObjectManager::newInstance(int classId) {
  if (!isNewInstanceClass(classId)) return nullptr;
  Factory factory = factories()[classId];
  // Null has three causes the caller cannot tell apart: an identifier outside the list, a class
  // that registered no factory, or a factory that got no memory.
  return factory ? factory() : nullptr;
}

// Returning the old hook lets a caller install its own for a while and put the previous one back.
ObjectManager::ObjectHook ObjectManager::setMonitorReleaseHook(ObjectHook hook) {
  ObjectHook previous = gMonitorRelease;
  gMonitorRelease = hook;
  return previous;
}

// ---- collection -------------------------------------------------------------------------

void ObjectManager::gc(int flags) {
  CallTraceScope trace("ObjectManager::gc()");
  const DWORD me = GetCurrentThreadId();
  // A finalizer (or an allocation inside one) never starts a nested collection.
  if (collecting_.load() && collectorThread_.load() == me) return;
  uint32_t now = GetTickCount();
  // Only flags of exactly 0 are throttled. The unsigned subtraction stays right when the tick
  // counter wraps: with a last tick of 0xFFFFFF00 and now at 0x100 the difference is 0x200, or 512
  // ms, so the call returns.
  if (flags == kThrottled && now - lastCollectionTick_.load() < kThrottleMs) return;
  lastCollectionTick_ = now;
  // A collection runs holding the run token (a thread outside the runtime
  // waits for it here, before the collection lock).
  RunTokenScope token;

  // Spill the callee-saved registers into this frame: from here on, every
  // reference the caller holds is in memory above `stackPointer`. The scan of
  // this thread starts there, so the collector's own frames (and what they
  // leave behind) are not scanned. While this thread waits for the
  // collection lock it counts as parked, and a collection in progress scans
  // its stack from the same place.
  __builtin_unwind_init();
  void* stackPointer = ThreadRegistry::currentStackPointer();
  ThreadRegistry& registry = ThreadRegistry::instance();
  int slot = registry.parkForCollection(stackPointer);
  EnterCriticalSection(&collectionLock_);
  // The thread owns the collection lock now and is about to be the collector, so it no longer
  // counts as parked. Its own stack is scanned from scanFrom_ instead.
  registry.unpark(slot);
  ThreadRegistry::stopTheWorld();
  {
    // The other threads are stopped outside any allocation, so this lock is
    // free for the collector to hold through the sweep.
    Locked locked(&allocationLock_);
    // These two fields form the re-entry guard tested at the top of gc(). They are set before
    // collect() because a finalizer may fill a heap and land in gc() again on this thread.
    collectorThread_ = me;
    collecting_ = true;
    scanFrom_ = stackPointer;
    collect(flags);
    collecting_ = false;
    collectorThread_ = 0;
  }
  // Taken again at the end, so the 2000 ms pause counts from when the collection finished, however
  // long it ran.
  lastCollectionTick_ = GetTickCount();
  // Released before the threads resume, so one that wants to collect or add roots does not wake up
  // only to block on it.
  LeaveCriticalSection(&collectionLock_);
  ThreadRegistry::resumeAll();
}

void ObjectManager::collect(int flags) {
  ++collections_;
  // Marks survive from the previous collection, so they must be cleared first; an object still
  // marked would be skipped by mark() and its children never visited.
  for (Object* o : objects_) o->header.clearMark();
  if (flags & kFreeAll) {
    // With nothing marked and each object made collectable, the sweep frees the whole list,
    // including objects that are otherwise never freed.
    for (Object* o : objects_) o->header.setCollectable(true);
  } else {
    markRoots(flags);
  }
  sweep();
}

void ObjectManager::markRoots(int flags) {
  for (const auto& list : roots_)
    for (const RootRange& r : list)
      for (size_t i = 0; i < r.count; ++i) mark(r.slots[i]);
  Application* a = application_;
  mark(a->m_midlet);
  mark(a->m_currentDisplayable);
  mark(a->m_screenImage);
  mark(a->m_screenGraphics);
  mark(a->m_decodeBuffer);
  ThreadRegistry& registry = ThreadRegistry::instance();
  registry.markThreadRoots(*this);
  registry.scanStacks(*this, scanFrom_);
  // Covers an object whose only reference has not reached a place the scans read. lastRegistered_
  // may be null after a sweep, which mark() accepts.
  if (flags & kKeepNewest) mark(lastRegistered_);
  // An object that is never freed (a thread object before its thread ends, a
  // constant string) keeps what it refers to valid.
  for (Object* o : objects_)
    if (!o->header.collectable()) mark(o);
}

void ObjectManager::sweep() {
  uint32_t freed = 0;
  // Walks from the end so that filling a hole from the back never skips an entry. With A, B, C, D
  // and only B dead, D and C are checked first, then D moves into B's place and the list is A, D,
  // C. The list order is therefore not the order of creation.
  for (size_t i = objects_.size(); i-- > 0;) {
    Object* o = objects_[i];
    if (o->header.marked() || !o->header.collectable()) continue;
    // The last entry (already visited) takes the hole. A finalizer that
    // creates objects appends them after this point; they are new (marked).
    objects_[i] = objects_.back();
    objects_.pop_back();
    // Cleared before finalize(), because the finalizer may register an object and set this field
    // anew; clearing it afterwards would lose that one.
    if (o == lastRegistered_) lastRegistered_ = nullptr;
    // The order matters: the finalizer needs the object whole, the hook still needs its address to
    // find the monitor slot, and the class identifier is overwritten last, just before the block
    // is returned.
    o->finalize();
    if (gMonitorRelease) gMonitorRelease(o);
    o->header.setClassId(kFreedClassId);
    freeData(o);
    ++freed;
  }
  lastFreed_ = freed;
}

// Keeps leaf objects off the mark stack. It also answers false for an identifier outside the class
// records, so nextUnmarkedChild can index classes_ without testing again.
bool ObjectManager::hasReferences(const Object* object) const {
  uint16_t id = object->classId();
  if (id == cid::ObjectArray) return static_cast<const ObjectArray*>(object)->length > 0;
  if (id >= kClassRecordCount) return false;
  return classes_[id].referenceCount != 0;
}

// Resumes at frame.next and advances it past each reference it looks at, so a parent continues
// where it stopped once a child's subtree is done. Null means that the frame is exhausted and can
// be popped.
Object* ObjectManager::nextUnmarkedChild(MarkFrame& frame) const {
  Object* c = frame.object;
  if (c->classId() == cid::ObjectArray) {
    const ObjectArray* array = static_cast<const ObjectArray*>(c);
    Object* const* elements = static_cast<Object* const*>(array->data);
    uint32_t n = elements && array->length > 0 ? static_cast<uint32_t>(array->length) : 0;
    while (frame.next < n) {
      Object* e = elements[frame.next++];
      if (e && !e->header.marked()) return e;
    }
    return nullptr;
  }
  const Class& k = classes_[c->classId()];
  const char* base = reinterpret_cast<const char*>(c);
  while (frame.next < k.referenceCount) {
    Object* e;
    // The class record gives byte offsets from the start of the object; memcpy reads a pointer
    // there without assuming a type or an alignment.
    std::memcpy(&e, base + k.referenceOffsets[frame.next++], sizeof e);
    if (e && !e->header.marked()) return e;
  }
  return nullptr;
}

void ObjectManager::mark(Object* object) {
  if (!object || object->header.marked()) return;
  // The mark is set before the object's references are followed, and for children before they are
  // pushed. That ends cycles and puts an object on the stack at most once: with A and B referring
  // to each other, B finds A already marked and is popped.
  object->header.setMark();
  if (!hasReferences(object)) return;
  // Iterative depth-first walk; the stack grows as deep as the graph needs.
  markStack_.push_back({object, 0});
  while (!markStack_.empty()) {
    Object* child = nextUnmarkedChild(markStack_.back());
    if (!child) {
      markStack_.pop_back();
      continue;
    }
    child->header.setMark();
    if (hasReferences(child)) markStack_.push_back({child, 0});
  }
}

void ObjectManager::considerWord(uintptr_t word) {
  // findUsedBlock turns an address inside a block into the block's start, so a pointer into the
  // middle of an object counts too. A plain number that happens to look like such an address
  // merely keeps an object longer.
  void* block = objectHeap_->findUsedBlock(reinterpret_cast<void*>(word));
  if (!block) return;
  Object* object = static_cast<Object*>(block);
  if (object->header.marked() || object->classId() >= kClassRecordCount) return;
  mark(object);
}

// Reads the stack words without the sanitizers: the stacks hold redzones and
// words that other threads write.
__attribute__((no_sanitize_address, no_sanitize_thread)) void ObjectManager::scanRange(
    const void* from, const void* to) {
  uintptr_t lo = reinterpret_cast<uintptr_t>(from), hi = reinterpret_cast<uintptr_t>(to);
  // Accepts the two ends in either order, so callers need not know which way the stack grows.
  if (lo > hi) std::swap(lo, hi);
  constexpr uintptr_t kWord = sizeof(uintptr_t);
  // Rounds up to a word boundary: with 8-byte words 0x1003 becomes 0x1008. The loop condition then
  // keeps the last read from crossing the upper end.
  lo = (lo + kWord - 1) & ~(kWord - 1);
  for (uintptr_t p = lo; p + kWord <= hi; p += kWord) {
    uintptr_t word = *reinterpret_cast<const volatile uintptr_t*>(p);
    // One unsigned comparison tests both bounds, since a word below the base wraps to a huge
    // value.
    if (word - objectHeapBase_ < objectHeapSize_) considerWord(word);
  }
}

// ---- local-root frames --------------------------------------------------------------

void ObjectManager::pushLocalRootFrame(Object** slots, int32_t count) {
  Locked locked(&allocationLock_);
  if (localRootDepth_ >= kLocalRootFrames) {
    Log::print("ObjectManager::pushLocalRootFrame: all %d frames in use", kLocalRootFrames);
    return;
  }
  if (count < 0 || (count > 0 && !slots)) {
    Log::print("ObjectManager::pushLocalRootFrame: no frame of %d slots", count);
    return;
  }
  // Cleared only after both checks, so a refused push leaves the caller's slots as they were.
  for (int32_t i = 0; i < count; ++i) slots[i] = nullptr;
  localRootFrames_[localRootDepth_] = slots;
  localRootCounts_[localRootDepth_] = count;
  ++localRootDepth_;
}

void ObjectManager::popLocalRootFrame() {
  Locked locked(&allocationLock_);
  if (localRootDepth_ == 0) {
    Log::print("ObjectManager::popLocalRootFrame: no frame");
    return;
  }
  --localRootDepth_;
  localRootFrames_[localRootDepth_] = nullptr;
  localRootCounts_[localRootDepth_] = 0;
}

// ---- reports --------------------------------------------------------------------------

int64_t ObjectManager::payloadBytes(Object* object) {
  uint16_t id = object->classId();
  if (id == cid::String) return static_cast<String*>(object)->length();
  if (id == cid::StringBuffer) return static_cast<StringBuffer*>(object)->length();
  if (id >= cid::ObjectArray && id <= cid::Long64Array) {
    Array* a = static_cast<Array*>(object);
    return a->length > 0 ? int64_t{a->elementSize()} * a->length : 0;
  }
  return 0;
}

int64_t ObjectManager::objectBytes(Object* object) const {
  return static_cast<int64_t>(objectHeap_->blockSize(object)) + payloadBytes(object);
}

// Gathers totals per class first and prints afterwards, so the lines follow the identifiers and
// not the list. Two objects of 100 and 28 bytes give a TOTAL of 10408 (2), because the static
// store's 10280 bytes are added.
void ObjectManager::logMemoryReport() {
  Locked locked(&allocationLock_);
  std::vector<int64_t> bytes(kClassRecordCount, 0);
  std::vector<int32_t> counts(kClassRecordCount, 0);
  for (Object* o : objects_) {
    uint16_t id = o->classId();
    if (id >= kClassRecordCount) continue;
    bytes[id] += objectBytes(o);
    ++counts[id];
  }
  Log::print("Memory allocation:");
  int64_t total = 0;
  int32_t objects = 0;
  for (int id = 0; id < kClassRecordCount; ++id) {
    if (counts[id] == 0) continue;
    Log::print("\t%s: %d (%d)", Class::forId(id)->name, static_cast<int32_t>(bytes[id]),
               counts[id]);
    total += bytes[id];
    objects += counts[id];
  }
  Log::print("\tStaticClass: %d", kStaticClassBytes);
  Log::print("\tTOTAL: %d (%d)", static_cast<int32_t>(total + kStaticClassBytes), objects);
}

int64_t ObjectManager::sumObjectBytes() {
  Locked locked(&allocationLock_);
  int64_t total = 0;
  // Counts a flat 8 bytes per object where objectBytes asks the heap for the real block size, so
  // this sum and the logged total differ.
  for (Object* o : objects_) total += 8 + payloadBytes(o);
  return total;
}

// ---- heap dump ------------------------------------------------------------------------
// Little-endian records; docs/memdump.md describes them.

namespace {

constexpr uint16_t kDumpVersion = 1;

class DumpWriter {
 public:
  void u16(uint32_t v) { put(v, 2); }
  void u32(uint32_t v) { put(v, 4); }
  void u64(uint64_t v) { put(v, 8); }
  void text(const char* s, size_t n) { bytes.insert(bytes.end(), s, s + n); }
  // Overwrites four bytes already written, which lets a count be filled in after its records. The
  // position must come from bytes.size() taken just before a 32-bit placeholder.
  void patch32(size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<uint8_t>(v >> (8 * i));
  }
  std::vector<uint8_t> bytes;

 private:
  void put(uint64_t v, int n) {
    for (int i = 0; i < n; ++i) bytes.push_back(static_cast<uint8_t>(v >> (8 * i)));
  }
};

void appendFreeList(const MemoryManager* heap, DumpWriter& out, size_t countAt) {
  struct Ctx {
    DumpWriter* out;
    uint32_t count;
  } ctx{&out, 0};
  // The lambda captures nothing and gets its state through the void pointer, as a plain callback
  // needs. Each free block becomes an offset and a size, and the number of blocks is patched in
  // after the walk.
  heap->forEachFreeBlock(
      [](size_t offset, size_t size, void* p) {
        auto* c = static_cast<Ctx*>(p);
        c->out->u32(static_cast<uint32_t>(offset));
        c->out->u32(static_cast<uint32_t>(size));
        ++c->count;
      },
      &ctx);
  out.patch32(countAt, ctx.count);
}

}  // namespace

bool ObjectManager::writeHeapDump() {
  DumpWriter out;
  out.text("KMHD", 4);
  out.u16(kDumpVersion);
  out.u16(sizeof(Object*));
  // The magic, version and pointer size take 8 bytes, so the four counts sit at offsets 8, 12, 16
  // and 20. The two 16-byte heap records follow, and the class names begin at 56.
  const size_t classesAt = out.bytes.size();
  out.u32(0);  // class names
  const size_t objectsAt = out.bytes.size();
  out.u32(0);  // objects
  const size_t objectFreeAt = out.bytes.size();
  out.u32(0);  // free blocks of the object heap
  const size_t dataFreeAt = out.bytes.size();
  out.u32(0);  // free blocks of the data heap
  for (const MemoryManager* heap : {objectHeap_, dataHeap_}) {
    out.u64(reinterpret_cast<uintptr_t>(heap->base()));
    out.u32(static_cast<uint32_t>(heap->heapSize()));
    out.u32(static_cast<uint32_t>(heap->usedBytes()));
  }

  uint32_t classes = 0;
  for (int id = 0; id < kClassRecordCount; ++id) {
    const char* name = Class::forId(id)->name;
    if (!name || !*name) continue;
    size_t n = std::strlen(name);
    // The length field has 16 bits, so a longer name is cut to fit it; otherwise length and text
    // would disagree and a reader would lose its place.
    if (n > 0xFFFF) n = 0xFFFF;
    out.u16(static_cast<uint32_t>(id));
    out.u16(static_cast<uint32_t>(n));
    out.text(name, n);
    ++classes;
  }
  out.patch32(classesAt, classes);

  {
    Locked locked(&allocationLock_);
    for (Object* o : objects_) {
      uint16_t id = o->classId();
      // -1 marks an object without a length and is written as 0xFFFFFFFF, which keeps it apart
      // from an empty string or array.
      int32_t length = -1;
      if (id == cid::String)
        length = static_cast<String*>(o)->length();
      else if (id == cid::StringBuffer)
        length = static_cast<StringBuffer*>(o)->length();
      else if (id >= cid::ObjectArray && id <= cid::DoubleArray)
        length = static_cast<Array*>(o)->length;
      out.u64(reinterpret_cast<uintptr_t>(o));
      out.u32(o->header.word);
      out.u32(static_cast<uint32_t>(objectHeap_->blockSize(o)));
      out.u32(static_cast<uint32_t>(length));
      out.u32(static_cast<uint32_t>(payloadBytes(o)));
    }
    out.patch32(objectsAt, static_cast<uint32_t>(objects_.size()));
  }
  appendFreeList(objectHeap_, out, objectFreeAt);
  appendFreeList(dataHeap_, out, dataFreeAt);

  // Through the file streams. The path, the stream and the buffer are the
  // only allocations; they come after the snapshot.
  std::string path = std::string(wince::kAppDataFolder) + "\\" + kHeapDumpName;
  javax_microedition_io_File* file =
      newObject<javax_microedition_io_File>(String::fromCString(path.c_str()));
  FileOutputStreamImpl* stream = file ? file->openOutputStream() : nullptr;
  if (!stream) {
    Log::print("ObjectManager::writeHeapDump: cannot write %s", path.c_str());
    return false;
  }
  constexpr int32_t kChunk = 4096;
  ByteArray* chunk = ByteArray::newArray(kChunk);
  if (!chunk) {
    stream->close();
    Log::print("ObjectManager::writeHeapDump: no memory for a buffer");
    return false;
  }
  // Copies in pieces of at most 4096 bytes: a dump of 10000 bytes goes out as 4096, 4096 and 1808.
  // elements() is asked again each round, because a data block may have moved at an allocation in
  // between.
  for (size_t at = 0; at < out.bytes.size(); at += kChunk) {
    int32_t n = static_cast<int32_t>(std::min<size_t>(kChunk, out.bytes.size() - at));
    std::memcpy(chunk->elements(), out.bytes.data() + at, static_cast<size_t>(n));
    stream->write(chunk, 0, n);
  }
  // The stream's error flag stays set once raised, so a failure in an earlier chunk is still seen
  // here. It has to be read before close().
  bool written = stream->file && std::ferror(stream->file) == 0;
  stream->close();
  if (!written) Log::print("ObjectManager::writeHeapDump: cannot write %s", path.c_str());
  return written;
}
