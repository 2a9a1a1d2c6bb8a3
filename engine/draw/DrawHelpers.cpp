/*
 * Draws translucent fills, gradients, ellipses, bars and a slider on a Graphics, and turns ARGB
 * pixel buffers. The fills write rows of colour into one strip buffer kept in the static store,
 * then draw it band by band under a clip that cuts out the wanted rectangle. An image made from
 * that strip is kept for repeated fills in one colour, so the other writers of the strip must
 * clear the image reference. initDrawingStatics has to run before the fills, and linkGameFlow
 * before the helpers that fetch their own Graphics can draw.
 */
#include "engine/draw/DrawHelpers.h"

#include <algorithm>

#include "engine/draw/DrawSupport.h"
#include "engine/draw/OffscreenTarget.h"
#include "engine/effects/PixelEffects.h"
#include "engine/math/FixedMath.h"
#include "platform/lcdui/javax_microedition_lcdui_Graphics.h"
#include "platform/lcdui/javax_microedition_lcdui_Image.h"
#include "runtime/core/Array.h"
#include "runtime/core/Log.h"
#include "runtime/core/StaticClass.h"

using Graphics = javax_microedition_lcdui_Graphics;
using Image = javax_microedition_lcdui_Image;
namespace ds = drawsupport;

namespace {

// The words that hold runtime objects, declared before any start-up.
const struct Registrar {
  // Runs during static initialisation. Only words holding objects are listed; the width, height
  // and colour words hold plain ints and must stay out. A new reference word has to be added here
  // as well.
  Registrar() {
    StaticClass::declareReferenceWords({DrawHelpers::kStripBufferWord, DrawHelpers::kStripImageWord,
                                        DrawHelpers::kGradientColumnWord,
                                        DrawHelpers::kFlatPaletteWord});
  }
} registrar;

StaticClass* statics() { return StaticClass::getInstance(); }

// Zero-initialised, so each accessor is null until linkGameFlow copies a link in.
DrawHelpers::GameFlowLink gLink{};

constexpr int32_t kTopLeft = raster::TOP | raster::LEFT;

void fullScreenClip(Graphics* g) {
  g->setClip(0, 0, DrawHelpers::kScreenWidth, DrawHelpers::kScreenHeight);
}

// The four channels of an ARGB colour, alpha first.
struct Channels {
  int32_t c[4];
  // Goes through unsigned so that a set alpha bit isn't smeared by the shift: 0x80FF4000 gives
  // 128, 255, 64, 0.
  explicit Channels(int32_t argb) {
    const uint32_t v = static_cast<uint32_t>(argb);
    for (int i = 0; i < 4; ++i) c[i] = static_cast<int32_t>((v >> (24 - 8 * i)) & 0xFF);
  }
};

// A channel ramp in 8.8 fixed point: acc = start << 8, step = ((end - start)
// << 8) / rows; the value after k + 1 steps is ((acc + 128) >> 8) AND 255.
struct Ramp {
  int32_t acc[4], step[4];
  // rows must not be 0, and both callers see to that. A channel going from 0 to 255 over 480 rows
  // has step 65280 / 480 = 136: one step gives (136 + 128) >> 8 = 1, and 480 steps give 255.
  Ramp(int32_t argb1, int32_t argb2, int32_t rows) {
    const Channels from(argb1), to(argb2);
    for (int i = 0; i < 4; ++i) {
      acc[i] = from.c[i] << 8;
      step[i] = ds::div(ds::shl(to.c[i] - from.c[i], 8), rows);
    }
  }
  // The packed colour after `steps` more steps (Java's int accumulator wraps).
  int32_t colourAfter(int64_t steps) const {
    uint32_t out = 0;
    for (int i = 0; i < 4; ++i) {
      // One multiplication replaces `steps` additions, so a band can start at any row without
      // walking the rows above it. Unsigned arithmetic wraps modulo 2^32, just as repeated int
      // additions would, and the AND with 255 keeps a channel out of its neighbours.
      const uint32_t a = static_cast<uint32_t>(acc[i]) +
                         static_cast<uint32_t>(steps) * static_cast<uint32_t>(step[i]);
      out |= (((a + 128u) >> 8) & 0xFFu) << (24 - 8 * i);
    }
    return static_cast<int32_t>(out);
  }
};

// The Graphics' clip in caller coordinates as [x1, x2) x [y1, y2).
struct Span {
  // 64 bits wide, so adding a width to a clip position can't overflow.
  int64_t x1, y1, x2, y2;
};
Span clipOf(Graphics* g) {
  const int64_t x = g->getClipX(), y = g->getClipY();
  return {x, y, x + g->getClipWidth(), y + g->getClipHeight()};
}

// The nested bars of a glowing bar along one axis: bar i (0 <= i < half)
// covers [centre - half + i, centre + half - i) and is drawn by `draw(i,
// colour)`. Each bar covers the next one but its two end pixels, so a bar
// whose end pixels both lie outside the clip [clipLo, clipHi) is painted over
// wherever it shows: only the others are drawn, in the same order.
template <class Draw>
void nestedBars(int32_t centre, int32_t half, int64_t clipLo, int64_t clipHi, Draw draw) {
  // Also keeps the colour formula below from dividing by zero.
  if (half <= 0) return;
  const int64_t lo = int64_t{centre} - half, last = int64_t{centre} + half - 1;
  // The bars whose first end pixel (lo + i), then whose second (last - i),
  // lies in the clip; each range is at most the clip wide.
  int64_t from[2] = {clipLo - lo, last - (clipHi - 1)};
  // With centre 100, half 50 and clip [60, 70), lo is 50 and last is 149. The first range is 10 to
  // 19; the second is 80 to 89, which the clamp to 49 leaves empty. Ten bars are drawn instead of
  // fifty.
  int64_t to[2] = {clipHi - 1 - lo, last - clipLo};
  for (int r = 0; r < 2; ++r) {
    from[r] = std::max<int64_t>(from[r], 0);
    to[r] = std::min<int64_t>(to[r], int64_t{half} - 1);
  }
  // The range that starts lower goes first, because bars must be drawn in rising order: each inner
  // bar paints over the middle of the one before.
  if (from[1] < from[0]) {
    std::swap(from[0], from[1]);
    std::swap(to[0], to[1]);
  }
  int64_t next = 0;  // the first bar not yet drawn
  for (int r = 0; r < 2; ++r) {
    // Starting at `next` keeps a bar that lies in both ranges from being drawn twice. With the
    // whole bar inside the clip both ranges are 0 to half - 1, and the second pass draws nothing.
    for (int64_t i = std::max(from[r], next); i <= to[r]; ++i) {
      const int32_t k = static_cast<int32_t>(i);
      // Runs from red 0xEC1500 at the rim towards near-white at the centre. As k stays below half,
      // the channels stay under 255, 246 and 243 and never carry into each other: half = 50, k =
      // 49 adds 18, 220 and 238, giving 0xFEF1EE.
      const int32_t colour =
          ds::add(ds::add(ds::add(0xEC1500, ds::shl(ds::div(ds::mul(k, 19), half), 16)),
                          ds::shl(ds::div(ds::mul(k, 225), half), 8)),
                  ds::div(ds::mul(k, 243), half));
      draw(k, colour);
      next = i + 1;
    }
  }
}

}  // namespace

