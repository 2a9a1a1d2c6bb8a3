// The GDI display driver on the headless screen, and the display-type choice
// on a device without "ddraw.dll".
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>

#include "platform/display/DisplayDDraw.h"
#include "platform/display/DisplayGDI.h"
#include "tests/support/runtime/RuntimeContext.h"
#include "wince/gdi.h"
#include "wince/present.h"

namespace {

using wince::present::Frame;

// Not created by these tests, but not null either, which is enough for present to draw.
HWND const kWindow = reinterpret_cast<HWND>(0x2468);

// A log line as Log::print writes it on this thread.
std::string logLine(const char* text) {
  // "<", up to eight hex digits, "> " and the NUL take at most 12 bytes.
  char prefix[24];
  std::snprintf(prefix, sizeof prefix, "<%X> ", static_cast<unsigned>(GetCurrentThreadId()));
  return prefix + std::string(text) + "\n";
}

// Every 16-bit value turns up, so any change of format or position shows.
uint16_t pattern(int x, int y) {
  // The products with the constants are unsigned, so they cannot overflow as int, and the cast
  // keeps the low 16 bits.
  return static_cast<uint16_t>((static_cast<unsigned>(x) * 0x9E37u) ^
                               (static_cast<unsigned>(y) * 0x79B9u) ^ static_cast<unsigned>(x * y));
}

// 565 pixels whose 2x2 blocks hold red a, a+2 across and green b, b+2 down:
// picking the bottom-right pixel gives (a+2, b+2), averaging gives (a+1, b+1).
uint16_t blocks(int x, int y) {
  // Red reaches at most 2 * 13 + 2 = 28 of 31 and green 2 * 29 + 2 = 60 of 63, so the extra 1 of
  // the averaged case never carries into another channel. For x = 3 the block is 1 and red is 2 +
  // 2 = 4.
  const unsigned r = 2 * ((x / 2) % 14) + 2 * (x & 1);
  const unsigned g = 2 * ((y / 2) % 30) + 2 * (y & 1);
  return static_cast<uint16_t>((r << 11) | (g << 5));
}

// Holds the display of one test and destroys it at the end. The reported screen size and the
// screen's pixels live outside the fixture, so they are reset around each test.
class GdiDisplay : public ::testing::Test {
 protected:
  void SetUp() override {
    // With 0, 0 the display opens at the device's 480x800.
    wince::gdi::setReportedScreenSize(0, 0);
    wince::present::clearScreen();
  }
  void TearDown() override {
    if (display) display->destroy();
    // Keeps the 240x400 of one test from reaching the next.
    wince::gdi::setReportedScreenSize(0, 0);
  }
  // Opens "GDI"; the log must say so.
  void openGdi() {
    // A failed ASSERT returns from this helper only; the calling test goes on.
    rt::LogCapture log;
    ASSERT_EQ(openDisplay(u"GDI", kWindow, &display), 1);
    EXPECT_EQ(log.text(),
              logLine("\nApplicationImpl::openDisplay(GDI): Using GDI display type.\n"));
    ASSERT_NE(dynamic_cast<DisplayGDI*>(display), nullptr);
    ASSERT_NE(display->getBackBuffer(), nullptr);
  }
  void fill(uint16_t (*pixel)(int, int)) {
    uint16_t* back = display->getBackBuffer();
    // The pitch is in bytes but back counts 16-bit pixels, so 960 becomes 480 per row.
    const int perRow = display->getBackBufferPitch() / 2;
    for (int y = 0; y < display->getHeight(); ++y)
      for (int x = 0; x < display->getWidth(); ++x) back[y * perRow + x] = pixel(x, y);
  }

