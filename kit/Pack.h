// Resource packs and string lists, little-endian.
//
// A pack holds E numbered entries in N sub-pack files. The first file (the
// pack's own name) begins with its header:
//
//   entry count E             unsigned 16-bit
//   sub-pack count N          signed 16-bit (1 for a pack without sub-packs)
//   N first-entry indexes     unsigned 16-bit each; sub-pack 0 starts at 0
//
// Every file k (the first one right after the header, sub-pack file k >= 1
// from its start) holds the offset table of its Mk entries, Mk + 1 unsigned
// 32-bit positions from the start of that file, then the entries' bytes.
// Sub-pack file k is named by the pack's name, the separator (the game's
// constant string 225) and k in decimal.
//
// Entry bytes: nothing for an empty entry; otherwise one header byte h, then
// the payload. h <= 126: stored, type h; h >= 127: an LZMA payload (13-byte
// header with the real size, kit/Lzma.h), type h - 127.
//
// A string list: u8 count, then per string u8 length and its bytes.
//
// A split pack (which the game can read but does not use) is one logical
// file cut into parts of equal size; see buildSplitPack.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace kit {

struct PackEntry {
  std::vector<uint8_t> data;  // the entry's content (before compression)
  int type = 0;               // 0..126 stored, 0..128 compressed
  bool compressed = false;
  bool empty = false;         // size 0: no header byte, no payload
  bool asIs = false;          // `data` is the payload already (compressed elsewhere)
  int lc = 3, lp = 0, pb = 2;  // the LZMA coder's settings (lc + lp <= 4)

  static PackEntry stored(std::vector<uint8_t> bytes, int type = 0) {
    return {std::move(bytes), type, false};
  }
  static PackEntry lzma(std::vector<uint8_t> bytes, int type = 0, int lc = 3, int lp = 0,
                        int pb = 2) {
    return {std::move(bytes), type, true, false, false, lc, lp, pb};
  }
  // A compressed entry whose payload is written as it stands.
  static PackEntry lzmaPayload(std::vector<uint8_t> payload, int type = 0) {
    return {std::move(payload), type, true, false, true};
  }
  static PackEntry none() { return {{}, 0, false, true}; }

  // The header byte: type for a stored entry, 127 + type for a compressed
  // one. Throws kit::Error for a type out of range.
  uint8_t header() const;
  // The entry as it stands in the pack: header byte and payload, or nothing.
  std::vector<uint8_t> encode() const;
};

// One file of a pack.
struct PackFile {
  std::string name;
  std::vector<uint8_t> data;
};

// "<name><separator><k>", the file of sub-pack k >= 1.
std::string subPackName(const std::string& name, const std::string& separator, int k);

// First entries of `subPacks` sub-packs sharing `entryCount` entries as
// evenly as they can (earlier sub-packs take the extra ones); sub-packs may
// be empty when there are more of them than entries.
std::vector<uint16_t> splitEvenly(size_t entryCount, int subPacks);

// The files of the pack: file 0 named `name`, then one per further sub-pack.
// `firstEntries` (N values, the first 0, never falling, none above the entry
// count) places the sub-packs. Throws kit::Error for more than 65535
// entries, an N outside 1..32767, bad first entries, or a file over 4 GB.
std::vector<PackFile> buildPack(const std::string& name, const std::vector<PackEntry>& entries,
                                const std::vector<uint16_t>& firstEntries,
                                const std::string& separator);
// The same with the entries split evenly over `subPacks` files.
std::vector<PackFile> buildPack(const std::string& name, const std::vector<PackEntry>& entries,
                                int subPacks = 1, const std::string& separator = "_");

// A split pack: one logical file, u16 count C = entries + 1, C u32 positions
// from the file's start (entry i is [position[i], position[i + 1])), then the
// entries, cut into parts of `partSize` bytes (the last may be shorter).
// Part 0 is named `name`, part p `subPackName(name, separator, p)`. Throws
// kit::Error for more than 65534 entries or a part size below 1.
std::vector<PackFile> buildSplitPack(const std::string& name, const std::vector<PackEntry>& entries,
                                     size_t partSize, const std::string& separator = "_");

// A string list of the byte strings; throws kit::Error for more than 255
// strings or a string over 255 bytes.
std::vector<uint8_t> buildStringList(const std::vector<std::string>& strings);

}  // namespace kit
