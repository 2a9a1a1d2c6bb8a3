// The committed script of level 1's crank and carriers on the demo data
// (tests/game/scripts/level1-crank.km): the crank refused while its soldier
// is in view, then worked to its reward burst; the hook carrier's ride up
// and the let-go; the hanging carrier's ride down and its drop. The
// script's expects name the frame of each change; here they must hold, the
// crank's done sound comes on its frame, and the run logs no array or null
// fault.
#include "tests/support/game/LevelTestSupport.h"
#include "tests/support/game/ScriptHashSupport.h"
#include "tests/support/runtime/RuntimeContext.h"

namespace gametest {
namespace {

using CrankScript = LevelTest;

TEST_F(CrankScript, Level1sCrankAndCarriersArePlayedByTheKeys) {
  const std::string folder = KM_GAME_SCRIPTS;
  harness::Script script;
  std::string error;
  ASSERT_TRUE(harness::parseScript(readScriptFile(folder + "/level1-crank.km"), "level1-crank.km",
                                   folder, &script, &error))
      << error;
  h.takeEvents();
  std::vector<std::string> faults;
  std::vector<harness::Failure> failures;
  const auto run = [&] { failures = harness::runScript(h, script, {}).failures; };
  for (const std::string& line : rt::logLinesOf(run))
    if (line.find("ArrayIndexOutOfBounds") != std::string::npos ||
        line.find("NullPointer") != std::string::npos)
      faults.push_back(line);
  for (const harness::Failure& f : failures) ADD_FAILURE() << f.text;
  EXPECT_TRUE(faults.empty()) << faults.size() << " lines, the first: " << faults.front();
  std::vector<int32_t> doneSounds;
  for (const harness::Event& e : h.takeEvents())
    if (e.text.rfind("SoundPlayer::play 36 ", 0) == 0) doneSounds.push_back(e.frame);
  EXPECT_EQ(doneSounds, std::vector<int32_t>{123});
}

}  // namespace
}  // namespace gametest
