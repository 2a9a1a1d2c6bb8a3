// Levels drawn as ASCII: a legend gives each character the tiles of the
// three tile layers and the collision value of its cell, and a grid of those
// characters, one text line a row of tiles, is the map.
//
//   # comment
//   legend .  .  .  .  0        char, back, middle, front tile, collision
//   legend #  0  3  .  20       a tile is a tileset frame, '.' an empty cell
//   map
//   ..........
//   ####..####
//
// Every row has the same width; a character without a legend line is an
// error. The three layers and the collision map all have the grid's size.
// A map wider or higher than kMaxLevelPixels (in 48-pixel tiles) is refused:
// the checkpoint record and the object snapshots keep positions in 16 bits.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "kit/TileLayer.h"

namespace kit {

constexpr int32_t kMapTilePixels = 48;
constexpr int32_t kMaxLevelPixels = 32767;

struct AsciiMap {
  int32_t width = 0, height = 0;
  std::vector<TileMap> layers;     // back, middle, front
  std::vector<uint8_t> collision;  // width x height, row by row
};

// Throws kit::Error naming the line of what is wrong.
AsciiMap parseAsciiMap(std::string_view text);

}  // namespace kit
