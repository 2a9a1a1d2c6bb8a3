// PNG decoding: every colour type and bit depth written here with libpng and decoded
// back to the right pixel type and pixels; damaged and hostile files fail cleanly.
#include <gtest/gtest.h>
#include <png.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "platform/lcdui/PngImageDecoder.h"
#include "tests/support/PngWriter.h"

using namespace raster;

namespace {

using Bytes = std::vector<uint8_t>;

// ---- writing fixtures ---------------------------------------------------------------------

// A picture to write: raw samples at the file's bit depth.
struct Picture {
  // The defaults describe a 1 x 1 RGB image of 8 bits per sample, so a test that only cares about
  // one colour can leave the size alone.
  int colourType = PNG_COLOR_TYPE_RGB, bitDepth = 8;
  bool interlace = false;
  int width = 1, height = 1;
  // Has to be set before at(), write() or rgba() is called. It may return values wider than the
  // bit depth, because at() cuts them down.
  std::function<uint32_t(int x, int y, int channel)> sample;
  std::vector<png_color> palette;
  std::vector<png_byte> paletteAlpha;
  bool transparent = false;  // grey / RGB tRNS: the colour of pixel (0, 0)

  int channels() const { return pngwriter::channelsOf(colourType); }
  uint32_t maxSample() const { return (1u << bitDepth) - 1; }
  // Keeps the low bitDepth bits, so one generator serves all depths: 11 stays 11 at 4 bits but
  // becomes 3 at 2 bits. The encoder and the expected values both read through here and therefore
  // agree.
  uint32_t at(int x, int y, int c) const { return sample(x, y, c) & maxSample(); }

  // The key is taken from pixel (0, 0), which guarantees that a fixture with the flag set has at
  // least one transparent pixel. Samples stay at the file's bit depth, as tRNS stores them.
  png_color_16 transparentColour() const {
    png_color_16 t{};
    t.gray = static_cast<png_uint_16>(at(0, 0, 0));
    if (colourType == PNG_COLOR_TYPE_RGB) {
      t.red = static_cast<png_uint_16>(at(0, 0, 0));
      t.green = static_cast<png_uint_16>(at(0, 0, 1));
      t.blue = static_cast<png_uint_16>(at(0, 0, 2));
    }
    return t;
  }

  // Copies the description and then the samples one at a time into the writer. The check is an
  // EXPECT because a fatal gtest assertion cannot be used in a function that returns a value.
  Bytes write() const {
    pngwriter::PngPicture out;
    out.width = width, out.height = height, out.bitDepth = bitDepth;
    out.colourType = colourType, out.interlace = interlace;
    out.palette = palette;
    out.paletteAlpha = paletteAlpha;
    if (transparent) out.transparent = transparentColour();
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x)
        for (int c = 0; c < channels(); ++c) out.setSample(x, y, c, at(x, y, c));
    Bytes png = pngwriter::encodePng(out);
    EXPECT_FALSE(png.empty());
    return png;
  }

  // The 8-bit RGBA that decoding should see at (x, y).
  std::array<int, 4> rgba(int x, int y) const {
    // A 16-bit sample keeps its high byte; smaller ones are scaled so that the maximum becomes
    // 255. A 4-bit 11 gives 11 * 255 / 15 = 187, a 2-bit 2 gives 170, and an 8-bit value is
    // unchanged.
    auto to8 = [this](uint32_t v) {
      return static_cast<int>(bitDepth == 16 ? v >> 8 : v * 255 / maxSample());
    };
    switch (colourType) {
      case PNG_COLOR_TYPE_PALETTE: {
        uint32_t i = at(x, y, 0);
        // The alpha list may be shorter than the palette, and entries past its end are opaque.
        // With {0, 128, 255, 1} and six colours, entries 4 and 5 get 255.
        int a = i < paletteAlpha.size() ? paletteAlpha[i] : 255;
        return {palette[i].red, palette[i].green, palette[i].blue, a};
      }
      case PNG_COLOR_TYPE_GRAY: {
        int v = to8(at(x, y, 0));
        // The key is compared at full sample depth, before the reduction to 8 bits. Two 16-bit
        // greys that share a high byte but differ in the low one must not both turn transparent.
        return {v, v, v, transparent && at(x, y, 0) == at(0, 0, 0) ? 0 : 255};
      }
      case PNG_COLOR_TYPE_GRAY_ALPHA: {
        int v = to8(at(x, y, 0));
        return {v, v, v, to8(at(x, y, 1))};
      }
      case PNG_COLOR_TYPE_RGB: {
        bool key = transparent && at(x, y, 0) == at(0, 0, 0) && at(x, y, 1) == at(0, 0, 1) &&
                   at(x, y, 2) == at(0, 0, 2);
        return {to8(at(x, y, 0)), to8(at(x, y, 1)), to8(at(x, y, 2)), key ? 0 : 255};
      }
      default:
        return {to8(at(x, y, 0)), to8(at(x, y, 1)), to8(at(x, y, 2)), to8(at(x, y, 3))};
    }
  }

