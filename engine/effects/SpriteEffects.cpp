/*
 * Takes the ARGB pixels of a module through the effect chosen by the flag bits and hands back a
 * buffer for the caller to draw. applyEffects makes the choice and passes the work to
 * PixelEffects, shineBand or blendWithBackground. The size and alpha flag of the answer travel
 * separately, in static result words that later steps may overwrite, so the caller reads them
 * after the call. drawScaled stands apart: it does not consult the effect flags and draws its copy
 * itself.
 */
#include "engine/effects/SpriteEffects.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "engine/draw/DrawSupport.h"
#include "engine/draw/OffscreenTarget.h"
#include "engine/effects/PixelEffects.h"
#include "engine/sprite/ASprite.h"
#include "engine/sprite/ArgbBuffer.h"
#include "runtime/core/Array.h"
#include "runtime/core/StaticClass.h"

using Graphics = javax_microedition_lcdui_Graphics;
namespace ds = drawsupport;
using PE = PixelEffects;

namespace {

StaticClass* statics() { return StaticClass::getInstance(); }

void setResult(int32_t w, int32_t h, bool hasAlpha) {
  StaticClass* s = statics();
  s->setInt(PE::kEffectResultWidthWord, w);
  s->setInt(PE::kEffectResultHeightWord, h);
  s->setInt(PE::kEffectResultHasAlphaWord, hasAlpha ? 1 : 0);
}

// The mode parameter of an effect: 1 leaves the sprite's alpha out, 2 scales
// by it, anything else takes the painter's answer for the sprite.
bool scaleOf(int32_t mode, bool spriteFlag) {
  return mode == 1 ? false : mode == 2 ? true : spriteFlag;
}

}  // namespace

IntArray* SpriteEffects::applyEffects(Graphics* g, IntArray* pixels, int32_t x, int32_t y,
                                      int32_t w, int32_t h, int32_t transform, bool processAlpha,
                                      bool spriteFlag) {
  setResult(w, h, processAlpha);
  const int32_t flags = PE::effectFlags();
  if (flags & PE::kOwnPixelBits) {
    // Transform value 4 exchanges the axes, so a 10 x 20 module becomes 20 x 10. From here w and h
    // describe the transformed box, and the result words written above must follow.
    if (transform & 4) {
      std::swap(w, h);
      setResult(w, h, processAlpha);
    }
    pixels = ASprite::transformPixels(pixels, w, h, transform);
    if (!pixels) return nullptr;
  }
  IntArray* target = ASprite::getScratchBuffer(pixels);
  if (!target) return nullptr;
  const int64_t count = int64_t{w} * h;
  // Tested before the other effects, so hide wins whatever else is on.
  if (flags & (1 << PE::kHide)) return nullptr;
  if (flags & (PE::kOwnPixelBits | (1 << PE::kAdd) | (1 << PE::kBrighten))) {
    if (w < 0 || h < 0 || !ds::holds(target, count)) return nullptr;
  }
  // Narrowed only after the 64-bit product was checked against target; with no effect bit on, that
  // check is skipped and n goes unused.
  const int32_t n = static_cast<int32_t>(count);
  // Each of these tests ends in a return, so the first bit found decides: with transparency and
  // grey both on, grey is not applied.
  if (flags & (1 << PE::kTransparency)) {
    return PE::alphaPixels(pixels, target, n, PE::param(PE::kTransparencySlot, 1), processAlpha,
                           scaleOf(PE::param(PE::kTransparencySlot, 0), spriteFlag));
  }
  if (flags & (1 << PE::kGrey)) {
    return PE::greyPixels(pixels, target, n, PE::param(PE::kGreySlot, 2),
                          PE::param(PE::kGreySlot, 1), processAlpha,
                          scaleOf(PE::param(PE::kGreySlot, 0), spriteFlag));
  }
  if (flags & (1 << PE::kShine)) {
    return shineBand(g, pixels, target, x, y, w, h, transform,
                     scaleOf(PE::param(PE::kShineSlot, 0), spriteFlag));
  }
  // The four bits of kOwnPixelBits have all returned by now, so the pixels here are still
  // untransformed and w and h unswapped; the blend applies the transform itself while reading.
  const bool add = flags & (1 << PE::kAdd), brighten = flags & (1 << PE::kBrighten);
  if (add || brighten)
    return blendWithBackground(g, pixels, target, x, y, w, h, transform, add, brighten, true);
  return pixels;
}

