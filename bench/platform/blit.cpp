// The main image blits in ns per pixel, each beside a row-by-row memcpy of the same bytes
// between the same surfaces ("BlitN/memcpy", the reference of every "BlitN/..." run).
#include <benchmark/benchmark.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "platform/lcdui/raster/Raster.h"

using namespace raster;

namespace {

// stride counts bytes and is declared before words, so it is ready when the buffer is sized: h
// rows of stride / 2 words each. view points into words, so a copied Image would still show the
// original's pixels.
struct Image {
  int32_t width, height, stride;
  std::vector<uint16_t> words;
  Image(int32_t w, int32_t h, int32_t type, uint32_t seed) : width(w), height(h), stride(strideFor(type, w)),
        words(static_cast<size_t>(h) * stride / 2) {
    std::mt19937 rng(seed);
    for (auto& p : words) {
      p = static_cast<uint16_t>(rng());
      // About a quarter of the pixels of a keyed image become the colour key, scattered at random,
      // so that runs of drawn pixels stay short. The fixed seed gives every run the same picture.
      if (type == kPixelKeyed565 && rng() % 4 == 0) p = kColorKey;
    }
    view = {words.data(), w, h, stride, type, nullptr};
  }
  PixelSurface view;
};

// The inverted rate is time / (iterations * pixels * 1e-9). For 64 x 64 pixels in 2.048 us per
// iteration: 2.048e-6 / 4.096e-6 = 0.5 ns per pixel.
void setCounters(benchmark::State& state, int64_t pixels) {
  state.counters["ns_per_px"] = benchmark::Counter(
      static_cast<double>(pixels) * 1e-9,
      benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
  state.SetBytesProcessed(state.iterations() * pixels * 2);
}

void memcpyRows(benchmark::State& state, int32_t n) {
  Image src(n, n, kPixelRgb565, 1), dst(n, n, kPixelRgb565, 2);
  for (auto _ : state) {
    auto* d = reinterpret_cast<uint8_t*>(dst.words.data());
    const auto* s = reinterpret_cast<const uint8_t*>(src.words.data());
    // Each row starts at its own stride, but only the n * 2 bytes of pixels are copied, without
    // any row padding.
    for (int32_t y = 0; y < n; ++y) std::memcpy(d + y * dst.stride, s + y * src.stride, n * 2u);
    benchmark::DoNotOptimize(dst.words.data());
    benchmark::ClobberMemory();
  }
  setCounters(state, int64_t{n} * n);
}

// The image is square, so the transforms that swap width and height still cover exactly the n x n
// target.
void blit(benchmark::State& state, int32_t n, int32_t type, int32_t transform) {
  Image src(n, n, type, 1), dst(n, n, kPixelRgb565, 2);
  const GraphicsState g = GraphicsState::forImage(n, n);
  for (auto _ : state) {
    drawRegion(dst.view, g, &src.view, 0, 0, n, n, transform, 0, 0, TOP | LEFT);
    benchmark::DoNotOptimize(dst.words.data());
    benchmark::ClobberMemory();
  }
  setCounters(state, int64_t{n} * n);
}

// Indexed by the transform's numeric value, so the order must follow the TRANS_ constants.
const char* const kTransformNames[8] = {"none",      "mirror_rot180", "mirror", "rot180",
                                        "mirror_rot270", "rot90",     "rot270", "mirror_rot90"};

int registerAll() {
  for (int32_t n : {64, 512}) {
    const std::string prefix = "Blit" + std::to_string(n) + "/";
    benchmark::RegisterBenchmark((prefix + "memcpy").c_str(), memcpyRows, n);
    benchmark::RegisterBenchmark((prefix + "opaque").c_str(), blit, n, kPixelRgb565, TRANS_NONE);
    benchmark::RegisterBenchmark((prefix + "keyed").c_str(), blit, n, kPixelKeyed565, TRANS_NONE);
    benchmark::RegisterBenchmark((prefix + "argb4444").c_str(), blit, n, kPixelArgb4444, TRANS_NONE);
    for (int32_t t = 1; t < 8; ++t) {
      benchmark::RegisterBenchmark((prefix + "opaque_" + kTransformNames[t]).c_str(), blit, n,
                                   kPixelRgb565, t);
    }
    for (int32_t t : {TRANS_MIRROR, TRANS_ROT90}) {
      benchmark::RegisterBenchmark((prefix + "keyed_" + kTransformNames[t]).c_str(), blit, n,
                                   kPixelKeyed565, t);
    }
  }
  return 0;
}

// Initialized before main runs, so the benchmarks are registered by the time BENCHMARK_MAIN looks
// for them.
const int kRegistered = registerAll();

}  // namespace

BENCHMARK_MAIN();
