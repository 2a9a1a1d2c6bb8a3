// Presentation: the device screen and the back ends that show it.
//
// The device screen is a 480x800 RGB565 surface, rows top-down, 960 bytes a
// row: what the program's window and screen DCs draw on (gdi.h). A drawing
// call that changes it counts one frame. The game draws its 800x480 landscape
// picture into it turned a quarter turn clockwise: landscape pixel (x, y) is
// screen pixel (479 - y, x). The view is that picture upright again, 800x480:
// view pixel (x, y) shows screen pixel (479 - y, x).
//
// headless: the screen is kept; tests read it (screenFrame) and write it as
// PNG. sdl: an SDL window shows the view, scaled by KM_WINDOW_SCALE with
// nearest-neighbour. The window is created and rendered on the main thread
// only: drawing on another thread just changes the screen (the hand-off
// frame) under its lock and returns, and the main thread calls renderLatest on
// each pass of its loop to show the newest frame.
#pragma once

#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "wince/window.h"

namespace wince::present {

constexpr int kScreenWidth = 480;
constexpr int kScreenHeight = 800;
constexpr int kScreenPitch = kScreenWidth * 2;
constexpr int kViewWidth = kScreenHeight;
constexpr int kViewHeight = kScreenWidth;

// Exclusive access to the device screen for one drawing call.
class ScreenLock {
 public:
  ScreenLock();
  ~ScreenLock();
  ScreenLock(const ScreenLock&) = delete;
  ScreenLock& operator=(const ScreenLock&) = delete;
  uint16_t* pixels() const;
  // Frames counted so far (frameSerial, read under this lock).
  uint64_t serial() const;
  // The call drew something: a new frame once the lock is let go.
  void changed() { changed_ = true; }

 private:
  std::unique_lock<std::mutex> lock_;
  bool changed_ = false;
};

// An RGB565 picture, rows top-down without padding.
struct Frame {
  int width = 0;
  int height = 0;
  std::vector<uint16_t> pixels;
  uint64_t serial = 0;  // frameSerial() when it was taken
  uint16_t at(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
};

// Frames so far: how often the screen changed.
uint64_t frameSerial();
// A copy of the device screen (480x800).
Frame screenFrame();
// The same picture as the window shows it (800x480).
Frame viewOf(const Frame& screen);
// Writes the frame as an 8-bit RGB PNG (each channel widened by repeating its
// top bits); false and a log line when it cannot.
bool writePng(const std::string& path, const Frame& frame);
// FNV-1a 64 of RGB565 rows: `height` rows of `width` pixels, `stride` bytes
// apart, each pixel low byte first. The frame hash the game's tools print.
uint64_t hashRgb565(const void* pixels, int width, int height, size_t stride);
// The same of a frame.
uint64_t frameHash(const Frame& frame);
// Tests: the screen black again (counts as a frame).
void clearScreen();

// Maps a view pixel (a mouse position in the window, in view pixels) onto the
// device screen; false outside the view.
bool viewToScreen(int viewX, int viewY, int* screenX, int* screenY);

// ---- sdl ------------------------------------------------------------------------------
// Main thread: opens the SDL window (800x480 times KM_WINDOW_SCALE) that shows
// the screen for `window`. One window at a time; false and a log line when SDL
// cannot make it. Mouse positions in its events are view pixels (the
// renderer's logical size).
bool openWindow(HWND window, const std::string& titleUtf8);
// Main thread: closes it (nothing when none is open).
void closeWindow();
// Main thread, once a loop pass: applies the show and raise requests and draws
// the newest frame (or the last one again after the window was exposed).
// Nothing without a window or on another thread.
void renderLatest();
// Any thread: asks the main thread to show, hide, minimise or restore the
// window (a ShowWindow command) or to raise it, at its next renderLatest.
void requestShow(int showCommand);
void requestRaise();
// The open window: its HWND and SDL window id (null, 0 when none).
HWND shownWindow();
uint32_t sdlWindowId();
// Main thread, tests: renders the current frame and reads back what the
// renderer draws, as 0xAARRGGBB pixels of the window's output size.
bool readShown(std::vector<uint32_t>* argb, int* width, int* height);

}  // namespace wince::present