// ---- statics ------------------------------------------------------------------------------------

void DrawHelpers::initDrawingStatics() {
  StaticClass* s = statics();
  if (!s) return;
  s->setInt(kStripWidthWord, kScreenWidth);
  // 800 * 48 = 38400 elements, which is also the largest pixel area that fillTranslucentEllipse
  // accepts.
  s->setRef(kStripBufferWord, IntArray::newArray(kScreenWidth * kStripRows));
  s->setRef(kStripImageWord, nullptr);
  s->setInt(kGradientHeightWord, kScreenHeight);
  s->setRef(kGradientColumnWord, nullptr);
  s->setInt(kFlatColourWord, 0);
  s->setRef(kFlatPaletteWord, nullptr);
  PixelEffects::resetStatics();
}

void DrawHelpers::linkGameFlow(const GameFlowLink& link) { gLink = link; }
Graphics* DrawHelpers::graphics() { return gLink.graphics ? gLink.graphics() : nullptr; }
Graphics* DrawHelpers::frameGraphics() {
  return gLink.frameGraphics ? gLink.frameGraphics() : nullptr;
}

int32_t DrawHelpers::stripWidth() { return statics()->getInt(kStripWidthWord); }
IntArray* DrawHelpers::stripBuffer() { return statics()->getObject<IntArray>(kStripBufferWord); }
Image* DrawHelpers::stripImage() { return statics()->getObject<Image>(kStripImageWord); }
int32_t DrawHelpers::gradientHeight() { return statics()->getInt(kGradientHeightWord); }
// Null until fillGradient has built the column once.
IntArray* DrawHelpers::gradientColumn() {
  return statics()->getObject<IntArray>(kGradientColumnWord);
}
int32_t DrawHelpers::flatColour() { return statics()->getInt(kFlatColourWord); }
IntArray* DrawHelpers::flatPalette() { return statics()->getObject<IntArray>(kFlatPaletteWord); }

