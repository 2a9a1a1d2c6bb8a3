/*
 * Checks the GDI calls by drawing and then comparing pixels, return values and handle lifetimes.
 * Off-screen tests draw into a 16-bit Dib or a 32-bit TextBitmap and read the bitmap's memory
 * directly; window tests read the screen back through wince::present::screenFrame and count
 * presents with frameSerial. The screen and its counter outlast a single test, so such tests
 * compare with a serial taken just before the call and first paint over the whole screen. Colours
 * change form on the way: a COLORREF holds red in its low byte, a 32-bit pixel holds blue there,
 * and the screen is RGB565.
 */
#include "wince/gdi.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "tests/support/wince/screen_pattern.h"
#include "wince/present.h"

namespace {

using screen_pattern::Dib;
using wince::present::kScreenHeight;
using wince::present::kScreenWidth;

// Any non-null handle stands for the program's window: every window DC draws
// on the device screen.
HWND const kWindow = reinterpret_cast<HWND>(0x1234);

// Builds a one-plane header followed by three colour masks. The masks stay zero for BI_RGB, and a
// negative height asks for top-down rows.
BITMAPINFO header(LONG width, LONG height, WORD bits, DWORD compression, DWORD r = 0, DWORD g = 0,
                  DWORD b = 0) {
  BITMAPINFO info{};
  info.bmiHeader = {sizeof(BITMAPINFOHEADER), width, height, 1, bits, compression, 0, 0, 0, 0, 0};
  const DWORD masks[3] = {r, g, b};
  std::memcpy(info.bmiColors, masks, sizeof masks);
  return info;
}

TEST(GdiDib, GeometryFollowsTheHeader) {
  struct Case {
    const char* name;
    BITMAPINFO info;
    LONG stride;
    WORD bitsPixel;
  };
  // The stride is the row's bytes rounded up to a multiple of 4: three 16-bit pixels take 6 bytes
  // and pad to 8, five take 10 and pad to 12, and 129 pixels of 32 bits take 516 with no padding.
  const Case cases[] = {
      {"the back buffer", header(480, -800, 16, BI_BITFIELDS, 0xF800, 0x07E0, 0x001F), 960, 16},
      {"565 odd width pads to 4", header(3, -2, 16, BI_BITFIELDS, 0xF800, 0x07E0, 0x001F), 8, 16},
      {"555 by masks", header(5, 1, 16, BI_BITFIELDS, 0x7C00, 0x03E0, 0x001F), 12, 16},
      {"16-bit BI_RGB", header(2, 2, 16, BI_RGB), 4, 16},
      {"text bitmap", header(129, -25, 32, BI_RGB), 516, 32},
      {"32 by masks", header(1, 1, 32, BI_BITFIELDS, 0xFF0000, 0xFF00, 0xFF), 4, 32},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(nullptr, &c.info, DIB_RGB_COLORS, &bits, nullptr, 0);
    ASSERT_NE(bitmap, nullptr);
    ASSERT_NE(bits, nullptr);
    BITMAP bm{};
    ASSERT_EQ(GetObjectW(bitmap, sizeof bm, &bm), static_cast<int>(sizeof bm));
    EXPECT_EQ(bm.bmWidth, c.info.bmiHeader.biWidth);
    // The bitmap reports a positive height even when the header's sign asked for top-down rows.
    EXPECT_EQ(bm.bmHeight, std::abs(c.info.bmiHeader.biHeight));
    EXPECT_EQ(bm.bmWidthBytes, c.stride);
    EXPECT_EQ(bm.bmBitsPixel, c.bitsPixel);
    EXPECT_EQ(bm.bmBits, bits);
    // Sized by stride and not by width, so the padding bytes have to be zero as well.
    const std::vector<uint8_t> cleared(static_cast<size_t>(c.stride) * bm.bmHeight, 0);
    EXPECT_EQ(std::memcmp(bits, cleared.data(), cleared.size()), 0);
    HDC dc = CreateCompatibleDC(nullptr);
    EXPECT_NE(SelectObject(dc, bitmap), nullptr);
    // A memory DC takes its size and depth from the bitmap selected into it, so these are asked
    // after SelectObject.
    EXPECT_EQ(GetDeviceCaps(dc, HORZRES), bm.bmWidth);
    EXPECT_EQ(GetDeviceCaps(dc, VERTRES), bm.bmHeight);
    EXPECT_EQ(GetDeviceCaps(dc, BITSPIXEL), c.bitsPixel);
    EXPECT_TRUE(DeleteDC(dc));
    EXPECT_TRUE(DeleteObject(bitmap));
  }
}

TEST(GdiDib, RefusesWhatItCannotHold) {
  struct Case {
    const char* name;
    BITMAPINFO info;
    UINT usage;
  };
  // The two special headers are valid ones with a single field spoiled, so the refusal can only
  // come from that field.
  BITMAPINFO shortHeader = header(4, 4, 16, BI_RGB);
  shortHeader.bmiHeader.biSize = 12;
  BITMAPINFO twoPlanes = header(4, 4, 16, BI_RGB);
  twoPlanes.bmiHeader.biPlanes = 2;
  // Two rows guard the arithmetic. INT32_MIN has no positive counterpart in 32 bits, so it cannot
  // simply be negated, and 32768 x 32768 x 4 bytes is 2^32, which wraps to 0 in 32 bits.
  const Case cases[] = {
      {"24 bits", header(4, 4, 24, BI_RGB), DIB_RGB_COLORS},
      {"8 bits", header(4, 4, 8, BI_RGB), DIB_RGB_COLORS},
      {"other 16-bit masks", header(4, 4, 16, BI_BITFIELDS, 0x001F, 0x07E0, 0xF800),
       DIB_RGB_COLORS},
      {"other 32-bit masks", header(4, 4, 32, BI_BITFIELDS, 0xFF, 0xFF00, 0xFF0000),
       DIB_RGB_COLORS},
      {"compressed", header(4, 4, 16, 1), DIB_RGB_COLORS},
      {"no width", header(0, 4, 16, BI_RGB), DIB_RGB_COLORS},
      {"negative width", header(-4, 4, 16, BI_RGB), DIB_RGB_COLORS},
      {"no height", header(4, 0, 16, BI_RGB), DIB_RGB_COLORS},
      {"most negative height", header(4, INT32_MIN, 16, BI_RGB), DIB_RGB_COLORS},
      {"too large", header(32768, 32768, 32, BI_RGB), DIB_RGB_COLORS},
      {"short header", shortHeader, DIB_RGB_COLORS},
      {"two planes", twoPlanes, DIB_RGB_COLORS},
      {"palette colours", header(4, 4, 16, BI_RGB), 1},
  };
  for (const Case& c : cases) {
    // Starts non-null so that the later check proves the failing call cleared it.
    void* bits = reinterpret_cast<void*>(1);
    EXPECT_EQ(CreateDIBSection(nullptr, &c.info, c.usage, &bits, nullptr, 0), nullptr) << c.name;
    EXPECT_EQ(bits, nullptr) << c.name;
  }
  EXPECT_EQ(CreateDIBSection(nullptr, nullptr, DIB_RGB_COLORS, nullptr, nullptr, 0), nullptr);
}

TEST(GdiDib, BottomUpRowsAreStoredLastFirst) {
  const BITMAPINFO info = header(2, 3, 32, BI_RGB);
  void* p = nullptr;
  HBITMAP bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &p, nullptr, 0);
  ASSERT_NE(bitmap, nullptr);
  HDC dc = CreateCompatibleDC(nullptr);
  SelectObject(dc, bitmap);
  const RECT top{0, 0, 2, 1};
  // RGB(255, 0, 0) is 0x000000FF as a COLORREF but 0x00FF0000 as a stored pixel, so the fill has
  // to swap red and blue.
  HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
  EXPECT_EQ(FillRect(dc, &top, red), 1);
  // Rows are two pixels wide without padding, so index 4 is the first pixel of stored row 2. The
  // positive height makes that the picture's row 0, the one that was filled.
  const auto* bits = static_cast<const uint32_t*>(p);
  EXPECT_EQ(bits[0], 0u);           // stored row 0 is the bottom row
  EXPECT_EQ(bits[4], 0x00FF0000u);  // stored row 2 is the top row
  DeleteDC(dc);
  DeleteObject(bitmap);
  DeleteObject(red);
}

