// The hero's combos against level 3's first soldier (the committed script
// tests/game/scripts/soldier-fight.km): its expects, its frames' hashes and
// the sounds it plays against the committed files; and against level 0's
// soldier (soldier-fight-level0.km): its expects.
#include "game/harness/ScriptRunner.h"
#include "tests/support/game/LevelTestSupport.h"
#include "tests/support/game/ScriptHashSupport.h"

namespace gametest {
namespace {

using HeroAttacksScript = LevelTest;

TEST_F(HeroAttacksScript, TheHeroBeatsASoldierWithCombos) {
  expectCommittedHashes(h, "soldier-fight", 470, {300, 350, 358, 369, 395, 410, 440, 470});
  EXPECT_EQ(soundLines(h.events()),
            readScriptFile(std::string(KM_GAME_SCRIPTS) + "/soldier-fight.sounds"))
      << "the sounds changed; if on purpose, regenerate the file as game/harness/README.md says";
}

TEST_F(HeroAttacksScript, TheHeroBeatsLevel0sSoldierWithTwoCombos) {
  const std::string folder = KM_GAME_SCRIPTS;
  harness::Script script;
  std::string error;
  ASSERT_TRUE(harness::parseScript(readScriptFile(folder + "/soldier-fight-level0.km"),
                                   "soldier-fight-level0.km", folder, &script, &error))
      << error;
  const harness::RunResult result = harness::runScript(h, script, {});
  for (const harness::Failure& f : result.failures) ADD_FAILURE() << f.text;
}

}  // namespace
}  // namespace gametest
