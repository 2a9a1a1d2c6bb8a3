// The archive writer's layout and refusals, and the folder reader behind
// "kmkit bar".
#include "kit/Archive.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "kit/Bytes.h"
#include "wince/host.h"

namespace fs = std::filesystem;

namespace {

using Bytes = std::vector<uint8_t>;

// Numbers are stored high byte first: a two-byte entry count, then for each entry a two-byte name
// length, the name, a four-byte offset and a four-byte size, with the data after all entries.
// Offsets count from the start of the archive: 2 + (2 + 1 + 8) + (2 + 6 + 8) = 29. The empty file
// shares its offset with the next one because it takes no room. Name lengths count UTF-8 bytes, so
// the two-byte last letter makes 6.
TEST(Archive, LayoutByteForByte) {
  Bytes archive = kit::buildArchive({{"e", {}}, {"dir/\xC3\x84", {1, 2}}});
  const Bytes expected = {
      0x00, 0x02,                                      // two entries
      0x00, 0x01, 'e',                                 // name
      0x00, 0x00, 0x00, 0x1D, 0x00, 0x00, 0x00, 0x00,  // offset 29, 0 bytes
      0x00, 0x06, 'd',  'i',  'r',  '/',  0xC3, 0x84,  // name
      0x00, 0x00, 0x00, 0x1D, 0x00, 0x00, 0x00, 0x02,  // offset 29, 2 bytes
      0x01, 0x02,                                      // the data
  };
  EXPECT_EQ(archive, expected);
  EXPECT_EQ(kit::buildArchive({}), (Bytes{0x00, 0x00}));
}

// Names must be non-empty, valid UTF-8, at most 65535 bytes and distinct when case is ignored,
// beyond ASCII too. The last check shows the limits of that folding: sharp s does not equal "SS",
// and a leading slash keeps names apart.
TEST(Archive, RefusesWhatTheRuntimeCouldNotFind) {
  struct Case {
    std::vector<kit::ArchiveFile> files;
    const char* message;
  };
  const Case cases[] = {
      {{{"", {}}}, "empty name"},
      {{{"a.png", {}}, {"A.PNG", {}}}, "only in case"},
      {{{"\xC3\xA9", {}}, {"\xC3\x89", {}}}, "only in case"},  // é and É
      {{{"ok", {}}, {"\xC3", {}}}, "invalid UTF-8"},
      {{{std::string(65536, 'n'), {}}}, "limit of 65535"},
  };
  for (const Case& c : cases) {
    try {
      // Reaching the next line means nothing was thrown, which is itself a failure.
      kit::buildArchive(c.files);
      ADD_FAILURE() << c.message;
    } catch (const kit::Error& e) {
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
    }
  }
  // Names that look alike but stay apart under the runtime's rule.
  EXPECT_NO_THROW(kit::buildArchive({{"\xC3\x9F", {}}, {"SS", {}}, {"/a", {}}, {"a", {}}}));
}

TEST(Archive, AtMost32767Entries) {
  std::vector<kit::ArchiveFile> files(32767);
  // Each name must be non-empty and unique, or the archive would be refused for another reason
  // than its count.
  for (size_t i = 0; i < files.size(); ++i) files[i].name = std::to_string(i);
  Bytes archive = kit::buildArchive(files);
  // 32767 is 0x7FFF, the largest signed 16-bit value, stored high byte first.
  EXPECT_EQ(archive[0], 0x7F);
  EXPECT_EQ(archive[1], 0xFF);
  files.push_back({"one more", {}});
  EXPECT_THROW(kit::buildArchive(files), kit::Error);
}

class FolderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = wince::makeTempFolder("km-kit-");
    // A fatal failure here skips the test body, which would otherwise write relative to the
    // working directory.
    ASSERT_FALSE(dir_.empty());
  }
  void TearDown() override { fs::remove_all(dir_); }
  // Creates the parent folders first, so tests can name nested paths directly.
  void write(const std::string& path, const std::string& text) {
    fs::create_directories((dir_ / path).parent_path());
    kit::writeFile((dir_ / path).string(), Bytes(text.begin(), text.end()));
  }
  fs::path dir_;
};

TEST_F(FolderTest, RegularFilesByRelativeNameSorted) {
  write("tree/b.txt", "b");
  write("tree/a/z.bin", "z");
  write("tree/a/\xC3\x84.bin", "ae");
  write("tree/A.txt", "A");
  write("tree/deep/er/still/x", "");
  write("outside.txt", "out");
  fs::create_directories(dir_ / "tree/empty");
  fs::create_symlink(dir_ / "outside.txt", dir_ / "tree/link.txt");   // followed
  fs::create_directory_symlink(dir_ / "tree/a", dir_ / "tree/loop");  // not followed
  fs::create_symlink(dir_ / "missing", dir_ / "tree/dangling");       // left out
  // Asserted because the test would prove nothing about pipes if none had been created.
  ASSERT_EQ(mkfifo((dir_ / "tree/fifo").c_str(), 0600), 0);           // left out

  // A trailing slash on the folder must not change the relative names.
  for (std::string folder : {(dir_ / "tree").string(), (dir_ / "tree").string() + "/"}) {
    std::vector<kit::ArchiveFile> files = kit::readFolder(folder);
    std::vector<std::string> names;
    for (const kit::ArchiveFile& f : files) names.push_back(f.name);
    // The order is by byte value: capitals come before small letters, and the 0xC3 name follows
    // "z.bin". The empty folder adds no entry, while the empty file x does.
    EXPECT_EQ(names, (std::vector<std::string>{"A.txt", "a/z.bin", "a/\xC3\x84.bin", "b.txt",
                                               "deep/er/still/x", "link.txt"}))
        << folder;
    // Fatal on a mismatch, since the lines below index up to 5.
    ASSERT_EQ(files.size(), 6u);
    EXPECT_EQ(files[2].data, (Bytes{'a', 'e'}));
    // The linked file carries its target's content under the link's own name.
    EXPECT_EQ(files[5].data, (Bytes{'o', 'u', 't'}));
  }
}

TEST_F(FolderTest, MissingFolderOrFileIsAnError) {
  write("plain", "x");
  EXPECT_THROW(kit::readFolder((dir_ / "nothing").string()), kit::Error);
  // A regular file given as the folder is refused just like a missing path.
  EXPECT_THROW(kit::readFolder((dir_ / "plain").string()), kit::Error);
  EXPECT_NO_THROW(kit::readFolder(dir_.string()));
}

}  // namespace