// ---- translucent rectangles and gradients ---------------------------------------------------

void DrawHelpers::fillRectTranslucent(Graphics* g, int32_t x, int32_t y, int32_t w, int32_t h,
                                      int32_t argb) {
  IntArray* strip = stripBuffer();
  const int32_t width = stripWidth();
  // Checked before anything changes, so a refused call leaves the clip and the cached image as
  // they were.
  if (!nullCheck(g) || !ds::holds(strip, int64_t{width} * kStripRows)) return;
  StaticClass* s = statics();
  Image* image = stripImage();
  // The first element serves as the cache key, which works because the other writers of the strip
  // null the image. The image test comes first because a fresh strip could match argb = 0 with no
  // image made yet.
  if (!image || strip->length == 0 || strip->elements()[0] != argb) {
    // The old image is released before its replacement is created. If creation yields null, the
    // word stays null and the next call tries again.
    s->setRef(kStripImageWord, nullptr);
    std::fill_n(strip->elements(), int64_t{width} * kStripRows, argb);
    image = Image::createRGBImage(strip, width, kStripRows, true);
    s->setRef(kStripImageWord, image);
  }
  // The image spans the full strip width and is drawn at x = 0, so this clip alone gives the
  // rectangle its left and right edges. It must be set before clipOf reads it back.
  g->setClip(x, y, w, h);
  if (image) {
    const Span clip = clipOf(g);
    // Only bands that meet the clip are drawn. For y = 10 and h = 100 they start at rows 10, 58
    // and 106, and the clip cuts the last one off at 110.
    const ds::Bands rows = ds::bandsWithin(y, h, kStripRows, clip.y1, clip.y2);
    for (int64_t k = rows.first; k < rows.last; ++k)
      g->drawImage(image, 0, static_cast<int32_t>(y + k * kStripRows), kTopLeft);
  }
  fullScreenClip(g);
}

