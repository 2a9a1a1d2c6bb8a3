// java_util_Hashtable with java_lang_Integer keys (the key maps, the font
// cache) beside std::unordered_map<int, int> doing the same work: filling a
// fresh table, looking every key up, and filling then emptying it. The
// runtime's figures include what the collector costs when the garbage of
// earlier iterations fills the heap.
#include <benchmark/benchmark.h>

#include <unordered_map>

#include "runtime/core/Application.h"
#include "runtime/core/Array.h"
#include "runtime/core/ObjectManager.h"
#include "runtime/lang/java_lang_Integer.h"
#include "runtime/util/java_util_Hashtable.h"

namespace {

// A running context and the boxed keys 0..n-1, kept in a root slot.
struct World {
  Application app;
  Object* keys = nullptr;
  static constexpr int32_t kMaxKeys = 4096;

  World() {
    app.init();
    // The slot is registered while still null and filled before the first key is made, so a
    // collection during the loop already finds the array and the keys in it.
    app.objectManager->addRootSlots(ObjectManager::kStaticFields, &keys, 1);
    ObjectArray* all = ObjectArray::newArray(kMaxKeys);
    keys = all;
    for (int32_t i = 0; i < kMaxKeys; ++i) ObjectArray::set(all, i, newObject<java_lang_Integer>(i));
  }
  // i must lie in 0..kMaxKeys - 1; the largest Arg below, 1000, stays well inside.
  Object* key(int32_t i) const { return ObjectArray::get(static_cast<ObjectArray*>(keys), i); }
  static World& instance() {
    static World world;
    return world;
  }
};

// Maps key i to key n - 1 - i, for n = 16 key 0 to key 15 and key 15 to key 0. The values are the
// boxed keys themselves, so the loop creates no Integer of its own.
java_util_Hashtable* filled(int32_t n) {
  World& w = World::instance();
  java_util_Hashtable* t = newObject<java_util_Hashtable>();
  for (int32_t i = 0; i < n; ++i) t->put(w.key(i), w.key(n - 1 - i));
  return t;
}

// Each iteration drops its table, which is left to the collector; an item is one put.
void BM_Put(benchmark::State& state) {
  const int32_t n = static_cast<int32_t>(state.range(0));
  for (auto _ : state) benchmark::DoNotOptimize(filled(n));
  state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_Put)->Arg(16)->Arg(1000);

void BM_Put_ref(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  for (auto _ : state) {
    // The map is destroyed inside the loop, so the reference pays for freeing its nodes in every
    // iteration.
    std::unordered_map<int, int> m;
    for (int i = 0; i < n; ++i) m[i] = n - 1 - i;
    benchmark::DoNotOptimize(m);
  }
  state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_Put_ref)->Arg(16)->Arg(1000);

void BM_Get(benchmark::State& state) {
  const int32_t n = static_cast<int32_t>(state.range(0));
  World& w = World::instance();
  // Filled once, ahead of the timed loop, which then measures lookups alone; each key below n is
  // present, so every get is a hit.
  java_util_Hashtable* t = filled(n);
  for (auto _ : state)
    for (int32_t i = 0; i < n; ++i) benchmark::DoNotOptimize(t->get(w.key(i)));
  state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_Get)->Arg(16)->Arg(1000);

void BM_Get_ref(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  std::unordered_map<int, int> m;
  for (int i = 0; i < n; ++i) m[i] = n - 1 - i;
  for (auto _ : state)
    for (int i = 0; i < n; ++i) benchmark::DoNotOptimize(m.find(i));
  state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_Get_ref)->Arg(16)->Arg(1000);

// Keys leave in the order they came in, until the table is empty. Filling is timed too, so an item
// is one put plus one remove: n = 16 counts 16 items for 32 operations.
void BM_PutRemove(benchmark::State& state) {
  const int32_t n = static_cast<int32_t>(state.range(0));
  World& w = World::instance();
  for (auto _ : state) {
    java_util_Hashtable* t = filled(n);
    for (int32_t i = 0; i < n; ++i) benchmark::DoNotOptimize(t->remove(w.key(i)));
  }
  state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_PutRemove)->Arg(16)->Arg(1000);

void BM_PutRemove_ref(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  for (auto _ : state) {
    std::unordered_map<int, int> m;
    for (int i = 0; i < n; ++i) m[i] = n - 1 - i;
    // Erases by key, not by iterator, so that each removal includes a lookup, as remove does
    // above.
    for (int i = 0; i < n; ++i) benchmark::DoNotOptimize(m.erase(i));
  }
  state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_PutRemove_ref)->Arg(16)->Arg(1000);

}  // namespace

BENCHMARK_MAIN();