// The display driver's frame: the 480x800 back buffer onto the window, one to
// one, is the screen exactly; each present counts one frame.
TEST(GdiBlit, PresentCopiesTheBackBufferOntoTheScreen) {
  Dib back(kScreenWidth, kScreenHeight, screen_pattern::portrait);
  ASSERT_NE(back.bits, nullptr);
  HDC window = GetDC(kWindow);
  ASSERT_NE(window, nullptr);
  // The setter answers the mode it replaces, which shows that a fresh window DC starts in
  // BLACKONWHITE.
  EXPECT_EQ(SetStretchBltMode(window, COLORONCOLOR), BLACKONWHITE);
  EXPECT_EQ(GetStretchBltMode(window), COLORONCOLOR);
  const uint64_t before = wince::present::frameSerial();
  EXPECT_TRUE(StretchBlt(window, 0, 0, kScreenWidth, kScreenHeight, back.dc, 0, 0, kScreenWidth,
                         kScreenHeight, SRCCOPY));
  EXPECT_EQ(wince::present::frameSerial(), before + 1);
  const wince::present::Frame frame = wince::present::screenFrame();
  ASSERT_EQ(frame.width, kScreenWidth);
  ASSERT_EQ(frame.height, kScreenHeight);
  // One memcmp is enough because 480 pixels take 960 bytes, a multiple of 4: the back buffer has
  // no padding between its rows.
  EXPECT_EQ(std::memcmp(frame.pixels.data(), back.bits, frame.pixels.size() * 2), 0);
  EXPECT_EQ(ReleaseDC(kWindow, window), 1);
  // The first release ended the handle, so a second one answers 0.
  EXPECT_EQ(ReleaseDC(kWindow, window), 0);
}

// In a 48x80 source the largest value is 79 * 480 + 47 = 37967, so all pixels differ. In the
// 480x800 source values wrap at 65536, but direct neighbours still differ, so a pick that is one
// pixel off is noticed.
uint16_t unique(int x, int y) { return static_cast<uint16_t>(y * 480 + x); }

// The average of four 565 pixels, each channel widened to 8 bits first.
uint16_t average565(std::initializer_list<uint16_t> pixels) {
  unsigned r = 0, g = 0, b = 0;
  for (uint16_t p : pixels) {
    const unsigned r5 = p >> 11, g6 = (p >> 5) & 63, b5 = p & 31;
    // The top bits are repeated below so that the full range is kept: 31 becomes 248 | 7 = 255 and
    // 0 stays 0.
    r += (r5 << 3) | (r5 >> 2);
    g += (g6 << 2) | (g6 >> 4);
    b += (b5 << 3) | (b5 >> 2);
  }
  // Adding 2 rounds to the nearest value, and the divisor fixes the list at four pixels. Two reds
  // of 0 and two of 31 add up to 510, give 512 / 4 = 128 and end as 16 in five bits.
  r = (r + 2) / 4;
  g = (g + 2) / 4;
  b = (b + 2) / 4;
  return static_cast<uint16_t>(((r >> 3) << 11) | ((g >> 2) << 5) | (b >> 3));
}

