// The touch layouts per game state: entering each state gives its zones
// (rectangle, key, mode, state), its soft-key zones and its screen locks;
// play on the final level, on an ordinary and on an auto-scroll level; the
// up zone's key by the hero's facing and animation, with the key bits
// dropped when it changes; the level-loading screen's late tap zone.
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "game/actors/cActor.h"
#include "game/flow/CTouch.h"
#include "game/flow/cGame.h"
#include "game/harness/TouchLog.h"
#include "runtime/core/Array.h"
#include "runtime/lang/ConstantStrings.h"
#include "runtime/lang/String.h"
#include "tests/support/game/GameTestSupport.h"
#include "tests/support/game/TouchTestSupport.h"

namespace gametest {
namespace {

// Every game state the tests enter; their handlers are replaced by ones
// that do nothing, so that only touch input acts.
constexpr int32_t kStates[] = {
    GS_BOOT,          GS_LOADING,        GS_MAIN_MENU,     GS_SUBMENU,        GS_HELP,
    GS_CREDITS,       GS_PROMO,          GS_PLAY,          GS_LEVEL_LOADING,  GS_EXIT,
    GS_LEVEL_FAILED,  GS_LEVEL_FAILED_ALT, GS_PAUSE_MENU,  GS_LEVEL_RESULTS,  GS_TITLE,
    GS_CREDITS_ALT,   GS_DIALOGUE,       GS_SOUND_QUESTION, GS_INTERSTITIAL,  GS_SOUND_LOADING,
    GS_NOTICE,        GS_SHOP,           GS_SHOP_LOADING,  GS_PROMO_LINK,     GS_MENU_LOADING};

// An enabled zone as "zone x y w h key mode state".
std::string zoneText(int32_t z) {
  std::ostringstream o;
  o << z;
  for (int32_t f = CTouch::kZoneX; f < CTouch::kZoneInts; ++f) o << ' ' << CTouch::zoneField(z, f);
  return o.str();
}
std::vector<std::string> enabledZones() {
  std::vector<std::string> out;
  for (int32_t z = 0; z < CTouch::kZoneCount; ++z)
    if (CTouch::isZoneEnabled(z)) out.push_back(zoneText(z));
  return out;
}
uint32_t lockBits() {
  uint32_t bits = 0;
  for (int32_t i = 0; i < CTouch::kLockCount; ++i)
    if (CTouch::isLocked(i)) bits |= 1u << i;
  return bits;
}

class TouchLayouts : public touchtest::TouchTest {
 protected:
  void SetUp() override {
    TouchTest::SetUp();
    startTouch(std::vector<int32_t>(std::begin(kStates), std::end(kStates)));
    // As after the sound question, with no cut-scene.
    CTouch::centredSoftKeys = false;
    cGame::cutsceneSkippable = 0;
  }
  // Enters `state` from a state without a layout: its layout and first step.
  void enter(int32_t state) {
    cGame::gameState = GS_BOOT;
    frames(1);
    cGame::stateFrames = 0;
    cGame::gameState = state;
    frames(1);
  }
  // The soft-key labels that the screen paints.
  static void labels(bool left, bool right) {
    String* none = getConstantString(1);
    cGame::leftSoftLabel = left ? String::fromCString("Yes") : none;
    cGame::rightSoftLabel = right ? String::fromCString("No") : none;
  }
};

TEST_F(TouchLayouts, EveryStatesLayout) {
  struct Row {
    const char* what;
    int32_t state;
    bool leftLabel, rightLabel;  // what the screen paints
    bool centred;                // CTouch::centredSoftKeys
    int32_t setup;               // dialogueKind or shopCategory
    uint32_t locksBefore, locksAfter;
    std::vector<std::string> zones;  // "zone x y w h key state mode"
  };
  const std::string left = "14 0 430 180 50 -6 1 1", right = "15 620 430 180 50 -7 1 1";
  const std::vector<std::string> corners = {"1 0 0 90 65 49 1 1", "3 710 0 90 65 51 1 1",
                                            "7 0 365 90 65 55 1 1", "9 710 365 90 65 57 1 1"};
  auto with = [](std::vector<std::string> a, const std::vector<std::string>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
  };
  const Row rows[] = {
      {"main menu", GS_MAIN_MENU, false, false, false, 0, 0x1F, 0, {}},
      {"submenu", GS_SUBMENU, false, false, false, 0, 0, 0, {}},
      {"help", GS_HELP, false, false, false, 0, 0, 0x4,
       {"4 296 405 74 74 52 1 0", "6 450 405 74 74 54 1 0"}},
      {"credits", GS_CREDITS, false, false, false, 0, 0, 0x2, {"8 350 380 100 100 56 1 0"}},
      {"promotion", GS_PROMO, false, true, false, 0, 0, 0x8, {right}},
      {"level loading", GS_LEVEL_LOADING, false, false, false, 0, 0, 0x10, {}},
      {"level failed", GS_LEVEL_FAILED, false, false, false, 0, 0, 0, {}},
      // The pause menu's rows set the corner zones (its rows: MenuRows).
      {"pause menu", GS_PAUSE_MENU, false, false, false, 0, 0, 0, corners},
      {"level results", GS_LEVEL_RESULTS, true, true, false, 0, 0, 0, {left, right}},
      {"title", GS_TITLE, false, false, false, 0, 0, 0x10, {"5 0 0 800 480 53 1 0"}},
      {"dialogue from a scene", GS_DIALOGUE, true, true, false, 0, 0, 0, {left, right}},
      {"dialogue question", GS_DIALOGUE, false, false, false, 1, 0, 0,
       {"2 350 159 100 70 50 1 0", "5 510 190 100 100 53 1 0", "8 350 251 100 70 56 1 0"}},
      {"sound question", GS_SOUND_QUESTION, true, true, true, 0, 0, 0,
       {"14 300 211 210 50 -6 1 1", "15 300 300 210 50 -7 1 1"}},
      {"interstitial", GS_INTERSTITIAL, true, false, false, 0, 0, 0x2,
       {"8 350 380 100 100 56 1 0", left}},
      {"notice", GS_NOTICE, false, false, false, 0, 0xF, 0x7, {}},
      {"shop: levels", GS_SHOP, false, false, false, 0, 0, 0,
       with(corners, {"4 0 190 100 100 52 1 0", "6 700 190 100 100 54 1 0"})},
      {"shop: upgrades", GS_SHOP, false, false, false, 1, 0, 0,
       with(corners, {"4 0 190 100 100 52 1 0", "6 700 190 100 100 54 1 0"})},
      {"shop: costumes", GS_SHOP, false, false, false, 2, 0, 0,
       with(corners, {"2 350 50 100 100 50 1 0", "8 350 332 100 100 56 1 0"})},
      {"shop: the gallery", GS_SHOP, false, false, false, 3, 0, 0,
       with(corners, {"2 350 50 100 100 50 1 0", "4 0 190 100 100 52 1 0",
                      "6 700 190 100 100 54 1 0", "8 350 332 100 100 56 1 0"})},
      {"shop: category 4", GS_SHOP, false, false, false, 4, 0, 0,
       with(corners, {"4 0 190 100 100 52 1 0", "6 700 190 100 100 54 1 0"})},
      {"shop: another category", GS_SHOP, false, false, false, 5, 0, 0, corners},
      {"boot", GS_BOOT, true, true, false, 0, 0, 0, {}},
      {"loading", GS_LOADING, true, true, false, 0, 0, 0, {}},
      {"exit", GS_EXIT, true, true, false, 0, 0, 0, {}},
      {"level failed (other)", GS_LEVEL_FAILED_ALT, true, true, false, 0, 0, 0, {}},
      {"credits (other)", GS_CREDITS_ALT, true, true, false, 0, 0, 0, {}},
      {"sound loading", GS_SOUND_LOADING, true, true, false, 0, 0, 0, {}},
      {"shop loading", GS_SHOP_LOADING, true, true, false, 0, 0, 0, {}},
      {"promotion link", GS_PROMO_LINK, true, true, false, 0, 0, 0, {}},
      {"menu loading", GS_MENU_LOADING, true, true, false, 0, 0, 0, {}},
  };
  for (const Row& r : rows) {
    labels(r.leftLabel, r.rightLabel);
    CTouch::centredSoftKeys = r.centred;
    cGame::dialogueKind = r.setup;
    cGame::shopCategory = r.setup;
    cGame::menuId = r.state == GS_PAUSE_MENU ? MENU_PAUSE : MENU_MAIN_FIRST;
    for (int32_t i = 0; i < CTouch::kLockCount; ++i) CTouch::setLock(i, (r.locksBefore >> i) & 1u);
    enter(r.state);
    std::vector<std::string> expected = r.zones;
    std::sort(expected.begin(), expected.end(), [](const std::string& a, const std::string& b) {
      return std::stoi(a) < std::stoi(b);
    });
    EXPECT_EQ(enabledZones(), expected) << r.what;
    EXPECT_EQ(lockBits(), r.locksAfter) << r.what;
    if (r.state != GS_MAIN_MENU && r.state != GS_PAUSE_MENU) {
      EXPECT_EQ(touch->itemCount, 0) << r.what;
    }
    EXPECT_EQ(touch->buttonCount, 0) << r.what;
  }
}

// Play: the pause zone in the top-right corner, the up and action zones and
// the joystick's pad, except on the final level; four-way on auto-scroll.
TEST_F(TouchLayouts, Play) {
  struct Row {
    const char* what;
    int32_t level;
    std::vector<std::string> zones;
    int32_t buttons;
    bool fourWay;
  };
  const std::string pause = "14 700 0 100 100 -6 1 1";
  const Row rows[] = {
      {"level 0", 0, {"5 590 352 105 105 53 1 0", "12 655 220 105 105 50 1 0", pause}, 1, false},
      {"auto-scroll level 2", 2, {"5 590 352 105 105 53 1 0", "12 655 220 105 105 50 1 0", pause},
       1, true},
      {"the final level 7", 7, {pause}, 0, false},
  };
  for (const Row& r : rows) {
    cGame::level = r.level;
    CTouch::joystickEnabled = false;  // the final level leaves both flags as they were
    CTouch::joystickFourWay = false;
    for (int32_t i = 0; i < CTouch::kLockCount; ++i) CTouch::setLock(i, true);
    enter(GS_PLAY);
    frames(1);  // the step again: zone 5 is set again every frame
    EXPECT_EQ(enabledZones(), r.zones) << r.what;
    EXPECT_EQ(touch->buttonCount, r.buttons) << r.what;
    EXPECT_EQ(CTouch::joystickEnabled, r.buttons > 0) << r.what;
    EXPECT_EQ(CTouch::joystickFourWay, r.fourWay) << r.what;
    EXPECT_EQ(lockBits(), 0x19u) << r.what << ": lock 0 set, 1 and 2 cleared";
    // The skip zone keeps its place at the bottom right while hidden.
    EXPECT_EQ(zoneText(15), "15 620 430 180 50 -7 0 1") << r.what;
  }
  // A skippable scene that runs shows skip instead of pause (not on
  // auto-scroll levels) and takes the action zone away; the skippable flag
  // without a running scene (it is set from start-up until a scene ends)
  // leaves the pause zone, which the world painter draws then.
  struct Scene {
    int32_t level;
    bool running;
    bool skip, pause, action;
  };
  for (const Scene& c : {Scene{0, true, true, false, false}, Scene{2, true, false, true, false},
                         Scene{0, false, false, true, true}}) {
    cGame::level = c.level;
    enter(GS_PLAY);
    cGame::cutsceneSkippable = 1;
    ShortArray* states = ShortArray::newArray(1);
    ShortArray::set(states, 0, c.running ? 0 : -2);
    cGame::cutsceneStates = states;
    frames(1);
    EXPECT_EQ(CTouch::isZoneEnabled(15), c.skip) << c.level << " " << c.running;
    EXPECT_EQ(CTouch::isZoneEnabled(14), c.pause) << c.level << " " << c.running;
    EXPECT_EQ(CTouch::isZoneEnabled(5), c.action) << c.level << " " << c.running;
    cGame::cutsceneStates = nullptr;
    cGame::cutsceneSkippable = 0;
  }
}

// The up zone's key by (facing, animation, auto-scroll); a change drops the
// old key's bits from the key words so that no key stays held.
TEST_F(TouchLayouts, TheUpZonesKey) {
  cActor* hero = newObject<cActor>();
  cGame::player = hero;
  struct Row {
    bool facingLeft;
    int32_t anim;
    int32_t level;  // 2 auto-scroll
    int32_t key;
  };
  const Row rows[] = {
      {true, 0, 1, '1'},   {true, 4, 1, '3'},   {true, 5, 1, '3'},  {true, 71, 1, '3'},
      {true, 157, 1, '3'}, {false, 0, 1, '3'},  {false, 4, 1, '1'}, {false, 5, 1, '1'},
      {false, 71, 1, '1'}, {false, 157, 1, '3'}, {false, 0, 2, '2'}, {false, 4, 2, '2'},
      {true, 0, 2, '1'},   {true, 71, 2, '3'},
  };
  for (const Row& r : rows) {
    cGame::level = r.level;
    hero->facing = r.facingLeft;
    hero->anim = r.anim;
    enter(GS_PLAY);
    EXPECT_EQ(CTouch::zoneField(12, CTouch::kZoneKey), r.key)
        << r.facingLeft << " " << r.anim << " " << r.level;
    EXPECT_EQ(touch->upKey, r.key);
  }

  // The stylus holds the up zone while it sends '3'; the hero turns left.
  struct Change {
    bool fromLeft;
    int32_t fromAnim, level;
    bool toLeft;
    int32_t toAnim;
    int32_t oldMask;  // the bits dropped
  };
  const Change changes[] = {
      {false, 0, 1, true, 0, GK_3},      // '3' -> '1'
      {true, 0, 1, false, 0, GK_1},      // '1' -> '3'
      {false, 0, 2, true, 0, GK_DIR_UP}, // '2' -> '1': '2' and up
  };
  for (const Change& c : changes) {
    cGame::level = c.level;
    hero->facing = c.fromLeft;
    hero->anim = c.fromAnim;
    enter(GS_PLAY);
    h.touchDown(700, 270);
    frames(1);  // the zone presses its key
    const int32_t key = CTouch::zoneField(12, CTouch::kZoneKey);
    EXPECT_NE(get("cGame::keysHeld") & cGame::getKeyMask(key), 0) << key;
    cGame::keysDown |= GK_UP;  // the up key held too
    hero->facing = c.toLeft;
    hero->anim = c.toAnim;
    frames(1);
    EXPECT_EQ(get("cGame::keysHeld") & c.oldMask, 0) << key;
    EXPECT_EQ(get("cGame::keysDown") & c.oldMask, 0) << key;
    // The zone stays pressed: its new key is not sent until it is touched again.
    EXPECT_TRUE(CTouch::isZonePressed(12));
    h.touchUp(700, 270);
    cGame::keysDown &= ~GK_UP;
    frames(1);
  }
  cGame::player = nullptr;
}

// The action zone held for many frames presses its key once, although the
// play step sets the zone again every frame; so does the loading screen's.
TEST_F(TouchLayouts, AHeldZonePressesOnce) {
  cGame::level = 1;
  enter(GS_PLAY);
  h.touchDown(640, 400);
  h.takeEvents();
  frames(5);
  EXPECT_EQ(touchtest::touchKeys(h.takeEvents()), std::vector<std::string>{"keyPressed 53"});
  EXPECT_TRUE(CTouch::isZonePressed(5));
  h.touchUp(640, 400);
  frames(1);
  EXPECT_EQ(touchtest::touchKeys(h.takeEvents()), std::vector<std::string>{"keyReleased 53"});

  enter(GS_LEVEL_LOADING);
  while (cGame::stateFrames < 90) frames(1);
  h.touchDown(400, 240);
  h.takeEvents();
  frames(5);
  EXPECT_EQ(touchtest::touchKeys(h.takeEvents()), std::vector<std::string>{"keyPressed 53"});
}

// A level without a hero: the up zone keeps its key and the step goes on.
TEST_F(TouchLayouts, PlayWithoutAHero) {
  cGame::player = nullptr;
  cGame::level = 1;
  enter(GS_PLAY);
  frames(2);
  EXPECT_EQ(CTouch::zoneField(12, CTouch::kZoneKey), '2');
  h.touchDown(700, 270);
  h.takeEvents();
  frames(1);
  EXPECT_EQ(touchtest::touchKeys(h.takeEvents()), std::vector<std::string>{"keyPressed 50"});
}

// The level-loading screen: its tap zone comes at state frame 88; a tap
// before it does nothing until then, and its release, which nothing
// consumed, is seen once the zone is there. The title screen's zone is there
// at once.
TEST_F(TouchLayouts, TheLoadingScreensTapZone) {
  enter(GS_LEVEL_LOADING);
  while (cGame::stateFrames < 86) frames(1);
  h.tap(400, 240);
  h.takeEvents();
  frames(1);  // state frame 87
  EXPECT_EQ(touchtest::touchKeys(h.takeEvents()), std::vector<std::string>{});
  EXPECT_FALSE(CTouch::isZoneEnabled(5));
  frames(1);  // 88
  EXPECT_TRUE(CTouch::isZoneEnabled(5));
  EXPECT_EQ(touchtest::touchKeys(h.takeEvents()), std::vector<std::string>{"keyReleased 53"});
  h.tap(400, 240);
  frames(1);
  EXPECT_EQ(touchtest::touchKeys(h.takeEvents()), std::vector<std::string>{"keyReleased 53"});
  frames(1);
  EXPECT_EQ(get("cGame::keysReleased") & GK_5, GK_5);
  frames(1);
  EXPECT_EQ(get("cGame::keysReleased") & GK_5, 0) << "a release is seen once";

  enter(GS_TITLE);
  h.tap(10, 10);
  h.takeEvents();
  frames(1);
  EXPECT_EQ(touchtest::touchKeys(h.takeEvents()), std::vector<std::string>{"keyReleased 53"});
}

}  // namespace
}  // namespace gametest
