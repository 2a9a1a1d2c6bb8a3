// Arrays: creation, the data block, the checked element operations and
// java_lang_System::arraycopy.
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "tests/support/runtime/RuntimeTestSupport.h"
#include "runtime/lang/java_lang_System.h"

namespace rt {
namespace {

using Arrays = RuntimeTest;

// Builds runtime arrays of the nine kinds and drives them through their static accessors and
// java_lang_System::arraycopy. An array object holds the class id and length, while its elements
// sit in a separate block, normally taken from om->dataHeap(), which the accessors reach through
// data. Bad calls do not throw: they log a message and a stack trace, and reads give 0, so those
// tests open a LogCapture before the call and then check that the elements are unchanged. The
// collector and the data heap are shared through the fixture's om. The last test stands apart and
// uses the virtual clock instead.
TEST_F(Arrays, EachKindHasItsWidthAndClearedData) {
  struct Case {
    const char* name;
    // The lambdas return different pointer types; std::function converts them to Array*, so one
    // loop can serve all the kinds.
    std::function<Array*(int32_t)> make;
    uint16_t id;
    int32_t width;
  };
  const Case cases[] = {
      {"ObjectArray", [](int32_t n) { return ObjectArray::newArray(n, cid::String); }, 4, 8},
      {"BoolArray", [](int32_t n) { return BoolArray::newArray(n); }, 5, 1},
      {"ByteArray", [](int32_t n) { return ByteArray::newArray(n); }, 6, 1},
      {"CharArray", [](int32_t n) { return CharArray::newArray(n); }, 7, 2},
      {"ShortArray", [](int32_t n) { return ShortArray::newArray(n); }, 8, 2},
      {"IntArray", [](int32_t n) { return IntArray::newArray(n); }, 9, 4},
      {"Long64Array", [](int32_t n) { return Long64Array::newArray(n); }, 10, 8},
      {"FloatArray", [](int32_t n) { return FloatArray::newArray(n); }, 11, 4},
      {"DoubleArray", [](int32_t n) { return DoubleArray::newArray(n); }, 12, 8},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Array* a = c.make(5);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->classId(), c.id);
    EXPECT_EQ(a->length, 5);
    EXPECT_EQ(a->elementSize(), c.width);
    EXPECT_EQ(Array::widthOf(c.id), c.width);
    ASSERT_NE(a->data, nullptr);
    EXPECT_TRUE(om->dataHeap()->contains(a->data));
    // A lower bound, so a block rounded up still passes: 5 elements of width 8 need at least 40
    // bytes, 5 of width 1 need at least 5.
    EXPECT_GE(om->dataHeap()->blockSize(a->data), size_t(5 * c.width));
    const unsigned char* bytes = static_cast<const unsigned char*>(a->data);
    for (int i = 0; i < 5 * c.width; ++i) EXPECT_EQ(bytes[i], 0) << i;

    // Length 0 gives a real object without a data block, so null data alone does not mean that
    // creation failed.
    Array* empty = c.make(0);
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->length, 0);
    EXPECT_EQ(empty->data, nullptr);
  }
  // Classes that are not arrays answer width 0, which keeps them apart from the real widths 1, 2,
  // 4 and 8.
  EXPECT_EQ(Array::widthOf(cid::Object), 0);
  EXPECT_EQ(Array::widthOf(cid::String), 0);
}

TEST_F(Arrays, DataBlockSizes) {
  Long64Array* longs = Long64Array::newArray(3);
  ASSERT_NE(longs, nullptr);
  // 3 elements of 8 bytes: the block is exactly 24 bytes, with no header or padding counted in its
  // size.
  EXPECT_EQ(om->dataHeap()->blockSize(longs->data), 24u);
  BoolArray* none = BoolArray::newArray(0);
  ASSERT_NE(none, nullptr);
  EXPECT_EQ(none->data, nullptr);
  EXPECT_EQ(none->length, 0);
}

