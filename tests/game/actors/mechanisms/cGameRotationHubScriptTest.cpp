// The committed script of level 3's crusher, counterweight lifts and hubs
// on the demo data (tests/game/scripts/level3-hubs.km): the crusher worked
// in power mode 1 rides down onto a soldier and kills it; a second crusher
// drops onto the counterweight lift, which then carries it and the hero
// down; the creature-guarded lift travels; the wheel turns and the swing
// passes along the pendulum chain. Its expects must hold, its frames give
// their committed hashes, the impacts sound on their frames, and the run
// logs no array or null fault.
#include "tests/support/game/LevelTestSupport.h"
#include "tests/support/game/ScriptHashSupport.h"
#include "tests/support/runtime/RuntimeContext.h"

namespace gametest {
namespace {

using CrusherCounterweightRotationHubScript = LevelTest;

TEST_F(CrusherCounterweightRotationHubScript, Level3sCrusherLiftsAndHubsGiveTheirCommittedHashes) {
  h.takeEvents();
  std::vector<std::string> faults;
  const auto run = [&] { expectCommittedHashes(h, "level3-hubs", 560, {100, 130, 205, 220, 320, 360, 420, 450, 480, 520}); };
  for (const std::string& line : rt::logLinesOf(run))
    if (line.find("ArrayIndexOutOfBounds") != std::string::npos ||
        line.find("NullPointer") != std::string::npos)
      faults.push_back(line);
  EXPECT_TRUE(faults.empty()) << faults.size() << " lines, the first: " << faults.front();
  std::vector<int32_t> impacts;
  for (const harness::Event& e : h.takeEvents())
    if (e.text.rfind("SoundPlayer::play 32 ", 0) == 0) impacts.push_back(e.frame);
  EXPECT_EQ(impacts, (std::vector<int32_t>{220}));
}

}  // namespace
}  // namespace gametest