void DrawHelpers::fillGradientRect(Graphics* g, int32_t x, int32_t y, int32_t w, int32_t h,
                                   int32_t argb1, int32_t argb2, int32_t vertical) {
  IntArray* strip = stripBuffer();
  const int32_t width = stripWidth();
  if (!nullCheck(g) || !ds::holds(strip, int64_t{width} * kStripRows)) return;
  // Set even for an empty rectangle, since the reset at the end runs either way.
  g->setClip(x, y, w, h);
  if (w > 0 && h > 0) {
    const Span clip = clipOf(g);
    const ds::Bands rows = ds::bandsWithin(y, h, kStripRows, clip.y1, clip.y2);
    // The strip now holds something else: the next translucent fill rebuilds
    // its image.
    statics()->setRef(kStripImageWord, nullptr);
    int32_t* px = strip->elements();
    if (vertical == 1) {
      // Dividing by h is fine here because the enclosing test has ruled out h <= 0.
      const Ramp ramp(argb1, argb2, h);
      for (int64_t k = rows.first; k < rows.last; ++k) {
        // The rows differ from band to band, so the strip is refilled before each draw. Row r of
        // band k lies k * 48 + r rows down: k = 2, r = 3 takes 100 steps. Rows past h are computed
        // too, but the clip hides them.
        for (int32_t r = 0; r < kStripRows; ++r)
          std::fill_n(px + int64_t{r} * width, width, ramp.colourAfter(k * kStripRows + r + 1));
        g->drawRGB(strip, 0, width, x, static_cast<int32_t>(y + k * kStripRows), width, kStripRows,
                   true);
      }
    } else if (rows.first < rows.last) {
      const Channels from(argb1), to(argb2);
      // Going from 200 to 100 over w = 50, column 25 gets 200 - 25 * 100 / 50 = 150. The loop
      // covers the whole strip width, so columns from w on run past the end colour; the clip hides
      // them.
      for (int32_t j = 0; j < width; ++j) {
        int32_t c[4];
        for (int i = 0; i < 4; ++i)
          c[i] = ds::sub(from.c[i], ds::div(ds::mul(j, from.c[i] - to.c[i]), w));
        // Columns beyond w can give channels below 0 or above 255; the masks stop those from
        // spilling into the other channels.
        px[j] = static_cast<int32_t>(
            static_cast<uint32_t>(c[0]) << 24 | (static_cast<uint32_t>(c[1]) << 16 & 0xFF0000u) |
            (static_cast<uint32_t>(c[2]) << 8 & 0xFF00u) | (static_cast<uint32_t>(c[3]) & 0xFFu));
      }
      // Every row of a horizontal gradient is alike, so one filled strip serves all the bands.
      for (int32_t r = 1; r < kStripRows; ++r) std::copy_n(px, width, px + int64_t{r} * width);
      for (int64_t k = rows.first; k < rows.last; ++k)
        g->drawRGB(strip, 0, width, x, static_cast<int32_t>(y + k * kStripRows), width, kStripRows,
                   true);
    }
  }
  fullScreenClip(g);
}

void DrawHelpers::fillEllipseMask(IntArray* buffer, int32_t w, int32_t h, int32_t argb) {
  if (w <= 0 || h <= 0) return;
  if (!ds::holds(buffer, int64_t{w} * h)) return;
  const int32_t a = w / 2, b = h / 2;
  // The test dy * dy * aa + dx * dx * bb <= aa * bb needs no division. For 20 x 10 the limit is
  // 100 * 25 = 2500: the top middle pixel gives exactly 2500 and is inside, the corner gives 5000
  // and is outside. An ellipse that fits the 38400-element strip has a * b <= 9600, so these
  // products stay within an int.
  const int32_t aa = ds::mul(a, a), bb = ds::mul(b, b), limit = ds::mul(aa, bb);
  int32_t* px = buffer->elements();
  for (int32_t i = 0; i < h; ++i) {
    const int32_t rowTerm = ds::mul(ds::mul(i - b, i - b), aa);
    for (int32_t j = 0; j < w; ++j) {
      const int32_t d = ds::add(rowTerm, ds::mul(ds::mul(j - a, j - a), bb));
      // Outside pixels are written as well, with alpha 0; otherwise an earlier fill left in the
      // strip would show through.
      px[int64_t{i} * w + j] = d <= limit ? argb : 0x00FFFFFF;
    }
  }
}

void DrawHelpers::fillTranslucentEllipse(Graphics* g, int32_t x, int32_t y, int32_t w, int32_t h,
                                         int32_t argb) {
  if (!nullCheck(g)) return;
  // Compares areas, not widths: 240 x 160 fills the strip exactly, 240 x 161 is turned away.
  if (int64_t{stripWidth()} * kStripRows < int64_t{w} * h) return;
  IntArray* strip = stripBuffer();
  g->setClip(x, y, w, h);
  statics()->setRef(kStripImageWord, nullptr);
  // The mask is packed with w pixels to a row rather than the strip width, so the draw below
  // passes w as its row length.
  fillEllipseMask(strip, w, h, argb);
  OffscreenTarget::drawRGB(g, strip, 0, w, x, y, w, h, true, true, 0);
  fullScreenClip(g);
}

