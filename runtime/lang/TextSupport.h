// Helpers shared by String, StringBuffer and the number natives: range checks
// that log and carry on, number texts formatted with bounds, the decimal
// reader behind parseInt, and the guard for raw pointers into the data heap.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

class CharArray;

namespace text {

// ---- ranges ---------------------------------------------------------------------
// True when [begin, end) lies in [0, length] with begin <= end. Otherwise logs
// "<what> OOB" and the call trace and answers false.
bool checkRange(int64_t begin, int64_t end, int64_t length, const char* what);
// Cuts [begin, end) to the text: after it 0 <= begin <= end <= max(length,
// 0). A range that had to be cut is logged as above. 64-bit, so that
// offset + count never wraps.
void clampRange(int64_t& begin, int64_t& end, int64_t length, const char* what);

// Copies units [srcBegin, srcEnd) of `units` (a text of `length` units) into
// `dst` from `dstBegin`. A null array logs "NullPointer"; a range outside the
// text or the array logs "<what> OOB"; either copies nothing. No allocation.
void copyToCharArray(const uint16_t* units, int32_t length, int32_t srcBegin, int32_t srcEnd,
                     CharArray* dst, int32_t dstBegin, const char* what);

// ---- number texts ------------------------------------------------------------------
// A number formatted by the C rules into a buffer that holds any value: "%f"
// of the largest double takes 317 characters.
struct NumberText {
  static constexpr size_t kSize = 328;
  char text[kSize];
  int32_t length;

  static NumberText ofInt(int32_t value);    // "%d"
  static NumberText ofLong(int64_t value);   // the whole 64-bit value in decimal
  static NumberText ofDouble(double value);  // "%f": six digits after the point
  static NumberText ofHex(uint32_t value);   // "%x"
  static NumberText ofBinary(uint32_t value);
};

// The C atoi reading of a text: white space (0x20, 0x09-0x0D) skipped, an
// optional sign, decimal digits up to the first other unit; no digits give 0.
// A value beyond the 32-bit range gives the nearest limit.
int32_t parseDecimal(const uint16_t* units, int32_t length);

// ---- raw pointers into the data heap -------------------------------------------------
// True when `p` lies in the running context's data heap (its block can move
// at the next allocation).
bool inDataHeap(const void* p);

// A raw buffer that an operation reads after allocating: when it lies in the
// data heap it is copied out first (into `keep`), so that compaction cannot
// move it away. Answers the pointer to read from.
template <class T>
const T* stable(const T* p, size_t n, std::vector<T>& keep) {
  if (!p || n == 0 || !inDataHeap(p)) return p;
  keep.assign(p, p + n);
  return keep.data();
}

}  // namespace text
