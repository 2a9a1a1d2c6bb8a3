// Heap speed beside malloc/free in the same run: a steady churn of small
// blocks over a working set, a batch of allocations freed in random order,
// and the lookup of the block that contains an interior pointer (beside a
// binary search over the sorted block addresses).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <random>
#include <vector>

#include "runtime/core/MemoryManager.h"

namespace {

constexpr size_t kObjectHeap = 0x300000;
constexpr size_t kDataHeap = 0xF00000;
constexpr size_t kLive = 4096;

// The same sizes (8 to 256 bytes, mostly small) and victims for every run.
struct Pattern {
  std::vector<uint32_t> sizes;
  std::vector<uint32_t> victims;
  Pattern() {
    std::mt19937 rng(7);
    for (int i = 0; i < 1 << 16; ++i) {
      sizes.push_back(rng() % 4 ? 8 + rng() % 56 : 64 + rng() % 192);
      victims.push_back(rng() % kLive);
    }
  }
};
const Pattern& pattern() {
  static const Pattern p;
  return p;
}

// Allocators under test, with one interface.
struct HeapAlloc {
  explicit HeapAlloc(bool movable) : heap(movable ? kDataHeap : kObjectHeap, movable) {}
  void* alloc(size_t n, void** owner) {
    void* p = heap.alloc(n);
    if (p && heap.movable()) heap.setOwner(p, owner);
    return p;
  }
  void release(void* p) { heap.free(p); }
  MemoryManager heap;
};
struct MallocAlloc {
  void* alloc(size_t n, void**) { return std::malloc(n); }
  void release(void* p) { std::free(p); }
};

// Each iteration frees one block of the working set and allocates another.
template <class A>
void churn(benchmark::State& state, A* a) {
  const Pattern& pat = pattern();
  std::vector<void*> live(kLive);
  size_t k = 0;
  for (auto& p : live) p = a->alloc(pat.sizes[k++ % pat.sizes.size()], &p);
  for (auto _ : state) {
    size_t i = k % pat.victims.size();
    void*& slot = live[pat.victims[i]];
    a->release(slot);
    slot = a->alloc(pat.sizes[i], &slot);
    benchmark::DoNotOptimize(slot);
    ++k;
  }
  for (void* p : live) a->release(p);
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()));
}

// Each iteration allocates kLive blocks and frees them in a shuffled order.
template <class A>
void batch(benchmark::State& state, A* a) {
  const Pattern& pat = pattern();
  std::vector<void*> live(kLive);
  std::vector<uint32_t> order(kLive);
  for (uint32_t i = 0; i < kLive; ++i) order[i] = i;
  std::shuffle(order.begin(), order.end(), std::mt19937(3));
  for (auto _ : state) {
    for (size_t i = 0; i < kLive; ++i) live[i] = a->alloc(pat.sizes[i], &live[i]);
    for (uint32_t i : order) a->release(live[i]);
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * kLive));
}

// Interior pointers of a heap full of small blocks with holes in between.
struct Lookup {
  MemoryManager heap{kObjectHeap, false};
  std::vector<const uint8_t*> starts;  // sorted memory addresses
  std::vector<const uint8_t*> probes;
  Lookup() {
    const Pattern& pat = pattern();
    std::vector<void*> all;
    for (size_t i = 0; all.size() < 3 * kLive; ++i) all.push_back(heap.alloc(pat.sizes[i]));
    for (size_t i = 0; i < all.size(); i += 3) heap.free(all[i]);
    std::mt19937 rng(5);
    for (size_t i = 0; i < all.size(); ++i) {
      if (i % 3 == 0) continue;
      starts.push_back(static_cast<const uint8_t*>(all[i]));
      probes.push_back(starts.back() + rng() % heap.blockSize(all[i]));
    }
    std::shuffle(probes.begin(), probes.end(), rng);
  }
};

void lookupHeap(benchmark::State& state, const Lookup* l) {
  size_t k = 0;
  for (auto _ : state)
    benchmark::DoNotOptimize(l->heap.findUsedBlock(l->probes[k++ % l->probes.size()]));
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()));
}

void lookupSortedRef(benchmark::State& state, const Lookup* l) {
  size_t k = 0;
  for (auto _ : state) {
    const uint8_t* p = l->probes[k++ % l->probes.size()];
    auto it = std::upper_bound(l->starts.begin(), l->starts.end(), p);
    benchmark::DoNotOptimize(it);
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()));
}

}  // namespace

int main(int argc, char** argv) {
  static HeapAlloc fixedHeap(false), movableHeap(true);
  static MallocAlloc native;
  static Lookup lookup;
  benchmark::RegisterBenchmark("heap_churn/fixed", churn<HeapAlloc>, &fixedHeap);
  benchmark::RegisterBenchmark("heap_churn/movable", churn<HeapAlloc>, &movableHeap);
  benchmark::RegisterBenchmark("heap_churn/malloc", churn<MallocAlloc>, &native);
  benchmark::RegisterBenchmark("heap_batch/fixed", batch<HeapAlloc>, &fixedHeap);
  benchmark::RegisterBenchmark("heap_batch/movable", batch<HeapAlloc>, &movableHeap);
  benchmark::RegisterBenchmark("heap_batch/malloc", batch<MallocAlloc>, &native);
  benchmark::RegisterBenchmark("lookup/findUsedBlock", lookupHeap, &lookup);
  benchmark::RegisterBenchmark("lookup/upper_bound_ref", lookupSortedRef, &lookup);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
