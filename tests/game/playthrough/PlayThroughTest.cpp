// The campaign played through by its scripts (tests/game/scripts/
// playthrough.km and campaign/): from the first start to the credits and the
// extras, with the committed frame hashes at the named points and the save
// record the run leaves, every type the actor update dispatches run at least
// once, and no null or array fault in the log (the demo data is
// well-formed: any such line is a fault). The opening (the start, the
// opening sequence and level 0) runs again with every allocation moving the
// heaps' movable blocks.
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "game/harness/Script.h"
#include "game/harness/ScriptRunner.h"
#include "tests/support/game/LevelTestSupport.h"
#include "tests/support/game/PlayTestSupport.h"
#include "tests/support/game/ScriptHashSupport.h"
#include "tests/support/runtime/RuntimeContext.h"
#include "tests/support/wince/scoped_env.h"

namespace gametest {
namespace {

struct Played {
  harness::RunResult result;
  std::vector<std::string> faults;  // the log's null and array faults
  std::map<int32_t, long> dispatched;
  std::string record;  // cGame::saveData at the end, as --record writes it
};

Played play(harness::GameHarness& h, const std::string& name) {
  const std::string folder = KM_GAME_SCRIPTS;
  Played p;
  harness::Script script;
  std::string error;
  EXPECT_TRUE(harness::parseScript(readScriptFile(folder + "/" + name + ".km"), name + ".km",
                                   folder, &script, &error))
      << error;
  if (!error.empty()) return p;
  DispatchTap tap([&](int32_t type, int32_t) { ++p.dispatched[type]; });
  const auto run = [&] {
    p.result = harness::runScript(h, script, {});
    p.record = harness::formatSaveData();
  };
  for (const std::string& line : rt::logLinesOf(run))
    if (line.find("NullPointer") != std::string::npos ||
        line.find("ArrayIndexOutOfBounds") != std::string::npos ||
        line.find("OOB") != std::string::npos)
      p.faults.push_back(line);
  for (const harness::Failure& f : p.result.failures) ADD_FAILURE() << f.text;
  EXPECT_TRUE(p.faults.empty()) << p.faults.size() << " lines, the first: " << p.faults.front();
  EXPECT_FALSE(p.result.gameEnded) << "the game ended after frame " << p.result.framesRun;
  return p;
}

using PlayThrough = LevelTest;

TEST_F(PlayThrough, TheCampaignFromTheFirstStartToTheCreditsAndTheExtras) {
  const std::string folder = KM_GAME_SCRIPTS;
  const Played p = play(h, "playthrough");
  EXPECT_EQ(harness::formatPoints(p.result.points), readScriptFile(folder + "/playthrough.points"))
      << "the frames changed; if on purpose, regenerate the file as game/harness/README.md says";
  EXPECT_EQ(p.record, readScriptFile(folder + "/playthrough.record"))
      << "the save record changed; if on purpose, regenerate it as game/harness/README.md says";
  // Every type the dispatch runs a behaviour for ran (playthrough.types:
  // DispatchCoverage keeps it equal to the dispatch).
  std::istringstream types(readScriptFile(folder + "/playthrough.types"));
  std::string line;
  int listed = 0;
  while (std::getline(types, line)) {
    if (line.empty() || line[0] == '#') continue;
    const int32_t type = std::stoi(line);
    ++listed;
    EXPECT_GT(p.dispatched.count(type) ? p.dispatched.at(type) : 0, 0)
        << "the behaviour of type " << type << " never ran in the play-through";
  }
  EXPECT_GT(listed, 60);
}

// Every allocation moves every movable block of the heaps: whatever the game
// holds across an allocation by a raw address shows up as a changed frame, a
// fault or a sanitizer report.
class PlayThroughMovingHeaps : public PlayThrough {
 protected:
  void SetUp() override {
    env_.set("KM_HEAP_MOVE_EVERY_ALLOC", "1").reload();
    PlayThrough::SetUp();
  }
  ScopedEnv env_;
};

TEST_F(PlayThroughMovingHeaps, TheOpeningPlaysAsItDoesWithoutTheMoves) {
  const std::string folder = KM_GAME_SCRIPTS;
  const Played p = play(h, "playthrough-opening");
  // The points the opening shares with the whole play-through look the same.
  std::istringstream all(readScriptFile(folder + "/playthrough.points"));
  std::map<std::string, std::string> committed;
  std::string name, hash;
  while (all >> name >> hash) committed[name] = hash;
  ASSERT_FALSE(p.result.points.empty());
  for (const harness::Point& point : p.result.points) {
    const std::string got = harness::formatPoints({point});
    ASSERT_TRUE(committed.count(point.name)) << point.name;
    EXPECT_EQ(got, point.name + " " + committed[point.name] + "\n");
  }
}

}  // namespace
}  // namespace gametest
