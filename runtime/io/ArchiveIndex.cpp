/*
 * Turns the leading bytes of an archive into a list of entries and looks names up in that list.
 * The span and file overloads of parse find the total size and wrap their source in a Reader; the
 * Reader overload does the decoding, pulling numbers and names through a Cursor and names on
 * through decodeModifiedUtf8. Entry contents are not read here, their position is just checked
 * against the archive size. Problems go through fail, which logs each one and keeps the first for
 * error().
 */
#include "runtime/io/ArchiveIndex.h"

#include <sys/types.h>

#include <algorithm>
#include <cinttypes>
#include <cstdarg>

#include "runtime/core/Log.h"

namespace {

// One log line in the program's form, "<thread id> text".
void logLine(const char* text) { Log::print("%s", text); }

std::string format(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
// Text beyond 511 characters is cut by vsnprintf, so a long message is shortened and cannot
// overrun the buffer.
std::string format(const char* fmt, ...) {
  char text[512];
  va_list args;
  va_start(args, fmt);
  std::vsnprintf(text, sizeof text, fmt, args);
  va_end(args);
  return text;
}

// A name fit for a log line: printable ASCII as it is, any other unit as '?',
// cut after 80 units.
std::string printable(std::u16string_view name) {
  std::string out;
  for (char16_t u : name.substr(0, 80)) out.push_back(u >= 0x20 && u < 0x7F ? char(u) : '?');
  if (name.size() > 80) out += "...";
  return out;
}

// 0x41 becomes 0x61 and 0xC0 becomes 0xE0. The second range is taken whole, so 0xD7 folds to 0xF7
// like its neighbours.
char16_t foldCase(char16_t u) {
  return (u >= 0x41 && u <= 0x5A) || (u >= 0xC0 && u <= 0xDE) ? char16_t(u + 0x20) : u;
}

// Reads whole fields through the caller's reader and counts what it consumed.
class Cursor {
 public:
  // Keeps a reference, so the Reader must outlive the Cursor.
  explicit Cursor(const ArchiveIndex::Reader& read) : read_(read) {}

  // Exactly n bytes, or false when the archive ends first.
  bool bytes(uint8_t* dst, size_t n) {
    // A reader may give fewer bytes than asked, so this goes on until n is used up. With n at 0,
    // as for an empty name, it succeeds without calling the reader.
    while (n > 0) {
      size_t got = read_(dst, n);
      // A reader claiming more than n would make the subtraction below wrap around, so that counts
      // as a failure too.
      if (got == 0 || got > n) return false;
      dst += got;
      n -= got;
    }
    return true;
  }
  bool be16(uint32_t& v) {
    uint8_t b[2];
    if (!bytes(b, 2)) return false;
    v = uint32_t(b[0]) << 8 | b[1];
    return true;
  }
  bool be32(uint32_t& v) {
    uint8_t b[4];
    if (!bytes(b, 4)) return false;
    // Widened to uint32_t before shifting: a first byte of 0x80 or more would otherwise be shifted
    // into the sign bit of an int.
    v = uint32_t(b[0]) << 24 | uint32_t(b[1]) << 16 | uint32_t(b[2]) << 8 | b[3];
    return true;
  }

 private:
  const ArchiveIndex::Reader& read_;
};

}  // namespace

bool decodeModifiedUtf8(std::span<const uint8_t> bytes, std::u16string& out) {
  out.clear();
  // Every unit takes at least one byte, so the byte count is an upper bound for the units.
  out.reserve(bytes.size());
  const size_t n = bytes.size();
  // The bound is tested before the byte is read, so a sequence cut off at the end fails without
  // reading past it.
  auto continuation = [&](size_t at) { return at < n && (bytes[at] & 0xC0) == 0x80; };
  for (size_t i = 0; i < n;) {
    uint32_t b = bytes[i];
    if (b < 0x80) {
      out.push_back(char16_t(b));
      i += 1;
    } else if (b >= 0xC0 && b <= 0xDF) {
      if (!continuation(i + 1)) return false;
      // C3 A9 gives 0x03 << 6 | 0x29 = 0xE9.
      out.push_back(char16_t((b & 0x1F) << 6 | (bytes[i + 1] & 0x3F)));
      i += 2;
    } else if (b >= 0xE0 && b <= 0xEF) {
      if (!continuation(i + 1) || !continuation(i + 2)) return false;
      // E2 82 AC gives 0x2000 | 0x80 | 0x2C = 0x20AC. Surrogates are not treated specially: each
      // half arrives as its own three-byte unit.
      out.push_back(
          char16_t((b & 0x0F) << 12 | (bytes[i + 1] & 0x3F) << 6 | (bytes[i + 2] & 0x3F)));
      i += 3;
    } else {
      return false;  // 0x80-0xBF in lead position, or 0xF0-0xFF
    }
  }
  return true;
}

bool equalsIgnoreCase(std::u16string_view a, std::u16string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    char16_t x = a[i], y = b[i];
    if (x == y) continue;
    if (x > 0xFF || y > 0xFF || foldCase(x) != foldCase(y)) return false;
  }
  return true;
}

