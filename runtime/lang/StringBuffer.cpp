/*
 * Builds and edits a growable text of 16-bit units held in one data-heap block. The append and
 * insert overloads turn their argument into units or bytes and hand it to insertUnits, insertBytes
 * or insertText, which get their space from openGap; openGap calls grow when the block is too
 * small. An allocation may move data-heap blocks, so raw pointers into that heap are fetched after
 * it, or their contents are copied out before it. A failed edit still returns the buffer, so
 * chained calls carry on.
 */
#include "runtime/lang/StringBuffer.h"

#include <cinttypes>
#include <cstring>
#include <vector>

#include "runtime/core/Application.h"
#include "runtime/core/Array.h"
#include "runtime/core/Log.h"
#include "runtime/core/ObjectManager.h"
#include "runtime/lang/String.h"
#include "runtime/lang/TextSupport.h"

KM_INSTANCE_FACTORY(StringBuffer);

namespace {
// Far beyond any heap; keeps unit counts and byte sizes inside 32 bits.
constexpr int64_t kMaxCapacity = 0x3FFFFFFF;

// The unsigned casts let one comparison cover both ends: -1 becomes 4294967295 and fails. An index
// equal to the length fails too, although openGap accepts it as an insert position.
bool validIndex(int32_t index, int32_t length, const char* what) {
  if (static_cast<uint32_t>(index) < static_cast<uint32_t>(length)) [[likely]]
    return true;
  Log::print("%s OOB", what);
  Application::logCallTrace();
  return false;
}
}  // namespace

void StringBuffer::init() { init(16); }

void StringBuffer::init(int32_t initialCapacity) {
  // grow reads these fields, so they are cleared first; leftover values would be copied from and
  // freed as an old block.
  chars = nullptr;
  capacity = 0;
  used = 0;
  if (initialCapacity > 0) grow(initialCapacity);
  setLength(0);
}

void StringBuffer::init(String* text) {
  if (!nullCheck(text)) {
    init(16);
    return;
  }
  chars = nullptr;
  capacity = 0;
  used = 0;
  const int32_t n = text->length();
  // The extra unit keeps the capacity above the length. If the allocation fails, the buffer stays
  // empty and without a block.
  if (!grow(int64_t{n} + 1)) return;
  // The String's units are read after the allocation, which may have moved them.
  if (n > 0) std::memcpy(chars, text->units(), static_cast<size_t>(n) * 2);
  used = n;
}

void StringBuffer::finalize() {
  if (chars)
    if (ObjectManager* manager = ObjectManager::getInstance()) manager->freeData(chars);
  // Clearing the field keeps a second call from freeing the block again.
  chars = nullptr;
}

String* StringBuffer::toString() { return newObject<String>(this); }

// ---- storage ------------------------------------------------------------------------------

bool StringBuffer::grow(int64_t needed) {
  // Doubling keeps repeated appends cheap: from 16 units, a need of 18 gives 32, while a need of
  // 40 gives 40. If the doubled size passes kMaxCapacity, just the need is requested; a need above
  // that limit allocates nothing and fails.
  int64_t target = 2 * int64_t{capacity};
  if (target < needed) target = needed;
  if (target > kMaxCapacity) target = needed;
  ObjectManager* manager = ObjectManager::getInstance();
  void* block = manager && needed <= kMaxCapacity
                    ? manager->allocate(static_cast<size_t>(target) * 2, 1)
                    : nullptr;
  if (!block) {
    Log::print("StringBuffer: no memory for %" PRId64 " units", target);
    return false;
  }
  // The old block is read after the allocation, which may have moved it.
  if (chars) {
    // The callers ask for more than the current capacity, so the whole old block fits even when
    // the target is no more than the need. A new caller must keep to that.
    std::memcpy(block, chars, static_cast<size_t>(capacity) * 2);
    manager->freeData(chars);
  }
  chars = static_cast<uint16_t*>(block);
  // Compaction rewrites the pointer through this address; without it, chars could go stale when
  // the block moves.
  manager->setDataOwner(chars, reinterpret_cast<void**>(&chars));
  capacity = static_cast<int32_t>(target);
  return true;
}

