// Tile layers as a level pack holds them. Each layer is three entries:
//
//   map header    width and height in tiles (u16 little-endian each), then
//                 any further bytes (not read by the game)
//   tile numbers  one signed byte per cell, row after row (cell (col, row)
//                 is byte row * width + col); -1 is an empty cell, 0 and up
//                 a frame of the tileset (a module when it has no frames)
//   tile flags    one byte per cell in the same order, the sprite flags the
//                 tile is drawn with (bit 0 mirror x, bit 1 mirror y); an
//                 empty entry when the layer has none
//
// In a level pack, entries 2-4, 5-7 and 8-10 are layers 0, 1 and 2, and entry
// 11 is the level's map size (width and height in tiles, s16 little-endian
// each). The game hands the three byte arrays of a layer unchanged to the tile
// layers, which refuse a layer whose grids do not hold width x height cells or
// whose tile numbers are not the tileset's.
#pragma once

#include <cstdint>
#include <vector>

#include "kit/Pack.h"

namespace kit {

struct TileMap {
  int32_t width = 0, height = 0;     // in tiles, 0..65535
  std::vector<int32_t> tiles;        // width x height numbers, each -128..255 (one byte)
  std::vector<int32_t> flags;        // empty: no flag grid; else width x height, -128..255
  std::vector<uint8_t> headerExtra;  // written after the four size bytes

  // A width x height map of `tile` everywhere, without flags.
  static TileMap filled(int32_t width, int32_t height, int32_t tile) {
    TileMap m;
    m.width = width;
    m.height = height;
    m.tiles.assign(static_cast<size_t>(width) * static_cast<size_t>(height), tile);
    return m;
  }
  int32_t& tile(int32_t col, int32_t row) { return tiles.at(index(col, row)); }
  // The flag of a cell; the flag grid is made (all 0) on first use.
  int32_t& flag(int32_t col, int32_t row) {
    if (flags.empty()) flags.assign(tiles.size(), 0);
    return flags.at(index(col, row));
  }

 private:
  size_t index(int32_t col, int32_t row) const {
    return static_cast<size_t>(row) * static_cast<size_t>(width) + static_cast<size_t>(col);
  }
};

// The entries of a level pack that hold tile layers.
constexpr int kLevelFirstLayerEntry = 2;
constexpr int kLevelLayerCount = 3;
constexpr int kEntriesPerLayer = 3;
constexpr int kLevelMapSizeEntry = 11;
constexpr int kLevelCollisionEntry = 12;
constexpr int kLevelEntryCount = 13;

// The three byte arrays of a layer. Each throws kit::Error for a size outside
// 0..65535, grids that do not hold width x height cells (the flag grid may be
// empty) or a value that is not one byte.
std::vector<uint8_t> encodeTileMapHeader(const TileMap& map);
std::vector<uint8_t> encodeTileNumbers(const TileMap& map);
std::vector<uint8_t> encodeTileFlags(const TileMap& map);

// The layer's three pack entries (header, tile numbers, tile flags), stored
// or LZMA-compressed; an empty flag grid is an empty entry.
std::vector<PackEntry> tileLayerEntries(const TileMap& map, bool compressed = false);

// The level's map size entry: width and height in tiles, s16 little-endian.
// Throws kit::Error for values outside -32768..32767.
std::vector<uint8_t> encodeMapSize(int32_t width, int32_t height);

// Puts the layers' entries at 2-10 of a level pack's entries (grown with
// empty entries to kLevelEntryCount when shorter). Layers not given are left
// as they are. Throws kit::Error for more than three layers.
void putLevelLayers(std::vector<PackEntry>& entries, const std::vector<TileMap>& layers,
                    bool compressed = false);

}  // namespace kit
