// Typed arrays: header h (bits 0-2 kind, bit 3 two-byte count, bits 4-7
// element width w), the count, then the elements: kind 0 bytes; kind 1
// shorts (w = 0 one sign-extended byte, else two bytes); kind 2 ints (w = 0
// one byte, w = 1 two bytes sign-extended, else four); kinds 3-7 nested
// values. All little-endian.
#include <string>

#include "engine/resources/ReadSupport.h"
#include "engine/resources/ResourcePack.h"
#include "runtime/core/Array.h"
#include "runtime/core/Log.h"

using resources::detail::CheckedReader;
using resources::detail::newArrayOrNull;

namespace {

enum Kind { kBytes = 0, kShorts = 1, kInts = 2 };

struct ValueReader {
  CheckedReader in;
  std::string failure;  // set with the first failure that is not the stream's

  // Bytes per element of a byte, short or int array.
  static int32_t elementSize(int32_t kind, int32_t width) {
    if (kind == kBytes || width == 0) return 1;
    if (kind == kShorts || width == 1) return 2;
    return 4;
  }

  Object* fail(std::string why) {
    if (failure.empty()) failure = std::move(why);
    return nullptr;
  }
  Object* noRoom(int32_t n) { return fail("no room for an array of " + std::to_string(n) + " elements"); }

  Object* value(int depth) {
    const int32_t h = in.u8();
    const int32_t n = (h & 8) ? in.u16() : in.u8();
    if (in.failed()) return nullptr;
    const int32_t kind = h & 7;
    // Every element takes at least a byte (a nested value two): a count the
    // data cannot hold fails before its array is made.
    const int64_t least = kind <= kInts ? elementSize(kind, h >> 4) : 2;
    if (!in.holds(least * n)) {
      return fail("an array of " + std::to_string(n) + " elements is longer than the data");
    }
    if (kind == kBytes) {
      ByteArray* a = newArrayOrNull<ByteArray>(n);
      if (!a) return noRoom(n);
      return in.fully(a, 0, n) ? a : nullptr;
    }
    if (kind == kShorts || kind == kInts) return numbers(kind, h >> 4, n);
    if (depth >= ResourcePack::kMaxTypedArrayDepth) {
      return fail("the arrays nest deeper than " + std::to_string(ResourcePack::kMaxTypedArrayDepth));
    }
    ObjectArray* a = newArrayOrNull<ObjectArray>(n);
    if (!a) return noRoom(n);
    for (int32_t i = 0; i < n; ++i) {
      Object* element = value(depth + 1);
      if (!element) return nullptr;
      ObjectArray::set(a, i, element);
    }
    return a;
  }

  // The elements arrive in one read into a scratch array and are widened
  // from there.
  Object* numbers(int32_t kind, int32_t width, int32_t n) {
    const int32_t size = elementSize(kind, width);
    Array* a = kind == kShorts ? static_cast<Array*>(newArrayOrNull<ShortArray>(n))
                               : static_cast<Array*>(newArrayOrNull<IntArray>(n));
    ByteArray* raw = a ? newArrayOrNull<ByteArray>(n * size) : nullptr;
    if (!raw) return noRoom(n);
    if (!in.fully(raw, 0, n * size)) return nullptr;
    // No allocation below: both blocks stay where they are.
    const auto* b = reinterpret_cast<const uint8_t*>(raw->elements());
    for (int32_t i = 0; i < n; ++i, b += size) {
      int32_t v;
      if (size == 1) {
        v = static_cast<int8_t>(b[0]);
      } else if (size == 2) {
        const uint16_t u = static_cast<uint16_t>(b[0] | b[1] << 8);
        v = static_cast<int16_t>(u);
      } else {
        v = static_cast<int32_t>(uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 |
                                 uint32_t(b[3]) << 24);
      }
      if (kind == kShorts) {
        static_cast<ShortArray*>(a)->elements()[i] = static_cast<int16_t>(v);
      } else {
        static_cast<IntArray*>(a)->elements()[i] = v;
      }
    }
    return a;
  }
};

}  // namespace

Object* ResourcePack::readTypedArray(java_io_InputStream* in) {
  CallTraceScope trace("ResourcePack::readTypedArray()");
  ValueReader reader{CheckedReader(in), {}};
  Object* value = reader.value(0);
  if (value) return value;
  const std::string why = reader.failure.empty() ? reader.in.why() : reader.failure;
  Log::print("ResourcePack::readTypedArray: no array: %s", why.c_str());
  return nullptr;
}
