// PNG files written with libpng from raw samples, for the decoder's tests,
// its fuzz target and the fuzz seed corpora: every colour type and bit depth,
// a palette with or without alpha, a grey or RGB colour key, interlacing.
#pragma once

#include <png.h>

#include <cstdint>
#include <optional>
#include <vector>

namespace pngwriter {

// Samples per pixel of a PNG colour type.
inline int channelsOf(int colourType) {
  switch (colourType) {
    case PNG_COLOR_TYPE_GRAY:
    case PNG_COLOR_TYPE_PALETTE:
      return 1;
    case PNG_COLOR_TYPE_GRAY_ALPHA:
      return 2;
    case PNG_COLOR_TYPE_RGB:
      return 3;
    default:
      return 4;
  }
}

// A picture as it is stored: `rows` holds `height` rows of rowBytes() bytes,
// the samples packed at the file's bit depth (16-bit samples big-endian).
struct PngPicture {
  int width = 1, height = 1;
  int bitDepth = 8;
  int colourType = PNG_COLOR_TYPE_RGB;
  bool interlace = false;
  std::vector<png_color> palette;             // PLTE (palette images)
  std::vector<png_byte> paletteAlpha;         // tRNS of a palette image
  std::optional<png_color_16> transparent;    // tRNS of a grey or RGB image
  std::vector<uint8_t> rows;

  int channels() const { return channelsOf(colourType); }
  size_t rowBytes() const {
    return (static_cast<size_t>(width) * channels() * bitDepth + 7) / 8;
  }
  // Stores sample `channel` of pixel (x, y), cut to the bit depth.
  void setSample(int x, int y, int channel, uint32_t value) {
    if (rows.size() < rowBytes() * height) rows.resize(rowBytes() * height);
    uint8_t* row = rows.data() + static_cast<size_t>(y) * rowBytes();
    const size_t bit = (static_cast<size_t>(x) * channels() + channel) * bitDepth;
    value &= (1u << bitDepth) - 1;
    if (bitDepth == 16) {
      row[bit / 8] = static_cast<uint8_t>(value >> 8);
      row[bit / 8 + 1] = static_cast<uint8_t>(value);
    } else if (bitDepth == 8) {
      row[bit / 8] = static_cast<uint8_t>(value);
    } else {
      const int shift = static_cast<int>(8 - bitDepth - bit % 8);
      row[bit / 8] = static_cast<uint8_t>((row[bit / 8] & ~(((1u << bitDepth) - 1) << shift)) |
                                          value << shift);
    }
  }
};

namespace detail {

inline void append(png_structp png, png_bytep p, size_t n) {
  auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
  out->insert(out->end(), p, p + n);
}
inline void flush(png_structp) {}

// Plain data only in this frame: libpng longjmps back into it on an error.
inline bool write(const PngPicture* p, png_bytep* rowPointers, std::vector<uint8_t>* out) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  if (!png) return false;
  png_infop info = png_create_info_struct(png);
  if (!info || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_set_write_fn(png, out, append, flush);
  png_set_IHDR(png, info, p->width, p->height, p->bitDepth, p->colourType,
               p->interlace ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  if (!p->palette.empty())
    png_set_PLTE(png, info, p->palette.data(), static_cast<int>(p->palette.size()));
  if (!p->paletteAlpha.empty() || p->transparent) {
    png_color_16 key = p->transparent ? *p->transparent : png_color_16{};
    png_set_tRNS(png, info, p->paletteAlpha.empty() ? nullptr : p->paletteAlpha.data(),
                 static_cast<int>(p->paletteAlpha.size()), p->transparent ? &key : nullptr);
  }
  png_write_info(png, info);
  png_write_image(png, rowPointers);
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  return true;
}

}  // namespace detail

// The PNG file of `p`; empty when libpng refuses the picture (a depth the
// colour type does not allow, a palette image without a palette, ...).
inline std::vector<uint8_t> encodePng(const PngPicture& p) {
  std::vector<uint8_t> rows = p.rows;
  rows.resize(p.rowBytes() * p.height);
  std::vector<png_bytep> pointers(p.height);
  for (int y = 0; y < p.height; ++y) pointers[y] = rows.data() + static_cast<size_t>(y) * p.rowBytes();
  std::vector<uint8_t> out;
  if (!detail::write(&p, pointers.data(), &out)) out.clear();
  return out;
}

}  // namespace pngwriter
