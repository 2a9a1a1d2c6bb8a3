// The harness's level actions: `do` in the script language, the start-up
// stand-in, `do start-level N` on the demo data, and the committed level-0
// script.
#include <fstream>
#include <iterator>

#include "game/harness/Script.h"
#include "game/harness/ScriptRunner.h"
#include "tests/support/game/LevelTestSupport.h"

namespace gametest {
namespace {

using LevelActionsTest = LevelTest;

// Checks the level actions at three depths: the parser's refusals, the start-up data loaded
// directly, and whole scripts run on a level. runText parses a text and runs it on the given
// harness, and failures() flattens the result into one string that a test can compare or print.
// The parse check in runText is an EXPECT because the fatal ASSERT macros cannot be used in a
// function that returns a value, so the run goes ahead even after a failed parse.
harness::RunResult runText(harness::GameHarness& h, const std::string& text) {
  harness::Script script;
  std::string error;
  EXPECT_TRUE(harness::parseScript(text, "level.km", "", &script, &error)) << error;
  return harness::runScript(h, script, {});
}

// Each text ends in a newline, so a clean run gives an empty string and a single failure can be
// compared exactly, newline included.
std::string failures(const harness::RunResult& r) {
  std::string out;
  for (const harness::Failure& f : r.failures) out += f.text + "\n";
  return out;
}

// A plain TEST without the fixture, since parsing needs no running game. The messages are compared
// whole, so adding, renaming or reordering an action means updating the list in the second row.
TEST(LevelActions, ActionsThatDoNotReadAreRefusedWithTheirLine) {
  const std::pair<const char*, const char*> cases[] = {
      {"@1 do", "test.km:1: do takes an action: start-level N"},
      {"@1 do jump", "test.km:1: no action jump (start-level N, update-actor, tile, hero-walk, hero-focus, camera, "
                    "start-cutscene, cutscene-ticks, paint-menu, paint-shop, promo-slots, link, look, pixel, "
                    "send-event, damage-enemy, count-kill, play-level, hero-trace, runner-place, runner-trace, bolt, "
                    "hero-pose, hero-place, boss-trace)"},
      {"@1 do update-actor", "test.km:1: do update-actor takes player or an actor id"},
      {"@1 do update-actor hero", "test.km:1: do update-actor takes player or an actor id"},
      {"@1 do tile fall player",
       "test.km:1: do tile takes a routine (collideWithMap, resolveTileCollision, "
       "collideWithTiles, dropToGround, sampleTiles, snapToSlope) and player or an actor id"},
      {"@1 do tile collideWithMap",
       "test.km:1: do tile takes a routine (collideWithMap, resolveTileCollision, "
       "collideWithTiles, dropToGround, sampleTiles, snapToSlope) and player or an actor id"},
      {"@1 do start-level", "test.km:1: do start-level takes a level number"},
      {"@1 do start-level zero", "test.km:1: do start-level takes a level number"},
      {"@1 do start-level 1 2", "test.km:1: do start-level takes a level number"},
  };
  for (const auto& [text, why] : cases) {
    harness::Script s;
    std::string error;
    EXPECT_FALSE(harness::parseScript(text, "test.km", "", &s, &error)) << text;
    EXPECT_EQ(error, why);
  }
}

TEST_F(LevelActionsTest, TheStartupStandInLoadsWhatTheStartupScreensLoad) {
  std::string why;
  ASSERT_TRUE(harness::loadStartup(&why)) << why;
  for (int32_t s : {0, 1, 3, 4, 23, 24, 28, 34, 40, 45, 59, 60}) EXPECT_NE(cGame::getSprite(s), nullptr) << s;
  EXPECT_EQ(cGame::getSprite(2), nullptr);
  for (const char* name : {"cGame::fontSprite", "cGame::fontSprite2", "cGame::fontSprite3", "cGame::uiSprite",
                           "cGame::arrowSprite", "cGame::softKeySprite", "cGame::softKeySprite2",
                           "cGame::hudSprite", "cGame::hudSprite2", "cGame::cosTable",
                           "cGame::sprite29Mapping", "cGame::languageCode"})
    EXPECT_NE(get(name), 0) << name;
  // Text packs 0-3 (a text of each).
  for (auto [slot, index] : {std::pair{0, 0}, {1, 0}, {2, 8}, {3, 0}})
    EXPECT_NE(TextPack::getStringInSlot(slot, index), nullptr) << slot;
}

TEST_F(LevelActionsTest, StartLevelLoadsTheLevelIntoPlay) {
  // The first two expectations share frame 1 with the start itself; the others wait until FIRE has
  // been pressed on frame 80.
  const harness::RunResult r = runText(h,
                                       "@1 do start-level 0\n"
                                       "@1 expect cGame::level 0\n"
                                       "@1 expect cGame::stateFrames 1\n"
                                       "@80 press FIRE\n"
                                       "@81 expect cGame::gameState GS_PLAY\n"
                                       "@81 expect actor[11].aiState 1\n"
                                       "@82 expect player.type 0\n");
  EXPECT_TRUE(r.failures.empty()) << failures(r);
}

TEST_F(LevelActionsTest, AStartThatCannotBeIsAFailureOfItsLine) {
  // Level 9 is one past the last level. It reads as a number, so the parser takes it and the
  // refusal comes from the run, with the frame in its text.
  harness::RunResult r = runText(h, "@1 do start-level 9\n");
  EXPECT_EQ(failures(r), "level.km:1: frame 1: do start-level 9: there is no level 9 (levels 0-8)\n");
  // The harness's small data root holds none of the start-up data.
  h.stop();
  // The same start-level 0 that works on the demo data now has to fail, and the font is the first
  // thing reported.
  start();
  r = runText(h, "@1 do start-level 0\n");
  ASSERT_EQ(r.failures.size(), 1u);
  EXPECT_NE(r.failures[0].text.find("the start-up data does not load: the font"), std::string::npos)
      << r.failures[0].text;
}

TEST_F(LevelActionsTest, TheCommittedLevel0ScriptHolds) {
  std::ifstream in(std::string(KM_GAME_SCRIPTS) + "/level0.km");
  // The extra parentheses around the first iterator keep the line from being read as a function
  // declaration.
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // A file that cannot be opened also gives an empty text, and it has to stop here because an
  // empty script would have nothing to fail.
  ASSERT_FALSE(text.empty());
  harness::Script script;
  std::string error;
  ASSERT_TRUE(harness::parseScript(text, "level0.km", KM_GAME_SCRIPTS, &script, &error)) << error;
  harness::RunOptions o;
  o.frames = 140;
  const harness::RunResult r = harness::runScript(h, script, o);
  EXPECT_TRUE(r.failures.empty()) << failures(r);
  // The count proves that the run went through all 140 frames, so a run that ended early could not
  // pass merely by having no failures.
  EXPECT_EQ(r.framesRun, 140);
}

}  // namespace
}  // namespace gametest
