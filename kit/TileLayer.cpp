/*
 * Turns tile maps into the byte arrays of a level pack's layers and puts them at their places in
 * the entry list. Each of the three layer encoders checks the whole map before it writes, so even
 * the header of a map with a wrong grid is refused. The layer functions wrap those arrays as pack
 * entries in a fixed order, which the placing by index relies on.
 */
#include "kit/TileLayer.h"

#include <algorithm>
#include <string>

#include "kit/Bytes.h"

namespace kit {

namespace {

// The range check has to come first, since a negative side cast to size_t would become huge. At
// the largest size the product is 65535 x 65535 = 4294836225.
void checkMap(const TileMap& map) {
  if (map.width < 0 || map.width > 0xFFFF || map.height < 0 || map.height > 0xFFFF) {
    throw Error("a tile map is 0..65535 tiles each way, not " + std::to_string(map.width) + " x " +
                std::to_string(map.height));
  }
  const size_t cells = static_cast<size_t>(map.width) * static_cast<size_t>(map.height);
  if (map.tiles.size() != cells) {
    throw Error("a " + std::to_string(map.width) + " x " + std::to_string(map.height) +
                " tile map needs " + std::to_string(cells) + " tile numbers, not " +
                std::to_string(map.tiles.size()));
  }
  if (!map.flags.empty() && map.flags.size() != cells) {
    throw Error("a " + std::to_string(map.width) + " x " + std::to_string(map.height) +
                " tile map needs " + std::to_string(cells) + " tile flags or none, not " +
                std::to_string(map.flags.size()));
  }
}

// Takes a byte in its signed or unsigned reading: -1 and 255 both become 0xFF. `what` names the
// grid in the error, followed by the index of the bad value.
std::vector<uint8_t> encodeBytes(const std::vector<int32_t>& values, const char* what) {
  std::vector<uint8_t> out;
  out.reserve(values.size());
  for (size_t i = 0; i < values.size(); ++i) {
    const int32_t v = values[i];
    if (v < -128 || v > 255) {
      throw Error(std::string(what) + " " + std::to_string(i) + " is " + std::to_string(v) +
                  ", not one byte");
    }
    out.push_back(static_cast<uint8_t>(v));
  }
  return out;
}

}  // namespace

std::vector<uint8_t> encodeTileMapHeader(const TileMap& map) {
  checkMap(map);
  std::vector<uint8_t> out(4 + map.headerExtra.size());
  // Low byte first: a width of 300 (0x012C) is written as 0x2C, 0x01.
  out[0] = static_cast<uint8_t>(map.width);
  out[1] = static_cast<uint8_t>(map.width >> 8);
  out[2] = static_cast<uint8_t>(map.height);
  out[3] = static_cast<uint8_t>(map.height >> 8);
  std::copy(map.headerExtra.begin(), map.headerExtra.end(), out.begin() + 4);
  return out;
}

std::vector<uint8_t> encodeTileNumbers(const TileMap& map) {
  checkMap(map);
  return encodeBytes(map.tiles, "tile number");
}

std::vector<uint8_t> encodeTileFlags(const TileMap& map) {
  checkMap(map);
  return encodeBytes(map.flags, "tile flag");
}

std::vector<PackEntry> tileLayerEntries(const TileMap& map, bool compressed) {
  auto entry = [compressed](std::vector<uint8_t> bytes) {
    // Tested before the choice of compression, so an empty grid stays an empty entry even when the
    // layer is compressed. The header has at least four bytes and never takes this path.
    if (bytes.empty()) return PackEntry::none();
    return compressed ? PackEntry::lzma(std::move(bytes)) : PackEntry::stored(std::move(bytes));
  };
  return {entry(encodeTileMapHeader(map)), entry(encodeTileNumbers(map)),
          entry(encodeTileFlags(map))};
}

std::vector<uint8_t> encodeMapSize(int32_t width, int32_t height) {
  for (int32_t v : {width, height}) {
    if (v < -32768 || v > 32767)
      throw Error("a map size is a 16-bit value, not " + std::to_string(v));
  }
  ByteWriter out;
  // The cast keeps a negative value's two's complement bits, so the low half of -2 is 0xFFFE.
  out.le16(static_cast<uint32_t>(width));
  out.le16(static_cast<uint32_t>(height));
  return out.take();
}

void putLevelLayers(std::vector<PackEntry>& entries, const std::vector<TileMap>& layers,
                    bool compressed) {
  if (layers.size() > static_cast<size_t>(kLevelLayerCount)) {
    throw Error("a level has at most 3 tile layers, not " + std::to_string(layers.size()));
  }
  // Only grows the list; a longer one keeps its further entries.
  if (entries.size() < static_cast<size_t>(kLevelEntryCount)) {
    entries.resize(kLevelEntryCount, PackEntry::none());
  }
  for (size_t i = 0; i < layers.size(); ++i) {
    std::vector<PackEntry> three = tileLayerEntries(layers[i], compressed);
    for (size_t k = 0; k < three.size(); ++k) {
      // Layer 1's tile numbers (k = 1) go to 2 + 3 * 1 + 1 = 6. A layer without flags also
      // overwrites its flag entry, with an empty one.
      entries[kLevelFirstLayerEntry + kEntriesPerLayer * i + k] = std::move(three[k]);
    }
  }
}

}  // namespace kit