IntArray* SpriteEffects::blendWithBackground(Graphics* g, IntArray* pixels, IntArray* target,
                                             int32_t x, int32_t y, int32_t w, int32_t h,
                                             int32_t transform, bool add, bool brighten,
                                             bool readBackground) {
  int32_t clip[4];
  if (!OffscreenTarget::currentClip(g, clip)) return pixels;
  if (w <= 0 || h <= 0) return pixels;
  const bool swapped = (transform & 4) != 0;
  const int32_t u = swapped ? h : w, v = swapped ? w : h;
  // The box is cut to the clip in 64 bits, so x + u cannot overflow. With x = -5, u = 20 and a
  // clip from 0 to 100, x1 is 0, x2 is 15, len is 15 and cutLeft becomes 5.
  const int64_t x1 = std::max<int64_t>(x, clip[0]), y1 = std::max<int64_t>(y, clip[1]);
  const int64_t x2 = std::min<int64_t>(int64_t{x} + u, int64_t{clip[0]} + clip[2]);
  const int64_t y2 = std::min<int64_t>(int64_t{y} + v, int64_t{clip[1]} + clip[3]);
  const int64_t len = x2 - x1, rows = y2 - y1;
  if (len <= 0 || rows <= 0) return pixels;
  const int64_t count = int64_t{u} * v;
  if (!ds::holds(pixels, count) || !ds::holds(target, count)) return nullptr;
  const int32_t cutLeft = static_cast<int32_t>(x1 - x), cutTop = static_cast<int32_t>(y1 - y);
  if (readBackground) {
    OffscreenTarget::readBackground(target, 0, static_cast<int32_t>(len), static_cast<int32_t>(x1),
                                    static_cast<int32_t>(y1), static_cast<int32_t>(len),
                                    static_cast<int32_t>(rows));
  }
  // The background lies packed at len per row, but the blend expects u per row. With len 15, u 20,
  // cutLeft 5 and cutTop 0, row 1 moves from element 15 to 25. Source and destination can overlap,
  // hence memmove. Elements outside the visible part hold no background, but they also lie outside
  // the clip.
  if (len < u || rows < v) {
    // Last row first: every row moves to a place at or after its own.
    int32_t* t = target->elements();
    for (int64_t r = rows - 1; r >= 0; --r)
      std::memmove(t + (r + cutTop) * u + cutLeft, t + r * len, sizeof(int32_t) * len);
  }
  const argb::Walk walk = argb::walkOf(w, h, transform);
  const int32_t n = static_cast<int32_t>(count);
  // With both on, brighten takes the sums that add left in target as its background.
  if (add) PE::addPixels(pixels, walk, u, target, n);
  if (brighten) PE::brightenPixels(pixels, walk, u, target, n);
  setResult(u, v, false);
  return target;
}

IntArray* SpriteEffects::shineBand(Graphics* g, IntArray* pixels, IntArray* target, int32_t x,
                                   int32_t y, int32_t w, int32_t h, int32_t transform, bool scale) {
  (void)transform;  // the pixels come already transformed
  // Read before the end of this method sets the same word to 1: the module is drawn with its own
  // alpha setting, the overlay with alpha on.
  const bool drawAlpha = statics()->getInt(PE::kEffectResultHasAlphaWord) != 0;
  OffscreenTarget::drawRGB(g, pixels, 0, w, x, y, w, h, drawAlpha, true, 0);
  if (w <= 0 || h <= 0) return target;
  const int64_t count = int64_t{w} * h;
  if (!ds::holds(pixels, count) || !ds::holds(target, count)) return nullptr;
  int32_t start = PE::param(PE::kShineSlot, 1);
  const int32_t width = PE::param(PE::kShineSlot, 2);
  const uint32_t colour = static_cast<uint32_t>(PE::param(PE::kShineSlot, 3)) & 0xFFFFFFu;
  const int32_t shift = PE::param(PE::kShineSlot, 5);
  const int32_t half = width / 2;
  // Here the parameter is the band's centre in the coordinates of x, not a column of the module. A
  // value of 100 with width 40 and x = 70 gives column 100 - 20 - 70 = 10.
  if (PE::param(PE::kShineSlot, 4) != 0) start = ds::sub(ds::sub(start, half), x);
  const int32_t peak = ds::sub(ds::shl(1, shift), 1);
  const int32_t end = ds::add(start, width);
  const uint32_t* s = reinterpret_cast<const uint32_t*>(pixels->elements());
  uint32_t* t = reinterpret_cast<uint32_t*>(target->elements());
  for (int64_t i = 0; i < count; ++i) {
    const int32_t j = static_cast<int32_t>(i % w);
    const int32_t alpha = static_cast<int32_t>(s[i] >> 24);
    int32_t weight = 0;
    // Both ends are exclusive, transparent sprite pixels get no shine, and a width of 0 or 1 makes
    // half 0, which must not reach the division.
    if (start < j && j < end && alpha != 0 && half != 0) {
      // The weight falls linearly from the centre. With start 0, width 40 and shift 8, column 20
      // gets 255 and column 10 gets 255 - 2560 / 20 = 127 when scaling. The 1 taken off otherwise
      // matters for odd widths: at width 41, column 40 gives 5119 / 20 = 255 and weight 0, not -1,
      // which the mask below would turn into 255.
      const int32_t d = ds::shl(ds::abs(ds::sub(ds::sub(j, start), half)), shift);
      weight = ds::sub(peak, ds::div(scale ? d : ds::sub(d, 1), half));
    }
    const int32_t a = scale ? ds::mul(weight, alpha) / 256 : (weight & 255);
    t[i] = colour | static_cast<uint32_t>(ds::shl(a, 24));
  }
  statics()->setInt(PE::kEffectResultHasAlphaWord, 1);
  return target;
}

