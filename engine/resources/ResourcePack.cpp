/*
 * Finds numbered entries in a pack and turns them into byte arrays or typed arrays, moving one
 * stream forwards through one file at a time. Opening a pack puts its name, header and first
 * offset table into static-store words, and the later calls work from those words. seekPackEntry
 * picks the sub-pack, loads its table when needed, moves the stream to the entry and records its
 * type and compression; the payload must be read next, while the stream still stands on it. Reads
 * on the current stream keep the position word and clear exceptions, while reads on a given stream
 * keep a separate byte count and leave exceptions pending. Where the pack's stream is read the
 * second way, the count is added to the position afterwards, because seekStream trusts that word.
 */
#include "engine/resources/ResourcePack.h"

#include <algorithm>
#include <memory>
#include <new>
#include <string>

#include "engine/resources/LzmaDecoder.h"
#include "engine/resources/ReadSupport.h"
#include "runtime/core/Application.h"
#include "runtime/core/Array.h"
#include "runtime/core/Class.h"
#include "runtime/core/Log.h"
#include "runtime/core/StaticClass.h"
#include "runtime/io/java_io_InputStream.h"
#include "runtime/lang/ConstantStrings.h"
#include "runtime/lang/String.h"
#include "runtime/lang/StringBuffer.h"
#include "runtime/lang/java_lang_System.h"

using namespace resources::detail;

