// The sprite side of the pixel effects: which effect the ARGB pixels of a
// painted module go through, the shine band, the blend with the background
// and a scaled copy. Static operations of the sprite class (ASprite can
// inherit this struct: `ASprite::applyEffects(...)`); game thread only.
//
//   if (PixelEffects::spriteEffectsEnabled() &&
//       (PixelEffects::effectFlags() & PixelEffects::kSpriteEffectBits)) {
//     IntArray* out = SpriteEffects::applyEffects(g, px, x, y, w, h, flags, alpha, spriteFlag);
//     if (out) OffscreenTarget::drawRGB(g, out, 0, resultWidth, x, y, resultWidth,
//                                       resultHeight, resultHasAlpha, true, 0);
//   }
//
// Results live in the sprite scratch buffers (valid until the next module is
// painted); their size and whether their alpha counts are in the effect
// result words (PixelEffects::kEffectResult*Word).
#pragma once

#include <cstdint>

class IntArray;
class javax_microedition_lcdui_Graphics;

struct SpriteEffects {
  using Graphics = javax_microedition_lcdui_Graphics;

  // The module's pixels (a packed w x h source, drawn at (x, y) with the
  // sprite flags `transform`) through the first effect that is on, in this
  // order: hide (null: nothing is drawn), transparency, grey, shine, add or
  // brighten. Hide, transparency, grey and shine work on the pixels after
  // the transform. With no effect on, the pixels themselves. spriteFlag is
  // the sprite's answer for the effects' mode -1. Null (logged) when the
  // pixels do not fit the scratch buffers.
  static IntArray* applyEffects(Graphics* g, IntArray* pixels, int32_t x, int32_t y, int32_t w,
                                int32_t h, int32_t transform, bool processAlpha, bool spriteFlag);
  // Effects 5 and 6: the background under the visible part of the sprite's
  // box (read when readBackground, else put into `target` by the caller, len
  // per row) combined with the sprite pixels in transform order; answers
  // `target` (u x v, opaque) or, when nothing is visible, the pixels.
  static IntArray* blendWithBackground(Graphics* g, IntArray* pixels, IntArray* target, int32_t x,
                                       int32_t y, int32_t w, int32_t h, int32_t transform, bool add,
                                       bool brighten, bool readBackground);
  // Effect 8: draws the (already transformed) w x h pixels at (x, y), then
  // answers in `target` the overlay of the shine band (slot 8) to draw on top.
  static IntArray* shineBand(Graphics* g, IntArray* pixels, IntArray* target, int32_t x, int32_t y,
                             int32_t w, int32_t h, int32_t transform, bool scale);
  // A copy of the srcW x srcH source scaled by percent (srcW * percent / 100
  // + 1 by srcH * percent / 100 + 1, nearest pixel), its alpha replaced by
  // `alpha` or scaled by it (scaleAlpha) as the transparency effect does,
  // drawn at (x, y) in chunks of rows that fit `buffer`.
  static void drawScaled(Graphics* g, IntArray* source, IntArray* buffer, int32_t x, int32_t y,
                         int32_t srcW, int32_t srcH, int32_t percent, int32_t alpha,
                         bool processAlpha, bool scaleAlpha);
};
