// The screen Image: a javax_microedition_lcdui_Image whose pixels are the display
// driver's back buffer rather than a block of the data heap.
#pragma once

#include <cstdint>

#include "platform/lcdui/javax_microedition_lcdui_Image.h"

// A ShortArray over memory it does not own: collecting it forgets the address and frees
// nothing.
class ScreenPixels : public ShortArray {
  KM_CLASS(ScreenPixels, cid::ShortArray, ShortArray)
 public:
  void init(int32_t count, uint16_t* buffer);
  void finalize() override { data = nullptr; }
};

class ScreenImage : public javax_microedition_lcdui_Image {
  KM_CLASS(ScreenImage, cid::javax_microedition_lcdui_Image, javax_microedition_lcdui_Image)
 public:
  // The fourth virtual operation: clears the fields as Image() does, then makes the image
  // a mutable RGB565 image of width x height over `buffer`, rows of 2 x width bytes
  // rounded up to whole 32-bit words. The buffer must hold (stride / 2) x height words
  // and outlive the image.
  virtual void attachBuffer(int32_t w, int32_t h, uint16_t* buffer);
};