namespace {

constexpr int32_t kDefaultTextConstant = 1;
constexpr int32_t kTextEncodingConstant = 54;
constexpr int32_t kSubPackSeparatorConstant = 225;

// The reader's words that hold runtime objects; declared before any start-up.
struct Registrar {
  // Runs during static initialisation, through gRegistrar below. Each word that this code writes
  // with setRef is in the list, and a new object word has to be added to it; the int words stay
  // out.
  Registrar() {
    StaticClass::declareReferenceWords(
        {ResourcePack::kPackNameWord, ResourcePack::kPackStreamWord,
         ResourcePack::kPackSourceBytesWord, ResourcePack::kPackFirstEntriesWord,
         ResourcePack::kPackOffsetsWord, ResourcePack::kPackSkipBufferWord,
         ResourcePack::kStringListWord, ResourcePack::kSplitStreamWord,
         ResourcePack::kSplitNameWord, ResourcePack::kSplitOffsetsWord});
  }
} gRegistrar;

java_io_InputStream* packStream() { return ref<java_io_InputStream>(ResourcePack::kPackStreamWord); }

std::string packLabel() { return printableName(ResourcePack::packName()); }

// The header and tables of a pack that holds nothing: every entry index is
// out of range.
void forgetPackLayout() {
  // The name and the stream are left alone. An entry count of 0 is enough to make seekPackEntry
  // refuse an index before it looks at the tables.
  setWord(ResourcePack::kPackEntryCountWord, 0);
  setWord(ResourcePack::kPackSubPackCountWord, 0);
  setRef(ResourcePack::kPackFirstEntriesWord, nullptr);
  setRef(ResourcePack::kPackOffsetsWord, nullptr);
  setWord(ResourcePack::kPackSubPackWord, 0);
}

int32_t firstEntry(int32_t k) {
  // The array holds signed 16-bit values, so the mask brings back the unsigned index: entry 40000
  // is stored as -25536 and comes out as 40000 again.
  return ShortArray::get(ref<ShortArray>(ResourcePack::kPackFirstEntriesWord), k) & 0xFFFF;
}

// Opens `name` as the current file: the stream, position 0, and the file's
// size (what the fresh stream has available).
bool openPackFile(String* name) {
  java_io_InputStream* in = ResourcePack::openStream(name);
  clearPending();
  // Stored before the null test, so a failed open leaves no earlier stream behind, and position
  // and size are already 0.
  setRef(ResourcePack::kPackStreamWord, in);
  setWord(ResourcePack::kPackPositionWord, 0);
  setWord(ResourcePack::kPackFileSizeWord, 0);
  if (!in) {
    Log::print("ResourcePack: cannot open \"%s\" (source mode %d)", printableName(name).c_str(),
               ResourcePack::packSourceMode());
    return false;
  }
  // Must be asked before the first byte is read, since it stands for the size of the whole file.
  // readPackOffsets uses it as the upper limit of the offsets, so a size of 0 makes it refuse any
  // offset above 0.
  int32_t size = in->available();
  if (clearPending() || size < 0) size = 0;
  setWord(ResourcePack::kPackFileSizeWord, size);
  return true;
}

// "<name><constant 225><k>".
String* subPackFileName(int32_t k) {
  StringBuffer* b = newObject<StringBuffer>();
  if (!b) return nullptr;
  b->append(ResourcePack::packName());
  b->append(getConstantString(kSubPackSeparatorConstant));
  b->append(k);
  return b->toString();
}

String* currentFileName() {
  const int32_t k = word(ResourcePack::kPackSubPackWord);
  // Sub-pack 0 lives in the pack's own file, so its name carries no suffix.
  return k > 0 ? subPackFileName(k) : ResourcePack::packName();
}

// Reads E, N and the first-entry indexes. On a failure (logged) the pack
// holds nothing.
bool readPackHeader() {
  const int32_t e0 = ResourcePack::readStreamByte(), e1 = ResourcePack::readStreamByte();
  const int32_t n0 = ResourcePack::readStreamByte(), n1 = ResourcePack::readStreamByte();
  // Bytes are 0 to 255 and a missing one is -1, whose sign bit survives the OR, so one test covers
  // all four. A read that threw came back as 0 and does not count as the end here.
  if ((e0 | e1 | n0 | n1) < 0) {
    Log::print("ResourcePack: \"%s\" ends inside its header", packLabel().c_str());
    return false;
  }
  const int32_t entries = e0 | e1 << 8;
  // The count is signed: bytes FF FF give -1 and are refused like 0, which leaves 1 to 32767.
  const int32_t subPacks = static_cast<int16_t>(n0 | n1 << 8);
  if (subPacks <= 0) {
    Log::print("ResourcePack: \"%s\" has %d sub-packs", packLabel().c_str(), subPacks);
    return false;
  }
  ShortArray* first = newArrayOrNull<ShortArray>(subPacks);
  if (!first) {
    Log::print("ResourcePack: no room for the %d sub-packs of \"%s\"", subPacks, packLabel().c_str());
    return false;
  }
  int32_t previous = 0;
  for (int32_t k = 0; k < subPacks; ++k) {
    const int32_t b0 = ResourcePack::readStreamByte(), b1 = ResourcePack::readStreamByte();
    if ((b0 | b1) < 0) {
      Log::print("ResourcePack: \"%s\" ends inside its header", packLabel().c_str());
      return false;
    }
    const int32_t v = b0 | b1 << 8;
    // Equal neighbours are allowed and mean a sub-pack without entries. With 10 entries, 0, 4, 4,
    // 10 passes, while 0, 6, 4 fails at sub-pack 2. This order keeps the entry counts in
    // readPackOffsets from going negative and lets seekPackEntry search from the end.
    if ((k == 0 && v != 0) || v < previous || v > entries) {
      Log::print("ResourcePack: \"%s\": sub-pack %d starts at entry %d; the first entries must "
                 "ascend from 0 to at most %d",
                 packLabel().c_str(), k, v, entries);
      return false;
    }
    ShortArray::set(first, k, static_cast<int16_t>(v));
    previous = v;
  }
  // The words are set after the last check, so a header that fails halfway leaves none of its
  // values in them.
  setWord(ResourcePack::kPackEntryCountWord, entries);
  setWord(ResourcePack::kPackSubPackCountWord, subPacks);
  setRef(ResourcePack::kPackFirstEntriesWord, first);
  return true;
}

// Reopens the files of sub-pack k as the current one; the offset table is
// read again when asked (or when there is none).
bool reopenSubPack(int32_t k, bool readOffsets) {
  if (k == 0) {
    // Sub-pack 0 is the pack itself: open it afresh (header and offsets).
    // In-memory bytes still held are reopened; dropped ones leave the
    // archive to serve the name.
    String* name = ResourcePack::packName();
    // Taken into locals first, because openPack calls closePack, which clears the bytes word in
    // in-memory mode.
    ByteArray* bytes = ref<ByteArray>(ResourcePack::kPackSourceBytesWord);
    const int32_t offset = word(ResourcePack::kPackSourceOffsetWord);
    // openPack returns at once when the name is the one already held, so the word is cleared to
    // force a real reopening.
    setRef(ResourcePack::kPackNameWord, nullptr);
    if (!bytes || ResourcePack::packSourceMode() != ResourcePack::kSourceBytes) {
      // The switch to the archive lasts: later opens also use this mode until it is set again.
      ResourcePack::setPackSourceMode(ResourcePack::kSourceArchive);
      bytes = nullptr;
    }
    ResourcePack::openPack(name, bytes, bytes ? offset : 0);
    // openPack returns nothing, so success is read from the two tables it should have filled.
    return ResourcePack::packReady();
  }
  if (!openPackFile(subPackFileName(k))) return false;
  // A kept table leaves the stream at position 0, a table read leaves it behind the table.
  // seekStream copes with both, since it works from the position word.
  if (readOffsets || !ref<IntArray>(ResourcePack::kPackOffsetsWord)) return ResourcePack::readPackOffsets();
  return true;
}

// Positions and counts add as unsigned 32-bit values (they wrap, never
// overflow).
uint32_t u32(int32_t v) { return static_cast<uint32_t>(v); }
void addTo(int w, int32_t n) { setWord(w, static_cast<int32_t>(u32(word(w)) + u32(n))); }

}  // namespace

