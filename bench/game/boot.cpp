// The start-up chain on the demo data, from GS_BOOT to the main menu, its
// frame handlers run one frame at a time in the game's context through the
// frame harness (the virtual clock moved on a frame between them, the sound
// question and the title answered on their first frame): the time of the
// slowest frame ("Boot/slowest_frame", the frame's number as a counter),
// beside reading the pack entries of each loading frame with the engine
// alone, the slowest of those groups ("Boot/engine_entries_ref"). Each prints
// its time in milliseconds and as a percentage of the 66 ms frame. The goal:
// no frame above one frame period.
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>
#include <vector>

#include "bench/game/DemoGame.h"
#include "engine/resources/ResourcePack.h"
#include "engine/resources/TextPack.h"
#include "game/flow/cGame.h"
#include "runtime/core/StaticClass.h"
#include "runtime/lang/String.h"
#include "wince/host.h"

namespace {

using Clock = std::chrono::steady_clock;

void setCounters(benchmark::State& state) {
  state.counters["ms"] = benchmark::Counter(
      1e-3, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
  state.counters["percent_of_66ms"] = benchmark::Counter(
      0.066 / 100.0, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

benchgame::DemoGame& game() {
  static benchgame::DemoGame g("km-bench-boot-");
  return g;
}

// The frames of the chain: the handler of the state, the state's frame
// count incremented first, as the frame routine does; the answers of the
// two waiting screens given as their first frame's keys.
void slowestFrame(benchmark::State& state) {
  benchgame::DemoGame& g = game();
  if (!g.started) {
    state.SkipWithError(g.error.c_str());
    return;
  }
  int32_t slowest = -1;
  for (auto _ : state) {
    cGame::graphics = static_cast<javax_microedition_lcdui_Graphics*>(cGame::backBufferGraphics);
    cGame::gameState = GS_BOOT;
    cGame::stateFrames = 0;
    cGame::titleLogo = nullptr;
    cGame::menuBackground = nullptr;
    cGame::loadingImage = nullptr;
    double worst = 0;
    int32_t frame = 0;
    while (cGame::gameState != GS_MAIN_MENU && frame < 1000) {
      ++frame;
      wince::clock::advance(cGame::kFramePeriodMs);
      cGame::stateFrames += 1;
      cGame::clearKeys();
      if (cGame::gameState == GS_SOUND_QUESTION) cGame::keysPressed = GK_SOFT_LEFT;
      if (cGame::gameState == GS_TITLE) cGame::keysReleased = GK_FIRE;
      cGame::Handler handler = cGame::stateHandler(cGame::gameState);
      if (!handler) break;
      const Clock::time_point t0 = Clock::now();
      handler();
      const double seconds = std::chrono::duration<double>(Clock::now() - t0).count();
      if (seconds > worst) {
        worst = seconds;
        slowest = frame;
      }
    }
    if (cGame::gameState != GS_MAIN_MENU) {
      state.SkipWithError("the chain did not reach the main menu");
      return;
    }
    state.SetIterationTime(worst);
  }
  state.counters["frame"] = slowest;
  setCounters(state);
}

// The entries each loading frame reads (constant string of the pack,
// entries), in the order the frames read them.
struct Group {
  int32_t pack;
  std::vector<int32_t> entries;
};
const std::vector<std::vector<Group>> kFrames = {
    {{166, {1, 0}}, {186, {0}}, {166, {6, 7}}, {178, {30, 31}}},  // the boot
    {{185, {0}}, {166, {2, 3, 0}}},                               // loading frame 2
    {{186, {3, 1, 2}}},                                           // loading frame 12
    {{163, {0, 1}}},                                              // loading frame 22
    {{166, {4, 8, 5}}},                                           // the backdrops
    {{0, {0,  1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21,
          22, 23, 24, 25, 26, 27, 28, 29, 30, 31, 32, 33, 34, 35, 36, 37, 38, 39, 40, 41, 42, 43,
          44, 45, 46, 47, 48, 49, 50, 51, 52, 53, 54, 55, 56, 57, 58, 59, 60, 61, 62, 63}}},
    {{178, {1, 3, 59, 45}}},
    {{178, {60, 4, 40, 23, 34, 28}}},
    {{178, {0}}},
    {{178, {24}}},
    {{164, {5, 6, 0, 1, 2, 3, 4}}},
};

void engineEntries(benchmark::State& state) {
  benchgame::DemoGame& g = game();
  if (!g.started) {
    state.SkipWithError(g.error.c_str());
    return;
  }
  for (auto _ : state) {
    double worst = 0;
    for (const std::vector<Group>& frame : kFrames) {
      const Clock::time_point t0 = Clock::now();
      for (const Group& group : frame) {
        ResourcePack::openPack(StaticClass::constant(group.pack));
        for (int32_t e : group.entries) {
          ByteArray* bytes = ResourcePack::readPackEntry(e);
          benchmark::DoNotOptimize(bytes);
          if (!bytes) {
            state.SkipWithError("an entry of the boot does not read");
            return;
          }
        }
        ResourcePack::closePack();
      }
      const double seconds = std::chrono::duration<double>(Clock::now() - t0).count();
      if (seconds > worst) worst = seconds;
    }
    state.SetIterationTime(worst);
  }
  setCounters(state);
}

}  // namespace

BENCHMARK(engineEntries)->Name("Boot/engine_entries_ref")->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(slowestFrame)->Name("Boot/slowest_frame")->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

BENCHMARK_MAIN();
