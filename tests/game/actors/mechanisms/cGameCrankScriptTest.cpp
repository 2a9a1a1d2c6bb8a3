// The committed script of level 1's crank and carriers on the demo data
// (tests/game/scripts/level1-crank.km): the crank refused while its soldier
// is in view, then worked to its reward burst; the hook carrier's ride up
// and the let-go; the hanging carrier's ride down and its drop. The
// script's expects name the frame of each change; here they must hold, the
// crank's done sound comes on its frame, and the run logs no array or null
// fault.
#include "tests/support/game/LevelTestSupport.h"
#include "tests/support/game/ScriptHashSupport.h"

namespace gametest {
namespace {

using CrankScript = LevelTest;

TEST_F(CrankScript, Level1sCrankAndCarriersArePlayedByTheKeys) {
  expectCleanRun(h, "level1-crank");
  std::vector<int32_t> doneSounds;
  for (const harness::Event& e : h.takeEvents())
    if (e.text.rfind("SoundPlayer::play 36 ", 0) == 0) doneSounds.push_back(e.frame);
  EXPECT_EQ(doneSounds, std::vector<int32_t>{123});
}

}  // namespace
}  // namespace gametest
