// Sprite painting in ns per pixel: one 64 x 64 module painted through each
// image route (the Image cache into a 16-bit Graphics, the ARGB cache
// through drawRGB, the ARGB cache into the offscreen target, and freshly
// decoded pixels) with several transforms, opaque and with transparent and
// translucent pixels. Each route's reference is a row-by-row memcpy of the
// same pixel bytes in the same run ("Paint64/<route>/memcpy").
#include <benchmark/benchmark.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/draw/DrawHelpers.h"
#include "engine/draw/OffscreenTarget.h"
#include "engine/sprite/ASprite.h"
#include "kit/Sprite.h"
#include "platform/lcdui/javax_microedition_lcdui_Graphics.h"
#include "platform/lcdui/javax_microedition_lcdui_Image.h"
#include "runtime/core/Application.h"
#include "runtime/core/Array.h"
#include "runtime/core/ObjectManager.h"

namespace {

using Graphics = javax_microedition_lcdui_Graphics;
using Image = javax_microedition_lcdui_Image;

constexpr int32_t kSide = 64, kScreenW = 800, kScreenH = 480;

struct World {
  Application app;
  World() {
    app.init();
    ASprite::staticInit();
    DrawHelpers::initDrawingStatics();
  }
  static World& instance() {
    static World world;
    return world;
  }
};

// A sprite of one 64 x 64 module (frame 0): opaque (the palette too, so the
// sprite has no transparency), or with a quarter of its pixels transparent
// and a quarter translucent.
ASprite* makeSprite(bool alpha) {
  kit::Sprite m;
  m.flags = kit::Sprite::kImageBlock;
  m.palettes = {{alpha ? 0x00FF00FFu : 0xFF102030u, 0xFF204060u, alpha ? 0x80C08040u : 0xFFC08040u,
                 0xFF30F020u}};
  kit::SpriteModule mod;
  mod.w = mod.h = kSide;
  for (int32_t i = 0; i < kSide * kSide; ++i)
    mod.pixels.push_back(static_cast<uint8_t>(alpha ? i % 4 : 1 + i % 3));
  m.modules.push_back(mod);
  m.addFrame({{0, 0, 0}});
  const std::vector<uint8_t> bytes = kit::writeSprite(m);
  ByteArray* data = ByteArray::newArray(static_cast<int32_t>(bytes.size()));
  std::memcpy(data->elements(), bytes.data(), bytes.size());
  ASprite* s = newObject<ASprite>();
  s->load(data, 0);
  return s;
}

void setCounters(benchmark::State& state) {
  const double pixels = double{kSide} * kSide;
  state.counters["ns_per_px"] = benchmark::Counter(
      pixels * 1e-9, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// The module's rows copied between two screen-wide buffers of `bytes` a pixel.
void memcpyRows(benchmark::State& state, int32_t bytes) {
  std::vector<uint8_t> from(size_t{kScreenW} * kScreenH * bytes, 1), to(from.size(), 2);
  const size_t stride = size_t{kScreenW} * bytes, at = 100 * stride + 200 * bytes;
  for (auto _ : state) {
    for (int32_t y = 0; y < kSide; ++y)
      std::memcpy(to.data() + at + y * stride, from.data() + at + y * stride,
                  size_t{kSide} * bytes);
    benchmark::DoNotOptimize(to.data());
    benchmark::ClobberMemory();
  }
  setCounters(state);
}

enum class Route { kImage, kArgb, kTarget, kDecoded };

void paint(benchmark::State& state, Route route, bool alpha, int32_t flags) {
  World::instance();
  ASprite* s = makeSprite(alpha);
  s->setCacheMode(route == Route::kArgb || route == Route::kTarget);
  if (route != Route::kDecoded) s->buildImageCache(0, 0, -1, -1);
  Image* screen = Image::createImage(kScreenW, kScreenH);
  Graphics* g = screen->getGraphics();
  IntArray* target = nullptr;
  if (route == Route::kTarget) {
    target = IntArray::newArray(kScreenW * kScreenH);
    OffscreenTarget::setTarget(target, kScreenW, kScreenH, false);
  }
  for (auto _ : state) {
    s->paintFrame(g, 0, 200, 100, flags, 0, 0);
    benchmark::ClobberMemory();
  }
  OffscreenTarget::setTarget(nullptr, 0, 0, false);
  benchmark::DoNotOptimize(target);
  setCounters(state);
}

const struct {
  int32_t flags;
  const char* name;
} kTransforms[] = {{0, "none"}, {1, "mirror"}, {4, "rot90"}, {7, "flags7"}};

int registerAll() {
  const struct {
    Route route;
    const char* name;
    int32_t bytes;  // of a pixel the route moves
  } routes[] = {{Route::kImage, "image", 2},
                {Route::kArgb, "argb", 4},
                {Route::kTarget, "target", 4},
                {Route::kDecoded, "decoded", 4}};
  for (const auto& r : routes) {
    const std::string prefix = std::string("Paint64/") + r.name + "/";
    benchmark::RegisterBenchmark((prefix + "memcpy").c_str(), memcpyRows, r.bytes);
    for (bool alpha : {false, true})
      for (const auto& t : kTransforms)
        benchmark::RegisterBenchmark((prefix + (alpha ? "alpha_" : "opaque_") + t.name).c_str(),
                                     paint, r.route, alpha, t.flags);
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  registerAll();
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
