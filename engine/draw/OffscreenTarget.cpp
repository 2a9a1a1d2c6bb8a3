/*
 * Sends the sprite painter's drawing either to a Graphics or into an int array of ARGB pixels,
 * depending on whether the target word in the static class is null. target() copies the static
 * words into a State, and the drawing operations test its pixels field to pick the path.
 * Translucent rectangles and anti-aliased lines end in drawRGB, so they need no pixel code of
 * their own for either path. Images, lines and the alpha copy pass their pixels through ASprite's
 * scratch buffer, so nothing kept there should be expected to survive a call.
 */
#include "engine/draw/OffscreenTarget.h"

#include <algorithm>
#include <utility>

#include "engine/draw/DrawHelpers.h"
#include "engine/draw/DrawSupport.h"
#include "engine/effects/PixelEffects.h"
#include "engine/sprite/ASprite.h"
#include "platform/lcdui/javax_microedition_lcdui_Graphics.h"
#include "platform/lcdui/javax_microedition_lcdui_Image.h"
#include "runtime/core/Array.h"
#include "runtime/core/StaticClass.h"

using Graphics = javax_microedition_lcdui_Graphics;
using Image = javax_microedition_lcdui_Image;
namespace ds = drawsupport;

namespace {

StaticClass* statics() { return StaticClass::getInstance(); }

// Serves both as the alpha to OR into a plain colour and as the mask that keeps only the top byte
// of a product.
constexpr int32_t kOpaque = static_cast<int32_t>(0xFF000000u);
// The flat palette must hold at least kBlock * kBlock = 256 elements, since fillRectAlpha reads up
// to that many in one draw.
constexpr int32_t kBlock = 16;  // the flat palette as a 16 x 16 block

// Stores the four values as given in consecutive words. Negative origins and sizes are kept, and
// drawableArea deals with them when the clip is used.
void setTargetClip(int32_t x, int32_t y, int32_t w, int32_t h) {
  StaticClass* s = statics();
  s->setInt(ASprite::kTargetClipWord, x);
  s->setInt(ASprite::kTargetClipWord + 1, y);
  s->setInt(ASprite::kTargetClipWord + 2, w);
  s->setInt(ASprite::kTargetClipWord + 3, h);
}

// Draws the two pixels of one step of an anti-aliased line: the first with
// weight 0xFFFF - f, the second with f (the fraction of the minor position),
// each as alpha * weight / 256 in the top byte.
void drawAAStep(Graphics* g, IntArray* scratch, int32_t rgb, int32_t alpha16, int32_t minor16,
                int32_t x, int32_t y, bool xMajor) {
  // The low 16 bits pair with the caller's minor16 >> 16, which rounds down, so the split also
  // holds for negative positions. With minor16 = 0x54000 and alpha16 = 128 << 16, the pixel at 5
  // gets weight 0xBF and alpha 95, and the one at 6 gets weight 0x40 and alpha 32. The colour is
  // ORed in, so rgb must have a zero top byte.
  const int32_t f = minor16 & 0xFFFF;
  int32_t* px = scratch->elements();
  px[0] = rgb | (ds::mul(alpha16, (0xFFFF - f) >> 8) & kOpaque);
  px[1] = rgb | (ds::mul(alpha16, f >> 8) & kOpaque);
  // The pair lies across the minor axis: a column of two for an x-major line, a row of two
  // otherwise. The scan length equals the width both times, which keeps the source packed as the
  // target path needs.
  if (xMajor) {
    OffscreenTarget::drawRGB(g, scratch, 0, 1, x, y, 1, 2, true, true, 0);
  } else {
    OffscreenTarget::drawRGB(g, scratch, 0, 2, x, y, 2, 1, true, true, 0);
  }
}

}  // namespace

// ---- the target ---------------------------------------------------------------------------------

OffscreenTarget::State OffscreenTarget::target() {
  StaticClass* s = statics();
  State t{};
  // Without the static class the zeroed State has null pixels, so callers take the Graphics path.
  if (!s) return t;
  t.pixels = s->getObject<IntArray>(ASprite::kTargetWord);
  t.width = s->getInt(ASprite::kTargetWidthWord);
  t.height = s->getInt(ASprite::kTargetHeightWord);
  t.hasAlpha = s->getInt(ASprite::kTargetHasAlphaWord) != 0;
  for (int i = 0; i < 4; ++i) t.clip[i] = s->getInt(ASprite::kTargetClipWord + i);
  return t;
}

