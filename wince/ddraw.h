// The DirectDraw interfaces of the Windows CE stand-in: what a display driver
// that draws through DirectDraw calls.
//
// There is no DirectDraw on Linux, and nothing here implements it: the entry
// point DirectDrawCreate lives in the module "ddraw.dll" (module.h), which a
// program finds only when something registered it. These are the interfaces
// and structures such a module hands out. Interfaces are C++ abstract classes
// in the COM manner; Release drops one reference and answers how many are
// left.
//
// Names and values follow DirectDraw as Windows CE has it. Only what the
// programs use is here; the structures keep the device's field order (their
// sizes differ where they hold a pointer, so dwSize is always sizeof).
#pragma once

#include <cstdint>

#include "wince/win32.h"
#include "wince/window.h"

typedef int32_t HRESULT;
typedef uint32_t ULONG;
struct GUID;

constexpr HRESULT DD_OK = 0;
constexpr HRESULT DDERR_GENERIC = static_cast<HRESULT>(0x80004005u);
constexpr HRESULT DDERR_INVALIDPARAMS = static_cast<HRESULT>(0x80070057u);
constexpr HRESULT DDERR_SURFACELOST = static_cast<HRESULT>(0x887601C2u);

// SetCooperativeLevel.
constexpr DWORD DDSCL_NORMAL = 0x00000000u;
constexpr DWORD DDSCL_FULLSCREEN = 0x00000001u;

// DDSURFACEDESC::dwFlags: which fields are valid.
constexpr DWORD DDSD_CAPS = 0x00000001u;
constexpr DWORD DDSD_HEIGHT = 0x00000002u;
constexpr DWORD DDSD_WIDTH = 0x00000004u;
constexpr DWORD DDSD_PIXELFORMAT = 0x00001000u;

// DDSCAPS::dwCaps.
constexpr DWORD DDSCAPS_PRIMARYSURFACE = 0x00000040u;

// Lock flags: wait until the surface is free to lock.
constexpr DWORD DDLOCK_WAITNOTBUSY = 0x00000008u;

// Blt flags: DDBLTFX::dwROP holds the raster operation.
constexpr DWORD DDBLT_ROP = 0x00020000u;

// DDPIXELFORMAT::dwFlags.
constexpr DWORD DDPF_RGB = 0x00000040u;

struct DDCOLORKEY {
  DWORD dwColorSpaceLowValue;
  DWORD dwColorSpaceHighValue;
};

struct DDPIXELFORMAT {
  DWORD dwSize;
  DWORD dwFlags;
  DWORD dwFourCC;
  DWORD dwRGBBitCount;
  DWORD dwRBitMask;
  DWORD dwGBitMask;
  DWORD dwBBitMask;
  DWORD dwRGBAlphaBitMask;
};

struct DDSCAPS {
  DWORD dwCaps;
};

// A surface description: what CreateSurface is asked for, and what Lock fills
// in (the size, the pitches, the pixel format and the pixels' address).
struct DDSURFACEDESC {
  DWORD dwSize;
  DWORD dwFlags;
  DWORD dwHeight;
  DWORD dwWidth;
  LONG lPitch;   // bytes a row
  LONG lXPitch;  // bytes a pixel
  DWORD dwBackBufferCount;
  DWORD dwRefreshRate;
  void* lpSurface;  // the pixels while locked
  DDCOLORKEY ddckCKDestOverlay;
  DDCOLORKEY ddckCKDestBlt;
  DDCOLORKEY ddckCKSrcOverlay;
  DDCOLORKEY ddckCKSrcBlt;
  DDPIXELFORMAT ddpfPixelFormat;
  DDSCAPS ddsCaps;
  DWORD dwSurfaceSize;
};

// Blit effects: only the raster operation is used here.
struct DDBLTFX {
  DWORD dwSize;
  DWORD dwROP;
  DWORD dwFillColor;
  DDCOLORKEY ddckDestColorkey;
  DDCOLORKEY ddckSrcColorkey;
};

class IDirectDrawSurface {
 public:
  virtual ULONG Release() = 0;
  // Locks `rect` (null: the whole surface) and fills the description.
  virtual HRESULT Lock(RECT* rect, DDSURFACEDESC* desc, DWORD flags, HANDLE event) = 0;
  virtual HRESULT Unlock(RECT* rect) = 0;
  // DD_OK, or DDERR_SURFACELOST when its memory has to be restored.
  virtual HRESULT IsLost() = 0;
  virtual HRESULT Restore() = 0;
  // Copies `source`'s sourceRect onto this surface's destRect (null: whole).
  virtual HRESULT Blt(RECT* destRect, IDirectDrawSurface* source, RECT* sourceRect, DWORD flags,
                      DDBLTFX* fx) = 0;

 protected:
  ~IDirectDrawSurface() = default;
};

class IDirectDraw {
 public:
  virtual ULONG Release() = 0;
  virtual HRESULT SetCooperativeLevel(HWND window, DWORD flags) = 0;
  virtual HRESULT CreateSurface(DDSURFACEDESC* desc, IDirectDrawSurface** surface, void* outer) = 0;

 protected:
  ~IDirectDraw() = default;
};

// The entry point "DirectDrawCreate" of "ddraw.dll": no driver GUID (the
// display's own driver) and no outer object.
typedef HRESULT (*LPDIRECTDRAWCREATE)(GUID* driver, IDirectDraw** directDraw, void* outer);
