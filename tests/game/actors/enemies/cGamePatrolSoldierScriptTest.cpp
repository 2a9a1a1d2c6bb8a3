// Level 3's patrol soldiers through their script: the plain soldier holds
// its stance before the hero outside its zone, strikes, is beaten (the
// finisher cue at a quarter of its health) and removed; the variant-1
// soldier's strike is caught into its struggle, which six presses win. The
// script's own expects hold and its frames look as the committed file says.
#include "tests/support/game/LevelTestSupport.h"
#include "tests/support/game/ScriptHashSupport.h"

namespace gametest {
namespace {

using PatrolSoldierScript = LevelTest;

TEST_F(PatrolSoldierScript, TheGroundsPatrolSoldiersGiveTheirCommittedHashes) {
  expectCommittedHashes(h, "level3-patrol", 210, {100, 114, 134, 203, 210});
}

}  // namespace
}  // namespace gametest