void ArchiveIndex::fail(std::string text) {
  logLine(text.c_str());
  // The move comes last because the log line above still needs the text.
  if (error_.empty()) error_ = std::move(text);
}

ArchiveIndex ArchiveIndex::parse(const Reader& read, uint64_t archiveSize) {
  ArchiveIndex index;
  Cursor in(read);
  uint32_t word;
  if (!in.be16(word)) {
    index.fail(
        format("ResourceArchive: no entry count in an archive of %" PRIu64 " bytes", archiveSize));
    return index;
  }
  // The cast restores the sign: a stored 0xFFFF reads as -1, not 65535.
  int count = int16_t(word);
  if (count < 0) {
    index.fail(format("ResourceArchive: negative entry count %d", count));
    return index;
  }
  index.count_ = count;
  // Each entry takes at least 10 bytes: no more can be in the archive.
  index.entries_.reserve(std::min<uint64_t>(uint64_t(count), archiveSize / 10));
  std::vector<uint8_t> nameBytes;
  for (int i = 0; i < count; ++i) {
    ArchiveEntry e;
    // Left unset on purpose: the && chain below stops at the first failed read, and offset and
    // size are used only once all reads have succeeded.
    uint32_t length, offset, size;
    bool complete = in.be16(length);
    if (complete) {
      nameBytes.resize(length);
      complete = in.bytes(nameBytes.data(), length);
    }
    complete = complete && in.be32(offset) && in.be32(size);
    if (!complete) {
      index.fail(
          format("ResourceArchive: the index ends inside entry %d of %d; the entries "
                 "before it are kept",
                 i, count));
      break;
    }
    if (!decodeModifiedUtf8(nameBytes, e.name)) {
      index.fail(
          format("ResourceArchive: the name of entry %d of %d is not valid modified "
                 "UTF-8; the entries before it are kept",
                 i, count));
      break;
    }
    e.offset = int32_t(offset);
    e.size = int32_t(size);
    // The sign tests come first so the casts to unsigned keep their value, and the sum is taken in
    // 64 bits, where two int32_t values cannot overflow. An empty entry starting exactly at the
    // archive's end passes.
    e.usable = e.offset >= 0 && e.size >= 0 && uint64_t(e.offset) + uint64_t(e.size) <= archiveSize;
    if (!e.usable) {
      index.fail(
          format("ResourceArchive: entry %d \"%s\" (offset %d, %d bytes) does not lie "
                 "within the archive of %" PRIu64 " bytes; it is left out",
                 i, printable(e.name).c_str(), e.offset, e.size, archiveSize));
    }
    index.entries_.push_back(std::move(e));
  }
  return index;
}

ArchiveIndex ArchiveIndex::parse(std::span<const uint8_t> archive) {
  size_t pos = 0;
  Reader read = [&](uint8_t* dst, size_t n) {
    // pos never exceeds the archive size, so the subtraction cannot wrap; at the end it gives 0,
    // which the Cursor takes as the end.
    size_t got = std::min(n, archive.size() - pos);
    std::copy_n(archive.data() + pos, got, dst);
    pos += got;
    return got;
  };
  return parse(read, archive.size());
}

ArchiveIndex ArchiveIndex::parse(std::FILE* file) {
  // Stays -1 for a null file or a failed seek, and the test below then stops before using the file
  // again.
  off_t size = -1;
  if (file && fseeko(file, 0, SEEK_END) == 0) size = ftello(file);
  if (size < 0 || fseeko(file, 0, SEEK_SET) != 0) {
    ArchiveIndex index;
    index.fail("ResourceArchive: cannot find the size of the archive file");
    return index;
  }
  Reader read = [file](uint8_t* dst, size_t n) { return std::fread(dst, 1, n, file); };
  return parse(read, uint64_t(size));
}

const ArchiveEntry* ArchiveIndex::find(std::u16string_view name) const {
  if (!name.empty() && name[0] == u'/') name.remove_prefix(1);
  for (const ArchiveEntry& e : entries_) {
    // The pointer leads into entries_, so it is good only while this index exists and is not
    // assigned to.
    if (e.usable && equalsIgnoreCase(e.name, name)) return &e;
  }
  return nullptr;
}
