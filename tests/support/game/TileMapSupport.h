// Small collision maps for the tile tests: rows of collision values become
// the level's map (cGame::collisionMap, cGame::mapWidth, cGame::mapHeight),
// read through cGame::getCollisionCell as a loaded level's would be.
#pragma once

#include <cstdint>
#include <vector>

#include "game/flow/cGame.h"
#include "runtime/core/Array.h"

namespace gametest {

using TileRows = std::vector<std::vector<int32_t>>;

// The rows (all of one width) as the current map.
inline void setTileMap(const TileRows& rows) {
  const int32_t h = static_cast<int32_t>(rows.size());
  const int32_t w = h ? static_cast<int32_t>(rows[0].size()) : 0;
  ByteArray* cells = ByteArray::newArray(w * h);
  for (int32_t y = 0; y < h; ++y)
    for (int32_t x = 0; x < w; ++x) ByteArray::set(cells, y * w + x, static_cast<int8_t>(rows[y][x]));
  cGame::collisionMap = cells;
  cGame::mapWidth = w;
  cGame::mapHeight = h;
}

// A map of w x h cells of `fill`, then the cells listed as {x, y, value}.
inline void setTileMap(int32_t w, int32_t h, int32_t fill,
                       const std::vector<std::vector<int32_t>>& cells) {
  TileRows rows(h, std::vector<int32_t>(w, fill));
  for (const auto& c : cells) rows[c[1]][c[0]] = c[2];
  setTileMap(rows);
}

}  // namespace gametest