namespace resources::detail {

std::string printableName(String* name) {
  if (!name || name->header.isFreed()) return "(null)";
  std::string out;
  const uint16_t* units = name->units();
  // At most 120 units are copied, which bounds the length of a log line.
  const int32_t n = std::min(name->length(), 120);
  for (int32_t i = 0; i < n; ++i) {
    const uint16_t u = units[i];
    out.push_back(u >= 0x20 && u < 0x7F ? char(u) : '?');
  }
  return out;
}

}  // namespace resources::detail

// ---- the state words ---------------------------------------------------------------

int32_t ResourcePack::packSourceMode() { return word(kPackSourceModeWord); }
// Takes effect at the next openStream. A stream already open goes on as it is, but going back in
// the file reopens it in the new mode.
void ResourcePack::setPackSourceMode(int32_t mode) { setWord(kPackSourceModeWord, mode); }
String* ResourcePack::packName() { return ref<String>(kPackNameWord); }
int32_t ResourcePack::packPosition() { return word(kPackPositionWord); }
int32_t ResourcePack::packEntryCount() { return word(kPackEntryCountWord); }
int32_t ResourcePack::packSubPackCount() { return word(kPackSubPackCountWord); }
int32_t ResourcePack::packEntryType() { return word(kPackEntryTypeWord); }
bool ResourcePack::packEntryCompressed() { return word(kPackEntryCompressedWord) != 0; }
int32_t ResourcePack::streamBytesRead() { return word(kStreamBytesReadWord); }
void ResourcePack::setStreamBytesRead(int32_t n) { setWord(kStreamBytesReadWord, n); }

bool ResourcePack::packReady() {
  // Says nothing about the stream: closePack keeps both tables, so this can be true while no
  // stream is open. A pack of 0 entries can be ready too, as its table still holds one offset.
  return ref<ShortArray>(kPackFirstEntriesWord) && ref<IntArray>(kPackOffsetsWord);
}

// ---- reads on the current stream ----------------------------------------------------------

int32_t ResourcePack::readStreamByte() {
  java_io_InputStream* in = packStream();
  if (!in) return -1;
  int32_t c = in->read();
  // Replaced before the test below, so a read that threw moves the position by one, and callers
  // that test for a negative value see just the end of the stream.
  if (clearPending()) c = 0;
  if (c >= 0) addTo(kPackPositionWord, 1);
  return c;
}

int32_t ResourcePack::readStreamShortLE() {
  // Read in its own statement because C++ does not fix the order in which the operands of | are
  // evaluated. Bytes 34 12 give 0x1234. A missing byte counts as 255, so the result is not
  // negative at the end of the stream.
  const int32_t lo = readStreamByte() & 0xFF;
  return lo | (readStreamByte() & 0xFF) << 8;
}

int32_t ResourcePack::readStreamIntLE() {
  uint32_t v = 0;
  // The bytes are joined as unsigned values, so shifting the fourth one into the top bits cannot
  // overflow a signed int: 78 56 34 12 gives 0x12345678.
  for (int k = 0; k < 4; ++k) v |= u32(readStreamByte() & 0xFF) << (8 * k);
  return static_cast<int32_t>(v);
}

