// The game's drawing helpers against per-pixel references drawn one pixel at
// a time: translucent rectangles (opaque, 4-bit alpha, keyed), gradients in
// both directions across strips, ellipses, the gradient column, the glowing
// bars under clips that cut them, the slider and the debug border; the
// full-screen clip each leaves; the rotation of a buffer; bad arguments.
#include <algorithm>
#include <climits>
#include <cmath>
#include <numbers>

#include "engine/math/FixedMath.h"
#include "tests/support/engine/DrawTestSupport.h"

namespace drawtest {
namespace {

class DrawHelpersTest : public DrawTest {};

// ---- translucent rectangles ---------------------------------------------------------------

struct RectCase {
  const char* name;
  int32_t x, y, w, h;
  uint32_t argb;
  int32_t tx, ty;  // translation of the Graphics
};

// What a pixel inside the rectangle becomes: opaque colours are drawn as
// they are, translucent ones as ARGB4444 (4-bit channels, alpha nibble * 17).
uint32_t asDrawn(uint32_t argb) {
  // For 0x80FF8040 the alpha nibble 8 becomes 8 * 17 = 0x88, and the colour becomes 0xF08040,
  // giving 0x88F08040. The colour channels keep their high nibble with zeros below it; only alpha
  // is spread over the full range.
  const uint32_t a = argb >> 24;
  if (a == 255 || a == 0) return argb;
  return ((a >> 4) * 17) << 24 | (argb & 0xF0F0F0);
}

TEST_F(DrawHelpersTest, FillRectTranslucentMatchesThePerPixelBlend) {
  // A strip has 48 rows, so the 110 rows of "several strips" need three passes (48, 48 and 14) and
  // the 60 rows of "translated" need two. A gap or an overlap between passes would show in the
  // blended pixels.
  const RectCase cases[] = {
      {"opaque", 3, 4, 20, 10, 0xFF123456, 0, 0},
      {"half alpha", 3, 4, 20, 10, 0x80FF8040, 0, 0},
      {"alpha 0 draws nothing", 0, 0, 64, 40, 0x00FFFFFF, 0, 0},
      {"past the image edges", -5, -7, 30, 100, 0xC0204080, 0, 0},
      {"several strips", 2, 1, 50, 110, 0x40A0B0C0, 0, 0},
      {"translated", 3, 4, 20, 60, 0x80FF8040, 7, -3},
      {"empty", 10, 10, 0, 5, 0xFF000000, 0, 0},
  };
  for (const RectCase& c : cases) {
    SCOPED_TRACE(c.name);
    Image* image = patterned(64, 120);
    Reference ref(patterned(64, 120));
    Graphics* g = image->getGraphics();
    g->translate(c.tx, c.ty);
    DrawHelpers::fillRectTranslucent(g, c.x, c.y, c.w, c.h, static_cast<int32_t>(c.argb));
    // Walks the whole rectangle, including the part outside the image, and leaves the cutting to
    // put. The coordinates become absolute here because the reference has no translation.
    for (int32_t y = c.y; y < c.y + c.h; ++y)
      for (int32_t x = c.x; x < c.x + c.w; ++x) ref.put(x + c.tx, y + c.ty, asDrawn(c.argb));
    EXPECT_EQ(pixels(image), pixels(ref.image));
    EXPECT_EQ(clipOf(g), fullScreenClipOf(g));
  }
}

TEST_F(DrawHelpersTest, TheStripImageIsKeptWhileTheColourStaysAndRebuiltAfterOtherWriters) {
  Image* image = patterned(40, 30);
  Graphics* g = image->getGraphics();
  DrawHelpers::fillRectTranslucent(g, 0, 0, 5, 5, 0x80102030);
  Image* first = DrawHelpers::stripImage();
  ASSERT_NE(first, nullptr);
  DrawHelpers::fillRectTranslucent(g, 5, 5, 5, 5, 0x80102030);
  // The same object is expected, not just an equal one: a repeated colour must not build a new
  // image.
  EXPECT_EQ(DrawHelpers::stripImage(), first);
  DrawHelpers::fillRectTranslucent(g, 5, 5, 5, 5, 0x80302010);
  EXPECT_NE(DrawHelpers::stripImage(), first);

  // A gradient whose first column happens to be the next colour: the strip
  // holds the gradient, so the rectangle must not reuse the old image.
  const int32_t colourB = static_cast<int32_t>(0xFF00FF00u);
  DrawHelpers::fillRectTranslucent(g, 0, 0, 40, 30, static_cast<int32_t>(0xFFFF0000u));
  // A 1 x 1 gradient is enough to overwrite the start of the strip buffer that the red fill left
  // behind.
  DrawHelpers::fillGradientRect(g, 0, 0, 1, 1, colourB, colourB, 0);
  EXPECT_EQ(IntArray::get(DrawHelpers::stripBuffer(), 0), colourB);
  DrawHelpers::fillRectTranslucent(g, 0, 0, 40, 30, colourB);
  // The last pixel, column 39 of row 29, lies outside the single column the gradient was asked
  // for. It was red after the first fill, so green here means the strip was refilled.
  EXPECT_EQ(pixels(image)[40 * 30 - 1], 0xFF00FF00u);
}

// ---- gradients ------------------------------------------------------------------------------

struct GradientCase {
  const char* name;
  int32_t x, y, w, h;
  uint32_t from, to;
  // Only the value 1 means vertical; the case below that passes 2 expects a horizontal ramp.
  int32_t vertical;
  int32_t tx, ty;
};

// Channel c (alpha 0 .. blue 3) of an ARGB colour.
int32_t channelOf(uint32_t argb, int c) {
  return static_cast<int32_t>((argb >> (24 - 8 * c)) & 0xFF);
}

// The colour of rectangle pixel (j, k) of a gradient, from its description.
uint32_t gradientAt(const GradientCase& c, int32_t j, int32_t k) {
  uint32_t out = 0;
  for (int ch = 0; ch < 4; ++ch) {
    const int32_t s = channelOf(c.from, ch), e = channelOf(c.to, ch);
    int32_t v;
    if (c.vertical == 1) {
      // Fixed point with 8 fraction bits. Red from 16 to 240 over 100 rows gives 224 * 256 / 100 =
      // 573. The truncation matters for falling ramps, where rounding down would give a steeper
      // step.
      const int32_t step = ((e - s) * 256) / c.h;  // truncated toward zero
      // k + 1 means row 0 is already one step past the start: (4096 + 573 + 128) >> 8 = 18, not
      // 16. Row 99 gives 61524 >> 8 = 240, the end value. The mask lets a row beyond the end wrap
      // instead of stopping, which the gradient column test uses.
      v = ((s * 256 + (k + 1) * step + 128) >> 8) & 255;
    } else {
      // Starts exactly at the first colour but stops short of the second. Alpha 170 to 0 over 50
      // columns gives 170 - 85 = 85 at column 25 and 170 - 166 = 4 at column 49.
      v = s - (j * (s - e)) / c.w;
    }
    out |= static_cast<uint32_t>(v & 255) << (24 - 8 * ch);
  }
  return out;
}

TEST_F(DrawHelpersTest, FillGradientRectMatchesThePerPixelRamp) {
  // The tall vertical cases cross strip boundaries, so a ramp that began again in each strip would
  // differ from the reference. The falling one has negative steps, and the first one fades to
  // alpha 0 while its colour stays.
  const GradientCase cases[] = {
      {"horizontal fade", 2, 3, 50, 20, 0xAACE1800, 0x00CE1800, 0, 0, 0},
      {"horizontal colours", 0, 0, 64, 30, 0xFF0000FF, 0xFFFF0000, 2, 0, 0},
      {"vertical over strips", 1, 2, 40, 100, 0xFF102030, 0xFFF0E0D0, 1, 0, 0},
      {"vertical falling", 1, 2, 40, 70, 0xFFFFFFFF, 0x20000000, 1, 0, 0},
      {"translated and cut", -10, -5, 60, 90, 0xC0FF0000, 0xC00000FF, 1, 5, 9},
  };
  for (const GradientCase& c : cases) {
    SCOPED_TRACE(c.name);
    Image* image = patterned(64, 120);
    Reference ref(patterned(64, 120));
    Graphics* g = image->getGraphics();
    g->translate(c.tx, c.ty);
    DrawHelpers::fillGradientRect(g, c.x, c.y, c.w, c.h, static_cast<int32_t>(c.from),
                                  static_cast<int32_t>(c.to), c.vertical);
    for (int32_t k = 0; k < c.h; ++k)
      for (int32_t j = 0; j < c.w; ++j)
        ref.put(c.x + j + c.tx, c.y + k + c.ty, gradientAt(c, j, k));
    EXPECT_EQ(pixels(image), pixels(ref.image));
    EXPECT_EQ(clipOf(g), fullScreenClipOf(g));
  }
}

TEST_F(DrawHelpersTest, HorizontalGradientColumnsFadeAsTheGameUsesThem) {
  Graphics* g = patterned(8, 8)->getGraphics();
  // The image is just 8 x 8. The test reads the strip buffer instead, which must hold the full 254
  // columns whatever part of them reaches the image.
  DrawHelpers::fillGradientRect(g, 0, 0, 254, 50, static_cast<int32_t>(0xAACE1800u), 0x00CE1800, 0);
  IntArray* strip = DrawHelpers::stripBuffer();
  EXPECT_EQ(static_cast<uint32_t>(IntArray::get(strip, 0)), 0xAACE1800u);
  // Column 127 is half of 254, so alpha is 170 - 127 * 170 / 254 = 170 - 85 = 85, or 0x55.
  EXPECT_EQ(static_cast<uint32_t>(IntArray::get(strip, 127)) >> 24, 0x55u);
  // 253 * 170 / 254 truncates to 169, which leaves 1: the last column is still not fully
  // transparent.
  EXPECT_EQ(static_cast<uint32_t>(IntArray::get(strip, 253)) >> 24, 1u);
  // Every row of the strip is row 0.
  EXPECT_EQ(IntArray::get(strip, 47 * DrawHelpers::stripWidth() + 127), IntArray::get(strip, 127));
}

TEST_F(DrawHelpersTest, GradientsOfNoSizeDrawNothingAndStillLeaveTheFullScreenClip) {
  for (auto [w, h] : {std::pair{0, 10}, {10, 0}, {-4, 10}, {10, -4}}) {
    Image* image = patterned(20, 20);
    Graphics* g = image->getGraphics();
    // A small clip is set first, so a call that returned early without touching the clip would be
    // noticed. Zero sizes need care because the ramp formulas divide by the width or the height.
    g->setClip(1, 1, 2, 2);
    for (int32_t vertical : {0, 1})
      DrawHelpers::fillGradientRect(g, 2, 2, w, h, static_cast<int32_t>(0xFFFFFFFFu), 0, vertical);
    EXPECT_EQ(pixels(image), pixels(patterned(20, 20)));
    EXPECT_EQ(clipOf(g), fullScreenClipOf(g));
  }
}

// ---- ellipses ---------------------------------------------------------------------------------

TEST_F(DrawHelpersTest, EllipseMaskOfFourByTwo) {
  IntArray* buffer = IntArray::newArray(8);
  DrawHelpers::fillEllipseMask(buffer, 4, 2, 0x7F112233);
  // Half-axes 2 and 1 are centred on column 2, row 1. In row 0 the row term alone is 4, the limit,
  // so just column 2 fits; in row 1 all four columns do. Outside pixels are white with alpha 0,
  // and inside ones keep the given alpha.
  const uint32_t in = 0x7F112233, out = 0x00FFFFFF;
  EXPECT_EQ(values(buffer), (Pixels{out, out, in, out, in, in, in, in}));
}

// Inside the ellipse of half-axes a = w / 2, b = h / 2 centred on (a, b).
bool insideEllipse(int32_t w, int32_t h, int32_t j, int32_t i) {
  // The halves are whole numbers: 21 x 13 gives 10 and 6. The test is multiplied out to avoid
  // division, points on the edge count as inside, and 64 bits hold the products.
  const int64_t a = w / 2, b = h / 2;
  return (i - b) * (i - b) * a * a + (j - a) * (j - a) * b * b <= a * a * b * b;
}

TEST_F(DrawHelpersTest, TranslucentEllipseIsTheMaskBlendedAndReachesTheScreen) {
  Image* image = patterned(60, 40);
  Reference ref(patterned(60, 40));
  Graphics* g = image->getGraphics();
  g->translate(2, 3);
  // The reference blends this colour unchanged. The 4-bit reduction of asDrawn would turn it into
  // 0x99F02000, so the ellipse must take the full 8-bit channels.
  const uint32_t argb = 0x90FF2000;
  DrawHelpers::fillTranslucentEllipse(g, 5, 6, 21, 13, static_cast<int32_t>(argb));
  for (int32_t i = 0; i < 13; ++i)
    for (int32_t j = 0; j < 21; ++j)
      if (insideEllipse(21, 13, j, i)) ref.put(5 + j + 2, 6 + i + 3, argb);
  EXPECT_EQ(pixels(image), pixels(ref.image));
  EXPECT_EQ(clipOf(g), fullScreenClipOf(g));
}

TEST_F(DrawHelpersTest, EllipseLargerThanTheStripIsNotDrawnAndKeepsTheClip) {
  Image* image = patterned(30, 30);
  Graphics* g = image->getGraphics();
  g->setClip(1, 2, 3, 4);
  // One row more than the 48 of the strip.
  DrawHelpers::fillTranslucentEllipse(g, 0, 0, 800, 49, static_cast<int32_t>(0xFFFFFFFFu));
  // 65536 * 65536 is 2 to the power 32, which is 0 in 32-bit arithmetic. A size check on a wrapped
  // product would let this ellipse through.
  DrawHelpers::fillTranslucentEllipse(g, 0, 0, 65536, 65536, static_cast<int32_t>(0xFFFFFFFFu));
  EXPECT_EQ(pixels(image), pixels(patterned(30, 30)));
  // A refused ellipse keeps the caller's clip, unlike an empty gradient, which still leaves the
  // full-screen one.
  EXPECT_EQ(clipOf(g), (std::vector<int32_t>{1, 2, 3, 4}));
}

TEST_F(DrawHelpersTest, EllipseMaskIntoAShortBufferIsLoggedAndLeavesItAlone) {
  IntArray* buffer = ints({1, 2, 3});
  // 2 x 2 needs four entries and there are three. The untouched contents show that the length is
  // tested before the first write, not when the loop reaches index 3.
  auto lines = logOf([&] { DrawHelpers::fillEllipseMask(buffer, 2, 2, 7); });
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines[0], "ArrayIndexOutOfBounds 3 length 3");
  EXPECT_EQ(values(buffer), (Pixels{1, 2, 3}));
}

// ---- the gradient column ------------------------------------------------------------------------

TEST_F(DrawHelpersTest, GradientColumnIsDrawnFromScreenRowZeroUnderTheClip) {
  Image* image = patterned(100, 70);
  Graphics* g = image->getGraphics();
  // Before a build nothing is drawn.
  DrawHelpers::fillGradient(g, 0, 0, 100, 70, 0, 0, true);
  EXPECT_EQ(pixels(image), pixels(patterned(100, 70)));

  // Built over 30 rows: the rows below continue the ramp and wrap.
  const uint32_t from = 0x99007CFF, to = 0xFF000000;
  // With the last argument false the call builds the column and draws nothing; with true it draws
  // from the column built earlier.
  DrawHelpers::fillGradient(g, 0, 0, 800, 30, static_cast<int32_t>(from), static_cast<int32_t>(to),
                            false);
  EXPECT_EQ(pixels(image), pixels(patterned(100, 70)));
  ASSERT_NE(DrawHelpers::gradientColumn(), nullptr);
  // The column covers 480 rows even though the ramp was given 30.
  EXPECT_EQ(DrawHelpers::gradientColumn()->length, 48 * 480);

  const int32_t x = 7, y = 10, w = 70, h = 50;
  // The two colours are 0 here and must not matter, since the pixels come from the stored column.
  DrawHelpers::fillGradient(g, x, y, w, h, 0, 0, true);
  Reference ref(patterned(100, 70));
  const GradientCase ramp{"", 0, 0, 1, 30, from, to, 1, 0, 0};
  // The ramp is indexed by the screen row py, not by py - y: the rectangle is a window onto a
  // column fixed to the screen. Alpha rises from 153 to 255 in steps of 870 / 256, so row 29 gives
  // 255 and row 30 gives 258, which wraps to 2.
  for (int32_t py = y; py < y + h; ++py)
    for (int32_t px = x; px < x + w; ++px) ref.put(px, py, gradientAt(ramp, 0, py));
  EXPECT_EQ(pixels(image), pixels(ref.image));
  EXPECT_EQ(clipOf(g), fullScreenClipOf(g));
}

// ---- bars, slider, border
// -------------------------------------------------------------------------

struct BarCase {
  const char* name;
  // half is half the bar's length along its axis, and tick moves the marker by a tenth of its
  // value. For a horizontal bar x is the centre and y the top row; for a vertical one y is the
  // centre and x the left column.
  int32_t x, y, half, tick;
  bool vertical;
};

// 32-bit products and sums, as the game computes its bar geometry.
int32_t wrapped(int64_t v) { return static_cast<int32_t>(static_cast<uint32_t>(v)); }

// The colour of the glowing bar at (p, q) along and across its axis, with
// the bar centred on `centre` from row (column) `top`, or 0 for a pixel it
// leaves alone: the tick's three rectangles, else the innermost nested bar
// that covers it, else the frame.
uint32_t barAt(int64_t centre, int32_t top, int32_t half, int32_t tick, int64_t p, int64_t q) {
  // The division truncates toward zero: 55 moves the tick by 5 and -120 by -12.
  const int64_t m = centre + tick / 10;
  auto in = [&](int64_t a0, int64_t b0, int64_t a1, int64_t b1) {
    return p >= a0 && p < a0 + a1 && q >= b0 && q < b0 + b1;
  };
  // The three rectangles are nested, so the smallest has to be tested first; the other order would
  // hide the white core under the brown edge.
  if (in(m, top - 1, 1, 12)) return 0xFFFFFFFF;
  if (in(m - 1, top - 2, 3, 14)) return 0xFFFFFF8A;
  if (in(m - 2, top - 3, 5, 16)) return 0xFF552E00;
  // Distance from the nearer end of the bar, which is also the number of the innermost nested bar
  // there. With centre 40 and half 30, columns 10 and 69 give 0, and the middle columns 39 and 40
  // both give 29.
  const int64_t i = std::min(p - (centre - half), centre + half - 1 - p);
  // With half = 0 no i passes, so the divisions by half below are not reached.
  if (q >= top && q < top + 10 && i >= 0 && i < half) {
    // The game adds the three shifted quotients to 0xEC1500; setColor
    // makes the sum opaque.
    const int64_t sum = 0xEC1500 + int64_t{wrapped(i * 19) / half} * 65536 +
                        int64_t{wrapped(i * 225) / half} * 256 + wrapped(i * 243) / half;
    // For half = 30 and i = 29 the quotients are 18, 217 and 234, which turn 0xEC1500 into
    // 0xFEEEEA. The mask drops a carry out of red.
    return 0xFF000000u | (static_cast<uint32_t>(sum) & 0xFFFFFFu);
  }
  // Tested last because everything else lies on top of it. It reaches one pixel beyond the bars on
  // every side, hence 2 * half + 2 by 12.
  if (in(centre - half - 1, top - 1, wrapped(2 * int64_t{half} + 2), 12)) return 0xFF55000A;
  return 0;
}

TEST_F(DrawHelpersTest, GlowingBarsMatchTheirInnermostBarPerPixel) {
  // The cut cases run past the 80 columns of the image, and the billion-long ones also stress the
  // 32-bit arithmetic. In "cut on one side" the tick sits at 90 + 30 = 120, outside the image, so
  // just bars and frame remain.
  const BarCase cases[] = {
      {"horizontal", 40, 20, 30, 55, false},
      {"vertical", 20, 40, 30, -120, true},
      {"cut on both sides", 40, 20, 200, 0, false},
      {"cut on one side", 90, 20, 60, 300, false},
      {"far too long", 40, 20, 1000000000, 10, false},
      {"far too long vertical", 20, 35, 1000000000, 10, true},
      {"no bars", 40, 20, 0, 0, false},
  };
  for (const BarCase& c : cases) {
    SCOPED_TRACE(c.name);
    Image* image = patterned(80, 70);
    Reference ref(patterned(80, 70));
    Graphics* g = image->getGraphics();
    if (c.vertical) {
      DrawHelpers::drawGradientBarV(g, c.x, c.y, c.half, c.tick);
    } else {
      DrawHelpers::drawGradientBarH(g, c.x, c.y, c.half, c.tick);
    }
    for (int32_t py = 0; py < 70; ++py)
      for (int32_t px = 0; px < 80; ++px) {
        // The vertical bar is the horizontal one with its axes exchanged, so the pixel coordinates
        // and x and y swap together.
        const uint32_t v = c.vertical ? barAt(c.y, c.x, c.half, c.tick, py, px)
                                      : barAt(c.x, c.y, c.half, c.tick, px, py);
        // 0 can mean "leave alone" because every colour barAt returns for a covered pixel has
        // alpha 255.
        if (v) ref.put(px, py, v);
      }
    EXPECT_EQ(pixels(image), pixels(ref.image));
  }
}

struct SliderCase {
  const char* name;
  int32_t length, fill, vertical;
  int32_t fx, fy, fw, fh;  // the red fill expected, relative to (x, y) = (30, 30)
};

TEST_F(DrawHelpersTest, SliderFillIsCutToLengthLessOne) {
  // A frame of length 20 covers 21 pixels, leaving 19 between its end lines, so fills of 99 and 20
  // both become 19. The horizontal fill grows from the left; the vertical one grows upward from
  // the bottom, 7 covering rows 33 to 39 above the frame's row 40.
  const SliderCase cases[] = {
      {"horizontal", 20, 7, 0, -10 + 1, 1, 7, 4},
      {"horizontal full", 20, 99, 0, -10 + 1, 1, 19, 4},
      {"vertical", 20, 7, 1, 1, 10 - 7, 4, 7},
      {"vertical full", 20, 20, 1, 1, 10 - 19, 4, 19},
  };
  for (const SliderCase& c : cases) {
    SCOPED_TRACE(c.name);
    Image* image = patterned(60, 60);
    Reference ref(patterned(60, 60));
    Graphics* g = image->getGraphics();
    // A one-pixel clip would hide nearly all of the slider, so the match below requires the call
    // to replace it.
    g->setClip(0, 0, 1, 1);
    DrawHelpers::drawSliderBar(g, 30, 30, c.length, c.fill, c.vertical);
    // The frame: drawRect covers w + 1 by h + 1 pixels.
    const int32_t rx = c.vertical == 1 ? 30 : 30 - c.length / 2;
    const int32_t ry = c.vertical == 1 ? 30 - c.length / 2 : 30;
    const int32_t rw = c.vertical == 1 ? 5 : c.length, rh = c.vertical == 1 ? c.length : 5;
    for (int32_t py = ry; py <= ry + rh; ++py)
      for (int32_t px = rx; px <= rx + rw; ++px)
        if (py == ry || py == ry + rh || px == rx || px == rx + rw) ref.put(px, py, 0xFFFFFFFF);
    // The fill begins one pixel inside the frame, so neither overwrites the other and the order of
    // the two loops does not matter.
    for (int32_t py = 30 + c.fy; py < 30 + c.fy + c.fh; ++py)
      for (int32_t px = 30 + c.fx; px < 30 + c.fx + c.fw; ++px) ref.put(px, py, 0xFFFF0000);
    EXPECT_EQ(pixels(image), pixels(ref.image));
  }
}

TEST_F(DrawHelpersTest, DebugFrameIsARedBorderOnTheGameGraphics) {
  Image* image = patterned(800, 480);
  Graphics* g = image->getGraphics();
  // drawDebugFrame takes no Graphics; it draws through these shared fields, which therefore have
  // to be set before the call.
  GameFlow::graphics = g;
  GameFlow::border = 3;
  // Too small to reach any edge, so the border appears only if the clip is widened before drawing.
  g->setClip(10, 10, 10, 10);
  DrawHelpers::drawDebugFrame();
  Reference ref(patterned(800, 480));
  for (int32_t y = 0; y < 480; ++y)
    for (int32_t x = 0; x < 800; ++x)
      if (x < 3 || y < 3 || x >= 797 || y >= 477) ref.put(x, y, 0xFFFF0000);
  EXPECT_EQ(pixels(image), pixels(ref.image));
  EXPECT_EQ(clipOf(g), fullScreenClipOf(g));
}

TEST_F(DrawHelpersTest, WithoutTheGameGraphicsTheBorderAndClipAreLoggedOnly) {
  // This needs GameFlow::graphics to be null, although other tests set it, so it depends on the
  // fixture's set-up. Each of the two calls must log once and return.
  auto lines = logOf([] {
    DrawHelpers::drawDebugFrame();
    DrawHelpers::setClip(0, 0, 1, 1);
  });
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "NullPointer"), 2);
}

