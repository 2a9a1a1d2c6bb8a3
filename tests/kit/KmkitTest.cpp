// The kmkit command: its two writers end to end, the output it makes the same
// on every run, and the exit codes and messages for wrong use.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "kit/Archive.h"
#include "kit/Bytes.h"
#include "kit/Constants.h"
#include "tests/support/kit/KmkitRun.h"

namespace fs = std::filesystem;

namespace {

using Bytes = std::vector<uint8_t>;

// Runs the real kmkit program on small files in a temporary folder and compares what it writes
// with what the kit library gives in process. Input is laid down with write, then run returns the
// exit code and fills output_. Each run replaces that text, so its messages have to be checked
// before the next one.
class Kmkit : public KmkitTest {
 protected:
  void write(const std::string& name, const std::string& text) {
    // Missing folders are created first, so a name may contain some, as data/gfx/ui.pack does.
    fs::create_directories(fs::path(path(name)).parent_path());
    kit::writeFile(path(name), Bytes(text.begin(), text.end()));
  }
};

TEST_F(Kmkit, BarWritesTheFolderSortedAndTheSameEveryTime) {
  write("data/constants.bin", "c");
  write("data/gfx/ui.pack", std::string(3000, 'u'));
  write("data/Z.txt", "");
  ASSERT_EQ(run({"bar", path("first.bar"), path("data")}), 0) << output_;
  Bytes first = kit::readFile(path("first.bar"));
  // The archive lies beside the data folder, not in it, so reading the folder now still finds just
  // the three files.
  EXPECT_EQ(first, kit::buildArchive(kit::readFolder(path("data"))));
  EXPECT_NE(output_.find("3 entries"), std::string::npos) << output_;

  // Written into the folder it is made from, twice: the old archive is not
  // taken in.
  ASSERT_EQ(run({"bar", path("data/data.bar"), path("data")}), 0) << output_;
  // By now data.bar exists inside the folder. Taking it in would add a fourth entry, and the bytes
  // would no longer equal the first archive.
  ASSERT_EQ(run({"bar", path("data/data.bar"), path("data")}), 0) << output_;
  EXPECT_NE(output_.find("leaving out data.bar"), std::string::npos) << output_;
  EXPECT_EQ(kit::readFile(path("data/data.bar")), first);
}

TEST_F(Kmkit, ConstantsFromText) {
  // Three lines: OK, an empty one, and Ä with an escaped line feed and an escaped backslash. The
  // final feed ends the third line and starts no fourth string.
  write("strings.txt", "OK\n\n\xC3\x84\\n\\\\\n");
  ASSERT_EQ(run({"constants", path("constants.bin"), path("strings.txt")}), 0) << output_;
  EXPECT_EQ(kit::readFile(path("constants.bin")),
            kit::buildConstants(std::vector<std::string>{"OK", "", "\xC3\x84\n\\"}));
  EXPECT_NE(output_.find("3 strings"), std::string::npos) << output_;
}

TEST_F(Kmkit, WrongUseAndBadInputHaveTheirExitCodes) {
  write("bad.txt", "fine\nnot \\fine\n");
  // Two names that differ only in case need a file system that tells them apart.
  write("folder/a", "a");
  write("folder/A", "A");
  write("clean/x", "x");
  struct Case {
    std::vector<std::string> args;
    int exit;
    std::string message;
  };
  // Exit code 0 is for help, 2 for a wrong command line, and 1 for a correct one whose input or
  // output fails.
  const Case cases[] = {
      {{"help"}, 0, "kmkit bar OUT.bar DIR"},
      {{"--help"}, 0, "kmkit constants OUT.bin TEXTFILE"},
      {{}, 2, "no command"},
      {{"pack"}, 2, "list or extract?"},
      {{"bar", path("x.bar")}, 2, "bar needs"},
      {{"constants", "a", "b", "c"}, 2, "constants needs"},
      {{"help", "me"}, 2, "no arguments"},
      {{"bar", path("x.bar"), path("nothing")}, 1, "nothing is not a folder"},
      {{"bar", path("x.bar"), path("folder")}, 1, "only in case"},
      {{"bar", path("no/such/x.bar"), path("clean")}, 1, "cannot create"},
      {{"constants", path("c.bin"), path("missing.txt")}, 1, "cannot open"},
      {{"constants", path("c.bin"), path("bad.txt")}, 1, "bad.txt: line 2: unknown escape"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(run(c.args), c.exit) << output_;
    // output_ joins both streams, so a message may come on either.
    EXPECT_NE(output_.find(c.message), std::string::npos) << output_;
  }
  // Nothing is left behind by a failed run.
  EXPECT_FALSE(fs::exists(path("x.bar")));
  EXPECT_FALSE(fs::exists(path("c.bin")));
}

}  // namespace
