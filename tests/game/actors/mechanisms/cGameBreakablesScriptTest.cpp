// Level 3's breakables' ground played by the keys (the committed script
// tests/game/scripts/level3-breakables.km): the power strike that breaks a
// block, the wall that holds the hero until a bolt hits its target, the
// swinging log that hits the hero on the shaft's wall and knocks it off its
// leap; its expects, its frames' hashes and the sounds it plays against the
// committed files, and the level failed on its frame. Then the wall passed
// as a player passes it (level3-wall.km): the hint trigger before it gives
// power mode 2, whose bolt on the target brings the wall down, and the hero
// runs on into the level's exit.
#include <algorithm>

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

TEST_F(BreakablesScript, TheHintBeforeTheWallGivesTheBoltThatOpensTheWayToTheExit) {
  expectCommittedHashes(h, "level3-wall", 290, {106, 161, 195, 230, 283});
  std::vector<std::string> changes;
  for (const harness::StateChange& c : harness::stateChanges(h.events()))
    changes.push_back(std::to_string(c.frame) + " " + c.text);
  EXPECT_NE(std::find(changes.begin(), changes.end(),
                      "283 setGameState 8 GS_PLAY -> 15 GS_LEVEL_RESULTS"),
            changes.end());
}

}  // namespace
}  // namespace gametest
