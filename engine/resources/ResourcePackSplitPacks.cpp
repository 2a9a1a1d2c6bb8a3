// Split packs: one logical file cut into parts of equal size. Offered to the
// game beside the pack reader; it shares the reader's source mode, name and
// in-memory source words.
#include <algorithm>
#include <cstdint>

#include "engine/resources/ReadSupport.h"
#include "engine/resources/ResourcePack.h"
#include "runtime/core/Application.h"
#include "runtime/core/Array.h"
#include "runtime/core/Log.h"
#include "runtime/core/StaticClass.h"
#include "runtime/io/java_io_InputStream.h"
#include "runtime/lang/ConstantStrings.h"
#include "runtime/lang/String.h"
#include "runtime/lang/StringBuffer.h"

using namespace resources::detail;

namespace {

// Index of the constant string that partName puts between a pack's name and the part number.
constexpr int32_t kSubPackSeparatorConstant = 225;


// Null while no part is open. The methods below use that as the test for an open stream.
java_io_InputStream* splitStream() { return ref<java_io_InputStream>(ResourcePack::kSplitStreamWord); }
String* splitName() { return ref<String>(ResourcePack::kSplitNameWord); }

// Compares by content, since equal names may arrive as different String objects. A null name
// matches nothing, not even another null.
bool sameName(String* a, String* b) { return a && b && a->compareTo(b) == 0; }

// Part 0 goes by the plain name, and part 2 by the name, the separator constant and then 2. Null
// when the buffer cannot be made.
String* partName(String* name, int32_t part) {
  if (part <= 0) return name;
  StringBuffer* b = newObject<StringBuffer>();
  if (!b) return nullptr;
  b->append(name);
  b->append(getConstantString(kSubPackSeparatorConstant));
  b->append(part);
  return b->toString();
}

// One byte of `in` by read(); -1 at the end or on a throw (cleared).
int32_t readOne(java_io_InputStream* in) {
  const int32_t c = in->read();
  return clearPending() ? -1 : c;
}

// Skips exactly n bytes of `in`; false when the stream ends or throws first.
bool skipExactly(java_io_InputStream* in, int64_t n) {
  // skip() may pass over fewer bytes than asked, hence the loop. With n at 0 the stream is not
  // touched and the result is true.
  while (n > 0) {
    const int64_t r = in->skip(n);
    if (clearPending() || r <= 0) return false;
    n -= r;
  }
  return true;
}

// Reads part 0's position table into the split offsets; false when it is cut
// short.
bool readPositions(java_io_InputStream* in) {
  const int32_t c0 = readOne(in), c1 = readOne(in);
  // -1 has its sign bit set, so the OR is negative when either byte is missing.
  if ((c0 | c1) < 0) return false;
  // Little-endian 16 bits: bytes 0x2C, 0x01 give 300 positions.
  const int32_t count = c0 | c1 << 8;
  IntArray* positions = newArrayOrNull<IntArray>(count);
  if (!positions) return false;
  for (int32_t i = 0; i < count; ++i) {
    // Unsigned, so that a fourth byte of 0x80 or more can be shifted into the top bit.
    uint32_t v = 0;
    for (int k = 0; k < 4; ++k) {
      const int32_t b = readOne(in);
      if (b < 0) return false;
      v |= uint32_t(b) << (8 * k);
    }
    IntArray::set(positions, i, static_cast<int32_t>(v));
  }
  setRef(ResourcePack::kSplitOffsetsWord, positions);
  return true;
}

// Where the open part's stream stands: its size when it was opened minus
// what it still has (beyond any position when that cannot be told).
int32_t positionIn(java_io_InputStream* in) {
  const int32_t left = in->available();
  if (clearPending() || left < 0) return INT32_MAX;
  // A part of 1000 bytes with 300 left stands at 700. This relies on available() counting
  // everything up to the end of the part.
  return word(ResourcePack::kSplitPartOpenedSizeWord) - left;
}

}  // namespace

// Makes `part` of `name` the open part and returns its stream. A part that is already open comes
// back where the last read left it, not at its start, so callers must work out the position
// themselves. A fresh part 0 stands just behind its position table, a later part at its first
// byte.
java_io_InputStream* ResourcePack::openSplitPart(String* name, int32_t part, ByteArray* bytes,
                                                 int32_t offset) {
  CallTraceScope trace("ResourcePack::openSplitPart()");
  setRef(kPackNameWord, name);
  setRef(kPackSourceBytesWord, bytes);
  setWord(kPackSourceOffsetWord, offset);
  if (java_io_InputStream* open = splitStream()) {
    if (!sameName(name, splitName())) {
      // Another pack's name and offsets must not outlive its stream. A mere change of part keeps
      // them, because they hold for the whole pack.
      closeSplit();
    } else if (part == word(kSplitPartWord)) {
      return open;
    } else {
      closeSplitStream();
    }
  }
  if (part < 0) return nullptr;
  java_io_InputStream* in = openStream(partName(name, part));
  clearPending();
  if (!in) {
    Log::print("ResourcePack::openSplitPart: cannot open part %d of \"%s\"", part,
               printableName(name).c_str());
    return nullptr;
  }
  setWord(kSplitPartWord, part);
  setWord(kSplitRewindableWord, in->markSupported() ? 1 : 0);
  clearPending();
  // Asked before anything is read: positionIn subtracts from this size, and for part 0 it also
  // becomes the part size of the whole pack. An unknown size counts as 0, which readSplitPackEntry
  // refuses as a part size.
  int32_t size = in->available();
  if (clearPending() || size < 0) size = 0;
  setWord(kSplitPartOpenedSizeWord, size);
  // Later parts carry no table; the name, part size and offsets set by part 0 stay in force.
  if (part > 0) {
    setRef(kSplitStreamWord, in);
    return in;
  }
  setRef(kSplitNameWord, name);
  setWord(kSplitPartSizeWord, size);
  if (!readPositions(in)) {
    Log::print("ResourcePack::openSplitPart: \"%s\" ends inside its position table",
               printableName(name).c_str());
    in->close();
    clearPending();
    return nullptr;
  }
  setRef(kSplitStreamWord, in);
  return in;
}

