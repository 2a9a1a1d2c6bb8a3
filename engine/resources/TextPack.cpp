/*
 * Loads packs of strings into 32 slots and hands them out by a number that combines slot and
 * index. A load goes from a resource pack entry through parseTextPack, which checks the data and
 * stores offsets and raw bytes, to cacheTextPack, which turns them into String objects and drops
 * the raw form. Entry and slot are separate numbers: the caller picks the entry, the data names
 * its slot, and a table links the two for unloading. The tables live in static words and are made
 * on first use. The encoding must be set before a load, since cached strings are not decoded
 * again.
 */
#include "engine/resources/TextPack.h"

#include <algorithm>
#include <string>

#include "engine/resources/ReadSupport.h"
#include "engine/resources/ResourcePack.h"
#include "runtime/core/Application.h"
#include "runtime/core/Array.h"
#include "runtime/core/Log.h"
#include "runtime/core/StaticClass.h"
#include "runtime/io/java_io_InputStream.h"
#include "runtime/lang/ConstantStrings.h"
#include "runtime/lang/String.h"
#include "runtime/lang/java_lang_System.h"

using namespace resources::detail;

namespace {

// Returned by decodeUtf8 in place of text it cannot decode.
constexpr int32_t kDefaultTextConstant = 1;

// Its constructor runs during static initialization and declares the words that hold objects. A
// new word holding an object belongs in this list.
struct Registrar {
  Registrar() {
    StaticClass::declareReferenceWords({TextPack::kSlotOfEntryWord, TextPack::kCountsWord,
                                        TextPack::kOffsetsWord, TextPack::kDataWord,
                                        TextPack::kStringsWord, TextPack::kTextEncodingWord});
  }
} gRegistrar;

IntArray* slotOfEntry() { return ref<IntArray>(TextPack::kSlotOfEntryWord); }
IntArray* counts() { return ref<IntArray>(TextPack::kCountsWord); }
ObjectArray* table(int w) { return ref<ObjectArray>(w); }
// The cast is unchecked, so T must be the type kept under w. The tables must exist and the slot
// must be valid.
template <class T>
T* slotEntry(int w, int32_t slot) {
  return static_cast<T*>(ObjectArray::get(table(w), slot));
}

bool validSlot(int32_t slot) { return slot >= 0 && slot < TextPack::kSlots; }

// The five tables, made together on first use; false (logged) when the
// heaps cannot hold them.
bool ensureTables() {
  // One table stands for all five, which is why its word is set last, after the other four.
  if (slotOfEntry()) return true;
  IntArray* entries = newArrayOrNull<IntArray>(TextPack::kSlots);
  IntArray* perSlot = newArrayOrNull<IntArray>(TextPack::kSlots);
  ObjectArray* offsets = newArrayOrNull<ObjectArray>(TextPack::kSlots);
  ObjectArray* data = newArrayOrNull<ObjectArray>(TextPack::kSlots);
  ObjectArray* strings = newArrayOrNull<ObjectArray>(TextPack::kSlots);
  if (!entries || !perSlot || !offsets || !data || !strings) {
    Log::print("TextPack: no room for the text tables");
    return false;
  }
  // 0 is a valid slot, so -1 marks an entry that is not loaded.
  for (int32_t i = 0; i < TextPack::kSlots; ++i) IntArray::set(entries, i, -1);
  setRef(TextPack::kCountsWord, perSlot);
  setRef(TextPack::kOffsetsWord, offsets);
  setRef(TextPack::kDataWord, data);
  setRef(TextPack::kStringsWord, strings);
  setRef(TextPack::kSlotOfEntryWord, entries);
  return true;
}

void loadEntry(String* packName, int32_t entry, bool buffered) {
  CallTraceScope trace("TextPack::loadTextPack()");
  if (entry < 0 || entry >= TextPack::kSlots) {
    Log::print("TextPack::loadTextPack: entry %d is not a text-pack entry (0-31)", entry);
    return;
  }
  // Done first, because the new data may name another slot and the link to the old one would then
  // be lost.
  TextPack::unloadTextPack(entry);
  ResourcePack::openPack(packName);
  const int32_t size = ResourcePack::seekPackEntry(entry);
  int32_t slot = -1;
  if (size >= 0) {
    java_io_InputStream* in = nullptr;
    // Only an entry stored plain can be parsed straight from the pack's stream; a compressed one
    // goes through readPackPayload.
    if (buffered || ResourcePack::packEntryCompressed()) {
      ByteArray* bytes = ResourcePack::readPackPayload(size);
      if (bytes) in = newObject<java_io_ByteArrayInputStream>(bytes);
    } else {
      // Only the entry's own bytes.
      in = newObject<javax_microedition_io_ResourceInputStream>(
          ref<java_io_InputStream>(ResourcePack::kPackStreamWord), size);
    }
    if (in) slot = TextPack::parseTextPack(in);
    if (slot >= 0) IntArray::set(slotOfEntry(), entry, slot);
  }
  ResourcePack::closePack();
  // Caching needs only the tables, so the pack is already closed by now.
  if (slot >= 0) TextPack::cacheTextPack(slot);
}

}  // namespace

