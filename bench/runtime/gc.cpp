// A full collection with the object heap about half full of small objects
// and the data heap about half full of arrays: the pause, and its share of a
// 66 ms frame (the goal is under 3%); beside it a plain walk over the same
// objects from the same run.
#include <benchmark/benchmark.h>

#include <chrono>

#include "runtime/core/Application.h"
#include "runtime/core/Array.h"
#include "runtime/core/MemoryManager.h"
#include "runtime/core/ObjectManager.h"

namespace {

constexpr double kFrameMs = 66.0;

class BenchNode : public Object {
  KM_CLASS(BenchNode, kFirstSpareClassId, Object)  // a spare identifier: no real class
  KM_REFS(BenchNode, previous, payload)
 public:
  BenchNode* previous;
  Object* payload;
  int32_t number;
};

// The heaps filled once for every benchmark: every object reachable from
// one root slot.
struct World {
  Application app;
  Object* root = nullptr;
  size_t nodes = 0, arrays = 0;

  World() {
    app.init();
    ObjectManager* om = app.objectManager;
    om->addRootSlots(ObjectManager::kStaticFields, &root, 1);
    ObjectArray* all = ObjectArray::newArray(60000);
    root = all;
    int32_t n = 0;
    // Data heap to about half: 1 KB int arrays.
    while (app.dataHeap->usedBytes() < app.dataHeap->heapSize() / 2)
      ObjectArray::set(all, n++, IntArray::newArray(256)), ++arrays;
    // Object heap to about half: small linked nodes, some holding an array.
    BenchNode* previous = nullptr;
    while (app.objectHeap->usedBytes() < app.objectHeap->heapSize() / 2 && n < all->length) {
      BenchNode* node = newObject<BenchNode>();
      node->previous = previous;
      node->payload = ObjectArray::get(all, static_cast<int32_t>(nodes % arrays));
      ObjectArray::set(all, n++, node);
      previous = node;
      ++nodes;
    }
  }
  static World& instance() {
    static World world;
    return world;
  }
};

void report(benchmark::State& state, double totalMs) {
  double pause = totalMs / static_cast<double>(state.iterations());
  state.counters["pause_ms"] = pause;
  state.counters["frame_share_pct"] = pause / kFrameMs * 100.0;
}

void BM_FullCollection(benchmark::State& state) {
  World& w = World::instance();
  ObjectManager* om = w.app.objectManager;
  double totalMs = 0;
  for (auto _ : state) {
    auto start = std::chrono::steady_clock::now();
    om->gc(1);
    totalMs +=
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  }
  state.counters["objects"] = static_cast<double>(om->objectCount());
  state.counters["object_heap_pct"] = 100.0 * static_cast<double>(w.app.objectHeap->usedBytes()) /
                                      static_cast<double>(w.app.objectHeap->heapSize());
  state.counters["data_heap_pct"] = 100.0 * static_cast<double>(w.app.dataHeap->usedBytes()) /
                                    static_cast<double>(w.app.dataHeap->heapSize());
  report(state, totalMs);
}
BENCHMARK(BM_FullCollection)->Unit(benchmark::kMillisecond);

// The same heaps plus 5000 garbage nodes and 500 garbage arrays that each
// collection finalizes and frees.
void BM_CollectionFreeingGarbage(benchmark::State& state) {
  World& w = World::instance();
  ObjectManager* om = w.app.objectManager;
  double totalMs = 0;
  for (auto _ : state) {
    state.PauseTiming();
    for (int i = 0; i < 5000; ++i) newObject<BenchNode>();
    for (int i = 0; i < 500; ++i) IntArray::newArray(256);
    state.ResumeTiming();
    auto start = std::chrono::steady_clock::now();
    om->gc(1);
    totalMs +=
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  }
  state.counters["freed"] = om->lastFreedCount();
  report(state, totalMs);
}
BENCHMARK(BM_CollectionFreeingGarbage)->Unit(benchmark::kMillisecond);

// The reference of both: a plain walk over the same live objects, as little
// as a mark phase can do (every slot of the root array, every node's
// references followed one step, every array's first word read).
void BM_FullCollection_ref_walk(benchmark::State& state) {
  World& w = World::instance();
  auto* all = static_cast<ObjectArray*>(w.root);
  for (auto _ : state) {
    uintptr_t sum = 0;
    for (int32_t i = 0; i < all->length; ++i) {
      Object* o = ObjectArray::get(all, i);
      if (!o) continue;
      sum += o->header.word;
      if (o->classId() == cid::IntArray) {
        sum += static_cast<uint32_t>(IntArray::get(static_cast<IntArray*>(o), 0));
      } else {
        auto* node = static_cast<BenchNode*>(o);
        sum += reinterpret_cast<uintptr_t>(node->previous) + reinterpret_cast<uintptr_t>(node->payload);
      }
    }
    benchmark::DoNotOptimize(sum);
  }
}
BENCHMARK(BM_FullCollection_ref_walk)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