void StringBuffer::ensureCapacity(int32_t minimum) {
  if (capacity < minimum) grow(minimum);
}

void StringBuffer::setLength(int32_t n) {
  if (n < 0) {
    Log::print("setLength OOB");
    Application::logCallTrace();
    return;
  }
  if (n > capacity && !grow(n)) return;
  // The added units may hold remains of a longer text. Cutting "abcd" to length 1 clears index 1
  // alone, so going back to 4 must clear units 1 to 3.
  if (n > used) std::memset(chars + used, 0, static_cast<size_t>(n - used) * 2);
  // A length equal to the capacity leaves no room for the closing 0.
  if (n < capacity) chars[n] = 0;
  used = n;
}

uint16_t* StringBuffer::openGap(int32_t index, int32_t n, const char* what) {
  // An index equal to used passes, which is what append relies on. A negative n is refused before
  // it reaches the size sums.
  if (!text::checkRange(index, index, used, what) || !text::checkRange(0, n, kMaxCapacity, what))
    return nullptr;
  // The extra unit is for the closing 0: with 15 of 16 units used, one more needs 17, and the
  // block grows to 32.
  const int64_t needed = int64_t{used} + n + 1;
  if (capacity < needed && !grow(needed)) return nullptr;
  // The old and new places of the tail can overlap, hence memmove. Inserting 2 units at index 1 of
  // a 5-unit text moves 4 units from 1 to 3.
  if (index < used)
    std::memmove(chars + index + n, chars + index, static_cast<size_t>(used - index) * 2);
  used += n;
  chars[used] = 0;
  return chars + index;
}

// ---- append and insert ------------------------------------------------------------------------

StringBuffer* StringBuffer::insertUnits(int32_t index, const uint16_t* units, int32_t n) {
  std::vector<uint16_t> keep;
  // The source may lie in this same buffer, where growth or the shift of the tail would disturb
  // it, so stable copies heap data out first. With n at 0 or below nothing is read, and openGap
  // judges the count.
  const uint16_t* from = n > 0 ? text::stable(units, static_cast<size_t>(n), keep) : units;
  if (n > 0 && !from) {
    reportNullPointer();
    return this;
  }
  uint16_t* gap = openGap(index, n, "insert");
  if (gap && n > 0) std::memcpy(gap, from, static_cast<size_t>(n) * 2);
  return this;
}

StringBuffer* StringBuffer::insertBytes(int32_t index, const char* bytes, int32_t n,
                                        const char* what) {
  // The bytes are read after a possible allocation, so they must lie outside the data heap, as
  // literals and local NumberText buffers do, or pass through text::stable first. The unsigned
  // cast widens byte 0xE9 to 0x00E9, not 0xFFE9.
  uint16_t* gap = openGap(index, n, what);
  if (gap)
    for (int32_t i = 0; i < n; ++i) gap[i] = static_cast<uint8_t>(bytes[i]);
  return this;
}

StringBuffer* StringBuffer::insertCString(int32_t index, const char* text) {
  if (!text) {
    reportNullPointer();
    return this;
  }
  const size_t n = std::strlen(text);
  std::vector<char> keep;
  return insertBytes(index, text::stable(text, n, keep), static_cast<int32_t>(n), "insert");
}

StringBuffer* StringBuffer::insertText(int32_t index, String* s, const char* what) {
  if (!s) return insertBytes(index, "null", 4, what);
  const int32_t n = s->length();
  uint16_t* gap = openGap(index, n, what);
  // The String's units are read after the allocation, which may have moved them.
  if (gap && n > 0) std::memcpy(gap, s->units(), static_cast<size_t>(n) * 2);
  return this;
}

namespace {
// The text of an object for append and insert: null for null, for a freed
// object (logged) and when its toString gives none.
String* textOf(Object* o) { return o && nullCheck(o) ? o->toString() : nullptr; }
}  // namespace

