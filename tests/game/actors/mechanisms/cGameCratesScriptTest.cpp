// Level 1's floors, crates and push block played by the keys (the committed
// script tests/game/scripts/level1-crates.km): the slow-fall platform's edge
// caught and crossed, the crumbling step stood on until it gives way, the
// sinking surface stood on and walked off, the head knocked back under the
// power ledge, the push block grabbed, pushed to its rail end, pulled back
// and solved by its two switches, the mode-1 crate kicked against the ledge
// block, the mode-3 crate kicked from the top of the first into its stopper,
// and the run to the stretch's end; its expects, its frames' hashes and the
// sounds it plays against the committed files.
#include "tests/support/game/LevelTestSupport.h"
#include "tests/support/game/ScriptHashSupport.h"

namespace gametest {
namespace {

using CratePushBlockScript = LevelTest;

TEST_F(CratePushBlockScript, TheFloorsCratesAndPushBlockStretchGivesItsCommittedHashesAndSounds) {
  expectCommittedHashes(h, "level1-crates", 356, {95, 104, 128, 136, 166, 196, 214, 226, 252, 291});
  EXPECT_EQ(soundLines(h.events()),
            readScriptFile(std::string(KM_GAME_SCRIPTS) + "/level1-crates.sounds"))
      << "the sounds changed; if on purpose, regenerate the file as game/harness/README.md says";
}

}  // namespace
}  // namespace gametest