  // True for grey with alpha and for RGBA. A palette with tRNS has no alpha channel in this sense
  // and is covered by keyed() instead.
  bool hasAlpha() const { return colourType & PNG_COLOR_MASK_ALPHA; }
  bool keyed() const { return !paletteAlpha.empty() || transparent; }

  // The order of the tests matters: a fully transparent pixel of a keyed picture becomes the key
  // whatever its colour, while partial alpha there is dropped and the pixel packed as opaque
  // 5-6-5. With an alpha channel, (255, 128, 64) at alpha 128 packs to 0x8F84.
  uint16_t expectedPixel(int x, int y) const {
    auto [r, g, b, a] = rgba(x, y);
    if (keyed() && a == 0) return kColorKey;
    if (hasAlpha()) return static_cast<uint16_t>((a >> 4) << 12 | (r >> 4) << 8 | (g >> 4) << 4 | b >> 4);
    return static_cast<uint16_t>((r >> 3) << 11 | (g >> 2) << 5 | b >> 3);
  }
};

// ---- decoding into a vector -----------------------------------------------------------------

struct Decoded {
  PngImageDecoder::Result result;
  std::vector<uint16_t> words;
  // The stride is in bytes and stays 0 until the callback has made a buffer; calls counts the
  // requests, including refused ones.
  int32_t stride = 0, calls = 0;
  bool refuse = false;
  std::string log;

  // Valid only after a successful callback, since words is empty before it. The byte stride is
  // halved to get the number of 16-bit words per row.
  uint16_t at(int x, int y) const { return words[static_cast<size_t>(y) * stride / 2 + x]; }

  // The callback through which the decoder asks for its pixel buffer. The surface it returns
  // points into words, so the vector must not be resized while decoding runs.
  static PixelSurface pixels(void* context, int32_t w, int32_t h, int32_t type) {
    auto* d = static_cast<Decoded*>(context);
    d->calls++;
    // The call is counted before the refusal, which lets a test tell a refused buffer from one
    // that was never requested.
    if (d->refuse) return {};
    d->stride = strideFor(type, w);
    d->words.assign(static_cast<size_t>(h) * d->stride / 2, 0xAAAA);  // not zero: padding is cleared
    return {d->words.data(), w, h, d->stride, type, nullptr};
  }
};

// Runs one decode with stdout captured, because that is where the log lines go. The capture has to
// be closed before returning, as gtest allows one stdout capture at a time.
Decoded decode(const Bytes& png, bool refuse = false) {
  Decoded d;
  d.refuse = refuse;
  testing::internal::CaptureStdout();
  d.result = PngImageDecoder::decode(png.data(), png.size(), Decoded::pixels, &d);
  d.log = testing::internal::GetCapturedStdout();
  return d;
}

// The channels differ by 53 at the same place, so swapped channels show up: pixel (0, 0) gives 11,
// 64 and 117. The product x * y keeps rows from being plain shifted copies of each other.
uint32_t sampleMix(int x, int y, int c) { return x * 37u + y * 91u + c * 53u + x * y * 7u + 11u; }

