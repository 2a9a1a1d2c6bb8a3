// Level 3's companion through its script: the rival follows its route, the
// patrol soldiers that have it as their target strike it, and it strikes
// each back until it falls and goes on to the route's end. The script's own
// expects hold and its frames look as the committed file says.
#include "tests/support/game/LevelTestSupport.h"
#include "tests/support/game/ScriptHashSupport.h"

namespace gametest {
namespace {

using RivalRunnerScript = LevelTest;

TEST_F(RivalRunnerScript, TheCompanionAndItsSoldiersGiveTheirCommittedHashes) {
  expectCommittedHashes(h, "level3-rival", 256, {90, 118, 144, 224, 256});
}

}  // namespace
}  // namespace gametest
