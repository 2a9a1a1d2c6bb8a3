// The raster core: every pixel rule of Image and Graphics as plain C++ over memory.
//
// javax_microedition_lcdui_Image and javax_microedition_lcdui_Graphics are runtime
// objects whose pixels live in arrays of the movable data heap. They keep their fields
// and do the allocating; this core does the pixel work. Right before each call a
// wrapper fetches the pixel pointer, size, stride and type of its image into a
// PixelSurface and its colour, clip and translation into a GraphicsState, then calls
// the operation of the same name here (Graphics::drawLine -> raster::drawLine).
//
// Nothing here allocates, collects or keeps a pointer past the call, so a data-heap
// move between two calls is harmless; a PixelSurface must simply not be reused across
// an allocation. Operations that need new memory are split around it: the caller asks
// pixelLayout / planRGBImage what to allocate, allocates, and then calls fillRGBImage
// (or the PNG decoder asks for its pixels through a callback, see PngDecoder.h).
//
// Every operation clips before it touches a pixel and checks its array arguments as a
// whole; a bad argument logs its line and draws or writes nothing. No operation
// throws. Coordinates are summed in 64 bits so no argument can wrap into the clip.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace raster {

// ---- pixel types and layout --------------------------------------------------------

constexpr int32_t kPixelRgb565 = 0;     // opaque RGB565
constexpr int32_t kPixelKeyed565 = 1;   // RGB565 with kColorKey transparent
constexpr int32_t kPixelArgb4444 = 2;   // alpha 12-15, red 8-11, green 4-7, blue 0-3
constexpr int32_t kPixelPalette8 = 3;   // one index a byte
constexpr int32_t kPixelPalette4 = 4;   // (and up) two indices a byte, high nibble first
constexpr int32_t kMutableBit = 0x1000000;  // in the type word of pixelLayout

constexpr uint16_t kColorKey = 0xF81F;        // transparent RGB565 value (magenta)
constexpr uint32_t kColorKeyArgb = 0x00FF00FF;  // the same colour as an ARGB int

inline bool is16Bit(int32_t pixelType) { return pixelType >= 0 && pixelType <= kPixelArgb4444; }

// A view of an image's pixels for the length of one call.
struct PixelSurface {
  void* pixels = nullptr;   // first byte of row 0 (for palette types: past the extra bytes)
  int32_t width = 0;
  int32_t height = 0;
  int32_t stride = 0;       // bytes from one row to the next
  int32_t pixelType = kPixelRgb565;
  const uint16_t* palette = nullptr;  // RGB565 entries, palette types only
};

// What initPixels makes for a width, height, type word and extra byte count.
struct PixelLayout {
  int32_t pixelType = 0;      // the type word without kMutableBit
  bool mutableImage = false;  // kMutableBit was set
  int32_t stride = 0;         // bytes a row
  int32_t elementBytes = 2;   // 2: a ShortArray, 1: a ByteArray
  int64_t elementCount = 0;   // array length (negative sizes give a negative count)
  int64_t firstPixelByte = 0; // where row 0 starts in the array (the extra bytes)
};

// Logs "imagetype" when a mutable image of a type other than 0 is asked for.
PixelLayout pixelLayout(int32_t width, int32_t height, int32_t typeWord, int32_t extra);
// Bytes a row of a type: 16-bit types pad rows to whole 32-bit words.
int32_t strideFor(int32_t pixelType, int32_t width);

// Type 0 or 1 for a 16-bit image: 1 when any word of height x stride / 2 (padding
// included) is kColorKey.
int32_t applyColorKey(const PixelSurface& image);

// ---- colours -------------------------------------------------------------------------

inline uint16_t toRGB565(uint32_t c) {
  return static_cast<uint16_t>(((c >> 8) & 0xF800) | ((c >> 5) & 0x07E0) | ((c >> 3) & 0x001F));
}

// Channel widening tables for reading 16-bit pixels back as 8-bit channels:
// entry i is floor(i * mul / div).
template <size_t N>
constexpr std::array<uint8_t, N> widenTable(int mul, int div) {
  std::array<uint8_t, N> t{};
  for (size_t i = 0; i < N; ++i) t[i] = static_cast<uint8_t>(static_cast<int>(i) * mul / div);
  return t;
}
inline constexpr std::array<uint8_t, 32> kExpand5To8 = widenTable<32>(255, 31);
inline constexpr std::array<uint8_t, 64> kExpand6To8 = widenTable<64>(255, 63);
inline constexpr std::array<uint8_t, 16> kExpand4To8 = widenTable<16>(17, 1);
inline constexpr std::array<uint8_t, 32> kExpand5To6 = widenTable<32>(63, 31);

