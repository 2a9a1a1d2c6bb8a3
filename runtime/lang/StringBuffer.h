// StringBuffer: the growable UTF-16 text that converted code builds every
// concatenation with.
//
//   StringBuffer* b = newObject<StringBuffer>();     // capacity 16
//   b->append(name)->append(int32_t{42});
//   String* s = b->toString();
//
// The units live in a data-heap block whose owner is the `chars` field; the
// block grows to the larger of the need and twice the capacity and never
// shrinks. When the capacity exceeds the length, the unit at index length is
// 0. Nothing raises an exception: an index outside the text logs
// "<operation> OOB" and the call trace and the operation does nothing (charAt
// answers 0); nothing is ever read or written outside the block or an array.
//
// Java's char is uint16_t here: `append(uint16_t('x'))`, not `append('x')`
// (which is an int and appends "120").
#pragma once

#include <cstdint>

#include "runtime/core/Object.h"

class CharArray;

class StringBuffer : public Object {
  KM_CLASS(StringBuffer, cid::StringBuffer, Object)
 public:
  uint16_t* chars;   // block of `capacity` units, or null while the capacity is 0
  int32_t capacity;  // units the block holds
  int32_t used;      // units in use: the length

  void init();                  // capacity 16
  void init(int32_t capacity);  // no block for a capacity of 0 or less
  void init(String* text);      // capacity length + 1

  void finalize() override;  // frees the block
  String* toString() override;

  int32_t length() const { return used; }
  uint16_t charAt(int32_t index);
  void setCharAt(int32_t index, uint16_t unit);
  // Shorter: the text is cut (a 0 written at n unless n is the capacity).
  // Longer: grows as needed; the new units read 0.
  void setLength(int32_t n);
  void ensureCapacity(int32_t minimum);

  // Inserts `n` units at `index` (0 to length): the core of every append and
  // insert. `units` may lie anywhere, the data heap included.
  StringBuffer* insertUnits(int32_t index, const uint16_t* units, int32_t n);
  StringBuffer* insertCString(int32_t index, const char* text);  // bytes widened (Latin-1)

  StringBuffer* append(String* s);    // null appends "null"
  StringBuffer* append(Object* o);    // its toString; null (either) appends "null"
  StringBuffer* append(bool value);   // "true" or "false"
  StringBuffer* append(uint16_t unit);
  StringBuffer* append(int32_t value);  // "%d"
  StringBuffer* append(int64_t value);  // the whole 64-bit value
  StringBuffer* append(float value);    // "%f" of the value widened to double
  StringBuffer* append(double value);   // "%f"

  StringBuffer* insert(int32_t index, String* s);
  StringBuffer* insert(int32_t index, Object* o);
  StringBuffer* insert(int32_t index, bool value);
  StringBuffer* insert(int32_t index, uint16_t unit);
  StringBuffer* insert(int32_t index, int32_t value);
  StringBuffer* insert(int32_t index, int64_t value);
  StringBuffer* insert(int32_t index, float value);
  StringBuffer* insert(int32_t index, double value);

  // delete(start, end) of the Java class: removes units start to end - 1,
  // end cut to the length; nothing when end <= start.
  StringBuffer* delete_(int32_t start, int32_t end);
  StringBuffer* deleteCharAt(int32_t index);
  StringBuffer* reverse();
  void getChars(int32_t srcBegin, int32_t srcEnd, CharArray* dst, int32_t dstBegin);

 private:
  // Grows the block to max(needed, 2 * capacity) units. False (logged) when
  // no memory could be had; the buffer is then unchanged.
  bool grow(int64_t needed);
  // Opens room for `n` units at `index` (checked) and answers where they go,
  // valid only until the next allocation; null after a failure (logged).
  uint16_t* openGap(int32_t index, int32_t n, const char* what);
  StringBuffer* insertText(int32_t index, String* s, const char* what);
  StringBuffer* insertBytes(int32_t index, const char* bytes, int32_t n, const char* what);
};
