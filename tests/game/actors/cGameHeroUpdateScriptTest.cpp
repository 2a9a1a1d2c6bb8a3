// The hero played by the keys on level 0's hero yard (the committed script
// tests/game/scripts/hero-yard.km): its expects, its frames' hashes and the
// sounds it plays against the committed files.
#include "game/harness/ScriptRunner.h"
#include "tests/support/game/LevelTestSupport.h"
#include "tests/support/game/ScriptHashSupport.h"

namespace gametest {
namespace {

using HeroGroundScript = LevelTest;

TEST_F(HeroGroundScript, TheYardRunGivesItsCommittedHashesAndSounds) {
  expectCommittedHashes(h, "hero-yard", 300, {90, 135, 200, 230, 252, 300});
  EXPECT_EQ(soundLines(h.events()), readScriptFile(std::string(KM_GAME_SCRIPTS) + "/hero-yard.sounds"))
      << "the sounds changed; if on purpose, regenerate the file as game/harness/README.md says";
}

}  // namespace
}  // namespace gametest
