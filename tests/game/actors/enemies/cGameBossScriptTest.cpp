// Level 6's boss fight through its script (tests/game/scripts/level6.km):
// the hero strikes the boss's four throws back and its end scene leaves for
// the results; the script's expects hold, its frames look as the committed
// file says, and the boss's phases follow the cycle in the trace.
#include "tests/support/game/LevelTestSupport.h"
#include "tests/support/game/ScriptHashSupport.h"

namespace gametest {
namespace {

using BossScript = LevelTest;

TEST_F(BossScript, TheFightPlaysToTheEndScene) {
  expectCommittedHashes(h, "level6", 2421, {100, 250, 400, 567, 600, 2361, 2421});
  // The phases as the trace saw them change: the cycle, with each struck-
  // back throw's hit (50) before 45, four times.
  std::vector<std::string> phases;
  for (const std::string& t : take({Kind::Trace})) {
    const std::string p = t.substr(0, t.find(" rival"));
    if (phases.empty() || phases.back() != p) phases.push_back(p);
  }
  const std::vector<std::string> cycle = {"boss phase 0",  "boss phase 60", "boss phase 65",
                                          "boss phase 17", "boss phase 18", "boss phase 19",
                                          "boss phase 20", "boss phase 21", "boss phase 10",
                                          "boss phase 70", "boss phase 39", "boss phase 40",
                                          "boss phase 41", "boss phase 50", "boss phase 45"};
  std::vector<std::string> expected = cycle;
  for (int i = 1; i < 4; ++i) expected.insert(expected.end(), cycle.begin() + 1, cycle.end());
  expected.back() = "boss phase -1";  // the fourth hit: removed from phase 50
  EXPECT_EQ(phases, expected);
}

}  // namespace
}  // namespace gametest