void OffscreenTarget::setTarget(IntArray* pixels, int32_t width, int32_t height, bool hasAlpha) {
  StaticClass* s = statics();
  s->setRef(ASprite::kTargetWord, pixels);
  s->setInt(ASprite::kTargetWidthWord, width);
  s->setInt(ASprite::kTargetHeightWord, height);
  s->setInt(ASprite::kTargetHasAlphaWord, hasAlpha ? 1 : 0);
  // The clip words outlive a target, so they are reset here; otherwise the clip of the previous
  // target would cut the new one.
  setTargetClip(0, 0, width, height);
}

bool OffscreenTarget::currentClip(Graphics* g, int32_t clip[4]) {
  const State t = target();
  if (t.pixels) {
    // The clip is returned uncut, even where it reaches outside the target, so that fillRectAlpha
    // can later restore exactly what was set.
    std::copy_n(t.clip, 4, clip);
    return true;
  }
  if (!nullCheck(g)) return false;
  clip[0] = g->getClipX();
  clip[1] = g->getClipY();
  clip[2] = g->getClipWidth();
  clip[3] = g->getClipHeight();
  return true;
}

bool OffscreenTarget::drawableArea(Graphics* g, int32_t area[4]) {
  if (!currentClip(g, area)) return false;
  const State t = target();
  if (!t.pixels) return true;
  // The edges are 64-bit so that origin plus size cannot wrap. A clip of x = -5, width 20 on a
  // target 12 wide gives the edges 0 and 12. A clip wholly outside, or one with a negative size,
  // ends up with size 0.
  const int64_t x1 = std::max<int64_t>(area[0], 0), y1 = std::max<int64_t>(area[1], 0);
  const int64_t x2 = std::min<int64_t>(int64_t{area[0]} + area[2], t.width);
  const int64_t y2 = std::min<int64_t>(int64_t{area[1]} + area[3], t.height);
  area[0] = static_cast<int32_t>(x1);
  area[1] = static_cast<int32_t>(y1);
  area[2] = static_cast<int32_t>(std::max<int64_t>(x2 - x1, 0));
  area[3] = static_cast<int32_t>(std::max<int64_t>(y2 - y1, 0));
  return true;
}

// ---- rectangles, pixels, images, clip -----------------------------------------------------------

void OffscreenTarget::fillRect(Graphics* g, int32_t x, int32_t y, int32_t w, int32_t h) {
  // The Graphics is needed on the target path too, because the fill colour is read from it.
  if (!nullCheck(g)) return;
  const State t = target();
  if (!t.pixels) {
    g->fillRect(x, y, w, h);
    return;
  }
  ASprite::fillTarget(t.pixels, t.width, t.height, t.hasAlpha, x, y, w, h, g->getColor() | kOpaque);
}

void OffscreenTarget::drawRect(int32_t x, int32_t y, int32_t w, int32_t h) {
  Graphics* g = DrawHelpers::frameGraphics();
  if (!nullCheck(g)) return;
  const State t = target();
  if (!t.pixels) {
    g->drawRect(x, y, w, h);
    return;
  }
  ASprite::drawRectInTarget(t.pixels, t.width, t.height, t.hasAlpha, x, y, w, h,
                            g->getColor() | kOpaque);
}

void OffscreenTarget::drawRGB(Graphics* g, IntArray* rgb, int32_t offset, int32_t scanlength,
                              int32_t x, int32_t y, int32_t w, int32_t h, bool processAlpha,
                              bool blend, int32_t transform) {
  const State t = target();
  if (t.pixels) {
    // The target path passes on neither offset nor scanlength, so a caller that may meet a target
    // has to supply packed pixels starting at element 0.
    const int32_t mode = !processAlpha ? 0 : blend ? 2 : 1;
    ASprite::blitToTarget(t.pixels, t.width, t.height, t.hasAlpha, x, y, rgb, w, h, mode,
                          transform);
    return;
  }
  if (!nullCheck(g)) return;
  if (transform != 0) {
    // Bit 2 exchanges the axes: a 10 x 4 source becomes a box 4 wide and 10 high, and its rows are
    // then 4 elements apart. A null result from transformPixels draws nothing.
    const bool swapped = (transform & 4) != 0;
    const int32_t boxW = swapped ? h : w, boxH = swapped ? w : h;
    rgb = ASprite::transformPixels(rgb, boxW, boxH, transform);
    if (!rgb) return;
    w = boxW;
    h = boxH;
    if (swapped) scanlength = boxW;
  }
  g->drawRGB(rgb, offset, scanlength, x, y, w, h, processAlpha);
}

