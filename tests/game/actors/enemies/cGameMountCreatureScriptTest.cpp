// Level 3's mounts' ground (the committed script
// tests/game/scripts/level3-mounts.km): the ride on the waiting mount along
// its route, then the creatures that wake, take their slots and dive one
// at a time, one caught; its expects and its frames' hashes against the
// committed file.
#include "tests/support/game/LevelTestSupport.h"
#include "tests/support/game/ScriptHashSupport.h"

namespace gametest {
namespace {

using MountCreatureScript = LevelTest;

TEST_F(MountCreatureScript, TheMountsGroundGivesItsCommittedHashes) {
  expectCommittedHashes(h, "level3-mounts", 470, {100, 200, 300, 362, 400, 420, 430, 450, 470});
}

}  // namespace
}  // namespace gametest
