// The script object's kinds in play on the demo data: the arena's wave
// spawners, reached from a fresh start through the extra modes, with its
// first two rows of sword soldiers beaten by the keys
// (tests/game/scripts/arena-rows.km), and level 0's dialogue trigger met
// by walking back from the start (level0-dialogue.km).
#include "tests/support/game/LevelTestSupport.h"
#include "tests/support/game/ScriptHashSupport.h"

namespace gametest {
namespace {

using WaveSpawnerScript = LevelTest;
using DialogueTriggerScript = LevelTest;

// The script's expects name the frame of each kill and row; its committed
// frames are the extra modes, row 0's soldiers, the first and the second
// soldier down.
TEST_F(WaveSpawnerScript, TheArenasFirstTwoRowsArePlayedByTheKeysFromTheExtraModes) {
  expectCommittedHashes(h, "arena-rows", 693, {360, 540, 625, 692});
}

// The question opens where the hero walks into the trigger, and the chosen
// answer's scene (12, the level's fifth) starts as play resumes.
TEST_F(DialogueTriggerScript, Level0sDialogueIsMetByWalkingBackFromTheStart) {
  const std::string folder = KM_GAME_SCRIPTS;
  harness::Script script;
  std::string error;
  ASSERT_TRUE(harness::parseScript(readScriptFile(folder + "/level0-dialogue.km"),
                                   "level0-dialogue.km", folder, &script, &error))
      << error;
  h.takeEvents();
  for (const harness::Failure& f : harness::runScript(h, script, {}).failures) ADD_FAILURE() << f.text;
  std::vector<std::string> scenes;
  for (const harness::Event& e : h.takeEvents())
    if (e.text.rfind("cGame::startCutscene", 0) == 0)
      scenes.push_back(std::to_string(e.frame) + " " + e.text);
  EXPECT_EQ(scenes, std::vector<std::string>{"98 cGame::startCutscene 4"});
}

}  // namespace
}  // namespace gametest