int32_t ResourcePack::readStreamFully(ByteArray* buf, int32_t off, int32_t len) {
  java_io_InputStream* in = packStream();
  if (!in || len <= 0 || !java_io_InputStream::checkRange(buf, off, len, "readStreamFully")) return 0;
  int32_t n = 0;
  while (n < len) {
    // One read may bring fewer bytes than asked for, so the loop goes on with the rest. What came
    // before an end or a throw still counts towards the position.
    const int32_t r = in->read(buf, off + n, len - n);
    if (clearPending() || r <= 0) break;
    n += std::min(r, len - n);
  }
  addTo(kPackPositionWord, n);
  return n;
}

void ResourcePack::skipStream(int32_t n) {
  java_io_InputStream* in = packStream();
  if (n <= 0 || !in) return;
  if (packSourceMode() == kSourceBytes) {
    int64_t left = n;
    while (left > 0) {
      const int64_t r = in->skip(left);
      if (clearPending() || r <= 0) break;
      left -= r;
    }
    // The position moves by what was really skipped: for n = 100 with 60 bytes skipped before the
    // stream gives 0, left is 40 and 60 is added. Should skip report more than it was asked for,
    // left goes below 0 and is taken as 0.
    addTo(kPackPositionWord, static_cast<int32_t>(n - std::max<int64_t>(left, 0)));
    return;
  }
  // Made on first use and kept for later skips; its contents are thrown away.
  ByteArray* scratch = ref<ByteArray>(kPackSkipBufferWord);
  if (!scratch) {
    scratch = newArrayOrNull<ByteArray>(kSkipChunk);
    if (!scratch) return;
    setRef(kPackSkipBufferWord, scratch);
  }
  while (n > 0) {
    const int32_t chunk = std::min(n, kSkipChunk);
    // A skip of 600 runs as 256, 256 and 88 bytes. readStreamFully moves the position itself, so
    // nothing is added here.
    if (readStreamFully(scratch, 0, chunk) < chunk) return;  // the stream ended
    n -= chunk;
  }
}

void ResourcePack::closeStream() {
  if (java_io_InputStream* in = packStream()) {
    in->close();
    clearPending();
  }
  // Name, tables and file size stay, which lets a later seek open the same file again without a
  // new openPack.
  setRef(kPackStreamWord, nullptr);
  setWord(kPackPositionWord, 0);
}

// ---- reads on a given stream -------------------------------------------------------------

int32_t ResourcePack::readByte(java_io_InputStream* in) {
  if (!nullCheck(in)) return -1;
  const int32_t c = in->read();
  // The 0 is no data byte and is not counted; a caller has to test for the pending exception
  // before using it.
  if (Application::getPendingException()) return 0;
  if (c >= 0) addTo(kStreamBytesReadWord, 1);
  return c;
}

int32_t ResourcePack::readShortLE(java_io_InputStream* in) {
  const int32_t lo = readByte(in) & 0xFF;
  // Stops here so that the second byte is not read while an exception is pending.
  if (Application::getPendingException()) return 0;
  return lo | (readByte(in) & 0xFF) << 8;
}

int32_t ResourcePack::readIntLE(java_io_InputStream* in) {
  uint32_t v = 0;
  for (int k = 0; k < 4; ++k) {
    v |= u32(readByte(in) & 0xFF) << (8 * k);
    if (Application::getPendingException()) return 0;
  }
  return static_cast<int32_t>(v);
}

int32_t ResourcePack::readFully(java_io_InputStream* in, ByteArray* buf, int32_t off, int32_t len) {
  if (!nullCheck(in) || len <= 0 || !java_io_InputStream::checkRange(buf, off, len, "readFully"))
    return 0;
  int32_t n = 0;
  while (n < len) {
    const int32_t r = in->read(buf, off + n, len - n);
    if (Application::getPendingException() || r <= 0) break;
    n += std::min(r, len - n);
  }
  // Bytes that came before a throw are counted too, so a caller that adds this count to the pack
  // position stays in step with the stream.
  addTo(kStreamBytesReadWord, n);
  return n;
}

// ---- packs ------------------------------------------------------------------------------

