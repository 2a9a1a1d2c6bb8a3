// Level 3, the painters' walk, through its script: the script's own expects
// hold, and the frames that show the soldier family with its hint and
// gauges, the elite, the rival and the chaser, hook carrier and trap, the
// hub and the chasers' pairs, and the hub with the counterweight lift look
// as the committed file says. Level 6, the boss fight, has its own script
// (BossScript, in tests/game/actors/enemies/).
#include "tests/support/game/LevelTestSupport.h"
#include "tests/support/game/ScriptHashSupport.h"

namespace gametest {
namespace {

using PaintersScript = LevelTest;

TEST_F(PaintersScript, TheWorksLevelGivesItsCommittedHashes) {
  expectCommittedHashes(h, "level3", 381, {150, 220, 290, 381});
}

}  // namespace
}  // namespace gametest
