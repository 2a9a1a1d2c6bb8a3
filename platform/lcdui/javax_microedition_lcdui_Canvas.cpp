/*
 * Sends both repaint forms to the one installed service, so a partial repaint costs as much as a
 * full one.
 */
#include "platform/lcdui/javax_microedition_lcdui_Canvas.h"

#include "platform/lcdui/RepaintHook.h"

void javax_microedition_lcdui_Canvas::repaint() { lcdui::repaintService(); }

void javax_microedition_lcdui_Canvas::repaint(int32_t x, int32_t y, int32_t w, int32_t h) {
  (void)x, (void)y, (void)w, (void)h;
  lcdui::repaintService();
}
