// The frame routine's rotated copy: the 800 x 480 back buffer onto the 480 x
// 800 screen in eight strips turned a quarter turn, beside a memcpy of the
// same 768000 bytes in the same run ("FrameCopy/memcpy", its reference).
// Each prints the time in ms and as a percentage of the 66 ms frame.
#include <benchmark/benchmark.h>

#include <cstring>
#include <random>
#include <vector>

#include "game/flow/cGame.h"
#include "platform/lcdui/ScreenImage.h"
#include "platform/lcdui/javax_microedition_lcdui_Graphics.h"
#include "platform/lcdui/javax_microedition_lcdui_Image.h"
#include "runtime/core/Application.h"
#include "runtime/core/Array.h"

namespace {

using Image = javax_microedition_lcdui_Image;
using Graphics = javax_microedition_lcdui_Graphics;

constexpr size_t kBytes = size_t{800} * 480 * 2;

void setCounters(benchmark::State& state) {
  state.counters["ms"] = benchmark::Counter(
      1e-3, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
  // Seconds per copy / 0.00066 s: the percentage of a 66 ms frame.
  state.counters["percent_of_66ms"] = benchmark::Counter(
      0.066 / 100.0, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(kBytes));
}

void rotated(benchmark::State& state) {
  Application app;
  if (!app.init()) {
    state.SkipWithError("no runtime");
    return;
  }
  // As in the program: the game's back buffer is an Image of the heap, the
  // screen an Image over the display driver's own buffer.
  Image* back = Image::createImage(800, 480);
  alignas(64) static uint16_t displayBuffer[480 * 800];
  ScreenImage* screen = newObject<ScreenImage>();
  screen->attachBuffer(480, 800, displayBuffer);
  Graphics* g = newObject<Graphics>(static_cast<Image*>(screen));
  std::mt19937 rng(1);
  int16_t* p = back->getPixelArray()->elements();
  for (size_t i = 0; i < kBytes / 2; ++i) p[i] = static_cast<int16_t>(rng());
  for (auto _ : state) {
    cGame::copyToScreen(g, back);
    benchmark::ClobberMemory();
  }
  setCounters(state);
  app.close();
}

void memcpyReference(benchmark::State& state) {
  std::vector<uint16_t> from(kBytes / 2), to(kBytes / 2);
  std::mt19937 rng(1);
  for (auto& v : from) v = static_cast<uint16_t>(rng());
  for (auto _ : state) {
    std::memcpy(to.data(), from.data(), kBytes);
    benchmark::DoNotOptimize(to.data());
    benchmark::ClobberMemory();
  }
  setCounters(state);
}

}  // namespace

BENCHMARK(memcpyReference)->Name("FrameCopy/memcpy")->Unit(benchmark::kMillisecond);
BENCHMARK(rotated)->Name("FrameCopy/rotated")->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
