// java_util_Vector of boxed values (the record stores' identifier lists)
// beside std::vector<Object*> doing the same work: appending to a fresh
// default vector (growth 10, 20, 40, ...) and reading every element back.
#include <benchmark/benchmark.h>

#include <vector>

#include "runtime/core/Application.h"
#include "runtime/core/Array.h"
#include "runtime/core/ObjectManager.h"
#include "runtime/lang/java_lang_Integer.h"
#include "runtime/util/java_util_Vector.h"

namespace {

// A running context and one boxed value, kept in a root slot.
struct World {
  Application app;
  Object* item = nullptr;

  World() {
    app.init();
    // The slot is registered while item is still null and before the value is made, so the boxed
    // value is reachable from the moment it is stored and survives the collections that the
    // benchmarks cause.
    app.objectManager->addRootSlots(ObjectManager::kStaticFields, &item, 1);
    item = newObject<java_lang_Integer>(7);
  }
  static World& instance() {
    static World world;
    return world;
  }
};

// Adds the same object n times, so the cost is the vector's own. With the growth given above, 16
// elements outgrow the first 10 once, and 1000 take seven growths, up to 1280.
java_util_Vector* filled(int32_t n) {
  Object* item = World::instance().item;
  java_util_Vector* v = newObject<java_util_Vector>();
  for (int32_t i = 0; i < n; ++i) v->addElement(item);
  return v;
}

void BM_AddElement(benchmark::State& state) {
  const int32_t n = static_cast<int32_t>(state.range(0));
  for (auto _ : state) benchmark::DoNotOptimize(filled(n));
  // Counts elements, not vectors, so the rates for 16 and 1000 can be compared per element.
  state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_AddElement)->Arg(16)->Arg(1000);

void BM_AddElement_ref(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  Object* item = World::instance().item;
  for (auto _ : state) {
    std::vector<Object*> v;
    // Matches the default first capacity of 10; later growth follows the standard library's own
    // factor.
    v.reserve(10);
    for (int i = 0; i < n; ++i) v.push_back(item);
    benchmark::DoNotOptimize(v.data());
  }
  state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_AddElement_ref)->Arg(16)->Arg(1000);

void BM_ElementAt(benchmark::State& state) {
  const int32_t n = static_cast<int32_t>(state.range(0));
  // Built once before the loop, so only the reads are timed.
  java_util_Vector* v = filled(n);
  for (auto _ : state) {
    for (int32_t i = 0; i < n; ++i) benchmark::DoNotOptimize(v->elementAt(i));
  }
  state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_ElementAt)->Arg(1000);

void BM_ElementAt_ref(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  std::vector<Object*> v(static_cast<size_t>(n), World::instance().item);
  for (auto _ : state) {
    // at() checks the index, which operator[] would not have to do.
    for (int i = 0; i < n; ++i) benchmark::DoNotOptimize(v.at(static_cast<size_t>(i)));
  }
  state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_ElementAt_ref)->Arg(1000);

}  // namespace

BENCHMARK_MAIN();