java_io_InputStream* ResourcePack::openStream(String* name) {
  switch (packSourceMode()) {
    case kSourceArchive:
      return Class::getResourceAsStream(name);
    case kSourceBytes: {
      ByteArray* bytes = ref<ByteArray>(kPackSourceBytesWord);
      const int32_t offset = word(kPackSourceOffsetWord);
      if (!bytes) return nullptr;
      // An offset equal to the length passes and gives a stream without bytes. With 100 bytes and
      // offset 20 the stream has 80, and position 0 of the pack file is byte 20 of the array.
      if (offset < 0 || offset > bytes->length) {
        Log::print("ResourcePack: the in-memory source starts at %d of %d bytes", offset,
                   bytes->length);
        return nullptr;
      }
      return newObject<java_io_ByteArrayInputStream>(bytes, offset, bytes->length - offset);
    }
    default:
      return nullptr;
  }
}

void ResourcePack::openPack(String* name, ByteArray* bytes, int32_t offset) {
  CallTraceScope trace("ResourcePack::openPack()");
  String* open = packName();
  // The name alone decides, compared by its text; the bytes, the offset and the source mode are
  // not looked at.
  if (open && name && open->compareTo(name) == 0) return;
  // Has to come before the source words are set: in in-memory mode it clears the bytes word and
  // would drop the new source.
  closePack();
  setRef(kPackNameWord, name);
  setRef(kPackSourceBytesWord, bytes);
  setWord(kPackSourceOffsetWord, offset);
  // Done before the open, so that a file that does not open cannot leave the previous pack's
  // tables under the new name.
  forgetPackLayout();
  if (!openPackFile(name)) return;
  if (!readPackHeader()) {
    forgetPackLayout();
    closeStream();
    return;
  }
  setWord(kPackSubPackWord, 0);
  // Relies on the stream standing right behind the header, where the table of sub-pack 0 begins.
  // If the table is refused the stream stays open, and seekPackEntry then answers -1 for its
  // entries without reading it again.
  readPackOffsets();
}

void ResourcePack::openPack(String* name) {
  // The mode changes even when the call below finds the pack already open and returns at once.
  setPackSourceMode(kSourceArchive);
  openPack(name, nullptr, 0);
}

void ResourcePack::closePack() {
  closeStream();
  // Once the bytes are gone, reopening sub-pack 0 falls back to the archive. Name, tables and
  // sub-pack number are kept for that.
  if (packSourceMode() == kSourceBytes) setRef(kPackSourceBytesWord, nullptr);
  java_lang_System::gc();
}

bool ResourcePack::seekStream(int32_t target) {
  const int32_t position = packPosition();
  if (target == position && packStream()) return true;
  // The stream goes forwards only. From position 500, target 800 skips 300 bytes, while target 200
  // reopens the file and skips 200 from its start.
  if (target < position || !packStream()) {
    closeStream();
    if (!openPackFile(currentFileName())) return false;
    skipStream(target);
  } else {
    skipStream(target - position);
  }
  // skipStream reports no result, so a file that ended early shows up as a position short of the
  // target.
  if (packPosition() != target) {
    Log::print("ResourcePack: \"%s\" ends before position %d", packLabel().c_str(), target);
    return false;
  }
  return true;
}

