// The touch input as the frame routine, the constructor and the touch
// controls' drawing call it. Until touch input is built, these operations
// are recorded stand-ins (StandIns.h): the game has no touch object and no
// touch zone acts. The controls' queries answer as a touch object that has
// seen no stylus event: no joystick direction, no zone pressed, the play
// zones shown, no dialogue layout. A test may set those answers
// (StandInAnswers).
#pragma once

#include <cstdint>

class Object;
class cGame;

struct CTouch {
  // The touch singleton for `canvas`. The stand-in makes none: null.
  static Object* getInstance(cGame* canvas);
  // One frame of the touch zones (keys synthesised from the stylus).
  static void update(Object* touch);

  // The key code of the joystick's current direction ('1'-'9'), 0 for none.
  static int32_t getJoystickKey();
  // Touch zone `zone` is shown in the current layout / held by the stylus.
  static bool isZoneShown(int32_t zone);
  static bool isZonePressed(int32_t zone);
  // The dialogue's touch layout is the current one.
  static bool isDialogueLayout();
  // The soft keys are drawn as centred buttons (the touch layer's mode).
  static bool isCentredSoftKeys();

  // ---- the stylus over a rectangle (CTouchPointerStandIn.cpp until touch
  // input is built: answers as a touch object without stylus events, false).
  static bool isPointerIn(int32_t x, int32_t y, int32_t w, int32_t h);

  // What the stand-ins answer; tests may change it (reset() restores the
  // answers of a touch object without stylus events).
  struct StandInAnswers {
    int32_t joystickKey = 0;
    uint32_t shownZones = ~0u;   // bit n: zone n shown
    uint32_t pressedZones = 0;   // bit n: zone n pressed
    bool dialogueLayout = false;
    bool centredSoftKeys = false;
  };
  static StandInAnswers& standInAnswers();
  static void resetStandInAnswers();
};
