// The device screen, frame capture and PNG output (both back ends).
#include "wince/present.h"

#include <png.h>

#include <cerrno>
#include <cstring>

#include "wince/internal.h"

namespace wince::present {
namespace {

// Holds the one device screen and turns its pixels into copies, upright views, hashes and PNG
// files. Drawing goes through ScreenLock, which keeps the mutex for its lifetime and counts a
// frame at its end if changed() was called. screenFrame copies pixels and serial under that mutex,
// so the functions that take a Frame work without it.
struct Screen {
  std::mutex mutex;
  std::vector<uint16_t> pixels = std::vector<uint16_t>(size_t{kScreenWidth} * kScreenHeight);
  uint64_t serial = 0;
};

Screen& screen() {
  static Screen s;
  return s;
}

}  // namespace

// The mutex is not recursive: a thread that holds a ScreenLock must not call frameSerial,
// screenFrame or clearScreen.
ScreenLock::ScreenLock() : lock_(screen().mutex) {}

ScreenLock::~ScreenLock() {
  // Runs before lock_ is destroyed, so the count still changes under the mutex. Several changed()
  // calls in one lock make one frame.
  if (changed_) ++screen().serial;
}

uint16_t* ScreenLock::pixels() const { return screen().pixels.data(); }

uint64_t ScreenLock::serial() const { return screen().serial; }

uint64_t frameSerial() {
  std::lock_guard<std::mutex> lock(screen().mutex);
  return screen().serial;
}

Frame screenFrame() {
  Frame f;
  std::lock_guard<std::mutex> lock(screen().mutex);
  f.width = kScreenWidth;
  f.height = kScreenHeight;
  f.pixels = screen().pixels;
  f.serial = screen().serial;
  return f;
}

// Expects a frame whose pixel count matches its size. View pixel (0, 0) of a 480x800 screen comes
// from screen pixel (479, 0).
Frame viewOf(const Frame& s) {
  Frame v;
  v.width = s.height;
  v.height = s.width;
  v.serial = s.serial;
  v.pixels.resize(s.pixels.size());
  // View pixel (x, y) shows screen pixel (width - 1 - y, x).
  for (int y = 0; y < v.height; ++y)
    for (int x = 0; x < v.width; ++x)
      v.pixels[static_cast<size_t>(y) * v.width + x] = s.at(s.width - 1 - y, x);
  return v;
}

// Uses the same turn as viewOf: view (799, 479) lands on screen (0, 799). The outputs are
// untouched when it returns false.
bool viewToScreen(int viewX, int viewY, int* screenX, int* screenY) {
  if (viewX < 0 || viewX >= kViewWidth || viewY < 0 || viewY >= kViewHeight) return false;
  *screenX = kScreenWidth - 1 - viewY;
  *screenY = viewX;
  return true;
}

void clearScreen() {
  ScreenLock lock;
  std::memset(lock.pixels(), 0, screen().pixels.size() * sizeof(uint16_t));
  lock.changed();
}

uint64_t hashRgb565(const void* pixels, int width, int height, size_t stride) {
  uint64_t h = 0xCBF29CE484222325ull;
  for (int y = 0; y < height; ++y) {
    const auto* row = static_cast<const uint8_t*>(pixels) + static_cast<size_t>(y) * stride;
    // Only the pixel bytes count, so padding between rows does not alter the hash. With no rows
    // the starting value comes back.
    for (int i = 0; i < width * 2; ++i) {
      h ^= row[i];
      h *= 0x100000001B3ull;
    }
  }
  return h;
}

uint64_t frameHash(const Frame& frame) {
  const size_t count = static_cast<size_t>(frame.width) * static_cast<size_t>(frame.height);
  // A frame whose size and pixel count disagree hashes like an empty one, instead of being read
  // past its end.
  if (frame.width <= 0 || frame.height <= 0 || frame.pixels.size() != count)
    return hashRgb565(nullptr, 0, 0, 0);
  return hashRgb565(frame.pixels.data(), frame.width, frame.height,
                    static_cast<size_t>(frame.width) * sizeof(uint16_t));
}

bool writePng(const std::string& path, const Frame& frame) {
  const size_t count = static_cast<size_t>(frame.width) * static_cast<size_t>(frame.height);
  if (frame.width <= 0 || frame.height <= 0 || frame.pixels.size() != count) {
    detail::log("present: no picture to write to %s", path.c_str());
    return false;
  }
  std::vector<png_byte> rgb(count * 3);
  for (size_t i = 0; i < count; ++i) {
    const unsigned p = frame.pixels[i];
    const unsigned r = p >> 11, g = (p >> 5) & 0x3F, b = p & 0x1F;
    // Repeating the top bits makes full scale reach 255: red 31 gives 248 | 7 = 255, and red 16
    // gives 128 | 4 = 132.
    rgb[i * 3] = static_cast<png_byte>((r << 3) | (r >> 2));
    rgb[i * 3 + 1] = static_cast<png_byte>((g << 2) | (g >> 4));
    rgb[i * 3 + 2] = static_cast<png_byte>((b << 3) | (b >> 2));
  }
  png_image image;
  // libpng's simplified API expects a zeroed structure with the version set before the write.
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(frame.width);
  image.height = static_cast<png_uint_32>(frame.height);
  image.format = PNG_FORMAT_RGB;
  if (!png_image_write_to_file(&image, path.c_str(), 0, rgb.data(), frame.width * 3, nullptr)) {
    detail::log("present: cannot write %s: %s", path.c_str(), image.message);
    png_image_free(&image);
    return false;
  }
  return true;
}

}  // namespace wince::present
