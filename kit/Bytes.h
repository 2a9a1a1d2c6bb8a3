// The byte writer under every writer of the data kit, and the kit's file
// helpers.
//
// The kit is a host tool: a writer that is handed something it cannot write
// (a string too long for its length field, too many entries, a file that does
// not open) throws kit::Error with a message that names the problem. kmkit
// prints that message; a test that feeds bad input expects the throw.
#pragma once

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <span>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace kit {

class Error : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Appends fixed-width numbers in either byte order. Values are taken as
// unsigned and cut to the field's width, so a signed field is written by
// passing its value (two's complement).
class ByteWriter {
 public:
  void u8(uint32_t v) { bytes_.push_back(static_cast<uint8_t>(v)); }

  void be16(uint32_t v) {
    u8(v >> 8);
    u8(v);
  }
  void be32(uint32_t v) {
    be16(v >> 16);
    be16(v);
  }
  void be64(uint64_t v) {
    be32(static_cast<uint32_t>(v >> 32));
    be32(static_cast<uint32_t>(v));
  }
  void le16(uint32_t v) {
    u8(v);
    u8(v >> 8);
  }
  void le32(uint32_t v) {
    le16(v);
    le16(v >> 16);
  }

  void bytes(std::span<const uint8_t> data) {
    bytes_.insert(bytes_.end(), data.begin(), data.end());
  }
  void bytes(const void* data, size_t n) {
    bytes(std::span<const uint8_t>(static_cast<const uint8_t*>(data), n));
  }

  // Overwrites a big-endian 32-bit field written earlier (a count or an
  // offset known only later).
  void patchBe32(size_t at, uint32_t v) {
    if (at > bytes_.size() || bytes_.size() - at < 4) throw Error("patchBe32 past the end");
    for (int i = 0; i < 4; ++i) bytes_[at + i] = static_cast<uint8_t>(v >> (24 - 8 * i));
  }

  size_t size() const { return bytes_.size(); }
  const std::vector<uint8_t>& data() const { return bytes_; }
  std::vector<uint8_t> take() { return std::move(bytes_); }

 private:
  std::vector<uint8_t> bytes_;
};

// The whole file, or kit::Error naming the path and the reason.
inline std::vector<uint8_t> readFile(const std::string& path) {
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) throw Error("cannot open " + path + ": " + std::strerror(errno));
  std::vector<uint8_t> out;
  uint8_t chunk[65536];
  size_t n;
  while ((n = std::fread(chunk, 1, sizeof chunk, f)) > 0) out.insert(out.end(), chunk, chunk + n);
  bool failed = std::ferror(f) != 0;
  std::fclose(f);
  if (failed) throw Error("cannot read " + path);
  return out;
}

// Creates or replaces the file with exactly `data`; a file that could not be
// written completely is removed again.
inline void writeFile(const std::string& path, std::span<const uint8_t> data) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) throw Error("cannot create " + path + ": " + std::strerror(errno));
  bool ok = data.empty() || std::fwrite(data.data(), 1, data.size(), f) == data.size();
  ok = std::fclose(f) == 0 && ok;
  if (!ok) {
    std::remove(path.c_str());
    throw Error("cannot write " + path);
  }
}

}  // namespace kit
