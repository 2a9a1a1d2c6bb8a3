// A test picture that shows any turn or mirror: the game's 800x480 landscape
// view, red growing to the right, green growing downwards, a blue
// checkerboard and a white block in the top-left corner; and the same picture
// as the game puts it on the 480x800 portrait screen.
#pragma once

#include <cstdint>
#include <cstring>
#include <vector>

#include "wince/gdi.h"
#include "wince/present.h"

namespace screen_pattern {

inline uint16_t landscape(int x, int y) {
  if (x < 40 && y < 20) return 0xFFFF;
  const unsigned r = static_cast<unsigned>(x) * 31 / 799;
  const unsigned g = static_cast<unsigned>(y) * 63 / 479;
  const unsigned b = ((x / 50 + y / 30) & 1) ? 31 : 0;
  return static_cast<uint16_t>((r << 11) | (g << 5) | b);
}

// Landscape pixel (x, y) is screen pixel (479 - y, x).
inline uint16_t portrait(int sx, int sy) { return landscape(sy, 479 - sx); }

// A 0x00RRGGBB (or 0xAARRGGBB) pixel as the RGB565 it came from.
inline uint16_t to565(uint32_t argb) {
  return static_cast<uint16_t>((((argb >> 19) & 0x1F) << 11) | (((argb >> 10) & 0x3F) << 5) |
                               ((argb >> 3) & 0x1F));
}

// A 565 DIB section with `pixel(x, y)` in every pixel, in a memory DC.
struct Dib {
  HDC dc = nullptr;
  HBITMAP bitmap = nullptr;
  uint16_t* bits = nullptr;
  int width = 0;
  int height = 0;
  template <class F>
  Dib(int w, int h, F pixel) : width(w), height(h) {
    BITMAPINFO info{};
    info.bmiHeader = {sizeof(BITMAPINFOHEADER), w, -h, 1, 16, BI_BITFIELDS, 0, 0, 0, 0, 0};
    const DWORD masks[3] = {0xF800, 0x07E0, 0x001F};
    static_assert(sizeof masks == sizeof info.bmiColors);
    std::memcpy(info.bmiColors, masks, sizeof masks);
    void* p = nullptr;
    dc = CreateCompatibleDC(nullptr);
    bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &p, nullptr, 0);
    SelectObject(dc, bitmap);
    bits = static_cast<uint16_t*>(p);
    if (bits)
      for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) bits[y * (((w * 2 + 3) & ~3) / 2) + x] = pixel(x, y);
  }
  ~Dib() {
    DeleteDC(dc);
    DeleteObject(bitmap);
  }
  Dib(const Dib&) = delete;
  Dib& operator=(const Dib&) = delete;
  uint16_t at(int x, int y) const { return bits[y * (((width * 2 + 3) & ~3) / 2) + x]; }
};

// Puts the portrait picture on the screen through a window's DC, as the
// display driver presents its back buffer.
inline void presentPortrait(HWND window) {
  Dib back(wince::present::kScreenWidth, wince::present::kScreenHeight, portrait);
  HDC screen = GetDC(window);
  SetStretchBltMode(screen, COLORONCOLOR);
  StretchBlt(screen, 0, 0, wince::present::kScreenWidth, wince::present::kScreenHeight, back.dc, 0,
             0, wince::present::kScreenWidth, wince::present::kScreenHeight, SRCCOPY);
  ReleaseDC(window, screen);
}

}  // namespace screen_pattern
