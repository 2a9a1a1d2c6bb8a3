// Level 2 of the demo data played by the keys from the main menu (the
// committed script tests/game/scripts/level2.km): its expects hold, from the
// unlock cheat and the level list to the results screen.
#include "game/harness/ScriptRunner.h"
#include "tests/support/game/LevelTestSupport.h"
#include "tests/support/game/ScriptHashSupport.h"

namespace gametest {
namespace {

using RunnerHeroScript = LevelTest;

TEST_F(RunnerHeroScript, LevelTwoIsPlayedFromTheLevelListToTheResults) {
  const std::string folder = KM_GAME_SCRIPTS;
  harness::Script script;
  std::string error;
  ASSERT_TRUE(harness::parseScript(readScriptFile(folder + "/level2.km"), "level2.km", folder, &script,
                                   &error))
      << error;
  const harness::RunResult result = harness::runScript(h, script, {});
  for (const harness::Failure& f : result.failures) ADD_FAILURE() << f.text;
  EXPECT_EQ(int32_t{cGame::gameState}, GS_LEVEL_RESULTS);
}

}  // namespace
}  // namespace gametest
