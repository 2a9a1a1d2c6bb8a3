// The geometric primitives of Graphics on 16-bit pixels: rectangles, lines, round
// rectangles, arcs and triangles.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>

#include "platform/lcdui/raster/Internal.h"
#include "platform/lcdui/raster/Raster.h"

namespace raster {

using detail::Clip;

namespace {

// Semi-axes and corner radii beyond this draw nothing: no surface is that large, and the
// walks would otherwise run for billions of steps.
constexpr int64_t kMaxRadius = 1 << 15;

// One primitive call: the colour converted once, the clip and translation at hand.
// Coordinates given to its members are the caller's (translation not yet added).
struct Painter {
  const PixelSurface& target;
  Clip clip;
  int64_t tx, ty;
  uint32_t colour;
  uint16_t pixel;
  int32_t alpha;

  Painter(const PixelSurface& t, const GraphicsState& g)
      : target(t),
        clip(detail::clipOf(t, g)),
        tx(g.translateX),
        ty(g.translateY),
        colour(g.colour),
        pixel(toRGB565(g.colour)),
        alpha(static_cast<int32_t>(g.colour >> 24)) {}

  void fill(int64_t x, int64_t y, int64_t w, int64_t h) const {
    x += tx, y += ty;
    if (!detail::clipRect(clip, x, y, w, h)) return;
    uint16_t* at = detail::pixelAt(target, x, y);
    if (alpha == 255) {
      FillRect16(at, static_cast<int32_t>(w), static_cast<int32_t>(h), target.stride, pixel);
    } else {
      fillRectBlend(at, static_cast<int32_t>(w), static_cast<int32_t>(h), target.stride, colour);
    }
  }

  void plot(int64_t x, int64_t y) const { fill(x, y, 1, 1); }

