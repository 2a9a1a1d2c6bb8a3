// Typed arrays: the self-describing encoding of byte, short and int arrays
// and of arrays of them that tables and level data are stored in.
//
//   header h    1 byte: bits 0-2 kind, bit 3 two-byte count, bits 4-7 width w
//   count n     1 byte, or 2 bytes little-endian when bit 3 is set
//   elements    kind 0 bytes: 1 byte each
//               kind 1 shorts: w = 0 1 byte (sign-extended), else 2 bytes LE
//               kind 2 ints: w = 0 1 byte, w = 1 2 bytes LE (sign-extended),
//               else 4 bytes LE
//               kind 3..7 nested: n values, each with its own header
#pragma once

#include <cstdint>
#include <vector>

namespace kit {

struct TypedArray {
  enum Kind : uint8_t { kBytes = 0, kShorts = 1, kInts = 2, kNested = 3 };

  Kind kind = kBytes;
  std::vector<int32_t> values;      // the elements of a byte, short or int array
  std::vector<TypedArray> children;  // the elements of a nested array
  // The element width w; -1 picks the smallest that holds every value.
  int width = -1;
  // Forces the two-byte count (taken anyway above 255 elements).
  bool wideCount = false;
  // The kind written for a nested array: 3..7 all mean nested.
  uint8_t nestedKind = kNested;

  static TypedArray bytes(std::vector<int32_t> v) { return {kBytes, std::move(v), {}}; }
  static TypedArray shorts(std::vector<int32_t> v, int width = -1) {
    return {kShorts, std::move(v), {}, width};
  }
  static TypedArray ints(std::vector<int32_t> v, int width = -1) {
    return {kInts, std::move(v), {}, width};
  }
  static TypedArray nested(std::vector<TypedArray> c) { return {kNested, {}, std::move(c)}; }
};

// The encoding of `a`. Throws kit::Error for more than 65535 elements, a
// width above 15 or a nested kind outside 3..7; values are cut to the width
// written (a byte of 200 reads back as -56).
std::vector<uint8_t> encodeTypedArray(const TypedArray& a);

}  // namespace kit
