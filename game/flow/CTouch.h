// CTouch: touch input (runtime class 131). It turns the stylus into the key
// calls the phone keys make (cGame::keyPressed / keyReleased on the canvas),
// so that the game states, the menus and the hero read only key bits.
//
// It keeps the last stylus point in game (landscape, 800 x 480) coordinates
// and its state, 19 touch zones that each stand for a key, the item
// rectangles of the menu rows, a small table of touch buttons (the virtual
// joystick's pad is the only one the game makes) and the joystick's state.
// A device point (x, y) becomes the game point (y, 480 - x).
//
//   cGame::pointerPressed(x, y)  ->  CTouch::pointerPressed: the point, state 2
//   each frame, after the key step: CTouch::update(touch)
//     the pending tap releases; on a game-state change the zones, items and
//     buttons are cleared and the state's layout runs (CTouchLayouts.cpp);
//     then the state's step: processZones, the menu rows, the joystick
//
// Zone record {x, y, w, h, key, state, mode}: state 0 off, 1 on, 2 pressed;
// mode 0 hold (the key is down while the stylus is on the zone), 1 tap (the
// key is pressed when the stylus is lifted on it, released at the next
// update). Zone edges belong to the zone; item rectangles take their left
// and top edges only; buttons none of their edges.
//
// Threads: the pointer handlers run on the main thread (between frame
// steps: they hold the run token), update and everything it calls on the
// game thread. Every key call CTouch makes is recorded (GameRecorder.h, kind
// touch): "keyPressed <code>", "keyReleased <code>".
#pragma once

#include <cstdint>

#include "game/flow/GameWords.h"
#include "runtime/core/Object.h"

class BoolArray;
class IntArray;
class cGame;

class CTouch : public Object, public CTouchStatics {
  KM_CLASS(CTouch, cid::CTouch, Object)
  KM_REFS(CTouch, pendingRelease, itemRects, buttons)
 public:
  // ---- numbers -----------------------------------------------------------------------------
  static constexpr int32_t kZoneCount = 19;
  static constexpr int32_t kZoneInts = 7;
  static constexpr int32_t kReleaseZones = 16;  // zones a tap's release can be queued for
  static constexpr int32_t kMaxItems = 100;
  static constexpr int32_t kItemInts = 5;
  static constexpr int32_t kMaxButtons = 10;
  static constexpr int32_t kButtonInts = 6;
  static constexpr int32_t kLockCount = 5;
  static constexpr int32_t kNoPoint = -9999;

  // Zone record fields.
  static constexpr int32_t kZoneX = 0, kZoneY = 1, kZoneW = 2, kZoneH = 3, kZoneKey = 4,
                           kZoneState = 5, kZoneMode = 6;
  static constexpr int32_t ZONE_OFF = 0, ZONE_ON = 1, ZONE_DOWN = 2;
  static constexpr int32_t ZONE_HOLD = 0, ZONE_TAP = 1;
  // Pointer states.
  static constexpr int32_t TOUCH_NONE = -1, TOUCH_DRAGGED = 0, TOUCH_RELEASED = 1,
                           TOUCH_PRESSED = 2;
  // Button flags and the joystick.
  static constexpr int32_t BUTTON_ENABLED = 1, BUTTON_TOUCHABLE = 2, BUTTON_PRESSED = 4;
  static constexpr int32_t JOYSTICK_BUTTON = 99;
  static constexpr int32_t kJoystickCentreX = 124, kJoystickCentreY = 360;
  static constexpr int32_t kDeadZone = -9999;
  // Screen locks (screenLocks).
  static constexpr int32_t kLockPlay = 0, kLockCredits = 1, kLockHelp = 2, kLockPromo = 3,
                           kLockTitle = 4;
  // Zones the layouts name.
  static constexpr int32_t kZoneLeftSoft = 14, kZoneRightSoft = 15, kZoneUp = 12,
                           kZoneAction = 5;

  // ---- the object's fields (the Java constructor sets them) -------------------------------
  int32_t lastGameState;     // -1: the game state the previous update saw
  bool layoutChanged;        // the state changed at this frame's update
  BoolArray* pendingRelease; // bool[16]: zone i gets keyReleased at the next update
  IntArray* itemRects;       // int[500]: up to 100 {x, y, w, h, key}
  int32_t itemCount;
  int32_t pressedItem;       // -1: the item under the last press or drag
  bool leftSoftVisible, rightSoftVisible;
  bool cornerKeys;           // the corner zones may be enabled
  int32_t layoutMenu;        // -1: the menu whose rows are in itemRects
  int32_t rowCount;          // -1
  int32_t promoRow, linkRow; // -1: main-menu indices of the hidden items 28 and 155
  int32_t upKey;             // the key of the play screen's up zone (zone 12)
  // The touch buttons (CTouchButtons.cpp).
  IntArray* buttons;         // int[60]: up to 10 {id, x, y, w, h, flags}, sorted by id
  int32_t buttonCount;
  int32_t buttonPointerState;  // -1
  bool buttonReleased;
  int32_t buttonPointX, buttonPointY;  // -9999

