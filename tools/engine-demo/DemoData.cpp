/*
 * Builds the demo's whole resource archive in memory, with buildFiles as the one entry point and
 * the helpers hidden in an unnamed namespace. A coordinate hash feeds small palette-indexed
 * pictures, which become sprite modules and frames. Separate functions lay out tile maps, coins,
 * collision values, fonts, texts and constants, and buildFiles encodes them into packs. Data is
 * linked by position: palette ranges, tile numbers, glyph frames and pack entries get their
 * numbers from the order in which they are pushed, so inserting or reordering anything means
 * changing the matching constants too.
 */
#include "tools/engine-demo/DemoData.h"

#include <cmath>
#include <string>
#include <vector>

#include "kit/Constants.h"
#include "kit/DemoSet.h"
#include "kit/Pack.h"
#include "kit/Sprite.h"
#include "kit/TextPack.h"
#include "kit/TileLayer.h"
#include "kit/TypedArray.h"

namespace demo {

namespace {

// ---- generated pixels -----------------------------------------------------------------------

// A hash of (x, y, seed): the noise every picture is made from.
uint32_t noise(int32_t x, int32_t y, uint32_t seed) {
  // The casts make the products unsigned, so they wrap by definition where signed ones could
  // overflow.
  uint32_t h = static_cast<uint32_t>(x) * 374761393u + static_cast<uint32_t>(y) * 668265263u +
               seed * 2246822519u;
  // Folding high bits into low ones matters because callers reduce the hash with small remainders,
  // which lean on the low bits.
  h = (h ^ (h >> 13)) * 1274126177u;
  return h ^ (h >> 16);
}

// Channels are not masked: a value above 255 would spill into its neighbour. Alpha is fixed at
// opaque.
uint32_t rgb(uint32_t r, uint32_t g, uint32_t b) { return 0xFF000000u | r << 16 | g << 8 | b; }

// A run of `n` colours from one to another.
void ramp(std::vector<uint32_t>& palette, uint32_t from, uint32_t to, int n) {
  // Needs n of at least 2, since the step divides by n - 1. Both end colours are hit exactly and
  // the steps between truncate: 70 to 96 in 4 gives 70, 78, 87, 96. Signed arithmetic lets
  // channels fall as well as rise.
  for (int i = 0; i < n; ++i) {
    auto mix = [&](int shift) {
      const int a = (from >> shift) & 255, b = (to >> shift) & 255;
      return static_cast<uint32_t>(a + (b - a) * i / (n - 1));
    };
    palette.push_back(rgb(mix(16), mix(8), mix(0)));
  }
}

// A square picture of palette indexes; 0 is transparent.
struct Picture {
  int32_t w, h;
  // Row by row, w * h bytes, with no padding.
  std::vector<uint8_t> px;
  Picture(int32_t width, int32_t height, uint8_t fill = 0)
      : w(width), h(height), px(static_cast<size_t>(width) * height, fill) {}
  // Unchecked, so callers must stay inside the picture. Shapes go through set instead, which drops
  // outside pixels and lets discs and boxes hang over an edge.
  uint8_t& at(int32_t x, int32_t y) { return px[static_cast<size_t>(y) * w + x]; }
  bool inside(int32_t x, int32_t y) const { return x >= 0 && y >= 0 && x < w && y < h; }
  void set(int32_t x, int32_t y, uint8_t v) {
    if (inside(x, y)) at(x, y) = v;
  }
  // Both ends are included, so radius r spans 2r + 1 pixels; radius 1 gives a plus of five.
  void disc(int32_t cx, int32_t cy, int32_t r, uint8_t v) {
    for (int32_t y = cy - r; y <= cy + r; ++y) {
      for (int32_t x = cx - r; x <= cx + r; ++x) {
        if ((x - cx) * (x - cx) + (y - cy) * (y - cy) <= r * r) set(x, y, v);
      }
    }
  }
  void box(int32_t x0, int32_t y0, int32_t w0, int32_t h0, uint8_t v) {
    for (int32_t y = y0; y < y0 + h0; ++y) {
      for (int32_t x = x0; x < x0 + w0; ++x) set(x, y, v);
    }
  }
};

kit::SpriteModule imageModule(const Picture& p) {
  kit::SpriteModule m;
  m.w = p.w;
  m.h = p.h;
  m.pixels = p.px;
  return m;
}

// ---- the tileset ------------------------------------------------------------------------------

// Palette ranges of the tileset.
enum : uint8_t {
  // Each value is the first index of its range and equals the previous start plus the previous
  // length, as in 9 + 4 = 13 for kHill. Lengths and order must match the ramp calls in
  // tilePalette.
  kSkyHigh = 1,  // 4 colours
  kSkyLow = 5,   // 4
  kCloud = 9,    // 4
  kHill = 13,    // 6
  kGrass = 19,   // 6
  kDirt = 25,    // 6
  kBrick = 31,   // 6
  kStone = 37,   // 6
  kLeaf = 43,    // 4
  kPetal = 47,   // 4
  kWood = 51,    // 4
  kWater = 55,   // 4
};

std::vector<uint32_t> tilePalette() {
  // The entry with zero alpha takes index 0, so the first ramp starts at 1. The ramps bring the
  // total to 59 colours, the last at kWater + 3.
  std::vector<uint32_t> p = {0x00FF00FF};
  ramp(p, rgb(70, 130, 220), rgb(96, 156, 232), 4);
  ramp(p, rgb(120, 180, 240), rgb(160, 206, 248), 4);
  ramp(p, rgb(250, 250, 255), rgb(200, 212, 232), 4);
  ramp(p, rgb(120, 96, 168), rgb(64, 56, 112), 6);
  ramp(p, rgb(120, 208, 72), rgb(40, 120, 40), 6);
  ramp(p, rgb(168, 112, 64), rgb(96, 56, 32), 6);
  ramp(p, rgb(200, 72, 56), rgb(112, 32, 32), 6);
  ramp(p, rgb(184, 184, 192), rgb(88, 88, 104), 6);
  ramp(p, rgb(72, 168, 64), rgb(24, 96, 40), 4);
  ramp(p, rgb(255, 224, 64), rgb(240, 96, 160), 4);
  ramp(p, rgb(176, 120, 72), rgb(104, 64, 40), 4);
  ramp(p, rgb(64, 144, 224), rgb(24, 72, 168), 4);
  return p;
}

// Tile numbers.
enum : int32_t {
  // The level layers store these numbers, and tileset adds its frames in the same order, so a new
  // tile belongs just before kTileCount.
  kTileSkyHigh,
  kTileSkyLow,
  kTileCloud,
  kTileHillTop,
  kTileHill,
  kTileGrass,
  kTileDirt,
  kTileBrick,
  kTileStone,
  kTileBush,
  kTileFlower,
  kTileFence,
  kTileRock,
  kTileWater,
  kTileCount
};

Picture tile(int32_t t) {
  constexpr int32_t S = kTile;
  Picture p(S, S);
  // A seed per tile number gives each tile its own grain while keeping it repeatable.
  const uint32_t seed = static_cast<uint32_t>(t) + 11;
  auto pick = [&](int32_t x, int32_t y, uint8_t base, uint32_t n) {
    // Yields base to base + n - 1, so n must not run past the colour range. Callers that divide x
    // and y get blocks of one colour instead of single pixels.
    return static_cast<uint8_t>(base + noise(x, y, seed) % n);
  };
  switch (t) {
    case kTileSkyHigh:
    case kTileSkyLow:
      for (int32_t y = 0; y < S; ++y) {
        for (int32_t x = 0; x < S; ++x) {
          const uint8_t base = t == kTileSkyHigh ? kSkyHigh : kSkyLow;
          p.at(x, y) = static_cast<uint8_t>(base + (y * 3 + ((x + y) & 1) * 2) / S);
        }
      }
      break;
    case kTileCloud:
      // Starting from the finished sky tile fills the area around the cloud, so the tile has no
      // transparent pixels.
      p = tile(kTileSkyLow);
      // Centres lie at x = 8, 16, 24, 32, 40 and y = 26, 20, 22, 20, 26, which makes a bumpy top.
      for (int32_t i = 0; i < 5; ++i) p.disc(8 + i * 8, 26 - (i % 2) * 6 - (i == 2) * 4, 9, kCloud);
      for (int32_t y = 0; y < S; ++y) {
        for (int32_t x = 0; x < S; ++x) {
          // The discs were drawn in one flat index that the sky does not use, so this test finds
          // just the cloud. Rows to 28 keep it, 29 to 33 add 2, and lower ones add 3.
          if (p.at(x, y) == kCloud)
            p.at(x, y) = static_cast<uint8_t>(kCloud + (y > 28) * 2 + (y > 33));
        }
      }
      break;
    case kTileHillTop:
      p = tile(kTileSkyLow);
      for (int32_t y = 0; y < S; ++y) {
        for (int32_t x = 0; x < S; ++x) {
          // Cuts a triangle with its peak at x = 24, y = 2, sloping down to y = 26 at the left
          // edge.
          if (y * 2 >= std::abs(2 * x - S) + 4) p.at(x, y) = pick(x, y, kHill, 2);
        }
      }
      break;
    case kTileHill:
      for (int32_t y = 0; y < S; ++y) {
        for (int32_t x = 0; x < S; ++x) p.at(x, y) = pick(x / 3, y / 3, kHill + 2, 4);
      }
      break;
    case kTileGrass:
      for (int32_t y = 0; y < S; ++y) {
        for (int32_t x = 0; x < S; ++x) {
          // Hashing x with a fixed y gives one blade height per column, 4 to 11, so grass starts
          // between row 12 and row 5. Rows above it stay transparent.
          const int32_t blade = 4 + static_cast<int32_t>(noise(x, 0, seed) % 8);
          if (y >= 12 - blade + 4) p.at(x, y) = pick(x, y, kGrass, 3);
          // Later writes win: dirt replaces the grass from row 18, and the darker band covers rows
          // 14 to 17.
          if (y >= 18) p.at(x, y) = pick(x / 2, y / 2, kDirt, 6);
          if (y >= 14 && y < 18) p.at(x, y) = static_cast<uint8_t>(kGrass + 4 + (x + y) % 2);
        }
      }
      break;
    case kTileDirt:
      for (int32_t y = 0; y < S; ++y) {
        for (int32_t x = 0; x < S; ++x) p.at(x, y) = pick(x / 2, y / 2, kDirt, 6);
      }
      p.disc(14, 30, 4, kStone + 2);
      p.disc(34, 12, 3, kStone + 3);
      break;
    case kTileBrick:
      for (int32_t y = 0; y < S; ++y) {
        for (int32_t x = 0; x < S; ++x) {
          // Bricks are 24 wide and 12 high, with odd courses shifted by half a brick. Both sizes
          // divide 48, so the pattern continues across neighbouring tiles. Upright joints fall at
          // x = 23 and 47 in course 0, and at 11 and 35 in course 1.
          const int32_t row = y / 12, off = (row % 2) * 12;
          const bool mortar = y % 12 == 11 || (x + off) % 24 == 23;
          p.at(x, y) = mortar ? static_cast<uint8_t>(kStone + 1) : pick(x / 4, y / 4, kBrick, 4);
        }
      }
      break;
    case kTileStone:
      for (int32_t y = 0; y < S; ++y) {
        for (int32_t x = 0; x < S; ++x) {
          uint8_t v = pick(x / 3, y / 3, kStone + 1, 3);
          // The light edge is set first and the dark edge second, so the top right and bottom left
          // corners come out dark.
          if (x < 3 || y < 3) v = kStone;
          if (x >= S - 3 || y >= S - 3) v = kStone + 5;
          p.at(x, y) = v;
        }
      }
      break;
    case kTileBush:
      p.disc(14, 34, 12, kLeaf + 1);
      p.disc(32, 32, 14, kLeaf);
      p.disc(24, 24, 12, kLeaf + 2);
      for (int32_t i = 0; i < 12; ++i) {
        p.set(10 + static_cast<int32_t>(noise(i, 1, seed) % 30),
              16 + static_cast<int32_t>(noise(i, 2, seed) % 26), kLeaf + 3);
      }
      // Drawing with index 0 erases, which trims the discs where they reach row 46.
      p.box(0, 46, S, 2, 0);
      break;
    case kTileFlower:
      for (int32_t k = 0; k < 3; ++k) {
        // Stems stand at x = 10, 24, 38 with tops at 20, 28, 20. Blossoms take the three petal
        // colours after the first, which is kept for the centres.
        const int32_t x = 10 + k * 14, top = 20 + (k % 2) * 8;
        p.box(x, top, 2, S - top, kLeaf + 2);
        p.disc(x, top, 4, static_cast<uint8_t>(kPetal + 1 + k % 3));
        p.disc(x, top, 1, kPetal);
      }
      break;
    case kTileFence:
      for (int32_t x : {6, 38}) p.box(x, 8, 6, 40, kWood);
      p.box(0, 16, S, 5, kWood + 1);
      p.box(0, 32, S, 5, kWood + 2);
      for (int32_t x : {6, 38}) p.box(x + 4, 8, 2, 40, kWood + 3);
      break;
    case kTileRock:
      p.disc(24, 40, 16, kStone + 3);
      p.disc(20, 36, 10, kStone + 1);
      p.disc(17, 33, 3, kStone);
      p.box(0, 46, S, 2, 0);
      break;
    case kTileWater:
      for (int32_t y = 0; y < S; ++y) {
        for (int32_t x = 0; x < S; ++x) {
          // Diagonal stripes repeat every 12 pixels, and the hash shifts each 8 x 6 block by 0 to
          // 5 to break them up. Two steps in 12 get the lightest colour; the others darken from 1
          // to 3 down the tile.
          const int32_t wave =
              (x + y * 2 + static_cast<int32_t>(noise(x / 8, y / 6, seed) % 6)) % 12;
          p.at(x, y) = static_cast<uint8_t>(kWater + (wave < 2 ? 0 : 1 + y * 3 / S));
        }
      }
      break;
    default:
      break;
  }
  return p;
}

kit::Sprite tileset() {
  kit::Sprite s;
  s.flags = kit::Sprite::kImageBlock | kit::Sprite::kMeasureBounds;
  s.palettes = {tilePalette()};
  for (int32_t t = 0; t < kTileCount; ++t) {
    s.modules.push_back(imageModule(tile(t)));
    // One module at the origin per frame keeps module, frame and tile number equal.
    s.addFrame({{t, 0, 0}});
  }
  return s;
}

// ---- the level ------------------------------------------------------------------------------

// The ground's top row at a column of the level (7 .. 10), and where water
// is.
int32_t groundRow(int32_t col) {
  // Each step lasts three columns and the list repeats every 48: column 20 gives steps[6] = 9. A
  // smaller row is higher ground. The ground, the decorations and the coins all read their height
  // here, so they move together. The column must not be negative.
  const int32_t steps[] = {8, 8, 7, 7, 7, 8, 9, 9, 8, 7, 6, 6, 7, 8, 9, 8};
  return steps[(col / 3) % 16];
}
// Two columns in every 31: 17 and 18, then 48 and 49, then 79 and 80.
bool water(int32_t col) { return col % 31 >= 17 && col % 31 <= 18; }

kit::TileMap backLayer() {
  kit::TileMap m = kit::TileMap::filled(kBackWidth, kBackHeight, kTileSkyHigh);
  for (int32_t c = 0; c < kBackWidth; ++c) {
    for (int32_t r = 4; r < kBackHeight; ++r) m.tile(c, r) = kTileSkyLow;
    // Clouds use row 4 or 5 and hilltops rows 6 to 8, so the hills written afterwards never cover
    // a cloud.
    if (noise(c, 0, 5) % 3 == 0)
      m.tile(c, 4 + static_cast<int32_t>(noise(c, 1, 5) % 2)) = kTileCloud;
    const int32_t top = 6 + static_cast<int32_t>(noise(c / 3, 2, 5) % 3);
    m.tile(c, top) = kTileHillTop;
    for (int32_t r = top + 1; r < kBackHeight; ++r) m.tile(c, r) = kTileHill;
  }
  return m;
}

kit::TileMap middleLayer() {
  // -1 marks a cell without a tile; collisionMap relies on that to tell open space from ground.
  kit::TileMap m = kit::TileMap::filled(kLevelWidth, kLevelHeight, -1);
  for (int32_t c = 0; c < kLevelWidth; ++c) {
    if (water(c)) {
      for (int32_t r = kLevelHeight - 2; r < kLevelHeight; ++r) m.tile(c, r) = kTileWater;
      continue;
    }
    const int32_t g = groundRow(c);
    m.tile(c, g) = kTileGrass;
    for (int32_t r = g + 1; r < kLevelHeight; ++r) m.tile(c, r) = kTileDirt;
    // Starts at columns 7, 20, 33 and so on, three rows above the ground of its first column. The
    // bound on c + k cuts the last one, at column 98, to two tiles. Neighbouring steps differ by
    // at most one row, so ground written later does not overwrite the platform.
    if (c % 13 == 7) {  // a brick platform, stone-capped
      for (int32_t k = 0; k < 3 && c + k < kLevelWidth; ++k)
        m.tile(c + k, g - 3) = k == 1 ? kTileStone : kTileBrick;
    }
  }
  return m;
}

kit::TileMap frontLayer() {
  kit::TileMap m = kit::TileMap::filled(kLevelWidth, kLevelHeight, -1);
  const int32_t decorations[] = {kTileBush, kTileFlower, kTileFence, kTileRock};
  for (int32_t c = 0; c < kLevelWidth; ++c) {
    // About a third of the dry columns get a decoration. The second argument (3, 4, 5) separates
    // the draws for presence, kind and mirroring, which would otherwise be tied together.
    if (water(c) || noise(c, 3, 9) % 3 != 0) continue;
    const int32_t r = groundRow(c) - 1;
    m.tile(c, r) = decorations[noise(c, 4, 9) % 4];
    m.flag(c, r) = static_cast<int32_t>(noise(c, 5, 9) % 2);  // some mirrored
  }
  return m;
}

std::vector<uint8_t> collisionMap() {
  std::vector<uint8_t> out(static_cast<size_t>(kLevelWidth) * kLevelHeight, 0);
  const kit::TileMap mid = middleLayer();
  // Both arrays have the level's dimensions, so one index names the same cell. Ground and
  // platforms become solid, while water and empty cells give 0. The front layer is not consulted,
  // so decorations do not block.
  for (size_t i = 0; i < out.size(); ++i)
    out[i] = mid.tiles[i] >= 0 && mid.tiles[i] != kTileWater ? kSolid : 0;
  return out;
}

// Level objects: one record (n, n s16 parameters) per coin.
std::vector<uint8_t> levelObjects() {
  std::vector<uint8_t> out;
  // Low byte first. Values must fit 16 bits; the largest x here is 96 * 48 + 24 = 4632.
  auto s16 = [&](int32_t v) {
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(v >> 8));
  };
  for (int32_t i = 0; i < 24; ++i) {
    const int32_t col = 4 + i * 4;
    out.push_back(4);
    s16(kCoinType);
    s16(i);
    // Centred in the column, two rows above the ground. Coin 0 is in column 4 with ground row 8,
    // giving x = 216 and y = 6 * 48 + 8 = 296. Water columns get coins too, at the height the
    // ground would have.
    s16(col * kTile + kTile / 2);
    s16((groundRow(col) - 2) * kTile + 8);
  }
  return out;
}

// ---- the sprite sheet -------------------------------------------------------------------------

std::vector<uint32_t> sheetPalette() {
  // walker and coin use these indexes as plain numbers, so a changed ramp length must be followed
  // there.
  std::vector<uint32_t> p = {0x00FF00FF};
  ramp(p, rgb(255, 150, 60), rgb(200, 70, 30), 4);   // 1-4 body
  ramp(p, rgb(255, 255, 255), rgb(20, 20, 40), 2);   // 5-6 eyes
  ramp(p, rgb(90, 60, 140), rgb(40, 24, 72), 3);     // 7-9 feet and outline
  ramp(p, rgb(255, 240, 120), rgb(200, 140, 0), 4);  // 10-13 coin
  return p;
}

Picture walker(int32_t step) {
  Picture p(24, 32);
  // step must be 0 to 3. Odd steps lower the body by one pixel and put the feet at rest, at x = 6
  // and 13. Step 0 spreads them to 3 and 16, and step 2 brings them to 9 and 10.
  const int32_t bob = step % 2;
  // The smaller disc on top leaves a one-pixel outline of the larger.
  p.disc(12, 14 + bob, 10, 9);
  p.disc(12, 14 + bob, 9, 2);
  p.disc(10, 11 + bob, 5, 1);
  p.disc(15, 10 + bob, 3, 5);
  p.disc(16, 10 + bob, 1, 6);
  const int32_t swing[] = {-3, 0, 3, 0};
  p.box(6 + swing[step], 24, 5, 7, 8);
  p.box(13 - swing[step], 24, 5, 7, 7);
  return p;
}

Picture coin(int32_t phase) {
  const int32_t widths[] = {16, 12, 6, 2};
  Picture p(widths[phase], 16);
  for (int32_t y = 0; y < 16; ++y) {
    for (int32_t x = 0; x < p.w; ++x) {
      // Pixel centres are scaled to -1 .. 1 on both axes, so one circle test draws an ellipse at
      // each width. At width 2 the columns fall at -0.5 and 0.5.
      const double dx = (x + 0.5 - p.w / 2.0) / (p.w / 2.0), dy = (y + 0.5 - 8) / 8.0;
      const double d = dx * dx + dy * dy;
      if (d <= 1.0)
        p.at(x, y) = static_cast<uint8_t>(d > 0.6 ? 13 : 10 + (x + y) % 2 + (phase == 0 && y < 6));
    }
  }
  return p;
}

kit::Sprite sheet() {
  kit::Sprite s;
  s.flags = kit::Sprite::kImageBlock | kit::Sprite::kMeasureBounds;
  s.palettes = {sheetPalette()};
  for (int32_t k = 0; k < 4; ++k) {
    s.modules.push_back(imageModule(walker(k)));
    // The offset puts the frame's origin at the middle of the walker's bottom edge. Coins are
    // centred on theirs instead.
    s.addFrame({{k, -12, -32}});
  }
  for (int32_t k = 0; k < 4; ++k) {
    const Picture c = coin(k);
    s.modules.push_back(imageModule(c));
    // Coins follow the four walker modules, so they are modules and frames 4 to 7, and the shadow
    // becomes 8, as kShadowFrame expects.
    s.addFrame({{4 + k, -c.w / 2, -8}});
  }
  // A translucent shadow (a filled colour module) under the walker.
  s.modules.push_back(kit::SpriteModule::shape(kit::kModuleRectFilled, 0x60000000, 26, 5));
  s.addFrame({{8, -13, -3}});
  std::vector<kit::SpriteAFrame> walk, spin;
  for (int32_t k = 0; k < 4; ++k) walk.push_back({k, 3, 0, 0, 0});
  for (int32_t k = 0; k < 4; ++k) spin.push_back({4 + k, 2, 0, 0, 0});
  // The order of these two calls gives the numbers kWalkAnim and kCoinAnim.
  s.addAnimation(walk);
  s.addAnimation(spin);
  return s;
}

// ---- fonts ----------------------------------------------------------------------------------

// 5 x 7 glyphs, one byte a row, bit 4 the left column.
struct Glyph {
  char c;
  uint8_t rows[7];
};
// font and characterMap both walk this table, so an entry's position fixes its frame. Appending
// leaves existing frame numbers alone.
constexpr Glyph kGlyphs[] = {
    {'A', {0x0E, 0x11, 0x11, 0x1F, 0x11, 0x11, 0x11}},
    {'B', {0x1E, 0x11, 0x11, 0x1E, 0x11, 0x11, 0x1E}},
    {'C', {0x0E, 0x11, 0x10, 0x10, 0x10, 0x11, 0x0E}},
    {'D', {0x1C, 0x12, 0x11, 0x11, 0x11, 0x12, 0x1C}},
    {'E', {0x1F, 0x10, 0x10, 0x1E, 0x10, 0x10, 0x1F}},
    {'F', {0x1F, 0x10, 0x10, 0x1E, 0x10, 0x10, 0x10}},
    {'G', {0x0E, 0x11, 0x10, 0x17, 0x11, 0x11, 0x0F}},
    {'H', {0x11, 0x11, 0x11, 0x1F, 0x11, 0x11, 0x11}},
    {'I', {0x0E, 0x04, 0x04, 0x04, 0x04, 0x04, 0x0E}},
    {'J', {0x07, 0x02, 0x02, 0x02, 0x02, 0x12, 0x0C}},
    {'K', {0x11, 0x12, 0x14, 0x18, 0x14, 0x12, 0x11}},
    {'L', {0x10, 0x10, 0x10, 0x10, 0x10, 0x10, 0x1F}},
    {'M', {0x11, 0x1B, 0x15, 0x15, 0x11, 0x11, 0x11}},
    {'N', {0x11, 0x11, 0x19, 0x15, 0x13, 0x11, 0x11}},
    {'O', {0x0E, 0x11, 0x11, 0x11, 0x11, 0x11, 0x0E}},
    {'P', {0x1E, 0x11, 0x11, 0x1E, 0x10, 0x10, 0x10}},
    {'Q', {0x0E, 0x11, 0x11, 0x11, 0x15, 0x12, 0x0D}},
    {'R', {0x1E, 0x11, 0x11, 0x1E, 0x14, 0x12, 0x11}},
    {'S', {0x0F, 0x10, 0x10, 0x0E, 0x01, 0x01, 0x1E}},
    {'T', {0x1F, 0x04, 0x04, 0x04, 0x04, 0x04, 0x04}},
    {'U', {0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x0E}},
    {'V', {0x11, 0x11, 0x11, 0x11, 0x11, 0x0A, 0x04}},
    {'W', {0x11, 0x11, 0x11, 0x15, 0x15, 0x15, 0x0A}},
    {'X', {0x11, 0x11, 0x0A, 0x04, 0x0A, 0x11, 0x11}},
    {'Y', {0x11, 0x11, 0x11, 0x0A, 0x04, 0x04, 0x04}},
    {'Z', {0x1F, 0x01, 0x02, 0x04, 0x08, 0x10, 0x1F}},
    {'0', {0x0E, 0x11, 0x13, 0x15, 0x19, 0x11, 0x0E}},
    {'1', {0x04, 0x0C, 0x04, 0x04, 0x04, 0x04, 0x0E}},
    {'2', {0x0E, 0x11, 0x01, 0x02, 0x04, 0x08, 0x1F}},
    {'3', {0x1F, 0x02, 0x04, 0x02, 0x01, 0x11, 0x0E}},
    {'4', {0x02, 0x06, 0x0A, 0x12, 0x1F, 0x02, 0x02}},
    {'5', {0x1F, 0x10, 0x1E, 0x01, 0x01, 0x11, 0x0E}},
    {'6', {0x06, 0x08, 0x10, 0x1E, 0x11, 0x11, 0x0E}},
    {'7', {0x1F, 0x01, 0x02, 0x04, 0x08, 0x08, 0x08}},
    {'8', {0x0E, 0x11, 0x11, 0x0E, 0x11, 0x11, 0x0E}},
    {'9', {0x0E, 0x11, 0x11, 0x0F, 0x01, 0x02, 0x0C}},
    {'.', {0x00, 0x00, 0x00, 0x00, 0x00, 0x0C, 0x0C}},
    {',', {0x00, 0x00, 0x00, 0x00, 0x0C, 0x04, 0x08}},
    {':', {0x00, 0x0C, 0x0C, 0x00, 0x0C, 0x0C, 0x00}},
    {'!', {0x04, 0x04, 0x04, 0x04, 0x04, 0x00, 0x04}},
    {'?', {0x0E, 0x11, 0x01, 0x02, 0x04, 0x00, 0x04}},
    {'-', {0x00, 0x00, 0x00, 0x1F, 0x00, 0x00, 0x00}},
    {'\'', {0x0C, 0x04, 0x08, 0x00, 0x00, 0x00, 0x00}},
    {'/', {0x00, 0x01, 0x02, 0x04, 0x08, 0x10, 0x00}},
    {'(', {0x02, 0x04, 0x08, 0x08, 0x08, 0x04, 0x02}},
    {')', {0x08, 0x04, 0x02, 0x02, 0x02, 0x04, 0x08}},
    {'_', {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x1F}},
};
constexpr uint8_t kMissingGlyph[7] = {0x1F, 0x11, 0x11, 0x11, 0x11, 0x11, 0x1F};
// Must equal the number of frames font adds before its glyph loop, or the map would point at the
// wrong glyphs.
constexpr int32_t kFirstGlyphFrame = 3;  // frame 0 metrics, 1 missing characters, 2 space
constexpr int32_t kBuckets = 16;

// A glyph at `scale` with a one-pixel shadow: index 1 the glyph, 2 the shadow.
Picture glyph(const uint8_t rows[7], int32_t scale) {
  Picture p(5 * scale + 1, 7 * scale + 1);
  for (int32_t y = 0; y < 7 * scale; ++y) {
    for (int32_t x = 0; x < 5 * scale; ++x) {
      // The mask moves one bit right every scale pixels: at scale 2, x = 0 and 1 test bit 4, and x
      // = 8 and 9 test bit 0.
      if (rows[y / scale] & (0x10 >> (x / scale))) {
        p.at(x, y) = 1;
        // Shadow goes just on empty pixels. If the pixel it marks belongs to the glyph, the scan
        // reaches it later and sets it to 1. The extra row and column keep x + 1 and y + 1 in
        // range.
        if (p.at(x + 1, y + 1) == 0) p.at(x + 1, y + 1) = 2;
      }
    }
  }
  return p;
}

// A font sprite of the UI pack: frame 0 holds the metrics in its frame
// modules' y offsets (baseline, height, line spacing), every glyph frame's
// first frame module sits at the glyph's advance.
kit::Sprite font(int32_t scale, const std::vector<std::vector<uint32_t>>& palettes) {
  kit::Sprite s;
  s.flags = kit::Sprite::kImageBlock | kit::Sprite::kMeasureBounds;
  s.palettes = palettes;
  // Scale 1 gives baseline 7, height 9, spacing 2 and advance 7; scale 2 gives 14, 16, 3 and 13.
  const int32_t baseline = 7 * scale, height = 7 * scale + 2, spacing = scale + 1;
  const int32_t advance = 5 * scale + scale + 1;
  // An empty module lets a frame module carry nothing but an offset, which is how metrics and
  // advances are stored.
  s.modules.push_back(kit::SpriteModule::shape(kit::kModuleEmptyBox, 0, 0, 0));  // module 0
  // Offsets are measured from the baseline: -7, 2 and 4 at scale 1.
  s.addFrame({{0, 0, -baseline}, {0, 0, height - baseline}, {0, 0, height + spacing - baseline}});
  s.modules.push_back(imageModule(glyph(kMissingGlyph, scale)));  // module 1
  s.addFrame({{0, advance, 0}, {1, 0, -baseline}});
  s.addFrame({{0, 3 * scale + 1, 0}});  // space
  for (const Glyph& g : kGlyphs) {
    // Read before the push, so it is the index of the module about to be added. Glyph modules
    // start at 2 but glyph frames at 3, since the space has a frame and no picture.
    const int32_t m = static_cast<int32_t>(s.modules.size());
    s.modules.push_back(imageModule(glyph(g.rows, scale)));
    s.addFrame({{0, advance, 0}, {m, 0, -baseline}});
  }
  return s;
}

// The character map: capitals, digits and signs by their glyph frames,
// small letters drawn as capitals, space; in 16 buckets.
std::vector<uint8_t> characterMap() {
  std::vector<std::pair<int32_t, int32_t>> pairs = {{' ', 2}};
  for (size_t i = 0; i < std::size(kGlyphs); ++i) {
    const int32_t c = static_cast<unsigned char>(kGlyphs[i].c),
                  frame = kFirstGlyphFrame + static_cast<int32_t>(i);
    pairs.push_back({c, frame});
    // Adding 32 turns an ASCII capital into its small letter: B, at position 1, maps both 66 and
    // 98 to frame 4.
    if (c >= 'A' && c <= 'Z') pairs.push_back({c + 32, frame});
  }
  return kit::buildCharacterMap(pairs, kBuckets);
}

// ---- the other packs ------------------------------------------------------------------------

std::vector<uint8_t> cosineTable() {
  std::vector<int32_t> v;
  // A quarter turn including both ends, 65 values, with 256 steps to a full turn and 1.0 stored as
  // 256. Entry 0 is 256, entry 32 is 181 and entry 64 is 0.
  for (int32_t a = 0; a <= 64; ++a) {
    v.push_back(
        static_cast<int32_t>(std::lround(256.0 * std::cos(a * 3.14159265358979323846 / 128.0))));
  }
  return kit::encodeTypedArray(kit::TypedArray::ints(v));
}

std::vector<std::string> constants() {
  // Sized so that 230 is the last valid index; slots not assigned below stay empty strings.
  std::vector<std::string> c(231, "");
  c[kDefaultTextConstant] = "";
  c[5] = ",";
  c[19] = "0";
  c[kEncodingConstant] = "UTF-8";
  c[98] = ",";
  // The pack names here must agree with those buildFiles passes to addPack, apart from the leading
  // slash.
  c[kUiPackConstant] = "/ui.pack";
  c[167] = ":";
  c[kSpritePackConstant] = "/sprites.pack";
  c[kTilesPackConstant] = "/tiles.pack";
  c[kMathPackConstant] = "/math.pack";
  c[kTextFileConstant] = "/text.pack";
  c[200] = "00:00";
  c[kSeparatorConstant] = "_";
  c[230] = "00";
  return c;
}

void addPack(std::vector<kit::ArchiveFile>& files, const std::string& name,
             const std::vector<kit::PackEntry>& entries) {
  for (kit::PackFile& f : kit::buildPack(name, entries)) {
    // Archive names carry no leading slash, so one is dropped if present. The data is moved out of
    // the temporary list rather than copied.
    files.push_back({f.name.substr(f.name[0] == '/' ? 1 : 0), std::move(f.data)});
  }
}

kit::PackEntry sprite(const kit::Sprite& s) { return kit::PackEntry::stored(kit::writeSprite(s)); }

}  // namespace

