// CTouch's core: start-up, the singleton, the three pointer handlers with the
// level-list arrows and the main menu's side buttons, the zone step, the
// item rectangles, the soft-key zones, the page arrows, the queries and the
// per-frame update.
#include "game/flow/CTouch.h"

#include <string>

#include "game/flow/GameConstants.h"
#include "game/flow/GameRecorder.h"
#include "game/promo/PromoHub.h"
#include "game/flow/cGame.h"
#include "runtime/core/Array.h"
#include "runtime/core/StaticClass.h"
#include "runtime/lang/ConstantStrings.h"
#include "runtime/lang/String.h"

namespace {

// Constructing this object during static initialisation hands staticInit to StaticClass under
// index 9. Nothing else in the code refers to it; the constructor's side effect is its whole
// purpose.
const struct Registrar {
  Registrar() { StaticClass::registerInitializer(9, &CTouch::staticInit); }
} registrar;

// The keys of the 19 zones; zones 14 and 15 get the soft keys from the
// layouts, zone 12 its key from the play step.
constexpr int32_t kZoneKeys[CTouch::kZoneCount] = {'0', '1', '2', '3', '4', '5', '6',
                                                    '7', '8', '9', '#', '*', '1', '3',
                                                    6,   7,   -1,  17,  18};
constexpr int32_t kJoystickKeys[12] = {'6', '9', '8', '8', '7', '4', '4', '1', '2', '2', '3', '6'};

// The level list's arrows and the main menu's side buttons (x = width - 68,
// the credits button's y = height - 197).
struct Rect {
  int32_t x, y, w, h;
  // Left and top edges count, right and bottom edges don't: kListUp takes x 374 to 446 and y 50 to
  // 92. processZones includes all four edges, so the two tests differ by one pixel.
  bool contains(int32_t px, int32_t py) const {
    return px >= x && py >= y && px < x + w && py < y + h;
  }
};
constexpr Rect kListUp{374, 50, 73, 43};
constexpr Rect kListDown{374, 363, 73, 43};
// The three side buttons stand 68 pixels apart (215, 283, 351) and are 58 high. The gaps of 10
// keep a point from lying in two of them.
constexpr Rect kQuitButton{732, 351, 58, 58};
constexpr Rect kCreditsButton{732, 283, 58, 58};
constexpr Rect kHelpButton{732, 215, 58, 58};
constexpr Rect kPageBack{296, 405, 74, 74};
constexpr Rect kPageForward{450, 405, 74, 74};

// Soft-key zones: at the bottom corners, or the centred buttons.
constexpr Rect kLeftSoft{0, 430, 180, 50};
constexpr Rect kRightSoft{620, 430, 180, 50};
constexpr Rect kLeftSoftCentred{300, 211, 210, 50};
constexpr Rect kRightSoftCentred{300, 300, 210, 50};

constexpr int32_t kEmptyLabel = 1;  // constant string 1: no label, the empty list

bool isEmptyLabel(String* label) {
  return label == nullptr || label->equals(reinterpret_cast<Object*>(getConstantString(kEmptyLabel)));
}

}  // namespace

// ---- start-up and the singleton -------------------------------------------------------------

void CTouch::staticInit() {
  pointerX = kNoPoint;
  pointerY = kNoPoint;
  pointerState = TOUCH_NONE;
  ObjectArray* all = ObjectArray::newArray(kZoneCount);
  zones = all;
  // A failed allocation ends the loop early. Zone code therefore goes through zone() and checks
  // its result for null.
  for (int32_t i = 0; all && i < kZoneCount; ++i) {
    IntArray* z = IntArray::newArray(kZoneInts);
    if (!z) break;
    for (int32_t f = kZoneX; f <= kZoneH; ++f) IntArray::set(z, f, -1);
    IntArray::set(z, kZoneKey, kZoneKeys[i]);
    ObjectArray::set(all, i, z);
  }
  centredSoftKeys = true;
  screenLocks = BoolArray::newArray(kLockCount);
  IntArray* keys = IntArray::newArray(12);
  joystickKeys = keys;
  for (int32_t i = 0; keys && i < 12; ++i) IntArray::set(keys, i, kJoystickKeys[i]);
  joystickEnabled = false;
  joystickFourWay = false;
  joystickDirection = -1;
  joystickHeldKey = -1;
}

