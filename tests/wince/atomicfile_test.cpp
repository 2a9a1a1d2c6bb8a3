/*
 * Drives the atomic file writer through plain writes, injected failures, refused paths and the
 * clean-up of interrupted writes. The tests work in a temporary folder owned by the fixture: they
 * write, then read the bytes back and list the folder, where a forgotten temporary file would show
 * up as one name too many. Failures are armed through wince::injectAtomicWriteFailure, a setting
 * that outlives the call and has to be put back to None. Output is captured around calls whose log
 * matters, and a capture must be ended before the next one begins.
 */
#include "wince/atomicfile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "kit/Bytes.h"
#include "tests/support/wince/scoped_env.h"

namespace {

std::vector<uint8_t> bytesOf(const std::string& s) { return {s.begin(), s.end()}; }

std::string contentOf(const std::string& path) {
  std::vector<uint8_t> b = kit::readFile(path);
  return {b.begin(), b.end()};
}

// Lists one level only, hidden names included, in no particular order. The callers expect a single
// name, so they need no sorting.
std::vector<std::string> namesIn(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(folder))
    names.push_back(e.path().filename().string());
  return names;
}

class AtomicFileTest : public ::testing::Test {
 protected:
  // A failed ASSERT leaves the test body before its own reset, and the failure would then stay
  // armed for the next test in this process.
  void TearDown() override { wince::injectAtomicWriteFailure(wince::AtomicWriteStep::None); }
  std::string path(const char* name) const { return folder_.path() + "/" + name; }

  TempFolder folder_;
};

TEST_F(AtomicFileTest, CreatesAndReplacesWholeFilesLeavingNothingElse) {
  const std::string target = path("save.rms");
  ASSERT_TRUE(wince::writeFileAtomically(target, bytesOf("first version, longer")));
  EXPECT_EQ(contentOf(target), "first version, longer");
  ASSERT_TRUE(wince::writeFileAtomically(target, bytesOf("second")));
  EXPECT_EQ(contentOf(target), "second");
  // Empty contents must leave a file of zero bytes, not remove the file.
  ASSERT_TRUE(wince::writeFileAtomically(target, {}));
  EXPECT_EQ(std::filesystem::file_size(target), 0u);
  EXPECT_EQ(namesIn(folder_.path()), std::vector<std::string>{"save.rms"});
}

TEST_F(AtomicFileTest, AFailedStepKeepsTheOldFileAndTellsTheCaller) {
  using Step = wince::AtomicWriteStep;
  struct Case {
    Step step;
    const char* logged;
  };
  // The Write text ends in the system's message for ENOSPC, so the injected failure has to carry
  // that error code through to the log.
  const Case cases[] = {
      {Step::CreateTemp, "cannot create a temporary file"},
      {Step::Write, "write failed: No space left on device"},
      {Step::SyncFile, "sync failed"},
      {Step::Close, "close failed"},
      {Step::Rename, "rename failed"},
  };
  const std::string target = path("save.rms");
  for (const Case& c : cases) {
    // Runs with nothing armed, so the case starts from known old bytes whatever the round before
    // did.
    ASSERT_TRUE(wince::writeFileAtomically(target, bytesOf("old bytes")));
    wince::injectAtomicWriteFailure(c.step);
    testing::internal::CaptureStdout();
    EXPECT_FALSE(wince::writeFileAtomically(target, bytesOf("new bytes, never seen")));
    std::string log = testing::internal::GetCapturedStdout();
    // Disarmed before the checks, since the next round's first write has to succeed.
    wince::injectAtomicWriteFailure(Step::None);

    EXPECT_EQ(contentOf(target), "old bytes") << static_cast<int>(c.step);
    EXPECT_NE(log.find(c.logged), std::string::npos) << log;
    EXPECT_NE(log.find(target), std::string::npos) << log;
    EXPECT_EQ(namesIn(folder_.path()), std::vector<std::string>{"save.rms"})
        << "temporary file left behind at step " << static_cast<int>(c.step);
  }
}

// Here false does not mean that the old file survived: the folder is synced after the rename, so
// the caller gets a failure although the target already holds "new".
TEST_F(AtomicFileTest, AFolderSyncFailureIsReportedAfterTheNewBytesAreInPlace) {
  const std::string target = path("save.rms");
  ASSERT_TRUE(wince::writeFileAtomically(target, bytesOf("old")));
  wince::injectAtomicWriteFailure(wince::AtomicWriteStep::SyncFolder);
  testing::internal::CaptureStdout();
  EXPECT_FALSE(wince::writeFileAtomically(target, bytesOf("new")));
  EXPECT_NE(testing::internal::GetCapturedStdout().find("cannot sync its folder"),
            std::string::npos);
  EXPECT_EQ(contentOf(target), "new");
}

