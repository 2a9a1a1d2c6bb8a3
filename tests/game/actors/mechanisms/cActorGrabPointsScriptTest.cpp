// Level 1's mechanisms' stretch played by the keys (the committed script
// tests/game/scripts/level1-swing.km): the swing on a grab point and its
// jump off, the two hang bars' drop, dive, crouch and leap to the ceiling
// and to the wall of 20s, the swing target's timed hang and the flight to a
// goal point, the springboard's throw and a placed orb taken; its expects,
// its frames' hashes and the sounds it plays against the committed files.
#include "tests/support/game/LevelTestSupport.h"
#include "tests/support/game/ScriptHashSupport.h"

namespace gametest {
namespace {

using GrabPointsScript = LevelTest;

TEST_F(GrabPointsScript, TheMechanismsStretchGivesItsCommittedHashesAndSounds) {
  expectCommittedHashes(h, "level1-swing", 545, {113, 160, 202, 296, 340, 407, 470, 530});
  EXPECT_EQ(soundLines(h.events()),
            readScriptFile(std::string(KM_GAME_SCRIPTS) + "/level1-swing.sounds"))
      << "the sounds changed; if on purpose, regenerate the file as game/harness/README.md says";
}

}  // namespace
}  // namespace gametest
