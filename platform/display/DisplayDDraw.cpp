/*
 * Builds a chain in which each link needs the one before: library, DirectDraw object, cooperative
 * level, primary surface, back surface. A failure anywhere unwinds through close and releaseAll,
 * which cope with a half-built chain. The two surface descriptions are shared state: each
 * successful Lock refills one, and the sizes, pitches and back-buffer address that the getters
 * answer come from there. Getters and present first restore a surface that reports itself lost.
 */
#include "platform/display/DisplayDDraw.h"

#include "wince/gdi.h"

DisplayDDraw::DisplayDDraw(int32_t outputWidth, int32_t outputHeight, int32_t logicalWidth,
                           int32_t logicalHeight)
    : DisplayDriver(outputWidth, outputHeight, logicalWidth, logicalHeight), blitFlags(DDBLT_ROP) {
  stretchMode = static_cast<int32_t>(SRCCOPY);
}

// The object frees itself, so it must come from new and must not be used afterwards. A close
// beforehand does no harm, since releaseAll leaves only null handles.
void DisplayDDraw::destroy() {
  releaseAll();
  delete this;
}

int32_t DisplayDDraw::open(HWND window) {
  // Stored first because setWindowedMode passes this member to SetCooperativeLevel.
  this->window = window;
  if (!createDirectDraw() || !setWindowedMode() || !createSurfaces()) {
    close();
    return 0;
  }
  blitFx = DDBLTFX{};
  blitFx.dwSize = sizeof(DDBLTFX);
  // Blt reads dwROP only because blitFlags contains DDBLT_ROP.
  blitFx.dwROP = static_cast<DWORD>(stretchMode);
  blitFlags = DDBLT_ROP;
  return 1;
}

bool DisplayDDraw::createDirectDraw() {
  library = LoadLibraryW(L"ddraw.dll");
  if (!library) return false;
  directDrawCreate =
      reinterpret_cast<LPDIRECTDRAWCREATE>(GetProcAddressW(library, L"DirectDrawCreate"));
  // What a failing call left in its out parameter is not ours to release.
  IDirectDraw* created = nullptr;
  if (!directDrawCreate || directDrawCreate(nullptr, &created, nullptr) != DD_OK) return false;
  directDraw = created;
  return created != nullptr;
}

bool DisplayDDraw::createSurfaces() {
  primaryDesc = DDSURFACEDESC{};
  primaryDesc.dwSize = sizeof(DDSURFACEDESC);
  primaryDesc.dwFlags = DDSD_CAPS;
  primaryDesc.ddsCaps.dwCaps = DDSCAPS_PRIMARYSURFACE;
  // Only the caps are requested; the Lock fills in the screen's size, pitch and pixel format,
  // which readPrimary then puts in place of the constructor's output size.
  if (!createAndLock(primaryDesc, &primary)) return false;
  readPrimary();
  primary->Unlock(nullptr);

  backDesc = DDSURFACEDESC{};
  backDesc.dwSize = sizeof(DDSURFACEDESC);
  // 0x1006: the caps (none) are left unflagged.
  backDesc.dwFlags = DDSD_HEIGHT | DDSD_WIDTH | DDSD_PIXELFORMAT;
  backDesc.dwHeight = static_cast<DWORD>(logicalHeight);
  backDesc.dwWidth = static_cast<DWORD>(logicalWidth);
  // Valid only after the primary's Lock has filled its description, hence the order of the two
  // surfaces.
  backDesc.ddpfPixelFormat = primaryDesc.ddpfPixelFormat;
  backDesc.ddsCaps.dwCaps = 0;
  if (!createAndLock(backDesc, &back)) return false;
  backBufferPitch = backDesc.lPitch;
  back->Unlock(nullptr);
  return true;
}

bool DisplayDDraw::createAndLock(DDSURFACEDESC& desc, IDirectDrawSurface** surface) {
  IDirectDrawSurface* created = nullptr;
  if (directDraw->CreateSurface(&desc, &created, nullptr) != DD_OK || !created) return false;
  *surface = created;
  // The surface is already stored, so releaseAll frees it even if this Lock fails. On success it
  // is left locked and the caller must unlock it.
  return created->Lock(nullptr, &desc, DDLOCK_WAITNOTBUSY, nullptr) == DD_OK;
}

void DisplayDDraw::close() {
  window = nullptr;
  releaseAll();
}