bool ResourcePack::readPackOffsets() {
  // Cleared first, so each failure below leaves no table, which packReady and seekPackEntry take
  // as unusable.
  setRef(kPackOffsetsWord, nullptr);
  ShortArray* first = ref<ShortArray>(kPackFirstEntriesWord);
  const int32_t k = word(kPackSubPackWord);
  const int32_t subPacks = packSubPackCount();
  if (!first || k < 0 || k >= subPacks) return false;
  const int32_t begin = firstEntry(k);
  // The last sub-pack ends at the pack's entry count. With 10 entries and first entries 0 and 4,
  // sub-pack 0 holds 4 entries and sub-pack 1 holds 6.
  const int32_t end = k + 1 < subPacks ? firstEntry(k + 1) : packEntryCount();
  const int32_t count = end - begin;  // the header made sure it is not negative
  // One slot more than there are entries, since an entry's size is the next offset minus its own
  // and the last entry needs an end as well.
  IntArray* offsets = newArrayOrNull<IntArray>(count + 1);
  if (!offsets) {
    Log::print("ResourcePack: no room for the offsets of sub-pack %d of \"%s\"", k,
               packLabel().c_str());
    return false;
  }
  const uint32_t fileSize = u32(word(kPackFileSizeWord));
  uint32_t previous = 0;
  for (int32_t j = 0; j <= count; ++j) {
    int32_t b[4];
    for (int32_t& x : b) x = readStreamByte();
    if ((b[0] | b[1] | b[2] | b[3]) < 0) {
      Log::print("ResourcePack: sub-pack %d of \"%s\" ends inside its offset table", k,
                 packLabel().c_str());
      return false;
    }
    const uint32_t v = u32(b[0]) | u32(b[1]) << 8 | u32(b[2]) << 16 | u32(b[3]) << 24;
    // Compared as unsigned, so an offset with its top bit set counts as huge and is refused. The
    // file size fits a signed int, so what passes is not negative after the cast below. Equal
    // offsets are allowed and mark an empty entry.
    if (v > fileSize || v < previous) {
      Log::print("ResourcePack: sub-pack %d of \"%s\": offset %u of entry %d %s", k,
                 packLabel().c_str(), v, begin + j,
                 v > fileSize ? "lies beyond the file" : "falls below the one before");
      return false;
    }
    IntArray::set(offsets, j, static_cast<int32_t>(v));
    previous = v;
  }
  setRef(kPackOffsetsWord, offsets);
  return true;
}

namespace {
ResourcePack::EntryObserver gEntryObserver = nullptr;
}

void ResourcePack::setEntryObserver(EntryObserver observer) { gEntryObserver = observer; }

int32_t ResourcePack::seekPackEntry(int32_t i) {
  CallTraceScope trace("ResourcePack::seekPackEntry()");
  // Called before the range check, so indexes that are then refused are reported as well.
  if (gEntryObserver) gEntryObserver(packName(), i);
  const int32_t entries = packEntryCount();
  if (i < 0 || i >= entries) {
    Log::print("ResourcePack::seekPackEntry: no entry %d in \"%s\" of %d entries", i,
               packLabel().c_str(), entries);
    return -1;
  }
  // Finds the last sub-pack that starts at or before i, which steps over empty ones: with first
  // entries 0, 4, 4, entry 3 is in sub-pack 0 and entry 4 in sub-pack 2. The search ends at 0,
  // whose first entry is 0.
  int32_t k = packSubPackCount() - 1;
  while (k > 0 && firstEntry(k) > i) --k;
  if (k != word(kPackSubPackWord)) {
    // Another file: its table replaces this one's.
    setRef(kPackOffsetsWord, nullptr);
    // Set before the reopening, because readPackOffsets takes the sub-pack number from this word.
    setWord(kPackSubPackWord, k);
    closePack();
    if (!reopenSubPack(k, true)) return -1;
  } else if (!packStream()) {
    if (!reopenSubPack(k, false)) return -1;
  }
  // An open file without a table: the table did not hold together (logged
  // when it was read); the file is not read again until it is closed.
  IntArray* offsets = ref<IntArray>(kPackOffsetsWord);
  const int32_t j = i - firstEntry(k);
  // The entry count is read again because reopening sub-pack 0 reads the header afresh, possibly
  // from another source. Slot j + 1 must exist, as the size below needs both offsets.
  if (!offsets || i >= packEntryCount() || j < 0 || j + 1 >= offsets->length) {
    Log::print("ResourcePack::seekPackEntry: entry %d of \"%s\" cannot be reached", i,
               packLabel().c_str());
    return -1;
  }
  const int32_t start = IntArray::get(offsets, j);
  // Includes the header byte. Offsets 100, 100, 131 make the first entry empty and give the second
  // 31 bytes, of which 30 are payload.
  const int32_t size = IntArray::get(offsets, j + 1) - start;
  if (!seekStream(start)) return -1;
  // Cleared before the early return, so an empty entry is not handed to the LZMA decoder after a
  // compressed one. The type word keeps its earlier value in that case.
  setWord(kPackEntryCompressedWord, 0);
  if (size < 1) return size;
  const int32_t h = readStreamByte();
  if (h < 0) {
    Log::print("ResourcePack::seekPackEntry: \"%s\" ends inside entry %d", packLabel().c_str(), i);
    return -1;
  }
  setWord(kPackEntryTypeWord, h);
  // A header of 5 is a stored payload of type 5; 127 is a compressed one of type 0 and 130 a
  // compressed one of type 3.
  if (h > 126) {
    setWord(kPackEntryTypeWord, h - 127);
    setWord(kPackEntryCompressedWord, 1);
  }
  return size - 1;
}

