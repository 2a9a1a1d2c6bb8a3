// The committed script of level 4's switches' ground on the demo data
// (tests/game/scripts/level4-switches.km): the contact switch that opens
// its door until it springs back, the relay that watches it, the pull
// lever that opens the path gate, the timed door and the puzzle's lamps.
// The script's expects name the frame of each change; here they must hold,
// the lever's sound comes with each transition, and the run logs no array
// or null fault.
#include "tests/support/game/LevelTestSupport.h"
#include "tests/support/game/ScriptHashSupport.h"

namespace gametest {
namespace {

using DoorScript = LevelTest;

TEST_F(DoorScript, Level4sSwitchesDoorsAndPathGateArePlayedByTheKeys) {
  expectCleanRun(h, "level4-switches");
  int32_t leverSounds = 0;
  for (const harness::Event& e : h.takeEvents())
    if (e.text.rfind("SoundPlayer::play 37 ", 0) == 0) ++leverSounds;
  // Switch 600's transition 1 and lever 620's 5 at least (the pulled lever
  // is the hero's linked actor too, so it may run twice a frame).
  EXPECT_GE(leverSounds, 2);
}

}  // namespace
}  // namespace gametest