// Colours wrap at 256, so entry 7 has red 7 * 40 + 3 = 283, stored as 27. The count must not
// exceed what the bit depth can index.
Picture paletteOf(int depth, int entries) {
  Picture p;
  p.colourType = PNG_COLOR_TYPE_PALETTE;
  p.bitDepth = depth;
  for (int i = 0; i < entries; ++i) {
    p.palette.push_back({static_cast<png_byte>(i * 40 + 3), static_cast<png_byte>(255 - i * 17),
                         static_cast<png_byte>(i * i)});
  }
  // The remainder keeps indices inside the palette, which rgba() relies on when it looks them up.
  // Pixel (0, 0) uses entry 0, so a zero alpha in first place is sure to appear in the picture.
  p.sample = [entries](int x, int y, int) { return static_cast<uint32_t>((x + 2 * y) % entries); };
  return p;
}

Picture of(int colourType, int depth) {
  Picture p;
  p.colourType = colourType;
  p.bitDepth = depth;
  // Without the factor the first 16-bit samples would have a zero high byte and decode to black:
  // 11 * 251 = 2761 has high byte 10. The lambda captures nothing, so it converts to the same
  // function pointer type as sampleMix.
  p.sample = depth == 16 ? [](int x, int y, int c) { return sampleMix(x, y, c) * 251u; } : sampleMix;
  return p;
}

// This and the two helpers below take the picture by value and return the changed copy, so calls
// can be nested in a table without touching a shared fixture.
Picture sized(Picture p, int w, int h, bool interlace = false) {
  p.width = w, p.height = h, p.interlace = interlace;
  return p;
}

Picture withAlpha(Picture p, std::vector<png_byte> alpha) {
  p.paletteAlpha = std::move(alpha);
  return p;
}

// For grey and RGB pictures, the two colour types for which rgba() looks at the flag.
Picture withKey(Picture p) {
  p.transparent = true;
  return p;
}

