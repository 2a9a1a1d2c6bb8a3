// The archive index: archives that kmkit builds from a folder read back entry
// for entry and byte for byte; lookups by name; and the defined results for
// every kind of broken index.
#include "runtime/io/ArchiveIndex.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "kit/Bytes.h"
#include "tests/support/runtime/RawArchiveIndex.h"
#include "tests/support/kit/KmkitRun.h"
#include "wince/host.h"

namespace fs = std::filesystem;

namespace {

using rawarchive::Bytes;

// ---- hand-made archives ------------------------------------------------------
using rawarchive::RawEntry;
using rawarchive::rawIndex;

// An index of `names`, then `dataSize` bytes of data for each entry in turn.
Bytes archiveOf(const std::vector<std::string>& names, int32_t dataSize = 4) {
  std::vector<RawEntry> entries;
  int32_t indexSize = 2;
  for (const std::string& n : names) indexSize += 2 + static_cast<int32_t>(n.size()) + 8;
  for (size_t i = 0; i < names.size(); ++i) {
    entries.push_back({names[i], indexSize + static_cast<int32_t>(i) * dataSize, dataSize});
  }
  Bytes out = rawIndex(static_cast<int>(names.size()), entries);
  for (size_t i = 0; i < names.size(); ++i) out.insert(out.end(), dataSize, uint8_t(i));
  return out;
}

std::u16string latin1(const std::string& s) { return std::u16string(s.begin(), s.end()); }

// ---- decoding names -------------------------------------------------------------
TEST(ModifiedUtf8Decode, FollowsTheReadUtfRules) {
  struct Case {
    Bytes in;
    bool ok;
    std::u16string out;
  };
  const Case cases[] = {
      {{}, true, u""},
      {{0x41, 0xC3, 0xA9}, true, u"A\u00E9"},
      {{0xC0, 0x80}, true, std::u16string(1, u'\0')},
      {{0xC1, 0x81}, true, u"A"},  // overlong forms are taken as they are
      {{0xE6, 0xBC, 0xA2}, true, u"\u6F22"},
      {{0xED, 0xA0, 0xBD, 0xED, 0xB8, 0x80}, true, u"\U0001F600"},  // surrogate pair
      {{0xC3, 0x41}, false, u""},                                   // bad continuation
      {{0xC3}, false, u""},                                         // cut short
      {{0xE6, 0xBC}, false, u""},
      {{0xE6, 0x41, 0xA2}, false, u""},
      {{0x80}, false, u""},  // continuation in lead position
      {{0xBF}, false, u""},
      {{0xF0}, false, u""},
      {{0xFF, 0x80, 0x80, 0x80}, false, u""},
  };
  for (const Case& c : cases) {
    std::u16string out;
    ASSERT_EQ(decodeModifiedUtf8(c.in, out), c.ok) << ::testing::PrintToString(c.in);
    if (c.ok) {
      EXPECT_EQ(out, c.out) << ::testing::PrintToString(c.in);
    }
  }
}

// ---- lookups ----------------------------------------------------------------------
TEST(ArchiveLookup, DropsOneSlashAndIgnoresLatin1Case) {
  // "caf\xC3\xA9.txt" is "café.txt"; "\xC3\x97" is U+00D7, "\xC3\x9F" U+00DF.
  Bytes archive = archiveOf({"constants.bin", "ui/Menu.PNG", "caf\xC3\xA9.txt", "\xC3\x97",
                             "\xC3\x9F", "/rooted", "a\xD0\x96"});
  ArchiveIndex index = ArchiveIndex::parse(archive);
  ASSERT_TRUE(index.ok()) << index.error();
  ASSERT_EQ(index.entries().size(), 7u);
  struct Case {
    std::u16string name;
    int entry;  // -1: no hit
  };
  const Case cases[] = {
      {u"/constants.bin", 0},
      {u"constants.bin", 0},
      {u"/CONSTANTS.BIN", 0},
      {u"Constants.Bin", 0},
      {u"//constants.bin", -1},
      {u"constants.bin ", -1},
      {u"constants.bi", -1},
      {u"/ui/menu.png", 1},
      {u"ui\\menu.png", -1},
      {u"/CAF\u00C9.TXT", 2},  // Latin-1 letters fold too
      {u"\u00F7", 3},          // the wide rule takes U+00D7 and U+00F7 as one pair
      {u"\u00DF", 4},
      {u"\u00FF", -1},   // U+00DF has no partner
      {u"/rooted", -1},  // the stored name keeps its slash
      {u"//rooted", 5},
      {u"A\u0436", -1},  // beyond Latin-1 only equal units match
      {u"A\u0416", 6},
      {u"", -1},
      {u"/", -1},
  };
  for (const Case& c : cases) {
    const ArchiveEntry* hit = index.find(c.name);
    const ArchiveEntry* want = c.entry < 0 ? nullptr : &index.entries()[c.entry];
    EXPECT_EQ(hit, want) << ::testing::PrintToString(
        std::vector<int>(c.name.begin(), c.name.end()));
  }
}

TEST(ArchiveLookup, FirstOfEqualNamesWins) {
  ArchiveIndex index = ArchiveIndex::parse(archiveOf({"a.bin", "A.BIN"}));
  ASSERT_TRUE(index.ok());
  EXPECT_EQ(index.find(u"/A.bin"), &index.entries()[0]);
}

// ---- broken and empty indexes -------------------------------------------------------
TEST(ArchiveIndexErrors, HeaderAndNamesHaveDefinedResults) {
  struct Case {
    const char* what;
    Bytes archive;
    bool ok;
    int count;
    size_t entries;
  };
  Bytes badName = rawIndex(3, {{"good", 0, 0}, {"b\xC3", 0, 0}, {"later", 0, 0}});
  Bytes highCount = rawIndex(0x7FFF, {{"only", 0, 0}});
  const Case cases[] = {
      {"no bytes", {}, false, 0, 0},
      {"one byte", {0x00}, false, 0, 0},
      {"count 0", {0x00, 0x00}, true, 0, 0},
      {"count 0 and trailing data", {0x00, 0x00, 0x12, 0x34}, true, 0, 0},
      {"negative count", {0xFF, 0xFE, 0x00, 0x00}, false, 0, 0},
      {"count -32768", {0x80, 0x00}, false, 0, 0},
      {"count above the entries present", highCount, false, 0x7FFF, 1},
      {"bad name ends the index", badName, false, 3, 1},
  };
  for (const Case& c : cases) {
    ArchiveIndex index = ArchiveIndex::parse(c.archive);
    EXPECT_EQ(index.ok(), c.ok) << c.what;
    EXPECT_EQ(index.error().empty(), c.ok) << c.what;
    EXPECT_EQ(index.count(), c.count) << c.what;
    EXPECT_EQ(index.entries().size(), c.entries) << c.what;
    EXPECT_EQ(index.find(u"/later"), nullptr) << c.what;
  }
}

TEST(ArchiveIndexErrors, TruncatedAtEveryLengthKeepsTheCompleteEntries) {
  Bytes archive = archiveOf({"first", "second.dat", "\xC3\xA9"}, 3);
  ArchiveIndex whole = ArchiveIndex::parse(archive);
  ASSERT_TRUE(whole.ok()) << whole.error();
  const size_t recordEnds[] = {2 + 2 + 5 + 8, 2 + 2 + 5 + 8 + 2 + 10 + 8,
                               2 + 2 + 5 + 8 + 2 + 10 + 8 + 2 + 2 + 8};
  for (size_t length = 0; length < archive.size(); ++length) {
    ArchiveIndex index = ArchiveIndex::parse(std::span(archive.data(), length));
    size_t complete = std::count_if(std::begin(recordEnds), std::end(recordEnds),
                                    [&](size_t end) { return end <= length; });
    ASSERT_EQ(index.entries().size(), complete) << "length " << length;
    EXPECT_FALSE(index.ok()) << "length " << length;
    EXPECT_EQ(index.count(), length < 2 ? 0 : 3);
    for (size_t i = 0; i < complete; ++i) {
      const ArchiveEntry& e = index.entries()[i];
      EXPECT_EQ(e.name, whole.entries()[i].name);
      EXPECT_EQ(e.usable, uint64_t(e.offset) + uint64_t(e.size) <= length) << "length " << length;
      EXPECT_EQ(index.find(u"/" + e.name), e.usable ? &e : nullptr);
    }
  }
}

TEST(ArchiveIndexErrors, EntriesOutsideTheArchiveAreNeverFound) {
  // Index of 6 entries with one-letter names: 2 + 6 * 11 = 68 bytes, then 10
  // bytes of data: the archive has 78 bytes.
  std::vector<RawEntry> entries = {
      {"a", 68, 10},                  // the whole data
      {"b", 78, 0},                   // empty, right at the end
      {"c", 70, 9},                   // one byte past the end
      {"d", -1, 1},                   // negative offset
      {"e", 68, -1},                  // negative size
      {"f", 0x7FFFFFFF, 0x7FFFFFFF},  // the sum would wrap in 32 bits
  };
  Bytes archive = rawIndex(6, entries);
  archive.resize(78, 0xAB);
  ArchiveIndex index = ArchiveIndex::parse(archive);
  EXPECT_FALSE(index.ok());
  EXPECT_NE(index.error().find("\"c\""), std::string::npos) << index.error();
  ASSERT_EQ(index.entries().size(), 6u);
  const bool usable[] = {true, true, false, false, false, false};
  for (size_t i = 0; i < 6; ++i) {
    EXPECT_EQ(index.entries()[i].usable, usable[i]) << entries[i].name;
    EXPECT_EQ(index.find(latin1(entries[i].name)), usable[i] ? &index.entries()[i] : nullptr);
    EXPECT_EQ(index.entries()[i].offset, entries[i].offset);
    EXPECT_EQ(index.entries()[i].size, entries[i].size);
  }
}

TEST(ArchiveIndexSources, ReaderAndFileGiveTheSameIndex) {
  Bytes archive = archiveOf({"x", "yy", "zzz"}, 7);
  // A reader that hands out one byte at a time.
  size_t pos = 0;
  ArchiveIndex::Reader dribble = [&](uint8_t* dst, size_t n) -> size_t {
    if (n == 0 || pos == archive.size()) return 0;
    *dst = archive[pos++];
    return 1;
  };
  ArchiveIndex fromReader = ArchiveIndex::parse(dribble, archive.size());

  std::FILE* f = std::tmpfile();
  ASSERT_NE(f, nullptr);
  ASSERT_EQ(std::fwrite(archive.data(), 1, archive.size(), f), archive.size());
  ArchiveIndex fromFile = ArchiveIndex::parse(f);  // parse seeks back to the start
  std::fclose(f);

  for (const ArchiveIndex* index : {&fromReader, &fromFile}) {
    ASSERT_TRUE(index->ok()) << index->error();
    ASSERT_EQ(index->entries().size(), 3u);
    EXPECT_EQ(index->entries()[2].name, u"zzz");
    EXPECT_EQ(index->entries()[2].offset, 2 + 11 + 12 + 13 + 14);
    EXPECT_EQ(index->entries()[2].size, 7);
  }
  EXPECT_FALSE(ArchiveIndex::parse(static_cast<std::FILE*>(nullptr)).ok());
}

// ---- round trip through kmkit -----------------------------------------------------
// Characters the random names are made of: ASCII, Latin-1 letters that fold,
// a Cyrillic and a CJK character (three bytes) and one beyond U+FFFF.
const char32_t kNameChars[] = {U'a',      U'b',      U'k',      U'Q',         U'Z',      U'0',
                               U'7',      U'-',      U'_',      U' ',         U'\u00E9', U'\u00C9',
                               U'\u00DF', U'\u0416', U'\u6F22', U'\U0001F600'};

void appendUtf8(std::string& s, char32_t c) {
  if (c < 0x80) {
    s += char(c);
  } else if (c < 0x800) {
    s += char(0xC0 | (c >> 6)), s += char(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    s += char(0xE0 | (c >> 12)), s += char(0x80 | ((c >> 6) & 0x3F)), s += char(0x80 | (c & 0x3F));
  } else {
    s += char(0xF0 | (c >> 18)), s += char(0x80 | ((c >> 12) & 0x3F));
    s += char(0x80 | ((c >> 6) & 0x3F)), s += char(0x80 | (c & 0x3F));
  }
}

void appendUtf16(std::u16string& s, char32_t c) {
  if (c < 0x10000) {
    s += char16_t(c);
  } else {
    s += char16_t(0xD800 | ((c - 0x10000) >> 10));
    s += char16_t(0xDC00 | ((c - 0x10000) & 0x3FF));
  }
}

std::u16string upperLatin1(std::u16string s) {
  for (char16_t& u : s) {
    if ((u >= 0x61 && u <= 0x7A) || (u >= 0xE0 && u <= 0xFE)) u = char16_t(u - 0x20);
  }
  return s;
}

std::u16string lowerLatin1(std::u16string s) {
  for (char16_t& u : s) {
    if ((u >= 0x41 && u <= 0x5A) || (u >= 0xC0 && u <= 0xDE)) u = char16_t(u + 0x20);
  }
  return s;
}

struct GeneratedFile {
  std::string path;  // UTF-8, relative, '/' separators
  std::u16string name;
  Bytes data;
};

// Files below `root` with random names in up to three levels of folders.
// Folder names have no '.', file names end in ".bin", so the two never clash;
// names that fold to the same text are made only once.
std::vector<GeneratedFile> makeTree(const fs::path& root, std::mt19937& rng) {
  auto pick = [&](size_t n) { return static_cast<size_t>(rng() % n); };
  auto component = [&](std::string& utf8, std::u16string& utf16) {
    size_t length = 1 + pick(8);
    for (size_t i = 0; i < length; ++i) {
      char32_t c = kNameChars[pick(std::size(kNameChars))];
      appendUtf8(utf8, c);
      appendUtf16(utf16, c);
    }
  };
  const std::string folders[] = {"", "gfx/", "gfx/tiles/", "snd/", "a/b/c/"};
  std::vector<GeneratedFile> files;
  std::map<std::u16string, bool> seen;
  while (files.size() < 40) {
    GeneratedFile f;
    f.path = folders[pick(std::size(folders))];
    f.name = latin1(f.path);
    if (pick(3) == 0) {  // a folder with a random name
      component(f.path, f.name);
      f.path += '/', f.name += u'/';
    }
    component(f.path, f.name);
    f.path += ".bin", f.name += u".bin";
    if (!seen.emplace(lowerLatin1(f.name), true).second) continue;
    // The edge sizes first, then random ones.
    static const size_t kSizes[] = {0, 1, 300000, 0, 2, 250001};
    size_t size = files.size() < std::size(kSizes) ? kSizes[files.size()] : pick(5000);
    f.data.resize(size);
    for (uint8_t& b : f.data) b = static_cast<uint8_t>(rng());
    fs::create_directories((root / f.path).parent_path());
    kit::writeFile((root / f.path).string(), f.data);
    files.push_back(std::move(f));
  }
  return files;
}

class ArchiveRoundTrip : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = wince::makeTempFolder("km-archive-");
    ASSERT_FALSE(dir_.empty());
  }
  void TearDown() override { fs::remove_all(dir_); }

