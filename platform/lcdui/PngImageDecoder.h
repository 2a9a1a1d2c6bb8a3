// PNG bytes to the 16-bit pixels of an Image.
//
// A chunk scan reads the size and colour type from IHDR; libpng then decodes the rows
// from memory, expanded to 8-bit RGB or RGBA, and they are converted to the image's
// pixels: RGB565 (type 0, type 1 when a decoded pixel is the colour key), ARGB4444
// (type 2) for PNGs with an alpha channel, and the colour key for fully transparent
// pixels of a tRNS chunk. A file libpng cannot decode still gives an image of the
// scanned size, all pixels 0.
//
// The image's memory comes from the caller through a callback, made once per decode
// after the last read of the PNG bytes and after libpng's own allocations: the callback
// may allocate in a movable heap (and move the bytes given to decode). Nothing allocates
// between its return and the return of decode, so the pixels it hands back stay put.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/lcdui/raster/Raster.h"

// What the chunk scan found (the first IHDR, the PLTE size, whether a tRNS is present).
struct PngInfo {
  int32_t width = 0;
  int32_t height = 0;
  int32_t bitDepth = 0;    // as a signed byte
  int32_t colourType = 0;  // as a signed byte
  int32_t paletteEntries = 0;
  uint8_t hasTransparency = 0;
};

class PngImageDecoder {
 public:
  // Larger images are refused before anything is allocated.
  static constexpr int32_t kMaxSide = 4096;
  static constexpr int64_t kMaxPixels = 4 * 1024 * 1024;

  enum class Status {
    Decoded,  // the image holds the picture
    Failed,   // bad or truncated data: the image has the scanned size, all pixels 0
    NoImage,  // refused (too large) or the callback gave no pixels: no image
  };
  struct Result {
    Status status = Status::NoImage;
    int32_t width = 0;
    int32_t height = 0;
    int32_t pixelType = raster::kPixelRgb565;  // final type, after the colour-key scan
  };

  // Hands back the pixels of a new width x height image of the pixel type (its stride at
  // least 2 x width), or a surface without pixels when it cannot be made. Never called
  // for a refused image; called with a zero size when the data has no usable IHDR.
  using PixelsFn = raster::PixelSurface (*)(void* context, int32_t width, int32_t height,
                                            int32_t pixelType);

  static Result decode(const uint8_t* data, size_t length, PixelsFn pixels, void* context);

  // Walks the chunks after the 8 signature bytes until IEND or the end of the data. The
  // signature and the CRCs are not checked here (libpng checks them).
  static void scanChunks(const uint8_t* data, size_t length, PngInfo& info);
};
