// The committed scripts of the trigger zones on the demo data: level 0
// played to its exit and the results, level 0's shaft failing the level,
// and level 1's power points and exit. Each script's expects name the frame
// of every change; here they must hold, and the state changes come on those
// frames. Played through, levels 0, 1 and 3 log no array or null fault (the
// zones' and script objects' sub-kinds as animations, the orbs' scaled
// copies at the orb's frame).
#include "game/harness/ZoneActions.h"
#include "tests/support/game/LevelTestSupport.h"
#include "tests/support/game/ScriptHashSupport.h"
#include "tests/support/runtime/RuntimeContext.h"

namespace gametest {
namespace {

using TriggerZonesScript = LevelTest;

std::vector<harness::StateChange> runCommitted(harness::GameHarness& h, const std::string& name) {
  const std::string folder = KM_GAME_SCRIPTS;
  harness::Script script;
  std::string error;
  EXPECT_TRUE(harness::parseScript(readScriptFile(folder + "/" + name + ".km"), name + ".km", folder,
                                   &script, &error))
      << error;
  h.takeEvents();
  const harness::RunResult result = harness::runScript(h, script, {});
  for (const harness::Failure& f : result.failures) ADD_FAILURE() << f.text;
  std::vector<harness::StateChange> changes;
  for (const harness::StateChange& c : harness::stateChanges(h.takeEvents()))
    if (c.text.find("GS_PLAY ->") != std::string::npos) changes.push_back(c);
  return changes;
}

std::vector<std::string> described(const std::vector<harness::StateChange>& changes) {
  std::vector<std::string> out;
  for (const harness::StateChange& c : changes) out.push_back(std::to_string(c.frame) + " " + c.text);
  return out;
}

TEST_F(TriggerZonesScript, Level0IsPlayedToItsExitAndTheResults) {
  EXPECT_EQ(described(runCommitted(h, "level0-exit")),
            std::vector<std::string>{"457 setGameState 8 GS_PLAY -> 15 GS_LEVEL_RESULTS"});
}

TEST_F(TriggerZonesScript, Level0sShaftFailsTheLevel) {
  EXPECT_EQ(described(runCommitted(h, "level0-shaft")),
            std::vector<std::string>{"234 setGameState 8 GS_PLAY -> 12 GS_LEVEL_FAILED"});
}

TEST_F(TriggerZonesScript, Level1sPowerPointsFlashAndItsExitEndsIt) {
  EXPECT_EQ(described(runCommitted(h, "level1-power")),
            std::vector<std::string>{"327 setGameState 8 GS_PLAY -> 15 GS_LEVEL_RESULTS"});
}

TEST_F(TriggerZonesScript, TheLevelScriptsLogNoArrayOrNullFault) {
  for (const char* name : {"level0-exit", "level1-power", "level3"}) {
    startDemo();
    std::vector<std::string> faults;
    for (const std::string& line : rt::logLinesOf([&] { runCommitted(h, name); }))
      if (line.find("ArrayIndexOutOfBounds") != std::string::npos ||
          line.find("NullPointer") != std::string::npos)
        faults.push_back(line);
    EXPECT_TRUE(faults.empty()) << name << ": " << faults.size() << " lines, the first: " << faults.front();
  }
}

}  // namespace
}  // namespace gametest
