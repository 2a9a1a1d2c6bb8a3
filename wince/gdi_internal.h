// Internals shared by the GDI source files: surfaces, the object table and
// the device contexts.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>

#include "wince/gdi.h"
#include "wince/present.h"

namespace wince::gdi {

enum class Format { Rgb565, Rgb555, Xrgb8888 };

// Pixels of one bitmap or of the screen. Colours are 0x00RRGGBB; `raw` values
// are the surface's own pixel words.
struct Surface {
  uint8_t* bits = nullptr;
  int width = 0;
  int height = 0;
  size_t stride = 0;  // bytes a row
  bool bottomUp = false;
  Format format = Format::Xrgb8888;

  int bytesPerPixel() const { return format == Format::Xrgb8888 ? 4 : 2; }
  uint8_t* row(int y) const {
    return bits + static_cast<size_t>(bottomUp ? height - 1 - y : y) * stride;
  }
  uint32_t raw(int x, int y) const;
  void setRaw(int x, int y, uint32_t value) const;
  uint32_t encode(uint32_t rgb) const;
  uint32_t decode(uint32_t raw) const;
  // Fills [left, right) x [top, bottom), cut to the surface.
  void fill(LONG left, LONG top, LONG right, LONG bottom, uint32_t raw) const;
};

// 0x00BBGGRR to 0x00RRGGBB.
constexpr uint32_t rgbOf(COLORREF c) {
  return (static_cast<uint32_t>(GetRValue(c)) << 16) | (static_cast<uint32_t>(GetGValue(c)) << 8) |
         GetBValue(c);
}

struct Object {
  enum class Kind { Dc, Bitmap, Brush, Font };
  explicit Object(Kind k) : kind(k) {}
  virtual ~Object() = default;
  const Kind kind;
  bool stock = false;
};

struct Bitmap : Object {
  Bitmap() : Object(Kind::Bitmap) {}
  std::unique_ptr<uint32_t[]> storage;
  Surface surface;
};

struct Brush : Object {
  Brush() : Object(Kind::Brush) {}
  COLORREF colour = 0;
  bool hollow = false;
};

struct Font : Object {
  Font() : Object(Kind::Font) {}
  LONG height = 0;  // as LOGFONTW's lfHeight
};

struct Dc : Object {
  Dc() : Object(Kind::Dc) {}
  bool onScreen = false;  // a window's or the screen's DC
  HWND window = nullptr;
  std::shared_ptr<Bitmap> bitmap;  // memory DCs
  HGDIOBJ bitmapHandle = nullptr;
  std::shared_ptr<Brush> brush;
  HGDIOBJ brushHandle = nullptr;
  std::shared_ptr<Font> font;
  HGDIOBJ fontHandle = nullptr;
  COLORREF textColour = RGB(0, 0, 0);
  COLORREF bkColour = RGB(255, 255, 255);
  int bkMode = OPAQUE;
  int stretchMode = BLACKONWHITE;
};

// A new handle for the object.
HGDIOBJ addObject(std::shared_ptr<Object> object);
// The live object behind a handle, or null with a log line naming `caller`.
std::shared_ptr<Object> find(HGDIOBJ handle, const char* caller);
std::shared_ptr<Dc> findDc(HDC dc, const char* caller);

// The surface a DC draws on, for one call. A DC on the screen holds the
// screen's lock meanwhile; changed() makes the call count as a frame.
class Target {
 public:
  explicit Target(const Dc& dc);
  // A second DC's surface within the same call: the screen is locked once.
  Target(const Dc& dc, Target& sharing);
  const Surface& surface() const { return surface_; }
  void changed() {
    if (lock_) lock_->changed();
  }

 private:
  std::optional<present::ScreenLock> lock_;
  std::shared_ptr<Bitmap> bitmap_;  // kept alive for the call
  Surface surface_;
};

}  // namespace wince::gdi
