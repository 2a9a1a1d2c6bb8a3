#include "runtime/core/ObjectManager.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "runtime/core/Application.h"
#include "runtime/core/Array.h"
#include "runtime/core/Class.h"
#include "runtime/core/Log.h"
#include "wince/lock.h"
#include "runtime/core/MemoryManager.h"
#include "runtime/core/ThreadRegistry.h"
#include "runtime/thread/RunToken.h"
#include "wince/host.h"

namespace {
// Native memory beyond this is refused for a data block: no game array comes
// near it, and a length read from corrupt data must not take the machine.
constexpr size_t kMaxNativeData = size_t{64} << 20;

ObjectManager::ObjectHook gMonitorRelease = nullptr;

ObjectManager::Factory* factories() {
  static ObjectManager::Factory table[kClassCount] = {};
  return table;
}

using Locked = wince::CriticalSectionGuard;
}  // namespace

void* allocateObjectMemory(size_t size) {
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
  objectHeapBase_ = reinterpret_cast<uintptr_t>(objectHeap_->base());
  objectHeapSize_ = objectHeap_->heapSize();
  objects_.reserve(512);
  markStack_.reserve(512);
  objectHeap_->setCollectHook(&ObjectManager::onHeapFull, this);
  dataHeap_->setCollectHook(&ObjectManager::onHeapFull, this);
  collectAtEveryAllocation_ = wince::settings().gcEveryAlloc;
}

ObjectManager::~ObjectManager() {
  // The objects go with the heaps: their monitor slots are free again.
  if (gMonitorRelease)
    for (Object* o : objects_) gMonitorRelease(o);
  objectHeap_->setCollectHook(nullptr, nullptr);
  dataHeap_->setCollectHook(nullptr, nullptr);
  DeleteCriticalSection(&collectionLock_);
  DeleteCriticalSection(&allocationLock_);
}

ObjectManager* ObjectManager::getInstance() {
  Application* app = Application::getInstance();
  return app ? app->objectManager : nullptr;
}

void ObjectManager::onHeapFull(void* context) { static_cast<ObjectManager*>(context)->gc(kForced); }

// ---- memory -----------------------------------------------------------------------

void* ObjectManager::allocate(size_t length, int flag) {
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

void* ObjectManager::allocateData(size_t length) {
  void* data = dataHeap_->alloc(length);
  if (!data) {
    if (length > kMaxNativeData) {
      Log::print("allocateData: %zu bytes refused", length);
      return nullptr;
    }
    return std::calloc(1, length ? length : 1);
  }
  std::memset(data, 0, length);
  return data;
}

void ObjectManager::setDataOwner(void* data, void** owner) {
  if (data && dataHeap_->contains(data)) dataHeap_->setOwner(data, owner);
}

void ObjectManager::freeData(void* p) {
  if (!p) return;
  if (dataHeap_->free(p)) return;
  if (objectHeap_->free(p)) return;
  std::free(p);
}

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
  Locked locked(&collectionLock_);
  roots_[list].push_back({slots, count});
}

void ObjectManager::removeRootSlots(RootList list, Object** slots) {
  Locked locked(&collectionLock_);
  auto& v = roots_[list];
  v.erase(std::remove_if(v.begin(), v.end(), [&](const RootRange& r) { return r.slots == slots; }),
          v.end());
}

// ---- newInstance ---------------------------------------------------------------------

bool ObjectManager::isNewInstanceClass(int classId) {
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
  factories()[classId] = factory;
  return true;
}

Object* ObjectManager::newInstance(int classId) {
  if (!isNewInstanceClass(classId)) return nullptr;
  Factory factory = factories()[classId];
  return factory ? factory() : nullptr;
}

void ObjectManager::setMonitorReleaseHook(ObjectHook hook) { gMonitorRelease = hook; }

// ---- collection -------------------------------------------------------------------------

void ObjectManager::gc(int flags) {
  CallTraceScope trace("ObjectManager::gc()");
  const DWORD me = GetCurrentThreadId();
  // A finalizer (or an allocation inside one) never starts a nested collection.
  if (collecting_.load() && collectorThread_.load() == me) return;
  uint32_t now = GetTickCount();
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
  registry.unpark(slot);
  ThreadRegistry::stopTheWorld();
  {
    // The other threads are stopped outside any allocation, so this lock is
    // free for the collector to hold through the sweep.
    Locked locked(&allocationLock_);
    collectorThread_ = me;
    collecting_ = true;
    scanFrom_ = stackPointer;
    collect(flags);
    collecting_ = false;
    collectorThread_ = 0;
  }
  lastCollectionTick_ = GetTickCount();
  LeaveCriticalSection(&collectionLock_);
  ThreadRegistry::resumeAll();
}

void ObjectManager::collect(int flags) {
  ++collections_;
  for (Object* o : objects_) o->header.clearMark();
  if (flags & kFreeAll) {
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
  if (flags & kKeepNewest) mark(lastRegistered_);
  // An object that is never freed (a thread object before its thread ends, a
  // constant string) keeps what it refers to valid.
  for (Object* o : objects_)
    if (!o->header.collectable()) mark(o);
}

void ObjectManager::sweep() {
  uint32_t freed = 0;
  for (size_t i = objects_.size(); i-- > 0;) {
    Object* o = objects_[i];
    if (o->header.marked() || !o->header.collectable()) continue;
    // The last entry (already visited) takes the hole. A finalizer that
    // creates objects appends them after this point; they are new (marked).
    objects_[i] = objects_.back();
    objects_.pop_back();
    if (o == lastRegistered_) lastRegistered_ = nullptr;
    o->finalize();
    if (gMonitorRelease) gMonitorRelease(o);
    o->header.setClassId(kFreedClassId);
    freeData(o);
    ++freed;
  }
  lastFreed_ = freed;
}

bool ObjectManager::hasReferences(const Object* object) const {
  uint16_t id = object->classId();
  if (id == cid::ObjectArray) return static_cast<const ObjectArray*>(object)->length > 0;
  if (id >= kClassCount) return false;
  return classes_[id].referenceCount != 0;
}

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
    std::memcpy(&e, base + k.referenceOffsets[frame.next++], sizeof e);
    if (e && !e->header.marked()) return e;
  }
  return nullptr;
}

void ObjectManager::mark(Object* object) {
  if (!object || object->header.marked()) return;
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
  void* block = objectHeap_->findUsedBlock(reinterpret_cast<void*>(word));
  if (!block) return;
  Object* object = static_cast<Object*>(block);
  if (object->header.marked() || object->classId() >= kClassCount) return;
  mark(object);
}

// Reads the stack words without the sanitizers: the stacks hold redzones and
// words that other threads write.
__attribute__((no_sanitize_address, no_sanitize_thread)) void ObjectManager::scanRange(
    const void* from, const void* to) {
  uintptr_t lo = reinterpret_cast<uintptr_t>(from), hi = reinterpret_cast<uintptr_t>(to);
  if (lo > hi) std::swap(lo, hi);
  constexpr uintptr_t kWord = sizeof(uintptr_t);
  lo = (lo + kWord - 1) & ~(kWord - 1);
  for (uintptr_t p = lo; p + kWord <= hi; p += kWord) {
    uintptr_t word = *reinterpret_cast<const volatile uintptr_t*>(p);
    if (word - objectHeapBase_ < objectHeapSize_) considerWord(word);
  }
}
