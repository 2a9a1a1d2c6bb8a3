// PNG decoding with libpng from memory.
//
// libpng reports errors by longjmp to the setjmp in decodePixels. That function and the
// callbacks libpng calls hold no C++ object with a destructor, and nothing that can throw
// runs between the setjmp and its return; all state lives in a PngRead owned by decode.
#include "platform/lcdui/PngImageDecoder.h"

#include <png.h>

#include <cstdlib>
#include <cstring>

namespace {

// The largest single chunk libpng may keep in memory (ancillary text, profiles).
constexpr png_alloc_size_t kChunkMallocMax = 1 << 20;
// All memory libpng may hold at once for one image: the rows of the largest image
// allowed as RGBA, their pointers, and libpng's and zlib's own state.
constexpr size_t kAllocationBudget =
    static_cast<size_t>(PngImageDecoder::kMaxPixels) * 4 + PngImageDecoder::kMaxSide * 8 +
    (4 << 20);

constexpr uint32_t kIHDR = 0x49484452, kPLTE = 0x504C5445, kTRNS = 0x74524E53,
                   kIEND = 0x49454E44;

uint32_t be32(const uint8_t* p) {
  return uint32_t{p[0]} << 24 | uint32_t{p[1]} << 16 | uint32_t{p[2]} << 8 | p[3];
}

// One decode: the input, libpng's structures and the decoded rows.
struct PngRead {
  const uint8_t* data = nullptr;
  size_t length = 0;
  size_t position = 0;
  size_t allocated = 0;  // bytes libpng holds through mallocCallback
  png_structp png = nullptr;
  png_infop info = nullptr;
  png_bytep rows = nullptr;
  png_bytepp rowPointers = nullptr;
  png_uint_32 width = 0, height = 0;
  int colourType = 0;
  bool transparency = false;  // a valid tRNS: its alpha decides key or opaque
  int channels = 0;           // 3 (RGB) or 4 (RGBA) after the transforms
  size_t rowBytes = 0;
};

// Every block carries its size in front so that the budget can be kept.
constexpr size_t kBlockHeader = alignof(std::max_align_t);

png_voidp mallocCallback(png_structp png, png_alloc_size_t size) {
  auto* r = static_cast<PngRead*>(png_get_mem_ptr(png));
  if (size > kAllocationBudget - r->allocated) return nullptr;
  auto* block = static_cast<unsigned char*>(std::malloc(size + kBlockHeader));
  if (!block) return nullptr;
  std::memcpy(block, &size, sizeof size);
  r->allocated += size;
  return block + kBlockHeader;
}

void freeCallback(png_structp png, png_voidp p) {
  if (!p) return;
  auto* r = static_cast<PngRead*>(png_get_mem_ptr(png));
  auto* block = static_cast<unsigned char*>(p) - kBlockHeader;
  png_alloc_size_t size;
  std::memcpy(&size, block, sizeof size);
  r->allocated -= size;
  std::free(block);
}

void readCallback(png_structp png, png_bytep out, size_t count) {
  auto* r = static_cast<PngRead*>(png_get_io_ptr(png));
  if (count > r->length - r->position) png_error(png, "read past the end of the data");
  std::memcpy(out, r->data + r->position, count);
  r->position += count;
}

void errorCallback(png_structp png, png_const_charp message) {
  raster::log("PNG decoding failed: %s", message);
  png_longjmp(png, 1);
}

void warningCallback(png_structp, png_const_charp) {}

// The libpng pass: header, transforms to 8-bit RGB or RGBA, then every row. False when
// libpng gave up; whatever was allocated is in *r for release().
bool decodePixels(PngRead* r) {
  r->png = png_create_read_struct_2(PNG_LIBPNG_VER_STRING, r, errorCallback, warningCallback, r,
                                    mallocCallback, freeCallback);
  if (!r->png) return false;
  r->info = png_create_info_struct(r->png);
  if (!r->info) return false;
  if (setjmp(png_jmpbuf(r->png))) return false;
  png_set_user_limits(r->png, PngImageDecoder::kMaxSide, PngImageDecoder::kMaxSide);
  png_set_chunk_malloc_max(r->png, kChunkMallocMax);
  png_set_read_fn(r->png, r, readCallback);
  png_read_info(r->png, r->info);
  r->width = png_get_image_width(r->png, r->info);
  r->height = png_get_image_height(r->png, r->info);
  r->colourType = png_get_color_type(r->png, r->info);
  r->transparency = png_get_valid(r->png, r->info, PNG_INFO_tRNS) != 0;
  if (uint64_t{r->width} * r->height > PngImageDecoder::kMaxPixels) png_error(r->png, "image too large");
  // Palette to RGB, grey below 8 bits to 8 bits, tRNS to an alpha channel (grey + tRNS
  // becomes grey + alpha), 16-bit samples to their high byte, grey to RGB.
  png_set_expand(r->png);
  png_set_strip_16(r->png);
  if ((r->colourType & PNG_COLOR_MASK_COLOR) == 0) png_set_gray_to_rgb(r->png);
  png_set_interlace_handling(r->png);
  png_read_update_info(r->png, r->info);
  r->channels = png_get_channels(r->png, r->info);
  r->rowBytes = png_get_rowbytes(r->png, r->info);
  const bool alpha = (png_get_color_type(r->png, r->info) & PNG_COLOR_MASK_ALPHA) != 0;
  if (png_get_bit_depth(r->png, r->info) != 8 || r->channels != (alpha ? 4 : 3) ||
      alpha != (r->transparency || (r->colourType & PNG_COLOR_MASK_ALPHA) != 0) ||
      r->rowBytes != size_t{r->width} * r->channels) {
    png_error(r->png, "unexpected row format after expansion");
  }
  r->rows = static_cast<png_bytep>(png_malloc(r->png, r->rowBytes * r->height));
  r->rowPointers = static_cast<png_bytepp>(png_malloc(r->png, sizeof(png_bytep) * r->height));
  for (png_uint_32 y = 0; y < r->height; ++y) r->rowPointers[y] = r->rows + y * r->rowBytes;
  png_read_image(r->png, r->rowPointers);
  return true;
}

void release(PngRead& r) {
  if (!r.png) return;
  png_free(r.png, r.rowPointers);
  png_free(r.png, r.rows);
  png_destroy_read_struct(&r.png, r.info ? &r.info : nullptr, nullptr);
}

uint16_t rgb565(const uint8_t* p) {
  return static_cast<uint16_t>((p[0] >> 3) << 11 | (p[1] >> 2) << 5 | p[2] >> 3);
}

// Decoded rows into the image; the padding words of each row are cleared.
void convertRows(const PngRead& r, const raster::PixelSurface& s) {
  const size_t w = r.width;
  for (png_uint_32 y = 0; y < r.height; ++y) {
    const uint8_t* in = r.rows + y * r.rowBytes;
    auto* out = reinterpret_cast<uint16_t*>(static_cast<uint8_t*>(s.pixels) + size_t{y} * s.stride);
    if (r.transparency) {
      for (size_t x = 0; x < w; ++x, in += 4) out[x] = in[3] == 0 ? raster::kColorKey : rgb565(in);
    } else if (r.channels == 4) {
      for (size_t x = 0; x < w; ++x, in += 4) {
        out[x] = static_cast<uint16_t>((in[3] >> 4) << 12 | (in[0] >> 4) << 8 | (in[1] >> 4) << 4 |
                                       in[2] >> 4);
      }
    } else {
      for (size_t x = 0; x < w; ++x, in += 3) out[x] = rgb565(in);
    }
    std::memset(out + w, 0, static_cast<size_t>(s.stride) - 2 * w);
  }
}

}  // namespace

