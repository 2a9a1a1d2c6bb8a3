/*
 * Keeps the back buffer in a DIB section, so the memory that drawing writes to is also what GDI
 * reads. open creates the section and the two DCs, present copies from the memory DC to the
 * window's DC, and close undoes it all, also after a half-failed open.
 */
#include "platform/display/DisplayGDI.h"

#include <cstring>

DisplayGDI::DisplayGDI(int32_t outputWidth, int32_t outputHeight, int32_t logicalWidth,
                       int32_t logicalHeight)
    : DisplayDriver(outputWidth, outputHeight, logicalWidth, logicalHeight) {
  stretchMode = COLORONCOLOR;
}

void DisplayGDI::destroy() {
  close();
  delete this;
}

int32_t DisplayGDI::open(HWND window) {
  windowDc = GetDC(window);
  this->window = window;
  // Two bytes a pixel: a 480-pixel row takes 960 bytes.
  outputPitch = outputWidth * 2;
  backBufferPitch = logicalWidth * 2;
  bitsPerPixel = 16;
  bytesPerPixel = 2;

  // A top-down 16-bit DIB with the 565 masks in the colour table's place.
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = logicalWidth;
  info.bmiHeader.biHeight = -logicalHeight;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 16;
  info.bmiHeader.biCompression = BI_BITFIELDS;
  // For 480x800 this is 768000 bytes.
  info.bmiHeader.biSizeImage =
      static_cast<DWORD>(logicalWidth) * static_cast<DWORD>(logicalHeight) * 2;
  const DWORD masks[3] = {0xF800, 0x07E0, 0x001F};
  std::memcpy(info.bmiColors, masks, sizeof masks);
  void* pixels = nullptr;
  dibSection = CreateDIBSection(windowDc, &info, DIB_RGB_COLORS, &pixels, nullptr, 0);

  bitmap = BITMAP{};
  bitmap.bmWidth = logicalWidth;
  bitmap.bmHeight = logicalHeight;
  bitmap.bmWidthBytes = backBufferPitch;
  bitmap.bmPlanes = 1;
  bitmap.bmBitsPixel = 16;
  bitmap.bmBits = dibSection ? pixels : nullptr;

  memoryDc = CreateCompatibleDC(windowDc);
  // Tested once both have been tried; close frees whichever of them was made.
  if (!dibSection || !memoryDc) {
    close();
    return 0;
  }
  return 1;
}

int32_t DisplayGDI::present() {
  if (!window || !windowDc) return 0;
  SelectObject(memoryDc, dibSection);
  SetStretchBltMode(windowDc, stretchMode);
  return StretchBlt(windowDc, 0, 0, outputWidth, outputHeight, memoryDc, 0, 0, logicalWidth,
                    logicalHeight, SRCCOPY)
             ? 1
             : 0;
}

void DisplayGDI::close() {
  // Needs the window handle, so it runs before that is cleared.
  if (windowDc) ReleaseDC(window, windowDc);
  windowDc = nullptr;
  window = nullptr;
  // Deleted before the bitmap, because GDI does not delete a bitmap that is still selected into a
  // DC.
  if (memoryDc) DeleteDC(memoryDc);
  memoryDc = nullptr;
  if (dibSection) DeleteObject(dibSection);
  dibSection = nullptr;
  bitmap.bmBits = nullptr;
}
