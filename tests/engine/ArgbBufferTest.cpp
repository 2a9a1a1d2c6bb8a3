// The ARGB buffer primitives against a per-pixel reference written from the
// rules: every transform with every mode on plain and alpha targets, under
// clips that cut the box on each side, miss it, or exceed the target.
#include <algorithm>
#include <climits>
#include <random>
#include <string>

#include "engine/sprite/ASprite.h"
#include "runtime/core/StaticClass.h"
#include "tests/support/runtime/RuntimeContext.h"

namespace {

// ---- the reference ---------------------------------------------------------------------------

int64_t RB(uint32_t p) { return p & 0x00FF00FF; }
// The channel stays in its place instead of being shifted down, and the signed 64-bit result lets
// the difference of two channels go negative.
int64_t G(uint32_t p) { return p & 0x0000FF00; }
uint32_t A(uint32_t p) { return p >> 24; }

// The packed formulas, in 64-bit arithmetic so that nothing overflows.
uint32_t blendUp(uint32_t d, uint32_t s, int64_t k) {
  // Moves d towards s by k / 256, rounding down. A green of 0 under 255 with k = 128 gives 0x7F,
  // and k = 255 gives only 0xFE, so callers copy opaque pixels instead of blending them.
  return 0xFF000000u | static_cast<uint32_t>((RB(d) + (((RB(s) - RB(d)) * k) >> 8)) & 0x00FF00FF) |
         static_cast<uint32_t>((G(d) + (((G(s) - G(d)) * k) >> 8)) & 0x0000FF00);
}
// Starts from the colour and moves back towards d by 255 - k, which rounds differently from
// blendUp: a green of 0 under 255 with k = 128 gives 0x80 here and 0x7F there. The two cannot be
// swapped in an exact comparison.
uint32_t blendFill(uint32_t d, uint32_t c, int64_t k) {
  return 0xFF000000u |
         static_cast<uint32_t>((RB(c) + (((RB(d) - RB(c)) * (255 - k)) >> 8)) & 0x00FF00FF) |
         static_cast<uint32_t>((G(c) + (((G(d) - G(c)) * (255 - k)) >> 8)) & 0x0000FF00);
}
uint32_t compose(uint32_t s, uint32_t k, uint32_t d, uint32_t b) {
  // The combined alpha scaled by 255: k = b = 128 gives 65025 - 127 * 127 = 48896, so q is 191.
  const int64_t a = 65025 - int64_t(255 - k) * (255 - b);
  // Below 256 q would be 0 and the division in the loop undefined, as for k = 0 and b = 1, where a
  // is 255.
  if (a < 256) return 0;
  const int64_t q = a >> 8;
  uint32_t out = static_cast<uint32_t>(q) << 24;
  for (int shift : {16, 8, 0}) {
    const int64_t cs = (s >> shift) & 0xFF, cd = (d >> shift) & 0xFF;
    // The cap matters for faint pixels: with k = b = 1 and both channels 255, q is 1 and the sum
    // is 255 + 253 = 508, which would spill into the next channel.
    out |= static_cast<uint32_t>(std::min<int64_t>(255, (k * cs + ((b * (255 - k) * cd) >> 8)) / q)) << shift;
  }
  return out;
}

// Source pixel (sx, sy) for box pixel (dx, dy), by the transform table.
void sourceOf(int flags, int w, int h, int dx, int dy, int* sx, int* sy) {
  // Bit 4 swaps the axes, and bits 1 and 2 then mirror source x and source y. w and h are always
  // the source's size, so with bit 4 dx runs to h and dy to w. For a 5 x 3 source and flags 5, box
  // pixel (0, 0) reads (4, 2).
  switch (flags & 7) {
    case 0: *sx = dx, *sy = dy; break;
    case 1: *sx = w - 1 - dx, *sy = dy; break;
    case 2: *sx = dx, *sy = h - 1 - dy; break;
    case 3: *sx = w - 1 - dx, *sy = h - 1 - dy; break;
    case 4: *sx = dy, *sy = h - 1 - dx; break;
    case 5: *sx = w - 1 - dy, *sy = h - 1 - dx; break;
    case 6: *sx = dy, *sy = dx; break;
    default: *sx = w - 1 - dy, *sy = dx; break;
  }
}

struct Clip {
  int32_t x, y, w, h;
};

// The pixels lie row by row, w to a row. With alpha false the target counts as opaque, and the
// alpha stored in its pixels plays no part in blending.
struct Buffer {
  int32_t w, h;
  bool alpha;
  std::vector<uint32_t> px;
  // The sums are 64-bit so that a clip or position near the int32 limits cannot wrap. A clip of
  // negative width contains nothing, since no X is both at least c.x and below c.x + c.w.
  bool inside(int64_t X, int64_t Y, const Clip& c) const {
    return X >= 0 && Y >= 0 && X < w && Y < h && X >= c.x && Y >= c.y && X < int64_t{c.x} + c.w &&
           Y < int64_t{c.y} + c.h;
  }
};

void blitRef(Buffer& t, const Clip& c, int64_t x, int64_t y, const std::vector<uint32_t>& src, int w, int h,
             int mode, int flags) {
  const int bw = (flags & 4) ? h : w, bh = (flags & 4) ? w : h;
  for (int64_t Y = 0; Y < t.h; ++Y)
    for (int64_t X = 0; X < t.w; ++X) {
      // The box test comes before the casts below, so X - x and Y - y are small box coordinates
      // even when x is near an int32 limit.
      if (!t.inside(X, Y, c) || X < x || Y < y || X >= x + bw || Y >= y + bh) continue;
      int sx, sy;
      sourceOf(flags, w, h, static_cast<int>(X - x), static_cast<int>(Y - y), &sx, &sy);
      const uint32_t s = src[sy * w + sx];
      uint32_t& d = t.px[Y * t.w + X];
      // Mode 0 copies every pixel with its alpha, mode 1 skips alpha 0 and copies the rest
      // unblended, and mode 2 blends by the source alpha.
      if (mode == 0) {
        d = s;
      } else if (mode == 1) {
        if (A(s) != 0) d = s;
      } else if (!t.alpha) {
        if (A(s) == 255) d = s;
        else if (A(s) != 0) d = blendUp(d, s, A(s));
      } else {
        // The order of these tests matters: an empty target pixel takes the source as it is, even
        // at alpha 0, so its colour bits change although it stays invisible. Only two partial
        // alphas reach compose.
        if (A(d) == 0 || A(s) == 255) d = s;
        else if (A(s) == 0) {
        } else if (A(d) == 255) d = blendUp(d, s, A(s));
        else d = compose(s, A(s), d, A(d));
      }
    }
}

void fillRef(Buffer& t, const Clip& c, int64_t x, int64_t y, int64_t w, int64_t h, uint32_t colour) {
  const uint32_t k = A(colour);
  // Alpha 0 has to leave here, because the branch for an empty target pixel would otherwise store
  // the colour.
  if (w < 1 || h < 1 || k == 0) return;
  for (int64_t Y = y; Y < y + h; ++Y)
    for (int64_t X = x; X < x + w; ++X) {
      if (!t.inside(X, Y, c)) continue;
      uint32_t& d = t.px[Y * t.w + X];
      if (k == 255) d = colour;
      else if (!t.alpha) d = blendFill(d, colour, k);
      else if (A(d) == 0) d = colour;
      else if (A(d) == 255) d = blendFill(d, colour, k);
      else d = compose(colour, k, d, A(d));
    }
}

// Chooses like fillRef but blends with blendUp, so a translucent line can differ by a step from a
// fill of the same colour. Alpha 0 is not handled here; lineRef returns before calling.
void plotRef(Buffer& t, const Clip& c, int64_t X, int64_t Y, uint32_t colour) {
  if (!t.inside(X, Y, c)) return;
  const uint32_t k = A(colour);
  uint32_t& d = t.px[Y * t.w + X];
  if (k == 255) d = colour;
  else if (!t.alpha) d = blendUp(d, colour, k);
  else if (A(d) == 0) d = colour;
  else if (A(d) == 255) d = blendUp(d, colour, k);
  else d = compose(colour, k, d, A(d));
}

// Every Bresenham point from end to end, drawn where it lies in the clip.
void lineRef(Buffer& t, const Clip& c, int64_t x0, int64_t y0, int64_t x1, int64_t y1, uint32_t colour) {
  if (A(colour) == 0) return;
  // A line with equal extents counts as x-major.
  const bool xMajor = !(std::llabs(y1 - y0) > std::llabs(x1 - x0));
  int64_t a0 = xMajor ? x0 : y0, b0 = xMajor ? y0 : x0, a1 = xMajor ? x1 : y1, b1 = xMajor ? y1 : x1;
  // Walking upwards along the major axis makes a line and its reverse cover the same pixels.
  if (a1 < a0) {
    std::swap(a0, a1);
    std::swap(b0, b1);
  }
  const int64_t major = a1 - a0, minor = std::llabs(b1 - b0), dir = b1 >= b0 ? 1 : -1;
  // From (1, 2) to (10, 3) major is 9, minor 1 and the error starts at 4. It falls below 0 after
  // the point at x = 5, so x 1 to 5 lie on y 2 and x 6 to 10 on y 3.
  int64_t error = major / 2, b = b0;
  for (int64_t a = a0; a <= a1; ++a) {
    plotRef(t, c, xMajor ? a : b, xMajor ? b : a, colour);
    error -= minor;
    if (error < 0) {
      b += dir;
      error += major;
    }
  }
}

// ---- the fixture -----------------------------------------------------------------------------

class ArgbTest : public rt::RuntimeTest {
 protected:
  void SetUp() override {
    rt::RuntimeTest::SetUp();
    ASprite::staticInit();
  }
  // The clip is shared state in StaticClass, four consecutive words, and not an argument of the
  // drawing calls. It stays until overwritten, so a test sets it before drawing.
  static void setClip(const Clip& c) {
    StaticClass* s = StaticClass::getInstance();
    s->setInt(ASprite::kTargetClipWord, c.x);
    s->setInt(ASprite::kTargetClipWord + 1, c.y);
    s->setInt(ASprite::kTargetClipWord + 2, c.w);
    s->setInt(ASprite::kTargetClipWord + 3, c.h);
  }
  // The array gets its own copy of the pixels, so target and reference start equal and can differ
  // only through the drawing.
  static IntArray* arrayOf(const std::vector<uint32_t>& v) {
    IntArray* a = IntArray::newArray(static_cast<int32_t>(v.size()));
    std::copy(v.begin(), v.end(), reinterpret_cast<uint32_t*>(a->elements()));
    return a;
  }
  static std::vector<uint32_t> contents(IntArray* a) {
    const uint32_t* p = reinterpret_cast<const uint32_t*>(a->elements());
    return {p, p + a->length};
  }
  // Pixels with alpha 0, 255 and in between, and colours near both ends of
  // each channel.
  static std::vector<uint32_t> pixels(size_t n, uint32_t seed) {
    std::mt19937 rng(seed);
    std::vector<uint32_t> out(n);
    // 0x01 and 0xFE lie one step from the alphas with branches of their own, so a comparison that
    // is off by one shows.
    const uint32_t alphas[] = {0x00, 0xFF, 0x01, 0xFE, 0x80, 0x33};
    for (uint32_t& p : out) p = (alphas[rng() % 6] << 24) | (rng() & 0x00FFFFFF);
    return out;
  }
};

const Clip kWhole{0, 0, 12, 9};

struct Placement {
  const char* name;
  int32_t x, y;
  Clip clip;
};

// At INT32_MAX - 2 adding the box width no longer fits 32 bits, so a wrapped sum would turn a box
// that misses the target into one that seems to hit it.
const Placement kPlacements[] = {
    {"inside", 2, 1, kWhole},
    {"cut by the left and top edges", -2, -1, kWhole},
    {"cut by the right and bottom edges", 9, 7, kWhole},
    {"cut by a smaller clip", 1, 1, {3, 2, 5, 4}},
    {"outside the clip", 7, 0, {0, 0, 6, 9}},
    {"a clip past the target", 4, 4, {-5, -5, 100, 100}},
    {"a clip of negative width", 2, 1, {0, 0, -1, 9}},
    {"far left", INT32_MIN + 1, 0, kWhole},
    {"far right", INT32_MAX - 2, INT32_MAX - 2, kWhole},
};

TEST_F(ArgbTest, BlitsMatchTheReferenceForEveryTransformModeAndClip) {
  // Unequal sides make a mix-up of w and h visible: the rotated box is 3 x 5.
  const int w = 5, h = 3;
  const std::vector<uint32_t> src = pixels(w * h, 1);
  for (bool alphaTarget : {false, true})
    for (const Placement& p : kPlacements)
      for (int mode = 0; mode < 3; ++mode)
        for (int flags = 0; flags < 8; ++flags) {
          SCOPED_TRACE(::testing::Message() << p.name << " mode " << mode << " flags " << flags
                                            << (alphaTarget ? " alpha target" : ""));
          Buffer want{12, 9, alphaTarget, pixels(12 * 9, 2 + flags)};
          IntArray* target = arrayOf(want.px);
          IntArray* source = arrayOf(src);
          setClip(p.clip);
          // The reference gets the flags without bit 8, so this also checks that the bit changes
          // nothing.
          ASprite::blitToTarget(target, 12, 9, alphaTarget, p.x, p.y, source, w, h, mode, flags | 8);
          blitRef(want, p.clip, p.x, p.y, src, w, h, mode, flags);
          ASSERT_EQ(contents(target), want.px);
        }
}

TEST_F(ArgbTest, ARotatedBlitCoversAnHWideBox) {
  // A 3 wide, 2 high source with flags 4 fills a 2 x 3 box; target pixel
  // (1, 0) takes source pixel (0, 0).
  IntArray* target = arrayOf(std::vector<uint32_t>(16, 0));
  setClip({0, 0, 4, 4});
  // The source values have alpha 0, so only mode 0 makes them show up in the target.
  ASprite::blitToTarget(target, 4, 4, false, 0, 0, arrayOf({1, 2, 3, 4, 5, 6}), 3, 2, 0, 4);
  EXPECT_EQ(contents(target), (std::vector<uint32_t>{4, 1, 0, 0, 5, 2, 0, 0, 6, 3, 0, 0, 0, 0, 0, 0}));
}

TEST_F(ArgbTest, FillsMatchTheReference) {
  const uint32_t colours[] = {0xFF123456, 0x80FF00FF, 0x01FFFFFF, 0xFE000000, 0x00FFFFFF};
  for (bool alphaTarget : {false, true})
    for (const Placement& p : kPlacements)
      for (uint32_t colour : colours) {
        SCOPED_TRACE(::testing::Message() << p.name << " colour " << std::hex << colour);
        Buffer want{12, 9, alphaTarget, pixels(12 * 9, colour)};
        IntArray* target = arrayOf(want.px);
        setClip(p.clip);
        ASprite::fillTarget(target, 12, 9, alphaTarget, p.x, p.y, 6, 4, static_cast<int32_t>(colour));
        fillRef(want, p.clip, p.x, p.y, 6, 4, colour);
        ASSERT_EQ(contents(target), want.px);
      }
}

TEST_F(ArgbTest, LinesMatchTheReference) {
  // The last line has y 3 at x = 0 and y 4 from x = 1. The error is exactly 0 at x = 0, so a
  // clipped start whose error is one too low would move that step.
  const struct {
    int32_t x0, y0, x1, y1;
  } lines[] = {
      {0, 0, 11, 0},   {11, 8, 0, 8},  {3, 0, 3, 8},    {0, 0, 11, 8},   {11, 0, 0, 8},
      {2, 7, 9, 1},    {5, 5, 5, 5},   {-20, -3, 30, 12}, {6, -40, 2, 50}, {-5, 4, 4, 4},
      {0, 20, 11, 20}, {-30, -30, -2, -1}, {1, 2, 10, 3},  {10, 3, 1, 2},  {-100000, 0, 100000, 7},
  };
  const uint32_t colours[] = {0xFFABCDEF, 0x7F00FF80, 0x00FFFFFF};
  const Clip clips[] = {kWhole, {2, 1, 7, 5}, {-3, -3, 30, 30}};
  for (bool alphaTarget : {false, true})
    for (const Clip& clip : clips)
      for (const auto& l : lines)
        for (uint32_t colour : colours) {
          SCOPED_TRACE(::testing::Message() << "line (" << l.x0 << ", " << l.y0 << ")-(" << l.x1 << ", "
                                            << l.y1 << ") clip " << clip.x << "," << clip.y << " colour "
                                            << std::hex << colour);
          Buffer want{12, 9, alphaTarget, pixels(12 * 9, 5)};
          IntArray* target = arrayOf(want.px);
          setClip(clip);
          ASprite::drawLineInTarget(target, 12, 9, alphaTarget, l.x0, l.y0, l.x1, l.y1,
                                    static_cast<int32_t>(colour));
          lineRef(want, clip, l.x0, l.y0, l.x1, l.y1, colour);
          ASSERT_EQ(contents(target), want.px);
        }
}

TEST_F(ArgbTest, LinesWithExtremeEndsStayInTheClip) {
  setClip(kWhole);
  IntArray* target = arrayOf(std::vector<uint32_t>(12 * 9, 0));
  ASprite::drawLineInTarget(target, 12, 9, false, INT32_MIN, 4, INT32_MAX, 4, -1);
  ASprite::drawLineInTarget(target, 12, 9, false, INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX, -1);
  // The expected pixels are set by hand, since lineRef would walk over four billion points for
  // each of these lines. The colour is opaque, so the crossing at (4, 4) being drawn twice does
  // not matter.
  std::vector<uint32_t> want(12 * 9, 0);
  for (int x = 0; x < 12; ++x) want[4 * 12 + x] = 0xFFFFFFFF;
  // The diagonal passes the target only where x and y are both near 0.
  for (int i = 0; i < 9; ++i) want[i * 12 + i] = 0xFFFFFFFF;
  EXPECT_EQ(contents(target), want);
}

TEST_F(ArgbTest, ATranslucentOutlineBlendsItsCornersTwice) {
  for (bool alphaTarget : {false, true}) {
    Buffer want{12, 9, alphaTarget, pixels(12 * 9, 9)};
    IntArray* target = arrayOf(want.px);
    setClip(kWhole);
    const uint32_t colour = 0x80204060;
    // The far sides lie at x + w and y + h, so 6 by 5 covers x 2 to 8 and y 1 to 6, which is 7 x 6
    // pixels.
    ASprite::drawRectInTarget(target, 12, 9, alphaTarget, 2, 1, 6, 5, static_cast<int32_t>(colour));
    lineRef(want, kWhole, 2, 1, 8, 1, colour);
    lineRef(want, kWhole, 2, 1, 2, 6, colour);
    lineRef(want, kWhole, 8, 1, 8, 6, colour);
    lineRef(want, kWhole, 2, 6, 8, 6, colour);
    EXPECT_EQ(contents(target), want.px);
  }
}

TEST_F(ArgbTest, ReadTargetCopiesTheVisiblePartLikeGetRgb) {
  const std::vector<uint32_t> px = pixels(12 * 9, 11);
  IntArray* target = arrayOf(px);
  const struct {
    int32_t offset, scan, x, y, w, h;
  } cases[] = {{0, 4, 2, 2, 4, 3}, {3, 10, 9, 1, 6, 2}, {0, 5, -2, -1, 5, 4}, {7, -6, 0, 0, 6, 2}};
  for (const auto& c : cases) {
    IntArray* out = arrayOf(std::vector<uint32_t>(64, 0xEEEEEEEE));
    // A negative scan writes later rows at lower indexes, so the start moves up by 40: the last
    // case puts row 0 at 47 to 52 and row 1 at 41 to 46.
    ASprite::readTarget(target, 12, 9, out, c.offset + (c.scan < 0 ? 40 : 0), c.scan, c.x, c.y, c.w, c.h);
    std::vector<uint32_t> want(64, 0xEEEEEEEE);
    // Hidden pixels keep their place in the output but are not written. With x = -2, y = -1 and
    // scan 5, target pixel (0, 0) lands at index 7, and the entries before it stay 0xEEEEEEEE.
    for (int Y = std::max(c.y, 0); Y < std::min(c.y + c.h, 9); ++Y)
      for (int X = std::max(c.x, 0); X < std::min(c.x + c.w, 12); ++X)
        want[c.offset + (c.scan < 0 ? 40 : 0) + (Y - c.y) * c.scan + (X - c.x)] = px[Y * 12 + X];
    EXPECT_EQ(contents(out), want) << c.x << "," << c.y;
  }
}

TEST_F(ArgbTest, TransformPixelsMatchesTheTableAndPicksTheOtherScratchBuffer) {
  const int w = 4, h = 3;  // the source
  const std::vector<uint32_t> src = pixels(w * h, 13);
  IntArray* a = arrayOf(src);
  EXPECT_EQ(ASprite::transformPixels(a, w, h, 0), a);
  EXPECT_EQ(ASprite::transformPixels(a, w, h, 8), a);
  for (int flags = 1; flags < 8; ++flags) {
    const bool rotated = flags & 4;
    const int outW = rotated ? h : w, outH = rotated ? w : h;
    // The sizes passed are those of the result, so they are swapped for a rotation.
    IntArray* got = ASprite::transformPixels(a, outW, outH, flags);
    ASSERT_EQ(got, ASprite::getScratchBuffer(nullptr));
    for (int dy = 0; dy < outH; ++dy)
      for (int dx = 0; dx < outW; ++dx) {
        int sx, sy;
        sourceOf(flags, w, h, dx, dy, &sx, &sy);
        EXPECT_EQ(static_cast<uint32_t>(IntArray::get(got, dy * outW + dx)), src[sy * w + sx])
            << "flags " << flags << " (" << dx << ", " << dy << ")";
      }
    // The first scratch buffer as the source: the result goes to the second.
    IntArray* again = ASprite::transformPixels(got, outW, outH, 0);
    EXPECT_EQ(again, got);
    // Writing into the buffer being read would overwrite pixels still needed, so the result must
    // land in the other one. The next round reuses the first buffer, which is why its pixels are
    // compared before that.
    IntArray* back = ASprite::transformPixels(got, outW, outH, 2);
    EXPECT_EQ(back, ASprite::getScratchBuffer(got));
  }
}

TEST_F(ArgbTest, ArraysThatDoNotHoldTheSizesAreLoggedAndLeftAlone) {
  setClip(kWhole);
  IntArray* small = arrayOf(std::vector<uint32_t>(10, 7));
  IntArray* src = arrayOf(std::vector<uint32_t>(4, 0xFFFFFFFF));
  rt::LogCapture capture;
  ASprite::blitToTarget(small, 12, 9, false, 0, 0, src, 2, 2, 0, 0);
  ASprite::blitToTarget(arrayOf(std::vector<uint32_t>(108, 7)), 12, 9, false, 0, 0, src, 3, 2, 0, 0);
  // The 2 x 2 box would fit in the 10 pixels, but the array is measured against the whole 4 x 3
  // target.
  ASprite::fillTarget(small, 4, 3, false, 0, 0, 2, 2, -1);
  ASprite::drawLineInTarget(nullptr, 4, 3, false, 0, 0, 2, 2, -1);
  // Two rows of 3 with scan 12 end at index 14, past the 10 entries of the output.
  ASprite::readTarget(arrayOf(std::vector<uint32_t>(108, 7)), 12, 9, small, 0, 12, 0, 0, 3, 2);
  EXPECT_EQ(ASprite::transformPixels(src, 3, 3, 1), nullptr);
  // The source does hold its 75001 pixels, so it is the scratch buffer's size that stops this
  // call.
  EXPECT_EQ(ASprite::transformPixels(arrayOf(std::vector<uint32_t>(75001, 0)), 75001, 1, 1), nullptr);
  const std::string log = capture.text();
  EXPECT_EQ(contents(small), std::vector<uint32_t>(10, 7));
  EXPECT_NE(log.find("ASprite::blitToTarget: array too short"), std::string::npos) << log;
  EXPECT_NE(log.find("ASprite::fillTarget: array too short"), std::string::npos) << log;
  EXPECT_NE(log.find("NullPointer"), std::string::npos) << log;
  EXPECT_NE(log.find("ASprite::readTarget: region outside the out array"), std::string::npos) << log;
  EXPECT_NE(log.find("ASprite::transformPixels: more pixels than the scratch buffer holds"),
            std::string::npos) << log;
}

}  // namespace
