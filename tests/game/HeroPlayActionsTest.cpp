// The harness's hero play actions: a level played in a mode and on a
// difficulty, and the hero's trace line.
#include "game/harness/HeroPlayActions.h"
#include "game/harness/Script.h"
#include "game/harness/ScriptRunner.h"
#include "tests/support/game/LevelTestSupport.h"

namespace gametest {
namespace {

using HeroPlayActions = LevelTest;

// Checks the hero actions of the script language from their text to their result. Each test parses
// a short script, runs it on the fixture's harness h, and then reads the recorded failures or the
// trace line. An expect line inside a script that does not hold becomes an entry in the result's
// failures, so a test has to go through that list for it to count. Wrong arguments are refused
// earlier, by parseScript through error, and such a script is never run.
TEST_F(HeroPlayActions, ALevelStartsInTheModeAndOnTheDifficultyGiven) {
  harness::Script script;
  std::string error;
  ASSERT_TRUE(harness::parseScript("@1 do play-level 0 1 2\n"
                                   "@80 press FIRE\n"
                                   "@81 expect cGame::gameState GS_PLAY\n"
                                   "@81 expect cGame::gameMode 1\n"
                                   "@81 expect cGame::difficulty 2\n"
                                   "@82 do hero-trace\n",
                                   "hero.km", "", &script, &error))
      << error;
  const harness::RunResult r = harness::runScript(h, script, {});
  for (const harness::Failure& f : r.failures) ADD_FAILURE() << f.text;
  // The trace names the hero's state as the frame before left it.
  const std::string line = harness::heroTraceLine();
  // rfind with a start of 0 can match only at the very beginning, so a result of 0 means the line
  // opens with this text.
  EXPECT_EQ(line.rfind("anim 0 frame ", 0), 0u) << line;
  // The spaces around the pattern keep 96 and 383 from matching inside longer numbers such as 196
  // or 3830.
  EXPECT_NE(line.find(" x 96 y 383 "), std::string::npos) << line;
  EXPECT_NE(line.find(" state 8"), std::string::npos) << line;
}

TEST_F(HeroPlayActions, TheActionsCheckTheirArgumentsAndTheHero) {
  harness::Script script;
  std::string error;
  // Two numbers where three are needed fail while parsing, whereas hero-trace below reads well and
  // fails only when it runs without a player.
  EXPECT_FALSE(harness::parseScript("@1 do play-level 0 1\n", "hero.km", "", &script, &error));
  EXPECT_NE(error.find("do play-level N MODE DIFFICULTY takes 3 numbers"), std::string::npos) << error;
  ASSERT_TRUE(harness::parseScript("@1 do hero-trace\n", "hero.km", "", &script, &error)) << error;
  const harness::RunResult r = harness::runScript(h, script, {});
  ASSERT_EQ(r.failures.size(), 1u);
  EXPECT_NE(r.failures[0].text.find("there is no player"), std::string::npos) << r.failures[0].text;
  EXPECT_EQ(harness::heroTraceLine(), "");
}

TEST_F(HeroPlayActions, ThePoseAndThePlaceSetTheHeroBetweenFrames) {
  harness::Script script;
  std::string error;
  // The hero is held (freeze) so the frame after the action shows what it set.
  ASSERT_TRUE(harness::parseScript("@1 do play-level 0 1 2\n"
                                   "@80 press FIRE\n"
                                   "@90 set player.freeze 1\n"
                                   "@90 do hero-place 300 335 1\n"
                                   "@90 do hero-pose 23 1\n"
                                   "@90 expect player.x 300\n"
                                   "@90 expect player.fy 85760\n"
                                   "@90 expect player.facing 1\n"
                                   "@90 expect player.anim 23\n"
                                   "@90 expect player.frame 1\n",
                                   "hero.km", "", &script, &error))
      << error;
  // The place is given in whole pixels but fy is expected in 256ths: 335 * 256 = 85760.
  const harness::RunResult r = harness::runScript(h, script, {});
  for (const harness::Failure& f : r.failures) ADD_FAILURE() << f.text;

  // A frame the animation lacks, and a negative one, are refused.
  for (const char* line : {"@91 do hero-pose 23 200\n", "@91 do hero-pose -1 0\n"}) {
    // These scripts start no level of their own; they run on the same harness after the script
    // above has put the hero into play.
    ASSERT_TRUE(harness::parseScript(line, "hero.km", "", &script, &error)) << error;
    const harness::RunResult bad = harness::runScript(h, script, {});
    ASSERT_EQ(bad.failures.size(), 1u) << line;
    // The reason depends on the line: only the first one contains 200, the frame past the end of
    // animation 23, and the other has the negative animation.
    EXPECT_NE(bad.failures[0].text.find(std::string(line).find("200") != std::string::npos
                                            ? "animation 23 has "
                                            : "an animation and a frame of 0 or more"),
              std::string::npos)
        << bad.failures[0].text;
  }
}

}  // namespace
}  // namespace gametest
