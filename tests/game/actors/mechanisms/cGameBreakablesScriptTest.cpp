// Level 3's breakables' ground played by the keys (the committed script
// tests/game/scripts/level3-breakables.km): the power strike that breaks a
// block, the wall that holds the hero until a bolt hits its target, the
// swinging log that hits the hero on the shaft's wall and knocks it off its
// leap; its expects, its frames' hashes and the sounds it plays against the
// committed files, and the level failed on its frame.
#include "game/harness/ZoneActions.h"
#include "tests/support/game/LevelTestSupport.h"
#include "tests/support/game/ScriptHashSupport.h"

namespace gametest {
namespace {

using BreakablesScript = LevelTest;

TEST_F(BreakablesScript, TheBreakablesGroundGivesItsCommittedHashesAndSounds) {
  expectCommittedHashes(h, "level3-breakables", 212, {96, 120, 133, 150, 166, 190, 198, 204});
  const std::vector<harness::Event> events = h.events();
  EXPECT_EQ(soundLines(events),
            readScriptFile(std::string(KM_GAME_SCRIPTS) + "/level3-breakables.sounds"))
      << "the sounds changed; if on purpose, regenerate the file as game/harness/README.md says";
  std::vector<std::string> left;
  for (const harness::StateChange& c : harness::stateChanges(events))
    if (c.text.find("GS_PLAY ->") != std::string::npos) left.push_back(std::to_string(c.frame) + " " + c.text);
  EXPECT_EQ(left, std::vector<std::string>{"208 setGameState 8 GS_PLAY -> 12 GS_LEVEL_FAILED"});
}

}  // namespace
}  // namespace gametest