void OffscreenTarget::drawImage(Graphics* g, Image* image, int32_t x, int32_t y, int32_t anchor) {
  const State t = target();
  if (!t.pixels) {
    if (nullCheck(g)) g->drawImage(image, x, y, anchor);
    return;
  }
  if (!nullCheck(image)) return;
  const int32_t w = image->getWidth(), h = image->getHeight();
  // An image wider than the buffer would make chunk 0 below, and the loop would then never
  // advance.
  if (w <= 0 || h <= 0 || w > ASprite::kPixelScratchSize) return;
  // RIGHT wins over HCENTER and BOTTOM over VCENTER; with neither set, x and y are the left and
  // top edges. Halves round down, so an image 7 wide is centred by moving it 3 to the left.
  if (anchor & raster::RIGHT) {
    x = ds::sub(x, w);
  } else if (anchor & raster::HCENTER) {
    x = ds::sub(x, w / 2);
  }
  if (anchor & raster::BOTTOM) {
    y = ds::sub(y, h);
  } else if (anchor & raster::VCENTER) {
    y = ds::sub(y, h / 2);
  }
  IntArray* scratch = ASprite::getScratchBuffer(nullptr);
  if (!scratch) return;
  const int32_t chunk = ASprite::kPixelScratchSize / w;
  for (int32_t first = 0; first < h; first += chunk) {
    // The last pass takes only the rows that are left. With room for 3 rows and h = 8 the passes
    // copy 3, 3 and 2.
    const int32_t rows = std::min(chunk, h - first);
    image->getRGB(scratch, 0, w, 0, first, w, rows);
    // With processAlpha false, drawRGB picks mode 0 and the blend argument has no effect.
    drawRGB(g, scratch, 0, w, x, ds::add(y, first), w, rows, false, true, 0);
  }
}

void OffscreenTarget::setClip(Graphics* g, int32_t x, int32_t y, int32_t w, int32_t h) {
  if (target().pixels) {
    setTargetClip(x, y, w, h);
  } else if (nullCheck(g)) {
    g->setClip(x, y, w, h);
  }
}

void OffscreenTarget::clipRect(Graphics* g, int32_t x, int32_t y, int32_t w, int32_t h) {
  const State t = target();
  if (!t.pixels) {
    if (nullCheck(g)) g->clipRect(x, y, w, h);
    return;
  }
  // Where the rectangles do not meet, the stored size is negative: a clip from 0 to 10 cut with x
  // = 20, w = 5 gives x1 = 20, x2 = 10 and width -10. drawableArea and fillRectAlpha both treat
  // that as empty.
  const int32_t x1 = std::max(x, t.clip[0]), y1 = std::max(y, t.clip[1]);
  const int32_t x2 = std::min(ds::add(t.clip[0], t.clip[2]), ds::add(x, w));
  const int32_t y2 = std::min(ds::add(t.clip[1], t.clip[3]), ds::add(y, h));
  setTargetClip(x1, y1, ds::sub(x2, x1), ds::sub(y2, y1));
}

void OffscreenTarget::getRGB(Image* image, IntArray* argb, int32_t offset, int32_t scanlength,
                             int32_t x, int32_t y, int32_t w, int32_t h) {
  if (nullCheck(image)) image->getRGB(argb, offset, scanlength, x, y, w, h);
}

