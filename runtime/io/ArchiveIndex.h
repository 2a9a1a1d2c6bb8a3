// The index of the resource archive "data.bar", read into memory.
//
// The archive starts with its index, all numbers big-endian: an entry count
// (signed 16-bit), then per entry the name (unsigned 16-bit byte length, then
// modified UTF-8, the readUTF form), the offset of the entry's bytes from the
// start of the file (signed 32-bit) and their size (signed 32-bit).
//
// Reading never goes past the archive and never throws. Bad data ends in a
// defined index, with one log line and the same text in error():
//   - fewer than 2 bytes, or a negative count: no entries;
//   - an index cut short, or a name that is not modified UTF-8: the entries
//     before it are kept, the rest are missing;
//   - an entry whose bytes do not lie within the archive (negative offset or
//     size, or past the end): kept in its place but never found.
// A count of 0 is a well-formed empty index: every lookup misses.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

struct ArchiveEntry {
  std::u16string name;  // UTF-16 units, as the runtime's strings hold them
  int32_t offset = 0;   // from the start of the archive
  int32_t size = 0;
  bool usable = false;  // offset and size lie within the archive
};

class ArchiveIndex {
 public:
  // Hands out the archive's next bytes: fills up to `n` bytes at `dst` and
  // returns how many it gave; 0 means the end (or a read error).
  using Reader = std::function<size_t(uint8_t* dst, size_t n)>;

  // `read` starts at the first byte of an archive of `archiveSize` bytes.
  static ArchiveIndex parse(const Reader& read, uint64_t archiveSize);
  static ArchiveIndex parse(std::span<const uint8_t> archive);
  // Reads from the start of `file` (seeks there first); the file stays open.
  static ArchiveIndex parse(std::FILE* file);

  // The entries read, in index order (fewer than count() when reading ended
  // early).
  const std::vector<ArchiveEntry>& entries() const { return entries_; }
  // The entry count of the header; 0 when it is missing or negative.
  int count() const { return count_; }
  // Empty when the whole index was read and every entry lies in the archive;
  // otherwise the first problem found.
  const std::string& error() const { return error_; }
  bool ok() const { return error_.empty(); }

  // The first usable entry whose name equals `name` ignoring case (see
  // equalsIgnoreCase), after one leading '/' is dropped from `name`: "/a.png",
  // "a.png" and "A.PNG" find the entry "a.png"; "//a.png" does not. Null when
  // there is none.
  const ArchiveEntry* find(std::u16string_view name) const;

 private:
  void fail(std::string text);

  std::vector<ArchiveEntry> entries_;
  int count_ = 0;
  std::string error_;
};

// Modified UTF-8 (the readUTF rules) to UTF-16 units: a byte below 0x80 is a
// unit; 0xC0-0xDF and 0xE0-0xEF start two- and three-byte units whose other
// bytes must be 0x80-0xBF (overlong forms such as C0 80 for U+0000 are taken);
// a byte 0x80-0xBF in lead position, a byte 0xF0-0xFF or a unit cut short at
// the end is malformed: false, and `out` is unspecified.
bool decodeModifiedUtf8(std::span<const uint8_t> bytes, std::u16string& out);

// Equal length and every pair of units equal, or both at most 0xFF and equal
// once 0x41-0x5A and 0xC0-0xDE are taken 0x20 higher (the runtime's rule for
// comparing strings ignoring case; other units compare exactly).
bool equalsIgnoreCase(std::u16string_view a, std::u16string_view b);
