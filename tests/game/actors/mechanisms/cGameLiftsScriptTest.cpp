// Level 4 of the demo data played from its start by the keys (the committed
// scripts tests/game/scripts/level4.km and level4-crush.km): the lifts and
// platforms carrying the hero, the duck under the heavy lift, the kill
// traps, the chaser and the periodic trap dodged, a weak soldier's thrust
// caught and the struggle won, the heavy soldier finished, power mode 1's
// strikes, the station lifts set off by their switches; then the camera and
// hint ground (the power point, the hint triggers' dialogues, the arena),
// the script ground (the swing over the pit, the dialogue answered), the
// switches' ground (the door, the lever and the path gate, the timed door
// slamming on the heavy soldier, the broken door), the exit at the level's
// end and the results; and the heavy lift crushing a hero who did not duck. Their expects, the frames' hashes and the sounds
// against the committed files, and the state changes on their frames.
#include "game/harness/ZoneActions.h"
#include "tests/support/game/LevelTestSupport.h"
#include "tests/support/game/ScriptHashSupport.h"

namespace gametest {
namespace {

using LiftsLevelScript = LevelTest;

TEST_F(LiftsLevelScript, Level4PlayedByTheKeysGivesItsCommittedHashesAndSounds) {
  expectCommittedHashes(h, "level4", 1900,
                        {130,  230,  390,  500,  660,  701,  722,  834,  992,
                         1058, 1120, 1215, 1320, 1356, 1376, 1430, 1470, 1522,
                         1590, 1605, 1640, 1690, 1716, 1745, 1785, 1835, 1880});
  const std::vector<harness::Event> events = h.events();
  EXPECT_EQ(soundLines(events), readScriptFile(std::string(KM_GAME_SCRIPTS) + "/level4.sounds"))
      << "the sounds changed; if on purpose, regenerate the file as game/harness/README.md says";
  // Play is left for the dialogues (the power point's scene, four hints and
  // the question), then for the results.
  std::vector<std::string> left;
  for (const harness::StateChange& c : harness::stateChanges(events))
    if (c.text.find("GS_PLAY ->") != std::string::npos)
      left.push_back(std::to_string(c.frame) + c.text.substr(c.text.find(" GS_PLAY ->")));
  EXPECT_EQ(left, (std::vector<std::string>{
                      "1353 GS_PLAY -> 19 GS_DIALOGUE", "1373 GS_PLAY -> 19 GS_DIALOGUE",
                      "1402 GS_PLAY -> 19 GS_DIALOGUE", "1442 GS_PLAY -> 19 GS_DIALOGUE",
                      "1467 GS_PLAY -> 19 GS_DIALOGUE", "1599 GS_PLAY -> 19 GS_DIALOGUE",
                      "1859 GS_PLAY -> 15 GS_LEVEL_RESULTS"}));
}

TEST_F(LiftsLevelScript, TheHeavyLiftCrushesAHeroThatDoesNotDuck) {
  const std::string folder = KM_GAME_SCRIPTS;
  harness::Script script;
  std::string error;
  ASSERT_TRUE(harness::parseScript(readScriptFile(folder + "/level4-crush.km"), "level4-crush.km",
                                   folder, &script, &error))
      << error;
  h.takeEvents();
  const harness::RunResult result = harness::runScript(h, script, {});
  for (const harness::Failure& f : result.failures) ADD_FAILURE() << f.text;
  std::vector<std::string> left;
  for (const harness::StateChange& c : harness::stateChanges(h.takeEvents()))
    if (c.text.find("GS_PLAY ->") != std::string::npos) left.push_back(std::to_string(c.frame) + " " + c.text);
  EXPECT_EQ(left, std::vector<std::string>{"218 setGameState 8 GS_PLAY -> 12 GS_LEVEL_FAILED"});
}

}  // namespace
}  // namespace gametest