// Each fixture is decoded and compared pixel by pixel with the model in Picture. Odd widths leave
// part of the last byte of packed rows unused: 17 one-bit pixels take three bytes with seven spare
// bits. The interlaced 1 x 1 image has pixels in the first Adam7 pass and none in the other six.
TEST(PngDecoder, EveryColourTypeAndDepth) {
  struct Case {
    const char* name;
    Picture picture;
  } cases[] = {
      {"palette 8", sized(paletteOf(8, 200), 13, 5)},
      {"palette 4 odd", sized(paletteOf(4, 11), 7, 3)},
      {"palette 2", sized(paletteOf(2, 4), 9, 4)},
      {"palette 1", sized(paletteOf(1, 2), 17, 2)},
      {"palette + tRNS", sized(withAlpha(paletteOf(8, 6), {0, 128, 255, 1}), 6, 4)},
      {"grey 1", sized(of(PNG_COLOR_TYPE_GRAY, 1), 11, 3)},
      {"grey 2", sized(of(PNG_COLOR_TYPE_GRAY, 2), 5, 3)},
      {"grey 4", sized(of(PNG_COLOR_TYPE_GRAY, 4), 6, 3)},
      {"grey 8", sized(of(PNG_COLOR_TYPE_GRAY, 8), 7, 3)},
      {"grey 16", sized(of(PNG_COLOR_TYPE_GRAY, 16), 3, 5)},
      {"grey 8 + tRNS", sized(withKey(of(PNG_COLOR_TYPE_GRAY, 8)), 9, 9)},
      {"grey 2 + tRNS", sized(withKey(of(PNG_COLOR_TYPE_GRAY, 2)), 9, 2)},
      {"grey 16 + tRNS", sized(withKey(of(PNG_COLOR_TYPE_GRAY, 16)), 4, 4)},
      {"grey + alpha 8", sized(of(PNG_COLOR_TYPE_GRAY_ALPHA, 8), 5, 4)},
      {"grey + alpha 16", sized(of(PNG_COLOR_TYPE_GRAY_ALPHA, 16), 5, 4)},
      {"RGB 8", sized(of(PNG_COLOR_TYPE_RGB, 8), 10, 6)},
      {"RGB 16", sized(of(PNG_COLOR_TYPE_RGB, 16), 3, 3)},
      {"RGB 8 + tRNS", sized(withKey(of(PNG_COLOR_TYPE_RGB, 8)), 33, 33)},
      {"RGBA 8", sized(of(PNG_COLOR_TYPE_RGB_ALPHA, 8), 9, 7)},
      {"RGBA 16", sized(of(PNG_COLOR_TYPE_RGB_ALPHA, 16), 9, 7)},
      {"interlaced RGB", sized(of(PNG_COLOR_TYPE_RGB, 8), 13, 7, true)},
      {"interlaced palette 4", sized(paletteOf(4, 16), 5, 9, true)},
      {"interlaced grey 1", sized(of(PNG_COLOR_TYPE_GRAY, 1), 9, 9, true)},
      {"interlaced RGBA 1x1", sized(of(PNG_COLOR_TYPE_RGB_ALPHA, 8), 1, 1, true)},
      {"interlaced grey + alpha 16", sized(of(PNG_COLOR_TYPE_GRAY_ALPHA, 16), 10, 3, true)},
  };
  for (const Case& c : cases) {
    const Picture& p = c.picture;
    Decoded d = decode(p.write());
    // Fatal, because the loops below index the decoded words, which may be missing after a
    // failure.
    ASSERT_EQ(d.result.status, PngImageDecoder::Status::Decoded) << c.name << "\n" << d.log;
    EXPECT_EQ(d.log, "") << c.name;
    ASSERT_EQ(d.result.width, p.width);
    ASSERT_EQ(d.result.height, p.height);
    // Collected from pixels that have just matched the model. An opaque colour that happens to
    // pack to the key value counts too, and makes the expected type keyed.
    bool anyKey = false;
    for (int y = 0; y < p.height; ++y) {
      for (int x = 0; x < p.width; ++x) {
        ASSERT_EQ(d.at(x, y), p.expectedPixel(x, y)) << c.name << " at " << x << "," << y;
        anyKey |= d.at(x, y) == kColorKey;
      }
      // Rows are padded to whole 32-bit units, so an odd width such as 13 leaves one extra word.
      // It must read 0 although the buffer started as 0xAAAA.
      for (int x = p.width; x < d.stride / 2; ++x) EXPECT_EQ(d.at(x, y), 0) << c.name << " padding";
    }
    // An alpha channel decides the type by itself, even if the picture is opaque throughout;
    // otherwise one key pixel is enough to make the image keyed.
    int32_t type = p.hasAlpha() ? kPixelArgb4444 : anyKey ? kPixelKeyed565 : kPixelRgb565;
    EXPECT_EQ(d.result.pixelType, type) << c.name;
    if (p.keyed()) {
      EXPECT_TRUE(anyKey) << c.name << ": the fixture has a transparent pixel";
    }
  }
}

// The expected words are written out as constants here, independent of the packing in
// expectedPixel. The pictures keep the default size of 1 x 1.
TEST(PngDecoder, PixelValues) {
  struct Case {
    const char* name;
    Picture picture;
    uint16_t pixel;  // of (0, 0)
    int32_t type;
  } cases[] = {
      {"RGBA half alpha", [] {
         Picture p = of(PNG_COLOR_TYPE_RGB_ALPHA, 8);
         p.sample = [](int, int, int c) { return std::array<uint32_t, 4>{255, 128, 64, 128}[c]; };
         return p;
       }(), 0x8F84, kPixelArgb4444},
      {"RGB white", [] {
         Picture p = of(PNG_COLOR_TYPE_RGB, 8);
         p.sample = [](int, int, int) { return 255u; };
         return p;
       }(), 0xFFFF, kPixelRgb565},
      {"RGB truncates", [] {
         Picture p = of(PNG_COLOR_TYPE_RGB, 8);
         // Red 8, green 4 and blue 8 are the smallest values that survive the shifts by 3, 2 and
         // 3. Each field becomes 1, which gives 0x0821.
         p.sample = [](int, int, int c) { return c == 1 ? 4u : 8u; };
         return p;
       }(), 0x0821, kPixelRgb565},
      {"magenta becomes the key", [] {
         Picture p = paletteOf(8, 1);
         // Opaque magenta packs to the key's own value, so the pixel turns transparent and the
         // image keyed although the file has no transparency.
         p.palette[0] = {255, 0, 255};
         return p;
       }(), kColorKey, kPixelKeyed565},
      {"tRNS half alpha is opaque", [] {
         Picture p = withAlpha(paletteOf(8, 1), {128});
         p.palette[0] = {255, 255, 255};
         return p;
       }(), 0xFFFF, kPixelRgb565},
      {"tRNS zero alpha is the key", withAlpha(paletteOf(8, 1), {0}), kColorKey, kPixelKeyed565},
  };
  for (const Case& c : cases) {
    Decoded d = decode(c.picture.write());
    ASSERT_EQ(d.result.status, PngImageDecoder::Status::Decoded) << c.name;
    EXPECT_EQ(d.at(0, 0), c.pixel) << c.name;
    EXPECT_EQ(d.result.pixelType, c.type) << c.name;
  }
}

