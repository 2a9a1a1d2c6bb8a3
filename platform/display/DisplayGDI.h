// The GDI display driver: the back buffer is a top-down RGB565 DIB section
// (960 bytes a row), which present stretches onto the window's DC in one
// StretchBlt; drawing writes straight into what the blit reads.
#pragma once

#include "platform/display/DisplayDriver.h"
#include "wince/gdi.h"

class DisplayGDI final : public DisplayDriver {
 public:
  // stretchMode COLORONCOLOR, no handles.
  DisplayGDI(int32_t outputWidth, int32_t outputHeight, int32_t logicalWidth,
             int32_t logicalHeight);

  void destroy() override;
  int32_t open(HWND window) override;
  void close() override;
  int32_t setWindowedMode() override { return 1; }
  int32_t setFullScreenMode() override { return 1; }
  void setStretchModeDefault() override { stretchMode = COLORONCOLOR; }
  void setStretchModeBilinear() override { stretchMode = BILINEAR; }
  int32_t getOutputWidth() override { return outputWidth; }
  int32_t getOutputHeight() override { return outputHeight; }
  int32_t getBitsPerPixel() override { return bitsPerPixel; }
  int32_t getBytesPerPixel() override { return bytesPerPixel; }
  int32_t getOutputPitch() override { return outputPitch; }
  int32_t getBackBufferPitch() override { return backBufferPitch; }
  int32_t lock() override { return 1; }
  int32_t unlock() override { return 1; }
  int32_t getWidth() override { return logicalWidth; }
  int32_t getHeight() override { return logicalHeight; }
  uint16_t* getBackBuffer() override { return static_cast<uint16_t*>(bitmap.bmBits); }
  // 1 when the frame reached the window, 0 without a window or DC or when the
  // blit fails.
  int32_t present() override;

 private:
  ~DisplayGDI() = default;

  HBITMAP dibSection = nullptr;
  BITMAP bitmap{};  // the DIB section's description; bmBits is the back buffer
  HDC windowDc = nullptr;
  HDC memoryDc = nullptr;
};
