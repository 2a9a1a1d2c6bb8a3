// The raster operations over arbitrary arguments on small surfaces. Every surface has
// spare words past the end of each row holding a marker, so a write past a row shows
// even where it stays inside the buffer.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "fuzz/support/InputBytes.h"
#include "platform/lcdui/raster/Raster.h"

using namespace raster;

namespace {

constexpr uint16_t kMarker = 0xBEEF;
// The spare words widen the stride, never the width handed to the operations, so code that steps
// rows by width instead of stride goes wrong on any surface taller than one row.
constexpr int32_t kSpare = 3;  // marker words after each row

struct Input : fuzzsupport::InputBytes {
  // Mostly small numbers around the surfaces, sometimes any int.
  int32_t number() {
    uint8_t b = byte();
    // 240 of the 256 byte values take this path and give -24 to 39: byte 0 gives -24, byte 63
    // gives 39, byte 64 starts over at -24.
    if (b < 0xF0) return static_cast<int32_t>(b % 64) - 24;
    uint32_t v = 0;
    // Built up unsigned, since four arbitrary bytes can reach the sign bit; results include the
    // extremes of int32_t.
    for (int i = 0; i < 4; ++i) v = v << 8 | byte();
    return static_cast<int32_t>(v);
  }
};

struct Surface {
  // The stride is in bytes while words holds 16-bit units: a width of 45 gives 48 words a row and
  // a stride of 96.
  int32_t width, height, type, stride;
  std::vector<uint16_t> words;
  // Each pixel uses up two input bytes and a marker none, so the surface's size decides where the
  // following draws start in the input.
  Surface(int32_t w, int32_t h, int32_t t, Input& in)
      : width(w), height(h), type(t), stride(2 * (w + kSpare)),
        words(static_cast<size_t>(h) * (w + kSpare)) {
    for (int32_t y = 0; y < h; ++y)
      for (int32_t x = 0; x < w + kSpare; ++x)
        words[y * (w + kSpare) + x] =
            x < w ? static_cast<uint16_t>(in.byte() << 8 | in.byte()) : kMarker;
  }
  // The view borrows the words, so it must not outlive the Surface. The vector keeps its size
  // after construction, which keeps the pointer good.
  PixelSurface view() { return {words.data(), width, height, stride, type, nullptr}; }
  // A write off the left edge of a row shows here too, because it lands in the spare words of the
  // row above; row 0 has no such row.
  void checkMarkers() const {
    for (int32_t y = 0; y < height; ++y)
      for (int32_t x = width; x < width + kSpare; ++x)
        if (words[y * (width + kSpare) + x] != kMarker) abort();
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Input in{{data, size}};
  // Sources up to 40 x 40 reach the rotation walk's strips of 32 rows.
  Surface target(1 + in.byte() % 45, 1 + in.byte() % 45, in.byte() % 3, in);
  Surface source(1 + in.byte() % 40, 1 + in.byte() % 40, in.byte() % 4, in);
  std::vector<int32_t> argb(in.byte() % 64);
  // Bits 16 to 23 stay 0. The top byte is widened to unsigned before its shift, as it can reach
  // the sign bit.
  for (auto& v : argb) v = static_cast<int32_t>(uint32_t{in.byte()} << 24 | in.byte() << 8 | in.byte());
  std::vector<int32_t> out(argb.size(), 0);
  // One state serves all rounds, so a translation or clip set in one round still applies to the
  // drawing in later ones.
  GraphicsState g = GraphicsState::forImage(target.width, target.height);
  g.colour = uint32_t{in.byte()} << 24 | 0x00A5C3;
  for (int round = 0; round < 8 && in.n; ++round) {
    const PixelSurface t = target.view(), s = source.view();
    switch (in.byte() % 13) {
      case 0: g.translate(in.number(), in.number()); break;
      case 1: {
        // Separate declarations fix the order of the draws; C++ leaves the order of call arguments
        // open.
        int32_t x = in.number(), y = in.number(), w = in.number(), h = in.number();
        g.setClip(x, y, w, h, target.width, target.height);
        break;
      }
      case 2: {
        int32_t x = in.number(), y = in.number(), w = in.number(), h = in.number();
        g.clipRect(x, y, w, h, target.width, target.height);
        break;
      }
      case 3: {
        int32_t xs = in.number(), ys = in.number(), w = in.number(), h = in.number();
        // The mask gives 0 to 15 for negative numbers too: -24 becomes 8.
        int32_t tr = in.number() & 15, x = in.number(), y = in.number(), anchor = in.number();
        drawRegion(t, g, in.byte() & 1 ? &s : nullptr, xs, ys, w, h, tr, x, y, anchor);
        break;
      }
      case 4: drawImage(t, g, &s, in.number(), in.number(), in.number()); break;
      case 5: {
        int32_t offset = in.number(), scan = in.number(), x = in.number(), y = in.number();
        int32_t w = in.number(), h = in.number();
        drawRGB(t, g, argb.data(), static_cast<int64_t>(argb.size()), offset, scan, x, y, w, h,
                in.byte() & 1);
        break;
      }
      case 6: {
        int32_t offset = in.number(), scan = in.number(), x = in.number(), y = in.number();
        int32_t w = in.number(), h = in.number();
        getRGB(in.byte() & 1 ? s : t, out.data(), static_cast<int64_t>(out.size()), offset, scan,
               x, y, w, h);
        break;
      }
      case 7: {
        int32_t x1 = in.number(), y1 = in.number(), x2 = in.number(), y2 = in.number();
        drawLine(t, g, x1, y1, x2, y2);
        break;
      }
      case 8: {
        int32_t x = in.number(), y = in.number(), w = in.number(), h = in.number();
        (in.byte() & 1 ? fillRect : drawRect)(t, g, x, y, w, h);
        break;
      }
      case 9: {
        int32_t x = in.number(), y = in.number(), w = in.number(), h = in.number();
        int32_t a = in.number(), b = in.number();
        (in.byte() & 1 ? fillArc : drawArc)(t, g, x, y, w, h, a, b);
        break;
      }
      case 10: {
        int32_t x = in.number(), y = in.number(), w = in.number(), h = in.number();
        int32_t a = in.number();
        (in.byte() & 1 ? fillRoundRect : drawRoundRect)(t, g, x, y, w, h, a, 0);
        break;
      }
      case 11: {
        int32_t x1 = in.number(), y1 = in.number(), x2 = in.number(), y2 = in.number();
        int32_t x3 = in.number(), y3 = in.number();
        fillTriangle(t, g, x1, y1, x2, y2, x3, y3);
        break;
      }
      default: {
        int32_t w = 1 + in.byte() % 8, h = 1 + in.byte() % 8;
        // fillRGBImage receives no array length, so this check must come first.
        if (planRGBImage(argb.data(), static_cast<int64_t>(argb.size()), w, h, in.byte() & 1) >= 0) {
          Surface img(w, h, in.byte() & 1 ? kPixelArgb4444 : kPixelRgb565, in);
          fillRGBImage(img.view(), argb.data(), in.byte() & 1);
          // img ends with this block, and the checks after the switch cover only the two
          // long-lived surfaces.
          img.checkMarkers();
        }
        break;
      }
    }
    target.checkMarkers();
    // The source is never a destination, so a changed marker here means an operation wrote to its
    // input.
    source.checkMarkers();
  }
  return 0;
}