TEST(GdiBlit, StretchModesPickOrBlendTheSourcePixels) {
  using Expect = std::function<uint16_t(const Dib&, int, int)>;
  // Sizes may be negative to ask for a mirror or a flip. The function gives the value expected at
  // a destination pixel, worked out from the source.
  struct Case {
    const char* name;
    int mode;
    int destWidth, destHeight, sourceWidth, sourceHeight;
    Expect pixel;
  };
  const Case cases[] = {
      // Halving: each destination pixel's centre lies on the odd source pixel.
      {"halve, COLORONCOLOR", COLORONCOLOR, 240, 400, 480, 800,
       [](const Dib& s, int x, int y) { return s.at(2 * x + 1, 2 * y + 1); }},
      {"halve, default mode", BLACKONWHITE, 240, 400, 480, 800,
       [](const Dib& s, int x, int y) { return s.at(2 * x + 1, 2 * y + 1); }},
      {"double", COLORONCOLOR, 96, 160, 48, 80,
       [](const Dib& s, int x, int y) { return s.at(x / 2, y / 2); }},
      {"one to one, BILINEAR", BILINEAR, 48, 80, 48, 80,
       [](const Dib& s, int x, int y) { return s.at(x, y); }},
      {"halve, BILINEAR", BILINEAR, 24, 40, 48, 80,
       [](const Dib& s, int x, int y) {
         // The four pixels of the 2x2 source block that the destination pixel covers, with equal
         // weight.
         return average565({s.at(2 * x, 2 * y), s.at(2 * x + 1, 2 * y), s.at(2 * x, 2 * y + 1),
                            s.at(2 * x + 1, 2 * y + 1)});
       }},
      {"mirror, negative destination", COLORONCOLOR, -48, 80, 48, 80,
       [](const Dib& s, int x, int y) { return s.at(47 - x, y); }},
      {"flip, negative source", COLORONCOLOR, 48, 80, 48, -80,
       [](const Dib& s, int x, int y) { return s.at(x, 79 - y); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Dib source(std::abs(c.sourceWidth), std::abs(c.sourceHeight), unique);
    Dib dest(std::abs(c.destWidth), std::abs(c.destHeight), [](int, int) { return 0; });
    SetStretchBltMode(dest.dc, c.mode);
    // A negative size covers [pos + size, pos).
    const int dx = c.destWidth < 0 ? -c.destWidth : 0;
    // The flip case starts at row 80 with height -80 and so reads rows 79 down to 0. A start of 0
    // would lie wholly outside the source.
    const int sy = c.sourceHeight < 0 ? -c.sourceHeight : 0;
    ASSERT_TRUE(StretchBlt(dest.dc, dx, 0, c.destWidth, c.destHeight, source.dc, 0, sy,
                           c.sourceWidth, c.sourceHeight, SRCCOPY));
    // Counts all wrong pixels but describes only the first three, so a broken mode does not flood
    // the output with thousands of lines.
    int wrong = 0;
    for (int y = 0; y < dest.height; ++y)
      for (int x = 0; x < dest.width; ++x)
        if (dest.at(x, y) != c.pixel(source, x, y) && ++wrong <= 3)
          ADD_FAILURE() << "(" << x << ", " << y << ") is " << dest.at(x, y) << ", not "
                        << c.pixel(source, x, y);
    EXPECT_EQ(wrong, 0);
  }
}

// A blit that reaches past either surface writes only the overlap.
TEST(GdiBlit, PartlyOutsideWritesOnlyTheOverlap) {
  // The values run from 0x100 to 0x13F, so none can be mistaken for the destination's 0xAAAA.
  Dib source(8, 8, [](int x, int y) { return static_cast<uint16_t>(0x100 + y * 8 + x); });
  Dib dest(6, 6, [](int, int) { return 0xAAAA; });
  // Destination from (-2, 3), source from (4, -1): 4x4 pixels.
  ASSERT_TRUE(BitBlt(dest.dc, -2, 3, 4, 4, source.dc, 4, -1, SRCCOPY));
  for (int y = 0; y < 6; ++y)
    for (int x = 0; x < 6; ++x) {
      // Undoes both origins: destination column 0 comes from source column 6, and destination row
      // 4 from source row 0. Row 3 would need source row -1 and so keeps its old value.
      const int sx = x + 2 + 4, sy = y - 3 - 1;
      const bool copied = x < 2 && y >= 3 && sy >= 0;
      // The source is read only for copied pixels, because at() does not check its bounds.
      EXPECT_EQ(dest.at(x, y), copied ? source.at(sx, sy) : 0xAAAA) << x << "," << y;
    }
  // Wholly outside, or huge: nothing written, nothing read out of bounds.
  EXPECT_TRUE(BitBlt(dest.dc, 100, 100, 4, 4, source.dc, 0, 0, SRCCOPY));
  // The destination ends at INT32_MIN + INT32_MAX = -1, just short of the bitmap, while the
  // source's right edge does not fit in 32 bits. An edge computed in 32 bits could wrap into view.
  EXPECT_TRUE(StretchBlt(dest.dc, INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX, source.dc,
                         INT32_MAX - 4, 0, INT32_MAX, 8, SRCCOPY));
  // Very wide but only two rows high from row -3, so it ends above row 0 and shows nothing. The
  // call still has to succeed.
  EXPECT_TRUE(StretchBlt(dest.dc, -3, -3, INT32_MAX, 2, source.dc, 0, 0, 8, 8, SRCCOPY));
}

TEST(GdiBlit, FormatsConvertSoThat565SurvivesARoundTrip) {
  // Mixes x and y over all 16 bits, so the three channels take many different values.
  Dib source(64, 64, [](int x, int y) { return static_cast<uint16_t>((y << 10) ^ (x * 1021)); });
  const BITMAPINFO wide = header(64, -64, 32, BI_RGB);
  void* p = nullptr;
  HBITMAP bitmap = CreateDIBSection(nullptr, &wide, DIB_RGB_COLORS, &p, nullptr, 0);
  HDC dc = CreateCompatibleDC(nullptr);
  SelectObject(dc, bitmap);
  ASSERT_TRUE(BitBlt(dc, 0, 0, 64, 64, source.dc, 0, 0, SRCCOPY));
  const auto* wideBits = static_cast<const uint32_t*>(p);
  Dib back(64, 64, [](int, int) { return 0; });
  ASSERT_TRUE(BitBlt(back.dc, 0, 0, 64, 64, dc, 0, 0, SRCCOPY));
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 64; ++x) {
      ASSERT_EQ(back.at(x, y), source.at(x, y)) << x << "," << y;
      // Checks the halfway stage too: two conversions that swap channels the same way would cancel
      // out in the round trip alone.
      ASSERT_EQ(screen_pattern::to565(wideBits[y * 64 + x]), source.at(x, y));
    }
  // The key colour widens to full magenta.
  Dib key(1, 1, [](int, int) { return 0xF81F; });
  // Overwrites pixel (0, 0) of the wide bitmap, so it has to come after the comparison above.
  // wideBits looks at live memory and sees the change.
  ASSERT_TRUE(BitBlt(dc, 0, 0, 1, 1, key.dc, 0, 0, SRCCOPY));
  EXPECT_EQ(wideBits[0], 0x00FF00FFu);
  DeleteDC(dc);
  DeleteObject(bitmap);
}

TEST(GdiBlit, OverlappingCopyWithinOneBitmapReadsTheOldPixels) {
  Dib d(8, 1, [](int x, int) { return static_cast<uint16_t>(x + 1); });
  // Copying in place from left to right would read pixels already overwritten and spread the first
  // 1 along the row. Reading the old pixels puts the value x at column x.
  ASSERT_TRUE(BitBlt(d.dc, 1, 0, 7, 1, d.dc, 0, 0, SRCCOPY));
  for (int x = 1; x < 8; ++x) EXPECT_EQ(d.at(x, 0), x) << x;
}

TEST(GdiObjects, BadHandlesFailWithoutHarm) {
  Dib a(4, 4, [](int, int) { return 1; });
  // A handle that was valid once, next to the made-up number below: a stale handle and an unknown
  // one must both be refused.
  HDC dead = CreateCompatibleDC(nullptr);
  ASSERT_TRUE(DeleteDC(dead));
  HDC bogus = reinterpret_cast<HDC>(0x7777);
  EXPECT_FALSE(StretchBlt(a.dc, 0, 0, 4, 4, dead, 0, 0, 4, 4, SRCCOPY));
  EXPECT_FALSE(BitBlt(bogus, 0, 0, 4, 4, a.dc, 0, 0, SRCCOPY));
  EXPECT_FALSE(BitBlt(nullptr, 0, 0, 4, 4, a.dc, 0, 0, SRCCOPY));
  // Both DCs are valid here, so it is the raster operation that is refused; the blits in these
  // tests that succeed use SRCCOPY.
  EXPECT_FALSE(BitBlt(a.dc, 0, 0, 4, 4, a.dc, 0, 0, 0x00EE0086 /* SRCPAINT */));
  EXPECT_FALSE(DeleteDC(dead));
  EXPECT_EQ(SelectObject(dead, GetStockObject(BLACK_BRUSH)), nullptr);
  EXPECT_EQ(SelectObject(a.dc, bogus), nullptr);
  EXPECT_EQ(SelectObject(a.dc, a.dc), nullptr);  // a DC is not selectable
  EXPECT_EQ(SetStretchBltMode(a.dc, 9), 0);
  EXPECT_EQ(SetBkMode(a.dc, 7), 0);
  // The failure answer is CLR_INVALID because 0 would be a real previous colour, black.
  EXPECT_EQ(SetTextColor(dead, 0), CLR_INVALID);
  EXPECT_EQ(GetDeviceCaps(dead, HORZRES), 0);
  EXPECT_EQ(FillRect(a.dc, nullptr, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH))), 0);
  EXPECT_EQ(GetStockObject(999), nullptr);
  EXPECT_EQ(GetObjectW(a.dc, sizeof(BITMAP), nullptr), 0);  // not a bitmap
  // A window's DC holds no bitmap and is let go by ReleaseDC, not DeleteDC.
  HDC window = GetDC(kWindow);
  EXPECT_EQ(SelectObject(window, a.bitmap), nullptr);
  EXPECT_FALSE(DeleteDC(window));
  EXPECT_FALSE(DeleteObject(window));
  // A release under the wrong window leaves the DC alive, which is why the correct one on the next
  // line still answers 1.
  EXPECT_EQ(ReleaseDC(nullptr, window), 0);  // not the screen's DC
  EXPECT_EQ(ReleaseDC(kWindow, window), 1);
  // Stock objects survive DeleteObject.
  EXPECT_TRUE(DeleteObject(GetStockObject(SYSTEM_FONT)));
  EXPECT_NE(SelectObject(a.dc, GetStockObject(SYSTEM_FONT)), nullptr);
}