void PngImageDecoder::scanChunks(const uint8_t* data, size_t length, PngInfo& info) {
  info = PngInfo{};
  bool haveHeader = false;
  size_t pos = 8;
  while (data && pos <= length && length - pos >= 8) {
    const uint32_t size = be32(data + pos), type = be32(data + pos + 4);
    pos += 8;
    if (type == kIEND) break;
    if (type == kIHDR && !haveHeader) {
      // A later IHDR is not the header libpng decodes by; it is passed over.
      if (length - pos < 10) break;
      info.width = static_cast<int32_t>(be32(data + pos));
      info.height = static_cast<int32_t>(be32(data + pos + 4));
      info.bitDepth = static_cast<int8_t>(data[pos + 8]);
      info.colourType = static_cast<int8_t>(data[pos + 9]);
      haveHeader = true;
    } else if (type == kPLTE) {
      info.paletteEntries = static_cast<int32_t>(size) / 3;
    } else if (type == kTRNS) {
      info.hasTransparency = 1;
    }
    if (size > length - pos) break;
    pos += size;
    if (length - pos < 4) break;
    pos += 4;  // CRC
  }
}

PngImageDecoder::Result PngImageDecoder::decode(const uint8_t* data, size_t length,
                                                PixelsFn pixels, void* context) {
  PngInfo info;
  scanChunks(data, length, info);
  Result result;
  result.width = info.width;
  result.height = info.height;
  // The refusal names the limit that was passed.
  if (info.width < 0 || info.height < 0) {
    raster::log("PNG image refused: its header gives the size %u x %u", static_cast<uint32_t>(info.width),
                static_cast<uint32_t>(info.height));
    return result;
  }
  if (info.width > kMaxSide || info.height > kMaxSide) {
    raster::log("PNG image refused: %d x %d has a side longer than %d pixels", info.width,
                info.height, kMaxSide);
    return result;
  }
  if (int64_t{info.width} * info.height > kMaxPixels) {
    raster::log("PNG image refused: %d x %d is %lld pixels, more than %lld", info.width, info.height,
                static_cast<long long>(int64_t{info.width} * info.height),
                static_cast<long long>(kMaxPixels));
    return result;
  }
  // PNGs with an alpha channel keep it as ARGB4444; the others become RGB565.
  const int32_t type = (info.colourType == 6 || info.colourType == 4) ? raster::kPixelArgb4444
                                                                       : raster::kPixelRgb565;
  PngRead r;
  r.data = data;
  r.length = data ? length : 0;
  bool ok = decodePixels(&r);
  if (ok && (r.width != static_cast<png_uint_32>(info.width) ||
             r.height != static_cast<png_uint_32>(info.height) || r.colourType != info.colourType)) {
    raster::log("PNG decoding failed: the header differs from the chunk scan");
    ok = false;
  }
  const bool empty = info.width == 0 || info.height == 0;
  raster::PixelSurface s = pixels(context, info.width, info.height, type);
  if (!empty && (!s.pixels || s.width != info.width || s.height != info.height ||
                 s.stride < 2 * int64_t{info.width})) {
    release(r);
    return result;
  }
  s.pixelType = type;
  if (ok && !empty) {
    convertRows(r, s);
  } else if (!empty) {
    std::memset(s.pixels, 0, static_cast<size_t>(s.stride) * static_cast<size_t>(s.height));
  }
  release(r);
  result.status = ok ? Status::Decoded : Status::Failed;
  result.pixelType = type == raster::kPixelRgb565 && !empty ? raster::applyColorKey(s) : type;
  return result;
}
