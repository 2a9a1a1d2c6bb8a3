// PNG decoding over arbitrary bytes, and over valid PNGs of every colour type and depth
// (written here with libpng from the input) that are then truncated or have bytes flipped.
#include <png.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/lcdui/PngImageDecoder.h"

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

// Input reader: bytes run out as zeros.
struct Reader {
  const uint8_t* p;
  size_t n;
  uint8_t byte() {
    if (!n) return 0;
    --n;
    return *p++;
  }
};

struct Sink {
  uint8_t* data;
  size_t capacity, size;
};

void sinkWrite(png_structp png, png_bytep p, size_t n) {
  auto* s = static_cast<Sink*>(png_get_io_ptr(png));
  if (n > s->capacity - s->size) png_error(png, "full");
  std::memcpy(s->data + s->size, p, n);
  s->size += n;
}
void sinkFlush(png_structp) {}

struct Picture {
  int width, height, depth, colourType, interlace;
  png_color palette[256];
  png_byte alpha[256];
  int alphaCount;
  png_color_16 key;
  bool useKey;
  png_bytepp rows;
};

// Plain data only in this frame: libpng may longjmp back into it.
bool writePng(const Picture* p, Sink* sink) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  if (!png) return false;
  png_infop info = png_create_info_struct(png);
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_set_write_fn(png, sink, sinkWrite, sinkFlush);
  png_set_IHDR(png, info, p->width, p->height, p->depth, p->colourType, p->interlace,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  if (p->colourType == PNG_COLOR_TYPE_PALETTE) png_set_PLTE(png, info, p->palette, 256 >> (8 - p->depth));
  if (p->alphaCount || p->useKey) {
    png_set_tRNS(png, info, p->alphaCount ? p->alpha : nullptr, p->alphaCount,
                 p->useKey ? const_cast<png_color_16*>(&p->key) : nullptr);
  }
  png_write_info(png, info);
  png_write_image(png, p->rows);
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  return true;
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
  if (size == 0 || data[0] < 0x80) {
    check(data, size, false);
    return 0;
  }
  Reader in{data + 1, size - 1};
  static const int kTypes[] = {0, 2, 3, 4, 6};
  static const int kDepths[][5] = {{1, 2, 4, 8, 16}, {8, 16, 8, 16, 8}, {1, 2, 4, 8, 8},
                                   {8, 16, 8, 16, 8}, {8, 16, 8, 16, 8}};
  Picture p{};
  const int t = in.byte() % 5;
  p.colourType = kTypes[t];
  p.depth = kDepths[t][in.byte() % 5];
  p.width = 1 + in.byte() % 48;
  p.height = 1 + in.byte() % 48;
  const uint8_t flags = in.byte();
  p.interlace = flags & 1 ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE;
  for (int i = 0; i < 256; ++i) p.palette[i] = {in.byte(), in.byte(), in.byte()};
  if (flags & 2) {
    if (p.colourType == PNG_COLOR_TYPE_PALETTE) {
      p.alphaCount = 1 + in.byte() % (1 << p.depth);
      for (int i = 0; i < p.alphaCount; ++i) p.alpha[i] = in.byte();
    } else if (p.colourType == PNG_COLOR_TYPE_GRAY || p.colourType == PNG_COLOR_TYPE_RGB) {
      p.useKey = true;
      const uint16_t mask = static_cast<uint16_t>((1u << p.depth) - 1);
      p.key.gray = static_cast<uint16_t>(in.byte() & mask);
      p.key.red = static_cast<uint16_t>(in.byte() & mask);
      p.key.green = static_cast<uint16_t>(in.byte() & mask);
      p.key.blue = static_cast<uint16_t>(in.byte() & mask);
    }
  }
  const int channels = p.colourType == 2 ? 3 : p.colourType == 4 ? 2 : p.colourType == 6 ? 4 : 1;
  const size_t rowBytes = (static_cast<size_t>(p.width) * channels * p.depth + 7) / 8;
  std::vector<uint8_t> pixels(rowBytes * p.height);
  for (auto& b : pixels) b = in.byte();
  std::vector<png_bytep> rows(p.height);
  for (int y = 0; y < p.height; ++y) rows[y] = pixels.data() + y * rowBytes;
  p.rows = rows.data();
  std::vector<uint8_t> png(1 << 20);
  Sink sink{png.data(), png.size(), 0};
  if (!writePng(&p, &sink)) return 0;
  png.resize(sink.size);
  // Then damage it: cut it short and flip some bytes, as the rest of the input says.
  const size_t cut = (size_t{in.byte()} << 8 | in.byte()) % (png.size() + 64);
  const int flips = in.byte() % 8;
  const bool intact = cut >= png.size() && flips == 0;
  for (int i = 0; i < flips; ++i) {
    size_t at = (size_t{in.byte()} << 8 | in.byte()) % png.size();
    png[at] ^= static_cast<uint8_t>(1 + in.byte() % 255);
  }
  if (cut < png.size()) png.resize(cut);
  check(png.data(), png.size(), intact);
  return 0;
}
