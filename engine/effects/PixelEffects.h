// The game's pixel effects: the effect switches and their parameter arrays
// (ScreenEffectParams), the per-pixel operations that grey sprite pixels,
// change their transparency, add them to or brighten the background, and the
// edge fade of module images. Static operations of the game canvas, which
// inherits this struct (`cGame::enableEffect(7, true)`); game thread only.
// The sprite side (which effect a painted module goes through) is
// SpriteEffects.
//
// Effect numbers (bit n of effectFlags): 5 add the sprite to the background,
// 6 brighten the background by the sprite, 7 grey, 8 shine band, 10
// transparency, 11 hide. Bits 0-4 are the game flow's screen effects, only
// recorded in effectFlagsLow; bit 9 has no sprite effect.
//
// Parameter slots (int arrays in effectParams, made by initScreenEffects):
//   7  grey:         [0] mode -1, [1] alpha -1 (keep), [2] saturation 0
//   8  shine:        [0] mode -1, [1] band start 0, [2] band width 40,
//                    [3] colour 0xFFFFFF, [4] centre on x 0, [5] alpha shift 8
//   9  (screen):     20 values, 172, 104, 2, 0, 0, 0, 256, 512, 4, 4, 16, 112,
//                    64, 72, 3, then 0
//   10 transparency: [0] mode -1, [1] alpha 255
// A mode of 1 leaves the sprite's own alpha out, 2 scales by it, anything
// else takes the painter's answer for the sprite.
//
// Statics live in static-store words 340-359 (k*Word below).
#pragma once

#include <cstdint>

#include "engine/sprite/ArgbBuffer.h"

class IntArray;
class ObjectArray;

struct PixelEffects {
  // ---- static words ------------------------------------------------------------------
  static constexpr int kEffectFlagsWord = 340;           // int: bit n = effect n
  static constexpr int kEffectFlagsLowWord = 341;        // int: bits 0-4 switched on
  static constexpr int kEffectParamsWord = 342;          // Object[12] of int[], or null
  static constexpr int kEffectResultHasAlphaWord = 343;  // byte
  static constexpr int kEffectResultWidthWord = 344;
  static constexpr int kEffectResultHeightWord = 345;
  static constexpr int kOwnBufferEnabledWord = 346;      // byte, set by the game flow
  static constexpr int kSpriteEffectsEnabledWord = 347;  // byte, 1 at start-up
  static constexpr int kEffectsInitialisedWord = 348;    // byte
  static constexpr int kBackgroundImageWord = 349;       // Image, or null
  static constexpr int kBackgroundGraphicsWord = 350;    // Graphics, or null
  static constexpr int kScreenEffectWord = 351;          // 351-353: three words, 0, unread
  static constexpr int kScreenEffectWidthWord = 354;     // the canvas width, unread
  static constexpr int kScreenEffectHeightWord = 355;    // the canvas height, unread
  // Words 356-359 are free.

  static constexpr int32_t kParamSlots = 12;
  static constexpr int32_t kGreySlot = 7, kShineSlot = 8, kScreenSlot = 9, kTransparencySlot = 10;
  static constexpr int32_t kAdd = 5, kBrighten = 6, kGrey = 7, kShine = 8, kTransparency = 10,
                           kHide = 11;
  // The bits the sprite painter looks at, and those that work on the
  // module's own (transformed) pixels.
  static constexpr int32_t kSpriteEffectBits = 0xDE0;
  static constexpr int32_t kOwnPixelBits = 0xD80;

  // The start values of words 340-355 (effectFlags 0, effectParams null,
  // ownBufferEnabled 0, spriteEffectsEnabled 1, ...); run by
  // DrawHelpers::initDrawingStatics.
  static void resetStatics();
  // The game's start-up of the effects: flags 0, the parameter arrays with
  // their defaults, the own screen image when ownBufferEnabled,
  // effectsInitialised 1.
  static void initScreenEffects();
  // effectFlags |= 1 << n (nothing for n >= 32); bits 0-4 also go to
  // effectFlagsLow; with setDefaults, setEffectDefaults(n).
  static void enableEffect(int32_t n, bool setDefaults);
  // The defaults of slot n (7, 8, 9 or 10) written into its array.
  static void setEffectDefaults(int32_t n);

  static int32_t effectFlags();
  static int32_t effectFlagsLow();
  static ObjectArray* effectParams();
  // Element `index` of parameter slot `slot` (logged and 0 when missing).
  static int32_t param(int32_t slot, int32_t index);
  static bool spriteEffectsEnabled();
  static bool ownBufferEnabled();

  // ---- the blends with the background ------------------------------------------------
  // The sprite pixels are read in transform order (the walk of a packed
  // source, ArgbBuffer), one after another for the elements of `target`,
  // which hold the background: `count` elements. add: each of R, G, B =
  // min(sprite + background, 255); brighten: each = min(background +
  // (background * sprite >> 6), 255); both opaque.
  static void addPixels(IntArray* source, const argb::Walk& walk, int32_t boxWidth,
                        IntArray* target, int32_t count);
  static void brightenPixels(IntArray* source, const argb::Walk& walk, int32_t boxWidth,
                             IntArray* target, int32_t count);

  // ---- effects on the sprite's own pixels ----------------------------------------------
  // Grey (red copied into green and blue). alpha < 0 keeps the sprite's
  // alpha: saturation <= 0 full grey, above 254 the source itself is
  // answered, else green and blue move from red toward their own values by
  // saturation / 256. alpha >= 0 replaces the alpha (scaled by the sprite's
  // with `scale`; with processAlpha the key family, red and blue both 0xFF,
  // becomes 0) and sets effectResultHasAlpha.
  static IntArray* greyPixels(IntArray* source, IntArray* target, int32_t count, int32_t saturation,
                              int32_t alpha, bool processAlpha, bool scale);
  // alpha (clamped to 0..255) replaces every pixel's alpha, or scales it with
  // `scale`; with processAlpha, RGB 0xFF00FF becomes 0. Sets
  // effectResultHasAlpha.
  static IntArray* alphaPixels(IntArray* source, IntArray* target, int32_t count, int32_t alpha,
                               bool processAlpha, bool scale);
  // The edge fade of a module image: kinds 4 and 8 fade the columns toward
  // the left (4) or the right (8) edge, 16 and 32 the rows toward the top or
  // the bottom, from innerAlpha to edgeAlpha, leaving `extent` columns (rows)
  // at innerAlpha; a negative extent is a percentage of the size. Only
  // pixels whose alpha is not 0 change. `reserved` is not used.
  static void fadeEdge(IntArray* pixels, int32_t width, int32_t height, int32_t kind,
                       int32_t innerAlpha, int32_t edgeAlpha, int32_t extent, int32_t reserved);
  // One pixel with its alpha set as the transparency effect sets it: alpha
  // scaled by the pixel's own (scale), else 0 for RGB 0xFF00FF with
  // processAlpha, else alpha replacing the pixel's.
  static int32_t withAlpha(int32_t pixel, int32_t alpha, bool processAlpha, bool scale);
  // Green and blue replaced by red.
  static int32_t greyFromRed(int32_t argb);
};
