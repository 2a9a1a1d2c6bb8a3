// A whole play frame with 30 sword soldiers sensing and fighting: level 3 of
// the demo data in play, its soldiers' ground joined by more soldiers (30 on
// the ground, their zones round the hero, every one updated wherever the
// camera is) about the standing hero, whose health is topped up so that the
// fight goes on. cGame::updatePlay (the actors, the camera and the painting)
// in the game's context through the frame harness. One iteration runs 600
// play frames and reports the mean frame ("Soldiers/level3_30", with the
// counters median_ms, p99_ms and their shares of the 66 ms frame), beside a
// memcpy of the 800 x 480 16-bit screen in the same run
// ("Soldiers/screen_memcpy_ref", the reference). The goal: a median under 5 %
// of the frame.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "bench/game/DemoGame.h"
#include "game/actors/cActor.h"
#include "game/flow/cGame.h"
#include "runtime/core/ObjectManager.h"
#include "wince/host.h"

namespace {

constexpr int32_t kLevel = 3;
constexpr int32_t kSoldiers = 30;
constexpr int32_t kFramesPerRun = 600;
constexpr int32_t kHeroX = 2760, kGround = 383;

constexpr int32_t kWalkSoldier = 2;  // the painters' walk's soldier, far off

int32_t soldiersOnTheGround() {
  int32_t n = 0;
  for (int32_t i = 0; i < cGame::actorCount; ++i) {
    cActor* a = static_cast<cActor*>(ObjectArray::get(cGame::actors, i));
    if (a && a->type == cActor::SOLDIER && a->id != kWalkSoldier) ++n;
  }
  return n;
}

// A soldier as a level record makes it: at x, its zone 240 pixels each way.
void addSoldier(int32_t id, int32_t x, bool facing) {
  const int16_t values[] = {cActor::SOLDIER, static_cast<int16_t>(id), static_cast<int16_t>(x),
                            kGround, 0, 0, static_cast<int16_t>(facing ? 1 : 0), 0, -1, -1, -240,
                            480};
  constexpr int32_t kCount = 23;
  ShortArray* params = ShortArray::newArray(kCount);
  for (int32_t i = 0; i < static_cast<int32_t>(std::size(values)); ++i) ShortArray::set(params, i, values[i]);
  cActor* a = static_cast<cActor*>(ObjectManager::newInstance(cid::cActor));
  cActor::initFromParams(a, kCount, params);
  cGame::addActor(a);
}

struct Game : benchgame::DemoGame {
  bool ok = false;
  Game() : DemoGame("km-bench-soldiers-") {
    if (!started) return;
    if (!bringIntoPlay(kLevel)) return;
    for (int32_t i = 0; soldiersOnTheGround() < kSoldiers; ++i)
      addSoldier(200 + i, kHeroX - 300 + (i * 37) % 600, (i & 1) != 0);
    for (int32_t i = 0; i < cGame::actorCount; ++i) {
      cActor* a = static_cast<cActor*>(ObjectArray::get(cGame::actors, i));
      if (a && a->type == cActor::SOLDIER) a->flags |= cActor::kFlagAlwaysActive;
    }
    cActor* hero = cGame::player;
    hero->x = kHeroX;
    hero->fx = kHeroX << 8;
    cActor::updateBoxes(hero);
    ok = soldiersOnTheGround() == kSoldiers;
    if (!ok) error = "not 30 soldiers on the ground";
  }
};

Game& game() {
  static Game g;
  return g;
}

void soldierFrames(benchmark::State& state) {
  Game& g = game();
  if (!g.ok) {
    state.SkipWithError(g.error.c_str());
    return;
  }
  cActor* hero = cGame::player;
  std::vector<double> ms;
  for (auto _ : state) {
    ms.clear();
    double total = 0;
    for (int32_t f = 0; f < kFramesPerRun; ++f) {
      hero->health = 52;  // the fight goes on
      if (cGame::gameState != GS_PLAY) cGame::gameState = GS_PLAY;
      const double seconds = benchgame::timedPlayFrame(g.h);
      ms.push_back(seconds * 1e3);
      total += seconds;
    }
    state.SetIterationTime(total / kFramesPerRun);
  }
  state.counters["soldiers"] = soldiersOnTheGround();
  benchgame::reportFrameShares(state, ms);
}

}  // namespace

BENCHMARK(benchgame::screenMemcpyReference)
    ->Name("Soldiers/screen_memcpy_ref")
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(soldierFrames)
    ->Name("Soldiers/level3_30")
    ->UseManualTime()
    ->Iterations(2)
    ->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
