// Pixel layouts, the colour key scan, the drawing context's own fields and the log line.
#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <limits>

#include "platform/lcdui/raster/Raster.h"
#include "runtime/core/Application.h"
#include "runtime/core/Log.h"
#include "wince/win32.h"

namespace raster {

namespace {

// Works out how an image's pixels are laid out in memory, whether a 16-bit image holds the colour
// key, and how the drawing context's colour, clip and translation change. pixelLayout takes its
// row size from strideFor. The clip is kept in absolute target pixels: setClip and clipRect add
// the translation once, and getClipX and getClipY take it off again. Clip edges and padded row
// sizes are computed in 64 bits and pinned to the int32 range here, while the getters and
// translate wrap around instead.
int32_t saturate(int64_t v) {
  return static_cast<int32_t>(std::clamp<int64_t>(v, std::numeric_limits<int32_t>::min(),
                                                  std::numeric_limits<int32_t>::max()));
}

int32_t wrapSub(int32_t a, int32_t b) {
  return static_cast<int32_t>(static_cast<uint32_t>(a) - static_cast<uint32_t>(b));
}

}  // namespace

void log(const char* format, ...) {
  va_list args;
  va_start(args, format);
  Log::vprint(format, args);
  va_end(args);
  // Inside the runtime a failed check is followed by the call trace, as every other
  // log-and-continue check of the runtime is.
  if (Application::getInstance()) Application::logCallTrace();
}

// ---- layout --------------------------------------------------------------------------------

int32_t strideFor(int32_t pixelType, int32_t width) {
  int64_t w = width;
  // Rounds up to a multiple of four: width 5 gives 13 & ~3 = 12 bytes, the last two being padding.
  if (is16Bit(pixelType)) return saturate((2 * w + 3) & ~int64_t{3});
  if (pixelType == kPixelPalette8) return width;
  // An odd width still needs its last half-used byte: 5 pixels take 3 bytes.
  return saturate((w + 1) / 2);
}

PixelLayout pixelLayout(int32_t width, int32_t height, int32_t typeWord, int32_t extra) {
  PixelLayout l;
  l.pixelType = typeWord & ~kMutableBit;
  l.mutableImage = (typeWord & kMutableBit) != 0;
  // Only logged; the layout is still worked out for the requested type.
  if (l.mutableImage && l.pixelType != kPixelRgb565) log("imagetype");
  l.stride = strideFor(l.pixelType, width);
  if (is16Bit(l.pixelType)) {
    l.elementBytes = 2;
    // Counts shorts, not bytes: 5 x 4 pixels give 4 * 12 / 2 = 24. The extra bytes play no part
    // here.
    l.elementCount = int64_t{height} * l.stride / 2;
  } else {
    l.elementBytes = 1;
    l.firstPixelByte = extra;
    l.elementCount = int64_t{extra} + int64_t{height} * l.stride + 1;
  }
  return l;
}

int32_t applyColorKey(const PixelSurface& image) {
  if (!image.pixels || image.width <= 0 || image.height <= 0) return kPixelRgb565;
  const auto* words = static_cast<const uint16_t*>(image.pixels);
  // Counted from the stride, so the buffer must hold height * stride bytes, padding included.
  size_t count = static_cast<size_t>(image.height) * static_cast<size_t>(image.stride / 2);
  return std::find(words, words + count, kColorKey) != words + count ? kPixelKeyed565
                                                                      : kPixelRgb565;
}

// ---- the drawing context ------------------------------------------------------------------

GraphicsState GraphicsState::forImage(int32_t imageWidth, int32_t imageHeight) {
  GraphicsState g;
  g.clipX2 = imageWidth;
  g.clipY2 = imageHeight;
  return g;
}

// The top byte of rgb is overridden with alpha 255, which sends the primitives down their opaque
// path.
void GraphicsState::setColor(int32_t rgb) { colour = static_cast<uint32_t>(rgb) | 0xFF000000u; }

void GraphicsState::setColor(int32_t r, int32_t g, int32_t b) {
  if (r < 0 || r > 255) log("setColor r");
  if (g < 0 || g > 255) log("setColor g");
  if (b < 0 || b > 255) log("setColor b");
  colour = 0xFF000000u | (static_cast<uint32_t>(r) & 0xFF) << 16 | static_cast<uint32_t>(g) << 8 |
           static_cast<uint32_t>(b);
}

void GraphicsState::setClip(int32_t x, int32_t y, int32_t w, int32_t h, int32_t imageWidth,
                            int32_t imageHeight) {
  int64_t x0 = int64_t{x} + translateX, y0 = int64_t{y} + translateY;
  clipX1 = saturate(std::max<int64_t>(x0, 0));
  clipY1 = saturate(std::max<int64_t>(y0, 0));
  // With a negative w the right edge ends up left of clipX1; it is stored that way, and
  // Clip::empty() treats it as nothing to draw.
  clipX2 = saturate(std::min<int64_t>(x0 + w, imageWidth));
  clipY2 = saturate(std::min<int64_t>(y0 + h, imageHeight));
}

void GraphicsState::clipRect(int32_t x, int32_t y, int32_t w, int32_t h, int32_t imageWidth,
                             int32_t imageHeight) {
  int64_t x0 = int64_t{x} + translateX, y0 = int64_t{y} + translateY;
  // The old clip is already absolute, so only the new rectangle was translated. With translateX 5
  // and clip 0..100, x 10 and w 20 leave 15..35.
  clipX1 = saturate(std::max<int64_t>(std::max<int64_t>(clipX1, x0), 0));
  clipY1 = saturate(std::max<int64_t>(std::max<int64_t>(clipY1, y0), 0));
  clipX2 = saturate(std::min<int64_t>(std::min<int64_t>(clipX2, x0 + w), imageWidth));
  clipY2 = saturate(std::min<int64_t>(std::min<int64_t>(clipY2, y0 + h), imageHeight));
}

int32_t GraphicsState::getClipX() const { return wrapSub(clipX1, translateX); }
int32_t GraphicsState::getClipY() const { return wrapSub(clipY1, translateY); }
int32_t GraphicsState::getClipWidth() const { return wrapSub(clipX2, clipX1); }
int32_t GraphicsState::getClipHeight() const { return wrapSub(clipY2, clipY1); }

// Moves later coordinates only; the stored clip stays put, so getClipX changes by -dx. Unsigned
// sums avoid signed overflow.
void GraphicsState::translate(int32_t dx, int32_t dy) {
  translateX = static_cast<int32_t>(static_cast<uint32_t>(translateX) + static_cast<uint32_t>(dx));
  translateY = static_cast<int32_t>(static_cast<uint32_t>(translateY) + static_cast<uint32_t>(dy));
}

}  // namespace raster