void OffscreenTarget::readBackground(IntArray* argb, int32_t offset, int32_t scanlength, int32_t x,
                                     int32_t y, int32_t w, int32_t h) {
  // When there is neither a target nor an own buffer, argb keeps its former content.
  const State t = target();
  if (t.pixels) {
    ASprite::readTarget(t.pixels, t.width, t.height, argb, offset, scanlength, x, y, w, h);
  } else if (PixelEffects::ownBufferEnabled()) {
    getRGB(statics()->getObject<Image>(PixelEffects::kBackgroundImageWord), argb, offset,
           scanlength, x, y, w, h);
  }
}

// ---- translucent rectangles, anti-aliased lines -------------------------------------------------

void OffscreenTarget::fillRectAlpha(Graphics* g, int32_t x, int32_t y, int32_t w, int32_t h) {
  int32_t clip[4];
  if (!currentClip(g, clip)) return;
  IntArray* palette = DrawHelpers::flatPalette();
  if (!nullCheck(palette)) return;
  // The rectangle is cut to the clip in 64 bits, so x + w cannot wrap before the comparison.
  const int64_t x1 = std::max<int64_t>(clip[0], x), y1 = std::max<int64_t>(clip[1], y);
  const int64_t width = std::min<int64_t>(int64_t{x} + w, int64_t{clip[0]} + clip[2]) - x1;
  const int64_t height = std::min<int64_t>(int64_t{y} + h, int64_t{clip[1]} + clip[3]) - y1;
  if (width <= 0 || height < 1) return;
  const int32_t cx = static_cast<int32_t>(x1), cy = static_cast<int32_t>(y1);
  const int32_t cw = static_cast<int32_t>(width), ch = static_cast<int32_t>(height);
  // The blocks in the last column and row may overhang the rectangle, and this narrowed clip is
  // what cuts them off.
  setClip(g, cx, cy, cw, ch);
  // Since the palette has one colour, its elements can be read as a rectangle of any shape below
  // 256 pixels, such as 100 x 2. A 20 x 13 area has 260 pixels and takes two blocks side by side.
  if (width * height < kBlock * kBlock) {
    drawRGB(g, palette, 0, cw, cx, cy, cw, ch, true, true, 0);
  } else {
    int32_t area[4];
    // Read after setClip, so the bands cover only blocks that can show. On a target with cx = -40
    // and an area starting at 0, the first column is (0 + 40) / 16 = 2, which begins at -8.
    drawableArea(g, area);
    const ds::Bands cols = ds::bandsWithin(cx, cw, kBlock, area[0], int64_t{area[0]} + area[2]);
    const ds::Bands rows = ds::bandsWithin(cy, ch, kBlock, area[1], int64_t{area[1]} + area[3]);
    for (int64_t i = cols.first; i < cols.last; ++i)
      for (int64_t j = rows.first; j < rows.last; ++j)
        drawRGB(g, palette, 0, kBlock, static_cast<int32_t>(cx + i * kBlock),
                static_cast<int32_t>(cy + j * kBlock), kBlock, kBlock, true, true, 0);
  }
  setClip(g, clip[0], clip[1], clip[2], clip[3]);
}