java_io_InputStream* ResourcePack::openSplitPack(String* name) {
  // Null here means that the pack is already open, so a null result alone does not tell a failure.
  if (splitStream() && sameName(name, splitName())) return nullptr;
  setPackSourceMode(kSourceArchive);
  return openSplitPart(name, 0, nullptr, 0);
}

ByteArray* ResourcePack::readSplitPackEntry(String* name, int32_t index, int32_t closeAfter) {
  CallTraceScope trace("ResourcePack::readSplitPackEntry()");
  // openSplitPart overwrites both source words, so their present values are kept and handed back
  // to it on each call.
  ByteArray* bytes = ref<ByteArray>(kPackSourceBytesWord);
  const int32_t offset = word(kPackSourceOffsetWord);
  if (!splitStream() || !sameName(name, splitName())) {
    if (!openSplitPart(name, 0, bytes, offset)) return nullptr;
  }
  IntArray* positions = ref<IntArray>(kSplitOffsetsWord);
  const int32_t partSize = word(kSplitPartSizeWord);
  // An entry ends where the next one starts, so five positions describe entries 0 to 3.
  if (!positions || index < 0 || index + 1 >= positions->length) {
    Log::print("ResourcePack::readSplitPackEntry: no entry %d in \"%s\"", index,
               printableName(name).c_str());
    return nullptr;
  }
  // Positions count from the first byte of part 0, its table included, and are compared as
  // unsigned values.
  const uint32_t start = static_cast<uint32_t>(IntArray::get(positions, index));
  const uint32_t end = static_cast<uint32_t>(IntArray::get(positions, index + 1));
  if (partSize <= 0 || end <= start || end - start > uint32_t(kMaxEntrySize)) {
    Log::print("ResourcePack::readSplitPackEntry: entry %d of \"%s\" spans [%u, %u) in parts of "
               "%d bytes",
               index, printableName(name).c_str(), start, end, partSize);
    return nullptr;
  }
  // With parts of 1000 bytes, an entry spanning [2500, 3200) starts in part 2 at byte 500. Its
  // payload is 699 bytes after the header byte: 499 from part 2 and 200 from part 3.
  int32_t part = static_cast<int32_t>(start / uint32_t(partSize));
  const int32_t local = static_cast<int32_t>(start % uint32_t(partSize));
  java_io_InputStream* in = openSplitPart(name, part, bytes, offset);
  int32_t at = in ? positionIn(in) : 0;
  if (in && at > local) {
    // Beyond the entry's start: open the part again.
    closeSplitStream();
    in = openSplitPart(name, part, bytes, offset);
    // Part 0 reopens behind its table, so a start inside the table is still passed and the entry
    // is refused.
    at = in ? positionIn(in) : 0;
    if (at > local) in = nullptr;
  }
  const int32_t h = in && skipExactly(in, local - at) ? readOne(in) : -1;
  ByteArray* out = h >= 0 ? newArrayOrNull<ByteArray>(static_cast<int32_t>(end - start - 1)) : nullptr;
  if (!out) {
    Log::print("ResourcePack::readSplitPackEntry: entry %d of \"%s\" cannot be reached", index,
               printableName(name).c_str());
    return nullptr;
  }
  // The header byte holds both type and compression: 3 is type 3 stored plain, 130 is type 3
  // compressed.
  setWord(kPackEntryTypeWord, h > 126 ? h - 127 : h);
  setWord(kPackEntryCompressedWord, h > 126 ? 1 : 0);
  // The payload, continuing at the start of the next part when one runs out;
  // a part that gives nothing ends the read.
  int32_t got = 0;
  // Starts true so that a header in the last byte of its part still lets the payload begin in the
  // next one.
  bool partGaveBytes = true;
  while (got < out->length) {
    const int32_t r = in->read(out, got, out->length - got);
    if (!clearPending() && r > 0) {
      got += std::min(r, out->length - got);
      partGaveBytes = true;
      continue;
    }
    if (!partGaveBytes) break;
    in = openSplitPart(name, ++part, bytes, offset);
    if (!in) break;
    partGaveBytes = false;
  }
  // Only the stream goes. The name stays for readSplitEntryByIndex, and the next read opens part 0
  // again.
  if (closeAfter == 1) closeSplitStream();
  if (got < out->length) {
    Log::print("ResourcePack::readSplitPackEntry: entry %d of \"%s\" is cut short: %d of %d bytes",
               index, printableName(name).c_str(), got, out->length);
    return nullptr;
  }
  return out;
}

ByteArray* ResourcePack::readSplitEntryByIndex(int32_t index) {
  String* name = splitName();
  return name ? readSplitPackEntry(name, index, 0) : nullptr;
}

void ResourcePack::closeSplitStream() {
  if (java_io_InputStream* in = splitStream()) {
    in->close();
    clearPending();
  }
  setRef(kSplitStreamWord, nullptr);
}

void ResourcePack::closeSplit() {
  closeSplitStream();
  setRef(kSplitNameWord, nullptr);
  setRef(kSplitOffsetsWord, nullptr);
}
