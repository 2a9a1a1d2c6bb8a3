// String: storage, the three encodings both ways, comparison, search, case,
// number texts, and the data-heap rule under the torture switches.
#include <cfloat>
#include <cinttypes>
#include <cstdio>
#include <climits>

#include "tests/support/runtime/LangTestSupport.h"
#include "runtime/core/MemoryManager.h"

namespace rt {
namespace {

using StringTest = ConstantsTest;

// Copies the raw bytes in after the array exists, so no pointer to its elements is held across an
// allocation.
ByteArray* bytes(std::initializer_list<uint8_t> b) {
  ByteArray* a = ByteArray::newArray(static_cast<int32_t>(b.size()));
  std::memcpy(a->elements(), b.begin(), b.size());
  return a;
}

// ---- storage -------------------------------------------------------------------------

TEST_F(StringTest, ShortTextsInlineLongTextsInABlock) {
  // The limit for inline storage is 14 units: with the terminator they take 15. A text of 15 units
  // goes to a block in the data heap.
  MemoryManager* data = om->dataHeap();
  struct Case {
    const char16_t* text;
    bool block;
  } cases[] = {{u"", false}, {u"fourteen units", false}, {u"fifteen units!!", true}};
  for (const Case& c : cases) {
    String* s = str(c.text);
    const int32_t n = static_cast<int32_t>(std::char_traits<char16_t>::length(c.text));
    // count includes the terminator, so an empty text has count 1; length() is one less.
    EXPECT_EQ(s->count, n + 1);
    EXPECT_EQ(s->units()[n], 0);
    // chars points either at the String's own inlineBuffer or at a block, so comparing the two
    // tells where the text lies.
    EXPECT_EQ(s->chars != s->inlineBuffer, c.block) << n;
    EXPECT_EQ(data->contains(s->chars), c.block) << n;
    if (c.block) {
      // Two bytes a unit, terminator included. The block may be larger than asked, hence "at
      // least".
      EXPECT_GE(data->blockSize(s->chars), size_t(n + 1) * 2);
    }
  }
  // The copy constructor always takes a block, with room for one unit more.
  String* copy = newObject<String>(str(u"abc"));
  EXPECT_TRUE(data->contains(copy->chars));
  // Three units, the terminator and one spare make 5, although a text this short would otherwise
  // be stored inline.
  EXPECT_GE(data->blockSize(copy->chars), 5u * 2);
  EXPECT_EQ(units(copy), u"abc");
}

TEST_F(StringTest, BlockMovesWithCompactionAndIsFreedWithTheString) {
  MemoryManager* data = om->dataHeap();
  const size_t before = data->usedBytes();
  uintptr_t hidden;
  // The String is made in a frame of its own, which noinline keeps separate, so that this frame
  // holds no plain pointer to it when the collection runs. Inlined, a leftover pointer on the
  // stack could keep it alive.
  [&]() __attribute__((noinline)) {
    String* s = str(u"a text long enough for a block");
    hidden = hide(s);
    const uint16_t* old = s->chars;
    data->moveAllBlocks();  // rewrites the owner: the chars field
    EXPECT_NE(s->chars, old);
    EXPECT_EQ(units(s), u"a text long enough for a block");
  }();
  collect(om);
  EXPECT_TRUE(freedAt(hidden));
  // The heap is back at its starting size, so the block went together with its String.
  EXPECT_EQ(data->usedBytes(), before);
}

// ---- encodings -------------------------------------------------------------------------

TEST_F(StringTest, EncodingNames) {
  // C3 A9 82 A0 reads differently in each encoding.
  const std::u16string utf8 = u"\u00E9\u0082\u00A0", latin1 = u"\u00C3\u00A9\u0082\u00A0",
                       sjis = u"\u00C3\u00A9\u82A0", none = u"";
  // The names starting with "utf" are taken in either case, but "sjis" and "iso-8859-1" fail in
  // lower case. A shortened name such as "Utf" or "ISO" is enough, and the empty name means UTF-8,
  // while a null name means Latin-1.
  struct Case {
    const char16_t* name;  // null: no name
    // A reference, so that the loop can tell the unsupported cases by the address of none and not
    // by its text.
    const std::u16string& expected;
  } cases[] = {
      {u"UTF-8", utf8},     {u"utf8", utf8},    {u"Utf", utf8},          {u"", utf8},
      {u"ISO-8859-1", latin1}, {u"ISO", latin1}, {nullptr, latin1},      {u"SJIS", sjis},
      {u"sjis", none},      {u"iso-8859-1", none}, {u"UTF-16", none},    {u"ISO-8859-15", none},
  };
  for (const Case& c : cases) {
    String* name = c.name ? str(c.name) : nullptr;
    LogCapture log;
    // As UTF-8, C3 A9 joins to E9, and 82 and A0 stand alone. As Latin-1, each byte is one unit.
    // As SJIS, C3 and A9 are single and 82 A0 is one pair. An unsupported name gives an empty text
    // and a log entry.
    String* s = newObject<String>(bytes({0xC3, 0xA9, 0x82, 0xA0}), name);
    EXPECT_EQ(units(s), c.expected) << (c.name ? std::string(c.name, c.name + 3) : "null");
    if (&c.expected == &none) {
      EXPECT_NE(log.text().find("unsupported encoding"), std::string::npos);
    }
  }
}

// One decoder input with its expected text; cut says whether the decoder must log a sequence that
// the end of the data broke off.
struct DecodeCase {
  std::initializer_list<uint8_t> in;
  std::u16string out;
  bool cut;
};

// The decoder comes as a pointer to a member function, so the UTF-8 and Shift-JIS tables share
// these checks.
void expectDecoded(void (String::*decoder)(ByteArray*, int32_t, int32_t), const DecodeCase& c) {
  // Native bytes of exactly their size: a read past the end is a sanitizer report.
  ExactBytes exact(c.in);
  ByteArray* a = exact.get();
  String* s = newObject<String>();
  LogCapture log;
  (s->*decoder)(a, 0, a->length);
  EXPECT_EQ(units(s), c.out);
  // Checked both ways: the message must be missing where nothing was cut off.
  EXPECT_EQ(log.text().find("cut off") != std::string::npos, c.cut);
}

TEST_F(StringTest, Utf8Decoding) {
  // C3 41 gives (3 << 6) | (0x41 & 0x3F) = 0xC1. This decoder raises no error for such bytes,
  // unlike readUTF, which refuses the same pair. Bytes of a sequence that is cut off become one
  // unit each.
  const DecodeCase cases[] = {
      {{0xC3, 0xA9}, u"\u00E9", false},
      {{0xE2, 0x82, 0xAC}, u"\u20AC", false},
      {{0x85}, u"\u0085", false},  // 0x80-0xAF stand for themselves
      {{0xC3, 0x41}, u"\u00C1", false},  // the second byte is not checked
      {{0xB5, 0xF0, 0x41}, u"\u00B5\u00F0A", false},  // other lead bytes: one unit each
      {{0x41, 0xC3}, u"A\u00C3", true},  // cut off at the end of the array
      {{0xE2, 0x82}, u"\u00E2\u0082", true},
      {{0x41, 0xE2}, u"A\u00E2", true},
  };
  for (const DecodeCase& c : cases) expectDecoded(&String::initUtf8, c);
}

TEST_F(StringTest, ShiftJisDecoding) {
  // A pair becomes lead x 256 + trail, so 82 A0 is the unit 0x82A0 and no Unicode mapping takes
  // place. B1 and DF stand alone although they are above 0x7F.
  const DecodeCase cases[] = {
      {{0x82, 0xA0}, u"\u82A0", false},
      {{0xB1}, u"\u00B1", false},
      {{0x41, 0x81, 0x40, 0xDF}, u"A\u8140\u00DF", false},
      {{0x41, 0x82}, u"A\u0082", true},  // a pair cut off at the end of the array
  };
  for (const DecodeCase& c : cases) expectDecoded(&String::initShiftJis, c);
}

TEST_F(StringTest, DecodingARangeReadsOnlyTheRange) {
  // E2 at the end of the range is cut off although the array goes on.
  ExactBytes exact({0x41, 0xE2, 0x82, 0xAC});
  ByteArray* a = exact.get();
  String* s = newObject<String>();
  // The range ends after E2. The 82 AC behind it would complete the sequence, but they are outside
  // the range and must not be read.
  s->initUtf8(a, 0, 2);
  EXPECT_EQ(units(s), u"A\u00E2");
  // The numbers are offset 1 and length 3, not an end index: E2 82 AC decode to one unit.
  s = newObject<String>(a, 1, 3, str(u"UTF-8"));
  EXPECT_EQ(units(s), u"\u20AC");
  // A range outside the array is cut to it.
  LogCapture log;
  // From index 2 only two bytes exist, so the length 100 is cut to 2 and the call is logged.
  s = newObject<String>(a, 2, 100);
  EXPECT_EQ(units(s), u"\u0082\u00AC");
  EXPECT_NE(log.text().find("OOB"), std::string::npos);
}

TEST_F(StringTest, Latin1BothWays) {
  String* s = newObject<String>(bytes({0x41, 0xE9, 0xFF}));
  EXPECT_EQ(units(s), u"A\u00E9\u00FF");
  // Only the low 8 bits of a unit survive, so 0x20AC becomes AC without an error.
  EXPECT_EQ(bytesOf(str(u"\u00E9\u20AC")->getBytes()), (std::vector<uint8_t>{0xE9, 0xAC}));
  // The same cut turns U+0131 into 0x31, the digit 1, so different texts can give the same native
  // string.
  EXPECT_EQ(String::toNativeString(str(u"data\u0131.bar")), std::string("data1.bar"));
  EXPECT_STREQ(String::toCString(str(u"\u00E9t\u00E9")), "\xE9t\xE9");
}

TEST_F(StringTest, Utf8BothWays) {
  const uint16_t text[] = {0x41, 0x00, 0xE9, 0x20AC};
  String* s = String::fromUnits(text, 4);
  // The bytes by unit: 41, then C0 80 for unit 0, C3 A9, and E2 82 AC. Unit 0 never becomes a zero
  // byte.
  const std::vector<uint8_t> utf8 = {0x41, 0xC0, 0x80, 0xC3, 0xA9, 0xE2, 0x82, 0xAC};
  EXPECT_EQ(bytesOf(s->encodeUtf8()), utf8);
  EXPECT_EQ(bytesOf(s->getBytes(str(u"UTF-8"))), utf8);
  // Asking for Latin-1 by name gives null here, although the constructor accepts that name.
  // getBytes without a name is the way to Latin-1 bytes.
  EXPECT_EQ(s->getBytes(str(u"ISO-8859-1")), nullptr);
  String* back = newObject<String>(s->encodeUtf8(), str(u"utf8"));
  EXPECT_TRUE(back->equals(s));
}

// Both tests ask whether the name is a prefix of the listed one, so a shorter name passes and
// "UTF-8x" does not. They differ only in folding case.
TEST_F(StringTest, NameTests) {
  struct Case {
    const char16_t* name;
    const char* listed;
    bool exact, folded;
  } cases[] = {
      {u"UTF", "UTF-8", true, true},   {u"utf-", "UTF-8", false, true},
      {u"", "SJIS", true, true},       {u"UTF-8x", "UTF-8", false, false},
      {u"\u00E9", "\xC9", false, true}, {u"\u0155", "U", false, true},  // the low 8 bits fold
  };
  for (const Case& c : cases) {
    // The folding test looks at the low 8 bits: U+0155 becomes 0x55, the letter U, and matches,
    // while the exact test compares the whole unit and fails.
    String* s = str(c.name);
    EXPECT_EQ(s->isPrefixOfCString(c.listed), c.exact) << c.listed;
    EXPECT_EQ(s->equalsIgnoreCaseCString(c.listed), c.folded) << c.listed;
  }
}

// ---- comparison, search, case ---------------------------------------------------------

TEST_F(StringTest, Comparisons) {
  // compareTo answers the difference of the first units that differ, as 'a' - 'A' = 32, or else
  // the difference of the lengths, as 2 - 3 = -1. Callers may rely on the sign, not on getting
  // just -1, 0 or 1.
  struct Case {
    const char16_t *a, *b;
    int32_t compare;
    bool equals, equalsIgnoringCase;
  } cases[] = {
      {u"ab", u"abc", -1, false, false}, {u"b", u"a", 1, false, false},
      {u"ab", u"AB", 32, false, true},   {u"ab", u"ab", 0, true, true},
      {u"", u"", 0, true, true},         {u"\u00E9", u"\u00C9", 32, false, true},
      {u"\uFFFF", u"a", 0xFFFF - 'a', false, false},  // units compare unsigned
      {u"\u0451", u"\u0401", 0x50, false, false},     // no folding above 0xFF
  };
  for (const Case& c : cases) {
    String *a = str(c.a), *b = str(c.b);
    EXPECT_EQ(a->compareTo(b), c.compare);
    EXPECT_EQ(a->equals(b), c.equals);
    EXPECT_EQ(a->equalsIgnoreCase(b), c.equalsIgnoringCase);
  }
  String* ab = str(u"ab");
  EXPECT_FALSE(ab->equals(nullptr));
  EXPECT_FALSE(ab->equalsIgnoreCase(nullptr));
  // The same units in a StringBuffer are not equal; the class is compared as well.
  EXPECT_FALSE(ab->equals(newObject<StringBuffer>(ab)));  // not a String
}

TEST_F(StringTest, RegionMatches) {
  String* s = str(u"Level 12 done");
  // Both ranges have to lie inside their texts. "DONE!" from 9 would end at 14 in a text of 13, so
  // the answer is false even though the first four letters match. An offset of -1 fails as well.
  struct Case {
    bool ignoreCase;
    int32_t toffset;
    const char16_t* other;
    int32_t ooffset, len;
    bool match;
  } cases[] = {
      {false, 6, u"x12", 1, 2, true},   {false, 0, u"level", 0, 5, false},
      {true, 0, u"LEVEL", 0, 5, true},  {true, 9, u"DONE!", 0, 5, false},  // past the end
      {true, -1, u"L", 0, 1, false},    {false, 3, u"", 0, 0, true},
      {false, 0, u"L", 0, -1, true},  // a negative length compares nothing
  };
  for (const Case& c : cases)
    EXPECT_EQ(s->regionMatches(c.ignoreCase, c.toffset, str(c.other), c.ooffset, c.len), c.match)
        << c.toffset;
}

TEST_F(StringTest, Search) {
  String* abc = str(u"abcabc");
  // An empty text is found at the start index itself, up to and including the length 6; from 7 it
  // is not found.
  EXPECT_EQ(abc->indexOf(str(u""), 2), 2);
  EXPECT_EQ(abc->indexOf(str(u""), 7), -1);
  EXPECT_EQ(abc->indexOf(str(u""), 6), 6);
  // A negative start counts as 0.
  EXPECT_EQ(abc->indexOf(int32_t{'c'}, -3), 2);
  EXPECT_EQ(abc->indexOf(int32_t{'c'}, 3), 5);
  EXPECT_EQ(abc->indexOf(int32_t{'c'}, 6), -1);
  // The search value is a full int32. Cut to 16 bits it would be 'c' and be found at 2.
  EXPECT_EQ(abc->indexOf(int32_t{'c' + 0x10000}), -1);
  EXPECT_EQ(abc->indexOf(str(u"ca")), 2);
  EXPECT_EQ(abc->indexOf(str(u"bc"), 2), 4);
  EXPECT_EQ(abc->indexOf(str(u"bcd")), -1);
  EXPECT_EQ(abc->indexOf(str(u"abcabcx")), -1);
  EXPECT_EQ(abc->lastIndexOf(int32_t{'a'}), 3);
  // The start is the last index looked at, and the search runs backwards from it: from 2 it passes
  // the 'a' at 3 and finds the one at 0.
  EXPECT_EQ(abc->lastIndexOf(int32_t{'a'}, 2), 0);
  EXPECT_EQ(abc->lastIndexOf(int32_t{'a'}, 100), 3);
  EXPECT_EQ(abc->lastIndexOf(int32_t{'a'}, -1), -1);
  EXPECT_TRUE(abc->startsWith(str(u"abc")));
  EXPECT_TRUE(abc->startsWith(str(u"ca"), 2));
  EXPECT_TRUE(abc->startsWith(str(u""), 6));
  EXPECT_FALSE(abc->startsWith(str(u""), 7));
  EXPECT_FALSE(abc->startsWith(str(u"a"), -1));
  // A null prefix answers false, without a pending exception being looked for here.
  EXPECT_FALSE(abc->startsWith(nullptr));
  EXPECT_TRUE(abc->endsWith(str(u"cabc")));
  // This suffix is longer than the text, so its start would be -1; that has to be refused before
  // any unit is read.
  EXPECT_FALSE(abc->endsWith(str(u"xabcabc")));
}

TEST_F(StringTest, CaseMapping) {
  // Folding subtracts 0x20 over the upper Latin-1 range, so the division sign F7 turns into the
  // multiplication sign D7 as if it were a letter. DF, FF and units above 0xFF stay as they are.
  EXPECT_EQ(units(str(u"Hello \u00E9\u00F7\u00DF\u00FF\u0451")->toUpperCase()),
            u"HELLO \u00C9\u00D7\u00DF\u00FF\u0451");
  EXPECT_EQ(units(str(u"ABC \u00C9\u00D7\u00DE\u00DF")->toLowerCase()), u"abc \u00E9\u00F7\u00FE\u00DF");
  String* lower = str(u"abc");
  // Contrast this with replace and concat, which answer the same String when nothing changes.
  EXPECT_NE(lower->toLowerCase(), lower);  // always a new String
  EXPECT_EQ(String::toUpperCaseUnit(0xF7), 0xD7);
  EXPECT_EQ(String::toLowerCaseUnit(0x0401), 0x0401);
}

TEST_F(StringTest, Trim) {
  struct Case {
    const char16_t *in, *out;
  } cases[] = {{u"  ab c \t\n", u"ab c"}, {u"  ", u""}, {u"x", u"x"}, {u"\u0001a\u0020", u"a"}};
  // Units up to and including 0x20 are dropped at both ends, control units too, while inner blanks
  // stay. Even an unchanged text comes back as a new String.
  for (const Case& c : cases) {
    String* s = str(c.in);
    String* t = s->trim();
    EXPECT_NE(t, s);
    EXPECT_EQ(units(t), c.out);
  }
}

// The hash starts at 0 and is multiplied by 31 before each unit is added: "ab" gives 97 x 31 + 98
// = 3105. Long texts wrap in 32 bits, so the result may be negative, as in the last case.
TEST_F(StringTest, HashCode) {
  struct Case {
    const char16_t* text;
    int32_t hash;
  } cases[] = {{u"", 0}, {u"a", 97}, {u"ab", 3105}, {u"hello world", 1794106052},
               {u"Kestrelmoor for Linux, level 12", -510410255}};
  for (const Case& c : cases) EXPECT_EQ(str(c.text)->hashCode(), c.hash);
}

// ---- derived texts ---------------------------------------------------------------------

TEST_F(StringTest, DerivedTextsAndTheirIdentities) {
  String* s = str(u"cut scene 3");
  // An empty addition, a unit that does not occur and a replacement by itself all answer the
  // String itself, so a caller cannot count on a new object.
  EXPECT_EQ(s->concat(str(u"")), s);
  EXPECT_EQ(s->replace('x', 'y'), s);  // does not occur
  EXPECT_EQ(s->replace('e', 'e'), s);
  EXPECT_EQ(units(s->replace(' ', '_')), u"cut_scene_3");
  EXPECT_EQ(units(s->concat(str(u"!"))), u"cut scene 3!");
  EXPECT_EQ(units(s->substring(4)), u"scene 3");
  EXPECT_EQ(units(s->substring(4, 9)), u"scene");
  // A begin equal to the length 11 is still in range and gives the empty text.
  EXPECT_EQ(units(s->substring(11)), u"");
  EXPECT_EQ(s->toString(), s);
}

TEST_F(StringTest, RangesOutsideTheTextAreCut) {
  String* s = str(u"abcdef");
  struct Case {
    int32_t begin, end;
    const char16_t* out;
  } cases[] = {{-2, 3, u"abc"}, {4, 99, u"ef"}, {5, 2, u""}, {INT_MAX, INT_MAX, u""}};
  for (const Case& c : cases) {
    LogCapture log;
    EXPECT_EQ(units(s->substring(c.begin, c.end)), c.out);
    EXPECT_NE(log.text().find("substring OOB"), std::string::npos);
  }
  LogCapture log;
  // Outside the text charAt answers 0, the same value that a zero unit inside it would give.
  EXPECT_EQ(s->charAt(6), 0);
  EXPECT_EQ(s->charAt(-1), 0);
  EXPECT_EQ(s->charAt(5), 'f');
  EXPECT_NE(log.text().find("charAt OOB"), std::string::npos);
}

TEST_F(StringTest, CharArrays) {
  // Element 1 is never set and stays 0, which separates the two conversions below: toString stops
  // there, but the String constructor takes all three elements.
  CharArray* a = CharArray::newArray(3);
  CharArray::set(a, 0, 'a');
  CharArray::set(a, 2, 'b');
  EXPECT_EQ(units(a->toString()), u"a");  // up to the first zero unit
  EXPECT_EQ(units(newObject<String>(a)), std::u16string(u"a\0b", 3));
  // The arguments are an offset and a count.
  EXPECT_EQ(units(newObject<String>(a, 2, 1)), u"b");

  String* s = str(u"level");
  CharArray* all = s->toCharArray();
  // The array has exactly the text's length; the terminator is not copied.
  ASSERT_EQ(all->length, 5);
  EXPECT_EQ(CharArray::get(all, 4), 'l');
  CharArray* dst = CharArray::newArray(4);
  // Units 1 to 3, "eve", go to elements 1 to 3, leaving element 0 at zero.
  s->getChars(1, 4, dst, 1);
  EXPECT_EQ(units(dst->toString()), u"");  // element 0 is still 0
  EXPECT_EQ(CharArray::get(dst, 3), 'e');
  LogCapture log;
  // 2 + 3 = 5 passes the 4 elements. Nothing is copied, not even the part that would fit, so
  // element 2 keeps its 'v'.
  s->getChars(2, 5, dst, 2);  // 3 units do not fit from 2
  s->getChars(3, 2, dst, 0);
  s->getChars(0, 1, nullptr, 0);
  EXPECT_EQ(CharArray::get(dst, 2), 'v');
  EXPECT_NE(log.text().find("getChars OOB"), std::string::npos);
  EXPECT_NE(log.text().find("NullPointer"), std::string::npos);
}

TEST_F(StringTest, OtherConstructors) {
  EXPECT_EQ(units(String::initBytesUntilZero(bytes({'a', 'b', 0, 'c'}), 0, 4)), u"ab");
  // Without a zero byte the given length ends the text: two bytes from offset 1.
  EXPECT_EQ(units(String::initBytesUntilZero(bytes({'a', 'b', 'c'}), 1, 2)), u"bc");
  String* s = newObject<String>();
  s->initLength(20);
  // initLength gives a text of zero units that counts its full length, not an empty one.
  EXPECT_EQ(units(s), std::u16string(20, u'\0'));
  StringBuffer* b = newObject<StringBuffer>(str(u"from a buffer"));
  EXPECT_EQ(units(newObject<String>(b)), u"from a buffer");
  const uint16_t raw[] = {'x', 'y', 'z'};
  s = newObject<String>();
  // The numbers are the first unit and the count, so 'x' is left out.
  s->initUnits(raw, 1, 2);
  EXPECT_EQ(units(s), u"yz");
  EXPECT_EQ(units(String::fromCString("a\xE9")), u"a\u00E9");
  {
    LogCapture log;  // a length from corrupt data: no memory, an empty text
    // The String held "yz" before. After the refused allocation it must be a valid empty text.
    s->initLength(INT_MAX);
    EXPECT_EQ(s->length(), 0);
    EXPECT_NE(log.text().find("String: no memory"), std::string::npos);
  }
  LogCapture log;
  // A null source gives an empty String with a log entry, not a null result.
  EXPECT_EQ(units(newObject<String>(static_cast<CharArray*>(nullptr))), u"");
  EXPECT_EQ(units(String::fromCString(nullptr)), u"");
  EXPECT_NE(log.text().find("NullPointer"), std::string::npos);
}

TEST_F(StringTest, TextOfAStringInTheDataHeap) {
  // toCString answers bytes of the data heap; making a String of them
  // allocates and may move them: the constructor copies them out first.
  String* s = str(u"a file name long enough for a block");
  EXPECT_EQ(units(String::fromCString(String::toCString(s))), units(s));
  // The source is the String's own block, which the allocation for the new String may move, so the
  // units have to be kept apart first here too.
  EXPECT_EQ(units(String::fromUnits(s->units(), s->length())), units(s));
}

TEST_F(StringTest, TextsOfTheObjectModel) {
  // The class is looked up with dots, but its name comes back with underscores.
  EXPECT_EQ(units(Class::forName("java.util.Vector")->getName()), u"java_util_Vector");
  Object* o = ObjectManager::newInstance(cid::Object);
  char expected[64];
  // The default text contains the object's address, so the expected string has to be built at run
  // time.
  std::snprintf(expected, sizeof expected, "Object_id=0 @0x%" PRIxPTR, reinterpret_cast<uintptr_t>(o));
  EXPECT_EQ(String::toNativeString(o->toString()), expected);
  // The entry lasts as long as this object, so the call trace has to be read inside the same
  // scope. Each entry takes one line after the heading.
  CallTraceScope trace("ObjectManager::gc()");
  EXPECT_EQ(units(Application::callTraceString()), u"stacktrace:\nObjectManager::gc()\n");
}

// ---- number and value texts ------------------------------------------------------------------

TEST_F(StringTest, ValueTexts) {
  EXPECT_EQ(units(String::valueOf(int32_t{-7})), u"-7");
  EXPECT_EQ(units(String::valueOf(int32_t{INT_MIN})), u"-2147483648");
  EXPECT_EQ(units(String::valueOf(int64_t{1} << 40)), u"1099511627776");
  // As with the lowest int32, this value has no positive counterpart in its type.
  EXPECT_EQ(units(String::valueOf(int64_t{INT64_MIN})), u"-9223372036854775808");
  EXPECT_EQ(units(String::valueOf(1.5)), u"1.500000");
  EXPECT_EQ(units(String::valueOf(100.0)), u"100.000000");
  EXPECT_EQ(units(String::valueOf(0.25f)), u"0.250000");
  // Rounding to six decimals leaves only zeros, but the sign stays.
  EXPECT_EQ(units(String::valueOf(-0.0000001)), u"-0.000000");
  EXPECT_EQ(units(String::valueOf(true)), u"true");
  EXPECT_EQ(units(String::valueOf(false)), u"false");
  EXPECT_EQ(units(String::valueOf(uint16_t{0x20AC})), u"\u20AC");
  // Unit 0 gives the empty text and not a text of one zero unit.
  EXPECT_EQ(units(String::valueOf(uint16_t{0})), u"");
  // "%f" of the largest doubles: 309 digits, the point and six more.
  std::u16string big = units(String::valueOf(-DBL_MAX));
  // The sign makes 1 + 309 + 1 + 6 = 317 units, and the point stands at index 310.
  EXPECT_EQ(big.size(), 317u);
  EXPECT_EQ(big.substr(0, 5), u"-1797");
  EXPECT_EQ(big.substr(310), u".000000");
}

// ---- the data-heap rule ------------------------------------------------------------------------
// Every allocation collects and moves every data block: a source read before
// the allocation that made the result would be stale here.
using StringTortureTest = TortureTest;

TEST_F(StringTortureTest, DerivedTextsReadTheirSourcesAfterAllocating) {
  // Both texts are longer than the inline limit, so their units lie in blocks that move at each
  // allocation.
  String* a = str(u"the first part of a long text, ");
  String* b = str(u"and the second part of it");
  // The result's storage is allocated before both sources are copied, so their addresses have to
  // be read after that allocation.
  EXPECT_EQ(units(a->concat(b)), u"the first part of a long text, and the second part of it");
  EXPECT_EQ(units(a->substring(4, 24)), u"first part of a long");
  EXPECT_EQ(units(newObject<String>(a)), units(a));
  EXPECT_EQ(units(a->toUpperCase()), u"THE FIRST PART OF A LONG TEXT, ");
  EXPECT_EQ(units(a->replace(' ', '.')), u"the.first.part.of.a.long.text,.");
  EXPECT_EQ(units(str(u"   padded text of some length   ")->trim()), u"padded text of some length");
  EXPECT_EQ(units(a->toCharArray()->toString()), units(a));
  EXPECT_EQ(bytesOf(a->getBytes()).size(), 31u);
  // Here the source is a byte array that is decoded while the new String gets its storage.
  String* round = newObject<String>(str(u"\u00E9l\u00E8ve n\u00B0 42 \u20AC")->encodeUtf8(), str(u"UTF-8"));
  EXPECT_EQ(units(round), u"\u00E9l\u00E8ve n\u00B0 42 \u20AC");
  // Five pairs and eleven single bytes make 16 units, just enough to need a block and not only
  // inline storage.
  ByteArray* sjis = bytes({0x82, 0xA0, 0x82, 0xA2, 0x82, 0xA4, 0x82, 0xA6, 0x82, 0xA8, 0x41, 0x42, 0x43,
                           0x44, 0x45, 0x46, 0x47, 0x48, 0x49, 0x4A, 0x4B});
  EXPECT_EQ(units(newObject<String>(sjis, str(u"SJIS"))),
            u"\u82A0\u82A2\u82A4\u82A6\u82A8ABCDEFGHIJK");
  // toCString answers bytes in the data heap, so fromCString has to copy them before its own
  // allocation moves them.
  EXPECT_EQ(units(String::fromCString(String::toCString(a))), units(a));
}

}  // namespace
}  // namespace rt