TEST_F(DrawHelpersTest, SetClipActsOnTheGameGraphics) {
  Graphics* g = patterned(40, 40)->getGraphics();
  GameFlow::graphics = g;
  DrawHelpers::setClip(3, 4, 5, 6);
  EXPECT_EQ(clipOf(g), (std::vector<int32_t>{3, 4, 5, 6}));
}

// ---- flat palette, bytes
// ----------------------------------------------------------------------------

TEST_F(DrawHelpersTest, FlatPaletteIsFilledOnceAColourChanges) {
  DrawHelpers::setFlatPalette(0x40112233);
  IntArray* palette = DrawHelpers::flatPalette();
  ASSERT_NE(palette, nullptr);
  EXPECT_EQ(values(palette), Pixels(256, 0x40112233));
  // A changed entry serves as a marker: if it survives the next call, the palette was not
  // refilled.
  IntArray::set(palette, 9, 5);
  DrawHelpers::setFlatPalette(0x40112233);  // the same colour: left as it is
  EXPECT_EQ(IntArray::get(palette, 9), 5);
  DrawHelpers::setFlatPalette(0x40112234);
  // A new colour refills the same array, so code that holds on to the palette sees the change.
  EXPECT_EQ(DrawHelpers::flatPalette(), palette);
  EXPECT_EQ(values(palette), Pixels(256, 0x40112234));
}