void SpriteEffects::drawScaled(Graphics* g, IntArray* source, IntArray* buffer, int32_t x,
                               int32_t y, int32_t srcW, int32_t srcH, int32_t percent,
                               int32_t alpha, bool processAlpha, bool scaleAlpha) {
  if (srcW <= 0 || srcH <= 0 || percent < 0) return;
  if (!ds::holds(source, int64_t{srcW} * srcH) || !nullCheck(buffer)) return;
  // The added 1 keeps the copy at least one pixel in size, even at 0 percent; 20 pixels at 150
  // percent become 31.
  const int64_t dw = int64_t{srcW} * percent / 100 + 1, dh = int64_t{srcH} * percent / 100 + 1;
  if (dw > INT32_MAX || dh > INT32_MAX) return;
  alpha = std::clamp(alpha, 0, 255);
  // Only the part that can land is built: the rows and columns inside the
  // area this layer can draw on.
  int32_t area[4];
  if (!OffscreenTarget::drawableArea(g, area)) return;
  const int64_t c0 = std::clamp<int64_t>(int64_t{area[0]} - x, 0, dw);
  // The lower bound c0 keeps the range from turning negative: a copy wholly outside the area ends
  // with no columns and returns below.
  const int64_t c1 = std::clamp<int64_t>(int64_t{area[0]} + area[2] - x, c0, dw);
  const int64_t r0 = std::clamp<int64_t>(int64_t{area[1]} - y, 0, dh);
  const int64_t r1 = std::clamp<int64_t>(int64_t{area[1]} + area[3] - y, r0, dh);
  const int64_t cols = c1 - c0;
  if (cols <= 0 || r1 <= r0) return;
  // Whole rows that fit the buffer at once; a buffer shorter than one visible row draws nothing.
  const int64_t chunk = buffer->length / cols;
  if (chunk <= 0) return;
  // Source position of a result pixel: nearest, in 8.8 steps.
  const int64_t stepX = (int64_t{srcW} << 8) / dw, stepY = (int64_t{srcH} << 8) / dh;
  for (int64_t first = r0; first < r1; first += chunk) {
    const int64_t rows = std::min(chunk, r1 - first);
    const int32_t* s = source->elements();
    int32_t* out = buffer->elements();
    for (int64_t r = 0; r < rows; ++r) {
      const int64_t sy = std::min<int64_t>(((first + r) * stepY + 128) >> 8, srcH - 1);
      for (int64_t c = 0; c < cols; ++c) {
        // Adding 128 rounds to the nearest source column, which can step past the end: 20 pixels
        // at 1000 percent give dw 201 and step 25, so column 200 yields 5128 >> 8 = 20 and is held
        // at 19.
        const int64_t sx = std::min<int64_t>(((c0 + c) * stepX + 128) >> 8, srcW - 1);
        out[r * cols + c] = PE::withAlpha(s[sy * srcW + sx], alpha, processAlpha, scaleAlpha);
      }
    }
    // Each chunk is drawn before the next one overwrites the buffer.
    OffscreenTarget::drawRGB(g, buffer, 0, static_cast<int32_t>(cols), static_cast<int32_t>(x + c0),
                             static_cast<int32_t>(y + first), static_cast<int32_t>(cols),
                             static_cast<int32_t>(rows), true, true, 0);
  }
}
