// The virtual joystick and the touch buttons, driven by stylus events only:
// the direction key of a point of the pad in eight- and four-way mode on
// both sides of each sector boundary in every quadrant, the dead zone, the
// pad's edges that do not belong to it; in play, drags that release the
// old key and press the new one in the same frame; the button table.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/flow/CTouch.h"
#include "game/flow/cGame.h"
#include "game/harness/TouchLog.h"
#include "tests/support/game/GameTestSupport.h"
#include "tests/support/game/TouchTestSupport.h"

namespace gametest {
namespace {

using Keys = std::vector<std::string>;

class Joystick : public touchtest::TouchTest {
 protected:
  void SetUp() override {
    TouchTest::SetUp();
    startTouch({GS_BOOT});
  }
  void makePad(bool fourWay) {
    touch->buttonCount = 0;
    touch->setButton(CTouch::JOYSTICK_BUTTON, -13, 223, 274, 274);
    CTouch::joystickEnabled = true;
    CTouch::joystickFourWay = fourWay;
  }
  // The stylus down at (centre + (dx, dy)); the button step; the key.
  int32_t keyAt(int32_t dx, int32_t dy) {
    h.touchDown(CTouch::kJoystickCentreX + dx, CTouch::kJoystickCentreY + dy);
    touch->updateButtons(CTouch::pointerX, CTouch::pointerY);
    return touch->joystickKey();
  }
};

// Quadrant q's point for the components (a, c) of its sector test.
struct Point {
  int32_t dx, dy;
};
Point inQuadrant(int q, int32_t a, int32_t c) {
  switch (q) {
    case 0: return {a, c};
    case 1: return {-c, a};
    case 2: return {-a, -c};
    default: return {c, -a};
  }
}

TEST_F(Joystick, SectorsOnBothSidesOfEachBoundary) {
  // Each quadrant's keys: its first axis, the diagonal, its second axis.
  const char keys[4][3] = {{'6', '9', '8'}, {'8', '7', '4'}, {'4', '1', '2'}, {'2', '3', '6'}};
  struct Case {
    const char* what;
    bool fourWay;
    int32_t a, c;
    int sector;  // 0 first axis, 1 diagonal, 2 second axis
  };
  const Case cases[] = {
      // 29178 (tan 24 degrees): 44 / 100 gives 28835, 45 / 100 gives 29491.
      {"below 29178", false, 100, 44, 0},
      {"above 29178", false, 100, 45, 1},
      // 147196 (tan 66 degrees): 112 / 50 gives 146800, 113 / 50 gives 148111.
      {"below 147196", false, 50, 112, 1},
      {"above 147196", false, 50, 113, 2},
      // 88187 in four-way mode: 107 / 80 gives 87654, 108 / 80 gives 88473.
      {"four-way below 88187", true, 80, 107, 0},
      {"four-way above 88187", true, 80, 108, 2},
      {"four-way on the diagonal", true, 100, 100, 0},
      {"eight-way on the diagonal", false, 100, 100, 1},
      {"on the second axis", false, 0, 40, 2},
      {"four-way on the second axis", true, 0, 40, 2},
  };
  for (const Case& c : cases) {
    makePad(c.fourWay);
    for (int q = 0; q < 4; ++q) {
      const Point p = inQuadrant(q, c.a, c.c);
      EXPECT_EQ(keyAt(p.dx, p.dy), keys[q][c.sector])
          << c.what << ", quadrant " << q << " (" << p.dx << ", " << p.dy << ")";
    }
  }
}

TEST_F(Joystick, TheDeadZone) {
  makePad(false);
  struct Case {
    int32_t dx, dy, key;
  };
  const Case cases[] = {{29, 29, CTouch::kDeadZone}, {-29, -29, CTouch::kDeadZone},
                        {0, 0, CTouch::kDeadZone},   {29, 0, CTouch::kDeadZone},
                        {30, 0, '6'},                {0, 30, '8'},
                        {-30, 0, '4'},               {0, -30, '2'},
                        {30, 29, '9'}};
  for (const Case& c : cases) EXPECT_EQ(keyAt(c.dx, c.dy), c.key) << c.dx << ", " << c.dy;
}

TEST_F(Joystick, ThePadsEdgesAreOutside) {
  makePad(false);
  struct Case {
    int32_t x, y;
    bool pressed;
  };
  // The pad (-13, 223, 274, 274): x -13..261, y 223..497, edges excluded.
  const Case cases[] = {{-13, 300, false}, {-12, 300, true},  {261, 300, false},
                        {260, 300, true},  {100, 223, false}, {100, 224, true}};
  for (const Case& c : cases) {
    h.touchDown(c.x, c.y);
    touch->updateButtons(CTouch::pointerX, CTouch::pointerY);
    EXPECT_EQ(touch->buttonHasFlags(CTouch::JOYSTICK_BUTTON, CTouch::BUTTON_PRESSED), c.pressed)
        << c.x << ", " << c.y;
  }
  // A release on the pad consumes the stylus; no record stays pressed.
  h.touchUp(100, 300);
  touch->updateButtons(CTouch::pointerX, CTouch::pointerY);
  EXPECT_TRUE(touch->buttonReleased);
  EXPECT_EQ(CTouch::pointerState, CTouch::TOUCH_NONE);
  EXPECT_FALSE(touch->buttonHasFlags(CTouch::JOYSTICK_BUTTON, CTouch::BUTTON_PRESSED));
}

// In play, frame by frame: each frame's joystick step releases the key it
// held and presses the new direction's.
TEST_F(Joystick, DragsInPlay) {
  h.replaceHandler(GS_PLAY, [] {});
  cGame::level = 1;
  cGame::gameState = GS_PLAY;
  frames(1);  // the play layout and its first step
  ASSERT_TRUE(CTouch::joystickEnabled);
  ASSERT_FALSE(CTouch::joystickFourWay);
  h.takeEvents();
  struct Step {
    const char* what;
    char event;  // d down, m move, u up
    int32_t dx, dy;
    Keys keys;
    int32_t direction;
  };
  const Step steps[] = {
      {"down right", 'd', 60, 0, {"keyPressed 54"}, '6'},
      {"still right", 'm', 70, 5, {}, '6'},
      {"down-right", 'm', 60, 60, {"keyReleased 54", "keyPressed 57"}, '9'},
      {"into the dead zone", 'm', 10, 10, {"keyReleased 57"}, CTouch::kDeadZone},
      {"back to the right", 'm', 60, 0, {"keyPressed 54"}, '6'},
      {"up-left", 'm', -60, -60, {"keyReleased 54", "keyPressed 49"}, '1'},
      // Lifting the stylus releases the held key in the same frame (the
      // direction's and the held key's release, both '1').
      {"lifted", 'u', -60, -60, {"keyReleased 49", "keyReleased 49"}, -1},
  };
  for (const Step& s : steps) {
    const int32_t x = CTouch::kJoystickCentreX + s.dx, y = CTouch::kJoystickCentreY + s.dy;
    if (s.event == 'd') h.touchDown(x, y);
    if (s.event == 'm') h.touchDrag(x, y);
    if (s.event == 'u') h.touchUp(x, y);
    frames(1);
    EXPECT_EQ(touchtest::touchKeys(h.takeEvents()), s.keys) << s.what;
    EXPECT_EQ(CTouch::joystickDirection, s.direction) << s.what;
  }
  // The pad holds at most one key: the game sees '1' no longer.
  frames(1);
  EXPECT_EQ(get("cGame::keysHeld") & GK_1, 0);
}

TEST_F(Joystick, TheButtonTable) {
  touch->buttonCount = 0;
  for (int32_t id : {50, 10, 99, 30}) touch->setButton(id, id, 0, 10, 10);
  EXPECT_EQ(touch->buttonCount, 4);
  // Sorted by id; found by id.
  EXPECT_EQ(touch->findButton(10), 0);
  EXPECT_EQ(touch->findButton(30), 1);
  EXPECT_EQ(touch->findButton(50), 2);
  EXPECT_EQ(touch->findButton(99), 3);
  EXPECT_EQ(touch->findButton(20), -1);
  // The same id again replaces its record.
  touch->setButton(30, 300, 0, 10, 10);
  EXPECT_EQ(touch->buttonCount, 4);
  EXPECT_TRUE(touch->buttonHasFlags(30, CTouch::BUTTON_ENABLED | CTouch::BUTTON_TOUCHABLE));
  EXPECT_FALSE(touch->buttonHasFlags(30, CTouch::BUTTON_PRESSED));
  EXPECT_FALSE(touch->buttonHasFlags(31, ~0));
  // An eleventh record is not added.
  for (int32_t id = 100; id < 110; ++id) touch->setButton(id, 0, 0, 1, 1);
  EXPECT_EQ(touch->buttonCount, 10);
  EXPECT_EQ(touch->findButton(105), 9);
  EXPECT_EQ(touch->findButton(106), -1);
}

// Without a pad (the final level) the joystick presses nothing.
TEST_F(Joystick, NoPadNoKeys) {
  touch->buttonCount = 0;
  CTouch::joystickEnabled = true;
  CTouch::joystickHeldKey = -1;
  CTouch::joystickDirection = -1;
  h.touchDown(124 + 60, 360);
  touch->updateButtons(CTouch::pointerX, CTouch::pointerY);
  h.takeEvents();
  touch->updateJoystick();
  EXPECT_EQ(touchtest::touchKeys(h.takeEvents()), Keys{});
}

}  // namespace
}  // namespace gametest