// A bitmap deleted while selected stays drawable until its DC lets it go.
TEST(GdiObjects, DeletedSelectedBitmapLivesOnInItsDc) {
  HDC dc = CreateCompatibleDC(nullptr);
  const BITMAPINFO info = header(4, -4, 32, BI_RGB);
  void* p = nullptr;
  HBITMAP bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &p, nullptr, 0);
  // The DC's first bitmap is kept because selecting it back is what ends the deleted bitmap's life
  // further down.
  HGDIOBJ old = SelectObject(dc, bitmap);
  ASSERT_NE(old, nullptr);
  ASSERT_TRUE(DeleteObject(bitmap));
  // Once deleted, the handle cannot be deleted again, although the DC still draws on the bitmap.
  EXPECT_FALSE(DeleteObject(bitmap));
  const RECT all{0, 0, 4, 4};
  EXPECT_EQ(FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH))), 1);
  // Index 15 is the last pixel of the 4x4 bitmap. It has to be read before the bitmap is let go,
  // since the pixels belong to the bitmap.
  EXPECT_EQ(static_cast<const uint32_t*>(p)[15], 0x00FFFFFFu);
  EXPECT_EQ(SelectObject(dc, old), bitmap);  // its handle is answered, the bitmap let go
  EXPECT_TRUE(DeleteDC(dc));
}

