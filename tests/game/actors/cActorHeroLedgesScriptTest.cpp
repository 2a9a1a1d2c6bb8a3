// The hero played by the keys on level 1's climbing yard (the committed
// script tests/game/scripts/climbing-yard.km): the vaults, the ledge grabs
// in the fall and in the straight jump, the climb down and up, the climbing
// wall; its expects, its frames' hashes and the sounds it plays against the
// committed files.
#include "tests/support/game/LevelTestSupport.h"
#include "tests/support/game/ScriptHashSupport.h"

namespace gametest {
namespace {

using HeroClimbScript = LevelTest;

TEST_F(HeroClimbScript, TheClimbingYardGivesItsCommittedHashesAndSounds) {
  expectCommittedHashes(h, "climbing-yard", 325, {92, 131, 171, 184, 208, 272, 282, 297, 325});
  EXPECT_EQ(soundLines(h.events()),
            readScriptFile(std::string(KM_GAME_SCRIPTS) + "/climbing-yard.sounds"))
      << "the sounds changed; if on purpose, regenerate the file as game/harness/README.md says";
}

}  // namespace
}  // namespace gametest