TEST_F(DrawHelpersTest, WriteByteAtStoresAndAdvances) {
  ByteArray* bytes = ByteArray::newArray(3);
  // Only the low eight bits of 0x1FF are stored. 0xFF reads back as -1 because bytes are signed,
  // and the result is the next index.
  EXPECT_EQ(DrawHelpers::writeByteAt(bytes, 1, 0x1FF), 2);
  EXPECT_EQ(ByteArray::get(bytes, 1), -1);
  // The index advances even when the write is refused, so a caller's position stays in step with
  // what it meant to write.
  auto lines = logOf([&] { EXPECT_EQ(DrawHelpers::writeByteAt(bytes, 3, 1), 4); });
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines[0], "ArrayIndexOutOfBounds 3 length 3");
}

// ---- rotation
// ----------------------------------------------------------------------------------------

class RotateTest : public DrawHelpersTest {
 protected:
  void SetUp() override {
    DrawHelpersTest::SetUp();
    // A full turn is 256 units and the values are scaled by 256. The table holds the first quarter
    // with both ends, from 256 at 0 to 0 at 64, hence 65 entries. The half turn below, 128, has no
    // entry of its own.
    IntArray* cosines = IntArray::newArray(65);
    for (int32_t a = 0; a <= 64; ++a)
      IntArray::set(
          cosines, a,
          static_cast<int32_t>(std::lround(256.0 * std::cos(a * std::numbers::pi / 128))));
    FixedMath::setMathTables(cosines, nullptr);
  }
};

