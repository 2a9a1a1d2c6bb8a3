// A whole play frame on the busy level 1 of the demo data: cGame::updatePlay
// (the actors, the camera and the painting of the world, the HUD and the
// touch controls) with the hero walking along the level (its behaviour is a
// stand-in: as level1.km does, the benchmark moves it 8 pixels a frame, turns
// it at the ends, and asks for the camera as its focus does), in the game's
// context through the frame harness. One iteration runs 600 play frames and reports the median and the
// 99th percentile of a frame ("PlayFrame/level1": the mean frame as its
// time, with the counters median_ms,
// p99_ms and their shares of the 66 ms frame), beside a memcpy of the 800 x
// 480 16-bit screen in the same run ("PlayFrame/screen_memcpy_ref", the
// reference). The goal: a median under 1 % and a 99th percentile under 3 %
// of the frame.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <string>
#include <vector>

#include "bench/game/DemoGame.h"
#include "game/actors/cActor.h"
#include "game/flow/cGame.h"
#include "game/harness/GameHarness.h"
#include "game/harness/LevelActions.h"
#include "game/harness/PlayActions.h"
#include "game/harness/Script.h"
#include "wince/host.h"

namespace {

constexpr int32_t kLevel = 1;
constexpr int32_t kFramesPerRun = 600;
constexpr int32_t kStep = 8;  // the walking hero's pixels a frame

// The game started once on a copy of the demo data with level 1 in play.
struct Game : benchgame::LevelInPlay {
  Game() : LevelInPlay("km-bench-play-", kLevel) {}
};

Game& game() {
  static Game g;
  return g;
}

void playFrames(benchmark::State& state) {
  Game& g = game();
  if (!g.ok) {
    state.SkipWithError(g.error.c_str());
    return;
  }
  cActor* hero = cGame::player;
  int32_t direction = 1;
  harness::Command walk, focus;
  walk.name = "hero-walk";
  focus.name = "hero-focus";
  focus.args = {25};
  std::string why;
  std::vector<double> ms;
  for (auto _ : state) {
    ms.clear();
    double total = 0;
    for (int32_t f = 0; f < kFramesPerRun; ++f) {
      if (hero->x + kStep * direction >= cGame::levelWidth - 48 || hero->x + kStep * direction < 48)
        direction = -direction;
      walk.args = {kStep * direction, 0};
      hero->facing = direction < 0;
      if (!harness::runPlayAction(walk, &why) || !harness::runPlayAction(focus, &why)) {
        state.SkipWithError(why.c_str());
        return;
      }
      // What the harness recorded of the last frame is dropped outside the
      // timed part, as the game without the harness records nothing.
      const double seconds = benchgame::timedPlayFrame(g.h);
      ms.push_back(seconds * 1e3);
      total += seconds;
    }
    state.SetIterationTime(total / kFramesPerRun);
  }
  benchgame::reportFrameShares(state, ms);
}

}  // namespace

BENCHMARK(benchgame::screenMemcpyReference)
    ->Name("PlayFrame/screen_memcpy_ref")
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(playFrames)
    ->Name("PlayFrame/level1")
    ->UseManualTime()
    ->Iterations(2)
    ->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