  // Runs the kit's command (built beside the test programs) and returns its
  // exit code; log() is what it printed.
  int kmkit(const std::vector<std::string>& args) {
    KmkitRun run = runKmkit(args, dir_.string());
    log_ = run.output;
    return run.exit;
  }
  const std::string& log() const { return log_; }

  fs::path dir_;
  std::string log_;
};

TEST_F(ArchiveRoundTrip, EveryFileReadsBackByteForByte) {
  std::mt19937 rng(20240611);
  std::vector<GeneratedFile> files = makeTree(dir_ / "data", rng);
  std::string bar = (dir_ / "data.bar").string();
  ASSERT_EQ(kmkit({"bar", bar, (dir_ / "data").string()}), 0) << log();
  Bytes archive = kit::readFile(bar);

  std::FILE* file = std::fopen(bar.c_str(), "rb");
  ASSERT_NE(file, nullptr);
  ArchiveIndex index = ArchiveIndex::parse(file);
  std::fclose(file);
  ASSERT_TRUE(index.ok()) << index.error();

  // The archive lists the files sorted by the bytes of their paths.
  std::sort(files.begin(), files.end(),
            [](const GeneratedFile& a, const GeneratedFile& b) { return a.path < b.path; });
  ASSERT_EQ(index.count(), static_cast<int>(files.size()));
  ASSERT_EQ(index.entries().size(), files.size());
  for (size_t i = 0; i < files.size(); ++i) {
    const ArchiveEntry& e = index.entries()[i];
    ASSERT_EQ(e.name, files[i].name) << files[i].path;
    ASSERT_TRUE(e.usable);
    ASSERT_EQ(static_cast<size_t>(e.size), files[i].data.size()) << files[i].path;
    EXPECT_TRUE(std::equal(files[i].data.begin(), files[i].data.end(), archive.begin() + e.offset))
        << files[i].path;
    EXPECT_EQ(index.find(u"/" + files[i].name), &e) << files[i].path;
    EXPECT_EQ(index.find(upperLatin1(files[i].name)), &e) << files[i].path;
    EXPECT_EQ(index.find(u"//" + files[i].name), nullptr) << files[i].path;
  }
}

}  // namespace
