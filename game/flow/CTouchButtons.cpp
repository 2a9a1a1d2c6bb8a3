// CTouch's touch buttons and the virtual joystick: button records {id, x, y,
// w, h, flags} sorted by id, the button step that tracks the stylus on them,
// and the joystick that holds down the keypad direction key of the pad's
// sector under the stylus.
#include "game/flow/CTouch.h"
#include "game/flow/cGame.h"
#include "runtime/core/Array.h"

namespace {

// tan 24, tan 66 and tan 53.4 degrees in 16.16.
constexpr int64_t kDiagonalLow = 29178;
constexpr int64_t kDiagonalHigh = 147196;
constexpr int64_t kFourWaySplit = 88187;
constexpr int32_t kDeadRadius = 30;

constexpr int32_t kId = 0, kX = 1, kY = 2, kW = 3, kH = 4, kFlags = 5;

}  // namespace

// Reuses the record that already has this id, otherwise appends one. Either way the flags are
// written afresh. When the table is full a new id is silently dropped, while known ids can still
// be changed.
void CTouch::setButton(int32_t id, int32_t x, int32_t y, int32_t w, int32_t h) {
  IntArray* b = buttons;
  int32_t slot = -1;
  for (int32_t i = 0; i < buttonCount; ++i)
    if (IntArray::get(b, i * kButtonInts + kId) == id) slot = i;
  if (slot < 0) {
    if (buttonCount >= kMaxButtons) return;
    slot = buttonCount;
    buttonCount = buttonCount + 1;
  }
  const int32_t values[kButtonInts] = {id, x, y, w, h, BUTTON_ENABLED | BUTTON_TOUCHABLE};
  for (int32_t f = 0; f < kButtonInts; ++f) IntArray::set(b, slot * kButtonInts + f, values[f]);
  // Bubble sort by id.
  for (bool swapped = true; swapped;) {
    swapped = false;
    for (int32_t i = 0; i + 1 < buttonCount; ++i) {
      const int32_t a = i * kButtonInts, c = a + kButtonInts;
      // Equal ids are not swapped, so the loop ends. findButton's binary search relies on this
      // ascending order.
      if (IntArray::get(b, a + kId) <= IntArray::get(b, c + kId)) continue;
      for (int32_t f = 0; f < kButtonInts; ++f) {
        const int32_t t = IntArray::get(b, a + f);
        IntArray::set(b, a + f, IntArray::get(b, c + f));
        IntArray::set(b, c + f, t);
      }
      swapped = true;
    }
  }
}

int32_t CTouch::findButton(int32_t id) {
  int32_t lo = 0, hi = buttonCount - 1;
  while (lo <= hi) {
    const int32_t mid = (lo + hi) / 2;
    const int32_t v = IntArray::get(buttons, mid * kButtonInts + kId);
    if (v == id) return mid;
    if (v < id) lo = mid + 1;
    else hi = mid - 1;
  }
  return -1;
}

// One matching bit of mask is enough, and an unknown id gives false.
bool CTouch::buttonHasFlags(int32_t id, int32_t mask) {
  const int32_t i = findButton(id);
  return i >= 0 && (IntArray::get(buttons, i * kButtonInts + kFlags) & mask) != 0;
}

