// Tile layers: direct painting against a reference that reads every screen
// pixel from the map (its cell, the tile's pixel, the cell's mirror flags),
// buffered painting against direct painting over random scroll paths (wrap,
// clamp, neither, negative scroll and jumps, with view sizes that the tile
// size does and does not divide), the scroll edges, layers refused at
// creation, and the kit's level-pack entries read back through the pack
// reader.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstring>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "engine/draw/DrawHelpers.h"
#include "engine/resources/ResourcePack.h"
#include "engine/sprite/ASprite.h"
#include "engine/tiles/TileLayer.h"
#include "kit/Bytes.h"
#include "kit/Pack.h"
#include "kit/Sprite.h"
#include "kit/TileLayer.h"
#include "platform/lcdui/javax_microedition_lcdui_Graphics.h"
#include "platform/lcdui/javax_microedition_lcdui_Image.h"
#include "tests/support/engine/PackFixture.h"
#include "tests/support/runtime/RuntimeContext.h"

namespace {

using Graphics = javax_microedition_lcdui_Graphics;
using Image = javax_microedition_lcdui_Image;
using TL = TileLayer;

// The low bits that RGB565 drops are zero in each channel, so the background survives the trip
// through a 16-bit target without rounding.
constexpr uint32_t kBackground = 0xFF183050;
// Alpha 0 is what makes a pixel transparent here; the reference looks at the alpha byte and not at
// the colour.
constexpr uint32_t kTransparent = 0x00FF00FF;

// ---- the tileset ------------------------------------------------------------------------

// `count` square tiles of `size` pixels: each a pattern of opaque palette
// colours that no mirror leaves unchanged, with some transparent pixels
// (patterned tiles), or one solid colour per tile (solid tiles).
struct Tileset {
  int32_t size = 0;
  bool frames = true;  // tiles are frames of one module each, else bare modules
  std::vector<uint32_t> palette;
  // One palette index per pixel for each tile, stored row by row: pixel (px, py) is at py * size +
  // px.
  std::vector<std::vector<uint8_t>> pixels;

  uint32_t colour(int32_t t, int32_t px, int32_t py) const {
    return palette[pixels[t][static_cast<size_t>(py) * size + px]];
  }
  // Tile t is module t, and with frames also frame t, which places that one module at (0, 0). Tile
  // numbers thus mean the same picture with and without frames, and one reference serves both
  // kinds of tileset.
  kit::Sprite model() const {
    kit::Sprite s;
    s.flags = kit::Sprite::kImageBlock | kit::Sprite::kImageData;
    if (size > 255) s.flags |= kit::Sprite::kWideModules;
    s.palettes = {palette};
    for (const auto& p : pixels) {
      kit::SpriteModule m;
      m.w = m.h = size;
      m.pixels = p;
      s.modules.push_back(m);
    }
    if (frames) {
      for (size_t t = 0; t < pixels.size(); ++t) {
        s.addFrame({{static_cast<int32_t>(t), 0, 0}});
        s.frames.back().bounds = {0, 0, size, size};
      }
    }
    return s;
  }
};

// Palette entry 0 is the transparent one. Solid tile k uses entry k + 1, so the palette needs
// count + 1 entries; patterned tiles share the fifteen opaque entries 1 to 15.
Tileset makeTileset(int32_t count, int32_t size, bool solid, bool frames = true) {
  Tileset t;
  t.size = size;
  t.frames = frames;
  const int32_t colours = solid ? count + 1 : 16;
  t.palette.push_back(kTransparent);
  for (int32_t i = 1; i < colours; ++i) {
    // The masks clear the low bits that RGB565 cannot hold, so palette colours compare exactly
    // after conversion. For i = 1 the sums 93, 117 and 121 become 88, 116 and 120.
    const uint32_t r = (40 + i * 53) & 0xF8, g = (20 + i * 97) & 0xFC, b = (90 + i * 31) & 0x78;
    t.palette.push_back(0xFF000000u | r << 16 | g << 8 | b);
  }
  for (int32_t k = 0; k < count; ++k) {
    std::vector<uint8_t> p(static_cast<size_t>(size) * size);
    for (int32_t y = 0; y < size; ++y) {
      for (int32_t x = 0; x < size; ++x) {
        uint8_t v = static_cast<uint8_t>(k + 1);
        if (!solid) {
          // The x / 3 and y / 5 bands have different widths and the x > y term breaks the diagonal
          // symmetry, so a wrong mirror changes the picture. For k = 0, pixel (4, 0) gives 1 + (1
          // + 0 + 0 + 5) % 15 = 7.
          v = static_cast<uint8_t>(1 + (x / 3 + (y / 5) * 4 + k * 7 + (x > y ? 5 : 0)) % 15);
          // About one pixel in thirteen turns transparent; for k = 0 that includes (0, 0), where
          // the sum is 0.
          if ((x * 7 + y * 3 + k) % 13 == 0) v = 0;
        }
        p[static_cast<size_t>(y) * size + x] = v;
      }
    }
    t.pixels.push_back(std::move(p));
  }
  return t;
}

ByteArray* byteArray(const std::vector<uint8_t>& bytes) {
  ByteArray* a = ByteArray::newArray(static_cast<int32_t>(bytes.size()));
  // An empty vector may return a null data pointer, which memcpy must not be given even for zero
  // bytes.
  if (!bytes.empty()) std::memcpy(a->elements(), bytes.data(), bytes.size());
  return a;
}

// The generated tileset goes through the kit's writer and the engine's own loader, so the tests
// paint with a sprite that was really loaded. The load is checked with EXPECT because gtest's
// ASSERT macros return without a value and cannot be used in a function that returns a pointer.
ASprite* loadTileset(const Tileset& t) {
  ASprite* s = newObject<ASprite>();
  ByteArray* data = byteArray(kit::writeSprite(t.model()));
  EXPECT_TRUE(s->load(data, 0));
  s->buildImageCache(0, 0, -1, -1);
  return s;
}

// ---- maps and the reference -------------------------------------------------------------

struct MapLayer {
  kit::TileMap map;
  // The reference reads only the wrap bits. Clamping needs no handling there, because the scroll
  // stored beside the flags is already the clamped one.
  int32_t flags = 0;  // the layer's flags as created (wrap and clamp bits read here)
  int32_t scrollX = 0, scrollY = 0;
};

// Tile -1 is an empty cell. In a flag value bit 0 mirrors the tile in x and bit 1 in y, so 0 to 3
// covers all four ways. Without flags the grid stays empty rather than zero-filled. Tiles are
// drawn before flags from the shared generator, so another draw in between would change every
// later map and path of the same seed.
kit::TileMap randomMap(std::mt19937& rng, int32_t w, int32_t h, int32_t tiles, bool withFlags) {
  kit::TileMap m = kit::TileMap::filled(w, h, 0);
  std::uniform_int_distribution<int32_t> tile(-1, tiles - 1), flip(0, 3);
  for (int32_t& t : m.tiles) t = tile(rng);
  if (withFlags) {
    m.flags.resize(m.tiles.size());
    for (int32_t& f : m.flags) f = flip(rng);
  }
  return m;
}

// The % operator keeps the sign of its left operand, so m is added before the second %: for -1 and
// 240 the result is 239, not -1. The divisor must be positive.
int64_t floorMod(int64_t v, int64_t m) { return ((v % m) + m) % m; }

// The picture of the layers (in order, each over the ones before) in a
// w x h view at (0, 0) of the target, as ARGB.
std::vector<int32_t> reference(const std::vector<MapLayer>& layers, const Tileset& ts, int32_t w,
                               int32_t h) {
  // Each screen pixel is looked up in the map on its own, without tile loops or a window of
  // visible cells, so the reference shares no shortcut with the code it checks.
  std::vector<int32_t> out(static_cast<size_t>(w) * h, static_cast<int32_t>(kBackground));
  const int32_t size = ts.size;
  for (const MapLayer& L : layers) {
    // The sums are 64-bit so that a large scroll added to a screen position cannot overflow.
    const int64_t pw = int64_t{L.map.width} * size, ph = int64_t{L.map.height} * size;
    for (int32_t sy = 0; sy < h; ++sy) {
      int64_t my = int64_t{sy} + L.scrollY;
      // Wrapping comes before the range test, so that test only drops pixels on an axis that does
      // not wrap. On a wrapping map 240 pixels wide, screen x 0 at scroll -1 becomes map x 239;
      // without wrapping it would be left as it was.
      if (L.flags & TL::kWrapY) my = floorMod(my, ph);
      if (my < 0 || my >= ph) continue;
      for (int32_t sx = 0; sx < w; ++sx) {
        int64_t mx = int64_t{sx} + L.scrollX;
        if (L.flags & TL::kWrapX) mx = floorMod(mx, pw);
        if (mx < 0 || mx >= pw) continue;
        const size_t cell = static_cast<size_t>((my / size) * L.map.width + mx / size);
        const int32_t t = L.map.tiles[cell];
        // An empty cell leaves what earlier layers put at this pixel, and so does a transparent
        // tile pixel below.
        if (t == -1) continue;
        const int32_t f = L.map.flags.empty() ? 0 : L.map.flags[cell];
        int32_t px = static_cast<int32_t>(mx % size), py = static_cast<int32_t>(my % size);
        // Mirroring is done by reading from the opposite side: in a 16-pixel tile, px 0 reads
        // column 15. With both bits set the tile appears turned by 180 degrees.
        if (f & 1) px = size - 1 - px;
        if (f & 2) py = size - 1 - py;
        const uint32_t c = ts.colour(t, px, py);
        if (c >> 24) out[static_cast<size_t>(sy) * w + sx] = static_cast<int32_t>(c);
      }
    }
  }
  return out;
}

// ---- targets ----------------------------------------------------------------------------

struct Target {
  Image* image = nullptr;
  Graphics* g = nullptr;
  int32_t w = 0, h = 0;