struct RotateCase {
  int32_t angle;
  int32_t top, left;  // where the turned source lands in the 6 x 6 square
  bool halfTurn;
  Pixels out;
};

TEST_F(RotateTest, NoTurnAndHalfTurnPlaceTheSourceInTheSquare) {
  // The first two numbers of out give the square's corner relative to source pixel (0, 0).
  // Unturned, that pixel sits at column 1, row 2, giving -1 and -2. After the half turn it is the
  // bottom right of the block, column 2 + 3, row 3 + 1, giving -5 and -4. The last two are the
  // square's sides.
  const RotateCase cases[] = {
      {0, 2, 1, false, {static_cast<uint32_t>(-1), static_cast<uint32_t>(-2), 6, 6}},
      {128, 3, 2, true, {static_cast<uint32_t>(-5), static_cast<uint32_t>(-4), 6, 6}},
  };
  for (const RotateCase& c : cases) {
    SCOPED_TRACE(c.angle);
    IntArray* src = ints({1, 2, 3, 4, 5, 6, 7, 8});  // 4 x 2
    IntArray* out = IntArray::newArray(4);
    IntArray* result = DrawHelpers::rotatePixels(src, 4, 2, 0, 0, c.angle, out);
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(values(out), c.out);
    Pixels expected(36, 0);
    for (int32_t r = 0; r < 2; ++r)
      for (int32_t j = 0; j < 4; ++j) {
        // A half turn reverses both rows and columns, so the block's top row reads 8, 7, 6, 5.
        // Square pixels that the source does not cover stay 0.
        const int32_t sr = c.halfTurn ? 1 - r : r, sj = c.halfTurn ? 3 - j : j;
        expected[(c.top + r) * 6 + c.left + j] = static_cast<uint32_t>(sr * 4 + sj + 1);
      }
    EXPECT_EQ(values(result), expected);
  }
}

