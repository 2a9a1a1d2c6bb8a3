// The help and credits screens through the frame routine: the pages wrap
// both ways and turn once per key (on release) or per tap of a page arrow,
// the right soft key pops the
// screen; the credits' version splice, their scroll with its restart, the
// fast scroll and what suppresses it, the interstitial's select and the
// skip cheat.
#include "game/flow/GameConstants.h"
#include "game/flow/cGame.h"
#include "game/flow/cGameInternal.h"
#include "game/promo/PromoHub.h"
#include "runtime/core/StaticClass.h"
#include "runtime/lang/String.h"
#include "tests/support/game/PlayTestSupport.h"

namespace gametest {
namespace {

using harness::Key;

class HelpCredits : public PlayTest {
 protected:
  void SetUp() override {
    PlayTest::SetUp();
    cGame::sfxEnabled = true;
  }
  void TearDown() override {
    cGame::cheatSkipCredits = false;
    PlayTest::TearDown();
  }
  // The screen `state` pushed over the main menu, as the menus push it.
  void open(int32_t state) {
    cGame::gameState = GS_MAIN_MENU;
    cGame::menuCursor = 3;
    cGame::pushScreen();
    cGame::gameState = state;
    cGame::stateFrames = 0;
  }
  std::vector<std::string> sounds() {
    std::vector<std::string> out;
    for (const std::string& s : take({Kind::Sound}))
      if (s.rfind("SoundPlayer::play ", 0) == 0) out.push_back(s.substr(0, s.find(' ', 18)));
    return out;
  }
  static String* str(const char* s) { return String::fromCString(s); }
};

TEST_F(HelpCredits, PagesWrapBothWays) {
  struct Case {
    int32_t topic, page;
    Key key;
    int32_t after;
  };
  const Case cases[] = {{0, 0, Key::Left, 8},  {0, 8, Key::Right, 0}, {0, 3, Key::Left, 2},
                        {0, 3, Key::Right, 4}, {1, 0, Key::Left, 4},  {1, 4, Key::Right, 0},
                        {1, 2, Key::Fire, 2}};
  for (const Case& c : cases) {
    open(GS_HELP);
    cGame::helpTopic = c.topic;
    cGame::menuCursor = c.page;
    frames(1);
    take({Kind::Sound});
    h.press(c.key);
    frames(2);  // the key words take the press up in the frame after it
    EXPECT_EQ(cGame::menuCursor, c.after) << c.topic << " " << c.page;
    EXPECT_EQ(sounds(), c.key == Key::Fire ? std::vector<std::string>{}
                                           : std::vector<std::string>{"SoundPlayer::play 37"})
        << c.topic << " " << c.page;
    EXPECT_EQ(cGame::gameState, GS_HELP);
  }
}

TEST_F(HelpCredits, PagesByTouch) {
  // The arrows' rectangles: back (296, 405, 74, 74), forward (450, 405, 74, 74).
  struct Case {
    const char* what;
    int32_t topic, page, x, y;
    int32_t after;
  };
  const Case cases[] = {
      {"forward", 0, 3, 487, 442, 4},
      {"back", 0, 3, 333, 442, 2},
      {"forward from the last page", 0, 8, 487, 442, 0},
      {"back from the first page", 0, 0, 333, 442, 8},
      {"back from the second topic's first page", 1, 0, 300, 410, 4},
      {"forward from its last page", 1, 4, 523, 478, 0},
      {"between the arrows", 0, 3, 400, 442, 3},
      {"above them", 0, 3, 487, 400, 3},
  };
  for (const Case& c : cases) {
    open(GS_HELP);
    cGame::helpTopic = c.topic;
    cGame::menuCursor = c.page;
    frames(1);
    h.tap(c.x, c.y);
    frames(4);  // the arrow zones give the keys a release, taken up a frame later
    EXPECT_EQ(cGame::menuCursor, c.after) << c.what;
    EXPECT_EQ(cGame::gameState, GS_HELP) << c.what;
  }
  // One tap, one page, however many frames follow it.
  open(GS_HELP);
  cGame::helpTopic = 0;
  cGame::menuCursor = 1;
  frames(1);
  h.tap(487, 442);
  frames(6);
  EXPECT_EQ(cGame::menuCursor, 2);
}

TEST_F(HelpCredits, AHeldKeyTurnsOnePageOnRelease) {
  open(GS_HELP);
  cGame::helpTopic = 0;
  cGame::menuCursor = 0;
  h.keyDown(Key::Right);
  frames(5);
  EXPECT_EQ(cGame::menuCursor, 0);
  h.keyUp(Key::Right);
  frames(3);
  EXPECT_EQ(cGame::menuCursor, 1);
  frames(3);
  EXPECT_EQ(cGame::menuCursor, 1);
}

TEST_F(HelpCredits, TheRightSoftKeyPopsBackToTheMenu) {
  for (int32_t state : {GS_HELP, GS_CREDITS}) {
    open(state);
    frames(1);
    take({Kind::Sound});
    h.press(Key::SoftRight);
    frames(2);
    EXPECT_EQ(cGame::gameState, GS_MAIN_MENU) << state;
    EXPECT_EQ(cGame::menuCursor, 3) << state;
    EXPECT_EQ(sounds(), std::vector<std::string>{"SoundPlayer::play 57"}) << state;
  }
}

TEST_F(HelpCredits, TheVersionSplice) {
  // The demo's tag is "#VER#" (constant string 203), its version property
  // MIDlet-Version 1.0.0 (app.jad); constant string 5 is a space.
  struct Case {
    const char* body;
    bool withMidlet;
    const char* shown;
  };
  const Case cases[] = {
      {"Kestrelmoor #VER#\nThanks", true, "Kestrelmoor  1.0.0\nThanks"},
      {"#VER#", true, " 1.0.0"},
      {"No tag here", true, "No tag here"},
      {"Kestrelmoor #VER#!", false, "Kestrelmoor !"},
      {"#VER", true, "#VER"},
  };
  VantoKM10* midlet = cGame::midlet;
  for (const Case& c : cases) {
    if (!c.withMidlet) cGame::midlet = nullptr;
    String* out = cgame::spliceVersion(str(c.body));
    cGame::midlet = midlet;
    ASSERT_NE(out, nullptr) << c.body;
    EXPECT_EQ(String::toNativeString(out), c.shown) << c.body;
  }
  EXPECT_EQ(cgame::spliceVersion(nullptr), nullptr);
}

TEST_F(HelpCredits, TheCreditsScroll) {
  struct Case {
    const char* what;
    std::vector<Key> held;
    int32_t start, after;  // creditsScrollY before and after one frame
  };
  const Case cases[] = {
      {"one pixel a frame", {}, 300, 299},
      {"down held: six", {Key::Down}, 300, 294},
      {"down and fire held: one", {Key::Down, Key::Fire}, 300, 299},
      {"down and up held: one", {Key::Down, Key::Up}, 300, 299},
      {"past the top: from the band's bottom again", {}, -100000, 414},
  };
  for (const Case& c : cases) {
    open(GS_CREDITS);
    cGame::creditsScrollY = c.start;
    for (Key k : c.held) h.keyDown(k);
    frames(1);
    const int32_t before = cGame::creditsScrollY;
    frames(1);
    for (Key k : c.held) h.keyUp(k);
    if (c.start > 0)
      EXPECT_EQ(before - cGame::creditsScrollY, c.start - c.after) << c.what;
    else
      EXPECT_EQ(before, c.after) << c.what;
    frames(2);
  }
  // Fire held keeps the right soft key from popping the credits.
  open(GS_CREDITS);
  h.keyDown(Key::Fire);
  frames(2);
  h.press(Key::SoftRight);
  frames(2);
  h.keyUp(Key::Fire);
  EXPECT_EQ(cGame::gameState, GS_CREDITS);
}

TEST_F(HelpCredits, TheInterstitialsSelectAndTheSkipCheat) {
  struct Case {
    const char* what;
    int32_t state;
    int32_t mask;
    bool cheat;
    int32_t promoItems;
    int32_t after;
  };
  const Case cases[] = {
      {"select in the interstitial", GS_INTERSTITIAL, GK_FIRE, false, 0, GS_MAIN_MENU},
      {"the left soft key selects too", GS_INTERSTITIAL, GK_SOFT_LEFT, false, 0, GS_MAIN_MENU},
      {"select with promotion items", GS_INTERSTITIAL, GK_FIRE, false, 2, GS_NOTICE},
      {"the right soft key does nothing there", GS_INTERSTITIAL, GK_SOFT_RIGHT, false, 0,
       GS_INTERSTITIAL},
      {"select in the credits does nothing", GS_CREDITS, GK_FIRE, false, 0, GS_CREDITS},
      {"the skip cheat", GS_CREDITS, 0, true, 0, GS_MAIN_MENU},
  };
  for (const Case& c : cases) {
    // The credits' handler itself, as the interstitial calls it from its
    // frame 51.
    open(c.state);
    PromoHub::makeSlotsAvailable(c.promoItems);
    cGame::cheatSkipCredits = c.cheat;
    cGame::keysPressed = c.mask;
    cGame::keysHeld = c.mask;
    cGame::updateCredits();
    cGame::keysPressed = 0;
    cGame::keysHeld = 0;
    cGame::cheatSkipCredits = false;
    EXPECT_EQ(cGame::gameState, c.after) << c.what;
    frames(1);
  }
  // The left soft key of GS_CREDITS_ALT starts level loading.
  open(GS_CREDITS_ALT);
  h.press(Key::SoftLeft);
  frames(2);
  EXPECT_EQ(cGame::gameState, GS_LEVEL_LOADING);
}

}  // namespace
}  // namespace gametest
