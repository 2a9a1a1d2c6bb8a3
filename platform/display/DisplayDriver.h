// The display driver: owner of the program's back buffer, a 480x800 array of
// RGB565 pixels (red in bits 11-15, green 5-10, blue 0-4, rows top-down) into
// which all drawing goes, and presenter of it on the device screen, stretched
// to the screen's real size.
//
// Drivers are native objects: the host creates one at start-up (openDisplay),
// opens it on the main window, presents once per painted frame on the game
// thread, and closes and destroys it at shutdown on the main thread. No lock.
#pragma once

#include <cstdint>

#include "wince/window.h"

class DisplayDriver {
 public:
  // The back buffer's size.
  static constexpr int32_t kLogicalWidth = 480;
  static constexpr int32_t kLogicalHeight = 800;

  DisplayDriver(const DisplayDriver&) = delete;
  DisplayDriver& operator=(const DisplayDriver&) = delete;

  // Releases everything the driver holds and frees it.
  virtual void destroy() = 0;
  // 1 when the driver is ready to present into the window, else 0 (and the
  // driver is closed again).
  virtual int32_t open(HWND window) = 0;
  virtual void close() = 0;
  virtual int32_t setWindowedMode() = 0;
  virtual int32_t setFullScreenMode() = 0;
  virtual void setStretchModeDefault() = 0;
  virtual void setStretchModeBilinear() = 0;
  virtual int32_t getOutputWidth() = 0;
  virtual int32_t getOutputHeight() = 0;
  virtual int32_t getBitsPerPixel() = 0;
  virtual int32_t getBytesPerPixel() = 0;
  virtual int32_t getOutputPitch() = 0;
  virtual int32_t getBackBufferPitch() = 0;
  virtual int32_t lock() = 0;
  virtual int32_t unlock() = 0;
  virtual int32_t getWidth() = 0;
  virtual int32_t getHeight() = 0;
  // The back buffer (null while closed).
  virtual uint16_t* getBackBuffer() = 0;
  virtual int32_t present() = 0;

 protected:
  DisplayDriver(int32_t outputWidth, int32_t outputHeight, int32_t logicalWidth,
                int32_t logicalHeight)
      : outputWidth(outputWidth),
        outputHeight(outputHeight),
        logicalWidth(logicalWidth),
        logicalHeight(logicalHeight) {}
  // Drivers are freed by destroy only.
  ~DisplayDriver() = default;

  HWND window = nullptr;     // the window given to open; null when closed
  int32_t bitsPerPixel = 0;  // of the output
  int32_t outputWidth;       // the device screen in pixels
  int32_t outputHeight;
  int32_t bytesPerPixel = 0;    // of the output
  int32_t outputPitch = 0;      // bytes per output row
  int32_t backBufferPitch = 0;  // bytes per back-buffer row
  int32_t logicalWidth;         // the back buffer: 480 x 800
  int32_t logicalHeight;
  int32_t stretchMode = 0;  // GDI: the StretchBlt mode; DirectDraw: the raster operation
};

// The display-type choice of the host. `type` (UTF-16, NUL-terminated) is
// compared unit by unit, case-sensitively, with "DDRAW", "GDI" and "AUTO";
// the driver, sized for the screen (SM_CXSCREEN x SM_CYSCREEN) with a 480x800
// back buffer, is opened on `window` and stored in *display, a failed one
// too (the host destroys it at shutdown; "AUTO" destroys a failed DirectDraw
// driver itself before it tries GDI). Any other type stores nothing. Answers
// 1 when the stored driver is open, else 0. The host opens once: *display is
// null on entry.
int32_t openDisplay(const char16_t* type, HWND window, DisplayDriver** display);