// ---- damaged files ----------------------------------------------------------------------------

uint32_t crc32(const uint8_t* p, size_t n) {
  // The CRC-32 that PNG uses, processed from the low bit up: it starts with all bits set and is
  // complemented at the end.
  uint32_t c = 0xFFFFFFFFu;
  for (size_t i = 0; i < n; ++i) {
    c ^= p[i];
    // The subtraction gives all ones when the low bit is set and 0 otherwise, so the polynomial is
    // applied without a branch.
    for (int k = 0; k < 8; ++k) c = (c >> 1) ^ (0xEDB88320u & (0u - (c & 1)));
  }
  return ~c;
}

void put32(Bytes& out, uint32_t v) {
  for (int s = 24; s >= 0; s -= 8) out.push_back(static_cast<uint8_t>(v >> s));
}

// The length is not stored: pngOf derives it and the CRC from the data. An edited chunk is
// therefore well formed again unless badCrc asks otherwise.
struct Chunk {
  std::string type;
  Bytes data;
  bool badCrc = false;
};

// Splits a well-formed file. Scanning starts after the 8-byte signature, and a chunk takes 12
// bytes (length, type, CRC) besides its data. The stored CRC is dropped.
std::vector<Chunk> chunksOf(const Bytes& png) {
  std::vector<Chunk> chunks;
  for (size_t pos = 8; pos + 12 <= png.size();) {
    // The first byte is widened to unsigned before the shift by 24; as an int, a byte of 128 or
    // more would reach the sign bit.
    uint32_t n = uint32_t{png[pos]} << 24 | png[pos + 1] << 16 | png[pos + 2] << 8 | png[pos + 3];
    chunks.push_back({std::string(png.begin() + pos + 4, png.begin() + pos + 8),
                      Bytes(png.begin() + pos + 8, png.begin() + pos + 8 + n)});
    pos += 12 + n;
  }
  return chunks;
}

Bytes pngOf(const std::vector<Chunk>& chunks, bool signature = true) {
  Bytes out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  if (!signature) out[1] = 'X';
  for (const Chunk& c : chunks) {
    put32(out, static_cast<uint32_t>(c.data.size()));
    // Marks the position after the length field, since a PNG CRC covers the type and the data but
    // not the length.
    size_t start = out.size();
    out.insert(out.end(), c.type.begin(), c.type.end());
    out.insert(out.end(), c.data.begin(), c.data.end());
    put32(out, crc32(out.data() + start, out.size() - start) ^ (c.badCrc ? 1u : 0u));
  }
  return out;
}

// The 13 bytes of an IHDR: two big-endian sizes, bit depth, colour type, then compression, filter
// and interlace as zeros. The default colour type 2 is RGB, matching the rest of the fixture.
Bytes headerData(uint32_t w, uint32_t h, uint8_t depth = 8, uint8_t type = 2) {
  Bytes d;
  put32(d, w);
  put32(d, h);
  d.insert(d.end(), {depth, type, 0, 0, 0});
  return d;
}

std::vector<Chunk> withChunk(std::vector<Chunk> chunks, size_t at, Chunk c) {
  chunks.insert(chunks.begin() + static_cast<std::ptrdiff_t>(at), std::move(c));
  return chunks;
}

