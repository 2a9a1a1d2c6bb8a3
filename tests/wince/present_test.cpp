/*
 * Tests how presented pictures are kept, turned, written and shared between threads in the
 * headless back end. A test draws a known pattern or a plain colour through GDI, takes a copy with
 * screenFrame, and may turn that portrait frame into the landscape view with viewOf. The results
 * are compared pixel by pixel with the pattern, directly or after a round trip through a PNG file.
 * The kept screen and its serial are shared by the tests, so those that depend on a starting state
 * call clearScreen first.
 */
#include "wince/present.h"

#include <gtest/gtest.h>
#include <png.h>

#include <atomic>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/wince/scoped_env.h"
#include "tests/support/wince/screen_pattern.h"
#include "wince/gdi.h"

namespace {

using namespace wince::present;

HWND const kWindow = reinterpret_cast<HWND>(0x4321);

// The headless back end keeps what the display driver presented, and its view
// is the game's landscape picture upright.
TEST(PresentHeadless, KeepsTheFrameAndTurnsItUpright) {
  clearScreen();
  // Read after clearing, so the +1 below counts the single present and nothing else.
  const uint64_t before = frameSerial();
  screen_pattern::presentPortrait(kWindow);
  const Frame screen = screenFrame();
  EXPECT_EQ(screen.serial, before + 1);
  ASSERT_EQ(screen.width, kScreenWidth);
  ASSERT_EQ(screen.height, kScreenHeight);
  const Frame view = viewOf(screen);
  ASSERT_EQ(view.width, kViewWidth);
  ASSERT_EQ(view.height, kViewHeight);
  // Mismatches are counted and checked once; an expectation per pixel could print 384,000
  // failures.
  int wrong = 0;
  for (int y = 0; y < kViewHeight; ++y)
    for (int x = 0; x < kViewWidth; ++x) wrong += view.at(x, y) != screen_pattern::landscape(x, y);
  EXPECT_EQ(wrong, 0);
  // The white block is the view's top-left corner, which is the screen's
  // top-right one.
  EXPECT_EQ(view.at(0, 0), 0xFFFF);
  EXPECT_EQ(screen.at(kScreenWidth - 1, 0), 0xFFFF);
  EXPECT_NE(screen.at(0, 0), 0xFFFF);
}

// The view is the screen turned a quarter: sx = 479 - vy and sy = vx. So view (100, 30) is screen
// (449, 100). Points outside 800x480 are refused.
TEST(PresentHeadless, ViewPixelsMapOntoTheScreen) {
  struct Case {
    int vx, vy;
    bool inside;
    int sx, sy;
  };
  const Case cases[] = {
      {0, 0, true, 479, 0},     {799, 0, true, 479, 799},  {0, 479, true, 0, 0},
      {799, 479, true, 0, 799}, {100, 30, true, 449, 100}, {-1, 0, false, 0, 0},
      {800, 0, false, 0, 0},    {0, 480, false, 0, 0},     {0, -1, false, 0, 0},
  };
  for (const Case& c : cases) {
    // -7 is no screen coordinate, so a call that answers true without filling its outputs fails.
    int sx = -7, sy = -7;
    EXPECT_EQ(viewToScreen(c.vx, c.vy, &sx, &sy), c.inside) << c.vx << "," << c.vy;
    if (c.inside) {
      EXPECT_EQ(sx, c.sx) << c.vx << "," << c.vy;
      EXPECT_EQ(sy, c.sy) << c.vx << "," << c.vy;
    }
  }
}

// Reads a PNG as tightly packed 8-bit RGB through libpng's simplified interface; false on failure.
bool readPng(const std::string& path, int* width, int* height, std::vector<uint8_t>* rgb) {
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) return false;
  image.format = PNG_FORMAT_RGB;
  // PNG_IMAGE_SIZE depends on the format, so the format has to be chosen first.
  rgb->resize(PNG_IMAGE_SIZE(image));
  *width = static_cast<int>(image.width);
  *height = static_cast<int>(image.height);
  return png_image_finish_read(&image, nullptr, rgb->data(), 0, nullptr) != 0;
}

TEST(PresentHeadless, WritesFramesAsPng) {
  TempFolder folder;
  screen_pattern::presentPortrait(kWindow);
  const Frame screen = screenFrame();
  const struct {
    const char* name;
    Frame frame;
  } cases[] = {{"screen.png", screen}, {"view.png", viewOf(screen)}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = folder.path() + "/" + c.name;
    ASSERT_TRUE(writePng(path, c.frame));
    int w = 0, h = 0;
    std::vector<uint8_t> rgb;
    ASSERT_TRUE(readPng(path, &w, &h, &rgb));
    ASSERT_EQ(w, c.frame.width);
    ASSERT_EQ(h, c.frame.height);
    int wrong = 0;
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        const uint8_t* p = &rgb[(static_cast<size_t>(y) * w + x) * 3];
        const uint32_t argb = (uint32_t{p[0]} << 16) | (uint32_t{p[1]} << 8) | p[2];
        // Narrowing the 8-bit channels back to 565 must give the original pixel, so the widening
        // in writePng loses nothing.
        wrong += screen_pattern::to565(argb) != c.frame.at(x, y);
      }
    EXPECT_EQ(wrong, 0);
  }
  // White is full white: channels widen by repeating their top bits.
  int w = 0, h = 0;
  std::vector<uint8_t> rgb;
  ASSERT_TRUE(readPng(folder.path() + "/view.png", &w, &h, &rgb));
  // A 5-bit 31 becomes (31 << 3) | (31 >> 2) = 255; the shift alone would stop at 248.
  EXPECT_EQ(rgb[0], 255);
  EXPECT_EQ(rgb[1], 255);
  EXPECT_EQ(rgb[2], 255);

  EXPECT_FALSE(writePng(folder.path() + "/no/such/folder/x.png", screen));
  // An empty frame has nothing to write and is refused, like an unreachable path.
  EXPECT_FALSE(writePng(folder.path() + "/empty.png", Frame{}));
  Frame lying = screen;
  lying.height += 1;  // more rows than pixels
  EXPECT_FALSE(writePng(folder.path() + "/lying.png", lying));
}

// The game thread presents while another thread takes frames: each frame
// taken is a whole picture, never part of one blit and part of the next.
TEST(PresentHeadless, FramesFromAnotherThreadArriveWhole) {
  // Both pictures are a single colour, so one pixel that differs from the first proves a mix of
  // two blits.
  screen_pattern::Dib black(kScreenWidth, kScreenHeight, [](int, int) { return 0x0000; });
  screen_pattern::Dib white(kScreenWidth, kScreenHeight, [](int, int) { return 0xFFFF; });
  clearScreen();
  std::atomic<bool> done{false};
  std::thread game([&] {
    HDC window = GetDC(kWindow);
    for (int i = 0; i < 200; ++i)
      BitBlt(window, 0, 0, kScreenWidth, kScreenHeight, (i & 1) ? white.dc : black.dc, 0, 0,
             SRCCOPY);
    ReleaseDC(kWindow, window);
    done = true;
  });
  int torn = 0, taken = 0;
  // Keeps taking frames until the game thread ends, and at least 20 in case it finishes early.
  while (!done || taken < 20) {
    const Frame f = screenFrame();
    ++taken;
    for (uint16_t p : f.pixels)
      if (p != f.pixels[0]) {
        ++torn;
        break;
      }
  }
  // The thread uses black, white and done by reference, so it must end before they go out of
  // scope.
  game.join();
  EXPECT_EQ(torn, 0) << "of " << taken;
}

}  // namespace
