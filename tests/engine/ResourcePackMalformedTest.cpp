// Malformed packs, entries, typed arrays, string lists and text packs: each
// gives its defined result (null, nothing loaded) and a log line that says
// what was wrong, and nothing stays pending.
#include <filesystem>
#include <functional>

#include "tests/support/engine/PackFixture.h"
#include "kit/Bytes.h"
#include "kit/Lzma.h"
#include "kit/TextPack.h"
#include "kit/TypedArray.h"

namespace packtest {
namespace {

using kit::PackEntry;

// The pack comes in by value, so the patch lands in a copy and one good pack can feed several
// cases. The value goes in low byte first: le32At(three, 10, 2) puts 02 00 00 00 into bytes 10 to
// 13. Nothing checks the range, so at + 4 must not exceed the size of the pack.
Bytes le32At(Bytes b, size_t at, uint32_t v) {
  for (int k = 0; k < 4; ++k) b[at + size_t(k)] = uint8_t(v >> (8 * k));
  return b;
}

// A pack of no sub-packs with a raw header.
Bytes rawHeader(uint16_t entries, int16_t subPacks, std::vector<uint16_t> first) {
  // Only the two counts and the first entry of each sub-pack are written, with no offset table and
  // no data, so a case built on this must have its fault in these fields. A negative count goes
  // out as its 16-bit pattern: -3 becomes 0xFFFD.
  kit::ByteWriter w;
  w.le16(entries);
  w.le16(uint16_t(subPacks));
  for (uint16_t f : first) w.le16(f);
  return w.take();
}

Bytes onePack(const std::vector<PackEntry>& entries) { return kit::buildPack("x", entries)[0].data; }

std::vector<kit::PackFile> packNamed(const char* name, const std::vector<PackEntry>& entries) {
  return kit::buildPack(name, entries);
}

class Malformed : public PackTest {};

TEST_F(Malformed, EachFaultGivesItsDefinedResultAndALogLine) {
  // Three entries need four offsets, the last one marking the end, so they lie at 6, 10, 14 and
  // 18. The cases patch 10 (entry 1) and 18 (the end), or cut the file to 8 bytes, which leaves
  // two bytes of the first offset.
  const Bytes three = onePack({PackEntry::stored({1}), PackEntry::stored({2, 2}), PackEntry::stored({3})});
  // Offset j of a pack of one sub-pack lies at 6 + 4j.
  const Bytes lzmaGood = kit::lzmaCompress(kit::sampleText(4000, 1));
  // Each call changes a fresh copy of the good payload, so faults never add up. Byte 0 holds the
  // properties, which must be below 9 * 5 * 5 = 225; the low half of the unpacked size starts at
  // byte 5, and the range coder's data at byte 13 with a byte that must be 0. Setting byte 7 to
  // 0xF1 therefore adds 0xF10000 to a size of 4000, giving 15798176.
  auto lzmaWith = [&](auto change) {
    Bytes p = lzmaGood;
    change(p);
    return packNamed("/lzma", {PackEntry::lzmaPayload(p)});
  };
  const Bytes dict = kit::sampleText(300, 4);
  Bytes afterOne(dict.size() + 1, '#');
  std::copy(dict.begin(), dict.end(), afterOne.begin() + 1);
  // Compressed against a preset dictionary equal to the data itself, the stream can open with a
  // match into text that the reader has never been given.
  const Bytes matchFirst = kit::lzmaCompress(dict, 3, 0, 2, 6, dict);
  // The '#' is not covered by that match and comes out as a literal first. The dictionary's copy
  // of the text then lies 301 bytes back while only one byte has been output, so this reaches the
  // distance check and not the check for a match at the very start.
  const Bytes farMatch = kit::lzmaCompress(afterOne, 3, 0, 2, 6, dict);

  Bytes tenInts = kit::encodeTypedArray(kit::TypedArray::ints({1, 2, 3, 4, 5, 6, 7, 8, 9, 100000}));
  // The count at the front still says 10, while the last elements are gone.
  tenInts.resize(tenInts.size() - 5);
  kit::TypedArray deep = kit::TypedArray::bytes({1});
  // The byte array ends up inside 40 nested arrays, well past the limit of 32 that the log line
  // names.
  for (int i = 0; i < 40; ++i) deep = kit::TypedArray::nested({deep});
  const Bytes eightBytes = kit::encodeTypedArray(kit::TypedArray::bytes({1, 2, 3, 4, 5, 6, 7, 8}));
  const Bytes afterArray = sample(20, 9);
  // Two entries give a header and offset table of 6 + 3 * 4 = 18 bytes. Cutting the file at 18 + 1
  // + 20000 keeps entry 0's header byte and 20000 of its 65536 data bytes, the figures expected in
  // the log.
  const Bytes cutOwnPack =
      onePack({PackEntry::stored(sample(65536, 1), 2), PackEntry::stored(sample(9, 2))});
  // The compressed pack has to stay longer than the 30000 bytes it is cut to; resize_file would
  // otherwise lengthen the file with zeros.
  const Bytes cutOwnLzma = onePack({PackEntry::lzma(sample(60000, 3))});
  std::vector<kit::PackFile> threeSubPacks =
      kit::buildPack("/sub", {PackEntry::stored({1}), PackEntry::stored({2}), PackEntry::stored({3})},
                     3, kSeparator);
  // Copied before the next line damages file 1, so the missing third file is the only fault in
  // this set. Each sub-pack holds one entry, so entry 2 is the one that needs that file.
  std::vector<kit::PackFile> missingSubPack(threeSubPacks.begin(), threeSubPacks.begin() + 2);
  threeSubPacks[1].data = le32At(threeSubPacks[1].data, 4, 999);

  // Nothing is opened here: the returned closure does its work when the loop calls it, after the
  // case's files are installed. The name is kept as a pointer, so pass a string literal.
  auto entryIsNull = [](const char* name, int32_t i) {
    return [=] {
      openPack(name);
      return ResourcePack::readPackEntry(i) == nullptr;
    };
  };
  auto arrayIsNull = [](const char* name, int32_t i) {
    return [=] {
      openPack(name);
      return ResourcePack::readPackArray(i) == nullptr;
    };
  };
  // A failed load has to leave the list's slot empty, and a lookup must then give the default text
  // instead of null.
  auto listFails = [](const char* name) {
    return [=] {
      ResourcePack::loadStringList(str(name));
      return StaticClass::getInstance()->getRef(ResourcePack::kStringListWord) == nullptr &&
             text(ResourcePack::getListString(0)) == kDefaultText;
    };
  };
  // Entry 0 of "/text.pack" loads nothing and registers nothing.
  auto textRefused = [] {
    TextPack::loadTextPack(str("/text.pack"), 0);
    // The table of slots by entry must exist even after a refused load; a null table counts as a
    // failure of the test. The value -1 marks an entry that has no slot.
    IntArray* entries = StaticClass::getInstance()->getObject<IntArray>(TextPack::kSlotOfEntryWord);
    return entries && IntArray::get(entries, 0) == -1;
  };
  // The bytes become entry 0, stored without compression, so the pack around them is sound and
  // only the text data can be at fault. With ends {5, 2, 6}, for example, string 0 fills bytes 0
  // to 5, and string 1 would start at 5 and end at 2.
  auto textPack = [](const Bytes& bytes) { return packNamed("/text.pack", {PackEntry::stored(bytes)}); };
  auto cutAfterOpen = [this](const char* file, const Bytes& pack, size_t size, auto read) {
    return [=, this] {
      // The order matters: the file is whole while the pack is opened, so its offsets pass the
      // check against the file size, and the cut shows up only when the entry is read. The file is
      // written without a leading slash and opened with one.
      const std::string path = writeAppFile(file, pack);
      openPack((std::string("/") + file).c_str());
      std::filesystem::resize_file(path, size);
      return read();
    };
  };

  struct Case {
    const char* what;
    std::vector<kit::PackFile> files;
    // Returns true when the call gave its defined failure result, so a true value here means that
    // the bad input was refused.
    std::function<bool()> failsAsDefined;
    const char* logged;
  };
  // The expected log texts carry the numbers that prove which check fired. First entries {0, 2, 1}
  // fail at sub-pack 2, because 1 is below the 2 before it. The offset 0x80000000 must be logged
  // as 2147483648, which shows that offsets are handled as unsigned.
  const Case cases[] = {
      // The pack's header and tables.
      {"entry index at the count", {{"/p", three}}, entryIsNull("/p", 3), "no entry 3 in \"/p\" of 3"},
      {"negative entry index", {{"/p", three}}, entryIsNull("/p", -1), "no entry -1"},
      {"no sub-packs", {{"/p", rawHeader(2, 0, {})}}, entryIsNull("/p", 0), "\"/p\" has 0 sub-packs"},
      {"negative sub-packs", {{"/p", rawHeader(2, -3, {})}}, entryIsNull("/p", 0), "has -3 sub-packs"},
      {"first entries falling", {{"/p", rawHeader(3, 3, {0, 2, 1})}}, entryIsNull("/p", 2),
       "sub-pack 2 starts at entry 1"},
      {"first entry past the count", {{"/p", rawHeader(3, 2, {0, 9})}}, entryIsNull("/p", 0),
       "sub-pack 1 starts at entry 9"},
      {"sub-pack 0 not at entry 0", {{"/p", rawHeader(3, 1, {1})}}, entryIsNull("/p", 1),
       "sub-pack 0 starts at entry 1"},
      {"header cut short", {{"/p", {3, 0, 1}}}, entryIsNull("/p", 0), "ends inside its header"},
      {"offset table cut short", {{"/p", Bytes(three.begin(), three.begin() + 8)}}, entryIsNull("/p", 0),
       "ends inside its offset table"},
      {"offset beyond the file", {{"/p", le32At(three, 18, uint32_t(three.size() + 1))}},
       entryIsNull("/p", 0), "lies beyond the file"},
      {"offset above 2^31", {{"/p", le32At(three, 10, 0x80000000u)}}, entryIsNull("/p", 0),
       "offset 2147483648 of entry 1 lies beyond the file"},
      {"falling offsets", {{"/p", le32At(three, 10, 2)}}, entryIsNull("/p", 0), "falls below"},
      {"missing pack", {}, entryIsNull("/nothing", 0), "cannot open \"/nothing\""},
      {"missing sub-pack file", missingSubPack, entryIsNull("/sub", 2), "cannot open \"/sub_2\""},
      {"sub-pack offset beyond its file", threeSubPacks, entryIsNull("/sub", 1),
       "sub-pack 1 of \"/sub\": offset 999"},
      // Entries whose bytes are not all there: the file is cut after the pack
  // was opened (beyond what the stream has buffered).
      {"stored entry cut short", {}, cutAfterOpen("cut.bar", cutOwnPack, 18 + 1 + 20000, [] {
         // The second read must fail as well: a failed read may not leave a partial entry behind
         // that a retry would return.
         return ResourcePack::readPackEntry(0) == nullptr && ResourcePack::readPackEntry(0) == nullptr;
       }),
       "ends inside an entry: 20000 of its 65536 bytes"},
      {"compressed entry cut short", {}, cutAfterOpen("cutz.bar", cutOwnLzma, 30000, [] {
         return ResourcePack::readPackEntry(0) == nullptr;
       }),
       "the payload is cut short"},
      // LZMA payloads.
      {"lzma properties 225", lzmaWith([](Bytes& p) { p[0] = 225; }), entryIsNull("/lzma", 0),
       "bad properties byte"},
      {"lzma unknown size", lzmaWith([](Bytes& p) { std::fill(p.begin() + 5, p.begin() + 9, 0xFF); }),
       entryIsNull("/lzma", 0), "unknown or negative unpacked size"},
      {"lzma size above the data heap", lzmaWith([](Bytes& p) { p[7] = 0xF1; }), entryIsNull("/lzma", 0),
       "unpacked size too large"},
      {"lzma range start", lzmaWith([](Bytes& p) { p[13] = 1; }), entryIsNull("/lzma", 0),
       "bad range coder start"},
      {"lzma data cut", lzmaWith([](Bytes& p) { p.resize(p.size() / 2); }), entryIsNull("/lzma", 0),
       "compressed data ends early"},
      {"lzma payload shorter than its header", lzmaWith([](Bytes& p) { p.resize(5); }),
       entryIsNull("/lzma", 0), "payload shorter than its header"},
      {"lzma match first", packNamed("/lzma", {PackEntry::lzmaPayload(matchFirst)}), entryIsNull("/lzma", 0),
       "match before any output"},
      {"lzma distance beyond the output", packNamed("/lzma", {PackEntry::lzmaPayload(farMatch)}),
       entryIsNull("/lzma", 0), "match distance beyond output"},
      // Typed arrays.
      {"typed array cut short", packNamed("/t", {PackEntry::stored(tenInts)}), arrayIsNull("/t", 0),
       "readTypedArray: no array: an array of 10 elements is longer than the data"},
      {"compressed typed array cut short", packNamed("/t", {PackEntry::lzma(tenInts)}), arrayIsNull("/t", 0),
       "an array of 10 elements is longer than the data"},
      {"typed array cut inside its count", packNamed("/t", {PackEntry::stored({0x08, 0x05})}),
       arrayIsNull("/t", 0), "readTypedArray: no array: the data ends early"},
      {"nested typed array cut short",
       packNamed("/t", {PackEntry::stored({0x03, 2, 0x00, 1, 7, 0x00})}), arrayIsNull("/t", 0),
       "readTypedArray: no array: the data ends early"},
      {"typed array claims more than its entry",
       packNamed("/t", {PackEntry::stored(Bytes(eightBytes.begin(), eightBytes.begin() + 5)),
                        PackEntry::stored(afterArray)}),
       [&] {
         openPack("/t");
         const bool isNull = ResourcePack::readPackArray(0) == nullptr;
         // The array lacks some of its 8 elements, and entry 1 follows it in the pack. The reader
         // must stop at the entry's end instead of filling up from there, and entry 1 must still
         // read whole.
         return isNull && bytesOf(ResourcePack::readPackEntry(1)) == afterArray;
       },
       "an array of 8 elements is longer than the data"},
      {"typed arrays nested too deep", packNamed("/t", {PackEntry::stored(kit::encodeTypedArray(deep))}),
       arrayIsNull("/t", 0), "the arrays nest deeper than 32"},
      {"typed array of an empty entry", packNamed("/t", {PackEntry::none()}), arrayIsNull("/t", 0),
       "entry 0 of \"/t\" is empty"},
      // String lists.
      {"string list without a count", {{"/l", {}}}, listFails("/l"), "\"/l\" holds no count"},
      {"string list cut inside a string", {{"/l", {3, 1, 'a', 4, 'b'}}}, listFails("/l"),
       "\"/l\" ends inside string 1 of 3"},
      {"missing string list", {}, listFails("/l"), "cannot open \"/l\""},
      // Text packs.
      {"text slot 32", textPack(kit::buildTextPackRaw(32, 0, {}, "")), textRefused,
       "slot 32 is not below 32"},
      {"text count negative", textPack(kit::buildTextPackRaw(1, uint32_t(-5), {}, "")), textRefused,
       "slot 1 claims -5 strings"},
      {"text ends falling", textPack(kit::buildTextPackRaw(1, 3, {5, 2, 6}, "abcdef")), textRefused,
       "string 1 ends at 2, before its start 5"},
      {"text ends cut short", textPack(kit::buildTextPackRaw(1, 3, {5}, "")), textRefused,
       "slot 1: the data ends early"},
      {"text data cut short", textPack(kit::buildTextPackRaw(1, 2, {2, 9}, "abc")), textRefused,
       "slot 1 claims 9 bytes of text; the data is shorter"},
      {"text pack entry 40", textPack(kit::buildTextPack(1, {"a"})),
       [] {
         TextPack::loadTextPack(str("/text.pack"), 40);
         return TextPack::getString(TextPack::textId(1, 0)) == nullptr;
       },
       "entry 40 is not a text-pack entry"},
      {"text id of an empty slot", textPack(kit::buildTextPack(1, {"a", "b"})),
       [] {
         TextPack::loadTextPack(str("/text.pack"), 0);
         // The load itself succeeds and fills slot 1; only the id is wrong. An id is the slot
         // times 1024 plus the index, so slot 9 gives 9216, and index 2 of slot 1 gives 1026 in
         // the next case.
         return TextPack::getString(TextPack::textId(9, 0)) == nullptr;
       },
       "no text 9216: slot 9 holds 0 strings"},
      {"text id past the count", textPack(kit::buildTextPack(1, {"a", "b"})),
       [] {
         TextPack::loadTextPack(str("/text.pack"), 0);
         return TextPack::getString(TextPack::textId(1, 2)) == nullptr;
       },
       "no text 1026: slot 1 holds 2 strings"},
      {"negative text id", {}, [] { return TextPack::getString(-1) == nullptr; }, "no text -1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    install(c.files);
    ResourcePack::closePack();
    // Closing keeps the pack's name and tables, and opening the same name again does nothing. As
    // many cases share "/p", the name has to be cleared or a case would see the tables of the one
    // before.
    StaticClass::getInstance()->setRef(ResourcePack::kPackNameWord, nullptr);
    // A list that is still loaded would turn the next loadStringList into a no-op.
    StaticClass::getInstance()->setRef(ResourcePack::kStringListWord, nullptr);
    TextPack::unloadAllTextPacks();
    // Capturing starts after the resets, so the log holds only what this case causes.
    rt::LogCapture log;
    EXPECT_TRUE(c.failsAsDefined());
    EXPECT_EQ(Application::getPendingException(), nullptr);
    EXPECT_NE(log.text().find(c.logged), std::string::npos) << log.text();
  }
}

}  // namespace
}  // namespace packtest