  void line(int64_t x1, int64_t y1, int64_t x2, int64_t y2) const;
};

// Cohen-Sutherland against [0, w) x [0, h); false when the line is dropped.
bool clipLine(int64_t& x1, int64_t& y1, int64_t& x2, int64_t& y2, int64_t w, int64_t h) {
  if (w <= 0 || h <= 0) return false;
  auto code = [w, h](int64_t x, int64_t y) {
    int c = 0;
    if (y < 0) c |= 1;
    if (y >= h) c |= 2;
    if (x >= w) c |= 4;
    if (x < 0) c |= 8;
    return c;
  };
  // Every move lands on a clip edge between the two points, so a handful of rounds
  // settle any line; the bound only guards against a mistake.
  for (int round = 0; round < 16; ++round) {
    int c1 = code(x1, y1), c2 = code(x2, y2);
    if ((c1 | c2) == 0) return true;
    if (c1 & c2) return false;
    int c = c1 ? c1 : c2;
    __int128 dx = x2 - x1, dy = y2 - y1;
    int64_t x, y;
    if (c & 1) {
      if (dy == 0) return false;
      y = 0, x = static_cast<int64_t>(x1 - dx * y1 / dy);
    } else if (c & 2) {
      if (dy == 0) return false;
      x = static_cast<int64_t>(x1 + dx * (h - y1) / dy), y = h - 1;
    } else if (c & 4) {
      if (dx == 0) return false;
      y = static_cast<int64_t>(y1 + dy * (w - x1) / dx), x = w - 1;
    } else {
      if (dx == 0) return false;
      y = static_cast<int64_t>(y1 - dy * x1 / dx), x = 0;
    }
    if (c == c1) {
      x1 = x, y1 = y;
    } else {
      x2 = x, y2 = y;
    }
  }
  return false;
}

void Painter::line(int64_t x1, int64_t y1, int64_t x2, int64_t y2) const {
  if (clip.empty()) return;
  x1 += tx - clip.x1, y1 += ty - clip.y1;
  x2 += tx - clip.x1, y2 += ty - clip.y1;
  if (!clipLine(x1, y1, x2, y2, clip.x2 - clip.x1, clip.y2 - clip.y1)) return;
  // Bresenham over byte offsets from the first point; both end points are drawn.
  int64_t dx = x2 - x1, dy = y2 - y1;
  int64_t adx = std::abs(dx), ady = std::abs(dy);
  ptrdiff_t stepX = dx < 0 ? -2 : 2, stepY = dy < 0 ? -ptrdiff_t{target.stride} : target.stride;
  int64_t n = std::max(adx, ady), minor = std::min(adx, ady);
  ptrdiff_t majorStep = adx >= ady ? stepX : stepY, minorStep = adx >= ady ? stepY : stepX;
  auto* start = reinterpret_cast<uint8_t*>(detail::pixelAt(target, x1 + clip.x1, y1 + clip.y1));
  ptrdiff_t at = 0;
  int64_t e = 2 * minor - n;
  for (int64_t i = 0; i <= n; ++i) {
    auto* p = reinterpret_cast<uint16_t*>(start + at);
    *p = alpha == 255 ? pixel : detail::blend565(*p, pixel, alpha);
    if (e >= 0) {
      at += minorStep;
      e -= 2 * n;
    }
    e += 2 * minor;
    at += majorStep;
  }
}

// Midpoint circle of radius r: calls f(px, py) for each step of the first octant.
template <class F>
void walkCircle(int64_t r, F f) {
  int64_t px = 0, py = r, d = 1 - r;
  while (px <= py) {
    f(px, py);
    if (d < 0) {
      d += 2 * px + 3;
    } else {
      d += 2 * (px - py) + 5;
      --py;
    }
    ++px;
  }
}

// round(v / 4) for the quarter-unit terms of the ellipse's start values.
int64_t roundQuarter(__int128 v4) {
  __int128 q = (v4 + 2) / 4;
  if ((v4 + 2) % 4 < 0) --q;  // floor division
  return static_cast<int64_t>(q);
}

// Midpoint ellipse with semi-axes rx, ry: calls f(px, py) for each point of one quadrant,
// from (0, ry) to (rx, 0).
template <class F>
void walkEllipse(int64_t rx, int64_t ry, F f) {
  const int64_t rx2 = rx * rx, ry2 = ry * ry;
  int64_t px = 0, py = ry;
  int64_t p = roundQuarter(__int128{4} * (ry2 - rx2 * ry) + rx2);
  int64_t dx = 0, dy = 2 * rx2 * ry;
  for (;;) {
    f(px, py);
    if (dx >= dy) break;
    ++px;
    dx += 2 * ry2;
    if (p >= 0) {
      --py;
      dy -= 2 * rx2;
      p += dx - dy + ry2;
    } else {
      p += dx + ry2;
    }
  }
  __int128 hx = 2 * __int128{px} + 1, ly = __int128{py} - 1;
  p = roundQuarter(ry2 * hx * hx + 4 * rx2 * ly * ly - 4 * __int128{rx2} * ry2);
  while (py > 0) {
    --py;
    dy -= 2 * rx2;
    if (p <= 0) {
      ++px;
      dx += 2 * ry2;
      p += dx - dy + rx2;
    } else {
      p += rx2 - dy;
    }
    f(px, py);
  }
}

int64_t normaliseAngle(int64_t a) { return a > 360 ? (a - 361) % 360 + 1 : a; }

template <bool kFill>
void arc(const PixelSurface& target, const GraphicsState& g, int32_t x, int32_t y, int32_t w,
         int32_t h, int32_t startAngle, int32_t arcAngle) {
  if (!detail::drawable(target)) return;
  int64_t start = normaliseAngle(startAngle);
  int64_t end = normaliseAngle(start + arcAngle);
  const bool q1 = start == 0 && end >= 90;
  const bool q2 = start <= 90 && end >= 180;
  const bool q3 = start <= 180 && end >= 270;
  const bool q4 = start <= 270 && end == 360;
  int64_t rx = w / 2, ry = h / 2;
  if (!(q1 || q2 || q3 || q4) || std::abs(rx) > kMaxRadius || std::abs(ry) > kMaxRadius) return;
  const int64_t cx = int64_t{x} + rx, cy = int64_t{y} + ry;
  Painter p(target, g);
  walkEllipse(rx, ry, [&](int64_t px, int64_t py) {
    if (kFill) {
      if (q1) p.fill(cx, cy - py, px + 1, 1);
      if (q2) p.fill(cx - px, cy - py, px + 1, 1);
      if (q3) p.fill(cx - px, cy + py, px + 1, 1);
      if (q4) p.fill(cx, cy + py, px + 1, 1);
    } else {
      if (q1) p.plot(cx + px, cy - py);
      if (q2) p.plot(cx - px, cy - py);
      if (q3) p.plot(cx - px, cy + py);
      if (q4) p.plot(cx + px, cy + py);
    }
  });
}

// The corner centres of a round rectangle.
struct Corners {
  int64_t r, left, right, top, bottom;
  Corners(int32_t x, int32_t y, int32_t w, int32_t h, int32_t arcWidth)
      : r(std::max<int64_t>(int64_t{arcWidth} - 2, 0) / 2),
        left(int64_t{x} + r),
        right(int64_t{x} + w - r - 1),
        top(int64_t{y} + r),
        bottom(int64_t{y} + h - r - 1) {}
};

}  // namespace

// ---- rectangles ---------------------------------------------------------------------------

// The first row is written eight bytes at a time and the others are copies of
// it: a store a pixel, as the compiler left std::fill_n, took more than half
// of a play frame (the tiles and backgrounds of flat colour are filled
// rectangles).
void FillRect16(uint16_t* address, int32_t width, int32_t height, ptrdiff_t stride,
                uint16_t pixel) {
  if (height <= 0) {
    log("FillRect16 h > 0");
    return;
  }
  if (width <= 0) return;
  uint16_t* at = address;
  int32_t left = width;
  for (; left > 0 && (reinterpret_cast<uintptr_t>(at) & 7) != 0; --left) *at++ = pixel;
  const uint64_t four = pixel * 0x0001000100010001ull;
  for (; left >= 4; left -= 4, at += 4) std::memcpy(at, &four, sizeof four);
  for (; left > 0; --left) *at++ = pixel;

  auto* base = reinterpret_cast<uint8_t*>(address);
  const size_t bytes = static_cast<size_t>(width) * 2;
  if (static_cast<size_t>(stride < 0 ? -stride : stride) < bytes) {
    // Rows that overlap: each row after the first is written over the last.
    for (int32_t y = 1; y < height; ++y)
      std::fill_n(reinterpret_cast<uint16_t*>(base + y * stride), width, pixel);
    return;
  }
  for (int32_t y = 1; y < height; ++y) std::memcpy(base + y * stride, address, bytes);
}

void fillRectBlend(uint16_t* address, int32_t width, int32_t height, ptrdiff_t stride,
                   uint32_t colour) {
  const uint32_t a = colour >> 24, inv = 256 - a;
  const uint32_t source = ((((colour >> 16) & 0xFF) * a) >> 11) << 11 |
                          ((((colour >> 8) & 0xFF) * a) >> 10) << 5 | ((colour & 0xFF) * a) >> 11;
  auto* base = reinterpret_cast<uint8_t*>(address);
  for (int32_t y = 0; y < height; ++y) {
    auto* px = reinterpret_cast<uint16_t*>(base + y * stride);
    for (int32_t i = 0; i < width; ++i) {
      uint32_t d = px[i];
      px[i] = static_cast<uint16_t>((((d >> 11) * inv) >> 8) << 11 |
                                    ((((d >> 5) & 63) * inv) >> 8) << 5 |
                                    (((d & 31) * inv) >> 8)) +
              source;
    }
  }
}

void fillRect(const PixelSurface& target, const GraphicsState& g, int32_t x, int32_t y,
              int32_t w, int32_t h) {
  if (!detail::drawable(target)) return;
  Painter(target, g).fill(x, y, w, h);
}

void drawLine(const PixelSurface& target, const GraphicsState& g, int32_t x1, int32_t y1,
              int32_t x2, int32_t y2) {
  if (!detail::drawable(target)) return;
  Painter(target, g).line(x1, y1, x2, y2);
}

void drawRect(const PixelSurface& target, const GraphicsState& g, int32_t x, int32_t y,
              int32_t w, int32_t h) {
  if (!detail::drawable(target)) return;
  Painter p(target, g);
  int64_t x2 = int64_t{x} + w, y2 = int64_t{y} + h;
  p.line(x, y, x2, y);
  p.line(x, y, x, y2);
  p.line(x2, y, x2, y2);
  p.line(x, y2, x2, y2);
}

void drawRoundRect(const PixelSurface& target, const GraphicsState& g, int32_t x, int32_t y,
                   int32_t w, int32_t h, int32_t arcWidth, int32_t /*arcHeight*/) {
  if (!detail::drawable(target)) return;
  const Corners c(x, y, w, h, arcWidth);
  if (c.r > kMaxRadius) return;
  Painter p(target, g);
  const int64_t right = int64_t{x} + w - 1, bottom = int64_t{y} + h - 1;
  p.line(c.left, y, c.right, y);
  p.line(c.left, bottom, c.right, bottom);
  p.line(x, c.top, x, c.bottom);
  p.line(right, c.top, right, c.bottom);
  const int64_t ends[8][2] = {{c.left, y},      {c.right, y},      {c.left, bottom}, {c.right, bottom},
                             {x, c.top},       {x, c.bottom},     {right, c.top},   {right, c.bottom}};
  for (const auto& e : ends) p.plot(e[0], e[1]);
  walkCircle(c.r, [&](int64_t a, int64_t b) {
    p.plot(c.left - a, c.top - b), p.plot(c.left - b, c.top - a);
    p.plot(c.right + a, c.top - b), p.plot(c.right + b, c.top - a);
    p.plot(c.left - a, c.bottom + b), p.plot(c.left - b, c.bottom + a);
    p.plot(c.right + a, c.bottom + b), p.plot(c.right + b, c.bottom + a);
  });
}

void fillRoundRect(const PixelSurface& target, const GraphicsState& g, int32_t x, int32_t y,
                   int32_t w, int32_t h, int32_t arcWidth, int32_t /*arcHeight*/) {
  if (!detail::drawable(target)) return;
  const Corners c(x, y, w, h, arcWidth);
  if (c.r > kMaxRadius) return;
  Painter p(target, g);
  // The outline of the rectangle from (l, t) to (r, b), both corners included.
  auto outline = [&p](int64_t l, int64_t t, int64_t r, int64_t b) {
    p.fill(l, t, r - l + 1, 1);
    p.fill(l, b, r - l + 1, 1);
    p.fill(l, t, 1, b - t + 1);
    p.fill(r, t, 1, b - t + 1);
  };
  walkCircle(c.r, [&](int64_t a, int64_t b) {
    outline(c.left - a, c.top - b, c.right + a, c.bottom + b);
    outline(c.left - b, c.top - a, c.right + b, c.bottom + a);
  });
  p.fill(c.left, c.top, int64_t{w} - 2 * c.r, int64_t{h} - 2 * c.r);
}

void drawArc(const PixelSurface& target, const GraphicsState& g, int32_t x, int32_t y,
             int32_t w, int32_t h, int32_t startAngle, int32_t arcAngle) {
  arc<false>(target, g, x, y, w, h, startAngle, arcAngle);
}

void fillArc(const PixelSurface& target, const GraphicsState& g, int32_t x, int32_t y,
             int32_t w, int32_t h, int32_t startAngle, int32_t arcAngle) {
  arc<true>(target, g, x, y, w, h, startAngle, arcAngle);
}

void fillTriangle(const PixelSurface& target, const GraphicsState& g, int32_t x1, int32_t y1,
                  int32_t x2, int32_t y2, int32_t x3, int32_t y3) {
  if (!detail::drawable(target)) return;
  if (y1 > y2) std::swap(x1, x2), std::swap(y1, y2);
  if (y2 > y3) std::swap(x2, x3), std::swap(y2, y3);
  if (y1 > y2) std::swap(x1, x2), std::swap(y1, y2);
  if (y1 == y3) return;  // no height, no area
  auto slope = [](int64_t xa, int64_t ya, int64_t xb, int64_t yb) -> int64_t {
    return ya == yb ? 0 : (xb - xa) * 256 / (yb - ya);
  };
  const int64_t s12 = slope(x1, y1, x2, y2), s13 = slope(x1, y1, x3, y3),
                s23 = slope(x2, y2, x3, y3);
  int64_t left = int64_t{x1} * 256, right = left;
  if (y1 == y2) {
    right = int64_t{x2} * 256;
    if (x1 >= x2) std::swap(left, right);
  }
  Painter p(target, g);
  if (p.clip.empty()) return;
  // Only the rows inside the clip are visited: each edge's position at a row follows
  // from its start by the row count, exactly as by adding the slope row by row.
  const int64_t visibleTop = p.clip.y1 - p.ty, visibleBottom = p.clip.y2 - p.ty;
  auto span = [&](int64_t from, int64_t to, int64_t left0, int64_t right0, int64_t dl,
                  int64_t dr) {
    for (int64_t y = std::max(from, visibleTop); y < std::min(to, visibleBottom); ++y) {
      constexpr __int128 kLimit = __int128{1} << 62;
      __int128 l = std::clamp(left0 + __int128{y - from} * dl, -kLimit, kLimit);
      __int128 r = std::clamp(right0 + __int128{y - from} * dr, -kLimit, kLimit);
      int64_t lx = static_cast<int64_t>(l) >> 8, rx = static_cast<int64_t>(r) >> 8;
      p.fill(lx, y, rx - lx, 1);
    }
  };
  const int64_t dl1 = std::min(s12, s13), dr1 = std::max(s12, s13);
  span(y1, y2, left, right, dl1, dr1);
  // The second part starts where the first left off.
  const __int128 rows = int64_t{y2} - y1;
  const int64_t left2 = static_cast<int64_t>(std::clamp<__int128>(
      left + rows * dl1, std::numeric_limits<int64_t>::min() / 2,
      std::numeric_limits<int64_t>::max() / 2));
  const int64_t right2 = static_cast<int64_t>(std::clamp<__int128>(
      right + rows * dr1, std::numeric_limits<int64_t>::min() / 2,
      std::numeric_limits<int64_t>::max() / 2));
  span(y2, int64_t{y3} + 1, left2, right2, std::max(s23, s13), std::min(s23, s13));
}

}  // namespace raster
