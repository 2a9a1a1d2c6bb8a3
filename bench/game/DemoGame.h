// The game started once through the frame harness on a copy of the demo
// data set (KM_DEMO_DATA_DIR), headless, for the benchmarks that run on it.
#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "game/flow/cGame.h"
#include "game/harness/GameHarness.h"
#include "game/harness/LevelActions.h"
#include "wince/host.h"

namespace benchgame {

struct DemoGame {
  harness::GameHarness h;
  std::string root, error;
  bool started = false;
  double startSeconds = 0;  // the host time of the harness's start

  explicit DemoGame(const char* prefix) {
    namespace fs = std::filesystem;
    root = wince::makeTempFolder(prefix);
    const std::string app = "/Vantorel/Kestrelmoor";
    std::error_code ec;
    fs::create_directories(root + "/data" + app, ec);
    fs::copy_file(std::string(KM_DEMO_DATA_DIR) + app + "/data.bar",
                  root + "/data" + app + "/data.bar", ec);
    if (ec) {
      error = "no demo data in " KM_DEMO_DATA_DIR;
      return;
    }
    setenv("KM_BACKEND", "headless", 1);
    harness::Options o;
    o.dataRoot = root + "/data";
    o.tempRoot = root + "/temp";
    const auto t0 = std::chrono::steady_clock::now();
    const bool up = h.start(o);
    startSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    if (!up) {
      error = h.error();
      return;
    }
    started = true;
  }
  // Loads `level` through the harness's level start and presses FIRE once
  // the loading state has run its frames; false (with error) when the level
  // does not come into play with a hero.
  bool bringIntoPlay(int32_t level) {
    if (!harness::startLevel(level, &error)) return false;
    for (int32_t f = 0; f < 200 && cGame::gameState != GS_PLAY; ++f) {
      if (f >= 80) h.press(harness::Key::Fire);
      if (!h.frame()) {
        error = "the frame harness stopped";
        return false;
      }
    }
    if (cGame::gameState != GS_PLAY || !cGame::player) {
      error = "level " + std::to_string(level) + " did not come into play";
      return false;
    }
    return true;
  }
  ~DemoGame() {
    h.stop();
    std::error_code ec;
    std::filesystem::remove_all(root, ec);
  }
};

// The demo game with `level` in play: ok when it came into play.
struct LevelInPlay : DemoGame {
  bool ok = false;
  LevelInPlay(const char* prefix, int32_t level) : DemoGame(prefix) {
    ok = started && bringIntoPlay(level);
  }
};

// The reference of the game benchmarks: a memcpy of the 800 x 480 16-bit
// screen, with its time in ms and as a share of the 66 ms frame.
inline void screenMemcpyReference(benchmark::State& state) {
  constexpr size_t kScreenBytes = size_t{800} * 480 * 2;
  std::vector<uint8_t> from(kScreenBytes, 0x5A), to(kScreenBytes);
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    std::memcpy(to.data(), from.data(), kScreenBytes);
    benchmark::ClobberMemory();
    state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
  }
  state.counters["ms"] = benchmark::Counter(
      1e-3, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
  state.counters["percent_of_66ms"] = benchmark::Counter(
      0.066 / 100.0, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// The p-th fraction's value of v (0.5 the median).
inline double percentile(std::vector<double> v, double p) {
  std::sort(v.begin(), v.end());
  const size_t i = std::min(v.size() - 1, static_cast<size_t>(p * static_cast<double>(v.size())));
  return v[i];
}

// One play frame as the frame routine runs it (the clock and the frame
// counters moved first, what the harness recorded of the last frame dropped
// outside the timed part): the seconds cGame::updatePlay took.
inline double timedPlayFrame(harness::GameHarness& h) {
  h.takeEvents();
  wince::clock::advance(cGame::kFramePeriodMs);
  cGame::stateFrames += 1;
  cGame::frameCounter += 1;
  const auto t0 = std::chrono::steady_clock::now();
  cGame::updatePlay();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

// The frame times' median and 99th percentile, in ms and as shares of the
// 66 ms frame.
inline void reportFrameShares(benchmark::State& state, const std::vector<double>& ms) {
  constexpr double kFrameMs = 66.0;
  const double median = percentile(ms, 0.5), p99 = percentile(ms, 0.99);
  state.counters["median_ms"] = median;
  state.counters["p99_ms"] = p99;
  state.counters["median_percent_of_66ms"] = median / kFrameMs * 100.0;
  state.counters["p99_percent_of_66ms"] = p99 / kFrameMs * 100.0;
}

}  // namespace benchgame