TEST(GdiDevice, ScreenIs480x800At16Bits) {
  EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 480);
  EXPECT_EQ(GetSystemMetrics(SM_CYSCREEN), 800);
  // An index without a value answers 0, as does capability 999 below.
  EXPECT_EQ(GetSystemMetrics(42), 0);
  HDC screen = GetDC(nullptr);
  const std::pair<int, int> caps[] = {{HORZRES, 480}, {VERTRES, 800},    {BITSPIXEL, 16},
                                      {PLANES, 1},    {LOGPIXELSY, 192}, {999, 0}};
  for (const auto& [index, value] : caps) EXPECT_EQ(GetDeviceCaps(screen, index), value) << index;
  EXPECT_EQ(ReleaseDC(nullptr, screen), 1);
}

TEST(GdiBrush, FillRectOnTheScreenIsAFrame) {
  HDC screen = GetDC(kWindow);
  const RECT all{0, 0, kScreenWidth, kScreenHeight};
  // The screen keeps what earlier draws left there, so it is painted black first to give the
  // pixels outside the green part a known value.
  ASSERT_EQ(FillRect(screen, &all, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH))), 1);
  HBRUSH green = CreateSolidBrush(RGB(0, 255, 0));
  const RECT part{-5, 790, 3, 900};  // cut to the screen
  // Taken after the black fill, so that only the green one is counted.
  const uint64_t before = wince::present::frameSerial();
  ASSERT_EQ(FillRect(screen, &part, green), 1);
  EXPECT_EQ(wince::present::frameSerial(), before + 1);
  const wince::present::Frame f = wince::present::screenFrame();
  // The part cut to the screen is columns 0 to 2 and rows 790 to 799. Two of its corners must be
  // green and the pixels just right of it and just above it still black.
  EXPECT_EQ(f.at(0, 790), 0x07E0);
  EXPECT_EQ(f.at(2, 799), 0x07E0);
  EXPECT_EQ(f.at(3, 799), 0);
  EXPECT_EQ(f.at(0, 789), 0);
  EXPECT_EQ(FillRect(screen, &part, static_cast<HBRUSH>(GetStockObject(NULL_BRUSH))), 1);
  EXPECT_TRUE(DeleteObject(green));
  // The brush was deleted on the line before, so the same call that worked above now answers 0.
  EXPECT_EQ(FillRect(screen, &part, green), 0);
  ReleaseDC(kWindow, screen);
}

// ---- the system font ------------------------------------------------------------------

constexpr COLORREF kKeyColour = RGB(0x00, 0xF8, 0x1F);  // reads 0x0000F81F in 32 bits
constexpr uint32_t kKeyPixel = 0x0000F81Fu;
// Three different channel values, so that swapped channels would give 0x00030201 instead of the
// pixel below.
constexpr COLORREF kInk = RGB(1, 2, 3);
constexpr uint32_t kInkPixel = 0x00010203u;

// A 32-bit top-down bitmap in a memory DC, as the text renderer makes one.
struct TextBitmap {
  // Made by the member initialiser, before the constructor's body needs it to create the bitmap
  // and select it.
  HDC dc = CreateCompatibleDC(nullptr);
  HBITMAP bitmap = nullptr;
  const uint32_t* bits = nullptr;
  int width, height;
  TextBitmap(int w, int h) : width(w), height(h) {
    const BITMAPINFO info = header(w, -h, 32, BI_RGB);
    void* p = nullptr;
    // The new memory is zero, so a TextBitmap starts out black.
    bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &p, nullptr, 0);
    bits = static_cast<const uint32_t*>(p);
    SelectObject(dc, bitmap);
  }
  // The DC goes first so that the bitmap is no longer selected when it is deleted. The pointer in
  // bits is dead afterwards.
  ~TextBitmap() {
    DeleteDC(dc);
    DeleteObject(bitmap);
  }
  // Rows of 32-bit pixels need no padding, so the width serves as the stride. The coordinates are
  // not checked.
  uint32_t at(int x, int y) const { return bits[y * width + x]; }
  // The bounding box of pixels equal to `v` (left, top, right, bottom exclusive).
  RECT boxOf(uint32_t v) const {
    // Starts inside out and grows with the matches: a single match at (3, 2) gives {3, 2, 4, 3}.
    // Without a match right stays 0 and left stays the width, which is how callers recognise an
    // absent colour.
    RECT r{width, height, 0, 0};
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x)
        if (at(x, y) == v) {
          r.left = std::min<LONG>(r.left, x);
          r.top = std::min<LONG>(r.top, y);
          r.right = std::max<LONG>(r.right, x + 1);
          r.bottom = std::max<LONG>(r.bottom, y + 1);
        }
    return r;
  }
};

SIZE extentOf(HDC dc, const wchar_t* text) {
  // Starts at -1 so that a call that fills in nothing is not taken for an empty text.
  SIZE s{-1, -1};
  EXPECT_TRUE(GetTextExtentPoint32W(dc, text, static_cast<int>(wcslen(text)), &s));
  return s;
}

// The metrics of the documented size: a 21-pixel em of DejaVu Sans.
TEST(GdiText, SystemFontMetricsAreTheDocumentedOnes) {
  HDC dc = CreateCompatibleDC(nullptr);
  TEXTMETRICW tm{};
  ASSERT_TRUE(GetTextMetricsW(dc, &tm));
  EXPECT_EQ(tm.tmAscent, 20);
  EXPECT_EQ(tm.tmDescent, 5);
  EXPECT_EQ(tm.tmHeight, 25);
  // Internal leading is the part of the cell's height above the em size, so it follows from the
  // ascent and descent checked before.
  EXPECT_EQ(tm.tmInternalLeading, 25 - kSystemFontPixels);
  EXPECT_EQ(tm.tmExternalLeading, 0);
  EXPECT_GT(tm.tmAveCharWidth, 0);
  EXPECT_GE(tm.tmMaxCharWidth, tm.tmAveCharWidth);
  // The stock font and a LOGFONTW of height 0 are the same font.
  LOGFONTW lf{};
  HFONT same = CreateFontIndirectW(&lf);
  SelectObject(dc, same);
  TEXTMETRICW again{};
  ASSERT_TRUE(GetTextMetricsW(dc, &again));
  EXPECT_EQ(std::memcmp(&tm, &again, sizeof tm), 0);
  // A 42-pixel em is twice as tall, give or take the rounding up of both parts.
  lf.lfHeight = -42;
  HFONT big = CreateFontIndirectW(&lf);
  SelectObject(dc, big);
  ASSERT_TRUE(GetTextMetricsW(dc, &again));
  EXPECT_NEAR(again.tmHeight, 2 * tm.tmHeight, 2);
  EXPECT_EQ(again.tmInternalLeading, again.tmHeight - 42);
  // A positive height is the cell's.
  lf.lfHeight = 50;
  HFONT cell = CreateFontIndirectW(&lf);
  SelectObject(dc, cell);
  ASSERT_TRUE(GetTextMetricsW(dc, &again));
  EXPECT_NEAR(again.tmHeight, 50, 1);
  // A font should be out of the DC before it is deleted, and the last one is still selected here.
  SelectObject(dc, GetStockObject(SYSTEM_FONT));
  DeleteObject(same);
  DeleteObject(big);
  DeleteObject(cell);
  EXPECT_EQ(CreateFontIndirectW(nullptr), nullptr);
  DeleteDC(dc);
}