TEST_F(AtomicFileTest, TheSeamLetsTheGivenNumberOfWritesPassFirst) {
  wince::injectAtomicWriteFailure(wince::AtomicWriteStep::Write, 2);
  testing::internal::CaptureStdout();
  EXPECT_TRUE(wince::writeFileAtomically(path("a"), bytesOf("1")));
  EXPECT_TRUE(wince::writeFileAtomically(path("b"), bytesOf("2")));
  // With a count of 2 the writes of a and b pass. The third fails and so does the fourth: the
  // failure stays armed until None is set.
  EXPECT_FALSE(wince::writeFileAtomically(path("c"), bytesOf("3")));
  EXPECT_FALSE(wince::writeFileAtomically(path("c"), bytesOf("3")));
  wince::injectAtomicWriteFailure(wince::AtomicWriteStep::None);
  EXPECT_TRUE(wince::writeFileAtomically(path("c"), bytesOf("3")));
  testing::internal::GetCapturedStdout();
  EXPECT_EQ(contentOf(path("c")), "3");
}

TEST_F(AtomicFileTest, RefusesPathsItCannotWriteInto) {
  // In turn: a parent folder that does not exist, a path with no file name after the slash, and a
  // path that is itself a folder. "sub" is made before the loop uses it.
  const std::string paths[] = {path("missing/folder/x"), path("sub/"), folder_.path()};
  std::filesystem::create_directory(path("sub"));
  for (const std::string& p : paths) {
    testing::internal::CaptureStdout();
    EXPECT_FALSE(wince::writeFileAtomically(p, bytesOf("x"))) << p;
    EXPECT_NE(testing::internal::GetCapturedStdout().find("cannot write"), std::string::npos) << p;
  }
  EXPECT_EQ(namesIn(folder_.path()), std::vector<std::string>{"sub"});
}

}  // namespace

// What a write cut short leaves behind is removed at start; nothing else is,
// neither a file of another name nor one below the folder, a link or a
// folder of that name.
TEST_F(AtomicFileTest, RemovesOnlyTheTemporaryFilesOfInterruptedWrites) {
  namespace fs = std::filesystem;
  // A name qualifies when it is a dot, at least one character, ".writing-" and exactly six letters
  // or digits. The false rows break one part of that or lack it altogether.
  struct Case {
    const char* name;
    bool removed;
  } cases[] = {
      {".save.rms.writing-Ab3dE9", true},
      {".store_save.dat#1.dat.writing-000000", true},
      {".a.writing-zzzzzz", true},
      {".save.rms.writing-Ab3dE", false},   // five characters
      {".save.rms.writing-Ab3dE9x", false},  // seven
      {".save.rms.writing-Ab3d-9", false},   // not a letter or digit
      {"save.rms.writing-Ab3dE9", false},   // not hidden
      {"..writing-Ab3dE9", false},          // no name
      {".save.rms.XXXXXX", false},
      {".bashrc", false},
      {"save.rms", false},
  };
  for (const Case& c : cases) folder_.touch(c.name);
  folder_.touch("sub/.save.rms.writing-Ab3dE9");
  fs::create_directory(path(".dir.writing-Ab3dE9"));
  // The link leads to a regular file made above, so a check that follows links would wrongly
  // accept it. Its name and the folder's both fit the pattern, which leaves the file type to
  // decide.
  fs::create_symlink(path("save.rms"), path(".link.writing-Ab3dE9"));

  testing::internal::CaptureStdout();
  const int removed = wince::removeInterruptedWrites(folder_.path());
  const std::string log = testing::internal::GetCapturedStdout();
  // Three is the number of true rows in the table.
  EXPECT_EQ(removed, 3);
  for (const Case& c : cases) {
    EXPECT_EQ(fs::exists(path(c.name)), !c.removed) << c.name;
    EXPECT_EQ(wince::isInterruptedWriteName(c.name), c.removed) << c.name;
    if (c.removed) {
      EXPECT_NE(log.find(c.name), std::string::npos) << log;
    }
  }
  EXPECT_TRUE(fs::exists(path("sub/.save.rms.writing-Ab3dE9")));
  EXPECT_TRUE(fs::is_directory(path(".dir.writing-Ab3dE9")));
  EXPECT_TRUE(fs::is_symlink(path(".link.writing-Ab3dE9")));
  EXPECT_EQ(wince::removeInterruptedWrites(path("missing")), 0);
}
