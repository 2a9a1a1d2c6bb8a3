// The pack reader on well-formed packs: every entry kind in any reading
// order, from the archive, from files of their own and from memory, with and
// without sub-packs; LZMA entries of several coder settings; the no-op
// reopen; string lists and split packs.
#include <algorithm>
#include <numeric>
#include <random>

#include "tests/support/engine/PackFixture.h"
#include "kit/Lzma.h"
#include "runtime/io/java_io_InputStream.h"

namespace packtest {
namespace {

using kit::PackEntry;

// Stored and compressed entries of several types, the headers 126, 127 and
// 255 among them, an empty entry and a header-only one.
std::vector<PackEntry> mixedEntries() {
  // A compressed entry's header is its type plus 127: type 0 gives 127 and type 128 gives 255. A
  // stored entry's header is the type itself, which makes 126 the highest. Other tests rely on the
  // positions and the count of ten, so add or move entries with care.
  return {
      PackEntry::stored(sample(40, 1), 5),
      PackEntry::lzma(kit::sampleText(3000, 2), 0),  // header 127
      PackEntry::none(),
      PackEntry::stored(sample(1000, 3), 126),  // header 126
      PackEntry::lzma(kit::sampleSprite(2000, 4), 128),  // header 255
      PackEntry::stored({}, 3),
      PackEntry::stored(sample(300, 5), 0),
      PackEntry::lzma(sample(10, 6), 17),
      PackEntry::stored(sample(5000, 7), 9),
      PackEntry::stored(sample(1, 8), 1),
  };
}

// Gives the indices 0 to n - 1 in the named order; a name other than "descending" or "random"
// leaves them ascending. The name is turned into a std::string because comparing two char pointers
// would compare addresses.
std::vector<int> order(const char* how, int n) {
  std::vector<int> v(static_cast<size_t>(n));
  std::iota(v.begin(), v.end(), 0);
  if (std::string(how) == "descending") std::reverse(v.begin(), v.end());
  if (std::string(how) == "random") {
    // The fixed seed gives the same order on every run with the same standard library.
    std::mt19937 rng(77);
    std::shuffle(v.begin(), v.end(), rng);
    // These extra indices go up to 9, so "random" needs an n of at least 10.
    v.insert(v.end(), {3, 3, 0, 9, 2, 2});  // repeats, and back and forth
  }
  return v;
}

class ResourcePacks : public PackTest {};

TEST_F(ResourcePacks, EveryEntryInAnyOrderFromEverySource) {
  const std::vector<PackEntry> entries = mixedEntries();
  std::vector<kit::PackFile> files;
  // With one sub-pack buildPack returns a single file, with three it returns three. The count goes
  // into the names, so both forms can be installed side by side.
  for (int subPacks : {1, 3}) {
    const std::string n = std::to_string(subPacks);
    for (auto& f : kit::buildPack("/archive" + n + ".pack", entries, subPacks, kSeparator))
      files.push_back(f);
    // The first file as a .bar file of its own; its sub-packs in the archive.
    auto own = kit::buildPack("own" + n + ".bar", entries, subPacks, kSeparator);
    // Only the first file goes to the app's directory, under a name without a slash; the pack is
    // later opened as "/own1.bar" or "/own3.bar". For three sub-packs the reader has to combine
    // both places within one pack.
    writeAppFile(own[0].name, own[0].data);
    files.insert(files.end(), own.begin() + 1, own.end());
  }
  install(files);
  // The in-memory source: a pack without sub-packs, 7 bytes into an array.
  const Bytes memory = kit::buildPack("m", entries)[0].data;

  struct Source {
    const char* name;
    int mode;
  };
  // No file called "/memory" is installed, so a reader that fell back to the archive for it would
  // fail and log "cannot open".
  const Source sources[] = {{"/archive1.pack", 1}, {"/archive3.pack", 1}, {"/own1.bar", 1},
                            {"/own3.bar", 1},      {"/memory", 3}};
  for (const Source& source : sources) {
    for (const char* how : {"ascending", "descending", "random"}) {
      SCOPED_TRACE(std::string(source.name) + ", " + how);
      ResourcePack::closePack();
      ResourcePack::setPackSourceMode(source.mode);
      ByteArray* bytes = nullptr;
      if (source.mode == ResourcePack::kSourceBytes) {
        // The pack starts 7 bytes into the array, and the same 7 is passed to openPack below. A
        // reader that forgot the start, on opening or on going back, would take the wrong bytes
        // for the header.
        bytes = ByteArray::newArray(int32_t(memory.size() + 7));
        std::copy(memory.begin(), memory.end(), reinterpret_cast<uint8_t*>(bytes->elements()) + 7);
      }
      // A different name first, so that the open below is not a no-op.
      ResourcePack::openPack(str("/archive1.pack"));
      ResourcePack::setPackSourceMode(source.mode);
      // Started only now, so that messages from the first open do not count against this source.
      rt::LogCapture log;
      ResourcePack::openPack(str(source.name), bytes, 7);
      ASSERT_TRUE(ResourcePack::packReady());
      EXPECT_EQ(ResourcePack::packEntryCount(), 10);
      // Carries the expected type from one read to the next, because an empty entry leaves it
      // unchanged. In ascending order the empty entry 2 follows entry 1 and must report type 0; in
      // descending order it follows entry 3 and must report 126. Entry 5 has no data but does have
      // a header, so it sets the type to 3.
      int32_t type = -1;
      for (int i : order(how, 10)) {
        ResourcePack::setStreamBytesRead(0);
        ByteArray* a = ResourcePack::readPackEntry(i);
        ASSERT_NE(a, nullptr) << "entry " << i;
        EXPECT_EQ(bytesOf(a), entries[size_t(i)].data) << "entry " << i;
        if (!entries[size_t(i)].empty) type = entries[size_t(i)].type;
        EXPECT_EQ(ResourcePack::packEntryType(), type) << "entry " << i;
        EXPECT_EQ(ResourcePack::packEntryCompressed(), entries[size_t(i)].compressed) << "entry " << i;
        if (source.mode == ResourcePack::kSourceBytes && i == 0) {
          // Going back within memory reopens the same bytes, not the archive.
          EXPECT_EQ(log.text().find("cannot open"), std::string::npos);
        }
      }
      // Reading a sound pack must not log a single line that names the reader, whatever the order.
      EXPECT_EQ(log.text().find("ResourcePack"), std::string::npos) << log.text();
    }
  }
}

TEST_F(ResourcePacks, AnEmptyEntryKeepsTheTypeAndClearsTheCompressedFlag) {
  install(kit::buildPack("/p", {PackEntry::lzma(sample(20, 1), 44), PackEntry::none()}));
  openPack("/p");
  ASSERT_NE(ResourcePack::readPackEntry(0), nullptr);
  ASSERT_TRUE(ResourcePack::packEntryCompressed());
  ByteArray* empty = ResourcePack::readPackEntry(1);
  // An empty entry is a valid result, an array of length 0; null is kept for failures.
  ASSERT_NE(empty, nullptr);
  EXPECT_EQ(empty->length, 0);
  EXPECT_EQ(ResourcePack::packEntryType(), 44);
  EXPECT_FALSE(ResourcePack::packEntryCompressed());
}

TEST_F(ResourcePacks, LzmaEntriesOfEveryCoderSettingGiveTheirBytes) {
  struct Coder {
    int lc, lp, pb;
  };
  // The settings share one properties byte, (pb * 5 + lp) * 9 + lc, so these four give 93, 18, 184
  // and 55.
  const Coder coders[] = {{3, 0, 2}, {0, 2, 0}, {4, 0, 4}, {1, 1, 1}};
  std::vector<PackEntry> entries;
  std::vector<Bytes> data;
  for (const Coder& c : coders) {
    // Both kinds of data go through each coder. The text differs between coders because lc is
    // passed as its second argument, while the sprite is the same each time. The two vectors grow
    // together, so data[i] is what entry i must unpack to.
    for (Bytes d : {kit::sampleText(64 * 1024, uint32_t(c.lc)), kit::sampleSprite(48 * 1024, 3)}) {
      data.push_back(d);
      entries.push_back(PackEntry::lzma(d, 0, c.lc, c.lp, c.pb));
    }
  }
  install(kit::buildPack("/lzma.pack", entries, 2, kSeparator));
  openPack("/lzma.pack");
  for (size_t i = 0; i < entries.size(); ++i) {
    SCOPED_TRACE(i);
    ByteArray* a = ResourcePack::readPackEntry(int32_t(i));
    ASSERT_NE(a, nullptr);
    EXPECT_TRUE(bytesOf(a) == data[i]);
  }
}

TEST_F(ResourcePacks, OpeningTheOpenPackAgainReadsNothing) {
  install(kit::buildPack("/p", mixedEntries()));
  openPack("/p");
  ASSERT_NE(ResourcePack::readPackEntry(6), nullptr);
  // Taken after a read, when the stream has moved on from the start; a real reopen would show as a
  // changed position or a different stream object.
  const int32_t position = ResourcePack::packPosition();
  Object* stream = StaticClass::getInstance()->getRef(ResourcePack::kPackStreamWord);
  openPack("/p");
  EXPECT_EQ(ResourcePack::packPosition(), position);
  EXPECT_EQ(StaticClass::getInstance()->getRef(ResourcePack::kPackStreamWord), stream);

  // Closed, the pack keeps its name and tables: the same name opens nothing,
  // and the next read reopens the file.
  ResourcePack::closePack();
  openPack("/p");
  EXPECT_EQ(StaticClass::getInstance()->getRef(ResourcePack::kPackStreamWord), nullptr);
  // No stream is open at this point, so this read has to open the file again by itself, from the
  // name and tables that were kept.
  ByteArray* a = ResourcePack::readPackEntry(8);
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(bytesOf(a), mixedEntries()[8].data);
}

TEST_F(ResourcePacks, TheStreamReadersCountWhatTheyConsume) {
  install(kit::buildPack("/p", {PackEntry::stored({0x34, 0x12, 0x78, 0x56, 0x34, 0x12, 0xFE}, 0)}));
  openPack("/p");
  // The returned length counts the data without the header byte. The position taken next is
  // therefore that of the first data byte, 0x34.
  ASSERT_EQ(ResourcePack::seekPackEntry(0), 7);
  const int32_t start = ResourcePack::packPosition();
  EXPECT_EQ(ResourcePack::readStreamShortLE(), 0x1234);
  EXPECT_EQ(ResourcePack::readStreamIntLE(), 0x12345678);
  // Bytes come back unsigned, as 0xFE and not -2, which leaves -1 free to mean the end of the
  // stream.
  EXPECT_EQ(ResourcePack::readStreamByte(), 0xFE);
  EXPECT_EQ(ResourcePack::packPosition(), start + 7);
  // The end of the stream consumes nothing.
  EXPECT_EQ(ResourcePack::readStreamByte(), -1);
  EXPECT_EQ(ResourcePack::packPosition(), start + 7);

  ByteArray* bytes = ByteArray::newArray(5);
  // Fills the array with F0 F1 F2 F3 F4. The short takes F0 and F1, the byte takes F2, and the int
  // finds just F3 and F4 before the end.
  for (int i = 0; i < 5; ++i) ByteArray::set(bytes, i, int8_t(0xF0 + i));
  auto* in = newObject<java_io_ByteArrayInputStream>(bytes);
  ResourcePack::setStreamBytesRead(0);
  EXPECT_EQ(ResourcePack::readShortLE(in), 0xF1F0);
  EXPECT_EQ(ResourcePack::readByte(in), 0xF2);
  EXPECT_EQ(ResourcePack::readIntLE(in), int32_t(0xFFFFF4F3));  // the end reads as 0xFF
  // The int asked for four bytes but got two, and only those count: 2 + 1 + 2 = 5.
  EXPECT_EQ(ResourcePack::streamBytesRead(), 5);
}

TEST_F(ResourcePacks, StringListsLoadOnceBesideTheOpenPack) {
  std::vector<kit::PackFile> files = kit::buildPack("/p", mixedEntries());
  // The last string is five bytes of UTF-8 but four characters, since C3 A9 decodes to the single
  // character 0xE9 checked below.
  files.push_back({"/names.lst", kit::buildStringList({"Ash", "", "caf\xC3\xA9"})});
  files.push_back({"/other.lst", kit::buildStringList({"Other"})});
  install(files);
  openPack("/p");
  ASSERT_NE(ResourcePack::readPackEntry(6), nullptr);
  ResourcePack::loadStringList(str("/names.lst"));
  ResourcePack::loadStringList(str("/other.lst"));  // a list is loaded: nothing
  // The pack reads on from where it was.
  ByteArray* next = ResourcePack::readPackEntry(7);
  ASSERT_NE(next, nullptr);
  EXPECT_EQ(bytesOf(next), mixedEntries()[7].data);

  EXPECT_EQ(text(ResourcePack::getListString(0)), "Ash");
  EXPECT_EQ(text(ResourcePack::getListString(1)), "");
  String* cafe = ResourcePack::getListString(2);
  ASSERT_NE(cafe, nullptr);
  EXPECT_EQ(cafe->length(), 4);
  EXPECT_EQ(cafe->charAt(3), 0xE9);
  // Index 3 is one past the last string. Both this and a negative index give the default text, not
  // null.
  EXPECT_EQ(text(ResourcePack::getListString(3)), kDefaultText);
  EXPECT_EQ(text(ResourcePack::getListString(-1)), kDefaultText);
}

TEST_F(ResourcePacks, SplitPacksReadAcrossTheirParts) {
  const std::vector<PackEntry> entries = {
      PackEntry::stored(sample(10, 1), 4), PackEntry::stored(sample(150, 2), 0),
      PackEntry::lzma(sample(30, 3), 2), PackEntry::stored(sample(1, 4), 126),
      PackEntry::stored(sample(64, 5), 7)};
  // With parts of 64 bytes, the 150 bytes of entry 1 cannot fit into two parts and must be put
  // together from at least three.
  std::vector<kit::PackFile> parts = kit::buildSplitPack("/split.pack", entries, 64, kSeparator);
  ASSERT_GE(parts.size(), 4u);
  install(parts);
  ASSERT_NE(ResourcePack::openSplitPack(str("/split.pack")), nullptr);
  // The order first runs forward, then jumps back from 4 to 1 and 0 and ahead to 4 again, so a
  // reader that could only move on through the parts would fail.
  for (int i : {0, 1, 2, 3, 4, 1, 0, 4}) {
    SCOPED_TRACE(i);
    ByteArray* a = ResourcePack::readSplitEntryByIndex(i);
    ASSERT_NE(a, nullptr);
    const PackEntry& e = entries[size_t(i)];
    // Compressed entries come back as they are stored.
    const Bytes encoded = e.encode();
    // The encoded form starts with the header byte, which is not part of what the reader returns.
    // Unlike readPackEntry, the split reader does not unpack LZMA data.
    const Bytes payload(encoded.begin() + 1, encoded.end());
    EXPECT_EQ(bytesOf(a), payload);
    EXPECT_EQ(ResourcePack::packEntryType(), e.type);
    EXPECT_EQ(ResourcePack::packEntryCompressed(), e.compressed);
  }
  ByteArray* last = ResourcePack::readSplitPackEntry(str("/split.pack"), 4, 1);
  ASSERT_NE(last, nullptr);
  // Reading by name closes the split stream once it has the entry.
  EXPECT_EQ(StaticClass::getInstance()->getRef(ResourcePack::kSplitStreamWord), nullptr);
  rt::LogCapture log;
  // The pack has entries 0 to 4, so 5 is the first index out of range. The log line shows that the
  // index was refused, and not that a part failed to open.
  EXPECT_EQ(ResourcePack::readSplitEntryByIndex(5), nullptr);
  EXPECT_NE(log.text().find("no entry 5"), std::string::npos) << log.text();
  ResourcePack::closeSplit();
  // Index 0 was readable before. After closeSplit it gives null, whereas a pack closed with
  // closePack is reopened by the next read.
  EXPECT_EQ(ResourcePack::readSplitEntryByIndex(0), nullptr);
}

}  // namespace
}  // namespace packtest