void DrawHelpers::fillGradient(Graphics* g, int32_t x, int32_t y, int32_t w, int32_t h,
                               int32_t argb1, int32_t argb2, bool drawOnly) {
  const int32_t rows = gradientHeight();
  // Build and draw are separate calls, so a column built once can be drawn many times. The build
  // path never touches g.
  if (!drawOnly) {
    if (h == 0 || rows < 0) return;
    IntArray* column = gradientColumn();
    if (!column) {
      column = IntArray::newArray(kGradientColumnWidth * rows);
      statics()->setRef(kGradientColumnWord, column);
    }
    if (!ds::holds(column, int64_t{kGradientColumnWidth} * rows)) return;
    const Ramp ramp(argb1, argb2, h);
    int32_t* px = column->elements();
    // All rows of the column are filled, whatever h is. With h = 480 the last row has taken all
    // 480 steps; with a smaller h the ramp runs on past the end colour and wraps within each
    // channel.
    for (int32_t r = 0; r < rows; ++r)
      std::fill_n(px + int64_t{r} * kGradientColumnWidth, kGradientColumnWidth,
                  ramp.colourAfter(int64_t{r} + 1));
    return;
  }
  if (!nullCheck(g)) return;
  g->setClip(x, y, w, h);
  // Without a built column only the clip is set and reset.
  if (IntArray* column = gradientColumn()) {
    int32_t area[4];
    if (OffscreenTarget::drawableArea(g, area)) {
      // The columns are limited to the horizontal extent of the drawable area, area[0] to area[0]
      // + area[2]. They are drawn from row 0, so y only chooses which rows of the gradient show
      // and doesn't shift the colours.
      const ds::Bands cols =
          ds::bandsWithin(x, w, kGradientColumnWidth, area[0], int64_t{area[0]} + area[2]);
      for (int64_t k = cols.first; k < cols.last; ++k)
        OffscreenTarget::drawRGB(g, column, 0, kGradientColumnWidth,
                                 static_cast<int32_t>(x + k * kGradientColumnWidth), 0,
                                 kGradientColumnWidth, rows, true, true, 0);
    }
  }
  fullScreenClip(g);
}

// ---- bars, slider, border ---------------------------------------------------------------------

void DrawHelpers::drawGradientBarH(Graphics* g, int32_t x, int32_t y, int32_t half, int32_t tick) {
  if (!nullCheck(g)) return;
  g->setColor(0x55000A);
  // A dark ground one pixel larger on each side than the bars: x = 100 and half = 50 give 102
  // pixels from 49, round bars that start at 50.
  g->fillRect(ds::sub(ds::sub(x, half), 1), ds::sub(y, 1), ds::add(ds::mul(2, half), 2), 12);
  // This helper sets no clip of its own; the caller's clip decides which bars are worth drawing.
  const Span clip = clipOf(g);
  nestedBars(x, half, clip.x1, clip.x2, [&](int32_t i, int32_t colour) {
    g->setColor(colour);
    g->fillRect(ds::add(ds::sub(x, half), i), y, ds::sub(ds::mul(2, half), ds::mul(2, i)), 10);
  });
  // Integer division drops the fraction towards zero: tick 250 lies 25 pixels right of the centre,
  // tick -15 one pixel left.
  const int32_t m = ds::add(x, tick / 10);
  g->setColor(0x552E00);
  // The marker is three nested rectangles, 5, 3 and 1 pixels wide, drawn from the outside in, so
  // the dark edge has to come first.
  g->fillRect(ds::sub(m, 2), ds::sub(y, 3), 5, 16);
  g->setColor(0xFFFF8A);
  g->fillRect(ds::sub(m, 1), ds::sub(y, 2), 3, 14);
  g->setColor(0xFFFFFF);
  g->fillRect(m, ds::sub(y, 1), 1, 12);
}