  DisplayDriver* display = nullptr;
};

TEST_F(GdiDisplay, OnTheDeviceScreenPresentCopiesTheBackBufferUnscaled) {
  openGdi();
  struct Figure {
    const char* name;
    int32_t (DisplayDriver::*get)();
    int32_t expected;
  };
  // Locking and the window modes sit in the same table because they share the getters' signature;
  // on GDI they simply answer 1.
  const Figure figures[] = {
      {"width", &DisplayDriver::getWidth, 480},
      {"height", &DisplayDriver::getHeight, 800},
      {"back-buffer pitch", &DisplayDriver::getBackBufferPitch, 960},
      {"output width", &DisplayDriver::getOutputWidth, 480},
      {"output height", &DisplayDriver::getOutputHeight, 800},
      {"output pitch", &DisplayDriver::getOutputPitch, 960},
      {"bits per pixel", &DisplayDriver::getBitsPerPixel, 16},
      {"bytes per pixel", &DisplayDriver::getBytesPerPixel, 2},
      {"lock", &DisplayDriver::lock, 1},
      {"unlock", &DisplayDriver::unlock, 1},
      {"windowed", &DisplayDriver::setWindowedMode, 1},
      {"full screen", &DisplayDriver::setFullScreenMode, 1},
  };
  for (const Figure& f : figures) EXPECT_EQ((display->*f.get)(), f.expected) << f.name;

  // The DIB is 565: a copy onto the 565 screen changes no bit of any pixel.
  fill(pattern);
  const uint64_t before = wince::present::frameSerial();
  EXPECT_EQ(display->present(), 1);
  const Frame frame = wince::present::screenFrame();
  EXPECT_EQ(frame.serial, before + 1);  // one blit a frame
  // Mismatches are counted, so a broken copy gives one failure instead of up to 384,000.
  int wrong = 0;
  for (int y = 0; y < 800; ++y)
    for (int x = 0; x < 480; ++x) wrong += frame.at(x, y) != pattern(x, y);
  EXPECT_EQ(wrong, 0);
}

TEST_F(GdiDisplay, OnAHalfSizeScreenTheFrameIsStretchedInTheChosenMode) {
  struct Case {
    const char* name;
    // Null leaves the stretch mode as it is after opening, which must act like the default one.
    void (DisplayDriver::*choose)();
    uint16_t (*expected)(int x, int y);
  };
  const Case cases[] = {
      // COLORONCOLOR takes the pixel under each destination centre.
      {"default", &DisplayDriver::setStretchModeDefault,
       [](int x, int y) { return blocks(2 * x + 1, 2 * y + 1); }},
      {"none chosen", nullptr, [](int x, int y) { return blocks(2 * x + 1, 2 * y + 1); }},
      {"bilinear", &DisplayDriver::setStretchModeBilinear,
       [](int x, int y) {
         // Averaging a 2x2 block gives its top-left pixel plus 1 in red and 1 in green: red a,
         // a+2, a, a+2 has the mean a+1. As 565 values that is 2048 + 32.
         return static_cast<uint16_t>(blocks(2 * x, 2 * y) + (1u << 11) + (1u << 5));
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Pixels of the previous case would otherwise stay on the screen and could hide a present that
    // draws nothing.
    wince::present::clearScreen();
    // Set before opening, so the output becomes 240x400 with a pitch of 240 * 2 = 480, while the
    // back buffer stays at 480x800.
    wince::gdi::setReportedScreenSize(240, 400);
    openGdi();
    EXPECT_EQ(display->getOutputWidth(), 240);
    EXPECT_EQ(display->getOutputHeight(), 400);
    EXPECT_EQ(display->getOutputPitch(), 480);
    EXPECT_EQ(display->getBackBufferPitch(), 960);
    if (c.choose) (display->*c.choose)();
    fill(blocks);
    EXPECT_EQ(display->present(), 1);
    const Frame frame = wince::present::screenFrame();
    int wrong = 0, outside = 0;
    for (int y = 0; y < 800; ++y)
      for (int x = 0; x < 480; ++x) {
        if (x < 240 && y < 400)
          wrong += frame.at(x, y) != c.expected(x, y);
        else
          outside += frame.at(x, y) != 0;
      }
    EXPECT_EQ(wrong, 0);
    EXPECT_EQ(outside, 0);  // the whole frame went into the 240x400 screen
    display->destroy();
    // Cleared so that the next case starts empty and TearDown does not destroy it again.
    display = nullptr;
  }
}

TEST_F(GdiDisplay, CloseLetsEveryHandleGoOnceAndPresentThenDoesNothing) {
  openGdi();
  {
    // A handle released twice, or one never made, would be logged by GDI.
    rt::LogCapture log;
    display->close();
    display->close();
    EXPECT_EQ(log.text(), "");
  }
  EXPECT_EQ(display->getBackBuffer(), nullptr);
  // The serial counts blits, so an unchanged value proves that nothing was drawn, beyond the 0
  // that present answers.
  const uint64_t before = wince::present::frameSerial();
  EXPECT_EQ(display->present(), 0);
  EXPECT_EQ(wince::present::frameSerial(), before);
  rt::LogCapture log;
  display->destroy();
  display = nullptr;
  EXPECT_EQ(log.text(), "");
}

TEST_F(GdiDisplay, WithoutAWindowPresentAnswersZero) {
  // Built directly, since the point is to open it with a null window. Opening still succeeds; only
  // present has nowhere to draw.
  display = new DisplayGDI(480, 800, 480, 800);
  ASSERT_EQ(display->open(nullptr), 1);
  const uint64_t before = wince::present::frameSerial();
  EXPECT_EQ(display->present(), 0);
  EXPECT_EQ(wince::present::frameSerial(), before);
}

TEST(DisplayChoice, AnUnknownTypeOpensNothing) {
  // The names must match exactly: another case, an added blank, a shorter or longer name, an empty
  // one and null are all refused.
  const char16_t* const types[] = {u"gdi",   u"Gdi",    u"GDI ", u" GDI", u"GD",
                                   u"ddraw", u"DDRAW2", u"auto", u"",     nullptr};
  for (const char16_t* type : types) {
    // The trace shows the length of the name, and 99 marks the null pointer, from which no string
    // may be built.
    SCOPED_TRACE(type ? std::u16string(type).size() : 99);
    DisplayDriver* display = nullptr;
    rt::LogCapture log;
    EXPECT_EQ(openDisplay(type, kWindow, &display), 0);
    // No driver is left behind, so there is nothing to destroy here.
    EXPECT_EQ(display, nullptr);
    EXPECT_EQ(log.text(), logLine("\nApplicationImpl::openDisplay(): Display type invalid.\n"));
  }
}

TEST(DisplayChoice, AutoWithoutDirectDrawEndsWithGdiOpen) {
  wince::present::clearScreen();
  DisplayDriver* display = nullptr;
  {
    rt::LogCapture log;
    ASSERT_EQ(openDisplay(u"AUTO", kWindow, &display), 1);
    EXPECT_EQ(log.text(),
              logLine("\nApplicationImpl::openDisplay(AUTO): Could not create a DDRAW display "
                      "type.\n") +
                  logLine("\nApplicationImpl::openDisplay(AUTO): Using GDI display type.\n"));
  }
  ASSERT_NE(dynamic_cast<DisplayGDI*>(display), nullptr);
  EXPECT_EQ(display->getBackBufferPitch(), 960);
  // The first pixel of the buffer must come out at the top left of the screen, so the rows run
  // from top to bottom.
  display->getBackBuffer()[0] = 0xF81F;
  EXPECT_EQ(display->present(), 1);
  EXPECT_EQ(wince::present::screenFrame().at(0, 0), 0xF81F);
  display->destroy();
}

TEST(DisplayChoice, DirectDrawWithoutItsLibraryFailsAndIsKeptForShutdown) {
  DisplayDriver* display = nullptr;
  {
    rt::LogCapture log;
    EXPECT_EQ(openDisplay(u"DDRAW", kWindow, &display), 0);
    EXPECT_EQ(log.text(), logLine("openDisplay(DDRAW): Could not create a DDRAW display type."));
  }
  // The driver exists although opening failed, so the caller still has to destroy it. Closing it
  // first must do no harm, and no stray handle may be logged.
  ASSERT_NE(dynamic_cast<DisplayDDraw*>(display), nullptr);
  EXPECT_EQ(display->getBackBuffer(), nullptr);
  EXPECT_EQ(display->present(), 0);
  rt::LogCapture log;
  display->close();
  display->destroy();
  EXPECT_EQ(log.text(), "");
}

}  // namespace
