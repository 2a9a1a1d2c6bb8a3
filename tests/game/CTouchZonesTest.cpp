// Touch zones and item rectangles, driven by stylus events only: the game
// point of a device point; hold and tap zones (the key calls they make and
// the zone states), their edges, sliding off and back, overlapping zones;
// item rectangles' half-open edges, a release on another item, the locked
// rows and the greyed row; the within-radius test; the soft-key zones
// following the painted labels; the page arrows.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/actors/cActor.h"
#include "game/flow/CTouch.h"
#include "game/flow/cGame.h"
#include "game/harness/TouchLog.h"
#include "game/promo/PromoHub.h"
#include "runtime/core/Array.h"
#include "runtime/lang/ConstantStrings.h"
#include "runtime/lang/String.h"
#include "tests/support/game/GameTestSupport.h"
#include "tests/support/game/TouchTestSupport.h"

namespace gametest {
namespace {

using Keys = std::vector<std::string>;

class TouchZones : public touchtest::TouchTest {
 protected:
  void SetUp() override {
    TouchTest::SetUp();
    // A state without a touch layout, so that only the test sets zones.
    startTouch({GS_BOOT});
    CTouch::disableAllZones();
    h.takeEvents();
  }

  // One zone step at the current pointer; the touch key calls it made.
  Keys step() {
    h.takeEvents();
    CTouch::processZones(CTouch::pointerX, CTouch::pointerY);
    return touchtest::touchKeys(h.takeEvents());
  }
  static int32_t state(int32_t zone) { return CTouch::zoneField(zone, CTouch::kZoneState); }
};

TEST_F(TouchZones, DevicePointsBecomeGamePoints) {
  struct Case {
    int32_t dx, dy, gx, gy;
  };
  for (const Case& c : {Case{100, 700, 700, 380}, Case{0, 0, 0, 480}, Case{479, 799, 799, 1}}) {
    h.stylus(WM_LBUTTONDOWN, c.dx, c.dy);
    EXPECT_EQ(CTouch::pointerX, c.gx) << c.dx << "," << c.dy;
    EXPECT_EQ(CTouch::pointerY, c.gy) << c.dx << "," << c.dy;
    EXPECT_EQ(CTouch::pointerState, CTouch::TOUCH_PRESSED);
    h.stylus(WM_MOUSEMOVE, c.dx, c.dy);
    EXPECT_EQ(CTouch::pointerState, CTouch::TOUCH_DRAGGED);
    h.stylus(WM_LBUTTONUP, c.dx, c.dy);
    EXPECT_EQ(CTouch::pointerState, CTouch::TOUCH_RELEASED);
  }
}

// (mode, stylus events each followed by a zone step, rectangle) -> the key
// calls of each step and the zone's state after it.
TEST_F(TouchZones, HoldAndTapZones) {
  enum Event { Down, Drag, Up };
  struct Step {
    Event event;
    int32_t x, y;
    Keys keys;
    int32_t state;
  };
  struct Case {
    const char* what;
    int32_t mode;
    std::vector<Step> steps;
  };
  // Zone 5 (key '5' = 53) at (100, 100, 50, 40): its edges x 100-150, y 100-140.
  const Case cases[] = {
      {"hold: one press however long, the release on it",
       CTouch::ZONE_HOLD,
       {{Down, 120, 120, {"keyPressed 53"}, 2},
        {Drag, 125, 125, {}, 2},
        {Up, 125, 125, {"keyReleased 53"}, 1}}},
      {"hold: the far corner is inside",
       CTouch::ZONE_HOLD,
       {{Down, 150, 140, {"keyPressed 53"}, 2}, {Up, 150, 140, {"keyReleased 53"}, 1}}},
      {"hold: just past the corner is outside",
       CTouch::ZONE_HOLD,
       {{Down, 151, 140, {}, 1}, {Down, 150, 141, {}, 1}, {Down, 99, 100, {}, 1}}},
      {"hold: sliding off releases, sliding back presses again",
       CTouch::ZONE_HOLD,
       {{Down, 100, 100, {"keyPressed 53"}, 2},
        {Drag, 300, 120, {"keyReleased 53"}, 1},
        {Drag, 130, 120, {"keyPressed 53"}, 2},
        {Drag, 300, 120, {"keyReleased 53"}, 1},
        {Up, 300, 120, {}, 1}}},
      {"tap: nothing until the release on it",
       CTouch::ZONE_TAP,
       {{Down, 120, 120, {}, 2}, {Drag, 300, 300, {}, 1}, {Drag, 120, 120, {}, 2},
        {Up, 120, 120, {"keyPressed 53"}, 1}}},
      {"tap: a release off it does nothing",
       CTouch::ZONE_TAP,
       {{Down, 120, 120, {}, 2}, {Up, 10, 10, {}, 1}}},
  };
  for (const Case& c : cases) {
    CTouch::setZone(5, 100, 100, 50, 40, c.mode);
    CTouch::resetPointer();
    int n = 0;
    for (const Step& s : c.steps) {
      if (s.event == Down) h.touchDown(s.x, s.y);
      if (s.event == Drag) h.touchDrag(s.x, s.y);
      if (s.event == Up) h.touchUp(s.x, s.y);
      EXPECT_EQ(step(), s.keys) << c.what << ", step " << n;
      EXPECT_EQ(state(5), s.state) << c.what << ", step " << n;
      ++n;
    }
    // A zone's release consumed the stylus event; the others leave it.
    frames(1);
    h.takeEvents();
  }
}

// A tap on a tap zone: its key is pressed in the frame of the release and
// released at the next update, so the game sees it held exactly one frame.
TEST_F(TouchZones, ATapIsHeldForOneFrame) {
  CTouch::setZone(5, 100, 100, 50, 40, CTouch::ZONE_TAP);
  h.tap(120, 120);
  EXPECT_EQ(step(), (Keys{"keyPressed 53"}));
  EXPECT_EQ(CTouch::pointerState, CTouch::TOUCH_NONE) << "the zone consumed the release";
  EXPECT_EQ(get("cGame::keysHeld") & GK_5, GK_5);
  frames(1);  // the key step sees it pressed; the update releases it
  EXPECT_EQ(touchtest::touchKeys(h.takeEvents()), (Keys{"keyReleased 53"}));
  EXPECT_EQ(get("cGame::keysPressed") & GK_5, GK_5);
  EXPECT_EQ(get("cGame::keysHeld") & GK_5, GK_5);
  frames(1);
  EXPECT_EQ(get("cGame::keysHeld") & GK_5, 0);
  EXPECT_EQ(get("cGame::keysReleased") & GK_5, GK_5);
  frames(1);
  EXPECT_EQ(touchtest::touchKeys(h.takeEvents()), Keys{});
}

TEST_F(TouchZones, OverlappingZones) {
  // Zones 4 and 6 cover the same square; the lower number takes a release.
  CTouch::setZone(4, 100, 100, 50, 50, CTouch::ZONE_HOLD);
  CTouch::setZone(6, 100, 100, 50, 50, CTouch::ZONE_HOLD);
  h.touchDown(120, 120);
  EXPECT_EQ(step(), (Keys{"keyPressed 52", "keyPressed 54"}));
  h.touchUp(120, 120);
  EXPECT_EQ(step(), (Keys{"keyReleased 52"}));
  EXPECT_EQ(state(4), 1);
  EXPECT_EQ(state(6), 2) << "zone 6 never saw the release";
  // Two tap zones: only the first one's key.
  CTouch::setZone(4, 100, 100, 50, 50, CTouch::ZONE_TAP);
  CTouch::setZone(6, 100, 100, 50, 50, CTouch::ZONE_TAP);
  h.tap(120, 120);
  EXPECT_EQ(step(), (Keys{"keyPressed 52"}));
}

TEST_F(TouchZones, ANoPointStepDoesNothingAndDisabledZonesAreSkipped) {
  CTouch::setZone(5, 0, 0, 800, 480, CTouch::ZONE_HOLD);
  CTouch::disableZone(5);
  h.touchDown(400, 240);
  EXPECT_EQ(step(), Keys{});
  CTouch::setZone(5, 0, 0, 800, 480, CTouch::ZONE_HOLD);
  CTouch::resetPointer();
  EXPECT_EQ(step(), Keys{});
  EXPECT_EQ(state(5), 1);
}

// Items: (press point, release point) -> the hit of each and the key calls.
TEST_F(TouchZones, ItemRectangles) {
  cGame::menuId = MENU_MAIN;
  cGame::menuCursor = 0;
  struct Case {
    const char* what;
    int32_t downX, downY, upX, upY;
    int32_t downHit, upHit;
    Keys keys;
  };
  // Two rows: (100, 100, 200, 50) and (100, 160, 200, 50).
  const Case cases[] = {
      {"the left and top edges are in", 100, 100, 100, 100, 0, 0, {"keyPressed 53"}},
      {"the right edge is out", 300, 120, 300, 120, -1, -1, {}},
      {"the bottom edge is out, the next row's top in", 150, 150, 150, 160, -1, 1, {}},
      {"the last pixel is in", 299, 149, 299, 149, 0, 0, {"keyPressed 53"}},
      {"a release on another item selects nothing", 120, 120, 120, 170, 0, 1, {}},
  };
  for (const Case& c : cases) {
    touch->clearItems();
    touch->addItemRows(2, 100, 100, 200, 50, 0, 60, '5');
    h.touchDown(c.downX, c.downY);
    EXPECT_EQ(touch->hitItems(CTouch::pointerX, CTouch::pointerY), c.downHit) << c.what;
    h.takeEvents();
    h.touchUp(c.upX, c.upY);
    EXPECT_EQ(touch->hitItems(CTouch::pointerX, CTouch::pointerY), c.upHit) << c.what;
    EXPECT_EQ(touchtest::touchKeys(h.takeEvents()), c.keys) << c.what;
    frames(1);  // the queued release
    h.takeEvents();
  }
  // The release on another item consumed the stylus.
  touch->clearItems();
  touch->addItemRows(2, 100, 100, 200, 50, 0, 60, '5');
  h.touchDown(120, 120);
  touch->hitItems(CTouch::pointerX, CTouch::pointerY);
  h.touchUp(120, 170);
  touch->hitItems(CTouch::pointerX, CTouch::pointerY);
  EXPECT_EQ(CTouch::pointerState, CTouch::TOUCH_NONE);
}

TEST_F(TouchZones, TheSelectedRowQueuesItsRelease) {
  cGame::menuId = MENU_MAIN;
  touch->addItemRows(1, 100, 100, 200, 50, 0, 60, '5');
  // The item key is the zone 5's key: its release goes through zone 5.
  h.tap(150, 120);
  touch->hitItems(CTouch::pointerX, CTouch::pointerY);
  h.takeEvents();
  frames(1);
  EXPECT_EQ(touchtest::touchKeys(h.takeEvents()), (Keys{"keyReleased 53"}));
}

TEST_F(TouchZones, MenuRowsOfTheInGameOptionsAreTouched48PixelsHigher) {
  cGame::menuId = MENU_OPTIONS_INGAME;
  touch->addItemRows(1, 100, 200, 200, 50, 0, 60, '5');
  h.touchDown(150, 152);
  EXPECT_EQ(touch->hitItems(CTouch::pointerX, CTouch::pointerY), 0);
  h.touchDown(150, 202);
  EXPECT_EQ(touch->hitItems(CTouch::pointerX, CTouch::pointerY), -1) << "y 202 lies 48 below";
}

// The start values: no row is greyed, no level locked, so the row under
// cursor 0 is selected by a release.
TEST_F(TouchZones, TheFirstRowCanBeSelected) {
  EXPECT_EQ(get("cGame::greyedItem"), -1);
  String* empty = getConstantString(1);
  EXPECT_TRUE(static_cast<String*>(cGame::lockedLevels)->equals(reinterpret_cast<Object*>(empty)));
  cGame::menuId = MENU_MAIN;
  cGame::menuCursor = 0;
  touch->addItemRows(3, 100, 100, 200, 50, 0, 60, '5');
  h.tap(150, 120);
  touch->hitItems(CTouch::pointerX, CTouch::pointerY);
  EXPECT_EQ(touchtest::touchKeys(h.takeEvents()), (Keys{"keyPressed 53"}));
}

TEST_F(TouchZones, AGreyedOrLockedRowIsNotSelected) {
  cGame::menuId = MENU_MAIN;
  touch->addItemRows(3, 100, 100, 200, 50, 0, 60, '5');
  // The cursor on the greyed row.
  cGame::menuCursor = 2;
  cGame::greyedItem = 2;
  h.tap(150, 120);
  EXPECT_EQ(touch->hitItems(CTouch::pointerX, CTouch::pointerY), 0);
  EXPECT_EQ(touchtest::touchKeys(h.takeEvents()), Keys{});
  cGame::greyedItem = -1;
  // Row 1 in the locked list: the release answers no hit and empties the list.
  String* empty = getConstantString(1);
  cGame::lockedLevels = String::valueOf(1)->concat(empty);
  touch->pressedItem = 1;
  h.touchUp(150, 170);
  EXPECT_EQ(touch->hitItems(CTouch::pointerX, CTouch::pointerY), -1);
  EXPECT_EQ(touchtest::touchKeys(h.takeEvents()), Keys{});
  EXPECT_TRUE(static_cast<String*>(cGame::lockedLevels)->equals(reinterpret_cast<Object*>(empty)));
}

TEST_F(TouchZones, AHundredItemsAtMost) {
  for (int i = 0; i < 101; ++i) touch->addItemRect(i, 0, 1, 1, '5');
  EXPECT_EQ(touch->itemCount, 100);
}

TEST_F(TouchZones, WithinRadius) {
  struct Case {
    int32_t px, py;
    bool within;
  };
  for (const Case& c : {Case{103, 200, true}, Case{104, 200, false}, Case{-1, -1, false},
                        Case{100, 197, true}, Case{102, 202, true}, Case{103, 203, false}})
    EXPECT_EQ(CTouch::isWithinRadius(c.px, c.py, 100, 200, 3), c.within) << c.px << "," << c.py;
  // The point (-1, -1) is never within, even at its own centre.
  EXPECT_FALSE(CTouch::isWithinRadius(-1, -1, -1, -1, 100));
  EXPECT_EQ(CTouch::octagonalDistance(0, 0), 0);
  EXPECT_EQ(CTouch::octagonalDistance(80, 80), 80 + 80 + 10 - 20 - 40);
}

// The stylus on an actor's attached icon: within 80 of the child's screen
// position less 32 on each axis.
TEST_F(TouchZones, TheChildIcon) {
  cActor* actor = newObject<cActor>();
  EXPECT_FALSE(cActor::isChildIconTouched(actor)) << "no child";
  cActor* child = newObject<cActor>();
  actor->child = child;
  child->x = 500;
  child->y = 300;
  cGame::cameraX = 100;
  cGame::cameraY = 50;
  // The icon's centre on the screen: (368, 218).
  struct Case {
    int32_t x, y;
    bool touched;
  };
  for (const Case& c : {Case{448, 218, true}, Case{449, 218, false}, Case{368, 138, true},
                        Case{368, 137, false}, Case{500, 300, false}}) {
    h.touchDown(c.x, c.y);
    EXPECT_EQ(cActor::isChildIconTouched(actor), c.touched) << c.x << ", " << c.y;
  }
}

TEST_F(TouchZones, SoftKeyZonesFollowThePaintedLabels) {
  struct Case {
    const char* what;
    bool left, right, centred;
    int32_t leftX, rightX;  // -1: disabled
  };
  const Case cases[] = {
      {"none", false, false, false, -1, -1},
      {"both at the corners", true, true, false, 0, 620},
      {"right only", false, true, false, -1, 620},
      {"both centred", true, true, true, 300, 300},
  };
  String* empty = getConstantString(1);
  for (const Case& c : cases) {
    CTouch::centredSoftKeys = c.centred;
    cGame::leftSoftLabel = c.left ? String::fromCString("Yes") : empty;
    cGame::rightSoftLabel = c.right ? String::fromCString("No") : nullptr;
    touch->followSoftKeyLabels();
    EXPECT_EQ(CTouch::isZoneEnabled(14), c.left) << c.what;
    EXPECT_EQ(CTouch::isZoneEnabled(15), c.right) << c.what;
    if (c.left) {
      EXPECT_EQ(CTouch::zoneField(14, CTouch::kZoneX), c.leftX) << c.what;
      EXPECT_EQ(CTouch::zoneField(14, CTouch::kZoneMode), CTouch::ZONE_TAP) << c.what;
    }
    if (c.right) {
      EXPECT_EQ(CTouch::zoneField(15, CTouch::kZoneX), c.rightX) << c.what;
    }
  }
  // Unchanged visibility does not place the zones again.
  CTouch::setZoneRect(14, 1, 2, 3, 4);
  touch->followSoftKeyLabels();
  EXPECT_EQ(CTouch::zoneField(14, CTouch::kZoneX), 1);
  CTouch::centredSoftKeys = true;
}

TEST_F(TouchZones, PageArrows) {
  struct Case {
    const char* what;
    int32_t x, y, cursor, pages;
    int32_t after;
    bool sound;
    int32_t pointerState;
  };
  const Case cases[] = {
      {"back", 300, 410, 2, 5, 1, true, -1},
      {"back from the first page wraps", 300, 410, 0, 5, 4, true, -1},
      {"forward", 460, 410, 2, 5, 3, true, -1},
      {"forward from the last page to the first, silently", 460, 410, 4, 5, 0, false, -1},
      {"elsewhere", 400, 410, 2, 5, 2, false, 1},
      // Without a page count (the screens that set none) the arrows run on.
      {"back without pages", 300, 410, 0, 0, -1, true, -1},
      {"forward without pages", 460, 410, 7, 0, 8, true, -1},
  };
  cGame::sfxEnabled = true;
  for (const Case& c : cases) {
    cGame::menuCursor = c.cursor;
    cGame::pageCount = c.pages;
    h.tap(c.x, c.y);
    h.takeEvents();
    touch->handlePageArrows();
    EXPECT_EQ(cGame::menuCursor, c.after) << c.what;
    const std::vector<std::string> sounds = take({Kind::Sound});
    EXPECT_EQ(!sounds.empty(), c.sound) << c.what;
    EXPECT_EQ(CTouch::pointerState, c.pointerState) << c.what;
  }
  // Only a release turns a page.
  cGame::menuCursor = 1;
  h.touchDown(300, 410);
  touch->handlePageArrows();
  EXPECT_EQ(cGame::menuCursor, 1);
}

// The level list's arrows move the cursor on a release while a row lies
// that way, with the move sound.
TEST_F(TouchZones, TheLevelListsArrows) {
  cGame::menuId = MENU_LEVEL_SELECT;
  cGame::levelListCount = 3;
  cGame::sfxEnabled = true;
  struct Case {
    int32_t x, y, cursor, after;
  };
  const Case cases[] = {
      {400, 60, 1, 0},   {374, 50, 2, 1},   {446, 92, 2, 1},  {447, 60, 1, 1},
      {400, 60, 0, 0},   {400, 380, 0, 1},  {400, 363, 1, 2}, {400, 380, 2, 2},
      {400, 406, 0, 0},  {400, 240, 1, 1},
  };
  for (const Case& c : cases) {
    cGame::menuCursor = c.cursor;
    h.takeEvents();
    h.tap(c.x, c.y);
    EXPECT_EQ(cGame::menuCursor, c.after) << c.x << ", " << c.y << " from " << c.cursor;
    EXPECT_EQ(take({Kind::Sound}).size(), c.after != c.cursor ? 1u : 0u) << c.x << ", " << c.y;
  }
  // Outside the level list the arrows are not there.
  cGame::menuId = MENU_MAIN;
  cGame::menuCursor = 1;
  h.tap(400, 60);
  EXPECT_EQ(cGame::menuCursor, 1);
}

// The main menu's side buttons act once per screen: only in the main menu
// on one of its two menus, with no screen lock and no confirmation box.
TEST_F(TouchZones, TheSideButtons) {
  auto mainMenu = [&] {
    cGame::gameState = GS_MAIN_MENU;
    cGame::menuId = MENU_MAIN;
    cGame::menuCursor = 2;
    cGame::confirmBox = false;
    cGame::quitRequest = false;
    touch->layoutMenu = MENU_MAIN;
    for (int32_t i = 0; i < CTouch::kLockCount; ++i) CTouch::setLock(i, false);
  };
  mainMenu();
  h.tap(760, 380);  // quit
  EXPECT_TRUE(cGame::confirmBox);
  EXPECT_TRUE(cGame::quitRequest);

  mainMenu();
  const int32_t top = cGame::screenTop;
  h.tap(760, 240);  // help
  EXPECT_EQ(cGame::menuId, MENU_HELP);
  EXPECT_EQ(cGame::menuCursor, 0);
  EXPECT_EQ(cGame::screenTop, top + 1);
  // A second tap before the layout follows the new screen does nothing.
  h.tap(760, 240);
  EXPECT_EQ(cGame::screenTop, top + 1);

  mainMenu();
  const int32_t before = cGame::screenTop;
  h.tap(760, 300);  // credits
  EXPECT_EQ(int32_t{cGame::gameState}, GS_CREDITS);
  EXPECT_EQ(cGame::screenTop, before + 1);
  h.tap(760, 300);
  EXPECT_EQ(cGame::screenTop, before + 1);

  // What keeps them from acting.
  struct Case {
    const char* what;
    int32_t lock;  // -1 none
    bool box;
    int32_t layoutMenu, menuId, state;
  };
  const Case cases[] = {
      {"a screen lock", 2, false, MENU_MAIN, MENU_MAIN, GS_MAIN_MENU},
      {"the confirmation box", -1, true, MENU_MAIN, MENU_MAIN, GS_MAIN_MENU},
      {"another menu's rows", -1, false, MENU_OPTIONS, MENU_MAIN, GS_MAIN_MENU},
      {"another menu", -1, false, MENU_MAIN, MENU_OPTIONS, GS_MAIN_MENU},
      {"another state", -1, false, MENU_MAIN, MENU_MAIN, GS_SUBMENU},
  };
  for (const Case& c : cases) {
    mainMenu();
    if (c.lock >= 0) CTouch::setLock(c.lock, true);
    cGame::confirmBox = c.box;
    touch->layoutMenu = c.layoutMenu;
    cGame::menuId = c.menuId;
    cGame::gameState = c.state;
    const int32_t stack = cGame::screenTop;
    h.tap(760, 240);
    EXPECT_EQ(cGame::menuId, c.menuId) << c.what;
    EXPECT_EQ(cGame::screenTop, stack) << c.what;
    h.tap(760, 380);
    EXPECT_FALSE(cGame::quitRequest) << c.what;
  }
  // The first main menu works too.
  mainMenu();
  cGame::menuId = MENU_MAIN_FIRST;
  touch->layoutMenu = MENU_MAIN_FIRST;
  h.tap(732, 351);
  EXPECT_TRUE(cGame::quitRequest);
}

// Every stylus event goes to the promotion screen's handlers; while it is
// closed (no control answers) a press changes nothing, a drag clears its
// pending action and highlight, a release its highlight.
TEST_F(TouchZones, ThePromotionScreenSeesEveryStylusEvent) {
  PromoHub::action = PromoHub::kActionSelect;
  PromoHub::pressedZone = PromoHub::kActionNextPage;
  h.touchDown(10, 20);
  EXPECT_EQ(PromoHub::pressedZone, PromoHub::kActionNextPage);
  h.touchDrag(30, 40);
  EXPECT_EQ(PromoHub::action, PromoHub::kActionNone);
  EXPECT_EQ(PromoHub::pressedZone, 0);
  PromoHub::pressedZone = PromoHub::kActionNextPage;
  h.touchUp(50, 60);
  EXPECT_EQ(PromoHub::pressedZone, 0);
  EXPECT_FALSE(PromoHub::touchActionPending);
}

}  // namespace
}  // namespace gametest
