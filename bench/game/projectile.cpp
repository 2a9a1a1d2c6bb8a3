// A shot on level 0 of the demo data: cActor::fireProjectile for the hero
// at a soldier, which turns the hero, sets its shooting animation, spawns
// the bolt into the actor list and renders and rotates its frame
// (cActor::buildRotatedFrameImage), with the target going round the hero
// in the allowed aim steps so that each shot turns the frame by another
// angle; the bolt is removed again after each shot. It reports the mean
// shot ("Projectile/fire", with the counter percent_of_66ms: its share of
// the 66 ms frame) beside a memcpy of the 800 x 480 16-bit screen in the
// same run ("Projectile/screen_memcpy_ref", the reference). The goal:
// under 2 % of the frame.
#include <benchmark/benchmark.h>

#include <chrono>

#include "bench/game/DemoGame.h"
#include "game/actors/cActor.h"
#include "game/flow/cGame.h"
#include "game/harness/GameHarness.h"

namespace {

constexpr int32_t kShotsPerRun = 200;
// The target's place from the hero's shooting point: ahead, up and down,
// on both sides, within two aim steps of the horizontal.
constexpr int32_t kSpots[][2] = {{300, 0},    {300, 120}, {300, -120}, {200, 200}, {150, -260},
                                 {-300, 0},   {-300, 90}, {-200, -200}, {-120, 250}, {400, 40}};

struct Game : benchgame::LevelInPlay {
  Game() : LevelInPlay("km-bench-shot-", 0) {}
};

Game& game() {
  static Game g;
  return g;
}

using Clock = std::chrono::steady_clock;

void shots(benchmark::State& state) {
  Game& g = game();
  if (!g.ok) {
    state.SkipWithError(g.error.c_str());
    return;
  }
  cActor* hero = cGame::player;
  cActor* target = cActor::spawn(hero, cActor::SOLDIER, 24, 0, 100);
  if (!hero || !target) {
    state.SkipWithError("no hero or no soldier");
    return;
  }
  cActor::updateBoxes(hero);
  int64_t made = 0;
  for (auto _ : state) {
    double total = 0;
    for (int32_t s = 0; s < kShotsPerRun; ++s) {
      const int32_t* spot = kSpots[s % (sizeof kSpots / sizeof kSpots[0])];
      target->x = hero->x + spot[0];
      target->y = hero->y - spot[1];
      cActor::updateBoxes(target);
      const Clock::time_point t0 = Clock::now();
      cActor* bolt = cActor::fireProjectile(hero, target, true, true);
      total += std::chrono::duration<double>(Clock::now() - t0).count();
      if (bolt) {
        ++made;
        cGame::removeActor(bolt);
      }
      cActor::heroProjectile = nullptr;
    }
    state.SetIterationTime(total / kShotsPerRun);
  }
  if (made == 0) state.SkipWithError("no shot was fired");
  state.counters["percent_of_66ms"] = benchmark::Counter(
      0.066 / 100.0, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

}  // namespace

BENCHMARK(benchgame::screenMemcpyReference)
    ->Name("Projectile/screen_memcpy_ref")
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(shots)->Name("Projectile/fire")->UseManualTime()->Iterations(20)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