TEST(GdiText, ExtentsAddUpCharacterByCharacter) {
  HDC dc = CreateCompatibleDC(nullptr);
  TEXTMETRICW tm{};
  ASSERT_TRUE(GetTextMetricsW(dc, &tm));
  const wchar_t* text = L"AVATAR Wolf 42.";
  const int n = static_cast<int>(wcslen(text));
  const SIZE whole = extentOf(dc, text);
  EXPECT_EQ(whole.cy, tm.tmHeight);
  int sum = 0;
  // Measures the characters one at a time; their sum is then compared with the width of the whole
  // text.
  for (int i = 0; i < n; ++i) {
    const wchar_t one[2] = {text[i], 0};
    sum += extentOf(dc, one).cx;
  }
  EXPECT_EQ(whole.cx, sum);  // no kerning: "AV" is as wide as "A" and "V"
  std::vector<int> dx(n);
  int fit = -1;
  SIZE s{};
  // dx receives running totals, so its last entry is the full width. A limit of 0 lets no
  // character fit, yet the totals are still filled in for the whole text.
  ASSERT_TRUE(GetTextExtentExPointW(dc, text, n, 0, &fit, dx.data(), &s));
  EXPECT_EQ(dx.back(), whole.cx);
  EXPECT_EQ(fit, 0);
  // The limit is exactly the width of the first three characters and the answer is 3, so a text as
  // wide as the limit counts as fitting. The array of totals may be null.
  ASSERT_TRUE(GetTextExtentExPointW(dc, text, n, dx[2], &fit, nullptr, &s));
  EXPECT_EQ(fit, 3);
  EXPECT_EQ(extentOf(dc, L"").cx, 0);
  EXPECT_EQ(extentOf(dc, L"").cy, tm.tmHeight);
  // A surrogate pair is one character: its advance counts on its first unit.
  const wchar_t pair[] = {0xD835, 0xDC00, 0};  // U+1D400
  ASSERT_TRUE(GetTextExtentExPointW(dc, pair, 2, 1000, &fit, dx.data(), &s));
  // Both totals are equal because the second unit of the pair adds nothing.
  EXPECT_EQ(dx[0], dx[1]);
  EXPECT_EQ(s.cx, dx[1]);
  EXPECT_FALSE(GetTextExtentPoint32W(dc, nullptr, 3, &s));
  EXPECT_FALSE(GetTextExtentPoint32W(dc, text, -1, &s));
  EXPECT_FALSE(GetTextExtentPoint32W(dc, text, n, nullptr));
  DeleteDC(dc);
}

// The text renderer's way: a 32-bit bitmap of the text's extent, the key
// colour as background, DrawTextW with format 0. Every pixel is then either
// the key or exactly the text colour.
TEST(GdiText, RenderedGlyphsAreKeyOrExactlyTheTextColour) {
  const COLORREF colours[] = {RGB(255, 255, 255), RGB(0, 0, 0), RGB(0x12, 0x34, 0x56),
                              RGB(0x01, 0xF9, 0x1E)};  // one step from the key
  const wchar_t* text = L"Kestrelmoor: Wolf & Quay 0123";
  for (COLORREF colour : colours) {
    SCOPED_TRACE(colour);
    // A DC without the final bitmap is enough for measuring, and the extent must be known before
    // the bitmap can be made.
    HDC measure = CreateCompatibleDC(nullptr);
    const SIZE s = extentOf(measure, text);
    DeleteDC(measure);
    TextBitmap b(s.cx, s.cy);
    SetTextColor(b.dc, colour);
    SetBkColor(b.dc, kKeyColour);
    RECT r{0, 0, s.cx, s.cy};
    EXPECT_EQ(DrawTextW(b.dc, text, -1, &r, 0), s.cy);
    // Builds the 32-bit pixel from the COLORREF by exchanging red and blue: RGB(0x12, 0x34, 0x56)
    // becomes 0x00123456.
    const uint32_t ink = (GetRValue(colour) << 16) | (GetGValue(colour) << 8) | GetBValue(colour);
    std::set<uint32_t> seen;
    int inked = 0;
    for (int y = 0; y < s.cy; ++y)
      for (int x = 0; x < s.cx; ++x) {
        seen.insert(b.at(x, y));
        inked += b.at(x, y) == ink;
      }
    // The sets must match exactly: a smoothed glyph edge would add a blended colour, and an
    // unfilled background pixel would add the new bitmap's zero.
    EXPECT_EQ(seen, (std::set<uint32_t>{kKeyPixel, ink}));
    // A low bound, on average more than two ink pixels per column, that catches a text drawn
    // almost empty.
    EXPECT_GT(inked, s.cx * 2);
  }
}

