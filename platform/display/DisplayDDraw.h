// The DirectDraw display driver: "ddraw.dll" loaded at run time, a primary
// surface (the screen) and a back surface of the logical size in the
// primary's pixel format, blitted whole onto the primary by present. A lost
// surface is restored before it is used.
#pragma once

#include "platform/display/DisplayDriver.h"
#include "wince/ddraw.h"
#include "wince/module.h"

class DisplayDDraw final : public DisplayDriver {
 public:
  // Raster operation SRCCOPY, blit flags DDBLT_ROP, no handles.
  DisplayDDraw(int32_t outputWidth, int32_t outputHeight, int32_t logicalWidth,
               int32_t logicalHeight);

  void destroy() override;
  int32_t open(HWND window) override;
  void close() override;
  int32_t setWindowedMode() override { return setCooperativeLevel(DDSCL_NORMAL); }
  int32_t setFullScreenMode() override { return setCooperativeLevel(DDSCL_FULLSCREEN); }
  void setStretchModeDefault() override { setRasterOperation(); }
  void setStretchModeBilinear() override { setRasterOperation(); }
  // The output's figures, read again from the primary surface after a restore
  // when it was lost.
  int32_t getOutputWidth() override;
  int32_t getOutputHeight() override;
  int32_t getBitsPerPixel() override;
  int32_t getBytesPerPixel() override;
  int32_t getOutputPitch() override;
  // The back surface's, likewise.
  int32_t getBackBufferPitch() override;
  int32_t lock() override;
  int32_t unlock() override;
  int32_t getWidth() override { return logicalWidth; }
  int32_t getHeight() override { return logicalHeight; }
  uint16_t* getBackBuffer() override;
  // Blits the back surface onto the primary; always 0.
  int32_t present() override;

  // Restore the surface, lock it and read its figures again; 1, or 0 without
  // the surface or when the lock fails.
  int32_t restorePrimarySurface();
  int32_t restoreBackSurface();

 private:
  ~DisplayDDraw() = default;

  int32_t setCooperativeLevel(DWORD level);
  void setRasterOperation();
  // Loads the library and makes the DirectDraw object; false when either fails.
  bool createDirectDraw();
  // The primary surface, read, and the back surface in its pixel format.
  bool createSurfaces();
  // Creates the surface that `desc` asks for, keeps it in *surface and locks
  // it into `desc`; false when either fails (a surface made stays kept).
  bool createAndLock(DDSURFACEDESC& desc, IDirectDrawSurface** surface);
  // Takes the output's figures from a locked primary description.
  void readPrimary();
  void restorePrimaryIfLost();
  void restoreBackIfLost();
  // Releases the surfaces and DirectDraw (each once, if present) and unloads
  // the library.
  void releaseAll();

  HMODULE library = nullptr;
  LPDIRECTDRAWCREATE directDrawCreate = nullptr;
  IDirectDraw* directDraw = nullptr;
  DDSURFACEDESC primaryDesc{};
  IDirectDrawSurface* primary = nullptr;
  DDSURFACEDESC backDesc{};  // lpSurface is the back buffer
  IDirectDrawSurface* back = nullptr;
  DDBLTFX blitFx{};
  DWORD blitFlags;
};
