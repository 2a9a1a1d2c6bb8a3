/*
 * Turns a text into three tile layers and a collision grid. Legend lines fill a table from
 * characters to tiles and collision values; after the line "map", rows are only collected. Once
 * all is read, the first row sets the width, the size is checked, and each character is looked up
 * in the table.
 */
#include "kit/AsciiMap.h"

#include <array>
#include <charconv>
#include <map>
#include <sstream>
#include <string>
#include <utility>

#include "kit/Bytes.h"

namespace kit {

namespace {

struct Legend {
  std::array<int32_t, 3> tiles;
  int32_t collision;
};

// The whole word must be a number, so "12x" fails as "200" does for a tile. The caller passes the
// error to throw, which names the line and the word.
int32_t number(const std::string& word, int32_t low, int32_t high, const Error& bad) {
  int32_t v = 0;
  auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), v);
  if (ec != std::errc() || end != word.data() + word.size() || v < low || v > high) throw bad;
  return v;
}

}  // namespace

AsciiMap parseAsciiMap(std::string_view text) {
  std::map<char, Legend> legend;
  std::vector<std::string> rows;
  std::vector<int> rowLines;
  bool inGrid = false;
  std::istringstream in{std::string(text)};
  std::string line;
  for (int n = 1; std::getline(in, line); ++n) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const std::string where = "map line " + std::to_string(n) + ": ";
    // In the grid a '#' is an ordinary character and empty lines are skipped, so rowLines keeps
    // each row's line number for later errors.
    if (inGrid) {
      if (line.empty()) continue;
      rows.push_back(line);
      rowLines.push_back(n);
      continue;
    }
    // A line that begins with "legend" keeps its '#', which may be the character it defines.
    if (size_t hash = line.find('#'); hash != std::string::npos && line.rfind("legend", 0) != 0) {
      line.resize(hash);
    }
    std::istringstream words(line);
    std::string head;
    if (!(words >> head)) continue;
    if (head == "map") {
      inGrid = true;
      continue;
    }
    if (head != "legend") throw Error(where + "expected \"legend\" or \"map\", not \"" + head + "\"");
    std::string c, t[3], col;
    // The words are split at blanks, so a space cannot be defined, and one inside a row is an
    // error.
    if (!(words >> c >> t[0] >> t[1] >> t[2] >> col) || c.size() != 1) {
      throw Error(where + "a legend line is: legend CHAR BACK MIDDLE FRONT COLLISION");
    }
    Legend l{};
    for (int k = 0; k < 3; ++k) {
      // A "." leaves the layer without a tile there, kept as -1, the value the layers are filled
      // with.
      l.tiles[k] = t[k] == "." ? -1 : number(t[k], 0, 127, Error(where + "bad tile \"" + t[k] + "\""));
    }
    l.collision = number(col, 0, 255, Error(where + "bad collision value \"" + col + "\""));
    if (!legend.emplace(c[0], l).second) throw Error(where + "'" + c + "' is in the legend twice");
  }
  if (rows.empty()) throw Error("the map has no grid (a line \"map\" and the rows after it)");
  AsciiMap m;
  m.width = static_cast<int32_t>(rows[0].size());
  m.height = static_cast<int32_t>(rows.size());
  for (const auto& [what, tiles] : {std::pair{"wide", m.width}, std::pair{"high", m.height}}) {
    if (int64_t{tiles} * kMapTilePixels > kMaxLevelPixels) {
      throw Error("the map is " + std::to_string(tiles) + " tiles " + what + " (" +
                  std::to_string(int64_t{tiles} * kMapTilePixels) + " pixels): a level is at most " +
                  std::to_string(kMaxLevelPixels) +
                  " pixels each way, as the checkpoint record and the object snapshots keep "
                  "positions in 16 bits");
    }
  }
  for (int k = 0; k < 3; ++k) m.layers.push_back(TileMap::filled(m.width, m.height, -1));
  m.collision.assign(static_cast<size_t>(m.width) * m.height, 0);
  for (int32_t r = 0; r < m.height; ++r) {
    const std::string where = "map line " + std::to_string(rowLines[r]) + ": ";
    // The row's length is checked before the loop below reads it up to m.width.
    if (static_cast<int32_t>(rows[r].size()) != m.width) {
      throw Error(where + "the row is " + std::to_string(rows[r].size()) + " wide, the first " +
                  std::to_string(m.width));
    }
    for (int32_t c = 0; c < m.width; ++c) {
      auto it = legend.find(rows[r][c]);
      if (it == legend.end()) throw Error(where + "'" + std::string(1, rows[r][c]) + "' is not in the legend");
      for (int k = 0; k < 3; ++k) m.layers[k].tile(c, r) = it->second.tiles[k];
      m.collision[static_cast<size_t>(r) * m.width + c] = static_cast<uint8_t>(it->second.collision);
    }
  }
  return m;
}

}  // namespace kit
