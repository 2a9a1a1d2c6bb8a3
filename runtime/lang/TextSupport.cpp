/*
 * Checks and cuts ranges, copies units into arrays, and converts between numbers and text without
 * using the managed heap for results. The number formatters return their buffer by value, so a
 * caller can hold the text across an allocation. Range failures go through checkRange, which logs
 * them and leaves the caller to carry on.
 */
#include "runtime/lang/TextSupport.h"

#include <cinttypes>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "runtime/core/Application.h"
#include "runtime/core/Array.h"
#include "runtime/core/Log.h"
#include "runtime/core/MemoryManager.h"
#include "runtime/core/ObjectManager.h"

namespace text {

bool checkRange(int64_t begin, int64_t end, int64_t length, const char* what) {
  // An empty range at the very end passes: 5 to 5 in a text of 5.
  if (begin >= 0 && begin <= end && end <= length) [[likely]]
    return true;
  Log::print("%s OOB", what);
  Application::logCallTrace();
  return false;
}

void clampRange(int64_t& begin, int64_t& end, int64_t length, const char* what) {
  if (checkRange(begin, end, length, what)) return;
  if (length < 0) length = 0;
  // begin is settled before end is compared with it. For length 10, the range 12 to 15 becomes 10
  // to 10, and -3 to 20 becomes 0 to 10.
  if (begin < 0) begin = 0;
  if (begin > length) begin = length;
  if (end > length) end = length;
  if (end < begin) end = begin;
}

void copyToCharArray(const uint16_t* units, int32_t length, int32_t srcBegin, int32_t srcEnd,
                     CharArray* dst, int32_t dstBegin, const char* what) {
  if (!nullCheck(dst)) return;
  if (!checkRange(srcBegin, srcEnd, length, what)) return;
  const int64_t n = int64_t{srcEnd} - srcBegin;
  // Both ranges are checked before anything is written, so a copy is never partial. The 64-bit sum
  // cannot wrap for a large dstBegin.
  if (!checkRange(dstBegin, int64_t{dstBegin} + n, dst->length, what)) return;
  // An empty source may have a null units pointer, as a StringBuffer without a block has.
  if (n > 0)
    std::memcpy(dst->elements() + dstBegin, units + srcBegin, static_cast<size_t>(n) * 2);
}

namespace {
NumberText format(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
NumberText format(const char* fmt, ...) {
  NumberText t;
  va_list args;
  va_start(args, fmt);
  int n = std::vsnprintf(t.text, sizeof t.text, fmt, args);
  va_end(args);
  if (n < 0) n = 0;
  // vsnprintf answers the length it wanted, not what it stored, so a cut text must have its length
  // reduced to match.
  if (n >= static_cast<int>(sizeof t.text)) n = sizeof t.text - 1;
  t.length = n;
  return t;
}
}  // namespace

NumberText NumberText::ofInt(int32_t value) { return format("%" PRId32, value); }
NumberText NumberText::ofLong(int64_t value) { return format("%" PRId64, value); }
NumberText NumberText::ofDouble(double value) { return format("%f", value); }
NumberText NumberText::ofHex(uint32_t value) { return format("%" PRIx32, value); }

NumberText NumberText::ofBinary(uint32_t value) {
  NumberText t;
  int n = 0;
  bool started = false;
  for (int bit = 31; bit >= 0; --bit) {
    bool one = (value >> bit) & 1u;
    if (one) started = true;
    // Leading zeros are skipped, but bit 0 is written regardless: 5 gives "101" and 0 gives "0".
    if (started || bit == 0) t.text[n++] = one ? '1' : '0';
  }
  t.text[n] = '\0';
  t.length = n;
  return t;
}

int32_t parseDecimal(const uint16_t* units, int32_t length) {
  int32_t i = 0;
  while (i < length && (units[i] == 0x20 || (units[i] >= 0x09 && units[i] <= 0x0D))) ++i;
  bool negative = false;
  if (i < length && (units[i] == '+' || units[i] == '-')) negative = units[i++] == '-';
  // The magnitude saturates just past the 32-bit range, so it never wraps.
  constexpr uint64_t kLimit = uint64_t{1} << 31;
  uint64_t magnitude = 0;
  for (; i < length && units[i] >= '0' && units[i] <= '9'; ++i) {
    magnitude = magnitude * 10 + (units[i] - '0');
    // Once past the limit, further digits keep it there: 4294967296 is held at 2147483649.
    if (magnitude > kLimit) magnitude = kLimit + 1;
  }
  // A magnitude of exactly 2147483648 must not reach the cast and negation, since it does not fit
  // in int32_t.
  if (negative) return magnitude >= kLimit ? INT32_MIN : -static_cast<int32_t>(magnitude);
  return magnitude >= kLimit ? INT32_MAX : static_cast<int32_t>(magnitude);
}

bool inDataHeap(const void* p) {
  ObjectManager* manager = ObjectManager::getInstance();
  // With no manager the answer is false, so stable returns the pointer uncopied.
  return manager && manager->dataHeap()->contains(p);
}

}  // namespace text