void CTouch::init(cGame* game) {
  Object::init();
  canvas = game;
  // No real game state is expected to equal -1, so the first update() sees a change and lays out
  // the current screen.
  lastGameState = -1;
  layoutChanged = true;
  pendingRelease = BoolArray::newArray(kReleaseZones);
  itemRects = IntArray::newArray(kMaxItems * kItemInts);
  itemCount = 0;
  pressedItem = -1;
  layoutMenu = -1;
  rowCount = -1;
  promoRow = -1;
  linkRow = -1;
  upKey = 0;
  buttons = IntArray::newArray(kMaxButtons * kButtonInts);
  buttonCount = 0;
  buttonPointerState = -1;
  buttonReleased = false;
  buttonPointX = kNoPoint;
  buttonPointY = kNoPoint;
}

// The game argument matters only on the call that creates the singleton; later calls return the
// existing object and ignore it.
CTouch* CTouch::getInstance(cGame* game) {
  CTouch* touch = instance;
  if (!touch) {
    touch = newObject<CTouch>(game);
    instance = touch;
  }
  return touch;
}

// ---- the key calls ----------------------------------------------------------------------------

void CTouch::pressKey(int32_t key) {
  // The call is recorded before the canvas is checked, so a key shows up in the recording even
  // when there is no canvas to receive it.
  gamerecorder::record(gamerecorder::Kind::Touch, "keyPressed", {key});
  if (cGame* c = canvas) c->keyPressed(key);
}

void CTouch::releaseKey(int32_t key) {
  gamerecorder::record(gamerecorder::Kind::Touch, "keyReleased", {key});
  if (cGame* c = canvas) c->keyReleased(key);
}

// ---- the stylus --------------------------------------------------------------------------------

namespace {

// The game point of a device point, and the stylus state.
void storePoint(int32_t x, int32_t y, int32_t state) {
  // The device reports points a quarter turn away from the game's screen: device y becomes game x,
  // and device x is counted back from the screen height. With a height of 480, device (100, 300)
  // becomes game (300, 380).
  CTouch::pointerX = y;
  CTouch::pointerY = cGame::kScreenH - x;
  CTouch::pointerState = state;
}

}  // namespace

// The promotion screen's stylus handlers take the point first: a press
// highlights its control, a drag clears the pending action and the
// highlight, a release over a control becomes the screen's next action.
void CTouch::pointerPressed(int32_t x, int32_t y) {
  storePoint(x, y, TOUCH_PRESSED);
  PromoHub::pointerPressed(pointerX, pointerY);
}

void CTouch::pointerDragged(int32_t x, int32_t y) {
  storePoint(x, y, TOUCH_DRAGGED);
  PromoHub::pointerDragged(pointerX, pointerY);
}

void CTouch::pointerReleased(int32_t x, int32_t y) {
  storePoint(x, y, TOUCH_RELEASED);
  // Local copies keep the tests below on this release's point, whatever the calls in between do to
  // the static fields.
  const int32_t gx = pointerX, gy = pointerY;
  PromoHub::pointerReleased(gx, gy);

  // The level list's arrows.
  if (cGame::menuId == MENU_LEVEL_SELECT) {
    // The cursor stops at both ends and doesn't wrap. With five levels, the down arrow does
    // nothing at cursor 4; with an empty list the bound is -1 and neither arrow moves it. The
    // sound plays only after a real move.
    const int32_t cursor = cGame::menuCursor;
    bool moved = false;
    if (cursor > 0 && kListUp.contains(gx, gy)) {
      cGame::menuCursor = cursor - 1;
      moved = true;
    } else if (cursor < cGame::levelListCount - 1 && kListDown.contains(gx, gy)) {
      cGame::menuCursor = cursor + 1;
      moved = true;
    }
    if (moved) cGame::playSfx(SND_MENU_MOVE, 1);
  }

  // The main menu's side buttons. Besides the locks and the menu whose rows
  // are laid out, the game must be in the main menu on one of its two
  // menus: the layout follows a screen change only at the next update, so a
  // second tap before it would act (and push a screen) again.
  bool locked = false;
  // One lock of any kind is enough to block all three side buttons.
  for (int32_t i = 0; i < kLockCount; ++i) locked = locked || isLocked(i);
  const bool mainMenu = (layoutMenu == MENU_MAIN_FIRST || layoutMenu == MENU_MAIN) &&
                        cGame::gameState == GS_MAIN_MENU &&
                        (cGame::menuId == MENU_MAIN_FIRST || cGame::menuId == MENU_MAIN);
  if (locked || cGame::confirmBox || !mainMenu) return;
  if (kQuitButton.contains(gx, gy)) {
    // Raising confirmBox also shuts the side buttons, because the test above returns while it is
    // set.
    cGame::confirmBox = true;
    cGame::quitRequest = true;
  } else if (kCreditsButton.contains(gx, gy)) {
    // The push comes before the state changes, so it runs while the main menu is still the current
    // screen. The help branch keeps the same order.
    cGame::pushScreen();
    cGame::setGameState(GS_CREDITS);
  } else if (kHelpButton.contains(gx, gy)) {
    cGame::pushScreen();
    cGame::menuId = MENU_HELP;
    cGame::menuCursor = 0;
  }
}

