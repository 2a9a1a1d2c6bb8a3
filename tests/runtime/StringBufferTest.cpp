// StringBuffer: growth, the appended texts, insert, delete, reverse,
// setLength, and the data-heap rule under the torture switches.
#include <climits>

#include "tests/support/runtime/LangTestSupport.h"
#include "runtime/core/MemoryManager.h"
#include "runtime/lang/java_lang_Throwable.h"

namespace rt {
namespace {

using StringBufferTest = ConstantsTest;

// The text is appended after construction, so a capacity too small for the text and its terminator
// has already grown when the caller gets the buffer.
StringBuffer* buffer(int32_t capacity, const char16_t* text) {
  StringBuffer* b = newObject<StringBuffer>(capacity);
  b->append(str(text));
  return b;
}

// An append needs the used units, the new ones and one for the terminator. If that exceeds the
// capacity, the new capacity is the larger of the need and twice the old one: 3 + 1 + 1 = 5 in a
// buffer of 4 gives 8, while 2 + 24 + 1 = 27 is more than 8 and is taken as it is.
TEST_F(StringBufferTest, Growth) {
  struct Case {
    int32_t capacity;
    const char16_t *start, *appended;
    int32_t grownTo;
  } cases[] = {
      {16, u"", u"abc", 16},                   // the default capacity
      {0, u"", u"ab", 3},                      // need 3 > 2 x 0
      {4, u"abc", u"d", 8},                    // need 5 < 2 x 4
      {16, u"", u"seventeen letters", 32},     // need 18 < 32
      {4, u"ab", u"a longer text than eight", 27},  // need 27 > 8
  };
  for (const Case& c : cases) {
    StringBuffer* b = buffer(c.capacity, c.start);
    b->append(str(c.appended));
    EXPECT_EQ(b->capacity, c.grownTo) << c.capacity;
    EXPECT_EQ(units(b), std::u16string(c.start) + c.appended);
    // After an append the unit behind the text is the terminator, which is why the need counts one
    // more than the length.
    EXPECT_EQ(b->chars[b->used], 0);
  }
  // With capacity 0 there is no block at all, so code that reads chars has to allow for null.
  StringBuffer* none = newObject<StringBuffer>(0);
  EXPECT_EQ(none->chars, nullptr);
  EXPECT_EQ(none->capacity, 0);
  StringBuffer* fromText = newObject<StringBuffer>(str(u"abc"));
  // Three units and the terminator, with no spare room.
  EXPECT_EQ(fromText->capacity, 4);
  EXPECT_EQ(units(fromText), u"abc");
  StringBuffer* byDefault = newObject<StringBuffer>();
  EXPECT_EQ(byDefault->capacity, 16);
  // The same growth rule without an added terminator: 20 is below 2 x 16 and gives 32, and 100 is
  // above 2 x 32 and gives 100.
  byDefault->ensureCapacity(20);
  EXPECT_EQ(byDefault->capacity, 32);
  byDefault->ensureCapacity(100);
  EXPECT_EQ(byDefault->capacity, 100);
  LogCapture log;  // more than any heap: refused, the buffer unchanged
  byDefault->ensureCapacity(INT_MAX);
  // 0x20000000 units of two bytes are 1 GiB. When the growth is refused, setLength must not change
  // the length either, since used would then pass the capacity.
  byDefault->setLength(0x20000000);
  EXPECT_EQ(byDefault->capacity, 100);
  EXPECT_EQ(byDefault->used, 0);
  EXPECT_NE(log.text().find("StringBuffer: no memory"), std::string::npos);
}

TEST_F(StringBufferTest, AppendedTexts) {
  java_lang_Throwable* noMessage = java_lang_Throwable::create(cid::java_lang_Exception, nullptr);
  StringBuffer* b = newObject<StringBuffer>();
  // The casts choose between the String and Object overloads, and both write "null". The bars keep
  // neighbouring texts apart in the expected string.
  b->append(static_cast<String*>(nullptr))->append(uint16_t{'|'});
  b->append(static_cast<Object*>(nullptr))->append(uint16_t{'|'});
  b->append(noMessage)->append(uint16_t{'|'});  // its toString gives null
  b->append(true)->append(false)->append(uint16_t{'|'});
  b->append(int32_t{-12})->append(uint16_t{'|'});
  // The lowest int32 has no positive counterpart in 32 bits, so negating it before forming the
  // digits would fail.
  b->append(int32_t{INT_MIN})->append(uint16_t{'|'});
  b->append(0.25)->append(uint16_t{'|'});
  b->append(2.5f)->append(uint16_t{'|'});
  b->append(-(int64_t{1} << 40))->append(uint16_t{'|'});
  b->append(uint16_t{0x20AC});
  b->append(static_cast<Object*>(newObject<StringBuffer>(str(u"|inner"))));
  EXPECT_EQ(units(b),
            u"null|null|null|truefalse|-12|-2147483648|0.250000|2.500000|-1099511627776|\u20AC|inner");
  StringBuffer* big = newObject<StringBuffer>();
  big->append(1e300);
  // 1e300 has 301 digits before the point, and the point with six decimals adds 7. A short fixed
  // text buffer would not hold it.
  EXPECT_EQ(big->used, 301 + 7);
}

TEST_F(StringBufferTest, Insert) {
  struct Case {
    // An index equal to the length is allowed and appends.
    int32_t index;
    const char16_t* out;
  } cases[] = {{0, u"xab"}, {1, u"axb"}, {2, u"abx"}};
  for (const Case& c : cases) EXPECT_EQ(units(buffer(16, u"ab")->insert(c.index, str(u"x"))), c.out);
  StringBuffer* b = buffer(3, u"ab");
  // The text grows as a42b, truea42b, truea42b!. Since C++17 the object expression is evaluated
  // before the arguments, so length() already sees the two earlier inserts and gives 8.
  b->insert(1, int32_t{42})->insert(0, true)->insert(b->length(), uint16_t{'!'});
  b->insert(0, static_cast<String*>(nullptr))->insertCString(4, "\xE9");
  EXPECT_EQ(units(b), u"null\u00E9truea42b!");
  // The text has 14 units, so these indexes lie before and beyond it. Each insert is refused
  // whole, with a log entry and no change.
  for (int32_t index : {-1, 23, INT_MAX}) {
    LogCapture log;
    b->insert(index, str(u"never"));
    EXPECT_NE(log.text().find("insert OOB"), std::string::npos) << index;
  }
  EXPECT_EQ(units(b), u"null\u00E9truea42b!");
}

TEST_F(StringBufferTest, InsertUnitsFromItsOwnBlock) {
  // The units lie in the block that the growth replaces.
  StringBuffer* b = buffer(4, u"abc");
  // The buffer is full, and 3 + 3 + 1 = 7 makes it grow to 8. The source pointer refers to the old
  // block, so the insert has to keep those units usable through the growth.
  b->insertUnits(0, b->chars, 3);
  EXPECT_EQ(units(b), u"abcabc");
  // 6 + 2 + 1 = 9 exceeds 8, so this insert grows as well, now with a source that begins inside
  // the block.
  b->insertUnits(6, b->chars + 1, 2);
  EXPECT_EQ(units(b), u"abcabcbc");
}

TEST_F(StringBufferTest, SetLength) {
  StringBuffer* b = buffer(16, u"abc");
  b->setLength(0);
  EXPECT_EQ(b->capacity, 16);
  EXPECT_EQ(b->used, 0);
  EXPECT_EQ(b->chars[0], 0);
  // Units beyond a cut read 0 when the length grows again.
  b = buffer(16, u"abcd");
  // The end 10 is cut to the length 4, which leaves "a".
  b->delete_(1, 10);
  EXPECT_EQ(units(b), u"a");
  // The three units gained must be zeros; the removed "bcd" must not come back.
  b->setLength(4);
  EXPECT_EQ(units(b), std::u16string(u"a\0\0\0", 4));
  b->setLength(16);  // exactly the capacity: no terminator is written
  EXPECT_EQ(b->capacity, 16);
  // 17 passes the capacity and doubles it to 32. Later 100 is more than 2 x 32 and is taken
  // exactly.
  b->setLength(17);
  EXPECT_EQ(b->capacity, 32);
  b->setLength(100);
  EXPECT_EQ(b->capacity, 100);
  EXPECT_EQ(b->chars[99], 0);
  LogCapture log;
  b->setLength(-1);
  EXPECT_EQ(b->used, 100);
  EXPECT_NE(log.text().find("setLength OOB"), std::string::npos);
}

TEST_F(StringBufferTest, Delete) {
  struct Case {
    const char16_t* text;
    int32_t start, end;
    const char16_t* out;
  } cases[] = {
      {u"abcd", 1, 10, u"a"}, {u"abcd", 3, 1, u"abcd"}, {u"abcd", 0, 4, u""},
      {u"abcd", 1, 3, u"ad"}, {u"abcd", 4, 9, u"abcd"}, {u"abcd", 9, 12, u"abcd"},
  };
  // An end beyond the text is cut to it. A start at or beyond the end of the text, or after the
  // given end, deletes nothing. The terminator has to follow the shortened text.
  for (const Case& c : cases) {
    StringBuffer* b = buffer(8, c.text);
    b->delete_(c.start, c.end);
    EXPECT_EQ(units(b), c.out) << c.start << "," << c.end;
    EXPECT_EQ(b->chars[b->used], 0);
  }
  EXPECT_EQ(units(buffer(8, u"ab")->deleteCharAt(0)), u"b");
  EXPECT_EQ(units(buffer(8, u"ab")->deleteCharAt(1)), u"a");
  EXPECT_EQ(units(buffer(8, u"ab")->deleteCharAt(2)), u"ab");
  // The largest index has to be harmless too: an end computed as index + 1 would overflow here.
  EXPECT_EQ(units(buffer(8, u"ab")->deleteCharAt(INT_MAX)), u"ab");
  LogCapture log;
  // A negative start is not cut to 0: the whole call is refused and logged.
  EXPECT_EQ(units(buffer(8, u"abcd")->delete_(-1, 2)), u"abcd");
  EXPECT_NE(log.text().find("delete OOB"), std::string::npos);
}

TEST_F(StringBufferTest, Reverse) {
  struct Case {
    const char16_t *in, *out;
  } cases[] = {{u"abcde", u"edcba"}, {u"abcd", u"dcba"}, {u"\u00E9\u20AC", u"\u20AC\u00E9"},
               {u"a", u"a"}, {u"", u""}};
  // Odd and even lengths differ in the middle unit, which stays in place, and texts of one or no
  // unit have nothing to swap.
  for (const Case& c : cases) EXPECT_EQ(units(buffer(16, c.in)->reverse()), c.out);
}

TEST_F(StringBufferTest, UnitAccessIsChecked) {
  StringBuffer* b = buffer(16, u"abc");
  b->setCharAt(1, 'x');
  EXPECT_EQ(b->charAt(1), 'x');
  LogCapture log;
  // Index 5 lies inside the capacity of 16 but beyond the 3 used units. The check goes by the
  // length, so spare room is out of reach.
  b->setCharAt(5, 'x');
  // Index 3 holds the terminator, and writing there would leave the text without its end.
  b->setCharAt(3, 'x');
  EXPECT_EQ(b->charAt(3), 0);
  EXPECT_EQ(b->charAt(-1), 0);
  const std::string text = log.text();
  EXPECT_NE(text.find("setCharAt OOB"), std::string::npos);
  EXPECT_NE(text.find("charAt OOB"), std::string::npos);
  EXPECT_NE(text.find("stacktrace:"), std::string::npos);
  EXPECT_EQ(units(b), u"axc");
  EXPECT_EQ(b->chars[3], 0);
}

TEST_F(StringBufferTest, GetCharsAndToString) {
  StringBuffer* b = buffer(16, u"sixteen units!!!");
  String* s = b->toString();
  EXPECT_EQ(units(s), u"sixteen units!!!");
  // Sixteen units are too many for the String's inline storage, so this text lies in a block of
  // its own; the short one below covers the inline case.
  EXPECT_NE(s->chars, s->inlineBuffer);
  EXPECT_EQ(units(buffer(16, u"short")->toString()), u"short");
  CharArray* a = CharArray::newArray(3);
  b->getChars(4, 7, a, 0);
  EXPECT_EQ(units(a->toString()), u"een");
  LogCapture log;
  // The end 17 is one beyond the text, so the range is refused with a log entry.
  b->getChars(14, 17, a, 0);
  EXPECT_NE(log.text().find("getChars OOB"), std::string::npos);
}

TEST_F(StringBufferTest, BlockMovesWithCompaction) {
  StringBuffer* b = buffer(16, u"survives a move");
  // Kept only to compare addresses; after the move it must not be read through.
  const uint16_t* old = b->chars;
  om->dataHeap()->moveAllBlocks();
  EXPECT_NE(b->chars, old);
  // 15 units and the terminator fill the 16, so this append also grows, copying from the block's
  // new place.
  EXPECT_EQ(units(b->append(str(u"!"))), u"survives a move!");
}

// Every allocation collects and moves every data block.
using StringBufferTortureTest = TortureTest;

TEST_F(StringBufferTortureTest, AppendAndInsertReadTheirSourcesAfterGrowing) {
  // Capacity 0 makes the first append allocate, and the long piece forces more growth later. The
  // piece is too long for inline storage, so its own units move at each allocation.
  StringBuffer* b = newObject<StringBuffer>(0);
  String* piece = str(u"a piece longer than fourteen units");
  for (int i = 0; i < 4; ++i) b->append(piece)->append(int32_t{i});
  b->insert(0, piece)->insert(10, 1.5);
  // The source pointer is taken before the call, and growth inside the call may move what it
  // points to.
  b->insertUnits(b->length(), piece->units(), piece->length());
  const std::u16string p = u"a piece longer than fourteen units";
  std::u16string expected = p + p + u"0" + p + u"1" + p + u"2" + p + u"3" + p;
  // Index 10 falls inside the first piece, so adding the last piece beforehand does not shift it.
  expected.insert(10, u"1.500000");
  EXPECT_EQ(units(b), expected);
  EXPECT_EQ(units(b->toString()), expected);
  StringBuffer* copy = newObject<StringBuffer>(b->toString());
  EXPECT_EQ(units(copy), expected);
}

// The decoders' shared buffer: made with 256 units on first use, then the
// same one, kept by the collector as a root.
TEST_F(StringBufferTest, TheDecodeBufferIsMadeOnceAndKept) {
  StringBuffer* b = Application::getDecodeBuffer();
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(b->capacity, 256);
  EXPECT_EQ(b->length(), 0);
  b->append(str(u"kept"));
  app.objectManager->gc(1);
  StringBuffer* again = Application::getDecodeBuffer();
  // The same object with its text still in place: a call neither makes a second buffer nor empties
  // this one, so what an earlier use left is still there.
  EXPECT_EQ(again, b);
  EXPECT_EQ(units(again), u"kept");
}

// Every exception class shares one field initialiser: both fields null.
TEST_F(StringBufferTest, TheExceptionsFieldInitialiserClearsBothFields) {
  java_lang_Throwable* e = java_lang_Throwable::create(cid::java_lang_Exception, str(u"text"));
  ASSERT_NE(e, nullptr);
  // Both fields are filled first, so that finding null afterwards proves that initFields cleared
  // them.
  e->stackTrace = str(u"trace");
  e->initFields();
  EXPECT_EQ(e->message, nullptr);
  EXPECT_EQ(e->stackTrace, nullptr);
}

}  // namespace
}  // namespace rt