TEST_F(Arrays, ElementOperationsFollowTheSignRules) {
  ByteArray* bytes = ByteArray::newArray(2);
  BoolArray* bools = BoolArray::newArray(1);
  CharArray* chars = CharArray::newArray(1);
  ShortArray* shorts = ShortArray::newArray(1);
  IntArray* ints = IntArray::newArray(1);
  FloatArray* floats = FloatArray::newArray(1);
  Long64Array* longs = Long64Array::newArray(1);
  DoubleArray* doubles = DoubleArray::newArray(1);
  ASSERT_TRUE(bytes && bools && chars && shorts && ints && floats && longs && doubles);

  // A byte is stored as its low 8 bits and read back signed, so 0xFF comes back as -1 from both
  // the shared and the typed getter.
  Array::setByte(bytes, 0, 0xFF);
  EXPECT_EQ(Array::getByte(bytes, 0), -1);
  EXPECT_EQ(ByteArray::get(bytes, 0), -1);
  Array::setByte(bytes, 1, 300);  // truncated to 44
  EXPECT_EQ(Array::getByte(bytes, 1), 44);
  // setByte serves both one-byte kinds, so the width decides what it accepts and not the class.
  Array::setByte(bools, 0, 1);
  EXPECT_EQ(BoolArray::get(bools, 0), 1);

  // Chars and shorts share set16 and differ on reading: the same bits 0xFFFF give 65535 through
  // getChar and -1 through getShort.
  Array::set16(chars, 0, 0xFFFF);
  EXPECT_EQ(Array::getChar(chars, 0), 65535);
  EXPECT_EQ(CharArray::get(chars, 0), 0xFFFF);
  Array::set16(shorts, 0, 0xFFFF);
  EXPECT_EQ(Array::getShort(shorts, 0), -1);
  // Only the low 16 bits are kept: 0x12345 becomes 0x2345, which stays positive because its top
  // bit is clear.
  Array::set16(shorts, 0, 0x12345);
  EXPECT_EQ(ShortArray::get(shorts, 0), 0x2345);

  Array::set32(ints, 0, INT32_MIN);
  EXPECT_EQ(Array::get32(ints, 0), INT32_MIN);
  FloatArray::set(floats, 0, 1.5f);
  uint32_t bits;
  float f = 1.5f;
  // get32 on a float array gives the raw bits, not a converted number, so the expected value is
  // the bit pattern of 1.5f and not 1.
  std::memcpy(&bits, &f, 4);
  EXPECT_EQ(static_cast<uint32_t>(Array::get32(floats, 0)), bits);

  // INT64_MIN + 5 has the high word 0x80000000 and the low word 5, so the two halves differ and a
  // swapped word order would show.
  Array::set64(longs, 0, INT64_MIN + 5);
  EXPECT_EQ(Array::get64(longs, 0), INT64_MIN + 5);
  EXPECT_EQ(static_cast<const int32_t*>(longs->data)[0], 5);  // low word first
  DoubleArray::set(doubles, 0, -2.25);
  EXPECT_EQ(DoubleArray::get(doubles, 0), -2.25);

  ObjectArray* objects = ObjectArray::newArray(2);
  ASSERT_NE(objects, nullptr);
  ObjectArray::set(objects, 1, ints);
  EXPECT_EQ(ObjectArray::get(objects, 1), ints);
  EXPECT_EQ(ObjectArray::get(objects, 0), nullptr);
}

