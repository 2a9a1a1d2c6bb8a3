// Level 6's rival fight played by the keys (the committed script
// tests/game/scripts/level6-rival.km): the hero walks in, scene 2 wakes the
// rival, the power move's roof takes the rain, the hero's slash ends the
// fight and scene 3 wakes the boss; its expects and its frames' hashes
// against the committed file.
#include "tests/support/game/LevelTestSupport.h"
#include "tests/support/game/ScriptHashSupport.h"

namespace gametest {
namespace {

using RivalBossScript = LevelTest;

TEST_F(RivalBossScript, TheRivalsFightGivesItsCommittedHashes) {
  expectCommittedHashes(h, "level6-rival", 270, {150, 176, 232, 246, 260});
}

TEST_F(RivalBossScript, TheRivalsFightRunsClean) { expectCleanRun(h, "level6-rival"); }

}  // namespace
}  // namespace gametest