// ---- the drawing context ---------------------------------------------------------------

struct GraphicsState {
  uint32_t colour = 0;  // ARGB; 0 (transparent black) until a colour is set
  int32_t clipX1 = 0, clipY1 = 0;  // inclusive, in target pixels
  int32_t clipX2 = 0, clipY2 = 0;  // exclusive
  int32_t translateX = 0, translateY = 0;

  // A new context on an image: clip to the whole image, no translation, colour 0.
  static GraphicsState forImage(int32_t imageWidth, int32_t imageHeight);

  void setColor(int32_t rgb);
  void setColor(int32_t r, int32_t g, int32_t b);  // logs "setColor r" / "g" / "b"
  int32_t getColor() const { return static_cast<int32_t>(colour); }
  int32_t getRedComponent() const { return (colour >> 16) & 0xFF; }
  int32_t getGreenComponent() const { return (colour >> 8) & 0xFF; }
  int32_t getBlueComponent() const { return colour & 0xFF; }
  static int32_t getDisplayColor(int32_t c) { return c; }

  void setClip(int32_t x, int32_t y, int32_t w, int32_t h, int32_t imageWidth, int32_t imageHeight);
  void clipRect(int32_t x, int32_t y, int32_t w, int32_t h, int32_t imageWidth, int32_t imageHeight);
  int32_t getClipX() const;
  int32_t getClipY() const;
  int32_t getClipWidth() const;
  int32_t getClipHeight() const;
  void translate(int32_t dx, int32_t dy);
  int32_t getTranslateX() const { return translateX; }
  int32_t getTranslateY() const { return translateY; }
};

// ---- primitives (caller coordinates; translation and clip of the state apply) ----------
// A target that is not a 16-bit surface logs "m_pixelType" and is left alone.

void fillRect(const PixelSurface& target, const GraphicsState& g, int32_t x, int32_t y,
              int32_t w, int32_t h);
void drawLine(const PixelSurface& target, const GraphicsState& g, int32_t x1, int32_t y1,
              int32_t x2, int32_t y2);
void drawRect(const PixelSurface& target, const GraphicsState& g, int32_t x, int32_t y,
              int32_t w, int32_t h);
void drawRoundRect(const PixelSurface& target, const GraphicsState& g, int32_t x, int32_t y,
                   int32_t w, int32_t h, int32_t arcWidth, int32_t arcHeight);
void fillRoundRect(const PixelSurface& target, const GraphicsState& g, int32_t x, int32_t y,
                   int32_t w, int32_t h, int32_t arcWidth, int32_t arcHeight);
void drawArc(const PixelSurface& target, const GraphicsState& g, int32_t x, int32_t y,
             int32_t w, int32_t h, int32_t startAngle, int32_t arcAngle);
void fillArc(const PixelSurface& target, const GraphicsState& g, int32_t x, int32_t y,
             int32_t w, int32_t h, int32_t startAngle, int32_t arcAngle);
void fillTriangle(const PixelSurface& target, const GraphicsState& g, int32_t x1, int32_t y1,
                  int32_t x2, int32_t y2, int32_t x3, int32_t y3);

// Fills height rows of width pixels from address, rows `stride` bytes apart. Logs
// "FillRect16 h > 0" for a non-positive height.
void FillRect16(uint16_t* address, int32_t width, int32_t height, ptrdiff_t stride,
                uint16_t pixel);
// Blends the colour (alpha 0..254) over the rectangle; alpha 0 changes nothing.
void fillRectBlend(uint16_t* address, int32_t width, int32_t height, ptrdiff_t stride,
                   uint32_t colour);

// ---- image blitting ----------------------------------------------------------------------

// Anchors.
constexpr int32_t HCENTER = 1, VCENTER = 2, LEFT = 4, RIGHT = 8, TOP = 16, BOTTOM = 32,
                  BASELINE = 64;
// Transforms.
constexpr int32_t TRANS_NONE = 0, TRANS_MIRROR_ROT180 = 1, TRANS_MIRROR = 2, TRANS_ROT180 = 3,
                  TRANS_MIRROR_ROT270 = 4, TRANS_ROT90 = 5, TRANS_ROT270 = 6,
                  TRANS_MIRROR_ROT90 = 7;

// A null image logs "drawRegion pSrc".
void drawImage(const PixelSurface& target, const GraphicsState& g, const PixelSurface* image,
               int32_t x, int32_t y, int32_t anchor);
