// Shared pieces of the raster core: the clip a call may touch, pixel addresses and the
// per-channel blend.
#pragma once

#include <algorithm>
#include <cstdint>

#include "platform/lcdui/raster/Raster.h"

namespace raster::detail {

// The part of the target a call may write: the context's clip within the surface,
// absolute target pixels, right and bottom exclusive.
struct Clip {
  int64_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  bool empty() const { return x2 <= x1 || y2 <= y1; }
};

inline Clip clipOf(const PixelSurface& target, const GraphicsState& g) {
  return {std::max<int64_t>(g.clipX1, 0), std::max<int64_t>(g.clipY1, 0),
          std::min<int64_t>(g.clipX2, target.width), std::min<int64_t>(g.clipY2, target.height)};
}

// A target that can be drawn on: 16-bit pixels, rows long enough for the width. A
// palette target logs "m_pixelType".
inline bool drawable(const PixelSurface& s) {
  if (!is16Bit(s.pixelType)) {
    log("m_pixelType");
    return false;
  }
  return s.pixels && s.width > 0 && s.height > 0 && s.stride >= 2 * int64_t{s.width};
}

// Intersects the absolute rectangle (x, y, w, h) with the clip; false when nothing is left.
inline bool clipRect(const Clip& c, int64_t& x, int64_t& y, int64_t& w, int64_t& h) {
  int64_t x0 = std::max(x, c.x1), y0 = std::max(y, c.y1);
  int64_t x1 = std::min(x + w, c.x2), y1 = std::min(y + h, c.y2);
  if (x1 <= x0 || y1 <= y0) return false;
  x = x0, y = y0, w = x1 - x0, h = y1 - y0;
  return true;
}

inline uint16_t* pixelAt(const PixelSurface& s, int64_t x, int64_t y) {
  return reinterpret_cast<uint16_t*>(static_cast<uint8_t*>(s.pixels) + y * s.stride + x * 2);
}

// Each RGB565 field moves from the target towards the source by floor(diff * a / 256).
inline uint16_t blend565(uint32_t dst, uint32_t src, int32_t a) {
  int32_t dr = dst >> 11, dg = (dst >> 5) & 63, db = dst & 31;
  int32_t sr = src >> 11, sg = (src >> 5) & 63, sb = src & 31;
  // Right shifts of negative products round down (arithmetic shift).
  int32_t r = dr + (((sr - dr) * a) >> 8);
  int32_t g = dg + (((sg - dg) * a) >> 8);
  int32_t b = db + (((sb - db) * a) >> 8);
  return static_cast<uint16_t>(r << 11 | g << 5 | b);
}

// Opaque quarter turns use AVX2 where the processor has it. Tests turn that off to check
// the SSE2 form on the same machine; avx2InUse tells whether the AVX2 form runs.
void allowAvx2(bool allowed);
bool avx2InUse();

}  // namespace raster::detail