// The horizontal bar with its axes swapped: x is now the left edge, y the centre, and a positive
// tick moves the marker down. A change to either function's colours or sizes belongs in both.
void DrawHelpers::drawGradientBarV(Graphics* g, int32_t x, int32_t y, int32_t half, int32_t tick) {
  if (!nullCheck(g)) return;
  g->setColor(0x55000A);
  g->fillRect(ds::sub(x, 1), ds::sub(ds::sub(y, half), 1), 12, ds::add(ds::mul(2, half), 2));
  const Span clip = clipOf(g);
  nestedBars(y, half, clip.y1, clip.y2, [&](int32_t i, int32_t colour) {
    g->setColor(colour);
    g->fillRect(x, ds::add(ds::sub(y, half), i), 10, ds::sub(ds::mul(2, half), ds::mul(2, i)));
  });
  const int32_t m = ds::add(y, tick / 10);
  g->setColor(0x552E00);
  g->fillRect(ds::sub(x, 3), ds::sub(m, 2), 16, 5);
  g->setColor(0xFFFF8A);
  g->fillRect(ds::sub(x, 2), ds::sub(m, 1), 14, 3);
  g->setColor(0xFFFFFF);
  g->fillRect(ds::sub(x, 1), m, 12, 1);
}

void DrawHelpers::drawSliderBar(Graphics* g, int32_t x, int32_t y, int32_t length, int32_t fill,
                                int32_t vertical) {
  if (!nullCheck(g)) return;
  fullScreenClip(g);
  // drawRect covers length + 1 pixels, which leaves length - 1 between the frame lines. For length
  // 100 a full horizontal fill covers x - 49 to x + 49 and leaves the frame visible.
  fill = std::min(fill, ds::sub(length, 1));
  const int32_t half = length / 2;
  g->setColor(0xFFFFFF);
  if (vertical == 1) {
    g->drawRect(x, ds::sub(y, half), 5, length);
    g->setColor(0xFF0000);
    // Measured back from the bottom, so a growing fill rises while its lower end stays put.
    g->fillRect(ds::add(x, 1), ds::sub(ds::add(y, half), fill), 4, fill);
  } else {
    g->drawRect(ds::sub(x, half), y, length, 5);
    g->setColor(0xFF0000);
    g->fillRect(ds::add(ds::sub(x, half), 1), ds::add(y, 1), fill, 4);
  }
}

void DrawHelpers::drawDebugFrame() {
  Graphics* g = graphics();
  if (!nullCheck(g)) return;
  const int32_t b = gLink.debugBorderWidth ? gLink.debugBorderWidth() : 0;
  fullScreenClip(g);
  g->setColor(0xFF0000);
  g->fillRect(0, 0, kScreenWidth, b);
  g->fillRect(0, ds::sub(kScreenHeight, b), kScreenWidth, b);
  g->fillRect(0, 0, b, kScreenHeight);
  g->fillRect(ds::sub(kScreenWidth, b), 0, b, kScreenHeight);
}

void DrawHelpers::setFlatPalette(int32_t argb) {
  StaticClass* s = statics();
  IntArray* palette = flatPalette();
  // The palette is tested as well as the colour, because the colour word starts at 0 and would
  // match argb = 0 before there is a palette.
  if (palette && argb == flatColour()) return;
  s->setInt(kFlatColourWord, argb);
  if (!palette) {
    palette = IntArray::newArray(kFlatPaletteSize);
    s->setRef(kFlatPaletteWord, palette);
  }
  if (!ds::holds(palette, kFlatPaletteSize)) return;
  std::fill_n(palette->elements(), kFlatPaletteSize, argb);
}

void DrawHelpers::setClip(int32_t x, int32_t y, int32_t w, int32_t h) {
  Graphics* g = graphics();
  if (!nullCheck(g)) return;
  // The given clip stays in force afterwards, unlike in the fills above.
  g->setClip(x, y, w, h);
}

