// Archive indexes written byte by byte, as they stand in the file (also
// malformed ones), for the archive tests.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "kit/Bytes.h"

namespace rawarchive {

using Bytes = std::vector<uint8_t>;

struct RawEntry {
  std::string name;  // the name's bytes as they are stored
  int32_t offset;
  int32_t size;
};

// An index as it stands, without data.
inline Bytes rawIndex(int count, const std::vector<RawEntry>& entries) {
  kit::ByteWriter w;
  w.be16(static_cast<uint32_t>(count));
  for (const RawEntry& e : entries) {
    w.be16(static_cast<uint32_t>(e.name.size()));
    w.bytes(e.name.data(), e.name.size());
    w.be32(static_cast<uint32_t>(e.offset));
    w.be32(static_cast<uint32_t>(e.size));
  }
  return w.take();
}

}  // namespace rawarchive
