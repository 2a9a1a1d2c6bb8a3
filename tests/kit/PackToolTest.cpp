// kmkit pack list and extract, end to end: packs the kit writes, read back
// by the engine's reader inside kmkit, and the exit codes for bad files and
// wrong use.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "kit/Bytes.h"
#include "kit/Lzma.h"
#include "kit/Pack.h"
#include "tests/support/kit/KmkitRun.h"

namespace fs = std::filesystem;

namespace {

using Bytes = std::vector<uint8_t>;
using kit::PackEntry;

// Drives the pack commands through a fixture that hands its arguments to KmkitTest, then judges
// each run by its exit code and by what it left in out_ and err_. Sample entries pass through
// kit::buildPack, which returns one file per sub-pack, and writeFiles puts those side by side
// under the test's own path. Files have to be on disk before run is called. Listed sizes are
// compared with an entry's encoded form, extracted files with its plain data.
class PackTool : public KmkitTest {
 protected:
  // Runs kmkit pack with `args`.
  int run(std::vector<std::string> args) {
    args.insert(args.begin(), "pack");
    // The base class must be named here: a plain run(args) would call this method again without
    // end.
    return KmkitTest::run(args);
  }
  void writeFiles(const std::vector<kit::PackFile>& files) {
    for (const auto& f : files) kit::writeFile(path(f.name), f.data);
  }
};

std::vector<PackEntry> sampleEntries() {
  // The types 126 and 128 are the highest a stored and a compressed entry can have; the writers
  // refuse 127 and 129.
  return {PackEntry::stored({1, 2, 3, 4}, 5), PackEntry::lzma(kit::sampleText(20000, 1), 2),
          PackEntry::none(), PackEntry::stored(Bytes(300, 9), 126),
          PackEntry::lzma(kit::sampleSprite(5000, 2), 128)};
}

TEST_F(PackTool, ListsAndExtractsEveryEntryAcrossSubPacks) {
  const std::vector<PackEntry> entries = sampleEntries();
  writeFiles(kit::buildPack("levels.pack", entries, 3, "_"));
  ASSERT_EQ(run({"list", path("levels.pack")}), 0) << err_;
  std::istringstream lines(out_);
  std::string line;
  // Skips what is printed ahead of the summary and leaves the summary in `line`; if none comes,
  // the comparison below fails.
  while (std::getline(lines, line) && line.find(" entries in ") == std::string::npos) {
  }
  EXPECT_EQ(line, path("levels.pack") + ": 5 entries in 3 sub-pack files") << out_;
  std::getline(lines, line);  // the column titles
  const char* forms[] = {"stored", "compressed", "empty", "stored", "compressed"};
  for (size_t i = 0; i < entries.size(); ++i) {
    ASSERT_TRUE(std::getline(lines, line)) << out_;
    std::istringstream fields(line);
    // 99 is no entry's index, so a blank row cannot pass for entry 0.
    size_t index = 99, size = 0;
    std::string form, type;
    fields >> index >> size >> form >> type;
    EXPECT_EQ(index, i) << line;
    EXPECT_EQ(form, forms[i]) << line;
    const Bytes encoded = entries[i].encode();
    // The size leaves out the type byte that encode puts in front: entry 0 encodes to 5 bytes and
    // is listed as 4. An empty entry encodes to nothing, and without the test for it, size() - 1
    // would wrap round.
    EXPECT_EQ(size, encoded.empty() ? 0 : encoded.size() - 1) << line;
    EXPECT_EQ(type, entries[i].empty ? "-" : std::to_string(entries[i].type)) << line;
  }

  for (size_t i = 0; i < entries.size(); ++i) {
    SCOPED_TRACE(i);
    const std::string out = path("entry" + std::to_string(i));
    ASSERT_EQ(run({"extract", path("levels.pack"), std::to_string(i), out}), 0) << err_;
    EXPECT_EQ(kit::readFile(out), entries[i].data);
    EXPECT_NE(out_.find("wrote " + out), std::string::npos) << out_;
  }
}

TEST_F(PackTool, AnotherSeparator) {
  writeFiles(kit::buildPack("p.bin", sampleEntries(), 2, "-part"));
  // Entry 4 lies in the second file, p.bin-part1, so this works only if the separator reaches the
  // reader.
  ASSERT_EQ(run({"extract", "--separator", "-part", path("p.bin"), "4", path("x")}), 0) << err_;
  EXPECT_EQ(kit::readFile(path("x")), sampleEntries()[4].data);
}

TEST_F(PackTool, BadFilesAndWrongUse) {
  writeFiles(kit::buildPack("good.pack", sampleEntries()));
  // One entry in 0 sub-packs, both counts being 16-bit with the low byte first.
  kit::writeFile(path("junk.pack"), Bytes{1, 0, 0, 0});
  auto split = kit::buildPack("split.pack", sampleEntries(), 2, "_");
  writeFiles({split[0]});  // its second file is missing
  Bytes payload = kit::lzmaCompress(kit::sampleText(900, 3));
  // An LZMA properties byte is at most 224, so 230 cannot be decoded although the pack around it
  // is well formed.
  payload[0] = 230;
  writeFiles(kit::buildPack("bad.pack", {PackEntry::lzmaPayload(payload)}));
  struct Case {
    std::vector<std::string> args;
    int exit;
    const char* message;  // in stderr
  };
  const Case cases[] = {
      {{"list", path("missing.pack")}, 1, "cannot open"},
      {{"list", path("junk.pack")}, 1, "is not a resource pack"},
      {{"list", path("junk.pack")}, 1, "has 0 sub-packs"},  // the reader's own log line
      {{"list", path("split.pack")}, 1, "cannot open \"/split.pack_1\""},
      {{"extract", path("good.pack"), "5", path("o")}, 1, "has no entry 5"},
      {{"extract", path("bad.pack"), "0", path("o")}, 1, "bad properties byte"},
      {{"extract", path("good.pack"), "x", path("o")}, 2, "INDEX must be an entry number"},
      {{"extract", path("good.pack"), "-1", path("o")}, 2, "INDEX must be an entry number"},
      {{"list"}, 2, "list needs FILE"},
      {{"extract", path("good.pack")}, 2, "extract needs FILE, INDEX and OUT"},
      {{"show", path("good.pack")}, 2, "unknown pack command \"show\""},
      {{"list", path("good.pack"), "--separator"}, 2, "--separator needs a value"},
      {{}, 2, "usage: kmkit pack list FILE"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(run(c.args), c.exit) << err_;
    EXPECT_NE(err_.find(c.message), std::string::npos) << err_;
  }
  // One check is enough, as every extract above that names an output names this one.
  EXPECT_FALSE(fs::exists(path("o")));
  // A listing with unreadable entries still lists the others.
  ASSERT_EQ(run({"list", path("split.pack")}), 1);
  // The five entries split 3 and 2, so the missing file takes entries 3 and 4 with it.
  EXPECT_NE(err_.find("2 entries of " + path("split.pack") + " cannot be reached"), std::string::npos)
      << err_;
  EXPECT_NE(out_.find("      3          -  unreadable"), std::string::npos) << out_;
  EXPECT_NE(out_.find("      2          0  empty"), std::string::npos) << out_;
}

}  // namespace