TEST_F(RotateTest, BadArgumentsAnswerNullAfterALogLine) {
  IntArray* src = ints({1, 2, 3, 4});
  IntArray* out = IntArray::newArray(4);
  const struct {
    IntArray* src;
    int32_t w, h;
    IntArray* out;
    const char* line;
  } cases[] = {
      {nullptr, 2, 2, out, "NullPointer"},
      {src, 3, 2, out, "ArrayIndexOutOfBounds 4 length 4"},
      {src, -1, 2, out, "cGame::rotatePixels: size -1 x 2"},
      {src, 2, 2, IntArray::newArray(3), "ArrayIndexOutOfBounds 3 length 3"},
      {src, 2, 2, nullptr, "NullPointer"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    // Starts as a non-null array, so the null checked below must be the answer of the call.
    IntArray* result = src;
    auto lines =
        logOf([&] { result = DrawHelpers::rotatePixels(c.src, c.w, c.h, 0, 0, 10, c.out); });
    EXPECT_EQ(result, nullptr);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines[0], c.line);
  }
}

// ---- bad arguments
// --------------------------------------------------------------------------------

TEST_F(DrawHelpersTest, ANullGraphicsIsLoggedAndNothingElseHappens) {
  // Seven calls must give seven lines: a helper that went on after the null would log more or
  // crash. fillGradient reports it even though no column has been built.
  auto lines = logOf([] {
    DrawHelpers::fillRectTranslucent(nullptr, 0, 0, 5, 5, 1);
    DrawHelpers::fillGradientRect(nullptr, 0, 0, 5, 5, 1, 2, 1);
    DrawHelpers::fillTranslucentEllipse(nullptr, 0, 0, 5, 5, 1);
    DrawHelpers::fillGradient(nullptr, 0, 0, 5, 5, 1, 2, true);
    DrawHelpers::drawGradientBarH(nullptr, 0, 0, 5, 5);
    DrawHelpers::drawGradientBarV(nullptr, 0, 0, 5, 5);
    DrawHelpers::drawSliderBar(nullptr, 0, 0, 5, 5, 1);
  });
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "NullPointer"), 7);
}

TEST_F(DrawHelpersTest, WithoutTheStripBufferTheFillsAreLogged) {
  // Takes the shared strip buffer away after set-up. Both fills need it, so each must log once and
  // leave the image as it was.
  statics()->setRef(DrawHelpers::kStripBufferWord, nullptr);
  Image* image = patterned(10, 10);
  Graphics* g = image->getGraphics();
  auto lines = logOf([&] {
    DrawHelpers::fillRectTranslucent(g, 0, 0, 5, 5, 1);
    DrawHelpers::fillGradientRect(g, 0, 0, 5, 5, 1, 2, 0);
  });
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "NullPointer"), 2);
  EXPECT_EQ(pixels(image), pixels(patterned(10, 10)));
}

}  // namespace
}  // namespace drawtest