String* TextPack::textEncoding() { return ref<String>(kTextEncodingWord); }
// Affects only strings decoded afterwards; those already cached stay as they are.
void TextPack::setTextEncoding(String* encoding) { setRef(kTextEncodingWord, encoding); }

void TextPack::loadTextPack(String* packName, int32_t entry) { loadEntry(packName, entry, false); }

void TextPack::loadTextPackBuffered(String* packName, int32_t entry) { loadEntry(packName, entry, true); }

void TextPack::loadTextPackFromTextFile(int32_t entry) {
  loadTextPack(getConstantString(kTextFileConstant), entry);
}

// Everything is read and checked into local arrays first, and the slot's table entries are written
// only at the end. The strings stay undecoded until cacheTextPack runs; until then getString
// decodes on each call.
int32_t TextPack::parseTextPack(java_io_InputStream* in) {
  CallTraceScope trace("TextPack::parseTextPack()");
  if (!ensureTables()) return -1;
  CheckedReader r(in);
  const int32_t slot = r.u8();
  const int32_t declared = r.i32();
  if (r.failed()) {
    Log::print("TextPack::parseTextPack: %s", r.why().c_str());
    return -1;
  }
  if (!validSlot(slot)) {
    Log::print("TextPack::parseTextPack: slot %d is not below %d", slot, kSlots);
    return -1;
  }
  if (declared < 0) {
    Log::print("TextPack::parseTextPack: slot %d claims %d strings", slot, declared);
    return -1;
  }
  // An id has ten bits for the index, so strings past 1023 could not be addressed.
  const int32_t count = std::min(declared, kMaxStrings);
  if (declared > kMaxStrings) {
    Log::print("TextPack::parseTextPack: slot %d keeps the first %d of its %d strings", slot,
               kMaxStrings, declared);
  }
  // One more than the strings: element 0 is the start of the first string and is left at 0.
  IntArray* offsets = newArrayOrNull<IntArray>(count + 1);
  if (!offsets) {
    Log::print("TextPack::parseTextPack: no room for %d offsets", count + 1);
    return -1;
  }
  // Every end offset is read, those past the kept strings too, so that the
  // data is taken from where it begins.
  int32_t previous = 0;
  for (int32_t i = 0; i < declared; ++i) {
    const int32_t end = r.i32();
    if (r.failed()) break;
    // Equal ends are allowed and mean an empty string: ends 5, 5, 12 give lengths 5, 0 and 7. As
    // `previous` starts at 0, this also refuses a negative first end.
    if (end < previous) {
      Log::print("TextPack::parseTextPack: slot %d: string %d ends at %d, before its start %d", slot,
                 i, end, previous);
      return -1;
    }
    if (i < count) IntArray::set(offsets, i + 1, end);
    previous = end;
  }
  // The end of the last kept string, so the text of dropped strings is not read.
  const int32_t size = IntArray::get(offsets, count);
  if (r.failed()) {
    Log::print("TextPack::parseTextPack: slot %d: %s", slot, r.why().c_str());
    return -1;
  }
  // Checked before the array is made, so a false size cannot cause a huge allocation.
  if (size > ResourcePack::kMaxEntrySize || !r.holds(size)) {
    Log::print("TextPack::parseTextPack: slot %d claims %d bytes of text; the data is shorter", slot,
               size);
    return -1;
  }
  ByteArray* data = newArrayOrNull<ByteArray>(size);
  if (!data) {
    Log::print("TextPack::parseTextPack: no room for %d bytes of text", size);
    return -1;
  }
  if (!r.fully(data, 0, size)) {
    Log::print("TextPack::parseTextPack: slot %d: the text is cut short: %s", slot, r.why().c_str());
    return -1;
  }
  IntArray::set(counts(), slot, count);
  ObjectArray::set(table(kOffsetsWord), slot, offsets);
  ObjectArray::set(table(kDataWord), slot, data);
  // The slot's earlier strings, if any, are replaced.
  ObjectArray::set(table(kStringsWord), slot, nullptr);
  return slot;
}

String* TextPack::getString(int32_t id) {
  // Id 2053 is slot 2, index 5. A negative id gives a negative slot, which counts as holding no
  // strings and is refused below.
  const int32_t slot = id >> 10;
  const int32_t index = id & 0x3FF;
  const int32_t count = validSlot(slot) && counts() ? IntArray::get(counts(), slot) : 0;
  if (index >= count) {
    Log::print("TextPack::getString: no text %d: slot %d holds %d strings", id, slot, count);
    return nullptr;
  }
  // The cached path allocates nothing. An empty string was cached as null and comes back as null.
  if (ObjectArray* strings = slotEntry<ObjectArray>(kStringsWord, slot)) {
    return static_cast<String*>(ObjectArray::get(strings, index));
  }
  IntArray* offsets = slotEntry<IntArray>(kOffsetsWord, slot);
  ByteArray* data = slotEntry<ByteArray>(kDataWord, slot);
  if (!offsets || !data) {
    Log::print("TextPack::getString: no text %d: slot %d holds no data", id, slot);
    return nullptr;
  }
  const int32_t start = IntArray::get(offsets, index);
  const int32_t end = IntArray::get(offsets, index + 1);
  if (start == end) return nullptr;
  // A new String on each call, as long as the slot is not cached.
  return newObject<String>(data, start, end - start, textEncoding());
}

