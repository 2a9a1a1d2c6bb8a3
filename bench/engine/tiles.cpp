// Tile layers: the game's three-layer paint of the 800 x 480 view (48-pixel
// tiles from the Image cache: a full back layer, a half-empty middle layer
// and a sparse front layer, scrolling 7 pixels right and 3 down a frame),
// direct as the game paints them and through buffers, in ms per frame and
// as a share of the 66 ms frame. The reference ("tiles/three_layers/memcpy")
// copies the same number of pixels, three whole 16-bit views, in the same
// run. The goal: the direct paint under 1% of the frame (0.66 ms).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "engine/draw/DrawHelpers.h"
#include "engine/sprite/ASprite.h"
#include "engine/tiles/TileLayer.h"
#include "kit/Sprite.h"
#include "kit/TileLayer.h"
#include "platform/lcdui/javax_microedition_lcdui_Graphics.h"
#include "platform/lcdui/javax_microedition_lcdui_Image.h"
#include "runtime/core/Application.h"
#include "runtime/core/Array.h"

namespace {

using Graphics = javax_microedition_lcdui_Graphics;
using Image = javax_microedition_lcdui_Image;

constexpr int32_t kViewW = 800, kViewH = 480, kTile = 48, kTiles = 16;
constexpr int32_t kMapW = 120, kMapH = 24;
constexpr double kFrameSeconds = 0.066;

ByteArray* byteArray(const std::vector<uint8_t>& bytes) {
  ByteArray* a = ByteArray::newArray(static_cast<int32_t>(bytes.size()));
  std::memcpy(a->elements(), bytes.data(), bytes.size());
  return a;
}

// 16 tiles of 48 x 48: opaque patterns, every other one with transparent
// pixels along its top (as grass and decorations have).
ASprite* makeTileset() {
  kit::Sprite m;
  m.flags = kit::Sprite::kImageBlock | kit::Sprite::kMeasureBounds;
  std::vector<uint32_t> palette = {0x00FF00FF};
  for (uint32_t i = 1; i < 32; ++i) palette.push_back(0xFF000000u | (i * 0x070B05u));
  m.palettes = {palette};
  for (int32_t t = 0; t < kTiles; ++t) {
    kit::SpriteModule mod;
    mod.w = mod.h = kTile;
    for (int32_t y = 0; y < kTile; ++y) {
      for (int32_t x = 0; x < kTile; ++x) {
        uint8_t v = static_cast<uint8_t>(1 + (x / 4 + y / 4 + t) % 31);
        if (t % 2 && y < 12 && (x + y) % 5 != 0) v = 0;
        mod.pixels.push_back(v);
      }
    }
    m.modules.push_back(mod);
    m.addFrame({{t, 0, 0}});
  }
  const std::vector<uint8_t> bytes = kit::writeSprite(m);
  ASprite* s = newObject<ASprite>();
  s->load(byteArray(bytes), 0);
  s->buildImageCache(0, 0, -1, -1);
  return s;
}

// Layer `layer`'s map: every cell (opaque tiles), about half, or about a
// fifth holding a tile.
kit::TileMap makeMap(int32_t layer) {
  kit::TileMap m = kit::TileMap::filled(kMapW, kMapH, -1);
  uint32_t s = 7 + layer;
  for (int32_t& t : m.tiles) {
    s = s * 1103515245u + 12345u;
    const uint32_t r = (s >> 16) % 100;
    if (layer == 0) {
      t = static_cast<int32_t>(r % (kTiles / 2)) * 2;  // opaque tiles only
    } else if ((layer == 1 && r < 50) || (layer == 2 && r < 20)) {
      t = static_cast<int32_t>(r % kTiles);
    }
  }
  m.flags.assign(m.tiles.size(), 0);
  for (size_t i = 0; i < m.flags.size(); i += 3) m.flags[i] = 1;
  return m;
}

// The runtime; what a benchmark makes lives on its stack, where the
// collector sees it.
struct World {
  Application app;
  World() {
    app.init();
    ASprite::staticInit();
    DrawHelpers::initDrawingStatics();
    TileLayer::initStaticWords();
  }
  static World& instance() {
    static World world;
    return world;
  }
  // The three layers, direct (as the game makes them) or buffered; false
  // when one is refused. The tileset is made here, so that it is on the
  // stack (where the collector sees it) until the layers hold it.
  static bool makeLayers(bool buffered) {
    TileLayer::initTileLayers(kViewW, kViewH, kTile, kTile);
    ASprite* tileset = makeTileset();
    bool made = true;
    for (int32_t i = 0; i < 3; ++i) {
      const kit::TileMap m = makeMap(i);
      made = TileLayer::createLayer(
                 i, byteArray(kit::encodeTileMapHeader(m)), byteArray(kit::encodeTileNumbers(m)),
                 byteArray(kit::encodeTileFlags(m)), tileset, buffered ? i : -1, 16, 0, 0) &&
             made;
    }
    return made;
  }
};

// The pixels of the image that are not `colour`.
int64_t pixelsOtherThan(Image* image, uint16_t colour) {
  const raster::PixelSurface s = image->surface();
  int64_t n = 0;
  for (int32_t y = 0; y < s.height; ++y) {
    const auto* row = reinterpret_cast<const uint16_t*>(static_cast<const uint8_t*>(s.pixels) +
                                                        static_cast<size_t>(y) * s.stride);
    for (int32_t x = 0; x < s.width; ++x) n += row[x] != colour;
  }
  return n;
}

void setCounters(benchmark::State& state) {
  state.counters["ms_per_frame"] = benchmark::Counter(
      1e-3, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
  state.counters["pct_of_66ms_frame"] =
      benchmark::Counter(kFrameSeconds / 100, benchmark::Counter::kIsIterationInvariantRate |
                                                  benchmark::Counter::kInvert);
}

void paintThreeLayers(benchmark::State& state, bool buffered) {
  World::instance();
  Image* screen = Image::createImage(kViewW, kViewH);
  Graphics* g = screen->getGraphics();
  if (!World::makeLayers(buffered)) {
    state.SkipWithError("a layer was refused");
    return;
  }
  // The back layer covers the view: after one paint no pixel keeps the
  // colour it had.
  g->setColor(0x0000FF);
  g->fillRect(0, 0, kViewW, kViewH);
  TileLayer::paintLayers(g, 0, 0, 0);
  if (pixelsOtherThan(screen, 0x001F) != int64_t{kViewW} * kViewH) {
    state.SkipWithError("the back layer does not cover the view");
    return;
  }
  const int32_t rangeX = kMapW * kTile - kViewW, rangeY = kMapH * kTile - kViewH;
  int64_t frame = 0;
  for (auto _ : state) {
    const int32_t x = static_cast<int32_t>((frame * 7) % rangeX);
    const int32_t y = static_cast<int32_t>((frame * 3) % rangeY);
    ++frame;
    for (int32_t i = 0; i < 3; ++i) {
      TileLayer::updateLayerScroll(i, x, y);
      TileLayer::paintLayers(g, 0, 0, i);
    }
    benchmark::ClobberMemory();
  }
  benchmark::DoNotOptimize(screen);
  setCounters(state);
}

// The reference: three whole 16-bit views copied.
void memcpyThreeViews(benchmark::State& state) {
  const size_t bytes = size_t{kViewW} * kViewH * 2;
  std::vector<uint8_t> from(bytes * 3, 1), to(bytes, 2);
  for (auto _ : state) {
    for (int i = 0; i < 3; ++i) std::memcpy(to.data(), from.data() + i * bytes, bytes);
    benchmark::DoNotOptimize(to.data());
    benchmark::ClobberMemory();
  }
  setCounters(state);
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::RegisterBenchmark("tiles/three_layers/direct", paintThreeLayers, false)
      ->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("tiles/three_layers/buffered", paintThreeLayers, true)
      ->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("tiles/three_layers/memcpy", memcpyThreeViews)
      ->Unit(benchmark::kMillisecond);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
