// The help and credits screens through their script: a help page before and
// after a turn, the credits' first frame and a later one look as the
// committed file says.
#include "tests/support/game/LevelTestSupport.h"
#include "tests/support/game/ScriptHashSupport.h"

namespace gametest {
namespace {

using HelpCreditsScript = LevelTest;

TEST_F(HelpCreditsScript, TheScreensGiveTheirCommittedHashes) {
  expectCommittedHashes(h, "help-credits", 150, {84, 88, 92, 150});
}

}  // namespace
}  // namespace gametest