TEST_F(Arrays, BadAccessesLogAndChangeNothing) {
  IntArray* ints = IntArray::newArray(4);
  ByteArray* bytes = ByteArray::newArray(4);
  ASSERT_TRUE(ints && bytes);
  // The marker sits in the last valid slot, right below index 4 where the write at length aims.
  IntArray::set(ints, 3, 77);
  struct Case {
    const char* name;
    std::function<int64_t()> access;  // answers what a read gave (0 for writes)
    const char* logged;
  };
  const Case cases[] = {
      {"read at length", [&] { return Array::get32(ints, 4); },
       "> ArrayIndexOutOfBounds 4 length 4\n"},
      {"read at -1", [&] { return IntArray::get(ints, -1); },
       "> ArrayIndexOutOfBounds -1 length 4\n"},
      {"read at INT32_MIN", [&] { return Array::get32(ints, INT32_MIN); },
       "> ArrayIndexOutOfBounds -2147483648 length 4\n"},
      {"write at length",
       [&] {
         Array::set32(ints, 4, 1);
         return int64_t{0};
       },
       "> ArrayIndexOutOfBounds 4 length 4\n"},
      {"write at -1",
       [&] {
         IntArray::set(ints, -1, 1);
         return int64_t{0};
       },
       "> ArrayIndexOutOfBounds -1 length 4\n"},
      {"null array", [&] { return Array::get32(nullptr, 0); }, "> NullPointer\n"},
      {"null write",
       [&] {
         Array::set64(nullptr, 0, 1);
         return int64_t{0};
       },
       "> NullPointer\n"},
      {"32-bit read of bytes", [&] { return Array::get32(bytes, 0); }, "> array width 4 class 6\n"},
      {"64-bit write of ints",
       [&] {
         // Index 0 is in range, so only the width check can refuse this. If it went through, the 8
         // bytes of -1 would overwrite elements 0 and 1, which the loop at the end would notice.
         Array::set64(ints, 0, -1);
         return int64_t{0};
       },
       "> array width 8 class 9\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new capture for each case, opened before the access, so that a message from an earlier
    // case cannot satisfy this one.
    LogCapture log;
    int64_t got = c.access();
    std::string text = log.text();
    EXPECT_EQ(got, 0);
    EXPECT_NE(text.find(c.logged), std::string::npos) << text;
    EXPECT_NE(text.find("> stacktrace:\n"), std::string::npos) << text;
  }
  // Runs after all the bad accesses, so one stray write among them is enough to fail here.
  for (int i = 0; i < 3; ++i) EXPECT_EQ(IntArray::get(ints, i), 0);
  EXPECT_EQ(IntArray::get(ints, 3), 77);
}

TEST_F(Arrays, ANegativeLengthIsLoggedAndKeptWithoutData) {
  LogCapture log;
  IntArray* a = IntArray::newArray(-3);
  // Index 0 is not below length -3, so the bounds check stops the read before the null data would
  // be used.
  int32_t got = IntArray::get(a, 0);
  std::string text = log.text();
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->length, -3);
  EXPECT_EQ(a->data, nullptr);
  EXPECT_EQ(got, 0);
  EXPECT_NE(text.find("> length of array should be >= 0\n"), std::string::npos) << text;
  EXPECT_NE(text.find("> ArrayIndexOutOfBounds 0 length -3\n"), std::string::npos) << text;
}

TEST_F(Arrays, AnImpossibleLengthGetsNoData) {
  LogCapture log;
  // INT32_MAX elements of 8 bytes are 17179869176 bytes. The size must be computed in 64 bits,
  // since a 32-bit product would wrap and the logged number would be wrong.
  Long64Array* a = Long64Array::newArray(INT32_MAX);
  // Index 5 lies inside the recorded length, so a length check alone would let it through to null
  // data. The setter has to refuse missing data as well, and reports it with the same
  // out-of-bounds message.
  Long64Array::set(a, 5, 1);  // logged, nothing written
  std::string text = log.text();
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->length, INT32_MAX);
  EXPECT_EQ(a->data, nullptr);
  EXPECT_NE(text.find("> allocateData: 17179869176 bytes refused\n"), std::string::npos) << text;
  EXPECT_NE(text.find("> ArrayIndexOutOfBounds 5 length 2147483647\n"), std::string::npos) << text;
}

// Fills the data heap with live arrays, then makes one more.
__attribute__((noinline)) void checkNativeFallback(ObjectManager* om) {
  LogCapture log;
  // Holds the references to the filler arrays, so that a collection during the later allocations
  // cannot free them and make room again.
  ObjectArray* keep = ObjectArray::newArray(16);
  // Each filler takes 256 * 1024 * 4 bytes, 1 MiB, so 14 of them occupy 14 MiB. The next request
  // is for 2 MiB and must find no room in the data heap.
  for (int i = 0; i < 14; ++i) ObjectArray::set(keep, i, IntArray::newArray(256 * 1024));
  IntArray* native = IntArray::newArray(512 * 1024);
  // This message shows that the data heap was tried and found short before the fallback was used.
  EXPECT_NE(log.text().find("totalFragmentSizeNeeded="), std::string::npos);
  ASSERT_NE(keep, nullptr);
  ASSERT_NE(native, nullptr);
  ASSERT_NE(native->data, nullptr);
  EXPECT_FALSE(om->dataHeap()->contains(native->data));
  // The last element starts 4 bytes before the end of the 2 MiB block. Reading and writing it
  // shows that the native block has the full length, and that its end is cleared like heap data.
  EXPECT_EQ(IntArray::get(native, 512 * 1024 - 1), 0);
  IntArray::set(native, 512 * 1024 - 1, 9);
  EXPECT_EQ(IntArray::get(native, 512 * 1024 - 1), 9);
  EXPECT_EQ(ObjectArray::get(keep, 13)->classId(), cid::IntArray);
}

TEST_F(Arrays, AFullDataHeapFallsBackToNativeMemory) {
  // The array pointers live in the helper's own frame, so this test keeps no local reference that
  // could hold the arrays alive through collect.
  checkNativeFallback(om);
  collect(om);  // frees the native block too (the leak checker would see it)
  EXPECT_EQ(om->dataHeap()->usedBytes(), 0u);
}

