// The sdl back end's window on a real X server (ctest runs this under
// xvfb-run): the portrait screen the game presents must stand upright in the
// 800x480 window, and scaled by KM_WINDOW_SCALE with whole pixels.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/wince/scoped_env.h"
#include "tests/support/wince/screen_pattern.h"
#include "wince/present.h"

// Last: X11's macros (None, Bool, Status) would break the headers above.
#include <SDL.h>
#include <SDL_syswm.h>
#ifdef KM_HAVE_X11
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#endif

namespace {

using namespace wince::present;
using screen_pattern::landscape;
using screen_pattern::to565;

HWND const kWindow = reinterpret_cast<HWND>(0x5150);

class SdlWindow : public testing::Test {
 protected:
  void SetUp() override {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no X display (run under xvfb-run)";
  }
  void TearDown() override { closeWindow(); }
};

// Counts the pixels of a read-back picture, compared as RGB565, that differ
// from the landscape pattern scaled by `scale`.
int wrongPixels(const std::vector<uint32_t>& argb, int width, int height, int scale) {
  if (width != kViewWidth * scale || height != kViewHeight * scale) return -1;
  int wrong = 0;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      if (to565(argb[static_cast<size_t>(y) * width + x]) != landscape(x / scale, y / scale) &&
          ++wrong <= 3)
        ADD_FAILURE() << "(" << x << ", " << y << ") shows " << std::hex
                      << argb[static_cast<size_t>(y) * width + x] << ", not 565 "
                      << landscape(x / scale, y / scale);
  return wrong;
}

#ifdef KM_HAVE_X11
// What the X server has in the window: the pixels a person would see.
bool readX11(std::vector<uint32_t>* argb, int* width, int* height) {
  SDL_Window* window = SDL_GetWindowFromID(sdlWindowId());
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!window || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11)
    return false;
  Display* display = info.info.x11.display;
  XSync(display, False);
  XWindowAttributes attributes;
  if (!XGetWindowAttributes(display, info.info.x11.window, &attributes)) return false;
  XImage* image = XGetImage(display, info.info.x11.window, 0, 0, attributes.width,
                            attributes.height, AllPlanes, ZPixmap);
  if (!image) return false;
  *width = attributes.width;
  *height = attributes.height;
  argb->resize(static_cast<size_t>(*width) * *height);
  const auto channel = [](unsigned long pixel, unsigned long mask) {
    int shift = 0;
    while (mask && !(mask & 1)) {
      mask >>= 1;
      ++shift;
    }
    const unsigned long v = (pixel >> shift) & mask;
    return static_cast<uint32_t>(mask ? v * 255 / mask : 0);
  };
  for (int y = 0; y < *height; ++y)
    for (int x = 0; x < *width; ++x) {
      const unsigned long p = XGetPixel(image, x, y);
      (*argb)[static_cast<size_t>(y) * *width + x] = (channel(p, image->red_mask) << 16) |
                                                     (channel(p, image->green_mask) << 8) |
                                                     channel(p, image->blue_mask);
    }
  XDestroyImage(image);
  return true;
}
#endif

// Shows the pattern and checks what the renderer drew and, where X11 can be
// read, what the X server shows.
void checkShown(int scale) {
  ASSERT_TRUE(openWindow(kWindow, "Kestrelmoor smoke test"));
#ifdef KM_HAVE_X11
  // On the X server, not in SDL's offscreen stand-in (which a second start
  // of SDL's video right after a quit fell back to).
  ASSERT_STREQ(SDL_GetCurrentVideoDriver(), "x11");
#endif
  EXPECT_EQ(shownWindow(), kWindow);
  EXPECT_NE(sdlWindowId(), 0u);
  // Presented on another thread, as the game thread does: it only hands off.
  std::thread game([] { screen_pattern::presentPortrait(kWindow); });
  game.join();
  renderLatest();
  std::vector<uint32_t> argb;
  int w = 0, h = 0;
  ASSERT_TRUE(readShown(&argb, &w, &h));
  EXPECT_EQ(wrongPixels(argb, w, h, scale), 0) << "renderer output " << w << "x" << h;
#ifdef KM_HAVE_X11
  // The server has the picture once the window is mapped and the present has
  // gone through; ask again a bounded number of times.
  int wrong = -1;
  for (int attempt = 0; attempt < 400 && wrong != 0; ++attempt) {
    SDL_PumpEvents();
    renderLatest();
    std::vector<uint32_t> shown;
    int sw = 0, sh = 0;
    if (readX11(&shown, &sw, &sh) && sw == w && sh == h) {
      wrong = 0;
      for (int y = 0; y < sh; ++y)
        for (int x = 0; x < sw; ++x)
          wrong += to565(shown[static_cast<size_t>(y) * sw + x]) != landscape(x / scale, y / scale);
      if (wrong == 0 && std::getenv("KM_SMOKE_PNG")) {
        Frame f{sw, sh, {}, 0};
        for (uint32_t p : shown) f.pixels.push_back(to565(p));
        writePng(std::string(std::getenv("KM_SMOKE_PNG")) + std::to_string(scale) + ".png", f);
      }
    }
    if (wrong != 0) std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  EXPECT_EQ(wrong, 0) << "the X server's window does not show the pattern upright";
#endif
}

TEST_F(SdlWindow, ShowsThePortraitScreenUpright) { checkShown(1); }

TEST_F(SdlWindow, ScalesByWholePixels) {
  ScopedEnv env;
  env.set("KM_WINDOW_SCALE", "2").reload();
  checkShown(2);
}

TEST_F(SdlWindow, OnlyTheOpeningThreadRenders) {
  ASSERT_TRUE(openWindow(kWindow, "Kestrelmoor smoke test"));
  EXPECT_FALSE(openWindow(kWindow, "second"));  // one window at a time
  std::vector<uint32_t> argb;
  int w = 0, h = 0;
  bool readElsewhere = true;
  std::thread other([&] {
    renderLatest();  // ignored, logged
    readElsewhere = readShown(&argb, &w, &h);
  });
  other.join();
  EXPECT_FALSE(readElsewhere);
  closeWindow();
  EXPECT_EQ(shownWindow(), nullptr);
  EXPECT_EQ(sdlWindowId(), 0u);
  renderLatest();  // no window: nothing
}

}  // namespace