void OffscreenTarget::drawLineAA(Graphics* g, int32_t x1, int32_t y1, int32_t x2, int32_t y2,
                                 int32_t rgb, int32_t alpha1, int32_t alpha2) {
  // A line at exactly 45 degrees counts as y-major. The major axis has the larger difference, so
  // the minor position moves by at most one pixel a step.
  const bool xMajor = ds::abs(ds::sub(y2, y1)) < ds::abs(ds::sub(x2, x1));
  // Along the major axis: from end (a0, b0) with alpha0 to end (a1, b1).
  int32_t a0 = xMajor ? x1 : y1, b0 = xMajor ? y1 : x1, alpha0 = alpha1;
  int32_t a1 = xMajor ? x2 : y2, b1 = xMajor ? y2 : x2, alphaEnd = alpha2;
  // The loop runs upward, so the ends are exchanged together with their alphas. The end left
  // undrawn is therefore the one with the larger major coordinate, whichever way round the caller
  // gave them.
  if (a1 < a0) {
    std::swap(a0, a1);
    std::swap(b0, b1);
    std::swap(alpha0, alphaEnd);
  }
  const int32_t span = ds::sub(a1, a0);
  // A zero span means both ends coincide; it would also be the divisor below.
  if (span == 0) return;
  int32_t area[4];
  if (!drawableArea(g, area)) return;
  IntArray* scratch = ASprite::getScratchBuffer(nullptr);
  if (!ds::holds(scratch, 2)) return;
  // Slope and alpha step are 16.16 fixed point. From (0, 0) to (8, 2) the slope is 0x4000, so at x
  // = 3 minor is 0xC000: row 0 gets weight 0x3F and row 1 gets 0xC0.
  const int32_t slope = ds::div(ds::shl(ds::sub(b1, b0), 16), span);
  const int32_t alphaStep = ds::div(ds::shl(ds::sub(alphaEnd, alpha0), 16), span);
  // Steps before the drawable area along the major axis draw nothing.
  const int64_t lo = xMajor ? area[0] : area[1];
  const int64_t hi = lo + (xMajor ? area[2] : area[3]);
  const int64_t from = std::max<int64_t>(a0, lo), to = std::min<int64_t>(a1, hi);
  const int32_t skipped = static_cast<int32_t>(from - a0);
  // Start values jump ahead by the skipped steps; as the arithmetic wraps, this equals adding the
  // slope that many times.
  int32_t minor = ds::add(ds::shl(b0, 16), ds::mul(skipped, slope));
  int32_t alpha = ds::add(ds::shl(alpha0, 16), ds::mul(skipped, alphaStep));
  for (int64_t i = from; i < to; ++i) {
    const int32_t major = static_cast<int32_t>(i);
    if (xMajor) {
      drawAAStep(g, scratch, rgb, alpha, minor, major, minor >> 16, true);
    } else {
      drawAAStep(g, scratch, rgb, alpha, minor, minor >> 16, major, false);
    }
    minor = ds::add(minor, slope);
    alpha = ds::add(alpha, alphaStep);
  }
}

void OffscreenTarget::drawRectAA(Graphics* g, int32_t x, int32_t y, int32_t w, int32_t h,
                                 int32_t argb) {
  const int32_t rgb = argb & 0xFFFFFF;
  const int32_t alpha = static_cast<int32_t>(static_cast<uint32_t>(argb) >> 24);
  const int32_t right = ds::add(x, w), bottom = ds::add(y, h);
  // The sides share no corner because drawLineAA omits the larger end. For w = 3, h = 2 at (0, 0)
  // the top draws x 1 to 2, the left and right sides draw y 0 to 1, and the bottom draws x 0 to 3:
  // 10 pixels, each once.
  drawLineAA(g, ds::add(x, 1), y, right, y, rgb, alpha, alpha);
  drawLineAA(g, x, y, x, bottom, rgb, alpha, alpha);
  drawLineAA(g, right, bottom, right, y, rgb, alpha, alpha);
  drawLineAA(g, ds::add(right, 1), bottom, x, bottom, rgb, alpha, alpha);
}

Image* OffscreenTarget::toAlphaImage(Image* image) {
  if (!nullCheck(image)) return nullptr;
  const int32_t w = image->getWidth(), h = image->getHeight();
  if (w <= 0 || h <= 0) return nullptr;
  const int64_t count = int64_t{w} * h;
  if (count > INT32_MAX) return nullptr;
  Image* copy = Image::createImage(w, h);
  if (!copy) return nullptr;
  Graphics* cg = copy->getGraphics();
  if (!cg) return nullptr;
  // Magenta goes down first so that it shows through wherever the image is transparent, and the
  // loop below then clears both kinds of pixel by one test.
  cg->setColor(0xFF00FF);
  cg->fillRect(0, 0, w, h);
  cg->drawImage(image, 0, 0, raster::TOP | raster::LEFT);
  IntArray* px = ASprite::getScratchBuffer(nullptr);
  // The scratch buffer is used when it is long enough; a larger image gets an array of its own.
  if (!px || px->length < count) px = IntArray::newArray(static_cast<int32_t>(count));
  if (!px) return nullptr;
  copy->getRGB(px, 0, w, 0, 0, w, h);
  int32_t* e = px->elements();
  // Only the colour bits are compared, so the alpha that getRGB reports plays no part.
  for (int64_t i = 0; i < count; ++i)
    if ((e[i] & 0xFFFFFF) == 0xFF00FF) e[i] = 0x00FF00FF;
  return Image::createRGBImage(px, w, h, true);
}