  void init(cGame* canvas);

  // ---- start-up, the singleton, the stylus (CTouch.cpp) -----------------------------------
  // Start-up order 9: the 19 zones with rectangle (-1, -1, -1, -1), state 0,
  // mode 0 and their keys; the pointer, the locks, the joystick's keys.
  static void staticInit();
  // The singleton, made on the first call with `canvas`.
  static CTouch* getInstance(cGame* canvas);
  // Device coordinates in (480 x 800).
  void pointerPressed(int32_t x, int32_t y);
  void pointerDragged(int32_t x, int32_t y);
  void pointerReleased(int32_t x, int32_t y);
  // The per-frame step; `touch` is cGame::touch (null: nothing).
  static void update(Object* touch);

  // ---- zones ---------------------------------------------------------------------------------
  static void setZone(int32_t zone, int32_t x, int32_t y, int32_t w, int32_t h, int32_t mode);
  static void setZoneRect(int32_t zone, int32_t x, int32_t y, int32_t w, int32_t h);
  static void disableZone(int32_t zone);
  static void disableAllZones();
  // Feeds the point (in the current pointer state) through every enabled zone.
  static void processZones(int32_t px, int32_t py);
  // The pending release of the first zone 0-15 that carries `key`.
  void queueRelease(int32_t key);
  static void resetPointer();
  // A zone's record and its fields (null / 0 for a zone outside 0-18).
  static IntArray* zone(int32_t zone);
  static int32_t zoneField(int32_t zone, int32_t field);
  static void setZoneField(int32_t zone, int32_t field, int32_t value);

  // ---- item rectangles -------------------------------------------------------------------
  void addItemRect(int32_t x, int32_t y, int32_t w, int32_t h, int32_t key);
  void addItemRows(int32_t count, int32_t x, int32_t y, int32_t w, int32_t h, int32_t dx,
                   int32_t dy, int32_t key);
  // The item under the point, -1 for none; a release on the item pressed
  // last presses its key (see the algorithm in CTouch.cpp).
  int32_t hitItems(int32_t px, int32_t py);
  void clearItems();

  // ---- soft keys and the page arrows ------------------------------------------------------
  void placeSoftKeyZones();
  void followSoftKeyLabels();
  void handlePageArrows();

  // ---- queries for the painters and the actors -----------------------------------------------
  static bool isZonePressed(int32_t zone);
  static bool isZoneEnabled(int32_t zone);
  static bool isPointerIn(int32_t x, int32_t y, int32_t w, int32_t h);
  static bool isWithinRadius(int32_t px, int32_t py, int32_t cx, int32_t cy, int32_t r);
  static int32_t octagonalDistance(int32_t a, int32_t b);
  // The question layout of the dialogue is the current one (the joystick
  // is then not drawn).
  static bool isDialogueLayout();
  static bool isLocked(int32_t lock);
  static void setLock(int32_t lock, bool on);

  // ---- buttons and the virtual joystick (CTouchButtons.cpp) --------------------------------
  void setButton(int32_t id, int32_t x, int32_t y, int32_t w, int32_t h);
  int32_t findButton(int32_t id);
  bool buttonHasFlags(int32_t id, int32_t mask);
  void updateButtons(int32_t px, int32_t py);
  // The key of the stylus's sector of the pad, or kDeadZone.
  int32_t joystickKey();
  void updateJoystick();
  static bool isJoystickDirection(int32_t key);

  // ---- layouts and steps per game state (CTouchLayouts.cpp) -------------------------------
  // The state's layout, on entry; false for a state without one.
  bool runLayout(int32_t state);
  // The state's step, every frame.
  void runStep(int32_t state);
  void playLayout();
  void playStep();
  void pauseMenuStep();
  void mainMenuStep();
  void setCornerZones();
  void disableCornerZones();
  void setSoftKeys(bool left, bool right);

  // The key calls on the canvas, recorded.
  static void pressKey(int32_t key);
  static void releaseKey(int32_t key);
};