String* TextPack::getStringInSlot(int32_t slot, int32_t index) { return getString(textId(slot, index)); }

void TextPack::unloadTextPack(int32_t entry) {
  IntArray* entries = slotOfEntry();
  if (!entries || entry < 0 || entry >= kSlots) return;
  const int32_t slot = IntArray::get(entries, entry);
  // Never loaded or already unloaded, so a repeated call does nothing.
  if (slot == -1) return;
  if (validSlot(slot)) {
    if (ObjectArray* strings = slotEntry<ObjectArray>(kStringsWord, slot)) {
      for (int32_t i = 0; i < strings->length; ++i) ObjectArray::set(strings, i, nullptr);
    }
    ObjectArray::set(table(kStringsWord), slot, nullptr);
    ObjectArray::set(table(kOffsetsWord), slot, nullptr);
    ObjectArray::set(table(kDataWord), slot, nullptr);
    // With a count of 0, getString refuses each index of the slot before it looks at the other
    // tables.
    IntArray::set(counts(), slot, 0);
  }
  IntArray::set(entries, entry, -1);
}

void TextPack::unloadAllTextPacks() {
  for (int32_t entry = 0; entry < kSlots; ++entry) unloadTextPack(entry);
}

void TextPack::cacheTextPack(int32_t slot) {
  if (!validSlot(slot) || !counts()) return;
  const int32_t count = IntArray::get(counts(), slot);
  // A slot already cached has no raw bytes left to decode.
  if (count == 0 || slotEntry<ObjectArray>(kStringsWord, slot)) return;
  ObjectArray* strings = newArrayOrNull<ObjectArray>(count);
  // The raw bytes and offsets are kept, so getString can still decode each text on demand.
  if (!strings) {
    Log::print("TextPack::cacheTextPack: no room for the %d strings of slot %d", count, slot);
    return;
  }
  // The slot's string table must still be unset here: getString would otherwise read from it
  // instead of decoding.
  for (int32_t i = 0; i < count; ++i) ObjectArray::set(strings, i, getString(textId(slot, i)));
  ObjectArray::set(table(kStringsWord), slot, strings);
  ObjectArray::set(table(kOffsetsWord), slot, nullptr);
  ObjectArray::set(table(kDataWord), slot, nullptr);
  java_lang_System::gc();
}

void TextPack::cacheAllTextPacks() {
  for (int32_t slot = 0; slot < kSlots; ++slot) cacheTextPack(slot);
}

String* TextPack::decodeUtf8(ByteArray* bytes, int32_t off, int32_t len) {
  if (!java_io_InputStream::checkRange(bytes, off, len, "decodeUtf8")) {
    return getConstantString(kDefaultTextConstant);
  }
  // Each unit takes at least one byte, so len units are enough.
  CharArray* units = newArrayOrNull<CharArray>(len);
  if (!units) return getConstantString(kDefaultTextConstant);
  // No allocation in the walk: both blocks stay where they are.
  const auto* b = reinterpret_cast<const uint8_t*>(bytes->elements());
  uint16_t* out = units->elements();
  const int32_t end = off + len;
  int32_t n = 0;
  auto continuation = [&](int32_t at) { return (b[at] & 0xC0) == 0x80; };
  for (int32_t i = off; i < end;) {
    const uint32_t b0 = b[i];
    if (b0 < 0x80) {
      out[n++] = static_cast<uint16_t>(b0);
      i += 1;
    } else if (b0 >= 0xE0 && i + 2 < end && continuation(i + 1) && continuation(i + 2)) {
      // 0xE2 0x82 0xAC gives 0x20AC; the cast to 16 bits cuts off the marker bits of the lead
      // byte.
      out[n++] = static_cast<uint16_t>((b0 << 12) | ((b[i + 1] & 0x3Fu) << 6) | (b[i + 2] & 0x3Fu));
      i += 3;
    } else if (b0 >= 0xC0 && i + 1 < end && continuation(i + 1)) {
      // 0xC3 0xA9 gives 0xE9.
      out[n++] = static_cast<uint16_t>(((b0 & 0x1Fu) << 6) | (b[i + 1] & 0x3Fu));
      i += 2;
    } else {
      return getConstantString(kDefaultTextConstant);
    }
  }
  // Only the n units written, which are fewer than len when there were longer sequences.
  return newObject<String>(units, 0, n);
}
