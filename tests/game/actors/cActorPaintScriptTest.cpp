// The busy level 1 painted through its script: the script's own expects
// hold, and walk frames 1, 150 and 300 (the actors in layer order over the
// tiles, the HUD, the touch controls) look as the committed file says.
#include "tests/support/game/LevelTestSupport.h"
#include "tests/support/game/ScriptHashSupport.h"

namespace gametest {
namespace {

using ActorPaintScript = LevelTest;

TEST_F(ActorPaintScript, TheBusyLevelGivesItsCommittedHashes) {
  expectCommittedHashes(h, "level1", 381, {82, 231, 381});
}

}  // namespace
}  // namespace gametest
