// Touch input on the canvas: the Displayable's stylus operations, handed to
// the touch object unchanged (device coordinates), and the painters of the
// controls that the menu painter draws: the level list's arrows and the
// main menu's side buttons.
#include "game/flow/CTouch.h"
#include "game/flow/FrameGate.h"
#include "engine/sprite/cSprite.h"
#include "game/flow/cGame.h"
#include "runtime/lang/ConstantStrings.h"

namespace {

constexpr int32_t kEmptyList = 1;  // constant string 1

struct Control {
  int32_t frame, x, y;              // the plain frame and where it is drawn
  int32_t pressedFrame;             // drawn over it while the stylus is on
  int32_t rx, ry, rw, rh;           // the touch rectangle
};
constexpr Control kListUp{6, 373, 50, 7, 374, 50, 73, 43};
constexpr Control kListDown{8, 373, 370, 9, 374, 363, 73, 43};
// x = the screen width - 68; the credits button at the screen height - 197.
constexpr Control kHelp{14, 732, 195, 15, 732, 215, 58, 58};
constexpr Control kCredits{10, 732, 283, 11, 732, 283, 58, 58};
constexpr Control kQuit{12, 732, 371, 13, 732, 351, 58, 58};

void paintControl(const Control& c, bool pressable) {
  cSprite* s = cGame::softKeySprite;
  cGame::Graphics* g = cGame::graphics;
  if (!s || !g) return;
  s->paintFrame(g, c.frame, c.x, c.y, 0, 0, 0);
  if (pressable && CTouch::isPointerIn(c.rx, c.ry, c.rw, c.rh))
    s->paintFrame(g, c.pressedFrame, c.x, c.y, 0, 0, 0);
}

}  // namespace

void cGame::initTouchStatics() {
  greyedItem = -1;
  lockedLevels = getConstantString(kEmptyList);
}

static CTouch* touchObject() { return static_cast<CTouch*>(static_cast<Object*>(cGame::touch)); }

// Like the keys, the stylus waits for a frame step to end: its handlers (the
// touch zones, the promotion screen's controls) never see a frame half done.
void cGame::pointerPressed(int32_t x, int32_t y) {
  framegate::waitForStepEnd();
  if (CTouch* t = touchObject()) t->pointerPressed(x, y);
}

void cGame::pointerReleased(int32_t x, int32_t y) {
  framegate::waitForStepEnd();
  if (CTouch* t = touchObject()) t->pointerReleased(x, y);
}

void cGame::pointerDragged(int32_t x, int32_t y) {
  framegate::waitForStepEnd();
  if (CTouch* t = touchObject()) t->pointerDragged(x, y);
}

void cGame::paintLevelListArrows() {
  const bool held = CTouch::pointerState != CTouch::TOUCH_RELEASED;
  const int32_t cursor = menuCursor;
  if (cursor > 0) paintControl(kListUp, held);
  if (cursor < levelListCount - 1) paintControl(kListDown, held);
}

void cGame::paintSideButtons() {
  const bool open = !confirmBox;
  for (const Control& c : {kHelp, kCredits, kQuit}) paintControl(c, open);
}
