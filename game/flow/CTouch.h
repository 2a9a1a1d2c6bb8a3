// The touch input as the frame routine and the constructor call it. Until
// touch input is built, both operations are recorded stand-ins
// (StandIns.h): the game has no touch object and no touch zone acts.
#pragma once

#include <cstdint>

class Object;
class cGame;

struct CTouch {
  // The touch singleton for `canvas`. The stand-in makes none: null.
  static Object* getInstance(cGame* canvas);
  // One frame of the touch zones (keys synthesised from the stylus).
  static void update(Object* touch);
  // Touch zone `zone` is pressed. The stand-in has no zones: none is.
  static bool isZonePressed(int32_t zone);
};