// ---- zones --------------------------------------------------------------------------------------

IntArray* CTouch::zone(int32_t z) {
  if (z < 0 || z >= kZoneCount) return nullptr;
  ObjectArray* all = zones;
  if (!all) return nullptr;
  return static_cast<IntArray*>(ObjectArray::get(all, z));
}

// A missing zone reads as 0, which can't be told from a stored 0. Callers that need the difference
// test zone() first, as isZonePressed does.
int32_t CTouch::zoneField(int32_t z, int32_t field) {
  IntArray* r = zone(z);
  return r ? IntArray::get(r, field) : 0;
}

void CTouch::setZoneField(int32_t z, int32_t field, int32_t value) {
  if (IntArray* r = zone(z)) IntArray::set(r, field, value);
}

void CTouch::setZoneRect(int32_t z, int32_t x, int32_t y, int32_t w, int32_t h) {
  IntArray* r = zone(z);
  if (!r) return;
  IntArray::set(r, kZoneX, x);
  IntArray::set(r, kZoneY, y);
  IntArray::set(r, kZoneW, w);
  IntArray::set(r, kZoneH, h);
}

// Sets everything but the zone's key, which stays as staticInit or a layout left it. The state
// becomes ZONE_ON even if the zone was down.
void CTouch::setZone(int32_t z, int32_t x, int32_t y, int32_t w, int32_t h, int32_t mode) {
  setZoneRect(z, x, y, w, h);
  setZoneField(z, kZoneMode, mode);
  setZoneField(z, kZoneState, ZONE_ON);
}

void CTouch::disableZone(int32_t z) { setZoneField(z, kZoneState, ZONE_OFF); }

void CTouch::disableAllZones() {
  for (int32_t z = 0; z < kZoneCount; ++z) disableZone(z);
}

void CTouch::resetPointer() {
  pointerX = kNoPoint;
  pointerY = kNoPoint;
  pointerState = TOUCH_NONE;
}

// Marks the first zone that has this key; update() later reads the key back from that zone to
// release it. The keys '1' and '3' start out on two zones each, and the lower index wins. A key
// found on no zone below kReleaseZones queues nothing.
void CTouch::queueRelease(int32_t key) {
  for (int32_t z = 0; z < kReleaseZones; ++z)
    if (zoneField(z, kZoneKey) == key) {
      BoolArray::set(pendingRelease, z, 1);
      return;
    }
}

void CTouch::processZones(int32_t px, int32_t py) {
  for (int32_t z = 0; z < kZoneCount; ++z) {
    // Read afresh for each zone: once a zone consumes the touch through resetPointer, the state is
    // TOUCH_NONE and the remaining zones are skipped. Lower zones thus take precedence where zones
    // overlap.
    const int32_t state = pointerState;
    if (state == TOUCH_NONE) return;
    IntArray* r = zone(z);
    if (!r || IntArray::get(r, kZoneState) == ZONE_OFF) continue;
    const int32_t x = IntArray::get(r, kZoneX), y = IntArray::get(r, kZoneY);
    const bool inside = x <= px && px <= x + IntArray::get(r, kZoneW) && y <= py &&
                        py <= y + IntArray::get(r, kZoneH);
    const int32_t key = IntArray::get(r, kZoneKey);
    const bool released = state == TOUCH_RELEASED;
    if (IntArray::get(r, kZoneMode) == ZONE_HOLD) {
      if (inside && !released) {
        // ZONE_DOWN remembers that the key was sent, so a finger resting in the zone presses it
        // once and not every frame.
        if (IntArray::get(r, kZoneState) != ZONE_DOWN) {
          pressKey(key);
          IntArray::set(r, kZoneState, ZONE_DOWN);
        }
      } else if (inside) {
        releaseKey(key);
        IntArray::set(r, kZoneState, ZONE_ON);
        resetPointer();
      } else if (IntArray::get(r, kZoneState) == ZONE_DOWN) {
        // The finger slid out or was lifted outside. The key goes up, but the pointer is kept so
        // that a later zone in this same pass can still take it.
        releaseKey(key);
        IntArray::set(r, kZoneState, ZONE_ON);
      }
    } else {
      // A tap zone acts only when the finger is lifted inside it; until then ZONE_DOWN merely
      // marks the finger's presence. The key release is queued rather than sent at once, so the
      // key stays down until the next update().
      if (inside && released) {
        pressKey(key);
        resetPointer();
        IntArray::set(r, kZoneState, ZONE_ON);
        if (CTouch* t = instance) t->queueRelease(key);
      } else {
        IntArray::set(r, kZoneState, inside ? ZONE_DOWN : ZONE_ON);
      }
    }
  }
}