TEST(GdiText, GlyphsSitOnTheBaseline) {
  HDC measure = CreateCompatibleDC(nullptr);
  TEXTMETRICW tm{};
  GetTextMetricsW(measure, &tm);
  DeleteDC(measure);
  struct Case {
    const wchar_t* text;
    LONG top, bottom;  // rows the ink must stay within
    LONG maxWidth;
  };
  const Case cases[] = {
      {L"I", 4, tm.tmAscent, 3},                // a capital: a bar from cap height to baseline
      {L".", tm.tmAscent - 4, tm.tmAscent, 3},  // a dot just above the baseline
      {L"g", 6, tm.tmHeight, 12},               // a descender goes below it
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(std::wstring(c.text)));
    // One line high and drawn from y 0, so bitmap rows and rows of the character cell have the
    // same numbers.
    TextBitmap b(40, tm.tmHeight);
    SetBkColor(b.dc, kKeyColour);
    SetTextColor(b.dc, kInk);
    ExtTextOutW(b.dc, 0, 0, 0, nullptr, c.text, 1, nullptr);
    const RECT ink = b.boxOf(kInkPixel);
    // With no ink the box is inside out and would pass the upper limits below, so this check has
    // to come first.
    ASSERT_LT(ink.left, ink.right) << "no ink";
    EXPECT_GE(ink.top, c.top);
    EXPECT_LE(ink.bottom, c.bottom);
    EXPECT_LE(ink.right - ink.left, c.maxWidth);
  }
  // "g" reaches below the baseline, "I" stands on it.
  TextBitmap i(40, tm.tmHeight), g(40, tm.tmHeight);
  SetTextColor(i.dc, kInk);
  SetTextColor(g.dc, kInk);
  ExtTextOutW(i.dc, 0, 0, 0, nullptr, L"I", 1, nullptr);
  ExtTextOutW(g.dc, 0, 0, 0, nullptr, L"g", 1, nullptr);
  // The box's bottom is exclusive: with an ascent of 20 the last ink row of "I" is 19.
  EXPECT_EQ(i.boxOf(kInkPixel).bottom, tm.tmAscent);
  EXPECT_GT(g.boxOf(kInkPixel).bottom, tm.tmAscent);
}

TEST(GdiText, BackgroundModesAndClipping) {
  HDC measure = CreateCompatibleDC(nullptr);
  const SIZE s = extentOf(measure, L"Wolf");
  DeleteDC(measure);
  const uint32_t paper = 0x00445566;
  // Fills the bitmap with the paper colour and makes the text background red. The text colour
  // stays at its default, black, so a box of 0 finds the ink. The brush can go at once, as the
  // fill is done.
  const auto prepared = [&](TextBitmap& b) {
    const RECT all{0, 0, b.width, b.height};
    HBRUSH brush = CreateSolidBrush(RGB(0x44, 0x55, 0x66));
    FillRect(b.dc, &all, brush);
    DeleteObject(brush);
    SetBkColor(b.dc, RGB(0xFF, 0, 0));
  };
  {  // OPAQUE fills exactly the text's cell.
    // Leaves ten pixels of paper on each side of the cell, so a fill that is too large shows in
    // the box.
    TextBitmap b(s.cx + 20, s.cy + 20);
    prepared(b);
    ASSERT_TRUE(ExtTextOutW(b.dc, 10, 10, 0, nullptr, L"Wolf", 4, nullptr));
    const RECT red = b.boxOf(0x00FF0000);
    EXPECT_EQ(red.left, 10);
    EXPECT_EQ(red.top, 10);
    EXPECT_EQ(red.right, 10 + s.cx);
    EXPECT_EQ(red.bottom, 10 + s.cy);
    EXPECT_EQ(b.at(9, 9), paper);
  }
  {  // TRANSPARENT keeps what was there.
    TextBitmap b(s.cx, s.cy);
    prepared(b);
    EXPECT_EQ(SetBkMode(b.dc, TRANSPARENT), OPAQUE);
    ASSERT_TRUE(ExtTextOutW(b.dc, 0, 0, 0, nullptr, L"Wolf", 4, nullptr));
    // A right edge of 0 means that no red pixel was found.
    EXPECT_EQ(b.boxOf(0x00FF0000).right, 0);
    EXPECT_GT(b.boxOf(0).right, 0);
  }
  {  // ETO_CLIPPED keeps ink and cell inside the rectangle; ETO_OPAQUE fills it.
    TextBitmap b(s.cx, s.cy);
    prepared(b);
    const RECT clip{0, 0, s.cx / 2, s.cy};
    ASSERT_TRUE(ExtTextOutW(b.dc, 0, 0, ETO_CLIPPED, &clip, L"Wolf", 4, nullptr));
    EXPECT_LE(b.boxOf(0).right, s.cx / 2);
    EXPECT_LE(b.boxOf(0x00FF0000).right, s.cx / 2);
    const RECT band{0, 0, s.cx, 2};
    SetBkMode(b.dc, TRANSPARENT);
    // An empty text still fills the rectangle, even in TRANSPARENT mode. The pixel checked next
    // lies right of the earlier clip, so only this call can have made it red.
    ASSERT_TRUE(ExtTextOutW(b.dc, 0, 5, ETO_OPAQUE, &band, L"", 0, nullptr));
    EXPECT_EQ(b.at(s.cx - 1, 1), 0x00FF0000u);
  }
  {  // Text far outside the bitmap draws nothing and writes nothing astray.
    TextBitmap b(8, 8);
    prepared(b);
    // The text's far edge passes INT32_MAX here, so positions added up in 32 bits would wrap.
    EXPECT_TRUE(ExtTextOutW(b.dc, INT32_MAX - 3, INT32_MIN, 0, nullptr, L"Wolf", 4, nullptr));
    EXPECT_TRUE(ExtTextOutW(b.dc, INT32_MIN, INT32_MAX - 3, 0, nullptr, L"Wolf", 4, nullptr));
    RECT far{INT32_MAX - 10, INT32_MAX - 10, INT32_MAX, INT32_MAX};
    EXPECT_GT(DrawTextW(b.dc, L"Wolf", 4, &far, DT_CENTER | DT_NOCLIP), 0);
    EXPECT_TRUE(ExtTextOutW(b.dc, -5000, 0, 0, nullptr, L"Wolf", 4, nullptr));
    // Paper still reaches the last column and the last row.
    EXPECT_EQ(b.boxOf(paper).right, 8);
    EXPECT_EQ(b.boxOf(paper).bottom, 8);
  }
}

