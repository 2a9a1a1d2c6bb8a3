// Text packs: loading stored and compressed packs into their slots, lookups
// by TextId before and after caching, reloading and unloading, the count
// limit, and the UTF-8 decoder.
#include "tests/support/engine/PackFixture.h"
#include "kit/TextPack.h"
#include "runtime/io/java_io_InputStream.h"

namespace packtest {
namespace {

using kit::PackEntry;

// A null String turns into the text "<null>", so a lookup that failed shows up as an ordinary
// mismatch instead of a read through a null pointer. The UTF-16 units are copied by the String's
// own length, which keeps characters outside ASCII intact for the comparison.
std::u16string unitsOf(String* s) {
  if (!s) return u"<null>";
  return std::u16string(reinterpret_cast<const char16_t*>(s->units()), size_t(s->length()));
}

std::vector<std::string> numbered(const char* prefix, int n) {
  std::vector<std::string> v;
  for (int i = 0; i < n; ++i) v.push_back(prefix + std::to_string(i));
  return v;
}

IntArray* slotOfEntry() { return StaticClass::getInstance()->getObject<IntArray>(TextPack::kSlotOfEntryWord); }
// The table is indexed by pack entry and holds the slot each entry was loaded into. A slot's count
// therefore rises above 1 when several entries are registered for it.
int registrations(int32_t slot) {
  int n = 0;
  for (int32_t e = 0; e < TextPack::kSlots; ++e) n += IntArray::get(slotOfEntry(), e) == slot;
  return n;
}

class TextPacks : public PackTest {};

TEST_F(TextPacks, StoredAndCompressedPacksAnswerByTextId) {
  // The literal is split before the last "e" because a hex escape takes in every hex digit that
  // follows it: "\x9Fe" would be read as one oversized escape.
  const std::vector<std::string> menu = {"Play", "", "Gr\xC3\xBC\xC3\x9F" "e", "Options", "Quit", "Shop"};
  // Entries 0, 1 and 2 fill slots 2, 0 and 5. No entry number equals its slot number, so code that
  // mixed the two up would fail below. The raw pack's end offsets 0, 5, 5 over "abcde" describe an
  // empty string, "abcde" and another empty string.
  install(kit::buildPack(
      "/text.pack",
      {PackEntry::stored(kit::buildTextPack(2, menu)),
       PackEntry::lzma(kit::buildTextPack(0, numbered("line ", 1024))),
       PackEntry::stored(kit::buildTextPackRaw(5, 3, {0, 5, 5}, "abcde"))},
      2, kSeparator));
  rt::LogCapture log;
  TextPack::loadTextPack(str("/text.pack"), 0);
  TextPack::loadTextPack(str("/text.pack"), 1);
  TextPack::loadTextPackFromTextFile(2);  // constant 186 names "/text.pack"
  EXPECT_EQ(log.text(), "");

  EXPECT_EQ(IntArray::get(slotOfEntry(), 0), 2);
  EXPECT_EQ(IntArray::get(slotOfEntry(), 1), 0);
  EXPECT_EQ(IntArray::get(slotOfEntry(), 2), 5);
  // A TextId carries the string index in its low ten bits and the slot above them: 0x0805 is 2 *
  // 1024 + 5, string 5 of slot 2, and 0x03FF is string 1023 of slot 0.
  EXPECT_EQ(text(TextPack::getString(0x0805)), "Shop");
  EXPECT_EQ(text(TextPack::getString(TextPack::textId(2, 0))), "Play");
  EXPECT_EQ(TextPack::getString(TextPack::textId(2, 1)), nullptr);
  EXPECT_EQ(unitsOf(TextPack::getString(TextPack::textId(2, 2))), u"Gr\u00FC\u00DFe");
  EXPECT_EQ(text(TextPack::getString(0x03FF)), "line 1023");
  EXPECT_EQ(text(TextPack::getStringInSlot(0, 17)), "line 17");
  EXPECT_EQ(TextPack::getString(TextPack::textId(5, 0)), nullptr);
  EXPECT_EQ(text(TextPack::getString(TextPack::textId(5, 1))), "abcde");
  EXPECT_EQ(TextPack::getString(TextPack::textId(5, 2)), nullptr);
  // Decoded once: the same String every time, and the raw bytes are gone.
  EXPECT_EQ(TextPack::getString(0x0805), TextPack::getString(0x0805));
  auto* data = StaticClass::getInstance()->getObject<ObjectArray>(TextPack::kDataWord);
  EXPECT_EQ(ObjectArray::get(data, 2), nullptr);
  // No pack stream may stay behind in the static word once the loads are done.
  EXPECT_EQ(StaticClass::getInstance()->getRef(ResourcePack::kPackStreamWord), nullptr);
}

TEST_F(TextPacks, ReloadingUnloadingAndSharingASlot) {
  install(kit::buildPack("/text.pack", {PackEntry::stored(kit::buildTextPack(3, {"old"})),
                                        PackEntry::lzma(kit::buildTextPack(3, {"new", "more"}))}));
  TextPack::loadTextPack(str("/text.pack"), 0);
  // Loading entry 0 again, this time through the buffered route, must find it registered already
  // and leave the count at 1.
  TextPack::loadTextPackBuffered(str("/text.pack"), 0);
  EXPECT_EQ(registrations(3), 1);
  EXPECT_EQ(text(TextPack::getString(TextPack::textId(3, 0))), "old");

  // Another entry naming the same slot replaces its strings.
  TextPack::loadTextPack(str("/text.pack"), 1);
  EXPECT_EQ(text(TextPack::getString(TextPack::textId(3, 0))), "new");
  EXPECT_EQ(text(TextPack::getString(TextPack::textId(3, 1))), "more");

  // The argument is the pack entry, not the slot: entry 1 gives up its registration, and slot 3,
  // which it had filled, ends up with no strings.
  TextPack::unloadTextPack(1);
  EXPECT_EQ(IntArray::get(slotOfEntry(), 1), -1);
  rt::LogCapture log;
  EXPECT_EQ(TextPack::getString(TextPack::textId(3, 0)), nullptr);
  EXPECT_NE(log.text().find("slot 3 holds 0 strings"), std::string::npos) << log.text();
}

TEST_F(TextPacks, EmptyStringsAreNullBeforeAndAfterCaching) {
  // This pack is parsed straight from a byte stream, without any pack file, and parseTextPack
  // answers with the slot it filled. Until cacheTextPack runs, the slot keeps raw bytes.
  Bytes pack = kit::buildTextPackRaw(7, 3, {0, 5, 5}, "hello");
  ByteArray* bytes = ByteArray::newArray(int32_t(pack.size()));
  std::copy(pack.begin(), pack.end(), reinterpret_cast<uint8_t*>(bytes->elements()));
  ASSERT_EQ(TextPack::parseTextPack(newObject<java_io_ByteArrayInputStream>(bytes)), 7);
  EXPECT_EQ(TextPack::getString(TextPack::textId(7, 0)), nullptr);
  String* first = TextPack::getString(TextPack::textId(7, 1));
  EXPECT_EQ(text(first), "hello");
  EXPECT_NE(TextPack::getString(TextPack::textId(7, 1)), first);  // decoded on each call
  TextPack::cacheTextPack(7);
  EXPECT_EQ(TextPack::getString(TextPack::textId(7, 0)), nullptr);
  EXPECT_EQ(text(TextPack::getString(TextPack::textId(7, 1))), "hello");
  EXPECT_EQ(TextPack::getString(TextPack::textId(7, 2)), nullptr);
}

// A count above 1024 keeps 1024 strings, and the data is still taken from
// where it begins, after every end offset.
TEST_F(TextPacks, ACountAbove1024KeepsTheFirst1024) {
  // End offsets are cumulative: "s0" ends at 2, "s1" at 4, and "s10" at 23, after ten strings of
  // two bytes and one of three.
  std::vector<uint32_t> ends;
  std::string data;
  for (int i = 0; i < 1030; ++i) {
    data += "s" + std::to_string(i);
    ends.push_back(uint32_t(data.size()));
  }
  install(kit::buildPack("/text.pack", {PackEntry::stored(kit::buildTextPackRaw(1, 1030, ends, data))}));
  rt::LogCapture log;
  TextPack::loadTextPack(str("/text.pack"), 0);
  EXPECT_NE(log.text().find("keeps the first 1024 of its 1030 strings"), std::string::npos) << log.text();
  EXPECT_EQ(text(TextPack::getString(TextPack::textId(1, 0))), "s0");
  EXPECT_EQ(text(TextPack::getString(TextPack::textId(1, 1023))), "s1023");
  EXPECT_EQ(IntArray::get(StaticClass::getInstance()->getObject<IntArray>(TextPack::kCountsWord), 1), 1024);
}

TEST_F(TextPacks, DecodeUtf8) {
  struct Case {
    Bytes bytes;
    std::u16string expected;
  };
  // Malformed input yields the whole default text, never the part decoded so far, so {'a', 0xC3}
  // must not give "a".
  const std::u16string fallback(kDefaultText, kDefaultText + std::char_traits<char>::length(kDefaultText));
  const Case cases[] = {
      {{0xC3, 0xA9}, u"\u00E9"},
      {{0xE2, 0x82, 0xAC}, u"\u20AC"},
      {{'a', 0xC3, 0xA9, 'b', 0xE2, 0x82, 0xAC}, u"a\u00E9b\u20AC"},
      {{}, u""},
      {{0x80}, fallback},
      {{'a', 0xC3}, fallback},      // a lead byte at the end
      {{0xC3, 'a'}, fallback},      // no continuation byte
      {{0xE2, 'a', 'b'}, fallback},  // no continuation bytes
  };
  for (const Case& c : cases) {
    // One spare byte lies on each side of the input, which starts at offset 1, so a decoder that
    // ignored its offset or length would read the wrong bytes.
    ByteArray* a = ByteArray::newArray(int32_t(c.bytes.size()) + 2);
    std::copy(c.bytes.begin(), c.bytes.end(), reinterpret_cast<uint8_t*>(a->elements()) + 1);
    EXPECT_EQ(unitsOf(TextPack::decodeUtf8(a, 1, int32_t(c.bytes.size()))), c.expected)
        << c.bytes.size() << " bytes";
  }
  rt::LogCapture log;
  // Offset 1 plus length 2 reaches 3, one past the end of a two-byte array.
  EXPECT_EQ(unitsOf(TextPack::decodeUtf8(ByteArray::newArray(2), 1, 2)), fallback);
  EXPECT_NE(log.text().find("decodeUtf8 OOB"), std::string::npos) << log.text();
}

}  // namespace
}  // namespace packtest