// Appending is inserting at the current length, so openGap has no tail to move.
StringBuffer* StringBuffer::append(String* s) { return insertText(used, s, "append"); }
StringBuffer* StringBuffer::append(Object* o) { return insertText(used, textOf(o), "append"); }
StringBuffer* StringBuffer::append(bool value) { return insert(used, value); }
StringBuffer* StringBuffer::append(uint16_t unit) { return insert(used, unit); }
StringBuffer* StringBuffer::append(int32_t value) { return insert(used, value); }
StringBuffer* StringBuffer::append(int64_t value) { return insert(used, value); }
StringBuffer* StringBuffer::append(float value) { return insert(used, value); }
StringBuffer* StringBuffer::append(double value) { return insert(used, value); }

StringBuffer* StringBuffer::insert(int32_t index, String* s) { return insertText(index, s, "insert"); }
StringBuffer* StringBuffer::insert(int32_t index, Object* o) {
  return insertText(index, textOf(o), "insert");
}
StringBuffer* StringBuffer::insert(int32_t index, bool value) {
  return value ? insertBytes(index, "true", 4, "insert") : insertBytes(index, "false", 5, "insert");
}
StringBuffer* StringBuffer::insert(int32_t index, uint16_t unit) {
  return insertUnits(index, &unit, 1);
}
StringBuffer* StringBuffer::insert(int32_t index, int32_t value) {
  const text::NumberText t = text::NumberText::ofInt(value);
  return insertBytes(index, t.text, t.length, "insert");
}
StringBuffer* StringBuffer::insert(int32_t index, int64_t value) {
  const text::NumberText t = text::NumberText::ofLong(value);
  return insertBytes(index, t.text, t.length, "insert");
}
StringBuffer* StringBuffer::insert(int32_t index, float value) {
  // The cast selects the double overload; without it this method would call itself.
  return insert(index, static_cast<double>(value));
}
StringBuffer* StringBuffer::insert(int32_t index, double value) {
  const text::NumberText t = text::NumberText::ofDouble(value);
  return insertBytes(index, t.text, t.length, "insert");
}

// ---- editing ------------------------------------------------------------------------------------

uint16_t StringBuffer::charAt(int32_t index) {
  return validIndex(index, used, "charAt") ? chars[index] : 0;
}

void StringBuffer::setCharAt(int32_t index, uint16_t unit) {
  if (validIndex(index, used, "setCharAt")) chars[index] = unit;
}

StringBuffer* StringBuffer::delete_(int32_t start, int32_t end) {
  // The end is cut before the checks, so deleting 2 to 100 from five units removes 2 to 4. A start
  // at or past the length then makes an empty range and returns quietly.
  if (end > used) end = used;
  if (end <= start) return this;
  if (!text::checkRange(start, end, used, "delete")) return this;
  std::memmove(chars + start, chars + end, static_cast<size_t>(used - end) * 2);
  used -= end - start;
  // At least one unit has gone, so used is below the capacity and the 0 fits.
  chars[used] = 0;
  return this;
}

StringBuffer* StringBuffer::deleteCharAt(int32_t index) {
  // An index at or past the length becomes an empty range, which delete_ ignores; this also keeps
  // index + 1 from overflowing.
  return delete_(index, index >= used ? used : index + 1);
}

StringBuffer* StringBuffer::reverse() {
  // Swaps outward from the middle. With 5 units, i starts at 1 and swaps 1 with 3, then 0 with 4;
  // unit 2 stays.
  for (int32_t i = (used - 2) / 2; used >= 2 && i >= 0; --i) {
    const uint16_t t = chars[i];
    chars[i] = chars[used - 1 - i];
    chars[used - 1 - i] = t;
  }
  return this;
}

void StringBuffer::getChars(int32_t srcBegin, int32_t srcEnd, CharArray* dst, int32_t dstBegin) {
  text::copyToCharArray(chars, used, srcBegin, srcEnd, dst, dstBegin, "getChars");
}