// Anchors, translates and clips the destination box, cutting the source region on the side
// that maps to each cut, then blitRegion.
void drawRegion(const PixelSurface& target, const GraphicsState& g, const PixelSurface* image,
                int32_t xSrc, int32_t ySrc, int32_t w, int32_t h, int32_t transform, int32_t x,
                int32_t y, int32_t anchor);
// The already clipped region at target pixel (x, y). Checks, each logging its line and
// drawing nothing: "drawRegion pSrc", "drawRegion x_src", "drawRegion y_src",
// "drawRegion transform", "m_pixelType" (palette sources are never drawn).
void blitRegion(const PixelSurface& target, const PixelSurface* image, int32_t xSrc, int32_t ySrc,
                int32_t w, int32_t h, int32_t transform, int32_t x, int32_t y);

// ARGB ints at rgb[offset + row * scanlength + column]. A null array logs
// "drawRGB rgbData"; a rectangle (w, h > 0) reaching outside rgb[0 .. length) logs
// "drawRGB length"; both draw nothing. An ARGB4444 target keeps the top four bits of each
// channel whatever processAlpha says.
void drawRGB(const PixelSurface& target, const GraphicsState& g, const int32_t* rgb,
             int64_t length, int32_t offset, int32_t scanlength, int32_t x, int32_t y, int32_t w,
             int32_t h, bool processAlpha);

// Reads pixels (x .. x+w, y .. y+h) of a 16-bit image as ARGB ints into
// argb[offset + row * scanlength + column]. Checks, each logging and writing nothing:
// "getRGB argb null", "getRGB length" (any element outside argb[0 .. length)),
// "getRGB x,y outside", "getRGB width,height outside", "m_pixelType".
void getRGB(const PixelSurface& image, int32_t* argb, int64_t length, int32_t offset,
            int32_t scanlength, int32_t x, int32_t y, int32_t w, int32_t h);

// createRGBImage in two steps around the allocation. planRGBImage checks the arguments
// ("createRGBImage rgbData", "createRGBImage width, height", "createRGBImage length") and
// answers the type to allocate, or -1. fillRGBImage draws the array into the new
// width x height image of that type and answers its final type (0 may become 1).
int32_t planRGBImage(const int32_t* rgb, int64_t length, int32_t width, int32_t height,
                     bool processAlpha);
int32_t fillRGBImage(const PixelSurface& image, const int32_t* rgb, bool processAlpha);

// ---- row blitters --------------------------------------------------------------------------
// Each walks height rows of width source pixels. The target address of source pixel (c, r)
// is target + r * targetRowStep + c * targetPixelStep; the source address is
// source + r * sourceStride + c * (source pixel size). Negative steps mirror and rotate.
struct BlitParams {
  int32_t width = 0;
  int32_t height = 0;
  ptrdiff_t sourceStride = 0;     // bytes
  ptrdiff_t targetPixelStep = 0;  // bytes, +-pixel size or +-target stride
  ptrdiff_t targetRowStep = 0;    // bytes, +-pixel size or +-target stride
  const uint16_t* palette = nullptr;  // palette blitters only
  int32_t sourceNibble = 0;       // BlitPalette4To16: 1 when the first index is a low nibble
};

void BlitCopy16(uint8_t* target, const uint8_t* source, const BlitParams& p);
void BlitKeyed16(uint8_t* target, const uint8_t* source, const BlitParams& p);
void BlitBlend4444(uint8_t* target, const uint8_t* source, const BlitParams& p);
void BlitArgbTo16(uint8_t* target, const uint8_t* source, const BlitParams& p);
void BlitArgbBlendTo16(uint8_t* target, const uint8_t* source, const BlitParams& p);
void BlitArgbTo4444(uint8_t* target, const uint8_t* source, const BlitParams& p);
void Blit16ToXrgb(uint8_t* target, const uint8_t* source, const BlitParams& p);  // 32-bit target
void Blit18To16(uint8_t* target, const uint8_t* source, const BlitParams& p);    // 32-bit source
void Blit16To18(uint8_t* target, const uint8_t* source, const BlitParams& p);    // 32-bit target
void BlitPalette8To16(uint8_t* target, const uint8_t* source, const BlitParams& p);
void BlitPalette4To16(uint8_t* target, const uint8_t* source, const BlitParams& p);

// The log line of the raster core and the PNG decoder, through Log::print; while a
// runtime context is running, the call trace follows it.
void log(const char* format, ...) __attribute__((format(printf, 1, 2)));

}  // namespace raster
