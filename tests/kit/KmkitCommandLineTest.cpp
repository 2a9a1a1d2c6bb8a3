// kmkit's command line as a user meets it: the list shown without a command
// names every command the README names, and the commands that start a
// runtime show its start-up and shut-down lines only with --verbose, with
// their own summary after every log line, also into a pipe.
#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "kit/Bytes.h"
#include "kit/Pack.h"
#include "tests/support/kit/KmkitRun.h"

namespace {

using KmkitCommandLine = KmkitTest;

// "kmkit <word>" for every command the README shows.
std::set<std::string> readmeCommands() {
  std::ifstream in(std::string(KM_SOURCE_DIR) + "/README.md");
  std::stringstream text;
  text << in.rdbuf();
  const std::string s = text.str();
  std::set<std::string> words;
  const std::regex command("`kmkit ([a-z][a-z-]*)");
  for (auto it = std::sregex_iterator(s.begin(), s.end(), command); it != std::sregex_iterator();
       ++it)
    words.insert((*it)[1]);
  return words;
}

TEST_F(KmkitCommandLine, WithoutACommandItListsEveryCommandTheReadmeNames) {
  const std::set<std::string> words = readmeCommands();
  ASSERT_GE(words.size(), 5u) << "the README names its kmkit commands as `kmkit WORD ...`";
  EXPECT_EQ(run({}), 2);
  for (const std::string& w : words)
    EXPECT_NE(err_.find("  kmkit " + w + " "), std::string::npos) << "missing: " << w << "\n"
                                                                  << err_;
  EXPECT_NE(err_.find("--verbose"), std::string::npos) << err_;
}

// The lines of a run with stdout and stderr into one pipe, without the
// thread prefix of the runtime's log lines.
std::vector<std::string> mergedLines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) {
    if (line.size() > 2 && line[0] == '<' && line.find("> ") != std::string::npos)
      line = line.substr(line.find("> ") + 2);
    lines.push_back(line);
  }
  return lines;
}

size_t indexOf(const std::vector<std::string>& lines, const std::string& start) {
  for (size_t i = 0; i < lines.size(); ++i)
    if (lines[i].rfind(start, 0) == 0) return i;
  return std::string::npos;
}

TEST_F(KmkitCommandLine, TheRuntimesOwnLinesShowOnlyWhenAskedAndTheSummaryComesLast) {
  kit::writeFile(path("not.pack"), std::vector<uint8_t>(64, 0x2E));
  const std::vector<std::string> startAndEnd = {"new MemoryManagers", "Application::init",
                                                "Application::close"};
  struct Case {
    std::vector<std::string> args;
    bool verbose;
  };
  const Case cases[] = {
      {{"pack", "list", path("not.pack")}, false},
      {{"--verbose", "pack", "list", path("not.pack")}, true},
      {{"-v", "pack", "list", path("not.pack")}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args[0]);
    EXPECT_EQ(runMerged(c.args), 1);
    const std::vector<std::string> lines = mergedLines(output_);
    ASSERT_FALSE(lines.empty());
    // The reader's own complaint, then the summary as the very last line.
    const size_t why = indexOf(lines, "ResourcePack: ");
    ASSERT_NE(why, std::string::npos) << output_;
    EXPECT_EQ(lines.back(), "kmkit: pack: " + path("not.pack") +
                                " is not a resource pack (the log above says why)")
        << output_;
    EXPECT_LT(why, lines.size() - 1);
    for (const std::string& l : startAndEnd)
      EXPECT_EQ(indexOf(lines, l) != std::string::npos, c.verbose) << l << "\n" << output_;
    if (c.verbose) {
      EXPECT_LT(indexOf(lines, "Application::init"), why);
      EXPECT_GT(indexOf(lines, "Application::close"), why);
    }
  }
}

TEST_F(KmkitCommandLine, ASuccessfulExtractEndsWithItsLine) {
  for (const kit::PackFile& f :
       kit::buildPack("one.pack", {kit::PackEntry::stored({7, 8, 9}, 3)}, 1, "_"))
    kit::writeFile(path(f.name), f.data);
  ASSERT_EQ(runMerged({"pack", "extract", path("one.pack"), "0", path("entry.bin")}), 0) << output_;
  const std::vector<std::string> lines = mergedLines(output_);
  ASSERT_EQ(lines.size(), 1u) << output_;
  EXPECT_EQ(lines[0], "kmkit: wrote " + path("entry.bin") + ": entry 0, 3 bytes (stored, type 3)");
  EXPECT_EQ(kit::readFile(path("entry.bin")), (std::vector<uint8_t>{7, 8, 9}));
}

}  // namespace
