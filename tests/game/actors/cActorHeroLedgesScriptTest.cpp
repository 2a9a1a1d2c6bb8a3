// The hero played by the keys on level 1's climbing yard (the committed
// script tests/game/scripts/climbing-yard.km): the vaults, the ledge grabs
// in the fall and in the straight jump, the climb down and up, the climbing
// wall, the hop up a wall, its stop and slide, the kick off it, the stop
// against a wall of 22s, the two walls, the rail and the beam; its expects, its frames' hashes and the sounds it plays against the
// committed files.
#include "tests/support/game/LevelTestSupport.h"
#include "tests/support/game/ScriptHashSupport.h"

namespace gametest {
namespace {

using HeroClimbScript = LevelTest;

TEST_F(HeroClimbScript, TheClimbingYardGivesItsCommittedHashesAndSounds) {
  expectCommittedHashes(h, "climbing-yard", 626,
                        {92, 117, 157, 170, 194, 271, 281, 296, 324, 364, 372, 379, 412, 426, 488, 526, 586});
  EXPECT_EQ(soundLines(h.events()),
            readScriptFile(std::string(KM_GAME_SCRIPTS) + "/climbing-yard.sounds"))
      << "the sounds changed; if on purpose, regenerate the file as game/harness/README.md says";
}

}  // namespace
}  // namespace gametest
