// Level 0 of the demo data loaded step by step as the loading state runs it
// (one step a 66 ms frame, the virtual clock moved on a frame between
// steps), in the game's context through the frame harness: the time of the
// slowest step ("LevelLoad/slowest_step", with the step's number as a
// counter), beside one read of a level-pack entry, the collision map, in
// the same run ("LevelLoad/pack_entry_ref", the reference). Each prints its
// time in milliseconds and as a percentage of the 66 ms frame. The goal: no
// step above one frame.
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>

#include "bench/game/DemoGame.h"
#include "engine/resources/ResourcePack.h"
#include "game/flow/cGame.h"
#include "game/harness/GameHarness.h"
#include "game/harness/LevelActions.h"
#include "runtime/core/StaticClass.h"
#include "wince/host.h"

namespace {

constexpr int32_t kLevelPack = 211;
constexpr int32_t kCollisionEntry = 12;

void setCounters(benchmark::State& state) {
  state.counters["ms"] = benchmark::Counter(
      1e-3, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
  state.counters["percent_of_66ms"] = benchmark::Counter(
      0.066 / 100.0, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// The game started once on a copy of the demo data, with the start-up
// stand-in run.
struct Game : benchgame::DemoGame {
  bool ok = false;
  Game() : DemoGame("km-bench-level-") {
    if (started) ok = harness::loadStartup(&error);
  }
};

Game& game() {
  static Game g;
  return g;
}

using Clock = std::chrono::steady_clock;

void slowestStep(benchmark::State& state) {
  Game& g = game();
  if (!g.ok) {
    state.SkipWithError(g.error.c_str());
    return;
  }
  int32_t slowest = -1;
  for (auto _ : state) {
    cGame::resetLevel();
    cGame::startLevelLoading(0);
    double worst = 0;
    bool done = false;
    while (!done && !cGame::levelLoadFailed) {
      wince::clock::advance(cGame::kFramePeriodMs);
      cGame::stateFrames += 1;
      const int32_t step = cGame::stateFrames;
      const Clock::time_point t0 = Clock::now();
      done = cGame::loadLevelStep(step);
      const double seconds = std::chrono::duration<double>(Clock::now() - t0).count();
      if (seconds > worst) {
        worst = seconds;
        slowest = step;
      }
    }
    if (cGame::levelLoadFailed) {
      state.SkipWithError("level 0 did not load");
      return;
    }
    state.SetIterationTime(worst);
  }
  state.counters["step"] = slowest;
  setCounters(state);
}

void packEntryReference(benchmark::State& state) {
  Game& g = game();
  if (!g.ok) {
    state.SkipWithError(g.error.c_str());
    return;
  }
  ResourcePack::openPack(StaticClass::constant(kLevelPack));
  for (auto _ : state) {
    const Clock::time_point t0 = Clock::now();
    ByteArray* cells = ResourcePack::readPackEntry(kCollisionEntry);
    benchmark::DoNotOptimize(cells);
    state.SetIterationTime(std::chrono::duration<double>(Clock::now() - t0).count());
    if (!cells) {
      state.SkipWithError("no collision map");
      return;
    }
  }
  ResourcePack::closePack();
  setCounters(state);
}

}  // namespace

BENCHMARK(packEntryReference)->Name("LevelLoad/pack_entry_ref")->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(slowestStep)->Name("LevelLoad/slowest_step")->UseManualTime()->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