TEST_F(Arrays, ElementsFollowTheirBlockWhenTheDataHeapMovesIt) {
  IntArray* a = IntArray::newArray(100);
  ASSERT_NE(a, nullptr);
  for (int i = 0; i < 100; ++i) IntArray::set(a, i, i * 3);
  void* before = a->data;
  // The heap must update a->data when it moves the block. A raw data pointer taken earlier, such
  // as before, is stale from here on.
  om->dataHeap()->moveAllBlocks();
  EXPECT_NE(a->data, before);
  for (int i = 0; i < 100; ++i) EXPECT_EQ(IntArray::get(a, i), i * 3);
}

TEST_F(Arrays, InitValuesFillsTheFirstElements) {
  // The second argument is the number of values that follow: 3 values for 4 elements leave the
  // last one at 0.
  IntArray* ints = IntArray::initValues(IntArray::newArray(4), 3, 1, -2, 3);
  ASSERT_NE(ints, nullptr);
  EXPECT_EQ(IntArray::get(ints, 0), 1);
  EXPECT_EQ(IntArray::get(ints, 1), -2);
  EXPECT_EQ(IntArray::get(ints, 2), 3);
  EXPECT_EQ(IntArray::get(ints, 3), 0);
  // Values are narrowed to the element width as in setByte: 300 becomes 44 and 0xFF becomes -1.
  ByteArray* bytes = ByteArray::initValues(ByteArray::newArray(2), 2, 300, 0xFF);
  EXPECT_EQ(ByteArray::get(bytes, 0), 44);
  EXPECT_EQ(ByteArray::get(bytes, 1), -1);
  // The count decides and not the values passed: with 0 the 5 is ignored.
  ShortArray* shorts = ShortArray::initValues(ShortArray::newArray(1), 0, 5);
  EXPECT_EQ(ShortArray::get(shorts, 0), 0);
  LogCapture log;
  // Three values for one element: the first is stored, and the message for index 2 shows that the
  // rest go through the bounds check instead of writing past the block.
  ShortArray* small = ShortArray::initValues(ShortArray::newArray(1), 3, 5, 6, 7);
  std::string text = log.text();
  EXPECT_EQ(ShortArray::get(small, 0), 5);
  EXPECT_NE(text.find("> ArrayIndexOutOfBounds 2 length 1\n"), std::string::npos) << text;
}

TEST_F(Arrays, ArraycopyCopiesByTheSourceWidth) {
  DoubleArray* d1 = DoubleArray::newArray(3);
  DoubleArray* d2 = DoubleArray::newArray(3);
  ShortArray* s1 = ShortArray::initValues(ShortArray::newArray(3), 3, 1, 2, 3);
  ShortArray* s2 = ShortArray::newArray(3);
  ObjectArray* o1 = ObjectArray::newArray(2);
  ObjectArray* o2 = ObjectArray::newArray(2);
  ASSERT_TRUE(d1 && d2 && s1 && s2 && o1 && o2);
  DoubleArray::set(d1, 0, 1.5);
  DoubleArray::set(d1, 1, -7.0);
  DoubleArray::set(d1, 2, 9.0);
  // Positions and count are in elements: the copy runs from byte 0 of d1 to byte 8 of d2, so d2[0]
  // keeps its 0.0.
  java_lang_System::arraycopy(d1, 0, d2, 1, 2);  // 16 bytes
  EXPECT_EQ(DoubleArray::get(d2, 0), 0.0);
  EXPECT_EQ(DoubleArray::get(d2, 1), 1.5);
  EXPECT_EQ(DoubleArray::get(d2, 2), -7.0);
  java_lang_System::arraycopy(s1, 1, s2, 0, 2);  // 4 bytes
  EXPECT_EQ(ShortArray::get(s2, 0), 2);
  EXPECT_EQ(ShortArray::get(s2, 1), 3);
  EXPECT_EQ(ShortArray::get(s2, 2), 0);
  ObjectArray::set(o1, 0, d1);
  ObjectArray::set(o1, 1, s1);
  java_lang_System::arraycopy(o1, 0, o2, 0, 2);  // references are 8 bytes
  EXPECT_EQ(ObjectArray::get(o2, 0), d1);
  EXPECT_EQ(ObjectArray::get(o2, 1), s1);
}

