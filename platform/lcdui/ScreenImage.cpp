/*
 * Lays an image header over a pixel buffer the caller owns, through an array object that only
 * borrows it.
 */
#include "platform/lcdui/ScreenImage.h"

void ScreenPixels::init(int32_t count, uint16_t* buffer) {
  Object::init();
  length = count;
  data = buffer;
}

void ScreenImage::attachBuffer(int32_t w, int32_t h, uint16_t* buffer) {
  pixels = nullptr;
  width = height = stride = m_pixelType = paletteBytes = 0;
  mutableImage = 0;
  // An odd width gets one padding word: w = 5 gives 6 words and a stride of 12 bytes. The product
  // is 64-bit so the INT32_MAX check sees its true value.
  const int64_t rowWords = int64_t{w} + (w & 1), count = rowWords * h;
  if (!buffer || w <= 0 || h <= 0 || count > INT32_MAX) {
    raster::log("attachBuffer %d x %d refused", w, h);
    return;
  }
  stride = static_cast<int32_t>(2 * rowWords);
  pixels = newObjectWithId<ScreenPixels>(cid::ShortArray, static_cast<int32_t>(count), buffer);
  width = w;
  height = h;
  mutableImage = 1;
  m_pixelType = raster::kPixelRgb565;
}
