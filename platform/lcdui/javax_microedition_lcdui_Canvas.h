// javax_microedition_lcdui_Canvas: the displayable the game draws on itself.
//
// Every hook is empty and every query answers 0 (false, null): the game's canvas
// overrides the Displayable operations it uses and keeps its own key maps, so no key
// code is ever translated here. repaint paints at once: it runs the host's repaint
// service on the calling thread (the current displayable's paint into the screen
// Graphics, then the presentation), so serviceRepaints has nothing left to do.
#pragma once

#include <cstdint>

#include "platform/lcdui/javax_microedition_lcdui_Displayable.h"

class javax_microedition_lcdui_Canvas : public javax_microedition_lcdui_Displayable {
  KM_CLASS(javax_microedition_lcdui_Canvas, cid::javax_microedition_lcdui_Canvas,
           javax_microedition_lcdui_Displayable)
 public:
  // Game actions.
  static constexpr int32_t UP = 1, LEFT = 2, RIGHT = 5, DOWN = 6, FIRE = 8, GAME_A = 9,
                           GAME_B = 10, GAME_C = 11, GAME_D = 12;
  // Key codes.
  static constexpr int32_t KEY_NUM0 = 48, KEY_NUM1 = 49, KEY_NUM2 = 50, KEY_NUM3 = 51,
                           KEY_NUM4 = 52, KEY_NUM5 = 53, KEY_NUM6 = 54, KEY_NUM7 = 55,
                           KEY_NUM8 = 56, KEY_NUM9 = 57, KEY_STAR = 42, KEY_POUND = 35;

  void init() { javax_microedition_lcdui_Displayable::init(); }

  // ---- painting ------------------------------------------------------------------------------
  // The repaint service (RepaintHook.h), whatever the area.
  void repaint();
  void repaint(int32_t x, int32_t y, int32_t w, int32_t h);
  void serviceRepaints() {}

  // ---- queries: all 0 ----------------------------------------------------------------------
  bool isDoubleBuffered() { return false; }
  bool hasPointerEvents() { return false; }
  bool hasPointerMotionEvents() { return false; }
  bool hasRepeatEvents() { return false; }
  int32_t getKeyCode(int32_t gameAction) { return (void)gameAction, 0; }
  String* getKeyName(int32_t keyCode) { return (void)keyCode, nullptr; }
  int32_t getGameAction(int32_t keyCode) { return (void)keyCode, 0; }

  // ---- hooks beyond the Displayable ones: nothing --------------------------------------------
  void keyRepeated(int32_t keyCode) { (void)keyCode; }
  void setFullScreenMode(bool mode) { (void)mode; }
};
