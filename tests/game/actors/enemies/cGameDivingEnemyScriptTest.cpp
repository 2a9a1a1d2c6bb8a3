// Level 3's diving enemies and grabbers played by the keys (the committed
// script tests/game/scripts/level3-diving.km): the perched enemy's shot,
// its hops between the ledges' perches as the hero comes close, the three
// dives, a grabber setting off from the climbing wall, its grab, and its
// death fall after the hero's strike; its expects and its frames' hashes
// against the committed file.
#include "tests/support/game/LevelTestSupport.h"
#include "tests/support/game/ScriptHashSupport.h"

namespace gametest {
namespace {

using DivingEnemyGrabberScript = LevelTest;

TEST_F(DivingEnemyGrabberScript, TheDiversAndGrabbersGroundGivesItsCommittedHashes) {
  expectCommittedHashes(h, "level3-diving", 310, {113, 150, 175, 205, 245, 303});
}

}  // namespace
}  // namespace gametest
