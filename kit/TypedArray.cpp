/*
 * Writes a typed array as header, count and elements into a single writer, calling itself for the
 * children of a nested array. An array's own limits are checked before its header is written, and
 * an error in a child leaves through the exception, so no partial result is returned.
 */
#include "kit/TypedArray.h"

#include <algorithm>
#include <string>

#include "kit/Bytes.h"

namespace kit {

namespace {

bool allWithin(const std::vector<int32_t>& v, int32_t lo, int32_t hi) {
  return std::all_of(v.begin(), v.end(), [&](int32_t x) { return x >= lo && x <= hi; });
}

// The smallest width that holds every value of a short or int array.
int smallestWidth(const TypedArray& a) {
  // An empty array passes this test too and gets width 0. Shorts stop at width 1 whatever their
  // values, as they have no 4-byte form.
  if (allWithin(a.values, -128, 127)) return 0;
  if (a.kind == TypedArray::kShorts || allWithin(a.values, -32768, 32767)) return 1;
  return 2;
}

void encode(const TypedArray& a, ByteWriter& out) {
  const bool nested = a.kind == TypedArray::kNested;
  const size_t n = nested ? a.children.size() : a.values.size();
  if (n > 0xFFFF) throw Error("a typed array holds at most 65535 elements, not " + std::to_string(n));
  if (nested && (a.nestedKind < 3 || a.nestedKind > 7)) {
    throw Error("nested kind " + std::to_string(a.nestedKind) + " is outside 3..7");
  }
  if (a.width > 15) throw Error("typed array width " + std::to_string(a.width) + " is above 15");
  const bool numbers = a.kind == TypedArray::kShorts || a.kind == TypedArray::kInts;
  // A width given for a byte or nested array goes into the header but does not change how its
  // elements are written.
  const int width = a.width >= 0 ? a.width : numbers ? smallestWidth(a) : 0;
  const bool wide = a.wideCount || n > 255;
  // The ints {1000} pick width 1 and give the header 0x12, then the count 1 and the bytes E8 03.
  out.u8(uint32_t(width) << 4 | (wide ? 8u : 0u) | (nested ? a.nestedKind : uint32_t(a.kind)));
  if (wide) {
    out.le16(uint32_t(n));
  } else {
    out.u8(uint32_t(n));
  }
  if (nested) {
    // Each child brings its own header, so children may differ in kind and width.
    for (const TypedArray& c : a.children) encode(c, out);
    return;
  }
  // Bytes per element: 1, 2 or 4.
  const int size = a.kind == TypedArray::kBytes || width == 0 ? 1
                   : a.kind == TypedArray::kShorts || width == 1 ? 2
                                                                 : 4;
  for (int32_t v : a.values) {
    const uint32_t u = static_cast<uint32_t>(v);
    if (size == 1) out.u8(u);
    if (size == 2) out.le16(u);
    if (size == 4) out.le32(u);
  }
}

}  // namespace

std::vector<uint8_t> encodeTypedArray(const TypedArray& a) {
  ByteWriter out;
  encode(a, out);
  return out.take();
}

}  // namespace kit
