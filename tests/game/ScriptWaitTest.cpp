// The script's waits, points and includes: a wait runs frames until its
// static holds and the lines after it count from there, a wait that never
// holds fails and ends the run, points keep the hash of their frame, an
// included script's lines act in place and are named by their own file, and
// sections that do not hold together are refused.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "game/harness/Script.h"
#include "game/harness/ScriptRunner.h"
#include "tests/support/game/GameTestSupport.h"
#include "tests/support/wince/scoped_env.h"

namespace gametest {
namespace {

using harness::Script;
using ScriptWaitTest = GameTest;

Script parsed(const std::string& text, const std::string& folder = "") {
  Script s;
  std::string error;
  EXPECT_TRUE(harness::parseScript(text, "test.km", folder, &s, &error)) << error;
  return s;
}

std::vector<std::string> texts(const harness::RunResult& r) {
  std::vector<std::string> out;
  for (const harness::Failure& f : r.failures) out.push_back(f.text);
  return out;
}

// The frame counter counts the game's frames: the help screen keeps the game
// running on the small data root.
constexpr const char* kCounting = "@1 set cGame::gameState GS_HELP\n";

TEST_F(ScriptWaitTest, AWaitRunsFramesUntilItsStaticHoldsAndTheNextLinesCountFromThere) {
  const Script s = parsed(std::string(kCounting) +
                          "@2 point before\n"
                          "@3 wait cGame::frameCounter 20 100\n"
                          "@1 point after\n"
                          "@2 expect cGame::frameCounter 22\n"
                          "@4 wait cGame::gameState GS_HELP\n"  // holds already: no frame
                          "@1 point last\n");
  ASSERT_EQ(s.sections, 3);
  EXPECT_EQ(s.lastFrame(0), 3);
  EXPECT_EQ(s.lastFrame(1), 4);
  EXPECT_EQ(s.lastFrame(2), 1);
  const harness::RunResult r = harness::runScript(h, s, {});
  EXPECT_TRUE(r.failures.empty()) << texts(r).front();
  // Frames 1-3, the wait's 17 frames to 20, then 21-24 and 25.
  EXPECT_EQ(r.framesRun, 25);
  ASSERT_EQ(r.points.size(), 3u);
  EXPECT_EQ(r.points[0].name, "before");
  EXPECT_EQ(r.points[0].frame, 2);
  EXPECT_EQ(r.points[1].frame, 21);
  EXPECT_EQ(r.points[2].frame, 25);
  EXPECT_EQ(r.points[1].hash, r.hashes[20]);
  EXPECT_EQ(harness::formatPoints({r.points[0]}), "before " + [&] {
    char b[24];
    std::snprintf(b, sizeof b, "%016llx", static_cast<unsigned long long>(r.hashes[1]));
    return std::string(b);
  }() + "\n");
}

TEST_F(ScriptWaitTest, AWaitThatNeverHoldsFailsAfterItsLimitAndEndsTheRun) {
  const Script s = parsed(std::string(kCounting) +
                          "@2 wait cGame::gameState GS_PLAY 5\n"
                          "@1 expect cGame::gameState GS_HELP\n");
  const harness::RunResult r = harness::runScript(h, s, {});
  ASSERT_EQ(r.failures.size(), 1u);
  EXPECT_EQ(r.failures[0].text,
            "test.km:2: frame 7: wait cGame::gameState GS_PLAY 5: it is 5 after 5 frames");
  EXPECT_EQ(r.framesRun, 7);
}

TEST_F(ScriptWaitTest, TheGameEndingDuringAWaitFailsTheLinesStillToCome) {
  // Without the start-up data the first loading screen ends the game at frame 36.
  const Script s = parsed("@1 wait cGame::gameState GS_PLAY 100\n@1 expect cGame::gameState 0\n");
  const harness::RunResult r = harness::runScript(h, s, {});
  EXPECT_TRUE(r.gameEnded);
  ASSERT_EQ(r.failures.size(), 1u);
  EXPECT_NE(r.failures[0].text.find("test.km:2: frame "), std::string::npos);
  EXPECT_NE(r.failures[0].text.find("the game ended before frame"), std::string::npos);
}

TEST_F(ScriptWaitTest, AnIncludedScriptActsInPlaceAndIsNamedByItsOwnFile) {
  TempFolder folder;
  std::filesystem::create_directories(folder.path() + "/parts");
  std::ofstream(folder.path() + "/parts/one.km")
      << "# the first part\n@1 wait cGame::frameCounter 5\n@1 expect cGame::frameCounter 99\n"
         "include two.km\n";
  std::ofstream(folder.path() + "/parts/two.km") << "@2 point two\n";
  const Script s = parsed(std::string(kCounting) + "include parts/one.km\n@3 point top\n",
                          folder.path());
  ASSERT_EQ(s.commands.size(), 5u);
  EXPECT_EQ(s.commands[1].at, "test.km>one.km:2");
  EXPECT_EQ(s.commands[3].at, "test.km>one.km>two.km:1");
  EXPECT_EQ(s.commands[3].folder, folder.path() + "/parts");
  EXPECT_EQ(s.commands[4].at, "test.km:3");
  const harness::RunResult r = harness::runScript(h, s, {});
  ASSERT_EQ(r.failures.size(), 1u);
  EXPECT_EQ(r.failures[0].text, "test.km>one.km:3: frame 6: expect cGame::frameCounter 99: it is 6");
  ASSERT_EQ(r.points.size(), 2u);
  EXPECT_EQ(r.points[0].frame, 7);
  EXPECT_EQ(r.points[1].frame, 8);
}

TEST(ScriptSections, SectionsThatDoNotHoldTogetherAreRefusedWithTheirLine) {
  TempFolder folder;
  std::ofstream(folder.path() + "/self.km") << "include self.km\n";
  struct Case {
    std::string text, error;
  };
  const Case cases[] = {
      {"@1-3 wait cGame::gameState 2", "test.km:1: wait takes one frame, not a range"},
      {"@1 wait cGame::gameState", "test.km:1: wait takes a static, a value and at most a limit"},
      {"@1 wait cGame::nothing 2", "test.km:1: no static named cGame::nothing"},
      {"@1 wait cGame::gameState 2 0", "test.km:1: a wait's limit is 1..10000000 frames, not 0"},
      {"@5 press FIRE\n@3 wait cGame::gameState 2",
       "test.km:2: the wait comes before frame 5 of line test.km:1"},
      {"@1 point", "test.km:1: point takes 1 argument(s)"},
      {"include", "test.km:1: include takes a file name"},
      {"include missing.km", "test.km:1: cannot read " + folder.path() + "/missing.km"},
      {"include self.km", "test.km>self.km>self.km>self.km>self.km>self.km>self.km>self.km>"
                          "self.km:1: includes nest more than 8 deep"},
  };
  for (const Case& c : cases) {
    Script s;
    std::string error;
    EXPECT_FALSE(harness::parseScript(c.text, "test.km", folder.path(), &s, &error)) << c.text;
    EXPECT_EQ(error, c.error);
  }
}

}  // namespace
}  // namespace gametest
