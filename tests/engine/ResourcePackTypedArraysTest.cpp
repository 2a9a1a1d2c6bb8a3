// Typed arrays: the encodings of every kind, width and count form, nesting,
// and reading them as stored and compressed pack entries with the pack
// position kept right.
#include "tests/support/engine/PackFixture.h"
#include "kit/TypedArray.h"
#include "runtime/io/java_io_InputStream.h"

namespace packtest {
namespace {

using kit::TypedArray;

// Checks `o` against the kit's value, element by element.
void expectMatches(Object* o, const TypedArray& a, const std::string& path = "value") {
  // ASSERT macros return from the current call alone, so a wrong child inside a nested value ends
  // the check of that child while its parent goes on to the next one. The path, such as
  // value[1][0], tells which of them failed.
  ASSERT_NE(o, nullptr) << path;
  auto* array = static_cast<Array*>(o);
  switch (a.kind) {
    case TypedArray::kBytes:
      ASSERT_EQ(o->classId(), cid::ByteArray) << path;
      break;
    case TypedArray::kShorts:
      ASSERT_EQ(o->classId(), cid::ShortArray) << path;
      break;
    case TypedArray::kInts:
      ASSERT_EQ(o->classId(), cid::IntArray) << path;
      break;
    // The remaining kinds are the nested ones. All of them must read as an object array, whichever
    // kind number the entry was written with, so nestedKind is not compared. The length is
    // asserted before the loop, which keeps the index inside the array.
    default:
      ASSERT_EQ(o->classId(), cid::ObjectArray) << path;
      ASSERT_EQ(array->length, int32_t(a.children.size())) << path;
      for (size_t i = 0; i < a.children.size(); ++i) {
        expectMatches(ObjectArray::get(static_cast<ObjectArray*>(o), int32_t(i)), a.children[i],
                      path + "[" + std::to_string(i) + "]");
      }
      return;
  }
  ASSERT_EQ(array->length, int32_t(a.values.size())) << path;
  for (size_t i = 0; i < a.values.size(); ++i) {
    const int32_t i32 = int32_t(i);
    // The getter follows the kind, and the switch above has already returned unless the class fits
    // it, so the cast holds. The values come back signed: a stored byte 0xFF is compared as -1,
    // not 255.
    int32_t got = a.kind == TypedArray::kBytes    ? ByteArray::get(static_cast<ByteArray*>(o), i32)
                  : a.kind == TypedArray::kShorts ? ShortArray::get(static_cast<ShortArray*>(o), i32)
                                                  : IntArray::get(static_cast<IntArray*>(o), i32);
    EXPECT_EQ(got, a.values[i]) << path << "[" << i << "]";
  }
}

class TypedArrays : public PackTest {
 protected:
  // readTypedArray over the bytes; the bytes counted are checked too.
  static Object* read(const Bytes& bytes) {
    ByteArray* a = ByteArray::newArray(int32_t(bytes.size()));
    // Elements are written through an unsigned pointer so that the bit patterns go in unchanged,
    // 0xFF included.
    std::copy(bytes.begin(), bytes.end(), reinterpret_cast<uint8_t*>(a->elements()));
    // The count must start from 0 here, since it is compared below with the size of this one
    // encoding. A reader that stops short, or a header byte left out of the count, then shows as a
    // difference.
    ResourcePack::setStreamBytesRead(0);
    Object* value = ResourcePack::readTypedArray(newObject<java_io_ByteArrayInputStream>(a));
    EXPECT_EQ(ResourcePack::streamBytesRead(), int32_t(bytes.size()));
    return value;
  }
};

TEST_F(TypedArrays, TheEncodingsReadAsTheirValues) {
  // The count is stored low byte first: 0x2C + 0x01 * 256 = 300. The resize keeps these three
  // bytes and adds 300 one-byte values of 0x7F, which is 127.
  std::vector<uint8_t> count300{0x0A, 0x2C, 0x01};
  count300.resize(3 + 300, 0x7F);
  std::vector<int32_t> sevenFs(300, 127);
  struct Case {
    const char* what;
    Bytes bytes;
    TypedArray expected;
  };
  // In the first byte the low three bits are the kind, 0x08 asks for a two-byte count and the high
  // four bits give the width. Width 0 is one byte and 1 is two; for ints, 2 and 15 are four bytes,
  // and for shorts 7 is still two. Values are low byte first and sign-extended from their stored
  // width, so 0x00 0x80 is -32768 in two bytes, but 0x00 0x80 0x00 0x00 is 32768. In the nested
  // row, 0x03 2 opens two children: 0x00 1 9 is the bytes {9}, and 0x07 1 holds the shorts 0x01 1
  // 0xFE, {-2}.
  const Case cases[] = {
      {"bytes", {0x00, 3, 0x01, 0xFF, 0x7F}, TypedArray::bytes({1, -1, 127})},
      {"shorts of one byte", {0x01, 2, 0xFF, 0x02}, TypedArray::shorts({-1, 2})},
      {"shorts of two bytes", {0x11, 2, 0xFF, 0xFF, 0x02, 0x00}, TypedArray::shorts({-1, 2})},
      {"shorts, width 7", {0x71, 1, 0x00, 0x80}, TypedArray::shorts({-32768})},
      {"ints of one byte", {0x02, 2, 0x80, 0x05}, TypedArray::ints({-128, 5})},
      {"ints of two bytes", {0x12, 1, 0x00, 0x80}, TypedArray::ints({-32768})},
      {"ints of four bytes", {0x22, 1, 0x00, 0x80, 0x00, 0x00}, TypedArray::ints({32768})},
      {"ints, width 15", {0xF2, 1, 0xFF, 0xFF, 0xFF, 0x7F}, TypedArray::ints({0x7FFFFFFF})},
      {"two-byte count", count300, TypedArray::ints(sevenFs)},
      {"empty bytes", {0x00, 0}, TypedArray::bytes({})},
      {"empty ints, two-byte count", {0x2A, 0, 0}, TypedArray::ints({})},
      {"nested", {0x03, 2, 0x00, 1, 9, 0x07, 1, 0x01, 1, 0xFE},
       TypedArray::nested({TypedArray::bytes({9}), TypedArray::nested({TypedArray::shorts({-2})})})},
      {"empty nested", {0x05, 0}, TypedArray::nested({})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    expectMatches(read(c.bytes), c.expected);
  }
}

// Every kind, width and nesting the kit writes, as stored and compressed
// entries, each followed by a marker entry that must read right after it.
TEST_F(TypedArrays, PackEntriesOfEveryKindAndNesting) {
  std::vector<int32_t> wide(700);
  // The values run from -1000000 to 699 * 40503 - 1000000 = 27311597, past 16 bits, and 700 of
  // them are more than a one-byte count can tell.
  for (size_t i = 0; i < wide.size(); ++i) wide[i] = int32_t(i * 40503u) - 1000000;
  std::vector<TypedArray> values = {
      TypedArray::bytes({0, 1, -1, 127, -128}),
      TypedArray::shorts({3, -4, 100}),
      TypedArray::shorts({3, -4, 30000, -30000}),
      TypedArray::shorts({1, 2}, 5),
      TypedArray::ints({7, -7}),
      TypedArray::ints({300, -300, 32767}),
      TypedArray::ints({70000, -70000, int32_t(0x80000000)}),
      TypedArray::ints({1, 2}, 9),
      TypedArray::ints(wide),
      TypedArray::bytes({}),
      TypedArray::nested({}),
      TypedArray::nested({TypedArray::ints({1}), TypedArray::bytes({2, 3}),
                          TypedArray::nested({TypedArray::shorts({-5}), TypedArray::nested({})})}),
  };
  for (uint8_t kind = 3; kind <= 7; ++kind) {
    TypedArray v = TypedArray::nested({TypedArray::bytes({kind})});
    // Kinds 3 to 7 must read alike. The child byte repeats the kind, so that these entries cannot
    // be mistaken for one another.
    v.nestedKind = kind;
    values.push_back(v);
  }
  TypedArray deep = TypedArray::ints({42});
  // The int array ends up inside exactly kMaxTypedArrayDepth nested arrays, a depth that must
  // still be read.
  for (int i = 0; i < ResourcePack::kMaxTypedArrayDepth; ++i) deep = TypedArray::nested({deep});
  values.push_back(deep);
  TypedArray wideCount = TypedArray::bytes({1, 2});
  // Two values would fit a one-byte count; the flag asks for the wide form all the same.
  wideCount.wideCount = true;
  values.push_back(wideCount);

  const Bytes marker{0xAB, 0xCD};
  std::vector<kit::PackEntry> entries;
  // The stored entries come first, then the compressed ones, in the same order of values. Each
  // value takes an even index and its marker the odd one after it, an order the reading loop below
  // relies on.
  for (bool compressed : {false, true}) {
    for (const TypedArray& v : values) {
      Bytes bytes = kit::encodeTypedArray(v);
      entries.push_back(compressed ? kit::PackEntry::lzma(bytes) : kit::PackEntry::stored(bytes));
      entries.push_back(kit::PackEntry::stored(marker));
    }
  }
  install(kit::buildPack("/arrays.pack", entries, 2, kSeparator));
  openPack("/arrays.pack");
  // The capture starts after the pack is opened, so the final check is about messages from the
  // reads.
  rt::LogCapture log;
  for (size_t i = 0; i < entries.size(); i += 2) {
    SCOPED_TRACE(i);
    // With 19 values the compressed half starts at entry 38: 38 / 2 = 19, and 19 % 19 = 0 is the
    // first value again.
    expectMatches(ResourcePack::readPackArray(int32_t(i)), values[(i / 2) % values.size()]);
    // The marker comes out right if the array before it left the pack position at its end. A byte
    // too many or too few would shift this read.
    EXPECT_EQ(bytesOf(ResourcePack::readPackEntry(int32_t(i + 1))), marker);
  }
  EXPECT_EQ(log.text(), "");
}

}  // namespace
}  // namespace packtest