// Two outcomes are kept apart. Failed still delivers a buffer, cleared, with the size read from
// the header where there was one; NoImage delivers none, either because the size is refused or
// because the buffer could not be made.
TEST(PngDecoder, DamagedFilesFailCleanly) {
  const Picture picture = sized(of(PNG_COLOR_TYPE_RGB, 8), 16, 12);
  const Bytes good = picture.write();
  const std::vector<Chunk> chunks = chunksOf(good);  // IHDR, IDAT..., IEND
  ASSERT_EQ(chunks.front().type, "IHDR");
  auto idat = [&] {
    for (size_t i = 0; i < chunks.size(); ++i)
      if (chunks[i].type == "IDAT") return i;
    return size_t{0};
  }();
  using S = PngImageDecoder::Status;
  // The file with only its header replaced.
  auto withHeader = [&](uint32_t w, uint32_t h) {
    // The new header gets a correct CRC, so a refusal comes from the size itself. The limits are
    // 4096 per side and 4194304 pixels: 4096 x 1024 is exactly at both and passes, then fails for
    // lack of rows.
    return pngOf(withChunk({chunks.begin() + 1, chunks.end()}, 0, {"IHDR", headerData(w, h)}));
  };
  struct Case {
    const char* name;
    Bytes png;
    S status;
    int32_t w, h;
    // Expected to be 0 where the size is refused, which shows that no memory is requested for an
    // oversized image.
    int calls;
    const char* log;  // part of the log line, "" for none
  } cases[] = {
      {"truncated", Bytes(good.begin(), good.begin() + good.size() / 2), S::Failed, 16, 12, 1,
       "PNG decoding failed"},
      {"truncated in the header", Bytes(good.begin(), good.begin() + 20), S::Failed, 0, 0, 1,
       "PNG decoding failed"},
      {"no data", Bytes(), S::Failed, 0, 0, 1, "PNG decoding failed"},
      {"bad IDAT CRC", [&] { auto c = chunks; c[idat].badCrc = true; return pngOf(c); }(),
       S::Failed, 16, 12, 1, "CRC"},
      {"bad IHDR CRC", [&] { auto c = chunks; c[0].badCrc = true; return pngOf(c); }(),
       S::Failed, 16, 12, 1, "CRC"},
      {"bad signature", pngOf(chunks, false), S::Failed, 16, 12, 1, "PNG decoding failed"},
      {"missing IHDR", pngOf({chunks.back()}), S::Failed, 0, 0, 1, "PNG decoding failed"},
      {"IHDR not first", pngOf(withChunk(chunks, 0, {"tEXt", Bytes{'a', 0, 'b'}})), S::Failed, 16, 12,
       1, "PNG decoding failed"},
      {"wide", withHeader(5000, 10), S::NoImage, 5000, 10, 0,
       "PNG image refused: 5000 x 10 has a side longer than 4096 pixels"},
      {"tall", withHeader(1, 4097), S::NoImage, 1, 4097, 0,
       "PNG image refused: 1 x 4097 has a side longer than 4096 pixels"},
      {"too many pixels", withHeader(3000, 3000), S::NoImage, 3000, 3000, 0,
       "PNG image refused: 3000 x 3000 is 9000000 pixels, more than 4194304"},
      {"the largest sides", withHeader(4096, 4096), S::NoImage, 4096, 4096, 0,
       "PNG image refused: 4096 x 4096 is 16777216 pixels, more than 4194304"},
      {"at both limits (the rows are missing)", withHeader(4096, 1024), S::Failed, 4096, 1024, 1,
       "PNG decoding failed"},
      {"negative width", withHeader(0x80000000u, 4), S::NoImage, INT32_MIN, 4, 0,
       "PNG image refused: its header gives the size 2147483648 x 4"},
      {"IHDR larger than the rows",
       pngOf(withChunk({chunks.begin() + 1, chunks.end()}, 0, {"IHDR", headerData(16, 40)})),
       S::Failed, 16, 40, 1, "PNG decoding failed"},
      {"second IHDR before IDAT", pngOf(withChunk(chunks, 1, {"IHDR", headerData(400, 400)})),
       S::Failed, 16, 12, 1, "PNG decoding failed"},
      {"second IHDR after IDAT", pngOf(withChunk(chunks, idat + 1, {"IHDR", headerData(400, 400)})),
       S::Decoded, 16, 12, 1, ""},
      {"chunk longer than the file", [&] {
         Bytes b = good;
         // Offset 33 is the signature (8), the IHDR length and type (8), its data (13) and its CRC
         // (4). A top length byte of 0x7F claims more than two billion bytes.
         b[8 + 8 + 13 + 4 + 0] = 0x7F;  // the first IDAT's length
         return b;
       }(), S::Failed, 16, 12, 1, "PNG decoding failed"},
  };
  for (const Case& c : cases) {
    Decoded d = decode(c.png);
    EXPECT_EQ(d.result.status, c.status) << c.name << "\n" << d.log;
    EXPECT_EQ(d.result.width, c.w) << c.name;
    EXPECT_EQ(d.result.height, c.h) << c.name;
    EXPECT_EQ(d.calls, c.calls) << c.name;
    if (*c.log) {
      EXPECT_NE(d.log.find(c.log), std::string::npos) << c.name << ": " << d.log;
    } else {
      EXPECT_EQ(d.log, "") << c.name;
    }
    // The buffer was filled with 0xAAAA, so zeros here prove that the decoder cleared it,
    // including rows it had already written. Without any words the comparison is 0 to 0.
    if (c.status == S::Failed) {
      EXPECT_EQ(std::count(d.words.begin(), d.words.end(), 0), static_cast<long>(d.words.size()))
          << c.name << ": a failed image is all black";
      EXPECT_EQ(d.result.pixelType, kPixelRgb565) << c.name;
    }
    if (c.status == S::Decoded) {
      for (int y = 0; y < c.h; ++y)
        for (int x = 0; x < c.w; ++x) ASSERT_EQ(d.at(x, y), picture.expectedPixel(x, y)) << c.name;
    }
  }
  // An RGBA file that fails keeps its ARGB4444 type: all pixels transparent.
  Bytes rgba = sized(of(PNG_COLOR_TYPE_RGB_ALPHA, 8), 4, 4).write();
  // IEND takes the last 12 bytes, so the cut removes it and 18 bytes of what comes before. The
  // header survives and still decides the pixel type.
  Decoded d = decode(Bytes(rgba.begin(), rgba.end() - 30));
  EXPECT_EQ(d.result.status, PngImageDecoder::Status::Failed);
  EXPECT_EQ(d.result.pixelType, kPixelArgb4444);
  // A caller that cannot make the pixels gets no image.
  Decoded refused = decode(good, true);
  EXPECT_EQ(refused.result.status, PngImageDecoder::Status::NoImage);
  EXPECT_EQ(refused.calls, 1);
}

