/*
 * Keeps an off-screen image of the canvas's size that callers draw on through getGraphics(). The
 * drawing reaches another Graphics only when paint() or flushGraphics() copies the image there, so
 * init() has to run first.
 */
#include "platform/lcdui/javax_microedition_lcdui_game_GameCanvas.h"

#include "platform/lcdui/javax_microedition_lcdui_Graphics.h"
#include "platform/lcdui/javax_microedition_lcdui_Image.h"
#include "runtime/core/Application.h"

using GameCanvas = javax_microedition_lcdui_game_GameCanvas;
using Graphics = javax_microedition_lcdui_Graphics;
using Image = javax_microedition_lcdui_Image;

void GameCanvas::init(bool suppressKeyEvents) {
  (void)suppressKeyEvents;
  javax_microedition_lcdui_Canvas::init();
  image = Image::createImage(getWidth(), getHeight());
}

void GameCanvas::paint(Graphics* g) {
  if (!nullCheck(g)) return;
  g->drawImage(image, 0, 0, 0);
}

Graphics* GameCanvas::getGraphics() {
  if (!nullCheck(image)) return nullptr;
  return image->getGraphics();
}

void GameCanvas::flushGraphics(int32_t x, int32_t y, int32_t w, int32_t h) {
  Application* app = Application::getInstance();
  Object* screen = app ? app->m_screenGraphics : nullptr;
  if (!screen || screen->header.isFreed()) return;
  Graphics* g = static_cast<Graphics*>(screen);
  // The screen Graphics is shared, so its clip is saved here and put back after the copy.
  const int32_t clipX = g->getClipX(), clipY = g->getClipY();
  const int32_t clipW = g->getClipWidth(), clipH = g->getClipHeight();
  // The clip alone selects the region, as the image is drawn whole at (0, 0). Without a
  // translation, (10, 20, 30, 40) updates columns 10 to 39 and rows 20 to 59.
  g->setClip(x, y, w, h);
  g->drawImage(image, 0, 0, 0);
  g->setClip(clipX, clipY, clipW, clipH);
}

void GameCanvas::flushGraphics() { flushGraphics(0, 0, getWidth(), getHeight()); }
