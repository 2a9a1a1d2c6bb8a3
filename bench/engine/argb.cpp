// ARGB buffer blits: the stepping blit against a per-pixel loop that looks
// every source pixel up through the transform and the clip, on the same
// 64 x 64 translucent source over an 800 x 480 target, in one run.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/sprite/ArgbBuffer.h"

namespace {

// Times two ways of drawing the same pseudo-random ARGB square across a larger buffer. Each
// benchmark builds its own scene, then repeats one grid of draws, either through the library's
// blit or through a loop written out here that serves as the reference. The target is not restored
// between iterations, so blends build on earlier results.
constexpr int32_t kTw = 800, kTh = 480, kSw = 64, kSh = 64;

struct Scene {
  std::vector<uint32_t> target = std::vector<uint32_t>(kTw * kTh, 0xFF204060);
  std::vector<uint32_t> source;
  Scene() {
    uint32_t s = 1;
    for (int i = 0; i < kSw * kSh; ++i) {
      s = s * 1103515245u + 12345u;
      // Opaque, transparent and pseudo-random alpha take turns; as 64 % 3 is 1, the pattern shifts
      // by one pixel on each row.
      const uint32_t alpha = (i % 3 == 0) ? 0xFF : (i % 3 == 1) ? 0x00 : (s >> 24);
      source.push_back((alpha << 24) | (s & 0x00FFFFFF));
    }
  }
  // The view points into this scene's vector, so it must not outlive the scene.
  argb::Target view() { return {target.data(), kTw, kTh, false, {0, 0, kTw, kTh}}; }
};

void blitStepping(benchmark::State& state, int32_t flags) {
  Scene scene;
  const argb::Target t = scene.view();
  for (auto _ : state) {
    // The first column starts at x = -32, so half of each square there is clipped; the last starts
    // at 736 and ends exactly at 800.
    for (int32_t y = 0; y < kTh; y += 96)
      for (int32_t x = -32; x < kTw; x += 96) argb::blit(t, x, y, scene.source.data(), kSw, kSh, 2, flags);
    benchmark::DoNotOptimize(scene.target.data());
  }
  state.SetItemsProcessed(state.iterations() * 9 * 9 * kSw * kSh);
}

// Per pixel: the transform's source coordinates, the clip test, the blend.
void blitPerPixel(benchmark::State& state, int32_t flags) {
  Scene scene;
  const argb::Walk walk = argb::walkOf(kSw, kSh, flags);
  for (auto _ : state) {
    for (int32_t y = 0; y < kTh; y += 96)
      for (int32_t x = -32; x < kTw; x += 96)
        for (int32_t dy = 0; dy < kSh; ++dy)
          for (int32_t dx = 0; dx < kSw; ++dx) {
            const int32_t X = x + dx, Y = y + dy;
            if (X < 0 || Y < 0 || X >= kTw || Y >= kTh) continue;
            const uint32_t s = scene.source[walk.start + dx * walk.stepX + dy * walk.stepY];
            uint32_t& d = scene.target[Y * kTw + X];
            const uint32_t k = argb::alphaOf(s);
            // Opaque pixels are stored without a blend, and zero alpha leaves the target as it
            // was.
            if (k == 255) d = s;
            else if (k != 0) d = argb::blendUp(d, s, k);
          }
    benchmark::DoNotOptimize(scene.target.data());
  }
  state.SetItemsProcessed(state.iterations() * 9 * 9 * kSw * kSh);
}

}  // namespace

int main(int argc, char** argv) {
  for (int32_t flags : {0, 5}) {
    const std::string base = "argb_blit/flags" + std::to_string(flags);
    benchmark::RegisterBenchmark((base + "/stepping").c_str(), blitStepping, flags);
    benchmark::RegisterBenchmark((base + "/per_pixel_ref").c_str(), blitPerPixel, flags);
  }
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
