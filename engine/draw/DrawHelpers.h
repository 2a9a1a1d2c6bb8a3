// The game's drawing helpers: translucent rectangles and ellipses, two-colour
// gradients, glowing progress bars, a slider, a debug border, the flat
// palette of translucent sprite rectangles and the rotation of an ARGB
// buffer. Static operations of the game canvas, which inherits this struct
// (so `cGame::fillRectTranslucent(...)` reads as the game names it); all of
// them run on the game thread.
//
//   DrawHelpers::fillRectTranslucent(g, 10, 20, 200, 60, 0x80000000);
//   DrawHelpers::fillGradient(g, 0, 0, 800, 480, 0x99007CFF, 0xFF000000, false);  // build
//   DrawHelpers::fillGradient(g, 0, 0, 800, 480, 0, 0, true);                      // draw
//
// Translucency always goes through an ARGB buffer drawn with alpha, in strips
// of 48 rows of the screen width: one strip buffer serves every fill, so no
// fill allocates. Every helper that sets a clip ends with the clip of the
// whole game screen (0, 0, 800, 480), not the clip it found: callers rely on
// it.
//
// The game flow owns cGame::graphics, cGame::frameGraphics and the debug
// border width; it installs them with linkGameFlow. Until then they read as
// null and 0, and what draws on them logs "NullPointer".
//
// Statics live in static-store words 330-339 (k*Word below); the pixel
// effects use 340-359.
#pragma once

#include <cstdint>

class ByteArray;
class IntArray;
class javax_microedition_lcdui_Graphics;
class javax_microedition_lcdui_Image;

struct DrawHelpers {
  using Graphics = javax_microedition_lcdui_Graphics;

  // ---- static words ------------------------------------------------------------------
  static constexpr int kStripWidthWord = 330;      // int: the screen width
  static constexpr int kStripBufferWord = 331;     // int[stripWidth * 48]
  static constexpr int kStripImageWord = 332;      // Image of the strip, or null
  static constexpr int kGradientHeightWord = 333;  // int: the screen height
  static constexpr int kGradientColumnWord = 334;  // int[48 * gradientHeight], or null
  static constexpr int kFlatColourWord = 335;      // int
  static constexpr int kFlatPaletteWord = 336;     // int[256], or null
  // Words 337-339 are free.

  // ---- sizes -------------------------------------------------------------------------
  static constexpr int32_t kScreenWidth = 800;  // the game screen
  static constexpr int32_t kScreenHeight = 480;
  static constexpr int32_t kStripRows = 48;
  static constexpr int32_t kGradientColumnWidth = 48;
  static constexpr int32_t kFlatPaletteSize = 256;

  // Sets the start values of words 330-359 (these helpers' and the pixel
  // effects'): stripWidth = screen width, stripBuffer = a new
  // int[stripWidth * 48], gradientHeight = screen height,
  // spriteEffectsEnabled = 1, everything else 0 or null. Part of the canvas's
  // static initialiser.
  static void initDrawingStatics();

  // ---- the game flow's fields ---------------------------------------------------------
  struct GameFlowLink {
    Graphics* (*graphics)();        // cGame::graphics: the back buffer's Graphics
    Graphics* (*frameGraphics)();   // cGame::frameGraphics: the current frame's Graphics
    int32_t (*debugBorderWidth)();  // cGame::debugBorderWidth
  };
  // Installs the game flow's accessors; a null member reads as null or 0.
  static void linkGameFlow(const GameFlowLink& link);
  static Graphics* graphics();
  static Graphics* frameGraphics();

  // ---- statics -----------------------------------------------------------------------
  static int32_t stripWidth();
  static IntArray* stripBuffer();
  static javax_microedition_lcdui_Image* stripImage();
  static int32_t gradientHeight();
  static IntArray* gradientColumn();
  static int32_t flatColour();
  static IntArray* flatPalette();

  // ---- helpers -----------------------------------------------------------------------
  // The rectangle in one ARGB colour: the strip, filled with argb and made
  // into an image (kept while its first element stays argb), drawn at x = 0
  // every 48 rows from y under the clip (x, y, w, h). Alpha 1..254 gives an
  // ARGB4444 image, so the alpha has 4-bit precision.
  static void fillRectTranslucent(Graphics* g, int32_t x, int32_t y, int32_t w, int32_t h,
                                  int32_t argb);
  // A two-colour gradient under the clip (x, y, w, h): vertical (vertical =
  // 1) in 8.8 fixed point per channel, row k having start + (k + 1) * step;
  // otherwise horizontal, column j having start - j * (start - end) / w.
  // Nothing is drawn when w or h is not positive.
  static void fillGradientRect(Graphics* g, int32_t x, int32_t y, int32_t w, int32_t h,
                               int32_t argb1, int32_t argb2, int32_t vertical);
  // Fills the w x h buffer (row by row) with argb inside the ellipse of
  // half-axes w / 2 and h / 2, 0x00FFFFFF outside. A buffer shorter than
  // w * h is logged and left alone.
  static void fillEllipseMask(IntArray* buffer, int32_t w, int32_t h, int32_t argb);
  // The ellipse through the strip buffer and the sprite layer's drawRGB (so
  // it also reaches an offscreen target); one larger than the strip buffer is
  // not drawn and leaves the clip alone.
  static void fillTranslucentEllipse(Graphics* g, int32_t x, int32_t y, int32_t w, int32_t h,
                                     int32_t argb);
  // drawOnly false: builds the vertical gradient column (48 x gradientHeight,
  // made on first use) from argb1 to argb2 over h rows; draws nothing. h = 0
  // builds nothing. drawOnly true: draws the column every 48 pixels from x,
  // always from screen row 0, under the clip (x, y, w, h); nothing before a
  // build.
  static void fillGradient(Graphics* g, int32_t x, int32_t y, int32_t w, int32_t h, int32_t argb1,
                           int32_t argb2, bool drawOnly);
  // A glowing bar 2 * half wide centred on x (on y for V), with the position
  // tick at tick / 10 pixels from the centre.
  static void drawGradientBarH(Graphics* g, int32_t x, int32_t y, int32_t half, int32_t tick);
  static void drawGradientBarV(Graphics* g, int32_t x, int32_t y, int32_t half, int32_t tick);
  // A white frame round a red fill of at most length - 1 pixels; vertical =
  // 1 fills from the bottom.
  static void drawSliderBar(Graphics* g, int32_t x, int32_t y, int32_t length, int32_t fill,
                            int32_t vertical);
  // A red border of the debug border width round the game screen, on
  // cGame::graphics.
  static void drawDebugFrame();
  // Fills the 256-element flat palette (made on first use) with argb; nothing
  // when it already holds argb.
  static void setFlatPalette(int32_t argb);
  // setClip on cGame::graphics.
  static void setClip(int32_t x, int32_t y, int32_t w, int32_t h);
  // bytes[position] = value; answers position + 1.
  static int32_t writeByteAt(ByteArray* bytes, int32_t position, int32_t value);

  // The w x h ARGB source turned by `angle` (256ths of a turn) about (cx,
  // cy): a new square int array of side n = w + h, 0 where nothing lands,
  // nearest pixel. out[0..3] receives the offsets at which to draw it
  // relative to the source's own position and its size: -o, -m, n, n. Needs
  // the cosine table. Null (logged) for a null or short source, negative
  // sizes or a square that does not fit an int array.
  static IntArray* rotatePixels(IntArray* src, int32_t w, int32_t h, int32_t cx, int32_t cy,
                                int32_t angle, IntArray* out);
};
