// Level 3, the painters' walk, through its script: the script's own expects
// hold, and the frames that show the soldier family with its hint and
// gauges, the elite, the rival and the chaser, hook carrier and trap, the
// hub and the chasers' pairs, and the hub with the counterweight lift look
// as the committed file says. Level 6, the boss fight, the same way: the
// boss with its aura, satellites and pillars, the rival it drives, and the
// boss's health bar.
#include "tests/support/game/LevelTestSupport.h"
#include "tests/support/game/ScriptHashSupport.h"

namespace gametest {
namespace {

using PaintersScript = LevelTest;

TEST_F(PaintersScript, TheWorksLevelGivesItsCommittedHashes) {
  expectCommittedHashes(h, "level3", 381, {150, 220, 290, 381});
}

TEST_F(PaintersScript, TheBossLevelGivesItsCommittedHash) {
  expectCommittedHashes(h, "level6", 120, {120});
}

}  // namespace
}  // namespace gametest