TEST_F(Arrays, ArraycopyWithinOneArrayIsOverlapSafe) {
  IntArray* a = IntArray::initValues(IntArray::newArray(6), 6, 10, 11, 12, 13, 14, 15);
  // Source 0..3 overlaps target 1..4. A plain ascending loop would read slots it had just written
  // and spread the first 10 over all of them.
  java_lang_System::arraycopy(a, 0, a, 1, 4);
  const int32_t up[] = {10, 10, 11, 12, 13, 15};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(IntArray::get(a, i), up[i]) << i;
  // The opposite direction: a descending loop would fail here, giving 13, 15, 13, 15 in the first
  // four slots, so neither fixed order passes both copies.
  java_lang_System::arraycopy(a, 2, a, 0, 4);
  const int32_t down[] = {11, 12, 13, 15, 13, 15};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(IntArray::get(a, i), down[i]) << i;
}

TEST_F(Arrays, BadArraycopiesLogAndCopyNothing) {
  IntArray* src = IntArray::initValues(IntArray::newArray(4), 4, 1, 2, 3, 4);
  IntArray* dst = IntArray::newArray(4);
  // Floats have the same width as ints, so the refusal of this pair must come from comparing
  // classes.
  FloatArray* floats = FloatArray::newArray(4);
  // Used as both source and target, so the classes match and the copy has to be refused because
  // class 0 is no array.
  Object* plain = newObject<Object>();
  ASSERT_TRUE(src && dst && floats && plain);
  struct Case {
    const char* name;
    Object* src;
    int32_t srcPos;
    Object* dst;
    int32_t dstPos;
    int32_t count;
    const char* logged;  // null: nothing logged
  };
  const Case cases[] = {
      {"count 0", src, 0, dst, 0, 0, nullptr},
      {"count 0 of null", nullptr, 0, dst, 0, 0, nullptr},
      {"null source", nullptr, 0, dst, 0, 1, "> NullPointer\n"},
      {"null destination", src, 0, nullptr, 0, 1, "> NullPointer\n"},
      {"two classes", src, 0, floats, 0, 1, "> arraycopy class 9 to 11\n"},
      {"not arrays", plain, 0, plain, 0, 1, "> arraycopy class 0 to 0\n"},
      {"negative count", src, 0, dst, 0, -1, "> arraycopy OOB srcPos 0 dstPos 0 count -1\n"},
      {"negative position", src, -1, dst, 0, 2, "> arraycopy OOB srcPos -1 dstPos 0 count 2\n"},
      {"past the source", src, 3, dst, 0, 2, "> arraycopy OOB srcPos 3 dstPos 0 count 2\n"},
      {"past the destination", src, 0, dst, 3, 2, "> arraycopy OOB srcPos 0 dstPos 3 count 2\n"},
      {"wrapping sum", src, INT32_MAX, dst, 0, 2,
       "> arraycopy OOB srcPos 2147483647 dstPos 0 count 2\n"},
  };
  // A count of 0 is settled before the null check, so a null source logs nothing there. In the
  // wrapping case INT32_MAX + 2 would turn negative in 32 bits and slip under the length, so the
  // range check must not rely on such a sum.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LogCapture log;
    java_lang_System::arraycopy(c.src, c.srcPos, c.dst, c.dstPos, c.count);
    std::string text = log.text();
    if (c.logged) {
      EXPECT_NE(text.find(c.logged), std::string::npos) << text;
      EXPECT_NE(text.find("> stacktrace:\n"), std::string::npos) << text;
    } else {
      EXPECT_EQ(text, "");
    }
    // The source holds 1 to 4 and no zero, so a single copied element would be visible in dst.
    for (int i = 0; i < 4; ++i) EXPECT_EQ(IntArray::get(dst, i), 0);
  }
}

TEST(SystemNatives, CurrentTimeMillisIsTheTickCounter) {
  ASSERT_TRUE(wince::clock::isVirtual());
  wince::clock::setTicks(0xFFFFFFF0u);
  int64_t before = java_lang_System::currentTimeMillis();
  // The 32-bit tick count is widened as unsigned: 0xFFFFFFF0 becomes 4294967280 and not -16.
  EXPECT_EQ(before, 0xFFFFFFF0ll);
  // 0xFFFFFFF0 + 0x20 passes 32 bits and leaves 0x10, so a 64-bit difference between the two times
  // is negative.
  wince::clock::advance(0x20);
  int64_t after = java_lang_System::currentTimeMillis();
  EXPECT_EQ(after, 0x10);  // wrapped: smaller than before
}

}  // namespace
}  // namespace rt
