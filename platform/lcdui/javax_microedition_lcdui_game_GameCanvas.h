// javax_microedition_lcdui_game_GameCanvas: a canvas that draws into an off-screen Image
// of the canvas's size and copies it into the back buffer on flushGraphics. The key
// states are never tracked (getKeyStates answers 0) and the key-event flag is ignored.
//
// flushGraphics draws through the screen Graphics of the Application, clipped to the
// area, and leaves that Graphics' clip as it was; the display shows the result at its
// next presentation.
#pragma once

#include <cstdint>

#include "platform/lcdui/javax_microedition_lcdui_Canvas.h"

class javax_microedition_lcdui_Image;

class javax_microedition_lcdui_game_GameCanvas : public javax_microedition_lcdui_Canvas {
  KM_CLASS(javax_microedition_lcdui_game_GameCanvas, cid::javax_microedition_lcdui_game_GameCanvas,
           javax_microedition_lcdui_Canvas)
  KM_REFS(javax_microedition_lcdui_game_GameCanvas, image)
 public:
  // Key-state bits.
  static constexpr int32_t UP_PRESSED = 1 << UP, DOWN_PRESSED = 1 << DOWN,
                           LEFT_PRESSED = 1 << LEFT, RIGHT_PRESSED = 1 << RIGHT,
                           FIRE_PRESSED = 1 << FIRE, GAME_A_PRESSED = 1 << GAME_A,
                           GAME_B_PRESSED = 1 << GAME_B, GAME_C_PRESSED = 1 << GAME_C,
                           GAME_D_PRESSED = 1 << GAME_D;

  javax_microedition_lcdui_Image* image;  // the off-screen Image; null when there was no memory

  // GameCanvas(boolean): image = a new getWidth() x getHeight() mutable Image.
  void init(bool suppressKeyEvents);

  // Draws the off-screen Image at (0, 0), anchor 0.
  void paint(javax_microedition_lcdui_Graphics* g) override;

  // A new Graphics on the off-screen Image.
  javax_microedition_lcdui_Graphics* getGraphics();
  int32_t getKeyStates() { return 0; }
  // The off-screen Image into the screen Graphics with the clip set to the area (in
  // that Graphics' translated coordinates); its clip is restored afterwards. Nothing
  // without a screen Graphics.
  void flushGraphics(int32_t x, int32_t y, int32_t w, int32_t h);
  // The whole canvas.
  void flushGraphics();
};
