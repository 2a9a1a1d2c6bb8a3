// javax_microedition_lcdui_Display: the MIDlet's handle on the screen. It has
// no fields of its own: the current displayable is the Application's, and
// getDisplay makes a new Display on every call.
//
// setCurrent only records the displayable: it calls neither showNotify nor
// hideNotify and asks for no repaint (the game paints every frame itself).
#pragma once

#include "runtime/core/Object.h"

class javax_microedition_lcdui_Displayable;
class javax_microedition_midlet_MIDlet;

class javax_microedition_lcdui_Display : public Object {
  KM_CLASS(javax_microedition_lcdui_Display, cid::javax_microedition_lcdui_Display, Object)
 public:
  // A new Display (null when the heap is full); the MIDlet is not looked at.
  static javax_microedition_lcdui_Display* getDisplay(javax_microedition_midlet_MIDlet* midlet);

  // The displayable becomes the Application's current one (null: none).
  void setCurrent(javax_microedition_lcdui_Displayable* next);
  // The Application's current displayable, or null.
  javax_microedition_lcdui_Displayable* getCurrent();
};
