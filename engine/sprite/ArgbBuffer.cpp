/*
 * Draws into and reads from packed ARGB pixel arrays. Blit, fill and line first cut their work to
 * the part inside both the target and its clip, so the inner loops store without a bounds test.
 * Blit and transform share one addressing scheme, a start index with two steps from walkOf, which
 * lets a single loop serve all eight orientations. Where pixels blend, control ends in one
 * per-pixel choice between replacing, composing two translucent colours and blending to an opaque
 * result.
 */
#include "engine/sprite/ArgbBuffer.h"

#include <algorithm>

namespace argb {

namespace {

// One 8-bit channel at `shift` of a + ((b - a) * k >> 8).
inline uint32_t towards(uint32_t a, uint32_t b, int32_t k, int shift) {
  // The channels are signed because the difference can be negative, and the shift then rounds
  // down: from 255 to 0 with k 128 gives -32640 >> 8 = -128, so 127.
  const int32_t ca = static_cast<int32_t>((a >> shift) & 0xFF);
  const int32_t cb = static_cast<int32_t>((b >> shift) & 0xFF);
  return (static_cast<uint32_t>(ca + (((cb - ca) * k) >> 8)) & 0xFF) << shift;
}

inline uint32_t lerpOpaque(uint32_t a, uint32_t b, int32_t k) {
  return 0xFF000000u | towards(a, b, k, 16) | towards(a, b, k, 8) | towards(a, b, k, 0);
}

// The value a pixel with alpha `a` over a pixel with alpha `b` takes in the
// three modes that blend (blit mode 2, the fill and the line); `fill` picks
// the fill's blend for an opaque destination.
template <bool kAlphaTarget, bool kFill>
inline uint32_t over(uint32_t d, uint32_t s, uint32_t k) {
  // Callers drop k == 0 beforehand. Full alpha must leave here, since the shift by 8 divides by
  // 256 and would stop short of the source colour.
  if (k == 255) return s;
  if (kAlphaTarget) {
    const uint32_t b = alphaOf(d);
    // An empty destination adds nothing, so the source is stored with its own alpha instead of
    // being mixed with hidden colour bits.
    if (b == 0) return s;
    if (b != 255) return compose(d, s, k, b);
  }
  return kFill ? blendFill(d, s, k) : blendUp(d, s, k);
}

struct Box {
  int64_t left, top, right, bottom;  // right and bottom exclusive
  bool empty() const { return right <= left || bottom <= top; }
};

// [x, x + w) x [y, y + h) cut to the target and to its clip.
Box clipBox(const Target& t, int64_t x, int64_t y, int64_t w, int64_t h) {
  // Sums are taken in 64 bits so that x + w cannot overflow near the int32 limits. A box wholly
  // outside comes back with right <= left or bottom <= top, which callers test through empty().
  const Clip& c = t.clip;
  Box b;
  b.left = std::max({x, int64_t{0}, int64_t{c.x}});
  b.top = std::max({y, int64_t{0}, int64_t{c.y}});
  b.right = std::min({x + w, int64_t{t.width}, int64_t{c.x} + c.w});
  b.bottom = std::min({y + h, int64_t{t.height}, int64_t{c.y} + c.h});
  return b;
}

template <class PixelOp>
void blitRows(const Target& t, const Box& b, int64_t x, int64_t y, const uint32_t* src,
              const Walk& walk, PixelOp op) {
  for (int64_t row = b.top; row < b.bottom; ++row) {
    // x and y are the corner before clipping, so the cut pixels are skipped in the source too:
    // with x = -2 and b.left = 0 the row starts two stepX further on.
    int64_t si = walk.start + (b.left - x) * walk.stepX + (row - y) * walk.stepY;
    uint32_t* d = t.pixels + row * t.width + b.left;
    for (int64_t col = b.left; col < b.right; ++col, ++d, si += walk.stepX) op(*d, src[si]);
  }
}

template <bool kAlphaTarget>
inline void blendPixel(uint32_t& d, uint32_t s) {
  const uint32_t k = alphaOf(s);
  if (k == 0) {
    // A fully clear source still passes its colour bits on when the destination is clear as well;
    // over any other destination it changes nothing.
    if (kAlphaTarget && alphaOf(d) == 0) d = s;
    return;
  }
  d = over<kAlphaTarget, false>(d, s, k);
}

template <bool kAlphaTarget>
void fillBox(const Target& t, const Box& b, uint32_t colour, uint32_t k) {
  for (int64_t row = b.top; row < b.bottom; ++row) {
    uint32_t* d = t.pixels + row * t.width + b.left;
    for (int64_t col = b.left; col < b.right; ++col, ++d) *d = over<kAlphaTarget, true>(*d, colour, k);
  }
}

}  // namespace

uint32_t blendUp(uint32_t d, uint32_t s, uint32_t k) {
  return lerpOpaque(d, s, static_cast<int32_t>(k));
}

uint32_t blendFill(uint32_t d, uint32_t c, uint32_t k) {
  // Starting from c makes rounding differ from blendUp: for d = 0, c = 255, k = 128 this gives 128
  // where blendUp gives 127. The two are not interchangeable if exact pixels matter.
  return lerpOpaque(c, d, 255 - static_cast<int32_t>(k));
}

uint32_t compose(uint32_t d, uint32_t s, uint32_t k, uint32_t b) {
  const uint32_t a = 65025 - (255 - k) * (255 - b);
  // Keeps q from being zero in the division below. With both alphas at least 1, a is at least 509,
  // so this is reached just for inputs outside the stated range.
  if (a < 256) return 0;
  const uint32_t q = a >> 8;
  uint32_t out = q << 24;
  for (int shift = 16; shift >= 0; shift -= 8) {
    const uint32_t cs = (s >> shift) & 0xFF, cd = (d >> shift) & 0xFF;
    // Both alphas 128 give q = 191, and a source channel of 255 over 0 becomes 32640 / 191 = 170.
    // The cap is needed because q is truncated: alphas of 1 with both channels 255 give 508 / 1.
    const uint32_t c = std::min<uint32_t>(255, (k * cs + ((b * (255 - k) * cd) >> 8)) / q);
    out |= c << shift;
  }
  return out;
}

// For a 3 x 2 source with flags 4 the walk is {3, -3, 1}: result rows read indices 3,0 then 4,1
// then 5,2, the left column upwards first.
Walk walkOf(int32_t w, int32_t h, int32_t flags) {
  const int64_t W = w, H = h, last = (H - 1) * W;
  switch (flags & 7) {
    case 1: return {W - 1, -1, W};
    case 2: return {last, 1, -W};
    case 3: return {last + W - 1, -1, -W};
    case 4: return {last, -W, 1};
    case 5: return {last + W - 1, -W, -1};
    case 6: return {0, W, 1};
    case 7: return {W - 1, W, -1};
    default: return {0, 1, W};
  }
}

void blit(const Target& t, int32_t x, int32_t y, const uint32_t* src, int32_t w, int32_t h,
          int32_t mode, int32_t flags) {
  if (w < 1 || h < 1) return;
  const bool rotated = (flags & 4) != 0;
  // The quarter turn swaps the sides of the covered box, while walkOf still needs the source's own
  // w and h.
  const Box b = clipBox(t, x, y, rotated ? h : w, rotated ? w : h);
  if (b.empty()) return;
  const Walk walk = walkOf(w, h, flags);
  if (mode == 0) {
    blitRows(t, b, x, y, src, walk, [](uint32_t& d, uint32_t s) { d = s; });
  } else if (mode == 1) {
    blitRows(t, b, x, y, src, walk, [](uint32_t& d, uint32_t s) {
      if (alphaOf(s) != 0) d = s;
    });
  } else if (t.hasAlpha) {
    blitRows(t, b, x, y, src, walk, blendPixel<true>);
  } else {
    blitRows(t, b, x, y, src, walk, blendPixel<false>);
  }
}

void fill(const Target& t, int32_t x, int32_t y, int32_t w, int32_t h, uint32_t colour) {
  const uint32_t k = alphaOf(colour);
  if (w < 1 || h < 1 || k == 0) return;
  const Box b = clipBox(t, x, y, w, h);
  if (b.empty()) return;
  if (t.hasAlpha)
    fillBox<true>(t, b, colour, k);
  else
    fillBox<false>(t, b, colour, k);
}

void line(const Target& t, int32_t x0, int32_t y0, int32_t x1, int32_t y1, uint32_t colour) {
  const uint32_t k = alphaOf(colour);
  if (k == 0) return;
  const Clip& c = t.clip;
  const int64_t left = std::max<int64_t>(c.x, 0), top = std::max<int64_t>(c.y, 0);
  // Right and bottom are inclusive here, unlike those of Box.
  const int64_t right = std::min<int64_t>(int64_t{c.x} + c.w, t.width) - 1;
  const int64_t bottom = std::min<int64_t>(int64_t{c.y} + c.h, t.height) - 1;
  if ((x0 < left && x1 < left) || (x0 > right && x1 > right) || (y0 < top && y1 < top) ||
      (y0 > bottom && y1 > bottom))
    return;

  // Major coordinate a, minor coordinate b; the ends ordered so that a grows.
  const int64_t dx = int64_t{x1} - x0, dy = int64_t{y1} - y0;
  const bool xMajor = !((dy < 0 ? -dy : dy) > (dx < 0 ? -dx : dx));
  int64_t a0 = xMajor ? x0 : y0, b0 = xMajor ? y0 : x0;
  int64_t a1 = xMajor ? x1 : y1, b1 = xMajor ? y1 : x1;
  // Ordering the ends makes a line cover the same pixels whichever end is given first.
  if (a1 < a0) {
    std::swap(a0, a1);
    std::swap(b0, b1);
  }
  const int64_t aLo = xMajor ? left : top, aHi = xMajor ? right : bottom;
  const int64_t bLo = xMajor ? top : left, bHi = xMajor ? bottom : right;
  const int64_t major = a1 - a0, minor = b1 >= b0 ? b1 - b0 : b0 - b1;
  const int64_t dir = b1 >= b0 ? 1 : -1;

  // Jump to the first step inside the clip on the major axis: after t steps
  // the error is e0 - t * minor + c * major, kept in [0, major) by c minor
  // moves.
  const int64_t first = std::max<int64_t>(0, aLo - a0), last = std::min(major, aHi - a0);
  if (first > last) return;
  const int64_t e0 = major / 2;
  int64_t error = e0, b = b0;
  if (first > 0 && major > 0) {
    // From (-10, 0) to (10, 5) with the clip at 0, first is 10 and v = 10 - 10 * 5 = -40; major 20
    // gives two moves, b = 2 and error 0, just as ten single steps would. The product can pass the
    // int64 range, hence 128 bits.
    const __int128 v = static_cast<__int128>(e0) - static_cast<__int128>(first) * minor;
    __int128 q = v / major;
    if (v % major != 0 && v < 0) --q;  // floor
    const __int128 moves = -q;
    error = static_cast<int64_t>(v + moves * major);
    b = b0 + dir * static_cast<int64_t>(moves);
  }
  bool entered = false;
  for (int64_t step = first; step <= last; ++step) {
    if (b >= bLo && b <= bHi) {
      const int64_t a = a0 + step;
      const int64_t px = xMajor ? a : b, py = xMajor ? b : a;
      uint32_t& d = t.pixels[py * t.width + px];
      d = t.hasAlpha ? over<true, false>(d, colour, k) : over<false, false>(d, colour, k);
      entered = true;
    } else if (entered) {
      // b moves in one direction only, so a line that has left the clip on the minor axis cannot
      // come back. Before it has entered, the loop must go on.
      break;
    }
    error -= minor;
    if (error < 0) {
      b += dir;
      error += major;
    }
  }
}

void transform(const uint32_t* src, int32_t w, int32_t h, int32_t flags, uint32_t* out) {
  const Walk walk = walkOf(w, h, flags);
  const bool rotated = (flags & 4) != 0;
  const int32_t bw = rotated ? h : w, bh = rotated ? w : h;
  for (int32_t dy = 0; dy < bh; ++dy) {
    // The index is recomputed for each row because stepX has carried it away from the row's start;
    // out simply advances.
    int64_t si = walk.start + dy * walk.stepY;
    for (int32_t dx = 0; dx < bw; ++dx, si += walk.stepX) *out++ = src[si];
  }
}

}  // namespace argb
