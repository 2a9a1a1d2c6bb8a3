// Raster work on plain buffers of 32-bit ARGB pixels (alpha in the top byte):
// the blit with the eight flip and rotation transforms and three alpha modes,
// the fill, the line, and the pixel transform of a packed source. ASprite's
// target operations (ASprite::blitToTarget and its siblings) check their
// arrays once and run these on the raw elements.
//
// Flags are the sprite flags: bit 0 mirrors horizontally, bit 1 vertically,
// bit 2 rotates by 90 degrees clockwise, applied in that order. A w x h source
// drawn with bit 2 covers an h wide, w high box. Result pixel (dx, dy) of the
// box takes source pixel:
//
//   0 (dx, dy)              4 (dy, h-1-dx)
//   1 (w-1-dx, dy)          5 (w-1-dy, h-1-dx)
//   2 (dx, h-1-dy)          6 (dy, dx)
//   3 (w-1-dx, h-1-dy)      7 (w-1-dy, dx)
//
// Nothing here allocates or logs; every caller has checked that the buffers
// hold what the sizes say.
#pragma once

#include <cstdint>

namespace argb {

constexpr uint32_t alphaOf(uint32_t p) { return p >> 24; }

// Blend toward s with alpha k (0..255), opaque result, per channel:
// d + ((s - d) * k >> 8) with an arithmetic shift.
uint32_t blendUp(uint32_t d, uint32_t s, uint32_t k);
// Colour c with alpha k over d, as the fill computes it:
// c + ((d - c) * (255 - k) >> 8), opaque result.
uint32_t blendFill(uint32_t d, uint32_t c, uint32_t k);
// s with alpha k (1..254) over d with alpha b (1..254), both translucent.
uint32_t compose(uint32_t d, uint32_t s, uint32_t k, uint32_t b);

// The clip rectangle of a target, in target pixels.
struct Clip {
  int32_t x, y, w, h;
};

// A target buffer of tw x th pixels, pixel (X, Y) at Y * tw + X.
struct Target {
  uint32_t* pixels;
  int32_t width, height;
  bool hasAlpha;  // the target keeps an alpha channel
  Clip clip;
};

// Modes of blit: 0 copy, 1 copy where the source alpha is not 0, 2 blend.
void blit(const Target& t, int32_t x, int32_t y, const uint32_t* src, int32_t w, int32_t h,
          int32_t mode, int32_t flags);
void fill(const Target& t, int32_t x, int32_t y, int32_t w, int32_t h, uint32_t colour);
// Bresenham from end to end (both drawn), clipped to the clip and the target.
void line(const Target& t, int32_t x0, int32_t y0, int32_t x1, int32_t y1, uint32_t colour);

// The source index of result pixel (0, 0) and the index steps per result
// column and per result row, for a packed w x h source and flags (bits 0-2).
struct Walk {
  int64_t start, stepX, stepY;
};
Walk walkOf(int32_t w, int32_t h, int32_t flags);

// Writes the w x h packed source transformed by flags into `out` (the box:
// h x w with bit 2, else w x h, packed). out must not overlap src.
void transform(const uint32_t* src, int32_t w, int32_t h, int32_t flags, uint32_t* out);

}  // namespace argb
