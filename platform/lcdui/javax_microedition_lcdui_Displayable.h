// javax_microedition_lcdui_Displayable: what the Display shows, and the operations the
// host calls on the current one.
//
// After the six Object operations the virtual table holds, in this order: getWidth,
// getHeight, sizeChanged, keyPressed, keyReleased, pointerPressed, pointerReleased,
// pointerDragged, showNotify, hideNotify, paint. The host calls keyPressed .. paint on
// the current displayable (keys and the stylus, focus, the frame); the game's canvas
// overrides the ones it uses. getWidth and getHeight answer the screen Image's size
// (480 x 800), whatever the device's screen; sizeChanged is never called.
//
// The platform has no menus, title bar or ticker: titles, tickers, commands and the
// command listener are taken and forgotten. A Displayable has no fields of its own.
#pragma once

#include <cstdint>

#include "runtime/core/Object.h"

class String;
class javax_microedition_lcdui_Command;
class javax_microedition_lcdui_Graphics;

class javax_microedition_lcdui_Displayable : public Object {
  KM_CLASS(javax_microedition_lcdui_Displayable, cid::javax_microedition_lcdui_Displayable,
           Object)
 public:
  // The screen's size when no screen Image has been made yet.
  static constexpr int32_t kScreenWidth = 480;
  static constexpr int32_t kScreenHeight = 800;

  void init() { Object::init(); }

  // ---- virtual operations, in this order ------------------------------------------------
  // The screen Image's width and height (kScreenWidth x kScreenHeight without one).
  virtual int32_t getWidth();
  virtual int32_t getHeight();
  virtual void sizeChanged(int32_t w, int32_t h) { (void)w, (void)h; }
  virtual void keyPressed(int32_t keyCode) { (void)keyCode; }
  virtual void keyReleased(int32_t keyCode) { (void)keyCode; }
  virtual void pointerPressed(int32_t x, int32_t y) { (void)x, (void)y; }
  virtual void pointerReleased(int32_t x, int32_t y) { (void)x, (void)y; }
  virtual void pointerDragged(int32_t x, int32_t y) { (void)x, (void)y; }
  virtual void showNotify() {}
  virtual void hideNotify() {}
  virtual void paint(javax_microedition_lcdui_Graphics* g) { (void)g; }

  // ---- kept nowhere ------------------------------------------------------------------------
  void setTitle(String* title) { (void)title; }
  String* getTitle() { return nullptr; }
  void setTicker(Object* ticker) { (void)ticker; }
  Object* getTicker() { return nullptr; }
  void addCommand(javax_microedition_lcdui_Command* command) { (void)command; }
  void removeCommand(javax_microedition_lcdui_Command* command) { (void)command; }
  void setCommandListener(Object* listener) { (void)listener; }
};