// playStep calls this before updateJoystick, which reads the pressed flag and the point stored
// here.
void CTouch::updateButtons(int32_t px, int32_t py) {
  if (buttonCount == 0) return;
  buttonReleased = false;
  buttonPointX = px;
  buttonPointY = py;
  const int32_t state = pointerState;
  if (state < TOUCH_NONE || state > TOUCH_PRESSED) return;
  IntArray* b = buttons;
  auto flagsOf = [&](int32_t i) { return IntArray::get(b, i * kButtonInts + kFlags); };
  auto setFlags = [&](int32_t i, int32_t f) { IntArray::set(b, i * kButtonInts + kFlags, f); };
  auto strictlyInside = [&](int32_t i) {
    const int32_t x = IntArray::get(b, i * kButtonInts + kX);
    const int32_t y = IntArray::get(b, i * kButtonInts + kY);
    return x < px && px < x + IntArray::get(b, i * kButtonInts + kW) && y < py &&
           py < y + IntArray::get(b, i * kButtonInts + kH);
  };
  auto touchable = [&](int32_t i) {
    return (flagsOf(i) & (BUTTON_ENABLED | BUTTON_TOUCHABLE)) == (BUTTON_ENABLED | BUTTON_TOUCHABLE);
  };
  if (state == TOUCH_NONE) {
    // The pressed flags are cleared once, on the first step without a stylus; later idle steps
    // leave early.
    if (buttonPointerState == TOUCH_NONE) return;
    buttonPointerState = TOUCH_NONE;
    for (int32_t i = 0; i < buttonCount; ++i) setFlags(i, flagsOf(i) & ~BUTTON_PRESSED);
    return;
  }
  buttonPointerState = state;
  bool hit = false;
  for (int32_t i = 0; i < buttonCount; ++i) {
    // At most one button is hit per step. Where buttons overlap, the touchable one with the lowest
    // id wins, because the records are sorted.
    const bool first = !hit && touchable(i) && strictlyInside(i);
    if (first) hit = true;
    if (state != TOUCH_RELEASED && first) setFlags(i, flagsOf(i) | BUTTON_PRESSED);
    else setFlags(i, flagsOf(i) & ~BUTTON_PRESSED);
  }
  // Lifting the stylus over a button sets buttonReleased, which lasts until the next step clears
  // it.
  if (state == TOUCH_RELEASED && hit) {
    buttonReleased = true;
    resetPointer();
  }
}

int32_t CTouch::joystickKey() {
  const int32_t dx = buttonPointX - kJoystickCentreX;
  const int32_t dy = buttonPointY - kJoystickCentreY;
  // b is the quadrant's first entry in joystickKeys: b and b + 2 are its two axes, b + 1 the
  // diagonal between them. a is the distance along the first axis, c along the second. For dx =
  // -100, dy = 50: b = 3, a = 50, c = 100, so r = 131072 lies between the diagonal limits and
  // entry 4 is returned.
  int32_t b, a, c;
  if (dx >= 0 && dy >= 0) {
    b = 0, a = dx, c = dy;
  } else if (dx < 0 && dy >= 0) {
    b = 3, a = dy, c = -dx;
  } else if (dx < 0) {
    b = 6, a = -dx, c = -dy;
  } else {
    b = 9, a = -dy, c = dx;
  }
  // The dead zone is a square: (29, 29) is inside, (30, 0) is not.
  if (a < kDeadRadius && c < kDeadRadius) return kDeadZone;
  IntArray* keys = joystickKeys;
  // Straight along the second axis; returning here also avoids dividing by zero.
  if (a == 0) return IntArray::get(keys, b + 2);
  const int64_t r = int64_t{c} * 65536 / a;
  if (joystickFourWay) return IntArray::get(keys, r > kFourWaySplit ? b + 2 : b);
  if (r <= kDiagonalLow) return IntArray::get(keys, b);
  if (r > kDiagonalHigh) return IntArray::get(keys, b + 2);
  return IntArray::get(keys, b + 1);
}

void CTouch::updateJoystick() {
  if (!joystickEnabled) return;
  // Covers both a lifted stylus and one that slid off the pad, so no direction key stays down.
  if (!buttonHasFlags(JOYSTICK_BUTTON, BUTTON_PRESSED)) {
    const int32_t direction = joystickDirection, held = joystickHeldKey;
    if (direction >= 0) releaseKey(direction);
    if (held >= 0) releaseKey(held);
    joystickDirection = -1;
    joystickHeldKey = -1;
    return;
  }
  const int32_t d = joystickKey();
  joystickDirection = d;
  const int32_t held = joystickHeldKey;
  // An unchanged direction sends nothing; the key is pressed only when the direction changes.
  if (d == held) return;
  // The old key goes up before the new one goes down, so the joystick never holds two directions.
  if (held >= 0) releaseKey(held);
  if (d >= 0) {
    joystickHeldKey = d;
    pressKey(d);
  } else if (d == kDeadZone) {
    joystickHeldKey = -1;
  }
}

bool CTouch::isJoystickDirection(int32_t key) {
  return joystickEnabled && joystickDirection == key;
}
