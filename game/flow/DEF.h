// DEF: the layout constants, each derived from the configured screen width
// W, height H and frame rate F (F frames are one second), so the layout
// follows the screen and durations follow the frame rate. The game canvas
// and the actors see them as their own (cGame::HALF_WIDTH). Its static
// initialiser runs at start-up order 7: after VTLibConfiguration and before
// cGame's, so the value derived from cGame's fixed-point one is computed
// from 0 and is 0.
#pragma once

#include "game/flow/GameWords.h"

struct DEF : DEFStatics {
  // Reads W, H and F (and cGame's fixed-point one) and assigns every value
  // in one pass: integer arithmetic, truncating.
  static void staticInit();
};