ByteArray* ResourcePack::readPackPayload(int32_t size) {
  if (size < 0) return nullptr;
  if (packEntryCompressed()) {
    // The decoder reads through readFully, which moves the stream but not the position word. The
    // growth of the count is added afterwards, also when decoding fails: from 40 to 940 the
    // position moves 900. The unsigned subtraction stays right if the count wraps.
    const int32_t before = streamBytesRead();
    ByteArray* out = lzmaDecodeEntry(packStream(), size);
    addTo(kPackPositionWord, static_cast<int32_t>(u32(streamBytesRead()) - u32(before)));
    return out;
  }
  ByteArray* bytes = newArrayOrNull<ByteArray>(size);
  if (!bytes) {
    Log::print("ResourcePack: no room for an entry of %d bytes of \"%s\"", size, packLabel().c_str());
    return nullptr;
  }
  const int32_t n = readStreamFully(bytes, 0, size);
  if (n < size) {
    Log::print("ResourcePack: \"%s\" ends inside an entry: %d of its %d bytes were there",
               packLabel().c_str(), n, size);
    return nullptr;
  }
  return bytes;
}

ByteArray* ResourcePack::readPackEntry(int32_t i) {
  CallTraceScope trace("ResourcePack::readPackEntry()");
  const int32_t size = seekPackEntry(i);
  if (size < 0) return nullptr;
  ByteArray* bytes = readPackPayload(size);
  if (!bytes) Log::print("ResourcePack::readPackEntry: entry %d of \"%s\" gives null", i, packLabel().c_str());
  return bytes;
}

Object* ResourcePack::readPackArray(int32_t i) {
  CallTraceScope trace("ResourcePack::readPackArray()");
  const int32_t size = seekPackEntry(i);
  if (size < 0) return nullptr;
  if (size == 0) {
    Log::print("ResourcePack::readPackArray: entry %d of \"%s\" is empty", i, packLabel().c_str());
    return nullptr;
  }
  // Started from 0 so that the count after a stored entry is the number of bytes taken from the
  // pack stream.
  setStreamBytesRead(0);
  Object* value = nullptr;
  if (packEntryCompressed()) {
    // readPackPayload moves the position itself. The reads on the decoded bytes are counted too,
    // but they come from memory and must not be added to it.
    ByteArray* bytes = readPackPayload(size);
    auto* in = bytes ? newObject<java_io_ByteArrayInputStream>(bytes) : nullptr;
    value = in ? readTypedArray(in) : nullptr;
  } else {
    // Read through a stream limited to the entry: a value that claims more
    // than the entry holds ends at the entry, not in the next one.
    auto* in = newObject<javax_microedition_io_ResourceInputStream>(packStream(), size);
    value = in ? readTypedArray(in) : nullptr;
    // Added whether or not a value came out. Bytes of the entry that were not read stay in the
    // stream, and the next seek starts from this position.
    addTo(kPackPositionWord, streamBytesRead());
  }
  if (!value) Log::print("ResourcePack::readPackArray: entry %d of \"%s\" gives null", i, packLabel().c_str());
  return value;
}

// ---- LZMA entries --------------------------------------------------------------------------