  // A new target is cleared at once, so it starts as plain background and can be compared or
  // painted over without further setup.
  static Target make(int32_t w, int32_t h) {
    Target t;
    t.image = Image::createImage(w, h);
    t.g = t.image->getGraphics();
    t.w = w;
    t.h = h;
    t.clear();
    return t;
  }
  void clear() {
    // The clip goes back to the whole target first, because fillRect fills only inside it and a
    // narrower clip would leave old pixels standing.
    g->setClip(0, 0, w, h);
    g->setColor(static_cast<int32_t>(kBackground));
    g->fillRect(0, 0, w, h);
  }
  // The ARGB pixels drawn into the target (through its own pixel rule).
  void drawArgb(const std::vector<int32_t>& argb) {
    IntArray* a = IntArray::newArray(static_cast<int32_t>(argb.size()));
    std::memcpy(a->elements(), argb.data(), argb.size() * 4);
    // The last argument turns alpha processing off, so the values are written as opaque pixels.
    // The reference never holds a transparent value, as it starts from the opaque background.
    g->drawRGB(a, 0, w, 0, 0, w, h, false);
  }
  std::vector<uint16_t> pixels() const {
    std::vector<uint16_t> out;
    // Rows are found through the stride, which counts bytes and need not equal w * 2, so each row
    // is copied separately to give a tightly packed w x h result.
    const raster::PixelSurface s = image->surface();
    for (int32_t y = 0; y < h; ++y) {
      const auto* row = reinterpret_cast<const uint16_t*>(static_cast<const uint8_t*>(s.pixels) +
                                                          static_cast<size_t>(y) * s.stride);
      out.insert(out.end(), row, row + w);
    }
    return out;
  }
  // Each call copies the whole target, which is fine for a few probes but slow inside a loop over
  // pixels.
  uint16_t at(int32_t x, int32_t y) const { return pixels()[static_cast<size_t>(y) * w + x]; }
};

// "" when equal, else where the first difference is and how many differ.
std::string difference(const std::vector<uint16_t>& a, const std::vector<uint16_t>& b, int32_t w) {
  if (a.size() != b.size()) return "sizes differ";
  size_t n = 0, first = 0;
  for (size_t i = 0; i < a.size(); ++i) {
    // The counter is raised only when the pixels differ, and its old value 0 marks the first
    // difference. For w = 100 a first index of 250 is reported as (50, 2).
    if (a[i] != b[i] && n++ == 0) first = i;
  }
  if (n == 0) return "";
  return std::to_string(n) + " pixels differ, the first at (" + std::to_string(first % w) + ", " +
         std::to_string(first / w) + ")";
}

// The top 5, 6 and 5 bits of red, green and blue are moved into place: 0xFF183050 becomes 0x1800 |
// 0x0180 | 0x000A = 0x198A.
uint16_t rgb565(uint32_t c) {
  return static_cast<uint16_t>(((c >> 8) & 0xF800) | ((c >> 5) & 0x07E0) | ((c >> 3) & 0x001F));
}

// ---- the fixture ------------------------------------------------------------------------

template <class Base>
class TileFixture : public Base {
 protected:
  // The base class goes first because the engine's static setup needs the runtime it prepares.
  // Layer tables get their static words here, but no view or tile size: a test must call
  // initTileLayers before it can create a layer.
  void SetUp() override {
    Base::SetUp();
    ASprite::staticInit();
    DrawHelpers::initDrawingStatics();
    TL::initStaticWords();
  }

