// The display list of a frame: 600 actors inserted one by one as the world
// painter's list build does, by layer on an ordinary level (random layers of
// the game's set) and by depth on an auto-scroll level (random depths, a few
// type-19 hazards among them), beside a std::stable_sort of the same 600 by
// layer in the same run ("DisplayList/stable_sort_ref", the reference). Each
// prints the time in microseconds and as a percentage of the 66 ms frame.
// The goal: a whole list under 0.5 ms.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <random>
#include <vector>

#include "game/actors/cActor.h"
#include "game/flow/cGame.h"
#include "runtime/core/Application.h"
#include "runtime/core/StaticClass.h"

namespace {

constexpr int32_t kActors = 600;
constexpr int32_t kLayers[] = {-50, -10, -9,  0,   1,   98,  99,  100,
                               100, 100, 100, 101, 102, 200, 300, 302};

void setCounters(benchmark::State& state) {
  state.counters["us"] = benchmark::Counter(
      1e-6, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
  // Seconds per list / 0.00066 s: the percentage of a 66 ms frame.
  state.counters["percent_of_66ms"] = benchmark::Counter(
      0.066 / 100.0, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// A runtime context with the game's static initialisers that the actors
// need, and 600 actors of random layers and depths.
struct World {
  Application app;
  std::vector<cActor*> actors;  // also listed in cGame::actors, which keeps them
  bool ok = false;

  World() {
    if (!app.init()) return;
    for (int order : {6, 7, 8, 10, 11}) StaticClass::initializer(order)();
    std::mt19937 rng(7);
    for (int32_t i = 0; i < kActors; ++i) {
      cActor* a = newObject<cActor>();
      a->id = i;
      a->type = rng() % 40 == 0 ? cActor::RUNNER_RADIUS_HAZARD : 85;
      a->layer = kLayers[rng() % std::size(kLayers)];
      a->z = static_cast<int32_t>(rng() % 2000);
      cGame::addActor(a);
      actors.push_back(a);
    }
    ok = true;
  }
  ~World() { app.close(); }
};

void insertAll(benchmark::State& state, bool autoScroll) {
  World w;
  if (!w.ok) {
    state.SkipWithError("no runtime");
    return;
  }
  cGame::level = autoScroll ? 2 : 0;
  for (auto _ : state) {
    cGame::drawCount = 0;
    cGame::drawCountBack = cGame::drawCountMid = cGame::drawCountFront = 0;
    for (cActor* a : w.actors) cGame::insertDrawList(a);
    benchmark::ClobberMemory();
  }
  if (cGame::drawCount != kActors) state.SkipWithError("the list lost actors");
  setCounters(state);
}

void byLayer(benchmark::State& state) { insertAll(state, false); }
void byDepth(benchmark::State& state) { insertAll(state, true); }

void stableSortReference(benchmark::State& state) {
  World w;
  if (!w.ok) {
    state.SkipWithError("no runtime");
    return;
  }
  std::vector<cActor*> list;
  for (auto _ : state) {
    list = w.actors;
    std::stable_sort(list.begin(), list.end(),
                     [](const cActor* a, const cActor* b) { return a->layer < b->layer; });
    benchmark::DoNotOptimize(list.data());
    benchmark::ClobberMemory();
  }
  setCounters(state);
}

}  // namespace

BENCHMARK(stableSortReference)->Name("DisplayList/stable_sort_ref")->Unit(benchmark::kMicrosecond);
BENCHMARK(byLayer)->Name("DisplayList/insert_by_layer")->Unit(benchmark::kMicrosecond);
BENCHMARK(byDepth)->Name("DisplayList/insert_by_depth")->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
