// PNG decoding over arbitrary bytes, and over valid PNGs of every colour type and depth
// (written with libpng from the input) that are then truncated or have bytes flipped.
// The first byte picks the form: below 0x80 the rest is the file as it stands;
// otherwise the rest describes the picture to write and the damage to do.
#include <png.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "fuzz/support/InputBytes.h"
#include "platform/lcdui/PngImageDecoder.h"
#include "tests/support/PngWriter.h"

namespace {

struct Target {
  std::vector<uint16_t> words;
  int32_t width = -1, height = -1, stride = 0;
};

raster::PixelSurface pixels(void* context, int32_t w, int32_t h, int32_t type) {
  auto* t = static_cast<Target*>(context);
  if (w < 0 || h < 0 || int64_t{w} * h > PngImageDecoder::kMaxPixels) abort();
  t->width = w, t->height = h, t->stride = raster::strideFor(type, w);
  t->words.assign(static_cast<size_t>(h) * t->stride / 2, 0x5555);
  return {t->words.data(), w, h, t->stride, type, nullptr};
}

void check(const uint8_t* data, size_t size, bool mustDecode) {
  Target t;
  PngImageDecoder::Result r = PngImageDecoder::decode(data, size, pixels, &t);
  if (r.status != PngImageDecoder::Status::NoImage && (r.width != t.width || r.height != t.height))
    abort();
  if (mustDecode && r.status != PngImageDecoder::Status::Decoded) abort();
  if (r.status == PngImageDecoder::Status::Failed) {
    for (uint16_t w : t.words)
      if (w != 0) abort();  // a failed image is all black
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  if (data[0] < 0x80) {
    // libFuzzer's buffer is exact: ASan sees any read past its end.
    check(data + 1, size - 1, false);
    return 0;
  }
  fuzzsupport::InputBytes in{data + 1, size - 1};
  static const int kTypes[] = {0, 2, 3, 4, 6};
  static const int kDepths[][5] = {{1, 2, 4, 8, 16}, {8, 16, 8, 16, 8}, {1, 2, 4, 8, 8},
                                   {8, 16, 8, 16, 8}, {8, 16, 8, 16, 8}};
  pngwriter::PngPicture p;
  const int t = in.byte() % 5;
  p.colourType = kTypes[t];
  p.bitDepth = kDepths[t][in.byte() % 5];
  p.width = 1 + in.byte() % 48;
  p.height = 1 + in.byte() % 48;
  const uint8_t flags = in.byte();
  p.interlace = flags & 1;
  if (p.colourType == PNG_COLOR_TYPE_PALETTE) {
    p.palette.resize(size_t{1} << p.bitDepth);
    for (png_color& c : p.palette) c = {in.byte(), in.byte(), in.byte()};
  }
  if (flags & 2) {
    if (p.colourType == PNG_COLOR_TYPE_PALETTE) {
      p.paletteAlpha.resize(1 + in.byte() % p.palette.size());
      for (png_byte& a : p.paletteAlpha) a = in.byte();
    } else if (p.colourType == PNG_COLOR_TYPE_GRAY || p.colourType == PNG_COLOR_TYPE_RGB) {
      const uint16_t mask = static_cast<uint16_t>((1u << p.bitDepth) - 1);
      png_color_16 key{};
      key.gray = static_cast<uint16_t>(in.byte() & mask);
      key.red = static_cast<uint16_t>(in.byte() & mask);
      key.green = static_cast<uint16_t>(in.byte() & mask);
      key.blue = static_cast<uint16_t>(in.byte() & mask);
      p.transparent = key;
    }
  }
  p.rows.resize(p.rowBytes() * p.height);
  for (uint8_t& b : p.rows) b = in.byte();
  std::vector<uint8_t> png = pngwriter::encodePng(p);
  if (png.empty()) return 0;
  // Then damage it: cut it short and flip some bytes, as the rest of the input says.
  const size_t cut = (size_t{in.byte()} << 8 | in.byte()) % (png.size() + 64);
  const int flips = in.byte() % 8;
  const bool intact = cut >= png.size() && flips == 0;
  for (int i = 0; i < flips; ++i) {
    size_t at = (size_t{in.byte()} << 8 | in.byte()) % png.size();
    png[at] ^= static_cast<uint8_t>(1 + in.byte() % 255);
  }
  if (cut < png.size()) png.resize(cut);
  // An exact copy, so that a read past the end shows.
  const std::vector<uint8_t> file(png.begin(), png.end());
  check(file.data(), file.size(), intact);
  return 0;
}
