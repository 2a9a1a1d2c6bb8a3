// The demo data played by the stylus alone: level 0 from the level start
// (tests/game/scripts/touch-play.km: the tap that starts play, the joystick
// held and slid, the action zone, the pause zone) and the whole way from the
// start-up (stylus-only.km: the sound question, the title, the menus, both
// loading screens, play, pause and leave, help, new game). The scripts'
// expects hold, no key event is injected, and the committed frames look as
// committed.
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

// The early tap on the first loading screen (frame 400) makes no key call
// until the screen's tap zone comes at frame 427; then its release, never
// consumed, goes out and starts play. The second loading screen is left by a
// tap made once the zone is there.
TEST_F(StylusOnlyScript, TheStartUpMenusAndPlayByTouchGiveTheirCommittedHashes) {
  expectCommittedHashes(h, "stylus-only", 562, {139, 437});
  EXPECT_TRUE(harness::injectedNoKey(h));
  EXPECT_EQ(harness::touchKeyLines(h.events()),
            (std::vector<std::string>{
                "139 keyPressed -6", "140 keyReleased -6",                        // sound: yes
                "343 keyReleased 53",                                             // the title
                "348 keyPressed 53", "349 keyReleased 53",                        // first play
                "427 keyReleased 53",                                             // the early tap
                "435 keyPressed 57", "440 keyReleased 57", "440 keyReleased 57",  // joystick
                "442 keyPressed -6", "443 keyReleased -6",                        // pause
                "447 keyPressed 53", "448 keyReleased 53",                        // leave
                "451 keyPressed -6", "452 keyReleased -6",                        // yes
                "464 keyPressed -7", "465 keyReleased -7",                        // back from help
                "469 keyPressed 53", "470 keyReleased 53",                        // new game
                "477 keyPressed 53", "478 keyReleased 53",                        // difficulty 0
                "560 keyReleased 53"}));                                          // the late tap
}

}  // namespace
}  // namespace gametest
