/*
 * Lays out packs, split packs and string lists in memory and returns their bytes; writing files is
 * left to the caller. Each PackEntry encodes itself, and the builders need those encoded sizes
 * before they can write the offset table that precedes the entries. buildPack gives each sub-pack
 * its own table, while buildSplitPack makes one table for the whole and then cuts by size alone. A
 * breached limit throws Error, so no partial set of files is returned.
 */
#include "kit/Pack.h"

#include <algorithm>
#include <limits>

#include "kit/Bytes.h"
#include "kit/Lzma.h"

namespace kit {

uint8_t PackEntry::header() const {
  // Stored types stop at 126 because 127 is where compressed headers begin; compressed types stop
  // at 128 because 127 + 128 = 255 fills the byte. A compressed entry of type 3 gets 130.
  const int limit = compressed ? 128 : 126;
  if (type < 0 || type > limit) {
    throw Error("pack entry type " + std::to_string(type) + " is outside 0.." +
                std::to_string(limit) + (compressed ? " for a compressed entry" : " for a stored entry"));
  }
  return static_cast<uint8_t>(compressed ? 127 + type : type);
}

std::vector<uint8_t> PackEntry::encode() const {
  // Tested before header(), so an empty entry's type is not checked.
  if (empty) return {};
  std::vector<uint8_t> out{header()};
  if (compressed && !asIs) {
    std::vector<uint8_t> payload = lzmaCompress(data, lc, lp, pb);
    out.insert(out.end(), payload.begin(), payload.end());
  } else {
    out.insert(out.end(), data.begin(), data.end());
  }
  return out;
}

std::string subPackName(const std::string& name, const std::string& separator, int k) {
  return name + separator + std::to_string(k);
}

std::vector<uint16_t> splitEvenly(size_t entryCount, int subPacks) {
  if (subPacks < 1 || subPacks > std::numeric_limits<int16_t>::max()) {
    throw Error("a pack has 1..32767 sub-packs, not " + std::to_string(subPacks));
  }
  std::vector<uint16_t> first;
  const size_t n = static_cast<size_t>(subPacks);
  size_t at = 0;
  for (size_t k = 0; k < n; ++k) {
    first.push_back(static_cast<uint16_t>(at));
    // The first entryCount % n sub-packs take one extra: 10 entries over 4 give sizes 3, 3, 2, 2
    // and starts 0, 3, 6, 8.
    at += entryCount / n + (k < entryCount % n ? 1 : 0);
  }
  return first;
}

std::vector<PackFile> buildPack(const std::string& name, const std::vector<PackEntry>& entries,
                                const std::vector<uint16_t>& firstEntries,
                                const std::string& separator) {
  const size_t count = entries.size();
  if (count > 0xFFFF) throw Error("a pack holds at most 65535 entries, not " + std::to_string(count));
  const size_t n = firstEntries.size();
  if (n < 1 || n > size_t(std::numeric_limits<int16_t>::max())) {
    throw Error("a pack has 1..32767 sub-packs, not " + std::to_string(n));
  }
  if (firstEntries[0] != 0) throw Error("sub-pack 0 must start at entry 0");
  for (size_t k = 1; k < n; ++k) {
    // Equal neighbours are allowed and make an empty sub-pack, whose table has a single position.
    if (firstEntries[k] < firstEntries[k - 1] || firstEntries[k] > count) {
      throw Error("the first entry of sub-pack " + std::to_string(k) + " is out of order");
    }
  }

  std::vector<PackFile> files;
  for (size_t k = 0; k < n; ++k) {
    const size_t begin = firstEntries[k];
    const size_t end = k + 1 < n ? firstEntries[k + 1] : count;
    ByteWriter out;
    if (k == 0) {
      out.le16(static_cast<uint32_t>(count));
      out.le16(static_cast<uint32_t>(n));
      for (uint16_t first : firstEntries) out.le16(first);
    }
    std::vector<std::vector<uint8_t>> encoded;
    for (size_t i = begin; i < end; ++i) encoded.push_back(entries[i].encode());
    // Positions count from the file's start, so the header in file 0 and the table itself come
    // first. One file with 2 entries: 6 header bytes + 12 table bytes put entry 0 at 18.
    uint64_t offset = out.size() + 4 * (encoded.size() + 1);
    // One turn more than there are entries: the last position is the file's size and closes the
    // last entry. Two equal positions mark an empty entry.
    for (size_t j = 0; j <= encoded.size(); ++j) {
      if (offset > std::numeric_limits<uint32_t>::max()) {
        throw Error("sub-pack " + std::to_string(k) + " is over 4 GB");
      }
      out.le32(static_cast<uint32_t>(offset));
      if (j < encoded.size()) offset += encoded[j].size();
    }
    for (const auto& e : encoded) out.bytes(e);
    files.push_back({k == 0 ? name : subPackName(name, separator, int(k)), out.take()});
  }
  return files;
}

std::vector<PackFile> buildPack(const std::string& name, const std::vector<PackEntry>& entries,
                                int subPacks, const std::string& separator) {
  return buildPack(name, entries, splitEvenly(entries.size(), subPacks), separator);
}

std::vector<PackFile> buildSplitPack(const std::string& name, const std::vector<PackEntry>& entries,
                                     size_t partSize, const std::string& separator) {
  // The count written is one more than the entries and must still fit 16 bits.
  if (entries.size() > 0xFFFE) {
    throw Error("a split pack holds at most 65534 entries, not " + std::to_string(entries.size()));
  }
  if (partSize < 1) throw Error("a split pack's parts hold at least one byte");
  std::vector<std::vector<uint8_t>> encoded;
  for (const PackEntry& e : entries) encoded.push_back(e.encode());
  ByteWriter out;
  out.le16(static_cast<uint32_t>(encoded.size() + 1));
  uint64_t offset = 2 + 4 * (encoded.size() + 1);
  for (size_t i = 0; i <= encoded.size(); ++i) {
    if (offset > std::numeric_limits<uint32_t>::max()) throw Error("the split pack is over 4 GB");
    out.le32(static_cast<uint32_t>(offset));
    if (i < encoded.size()) offset += encoded[i].size();
  }
  for (const auto& e : encoded) out.bytes(e);
  const std::vector<uint8_t>& all = out.data();
  std::vector<PackFile> parts;
  // Cuts may fall inside an entry or the table, so a part need not be readable alone. Even without
  // entries there are 6 bytes, hence at least one part.
  for (size_t at = 0, p = 0; at < all.size(); at += partSize, ++p) {
    const size_t end = std::min(all.size(), at + partSize);
    parts.push_back({p == 0 ? name : subPackName(name, separator, int(p)),
                     std::vector<uint8_t>(all.begin() + long(at), all.begin() + long(end))});
  }
  return parts;
}

std::vector<uint8_t> buildStringList(const std::vector<std::string>& strings) {
  if (strings.size() > 255) {
    throw Error("a string list holds at most 255 strings, not " + std::to_string(strings.size()));
  }
  ByteWriter out;
  out.u8(static_cast<uint32_t>(strings.size()));
  for (size_t i = 0; i < strings.size(); ++i) {
    if (strings[i].size() > 255) {
      throw Error("string " + std::to_string(i) + " of the list is over 255 bytes");
    }
    out.u8(static_cast<uint32_t>(strings[i].size()));
    out.bytes(strings[i].data(), strings[i].size());
  }
  return out.take();
}

}  // namespace kit