int32_t DrawHelpers::writeByteAt(ByteArray* bytes, int32_t position, int32_t value) {
  // Only the low 8 bits are kept, so 200 is stored as -56. Returning the next position lets
  // callers chain writes.
  ByteArray::set(bytes, position, static_cast<int8_t>(value));
  return ds::add(position, 1);
}

// ---- rotation -------------------------------------------------------------------------------

IntArray* DrawHelpers::rotatePixels(IntArray* src, int32_t w, int32_t h, int32_t cx, int32_t cy,
                                    int32_t angle, IntArray* out) {
  if (w < 0 || h < 0) {
    Log::print("cGame::rotatePixels: size %d x %d", w, h);
    return nullptr;
  }
  if (!ds::holds(src, int64_t{w} * h) || !ds::holds(out, 4)) return nullptr;
  const int64_t side = int64_t{w} + h;
  // Computed in 64 bits so that the product itself can't overflow. The largest side that passes is
  // 46340.
  if (side * side > INT32_MAX) {
    Log::print("cGame::rotatePixels: a square of side %lld does not fit",
               static_cast<long long>(side));
    return nullptr;
  }
  using ds::add, ds::mul, ds::sub;
  // w + h is never shorter than the source's diagonal, so the turned picture fits the square at
  // any angle.
  const int32_t n = static_cast<int32_t>(side);
  // The sine, taken from the cosine table as cos(quarter - angle). Both factors are scaled by 256.
  const int32_t s = FixedMath::cos(sub(FixedMath::angleQuarter, angle));
  const int32_t c = FixedMath::cos(angle);
  const int32_t dx = sub(w / 2, cx), dy = sub(h / 2, cy);
  // (o, m) is the result pixel on which the pivot lands, chosen so that the middle of the turned
  // source falls on the middle of the square. For a 10 x 10 source with its pivot at (0, 0), c =
  // 256 and s = 0, n is 20 and both o and m are 10 - 5 = 5.
  const int32_t m = sub(add(n / 2, cy), sub(add(mul(dy, c), mul(cy, 256)), mul(dx, s)) >> 8);
  const int32_t o = sub(add(n / 2, cx), add(add(mul(dx, c), mul(dy, s)), mul(cx, 256)) >> 8);
  IntArray* result = IntArray::newArray(mul(n, n));
  // `out` is filled in only after this test, so a failed allocation leaves the caller's values
  // alone.
  if (!result) return nullptr;
  IntArray::set(out, 0, sub(0, o));
  IntArray::set(out, 1, sub(0, m));
  IntArray::set(out, 2, n);
  IntArray::set(out, 3, n);
  // Source position of result pixel (0, 0), and its steps, in 16.16.
  int32_t rowX = ds::shl(sub(add(mul(s, m), mul(cx, 256)), mul(c, o)), 8);
  // In the example above both start values are -5 * 65536, so result pixel (5, 5) reads source
  // pixel (0, 0).
  int32_t rowY = ds::shl(sub(sub(mul(cy, 256), mul(s, o)), mul(c, m)), 8);
  const int32_t stepX = mul(c, 256), stepY = mul(s, 256);
  // Read after the allocations above.
  const int32_t* from = src->elements();
  int32_t* to = result->elements();
  // Walks the result and looks up a source pixel for each place, so the turned picture has no
  // holes, as copying source pixels forward could leave.
  for (int32_t r = 0; r < n; ++r) {
    int32_t px = rowX, py = rowY;
    for (int32_t col = 0; col < n; ++col) {
      // The shift rounds down, so -0.5 becomes -1 and fails the range test instead of repeating
      // column or row 0.
      const int32_t sx = px >> 16, sy = py >> 16;
      if (sx >= 0 && sx < w && sy >= 0 && sy < h)
        to[int64_t{r} * n + col] = from[int64_t{sy} * w + sx];
      px = add(px, stepX);
      py = add(py, stepY);
    }
    // One row down in the result is a step at right angles to the column step: (-stepY, stepX) in
    // the source.
    rowX = sub(rowX, stepY);
    rowY = add(rowY, stepX);
  }
  return result;
}