  // Creates the layer from the map (its three arrays as the kit writes them).
  static bool create(int32_t layer, const kit::TileMap& map, ASprite* tileset, int32_t bufferLayer,
                     int32_t xMode, int32_t yWrapMode, int32_t yMode = 16) {
    // A map without flags passes a null array, which createLayer accepts as no mirroring. Mind the
    // order of the modes: this helper takes xMode, yWrapMode and yMode, while createLayer wants
    // yMode first. A bufferLayer of -1 paints directly, the layer's own index gives it its own
    // buffer, and another index shares that layer's buffer.
    ByteArray* header = byteArray(kit::encodeTileMapHeader(map));
    ByteArray* tiles = byteArray(kit::encodeTileNumbers(map));
    ByteArray* flags = map.flags.empty() ? nullptr : byteArray(kit::encodeTileFlags(map));
    return TL::createLayer(layer, header, tiles, flags, tileset, bufferLayer, yMode, xMode,
                           yWrapMode);
  }
  // Flags and scroll are read from the layer at the time of the call, so this has to come after
  // updateLayerScroll. As the scroll is the one the layer stored, a wrong clamp would go unnoticed
  // in the picture; ScrollFollowsTheClampAndBottomFlags checks the clamp by its numbers.
  static MapLayer described(int32_t layer, const kit::TileMap& map) {
    return {map, TL::layerParam(layer, TL::kFlags), TL::layerParam(layer, TL::kScrollX),
            TL::layerParam(layer, TL::kScrollY)};
  }
  // The reference of the layers, drawn into a target of its own.
  static std::vector<uint16_t> expected(const std::vector<MapLayer>& layers, const Tileset& ts,
                                        int32_t w, int32_t h) {
    // The reference is drawn into a real image so that it goes through the same conversion to 16
    // bits as the painted layers and can be compared pixel for pixel.
    Target r = Target::make(w, h);
    r.drawArgb(reference(layers, ts, w, h));
    return r.pixels();
  }
};

using TileLayerTest = TileFixture<rt::RuntimeTest>;

// ---- painting against the map ---------------------------------------------------------------

struct PathCase {
  const char* name;
  int32_t viewW, viewH, tile;
  int32_t xMode, yWrapMode, yMode;  // 0 clamp, 1 wrap, 2 neither; yMode 32: y from the bottom
  int32_t minW, maxW, minH, maxH;   // map sizes in tiles
  // The number of scroll positions in all, including the eight fixed ones that open the path.
  int32_t steps;
  uint32_t seed;
};

// The rows differ in how tiles meet the view: 800 / 48 is not whole while 480 / 48 is 10; 200 x
// 120 leaves half a tile in both directions; 192 x 96 is exactly 12 x 6 tiles. Maps of at most 16
// x 9 tiles of 48 cover 768 x 432 pixels and so never fill the 800 x 480 view.
const PathCase kPaths[] = {
    {"game view, clamped", 800, 480, 48, 0, 0, 16, 10, 60, 6, 30, 50, 11},
    {"game view, wrapping", 800, 480, 48, 1, 1, 16, 3, 40, 2, 20, 50, 12},
    {"game view, neither wrapped nor clamped", 800, 480, 48, 2, 2, 16, 5, 50, 3, 25, 50, 13},
    {"wrap x, clamp y counted from the bottom", 800, 480, 48, 1, 0, 32, 8, 40, 4, 20, 50, 14},
    {"maps smaller than the view, clamped", 800, 480, 48, 0, 0, 16, 2, 16, 1, 9, 30, 15},
    {"tiles that do not divide the view", 200, 120, 16, 0, 2, 16, 4, 40, 3, 30, 150, 16},
    {"tiles that divide the view", 192, 96, 16, 2, 1, 16, 4, 40, 3, 30, 150, 17},
    {"tiles larger than half the view", 60, 50, 32, 1, 2, 32, 1, 9, 1, 7, 150, 18},
};

// gtest finds this overload by argument lookup and prints the case name in messages instead of the
// struct's raw bytes.
void PrintTo(const PathCase& c, std::ostream* os) { *os << c.name; }

class TileLayerPaths : public TileLayerTest, public ::testing::WithParamInterface<PathCase> {};

// Direct painting is the map's picture wherever the layer scrolls; buffered
// painting of the same map along the same path is the same picture, pixel
// for pixel, whatever the buffer held before.
TEST_P(TileLayerPaths, DirectPaintingIsTheMapAndBufferedPaintingEqualsIt) {
  const PathCase& c = GetParam();
  std::mt19937 rng(c.seed);
  const Tileset ts = makeTileset(9, c.tile, false);
  ASprite* tileset = loadTileset(ts);
  TL::initTileLayers(c.viewW, c.viewH, c.tile, c.tile);
  const int32_t mw = std::uniform_int_distribution<int32_t>(c.minW, c.maxW)(rng);
  const int32_t mh = std::uniform_int_distribution<int32_t>(c.minH, c.maxH)(rng);
  const kit::TileMap map = randomMap(rng, mw, mh, 9, true);
  // Layer 0 paints directly and layer 1 through its own buffer. Everything else about them is the
  // same, so any difference in the picture comes from the buffering.
  ASSERT_TRUE(create(0, map, tileset, -1, c.xMode, c.yWrapMode, c.yMode));
  ASSERT_TRUE(create(1, map, tileset, 1, c.xMode, c.yWrapMode, c.yMode));
  Target direct = Target::make(c.viewW, c.viewH), buffered = Target::make(c.viewW, c.viewH);

  const int32_t pw = mw * c.tile, ph = mh * c.tile;
  // The fixed positions come first because random steps could miss them: the origin, one pixel and
  // one tile before it, the last full view, exactly past the map, far above it, and back to the
  // origin.
  std::vector<std::pair<int32_t, int32_t>> path = {{0, 0},
                                                   {-1, -1},
                                                   {-c.tile, -c.tile},
                                                   {-c.tile - 1, 1 - c.tile},
                                                   {pw - c.viewW, ph - c.viewH},
                                                   {pw, ph},
                                                   {pw + 5, -3 * ph},
                                                   {0, 0}};
  // About one step in ten jumps, up to three map sizes away, which leaves nothing of the old
  // window to reuse. The others move at most 70 pixels, so that part of a buffer can be kept.
  std::uniform_int_distribution<int32_t> step(-70, 70), jumpX(-3 * pw, 3 * pw),
      jumpY(-3 * ph, 3 * ph), kind(0, 9);
  int32_t x = 0, y = 0;
  while (static_cast<int32_t>(path.size()) < c.steps) {
    if (kind(rng) == 0) {
      x = jumpX(rng), y = jumpY(rng);
    } else {
      // Steps add to the position asked for, not to the one the layer stored, so on a clamped map
      // the path may stay outside for a while and then come back.
      x += step(rng), y += step(rng);
    }
    path.emplace_back(x, y);
  }
  // Taken before anything is painted, this is the bare background that the drawn count below
  // compares with.
  const std::vector<uint16_t> blank = direct.pixels();
  int32_t drawn = 0;
  for (const auto& [px, py] : path) {
    SCOPED_TRACE(::testing::Message() << c.name << ": scroll to (" << px << ", " << py << ")");
    TL::updateLayerScroll(0, px, py);
    TL::updateLayerScroll(1, px, py);
    // Both layers must have settled on the same scroll, or the comparison of their pictures would
    // be between two different views.
    ASSERT_EQ(TL::layerParam(0, TL::kScrollX), TL::layerParam(1, TL::kScrollX));
    ASSERT_EQ(TL::layerParam(0, TL::kScrollY), TL::layerParam(1, TL::kScrollY));
    // Only the targets are cleared. Layer 1's buffer keeps its contents from one step to the next,
    // so a cell left stale by an earlier position shows as a difference.
    direct.clear();
    buffered.clear();
    TL::paintLayers(direct.g, 0, 0, 0);
    TL::paintLayers(buffered.g, 0, 0, 1);
    const std::vector<uint16_t> d = direct.pixels();
    ASSERT_EQ(difference(d, expected({described(0, map)}, ts, c.viewW, c.viewH), c.viewW), "")
        << "direct painting against the map";
    ASSERT_EQ(difference(buffered.pixels(), d, c.viewW), "") << "buffered against direct";
    // Counts the steps that changed at least one pixel. Without it, a path that never met the map
    // would pass by comparing background with background.
    drawn += d != blank;
  }
  EXPECT_GT(drawn, 0) << "no step painted anything";
}

INSTANTIATE_TEST_SUITE_P(Paths, TileLayerPaths, ::testing::ValuesIn(kPaths),
                         [](const ::testing::TestParamInfo<PathCase>& info) {
                           std::string name;
                           for (const char* p = info.param.name; *p; ++p) {
                             // gtest allows only letters, digits and underscores in a test name,
                             // so "game view, clamped" becomes "gameviewclamped"; the case names
                             // must still differ after that. The cast matters because isalnum is
                             // undefined for negative char values.
                             if (std::isalnum(static_cast<unsigned char>(*p))) name += *p;
                           }
                           return name;
                         });

// Layers paint in index order for -1, each over the ones before: an empty
// cell and a tile's transparent pixels show the layer below, directly and
// through a buffer; a layer made invisible or disabled is not painted.
TEST_F(TileLayerTest, LayersPaintInOrderAndEmptyCellsShowTheLayerBelow) {
  const Tileset ts = makeTileset(5, 16, false);
  ASprite* tileset = loadTileset(ts);
  TL::initTileLayers(100, 60, 16, 16);
  std::mt19937 rng(5);
  // The back layer is 192 x 128 pixels, so at scroll (20, 10) it covers the whole 100 x 60 view
  // and shows through each gap in the front.
  const kit::TileMap back = kit::TileMap::filled(12, 8, 2);
  kit::TileMap front = randomMap(rng, 12, 8, 5, true);
  // Of the six values -1 to 4, the tiles 0 and 3 become empty and -1 stays so, since -1 % 3 is -1;
  // 1, 2 and 4 are kept.
  for (int32_t& t : front.tiles) t = (t % 3 == 0) ? -1 : t;  // about half empty
  for (int32_t buffered : {-1, 1}) {
    SCOPED_TRACE(buffered < 0 ? "direct" : "buffered");
    ASSERT_TRUE(create(0, back, tileset, -1, 0, 0));
    ASSERT_TRUE(create(1, front, tileset, buffered, 1, 1));
    ASSERT_TRUE(create(2, front, tileset, -1, 0, 0));
    // Layer 2 would be painted last and unscrolled, over both others, so the comparison fails if
    // the visible flag is ignored. Creating a layer makes it visible again, which is why this is
    // repeated in each round.
    IntArray::set(TL::layerParams(2), TL::kVisible, 0);  // layer 2 is hidden
    TL::updateLayerScroll(0, 20, 10);
    TL::updateLayerScroll(1, -30, 70);
    Target t = Target::make(100, 60);
    TL::paintLayers(t.g, 0, 0, -1);
    EXPECT_EQ(difference(t.pixels(),
                         expected({described(0, back), described(1, front)}, ts, 100, 60), 100),
              "");
    // Layer 1 is switched off through the other parameter, enabled, so each of the two is tested
    // on its own.
    IntArray::set(TL::layerParams(1), TL::kEnabled, 0);
    t.clear();
    TL::paintLayers(t.g, 0, 0, -1);
    EXPECT_EQ(difference(t.pixels(), expected({described(0, back)}, ts, 100, 60), 100), "");
  }
}

// A tileset without frames draws module t for tile t.
TEST_F(TileLayerTest, TilesetWithoutFramesDrawsModules) {
  const Tileset ts = makeTileset(6, 16, false, false);
  ASprite* tileset = loadTileset(ts);
  // Makes sure that the sprite really has no frames; otherwise the test would go through the frame
  // path and prove nothing about modules.
  ASSERT_EQ(tileset->getFrameCount(), 0);
  TL::initTileLayers(90, 50, 16, 16);
  std::mt19937 rng(9);
  const kit::TileMap map = randomMap(rng, 9, 6, 6, true);
  ASSERT_TRUE(create(0, map, tileset, -1, 1, 1));
  // The scroll is negative in x and not a multiple of 16 on either axis, so wrapping and partly
  // visible modules are covered too.
  TL::updateLayerScroll(0, -21, 37);
  Target t = Target::make(90, 50);
  TL::paintLayers(t.g, 0, 0, 0);
  EXPECT_EQ(difference(t.pixels(), expected({described(0, map)}, ts, 90, 50), 90), "");
}

// ---- scrolling ----------------------------------------------------------------------------

struct ScrollCase {
  const char* name;
  int32_t mapW, mapH, xMode, yWrapMode, yMode, x, y, scrollX, scrollY;
};

// The game's view 800 x 480 and tiles of 48: a map of 40 x 20 tiles is
// 1920 x 960 pixels.
const ScrollCase kScrolls[] = {
    {"clamped before the map", 40, 20, 0, 0, 16, -10, -10, 0, 0},
    {"clamped past the map", 40, 20, 0, 0, 16, 5000, 5000, 1920 - 800, 960 - 480},
    {"clamped inside the map", 40, 20, 0, 0, 16, 300, 200, 300, 200},
    {"clamped at the last position", 40, 20, 0, 0, 16, 1120, 480, 1120, 480},
    {"clamped, map smaller than the view", 10, 5, 0, 0, 16, 100, 50, 0, 0},
    {"clamped, map smaller than the view, before it", 10, 5, 0, 0, 16, -100, -50, 0, 0},
    {"wrapping keeps any scroll", 40, 20, 1, 1, 16, -7000, 99999, -7000, 99999},
    {"neither keeps any scroll", 40, 20, 2, 2, 16, -10, 5000, -10, 5000},
    {"from the bottom: y 0 is the map's last view", 40, 20, 0, 0, 32, 0, 0, 0, 960 - 480},
    {"from the bottom: y 100 is 100 above it", 40, 20, 0, 0, 32, 0, 100, 0, 380},
    {"from the bottom, clamped above the map", 40, 20, 0, 0, 32, 0, 2000, 0, 0},
    {"from the bottom, map smaller than the view", 10, 5, 0, 0, 32, 0, 0, 0, 0},
    {"from the bottom, not clamped", 10, 5, 2, 2, 32, 0, 0, 0, 240 - 480},
};

TEST_F(TileLayerTest, ScrollFollowsTheClampAndBottomFlags) {
  // Solid tiles are enough because this test compares scroll numbers and paints nothing.
  const Tileset ts = makeTileset(2, 48, true);
  ASprite* tileset = loadTileset(ts);
  for (const ScrollCase& c : kScrolls) {
    SCOPED_TRACE(c.name);
    TL::initTileLayers(800, 480, 48, 48);
    ASSERT_TRUE(create(0, kit::TileMap::filled(c.mapW, c.mapH, 1), tileset, -1, c.xMode,
                       c.yWrapMode, c.yMode));
    // For a map counted from the bottom, y 100 gives 960 - 480 - 100 = 380. The clamp comes after
    // that turn: y 2000 gives -1520 and ends at 0.
    TL::updateLayerScroll(0, c.x, c.y);
    EXPECT_EQ(TL::layerParam(0, TL::kScrollX), c.scrollX);
    EXPECT_EQ(TL::layerParam(0, TL::kScrollY), c.scrollY);
  }
  // toLayerY turns y 0 into the bottom of the map.
  EXPECT_EQ(TL::toLayerY(0, 0), 240 - 480);
  // Layer 0 is still the one from the last row of kScrolls, 240 pixels high and counted from the
  // bottom, so this is -270. Adding a row after that one changes what these checks see.
  EXPECT_EQ(TL::toLayerY(0, 30), 240 - 480 - 30);
  // With the flag cleared, toLayerY returns y unchanged.
  TL::setLayerFlags(0, TL::kYFromBottom, false);
  EXPECT_EQ(TL::toLayerY(0, 30), 30);
}

// The flags that createLayer derives from its modes.
TEST_F(TileLayerTest, ModesGiveTheFlags) {
  const Tileset ts = makeTileset(2, 16, true);
  ASprite* tileset = loadTileset(ts);
  TL::initTileLayers(64, 64, 16, 16);
  // In both wrap modes 0 clamps and 1 wraps, while the values 2 and 7 set neither bit. Counting
  // from the bottom is set by yMode 32 and not by 0, 16 or 31. Any bufferLayer from 0 up sets the
  // buffered flag here.
  struct {
    int32_t bufferLayer, yMode, xMode, yWrapMode, flags;
  } cases[] = {
      {-1, 16, 0, 0, TL::kClampX | TL::kClampY},
      {-1, 32, 1, 1, TL::kYFromBottom | TL::kWrapX | TL::kWrapY},
      {0, 0, 2, 7, TL::kBuffered},
      {0, 31, 1, 0, TL::kBuffered | TL::kWrapX | TL::kClampY},
  };
  for (const auto& c : cases) {
    ASSERT_TRUE(TL::createLayer(0,
                                byteArray(kit::encodeTileMapHeader(kit::TileMap::filled(3, 3, 0))),
                                byteArray(std::vector<uint8_t>(9, 1)), nullptr, tileset,
                                c.bufferLayer, c.yMode, c.xMode, c.yWrapMode));
    EXPECT_EQ(TL::layerParam(0, TL::kFlags), c.flags);
    EXPECT_EQ(TL::layerParam(0, TL::kEnabled), 1);
    EXPECT_EQ(TL::layerParam(0, TL::kVisible), 1);
    // Three tiles of 16 pixels.
    EXPECT_EQ(TL::layerParam(0, TL::kPixelWidth), 48);
    // A held window of -1 on all sides means that nothing has been drawn for this layer yet.
    for (int32_t i : {TL::kFirstColumn, TL::kFirstRow, TL::kLastColumn, TL::kLastRow}) {
      EXPECT_EQ(TL::layerParam(0, i), -1);
    }
  }
  // The buffer: one tile more than the tiles that cover the view.
  TL::initTileLayers(800, 480, 48, 48);
  ASSERT_TRUE(TL::createLayerAt(3,
                                byteArray(kit::encodeTileMapHeader(kit::TileMap::filled(1, 1, 0))),
                                byteArray({0}), nullptr, tileset, true, 16, 0, 0));
  // 800 / 48 rounded up is 17, plus one is 18 tiles or 864 pixels; 480 / 48 is exactly 10, plus
  // one is 11 tiles or 528 pixels. The extra tile covers the one that slides in when the scroll is
  // not on a tile edge.
  EXPECT_EQ(TL::layerParam(3, TL::kBufferWidth), 864);
  EXPECT_EQ(TL::layerParam(3, TL::kBufferHeight), 528);
  ASSERT_NE(TL::layerImage(3), nullptr);
  EXPECT_EQ(TL::layerImage(3)->getWidth(), 864);
  // Another layer shares that buffer; recreating keeps an image of the size.
  Image* image = TL::layerImage(3);
  ASSERT_TRUE(TL::createLayer(1, byteArray(kit::encodeTileMapHeader(kit::TileMap::filled(1, 1, 0))),
                              byteArray({0}), nullptr, tileset, 3, 16, 0, 0));
  EXPECT_EQ(TL::layerImage(1), image);
  ASSERT_TRUE(TL::createLayerAt(3,
                                byteArray(kit::encodeTileMapHeader(kit::TileMap::filled(1, 1, 0))),
                                byteArray({0}), nullptr, tileset, true, 16, 0, 0));
  EXPECT_EQ(TL::layerImage(3), image);
}

// A wrapping layer scrolled to -1 starts at its last column, one pixel left
// of the view; scrolled to exactly -48 it starts at cell -2 (the map's
// column width - 2) a whole tile left of the view, the view itself unchanged.
TEST_F(TileLayerTest, WrappingLayerLeftOfItsStart) {
  const Tileset ts = makeTileset(6, 48, true);
  ASprite* tileset = loadTileset(ts);
  TL::initTileLayers(96, 48, 48, 48);
  kit::TileMap map = kit::TileMap::filled(5, 1, 0);
  // Each column gets its own number and so its own solid colour, which lets a single pixel tell
  // which column was painted there.
  for (int32_t c = 0; c < 5; ++c) map.tile(c, 0) = c;  // solid colour c + 1
  ASSERT_TRUE(create(0, map, tileset, -1, 1, 1));
  // The view at x = 144 of a wider target, so that what is painted left of
  // it shows.
  Target t = Target::make(288, 48);
  // Palette entry 0 is transparent, so tile n has the colour of entry n + 1.
  auto colourOf = [&](int32_t tile) { return rgb565(ts.palette[tile + 1]); };
  const uint16_t bg = rgb565(kBackground);

  // Cell c starts at 144 + 1 + 48 * c. Cell -1, which is column 4, covers x 97 to 144, column 0
  // covers 145 to 192 and column 1 covers 193 to 240. The view itself is x 144 to 239.
  TL::updateLayerScroll(0, -1, 0);
  TL::paintLayers(t.g, 144, 0, 0);
  EXPECT_EQ(t.at(96, 0), bg);
  EXPECT_EQ(t.at(97, 0), colourOf(4)) << "the last column, ending one pixel into the view";
  EXPECT_EQ(t.at(144, 0), colourOf(4));
  EXPECT_EQ(t.at(145, 0), colourOf(0));
  EXPECT_EQ(t.at(240, 0), colourOf(1));
  EXPECT_EQ(t.at(241, 0), bg) << "one cell more than the view needs, no further";

  t.clear();
  // Now cell c starts at 192 + 48 * c: cell -2 (column 3) covers 96 to 143, cell -1 (column 4) 144
  // to 191 and column 0 covers 192 to 239. Three cells are painted as before, but here the first
  // lies wholly outside the view.
  TL::updateLayerScroll(0, -48, 0);
  TL::paintLayers(t.g, 144, 0, 0);
  EXPECT_EQ(t.at(95, 0), bg);
  EXPECT_EQ(t.at(96, 0), colourOf(3)) << "cell -2, a whole tile left of the view";
  EXPECT_EQ(t.at(143, 0), colourOf(3));
  EXPECT_EQ(t.at(144, 0), colourOf(4));
  EXPECT_EQ(t.at(191, 0), colourOf(4));
  EXPECT_EQ(t.at(192, 0), colourOf(0));
  EXPECT_EQ(t.at(240, 0), bg);
}

// A buffered layer draws only newly exposed cells: the held window follows
// the scroll, and painting without a Graphics fills the buffer alone.
TEST_F(TileLayerTest, BufferHoldsTheWindowAroundTheScroll) {
  const Tileset ts = makeTileset(4, 16, false);
  ASprite* tileset = loadTileset(ts);
  TL::initTileLayers(100, 60, 16, 16);  // buffer 8 x 5 cells
  std::mt19937 rng(3);
  const kit::TileMap map = randomMap(rng, 30, 20, 4, false);
  ASSERT_TRUE(create(0, map, tileset, 0, 2, 2));
  // Reads the cells the buffer holds as first column, first row, last column, last row, with both
  // ends included.
  auto window = [] {
    return std::vector<int32_t>{
        TL::layerParam(0, TL::kFirstColumn), TL::layerParam(0, TL::kFirstRow),
        TL::layerParam(0, TL::kLastColumn), TL::layerParam(0, TL::kLastRow)};
  };
  EXPECT_EQ(window(), (std::vector<int32_t>{-1, -1, -1, -1}));
  {
    rt::LogCapture log;
    TL::updateLayerScroll(0, 40, -20);
    // A null Graphics is allowed for a buffered layer and logs nothing, whereas
    // CallsThatCannotBeServed shows that a layer without a buffer logs a line.
    TL::paintLayers(nullptr, 0, 0, 0);
    EXPECT_EQ(log.text(), "");
  }
  // 40 / 16 gives first column 2, and eight columns end at 9. Scroll -20 lies in row -2, and five
  // rows end at 2.
  EXPECT_EQ(window(), (std::vector<int32_t>{2, -2, 9, 2}));
  TL::updateLayerScroll(0, -16, 100);
  Target t = Target::make(100, 60);
  TL::paintLayers(t.g, 0, 0, 0);
  // Scroll -16 starts at column -2 and not -1: a negative scroll on an exact tile edge begins one
  // cell further out, as in WrappingLayerLeftOfItsStart. Eight columns then end at 5. In y, 100 /
  // 16 gives row 6, and five rows end at 10.
  EXPECT_EQ(window(), (std::vector<int32_t>{-2, 6, 5, 10}));
  // The window moved in both directions at once, so the picture shows whether kept and newly drawn
  // cells ended up in their right places.
  EXPECT_EQ(difference(t.pixels(), expected({described(0, map)}, ts, 100, 60), 100), "");
}

// The layers' tables are roots: after a collection (and with the torture
// switches, after every block has moved) the layers paint as before.
TEST_F(TileLayerTest, LayersSurviveACollection) {
  const Tileset ts = makeTileset(7, 16, false);
  std::mt19937 rng(21);
  const kit::TileMap a = randomMap(rng, 14, 9, 7, true), b = randomMap(rng, 11, 13, 7, false);
  TL::initTileLayers(120, 80, 16, 16);
  // The tileset and the map arrays are created inside the lambda so that no local of the test
  // still refers to them when the collection runs; the layers' tables have to keep them alive. An
  // ASSERT in here leaves only the lambda, not the test.
  [&] {
    ASprite* tileset = loadTileset(ts);
    ASSERT_TRUE(create(0, a, tileset, -1, 1, 0));
    ASSERT_TRUE(create(1, b, tileset, 1, 2, 1));
  }();
  rt::collect(om);
  TL::updateLayerScroll(0, 50, 20);
  TL::updateLayerScroll(1, -70, 33);
  Target t = Target::make(120, 80);
  TL::paintLayers(t.g, 0, 0, -1);
  EXPECT_EQ(difference(t.pixels(), expected({described(0, a), described(1, b)}, ts, 120, 80), 120),
            "");
}

// ---- refused layers and calls ------------------------------------------------------------------

struct BadLayer {
  const char* name;
  std::vector<uint8_t> header;  // empty: no header array at all
  std::vector<int32_t> tiles;   // the tile bytes; {999}: no array
  std::vector<int32_t> flags;   // {999}: no flag array
  bool moduleTileset;           // the tileset has no frames (7 modules)
  bool noTileset;
  // The part of the log line that follows "TileLayer::createLayer: layer 0 ".
  const char* log;
};

const std::vector<int32_t> k12(12, 0);
// Width 4 and height 3 as 16-bit numbers, low byte first.
const std::vector<uint8_t> k4x3 = {4, 0, 3, 0};

// Cells are reported as (column, row): in the 4 x 3 map index 5 is (1, 1), index 10 is (2, 2) and
// index 11 is (3, 2). Tile numbers are read as signed bytes, so -1 is the one negative value
// allowed. The upper limit is the frame count, or the module count for a tileset without frames,
// and a number equal to it is already out of range.
const BadLayer kBadLayers[] = {
    {"no header", {}, k12, {999}, false, false, "refused: no map header"},
    {"a header of three bytes", {4, 0, 3}, k12, {999}, false, false, "refused: no map header"},
    {"a map of width 0", {0, 0, 3, 0}, {}, {999}, false, false, "refused: the map is 0 x 3 tiles"},
    {"no tile array", k4x3, {999}, {999}, false, false, "refused: 0 tile numbers for a 4 x 3 map"},
    {"too few tiles",
     k4x3,
     std::vector<int32_t>(11, 0),
     {999},
     false,
     false,
     "refused: 11 tile numbers for a 4 x 3 map"},
    {"too many tiles",
     k4x3,
     std::vector<int32_t>(13, 0),
     {999},
     false,
     false,
     "refused: 13 tile numbers for a 4 x 3 map"},
    {"a flag grid of another size", k4x3, k12, std::vector<int32_t>(13, 0), false, false,
     "refused: 13 tile flags for a 4 x 3 map"},
    {"tile -2",
     k4x3,
     {0, 0, 0, 0, 0, -2, 0, 0, 0, 0, 0, 0},
     {999},
     false,
     false,
     "refused: tile -2 at cell (1, 1) is not one of the tileset's 12 frames"},
    {"tile -128",
     k4x3,
     {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, -128},
     {999},
     false,
     false,
     "refused: tile -128 at cell (3, 2)"},
    {"tile at the frame count",
     k4x3,
     {12, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
     {999},
     false,
     false,
     "refused: tile 12 at cell (0, 0) is not one of the tileset's 12 frames"},
    {"tile 127",
     k4x3,
     {0, 0, 0, 127, 0, 0, 0, 0, 0, 0, 0, 0},
     {999},
     false,
     false,
     "refused: tile 127 at cell (3, 0)"},
    {"tile at the module count of a tileset without frames",
     k4x3,
     {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 7, 0},
     {999},
     true,
     false,
     "refused: tile 7 at cell (2, 2) is not one of the tileset's 7 modules"},
    {"no tileset", k4x3, k12, {999}, false, true, "refused: no tileset"},
};

// Each fault refuses the layer with one log line: the layer is left empty
// (not enabled) and paints nothing, and a layer that was there before is
// gone.
TEST_F(TileLayerTest, MalformedLayersAreRefused) {
  ASprite* frames = loadTileset(makeTileset(12, 16, true));
  ASprite* modules = loadTileset(makeTileset(7, 16, true, false));
  TL::initTileLayers(64, 48, 16, 16);
  for (const BadLayer& c : kBadLayers) {
    SCOPED_TRACE(c.name);
    // Each fault is tried for a direct layer and for one that asks for its own buffer, since both
    // must be refused alike.
    for (int32_t bufferLayer : {-1, 0}) {
      // A good, wrapping layer goes into the slot first. If a refusal left it in place, the paint
      // below would put its solid tiles on the target.
      ASSERT_TRUE(create(0, kit::TileMap::filled(4, 3, 1), frames, -1, 1, 1));
      auto array = [](const std::vector<int32_t>& v) -> ByteArray* {
        // The value 999 cannot be a tile byte, so a list with only that number stands for a null
        // array, while {} still gives an array of length 0.
        if (v.size() == 1 && v[0] == 999) return nullptr;
        std::vector<uint8_t> b;
        for (int32_t x : v) b.push_back(static_cast<uint8_t>(x));
        return byteArray(b);
      };
      ByteArray* header = c.header.empty() ? nullptr : byteArray(c.header);
      // Capturing starts after the good layer is made and the arrays' header is built, and the
      // text is read right after the refusal, so the count of one line belongs to this call.
      rt::LogCapture log;
      const bool made = TL::createLayer(0, header, array(c.tiles), array(c.flags),
                                        c.noTileset       ? nullptr
                                        : c.moduleTileset ? modules
                                                          : frames,
                                        bufferLayer, 16, 1, 1);
      const std::string text = log.text();
      EXPECT_FALSE(made);
      EXPECT_NE(text.find(std::string("TileLayer::createLayer: layer 0 ") + c.log),
                std::string::npos)
          << text;
      EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 1) << text;
      EXPECT_EQ(TL::layerParam(0, TL::kEnabled), 0);
      Target t = Target::make(64, 48);
      const std::vector<uint16_t> blank = t.pixels();
      // Scrolling and painting must cope with the emptied slot; -1 asks for all layers, so the
      // paint passes over it without drawing.
      TL::updateLayerScroll(0, 5, 5);
      TL::paintLayers(t.g, 0, 0, -1);
      EXPECT_EQ(t.pixels(), blank);
    }
  }
  // No flag grid, null or empty, is accepted.
  for (ByteArray* none : {static_cast<ByteArray*>(nullptr), ByteArray::newArray(0)}) {
    // Byte 255 is read as -1, so this is a map of twelve empty cells, which is valid.
    EXPECT_TRUE(TL::createLayer(0, byteArray(k4x3), byteArray(std::vector<uint8_t>(12, 255)), none,
                                frames, -1, 16, 0, 0));
  }
}

// Calls the layers cannot serve log a line (or, before initTileLayers, do
// nothing) and change nothing.
TEST_F(TileLayerTest, CallsThatCannotBeServed) {
  ASprite* tileset = loadTileset(makeTileset(3, 16, true));
  ByteArray* header = byteArray(k4x3);
  ByteArray* tiles = byteArray(std::vector<uint8_t>(12, 1));
  {
    rt::LogCapture log;
    // SetUp prepared only the static words. Without initTileLayers a create returns false, scroll
    // and paint do nothing, and toLayerY hands y back as it came.
    EXPECT_FALSE(TL::createLayer(0, header, tiles, nullptr, tileset, -1, 16, 0, 0));
    TL::updateLayerScroll(0, 3, 3);
    TL::paintLayers(nullptr, 0, 0, -1);
    EXPECT_EQ(TL::toLayerY(0, 7), 7);
    EXPECT_EQ(log.text(), "") << "before initTileLayers nothing is there to do";
  }
  struct {
    int32_t vw, vh, tw, th;
  } badSizes[] = {{0, 480, 48, 48}, {800, 480, 0, 48}, {800, -1, 48, 48}, {800, 480, 48, 40000}};
  // Each row has one size that cannot be used: a zero view, a zero tile, a negative view and a
  // tile of 40000. After such a call the layers stay disabled.
  for (const auto& s : badSizes) {
    rt::LogCapture log;
    TL::initTileLayers(s.vw, s.vh, s.tw, s.th);
    EXPECT_NE(log.text().find("TileLayer::initTileLayers: view"), std::string::npos);
    EXPECT_FALSE(TL::tileLayersEnabled());
  }
  TL::initTileLayers(64, 48, 16, 16);
  ASSERT_TRUE(TL::createLayer(0, header, tiles, nullptr, tileset, -1, 16, 0, 0));
  {
    rt::LogCapture log;
    TL::paintLayers(nullptr, 0, 0, 0);
    EXPECT_NE(log.text().find("TileLayer::paintLayers: layer 0 is not buffered and there is no "
                              "Graphics"),
              std::string::npos)
        << log.text();
  }
  // Valid indices are 0 to 3, so 4 is the first beyond the end. The list leaves out -1, which
  // paintLayers takes as all layers.
  for (int32_t layer : {-2, 4, 1000}) {
    rt::LogCapture log;
    TL::paintLayers(nullptr, 0, 0, layer);
    TL::updateLayerScroll(layer, 1, 1);
    EXPECT_FALSE(TL::createLayer(layer, header, tiles, nullptr, tileset, -1, 16, 0, 0));
    if (layer >= 0) {
      // An index that names no layer is refused as the buffer layer as well, even though layer 0
      // itself is valid.
      EXPECT_FALSE(TL::createLayer(0, header, tiles, nullptr, tileset, layer, 16, 0, 0));
    }
    EXPECT_NE(log.text().find("TileLayer::paintLayers: no layer " + std::to_string(layer)),
              std::string::npos);
    EXPECT_NE(log.text().find("TileLayer::createLayer: no layer " + std::to_string(layer)),
              std::string::npos);
  }
  // Layers of the previous level are gone after initTileLayers.
  ASSERT_TRUE(TL::createLayer(0, header, tiles, nullptr, tileset, -1, 16, 0, 0));
  TL::initTileLayers(64, 48, 16, 16);
  EXPECT_EQ(TL::layerParam(0, TL::kEnabled), 0);
  EXPECT_EQ(TL::layerTileset(0), nullptr);
}

// ---- the kit's level pack -----------------------------------------------------------------------

using TileLayerPackTest = TileFixture<packtest::PackTest>;

// The kit's entries of a level pack, read by the pack reader and handed on
// unchanged, make the layers the maps describe, stored or compressed.
TEST_F(TileLayerPackTest, KitLevelPackMakesTheLayers) {
  const Tileset ts = makeTileset(8, 16, false);
  ASprite* tileset = loadTileset(ts);
  std::mt19937 rng(33);
  std::vector<kit::TileMap> maps = {randomMap(rng, 13, 9, 8, true), randomMap(rng, 20, 4, 8, false),
                                    randomMap(rng, 7, 11, 8, true)};
  // Bytes after the width and height must reach the engine unchanged and have no effect on the
  // layer made from the header.
  maps[1].headerExtra = {9, 8, 7};
  for (bool compressed : {false, true}) {
    SCOPED_TRACE(compressed ? "compressed" : "stored");
    std::vector<kit::PackEntry> entries;
    kit::putLevelLayers(entries, maps, compressed);
    // This has to follow putLevelLayers, since the list is empty before that and the index would
    // be out of range. It replaces the map size entry with 13 x 9.
    entries[kit::kLevelMapSizeEntry] = kit::PackEntry::stored(kit::encodeMapSize(13, 9));
    ASSERT_EQ(entries.size(), 13u);
    const std::vector<kit::PackFile> files = kit::buildPack("/level.pack", entries);
    ASSERT_EQ(files.size(), 1u);
    // The pack of the previous round is closed first. The source mode is set before openPack so
    // that the bytes passed to it are used.
    ResourcePack::closePack();
    ResourcePack::setPackSourceMode(ResourcePack::kSourceBytes);
    ResourcePack::openPack(str(compressed ? "/level-c.pack" : "/level.pack"),
                           byteArray(files[0].data), 0);
    ASSERT_TRUE(ResourcePack::packReady());
    EXPECT_EQ(bytesOf(ResourcePack::readPackEntry(kit::kLevelMapSizeEntry)),
              (packtest::Bytes{13, 0, 9, 0}));
    TL::initTileLayers(100, 70, 16, 16);
    std::vector<MapLayer> layers;
    for (int32_t i = 0; i < 3; ++i) {
      // A layer takes three entries in a row: header, tiles, flags. Layer 1 starts three entries
      // after layer 0. Its map has no flags, so its third entry reads back with no bytes.
      const int32_t e = kit::kLevelFirstLayerEntry + 3 * i;
      ByteArray* header = ResourcePack::readPackEntry(e);
      ByteArray* tiles = ResourcePack::readPackEntry(e + 1);
      ByteArray* flags = ResourcePack::readPackEntry(e + 2);
      EXPECT_EQ(bytesOf(header), kit::encodeTileMapHeader(maps[i]));
      EXPECT_EQ(bytesOf(tiles), kit::encodeTileNumbers(maps[i]));
      EXPECT_EQ(bytesOf(flags), kit::encodeTileFlags(maps[i]));
      // The three layers differ on purpose: layer 1 has its own buffer and wraps in x, while
      // layers 0 and 2 paint directly and clamp. All of them clamp in y.
      ASSERT_TRUE(TL::createLayer(i, header, tiles, flags, tileset, i == 1 ? 1 : -1, 16, i % 2, 0));
      TL::updateLayerScroll(i, 17 * i - 9, 5 * i + 3);
      // Recorded after the scroll, because the reference needs the position the layer settled on:
      // layer 2 asks for x 25, but its map is 112 pixels wide and the view 100, so it stops at 12.
      layers.push_back(described(i, maps[i]));
    }
    Target t = Target::make(100, 70);
    TL::paintLayers(t.g, 0, 0, -1);
    EXPECT_EQ(difference(t.pixels(), expected(layers, ts, 100, 70), 100), "");
  }
}

// The writer's bytes, and what it cannot write.
TEST(TileLayerKit, EntriesAreTheBytesTheReaderTakes) {
  kit::TileMap m = kit::TileMap::filled(3, 2, -1);
  // The arguments are column and row, so (2, 1) of a map three wide is index 5 and (0, 1) is index
  // 3.
  m.tile(2, 1) = 5;
  m.tile(0, 1) = 200;
  // Setting one flag on a map that had none gives a full grid: six bytes are written, with zeros
  // for the other cells.
  m.flag(1, 0) = 3;
  m.headerExtra = {0xAA};
  EXPECT_EQ(kit::encodeTileMapHeader(m), (std::vector<uint8_t>{3, 0, 2, 0, 0xAA}));
  EXPECT_EQ(kit::encodeTileNumbers(m), (std::vector<uint8_t>{255, 255, 255, 200, 255, 5}));
  EXPECT_EQ(kit::encodeTileFlags(m), (std::vector<uint8_t>{0, 3, 0, 0, 0, 0}));
  // The map size entry holds signed 16-bit numbers, low byte first: 300 is 1 * 256 + 44, and -2
  // becomes FE FF. A map header is unsigned instead, so 65535 is accepted there while
  // encodeMapSize refuses 40000.
  EXPECT_EQ(kit::encodeMapSize(300, -2), (std::vector<uint8_t>{44, 1, 0xFE, 0xFF}));
  const std::vector<kit::PackEntry> e = kit::tileLayerEntries(kit::TileMap::filled(1, 1, 0));
  ASSERT_EQ(e.size(), 3u);
  EXPECT_TRUE(e[2].empty) << "no flag grid: an empty entry";
  EXPECT_EQ(kit::encodeTileMapHeader(kit::TileMap::filled(65535, 0, 0)),
            (std::vector<uint8_t>{0xFF, 0xFF, 0, 0}));

  kit::TileMap bad = kit::TileMap::filled(3, 2, 0);
  // Each bad map breaks one rule: a grid one cell short, two flags for six cells, a tile number
  // beyond a byte, and a width beyond two bytes. The writer throws rather than cutting a value
  // down.
  bad.tiles.pop_back();
  EXPECT_THROW(kit::encodeTileNumbers(bad), kit::Error);
  bad = kit::TileMap::filled(3, 2, 0);
  bad.flags = {1, 2};
  EXPECT_THROW(kit::encodeTileFlags(bad), kit::Error);
  bad = kit::TileMap::filled(3, 2, 256);
  EXPECT_THROW(kit::encodeTileNumbers(bad), kit::Error);
  bad = kit::TileMap::filled(3, 2, 0);
  bad.width = 65536;
  EXPECT_THROW(kit::encodeTileMapHeader(bad), kit::Error);
  EXPECT_THROW(kit::encodeMapSize(40000, 0), kit::Error);
  // The level pack above took three layers; a fourth is refused.
  std::vector<kit::PackEntry> entries;
  EXPECT_THROW(
      kit::putLevelLayers(entries, std::vector<kit::TileMap>(4, kit::TileMap::filled(1, 1, 0))),
      kit::Error);
}

}  // namespace
