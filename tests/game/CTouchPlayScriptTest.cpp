// Level 0 of the demo data played by the stylus alone (tests/game/scripts/
// touch-play.km): the tap that starts play, the joystick held and slid, the
// action zone, the pause zone; the script's expects hold, no key event is
// injected, and the frame with the joystick held looks as committed.
#include <gtest/gtest.h>

#include "game/harness/TouchLog.h"
#include "tests/support/game/LevelTestSupport.h"
#include "tests/support/game/ScriptHashSupport.h"

namespace gametest {
namespace {

using StylusOnlyScript = LevelTest;

TEST_F(StylusOnlyScript, Level0PlayedByTouchGivesItsCommittedHash) {
  expectCommittedHashes(h, "touch-play", 112, {100});
  EXPECT_TRUE(harness::injectedNoKey(h));
  // The key calls the stylus made, by frame: the loading screen's '5', the
  // joystick's '9' then '6', the action zone's '5', the pause zone's soft key.
  EXPECT_EQ(harness::touchKeyLines(h.events()),
            (std::vector<std::string>{"92 keyReleased 53", "98 keyPressed 57", "101 keyReleased 57",
                                      "101 keyPressed 54", "103 keyReleased 54",
                                      "103 keyReleased 54", "105 keyPressed 53",
                                      "107 keyReleased 53", "110 keyPressed -6",
                                      "111 keyReleased -6"}));
}

}  // namespace
}  // namespace gametest