TEST(GdiText, DrawTextPlacesLines) {
  HDC measure = CreateCompatibleDC(nullptr);
  const SIZE s = extentOf(measure, L"Wolf");
  const SIZE wide = extentOf(measure, L"Kestrelmoor");
  DeleteDC(measure);
  const LONG h = s.cy;
  struct Case {
    const char* name;
    const wchar_t* text;
    UINT format;
    RECT cell;  // where the background must be filled
    int answer;
  };
  // 200 wide and 100 high, the numbers used in the expected cells below.
  const RECT box{10, 10, 210, 110};
  // With the 25-pixel line height, vertical centring starts at 10 + (100 - 25) / 2 = 47 and bottom
  // alignment at 110 - 25 = 85. The bottom case answers 100, the distance from the rectangle's top
  // to the text's end. An answer of 0 in the table means that it is not compared.
  const Case cases[] = {
      {"left top", L"Wolf", 0, {10, 10, 10 + s.cx, 10 + h}, h},
      {"centred",
       L"Wolf",
       DT_CENTER,
       {10 + (200 - s.cx) / 2, 10, 10 + (200 - s.cx) / 2 + s.cx, 10 + h},
       h},
      {"right", L"Wolf", DT_RIGHT, {210 - s.cx, 10, 210, 10 + h}, h},
      {"single line, centred vertically",
       L"Wolf",
       DT_SINGLELINE | DT_VCENTER,
       {10, 10 + (100 - h) / 2, 10 + s.cx, 10 + (100 - h) / 2 + h},
       0},
      {"single line, bottom",
       L"Wolf",
       DT_SINGLELINE | DT_BOTTOM,
       {10, 110 - h, 10 + s.cx, 110},
       100},
      {"two lines", L"Kestrelmoor\r\nWolf", 0, {10, 10, 10 + wide.cx, 10 + 2 * h}, 2 * h},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TextBitmap b(220, 120);
    SetBkColor(b.dc, RGB(0xFF, 0, 0));
    RECT r = box;
    const int answer = DrawTextW(b.dc, c.text, -1, &r, c.format);
    // The opaque background marks the cells of the lines drawn, so the box of red pixels shows
    // their place without depending on glyph shapes. With two lines it is as wide as the longer
    // one.
    const RECT red = b.boxOf(0x00FF0000);
    EXPECT_EQ(red.left, c.cell.left);
    EXPECT_EQ(red.top, c.cell.top);
    EXPECT_EQ(red.right, c.cell.right);
    EXPECT_EQ(red.bottom, c.cell.bottom);
    if (c.answer) {
      EXPECT_EQ(answer, c.answer);
    }
  }
  // DT_CALCRECT measures and draws nothing.
  TextBitmap b(220, 120);
  RECT r{5, 7, 6, 8};
  // Only right and bottom are replaced; the corner (5, 7) stays and the measured size is added to
  // it. A lone line feed breaks the line just as the pair above does.
  EXPECT_EQ(DrawTextW(b.dc, L"Kestrelmoor\nWolf", -1, &r, DT_CALCRECT), 2 * h);
  EXPECT_EQ(r.right, 5 + wide.cx);
  EXPECT_EQ(r.bottom, 7 + 2 * h);
  EXPECT_EQ(b.boxOf(0x00FFFFFF).right, 0);
  // Clipped to the rectangle unless DT_NOCLIP.
  RECT small{0, 0, 5, 5};
  // This bitmap has default colours, so the white background marks the cell. The clipped draw has
  // to come first, because the unclipped one paints past column 5 in the same bitmap.
  DrawTextW(b.dc, L"Wolf", 4, &small, 0);
  EXPECT_EQ(b.boxOf(0x00FFFFFF).right, 5);
  DrawTextW(b.dc, L"Wolf", 4, &small, DT_NOCLIP);
  EXPECT_EQ(b.boxOf(0x00FFFFFF).right, s.cx);
  // A missing rectangle, a negative count other than -1 and a missing text all answer 0.
  EXPECT_EQ(DrawTextW(b.dc, L"Wolf", 4, nullptr, 0), 0);
  EXPECT_EQ(DrawTextW(b.dc, L"Wolf", -2, &small, 0), 0);
  EXPECT_EQ(DrawTextW(b.dc, nullptr, -1, &small, 0), 0);
}

// The orientation message: red text straight on the window.
TEST(GdiText, TextOnTheWindowIsAFrame) {
  HDC window = GetDC(kWindow);
  const RECT all{0, 0, kScreenWidth, kScreenHeight};
  // Black everywhere, so that the only other colour counted below is what the text adds.
  FillRect(window, &all, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
  SelectObject(window, GetStockObject(SYSTEM_FONT));
  SetTextColor(window, 0x000000FF);
  // An opaque background would fill the text's cell, and those pixels would be counted as other.
  SetBkMode(window, TRANSPARENT);
  RECT lower{0, kScreenHeight / 2, kScreenWidth, kScreenHeight};
  const uint64_t before = wince::present::frameSerial();
  EXPECT_GT(DrawTextW(window, L"Please wait", -1, &lower, DT_CENTER), 0);
  // The whole text is one frame, not one for each glyph.
  EXPECT_EQ(wince::present::frameSerial(), before + 1);
  const wince::present::Frame f = wince::present::screenFrame();
  int red = 0, other = 0;
  // Red 0x000000FF arrives as 0xF800 in 565. A softened glyph edge would be a darker red and land
  // in the other count, which must stay 0.
  for (uint16_t p : f.pixels) red += p == 0xF800;
  for (uint16_t p : f.pixels) other += p != 0xF800 && p != 0;
  EXPECT_GT(red, 50);
  EXPECT_EQ(other, 0);
  ReleaseDC(kWindow, window);
}

}  // namespace