std::vector<kit::ArchiveFile> buildFiles() {
  std::vector<kit::ArchiveFile> files{{"constants.bin", kit::buildConstants(constants())}};
  const uint32_t shadow = rgb(24, 16, 40);
  const kit::Sprite small = font(1, {{0x00FF00FF, rgb(255, 255, 255), shadow}});
  // The palettes share one layout (transparent, glyph, shadow), so the large font changes colour
  // without more pixels.
  const kit::Sprite large = font(2, {{0x00FF00FF, rgb(255, 255, 255), shadow},
                                     {0x00FF00FF, rgb(255, 220, 64), shadow},
                                     {0x00FF00FF, rgb(96, 224, 255), rgb(16, 32, 96)}});
  addPack(files, "ui.pack",
          {kit::PackEntry::stored(characterMap()), sprite(small), sprite(large), sprite(small)});
  addPack(files, "math.pack", {kit::PackEntry::stored(cosineTable())});
  // The strings' order in slot 0 must follow TextIndex.
  addPack(
      files, "text.pack",
      {kit::PackEntry::stored(kit::buildTextPack(0, {"Kestrelmoor", "Frame ", "Score ", "Time "})),
       kit::PackEntry::lzma(kit::buildTextPack(
           1, {"The moor wind carries the kestrel over hills and water. Three layers of "
               "tiles scroll beneath it: the sky that wraps around, the ground, and the "
               "grass in front."}))});
  addPack(files, "tiles.pack", {sprite(tileset())});
  addPack(files, "sprites.pack", {sprite(sheet())});
  std::vector<kit::PackEntry> level{kit::PackEntry::stored(levelObjects())};
  // Has to come before the indexed writes below: operator[] does not grow a vector, so they depend
  // on this call having made room for those entries.
  kit::putLevelLayers(level, {backLayer(), middleLayer(), frontLayer()});
  level[kit::kLevelMapSizeEntry] =
      kit::PackEntry::stored(kit::encodeMapSize(kLevelWidth, kLevelHeight));
  level[kit::kLevelCollisionEntry] = kit::PackEntry::stored(collisionMap());
  // Adding 1 to the pointer skips the slash in the constant.
  addPack(files, kLevelPack + 1, level);
  return files;
}

}  // namespace demo