void DisplayDDraw::releaseAll() {
  if (back) back->Release();
  back = nullptr;
  // The address dies with the surface; cleared, it makes getBackBuffer answer null after close.
  backDesc.lpSurface = nullptr;
  if (primary) primary->Release();
  primary = nullptr;
  if (directDraw) directDraw->Release();
  directDraw = nullptr;
  directDrawCreate = nullptr;
  // Unloaded last, because the Release calls above run code inside the library.
  if (library) FreeLibrary(library);
  library = nullptr;
}

int32_t DisplayDDraw::setCooperativeLevel(DWORD level) {
  return directDraw && directDraw->SetCooperativeLevel(window, level) == DD_OK ? 1 : 0;
}

// Both stretch modes end here, so choosing bilinear changes nothing in the blit.
void DisplayDDraw::setRasterOperation() {
  stretchMode = static_cast<int32_t>(SRCCOPY);
  blitFx.dwROP = SRCCOPY;
}

void DisplayDDraw::readPrimary() {
  outputWidth = static_cast<int32_t>(primaryDesc.dwWidth);
  outputHeight = static_cast<int32_t>(primaryDesc.dwHeight);
  // lXPitch is the distance in bytes from one pixel to the next in a row.
  bytesPerPixel = primaryDesc.lXPitch;
  outputPitch = primaryDesc.lPitch;
  bitsPerPixel = static_cast<int32_t>(primaryDesc.ddpfPixelFormat.dwRGBBitCount);
}

int32_t DisplayDDraw::restorePrimarySurface() {
  if (!primary) return 0;
  primary->Restore();
  // Restore's own result is not consulted: this Lock decides the answer, and on failure the
  // earlier figures stay.
  if (primary->Lock(nullptr, &primaryDesc, DDLOCK_WAITNOTBUSY, nullptr) != DD_OK) return 0;
  readPrimary();
  primary->Unlock(nullptr);
  return 1;
}

int32_t DisplayDDraw::restoreBackSurface() {
  if (!back) return 0;
  back->Restore();
  // Refreshes lpSurface along with the pitch, so getBackBuffer answers the address from this Lock.
  if (back->Lock(nullptr, &backDesc, DDLOCK_WAITNOTBUSY, nullptr) != DD_OK) return 0;
  backBufferPitch = backDesc.lPitch;
  back->Unlock(nullptr);
  return 1;
}

void DisplayDDraw::restorePrimaryIfLost() {
  // Only DDERR_SURFACELOST starts a restore; any other answer leaves the surface and its figures
  // as they are.
  if (primary && primary->IsLost() == DDERR_SURFACELOST) restorePrimarySurface();
}

void DisplayDDraw::restoreBackIfLost() {
  if (back && back->IsLost() == DDERR_SURFACELOST) restoreBackSurface();
}

int32_t DisplayDDraw::getOutputWidth() {
  restorePrimaryIfLost();
  return outputWidth;
}

int32_t DisplayDDraw::getOutputHeight() {
  restorePrimaryIfLost();
  return outputHeight;
}

int32_t DisplayDDraw::getBitsPerPixel() {
  restorePrimaryIfLost();
  return bitsPerPixel;
}

int32_t DisplayDDraw::getBytesPerPixel() {
  restorePrimaryIfLost();
  return bytesPerPixel;
}

int32_t DisplayDDraw::getOutputPitch() {
  restorePrimaryIfLost();
  return outputPitch;
}

int32_t DisplayDDraw::getBackBufferPitch() {
  restoreBackIfLost();
  return backBufferPitch;
}

uint16_t* DisplayDDraw::getBackBuffer() {
  restoreBackIfLost();
  return static_cast<uint16_t*>(backDesc.lpSurface);
}

int32_t DisplayDDraw::lock() {
  return back && back->Lock(nullptr, &backDesc, DDLOCK_WAITNOTBUSY, nullptr) == DD_OK ? 1 : 0;
}

int32_t DisplayDDraw::unlock() { return back && back->Unlock(nullptr) == DD_OK ? 1 : 0; }

int32_t DisplayDDraw::present() {
  if (!primary || !back) return 0;
  restorePrimaryIfLost();
  restoreBackIfLost();
  // Null rectangles mean both surfaces whole, so Blt scales: a 480x800 back surface on a 240x400
  // primary is halved each way.
  primary->Blt(nullptr, back, nullptr, blitFlags, &blitFx);
  return 0;
}