// ---- item rectangles --------------------------------------------------------------------------

void CTouch::clearItems() {
  itemCount = 0;
  pressedItem = -1;
}

void CTouch::addItemRect(int32_t x, int32_t y, int32_t w, int32_t h, int32_t key) {
  // Items beyond the table's capacity are dropped silently.
  if (itemCount >= kMaxItems) return;
  const int32_t base = itemCount * kItemInts;
  const int32_t values[kItemInts] = {x, y, w, h, key};
  for (int32_t i = 0; i < kItemInts; ++i) IntArray::set(itemRects, base + i, values[i]);
  ++itemCount;
}

void CTouch::addItemRows(int32_t count, int32_t x, int32_t y, int32_t w, int32_t h, int32_t dx,
                         int32_t dy, int32_t key) {
  // Row k is shifted by k steps: with y = 60 and dy = 40, row 2 lies at y = 140. The rows share
  // one key, so the index returned by hitItems is what tells them apart.
  for (int32_t k = 0; k < count; ++k) addItemRect(x + k * dx, y + k * dy, w, h, key);
  // Row 0 counts as already pressed, so a release on it acts without an earlier press; another row
  // needs a press or drag first.
  pressedItem = 0;
}

int32_t CTouch::hitItems(int32_t px, int32_t py) {
  const int32_t state = pointerState;
  if (state == TOUCH_NONE || itemCount == 0) return -1;
  // In the in-game options menu the rectangles are tested 48 pixels higher than stored: a row
  // stored at y = 200 is hit from 152.
  const int32_t lift = cGame::menuId == MENU_OPTIONS_INGAME ? 48 : 0;
  int32_t hit = -1;
  for (int32_t i = 0; i < itemCount && hit < 0; ++i) {
    const int32_t b = i * kItemInts;
    const int32_t x = IntArray::get(itemRects, b), y = IntArray::get(itemRects, b + 1) - lift;
    if (px >= x && py >= y && px < x + IntArray::get(itemRects, b + 2) &&
        py < y + IntArray::get(itemRects, b + 3))
      hit = i;
  }
  if (hit < 0) return -1;
  // A press or drag only remembers the row. The key is sent when the release falls on that same
  // row.
  if (state != TOUCH_RELEASED) {
    pressedItem = hit;
    return hit;
  }
  String* locked = cGame::lockedLevels;
  String* empty = getConstantString(kEmptyLabel);
  if (locked) {
    String* entry = String::valueOf(hit)->concat(empty);
    String* list = cGame::lockedLevels;
    // An entry found in lockedLevels swallows the release: no key is sent and the caller sees no
    // hit.
    if (list && entry && list->indexOf(entry) >= 0) {
      cGame::lockedLevels = empty;
      return -1;
    }
  }
  if (hit == pressedItem) {
    // This compares the menu cursor, not the row hit. When the cursor is on the greyed item no key
    // is sent, yet the row is still returned.
    if (cGame::menuCursor != cGame::greyedItem) {
      const int32_t key = IntArray::get(itemRects, hit * kItemInts + 4);
      pressKey(key);
      queueRelease(key);
    }
  } else {
    resetPointer();
  }
  return hit;
}

// ---- soft keys and page arrows ----------------------------------------------------------------

void CTouch::placeSoftKeyZones() {
  const bool centred = centredSoftKeys;
  if (leftSoftVisible) {
    const Rect& r = centred ? kLeftSoftCentred : kLeftSoft;
    setZone(kZoneLeftSoft, r.x, r.y, r.w, r.h, ZONE_TAP);
  } else {
    disableZone(kZoneLeftSoft);
  }
  if (rightSoftVisible) {
    const Rect& r = centred ? kRightSoftCentred : kRightSoft;
    setZone(kZoneRightSoft, r.x, r.y, r.w, r.h, ZONE_TAP);
  } else {
    disableZone(kZoneRightSoft);
  }
}