// The scan fills PngInfo from the chunks without producing pixels: size, depth and colour type
// from IHDR, the entry count from PLTE and the flag from tRNS. Colour type 3 is palette.
TEST(PngDecoder, ChunkScan) {
  Picture p = sized(withAlpha(paletteOf(4, 9), {0, 1}), 7, 3);
  PngInfo info;
  Bytes png = p.write();
  PngImageDecoder::scanChunks(png.data(), png.size(), info);
  EXPECT_EQ(info.width, 7);
  EXPECT_EQ(info.height, 3);
  EXPECT_EQ(info.bitDepth, 4);
  EXPECT_EQ(info.colourType, 3);
  EXPECT_EQ(info.paletteEntries, 9);
  EXPECT_EQ(info.hasTransparency, 1);
  // A byte above 127 reads as a negative number; a second IHDR changes nothing.
  auto chunks = chunksOf(png);
  // Byte 8 of the IHDR data is the bit depth, after the two 4-byte sizes. 0x90 is 144, which reads
  // as 144 - 256 = -112 in a signed byte.
  chunks[0].data[8] = 0x90;
  chunks.insert(chunks.begin() + 1, {"IHDR", headerData(99, 99)});
  Bytes odd = pngOf(chunks);
  PngImageDecoder::scanChunks(odd.data(), odd.size(), info);
  EXPECT_EQ(info.bitDepth, -112);
  EXPECT_EQ(info.width, 7);
}

}  // namespace
