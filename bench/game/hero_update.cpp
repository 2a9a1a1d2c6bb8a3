// The hero's frame on level 0 of the demo data: cGame::updateActor for the
// hero (the physics step, cGame::updateHero with its tile collision and
// state machine, the camera focus) and the animation step painting makes,
// with the hero running right over the hero yard's slopes, crouching
// through its passage and rolling, put back at the yard's start when it
// stops or dies. One iteration runs 600 hero frames; it reports the mean
// frame ("HeroUpdate/level0", with the counter percent_of_66ms: its share of
// the 66 ms frame) beside a memcpy of the 800 x 480 16-bit screen in the
// same run ("HeroUpdate/screen_memcpy_ref", the reference). The goal: under
// 0.5 % of the frame.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <string>
#include <vector>

#include "bench/game/DemoGame.h"
#include "game/actors/cActor.h"
#include "game/flow/cGame.h"
#include "game/harness/GameHarness.h"
#include "game/harness/LevelActions.h"

namespace {

constexpr int32_t kFramesPerRun = 600;
constexpr int32_t kYardStartX = 60 * 48 + 24;
constexpr int32_t kYardEndX = 99 * 48;
constexpr int32_t kGroundY = 383;

struct Game : benchgame::LevelInPlay {
  Game() : LevelInPlay("km-bench-hero-", 0) {}
};

Game& game() {
  static Game g;
  return g;
}

using Clock = std::chrono::steady_clock;

void toYardStart(cActor* hero) {
  hero->x = kYardStartX;
  hero->y = kGroundY;
  hero->fx = kYardStartX << 8;
  hero->fy = kGroundY << 8;
  hero->vx = hero->vy = hero->ax = hero->ay = 0;
  hero->facing = false;
  hero->health = 100;
  cActor::setAnim(hero, 0);
  cActor::updateBoxes(hero);
}

void heroFrames(benchmark::State& state) {
  Game& g = game();
  if (!g.ok) {
    state.SkipWithError(g.error.c_str());
    return;
  }
  cActor* hero = cGame::player;
  toYardStart(hero);
  for (auto _ : state) {
    double total = 0;
    for (int32_t f = 0; f < kFramesPerRun; ++f) {
      if (hero->x >= kYardEndX || hero->anim == 186 || hero->anim == 24 ||
          cGame::gameState != GS_PLAY) {
        cGame::gameState = GS_PLAY;
        toYardStart(hero);
      }
      cGame::keysHeld = GK_RIGHT;
      cGame::keysPressed = f % 20 == 0 ? GK_RIGHT : 0;
      g.h.takeEvents();
      const Clock::time_point t0 = Clock::now();
      cGame::updateActor(hero);
      cActor::updateAnimation(hero);
      total += std::chrono::duration<double>(Clock::now() - t0).count();
      cGame::stateFrames += 1;
    }
    state.SetIterationTime(total / kFramesPerRun);
  }
  state.counters["percent_of_66ms"] = benchmark::Counter(
      0.066 / 100.0, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

}  // namespace

BENCHMARK(benchgame::screenMemcpyReference)
    ->Name("HeroUpdate/screen_memcpy_ref")
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(heroFrames)->Name("HeroUpdate/level0")->UseManualTime()->Iterations(20)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