void CTouch::followSoftKeyLabels() {
  const bool left = !isEmptyLabel(cGame::leftSoftLabel);
  const bool right = !isEmptyLabel(cGame::rightSoftLabel);
  // Zones are placed again only when a label appears or vanishes. Doing it every frame would reset
  // them to ZONE_ON and lose a ZONE_DOWN.
  if (left == leftSoftVisible && right == rightSoftVisible) return;
  leftSoftVisible = left;
  rightSoftVisible = right;
  placeSoftKeyZones();
}

void CTouch::handlePageArrows() {
  if (pointerState != TOUCH_RELEASED) return;
  const int32_t px = pointerX, py = pointerY;
  const int32_t cursor = cGame::menuCursor;
  if (kPageBack.contains(px, py)) {
    // Pages wrap round: with three pages, back from page 0 gives 2 and forward from page 2 gives
    // 0. Clearing the pointer state afterwards makes one release turn one page.
    cGame::menuCursor = cursor == 0 ? cGame::pageCount - 1 : cursor - 1;
  } else if (kPageForward.contains(px, py)) {
    if (cursor + 1 == cGame::pageCount) {
      cGame::menuCursor = 0;
      pointerState = TOUCH_NONE;
      return;
    }
    cGame::menuCursor = cursor + 1;
  } else {
    return;
  }
  cGame::playSfx(SND_MENU_MOVE, 1);
  pointerState = TOUCH_NONE;
}

// ---- queries --------------------------------------------------------------------------------

bool CTouch::isZonePressed(int32_t z) { return zone(z) && zoneField(z, kZoneState) == ZONE_DOWN; }

bool CTouch::isZoneEnabled(int32_t z) { return zone(z) && zoneField(z, kZoneState) != ZONE_OFF; }

bool CTouch::isPointerIn(int32_t x, int32_t y, int32_t w, int32_t h) {
  const int32_t px = pointerX, py = pointerY;
  return px >= x && py >= y && px < x + w && py < y + h;
}

// Estimates the length of (a, b) without a square root, as the sum less about five eighths of the
// smaller side. For (30, 40): 70 + 3 - 7 - 15 = 51, where the exact length is 50. Both inputs must
// be non-negative, so isWithinRadius passes absolute differences.
int32_t CTouch::octagonalDistance(int32_t a, int32_t b) {
  if (a == 0 && b == 0) return 0;
  const int32_t m = a < b ? a : b;
  return a + b + (m >> 3) - (m >> 2) - (m >> 1);
}

bool CTouch::isWithinRadius(int32_t px, int32_t py, int32_t cx, int32_t cy, int32_t r) {
  if (px == -1 && py == -1) return false;
  const int32_t dx = px > cx ? px - cx : cx - px;
  const int32_t dy = py > cy ? py - cy : cy - py;
  return octagonalDistance(dx, dy) <= r;
}

bool CTouch::isDialogueLayout() {
  CTouch* t = instance;
  // Tests the state that update() last laid out, not cGame::gameState, which may already have
  // moved on.
  return t && t->lastGameState == GS_DIALOGUE && cGame::dialogueKind == 1;
}

bool CTouch::isLocked(int32_t lock) {
  BoolArray* locks = screenLocks;
  return locks && BoolArray::get(locks, lock) != 0;
}

void CTouch::setLock(int32_t lock, bool on) {
  if (BoolArray* locks = screenLocks) BoolArray::set(locks, lock, on ? 1 : 0);
}

// ---- the frame step --------------------------------------------------------------------------

void CTouch::update(Object* object) {
  CTouch* t = static_cast<CTouch*>(object);
  if (!t) return;
  // Queued releases go first, because a layout may give a zone another key and the key read here
  // must be the one that was pressed.
  for (int32_t z = 0; z < kReleaseZones; ++z) {
    if (BoolArray::get(t->pendingRelease, z) == 0) continue;
    releaseKey(zoneField(z, kZoneKey));
    pointerState = TOUCH_NONE;
    BoolArray::set(t->pendingRelease, z, 0);
  }
  const int32_t state = cGame::gameState;
  t->layoutChanged = state != t->lastGameState;
  t->lastGameState = state;
  if (t->layoutChanged) {
    // Drops the old screen's touch and items, so that a finger still down can't act on the new
    // screen.
    resetPointer();
    t->clearItems();
    t->buttonCount = 0;
    t->leftSoftVisible = false;
    t->rightSoftVisible = false;
    disableAllZones();
    // The visibility flags were cleared above, so a soft key gets its zone here only if the layout
    // has turned it on again.
    if (t->runLayout(state)) t->placeSoftKeyZones();
  }
  t->runStep(state);
}