ByteArray* ResourcePack::lzmaDecodeEntry(java_io_InputStream* in, int32_t len) {
  CallTraceScope trace("ResourcePack::lzmaDecodeEntry()");
  ByteArray* input = newArrayOrNull<ByteArray>(len);
  if (!input) {
    Log::print("ResourcePack::lzmaDecodeEntry: no room for a payload of %d bytes", len);
    return nullptr;
  }
  const int32_t n = readFully(in, input, 0, len);
  // readFully leaves an exception pending; it is cleared here and treated like a payload that
  // ended early.
  if (clearPending() || n < len) {
    Log::print("ResourcePack::lzmaDecodeEntry: the payload is cut short: %d of %d bytes", n, len);
    return nullptr;
  }
  LzmaHeader header;
  // Read first because it gives the size of the output and of the probability table.
  // kMaxEntrySize, 15728640 bytes, is passed as the limit before anything of that size is
  // allocated.
  LzmaResult r = lzmaReadHeader(reinterpret_cast<const uint8_t*>(input->elements()), size_t(len),
                                kMaxEntrySize, &header);
  if (r != LzmaResult::ok) {
    Log::print("ResourcePack::lzmaDecodeEntry: %s", lzmaResultText(r));
    return nullptr;
  }
  ByteArray* output = newArrayOrNull<ByteArray>(header.unpackedSize);
  // The nothrow form gives null when memory is short, which the test below catches together with a
  // missing output array. The owner frees the table on each return.
  std::unique_ptr<uint16_t[]> probs(new (std::nothrow) uint16_t[lzmaProbCount(header)]);
  if (!output || !probs) {
    Log::print("ResourcePack::lzmaDecodeEntry: no room to decode %d bytes", header.unpackedSize);
    return nullptr;
  }
  // No allocation from here to the end of the decode: both blocks stay put.
  r = lzmaDecode(reinterpret_cast<const uint8_t*>(input->elements()), size_t(len), header,
                 probs.get(), reinterpret_cast<uint8_t*>(output->elements()));
  // Freed, and the collection requested, before the result is tested, so a failed decode gives its
  // table back as well.
  probs.reset();
  java_lang_System::gc();
  if (r != LzmaResult::ok) {
    Log::print("ResourcePack::lzmaDecodeEntry: %s", lzmaResultText(r));
    return nullptr;
  }
  return output;
}

// ---- string lists -------------------------------------------------------------------------

void ResourcePack::loadStringList(String* name) {
  CallTraceScope trace("ResourcePack::loadStringList()");
  if (ref<ObjectArray>(kStringListWord)) return;
  // The list is read with the current-stream reads, so its stream borrows the stream and position
  // words until they are restored below. The file size word is not touched, because openStream is
  // called directly.
  java_io_InputStream* saved = packStream();
  const int32_t savedPosition = packPosition();
  java_io_InputStream* in = openStream(name);
  clearPending();
  if (!in) {
    Log::print("ResourcePack::loadStringList: cannot open \"%s\"", printableName(name).c_str());
    return;
  }
  setRef(kPackStreamWord, in);
  setWord(kPackPositionWord, 0);
  ObjectArray* list = nullptr;
  // The file is one count byte, then for each string one length byte and its bytes, so both stop
  // at 255. A count of 2, a length of 3 with abc, then a length of 0 gives abc and an empty
  // string.
  const int32_t count = readStreamByte();
  if (count < 0) {
    Log::print("ResourcePack::loadStringList: \"%s\" holds no count", printableName(name).c_str());
  } else if (!(list = newArrayOrNull<ObjectArray>(count))) {
    Log::print("ResourcePack::loadStringList: no room for %d strings", count);
  }
  for (int32_t i = 0; list && i < count; ++i) {
    const int32_t length = readStreamByte();
    ByteArray* record = length >= 0 ? newArrayOrNull<ByteArray>(length) : nullptr;
    if (!record || readStreamFully(record, 0, length) < length) {
      Log::print("ResourcePack::loadStringList: \"%s\" ends inside string %d of %d",
                 printableName(name).c_str(), i, count);
      // One broken record drops the whole list. The list word stays empty, so a later call tries
      // the file again.
      list = nullptr;
      break;
    }
    ObjectArray::set(list, i, record);
  }
  in->close();
  clearPending();
  setRef(kPackStreamWord, saved);
  setWord(kPackPositionWord, savedPosition);
  if (list) setRef(kStringListWord, list);
}

String* ResourcePack::getListString(int32_t i) {
  ObjectArray* list = ref<ObjectArray>(kStringListWord);
  if (!list || i < 0 || i >= list->length) return getConstantString(kDefaultTextConstant);
  ByteArray* record = static_cast<ByteArray*>(ObjectArray::get(list, i));
  if (!record) return getConstantString(kDefaultTextConstant);
  // The list keeps raw bytes, so each call decodes the record again and makes a new String.
  return newObject<String>(record, getConstantString(kTextEncodingConstant));
}
