// kmkit png-preview IN.png OUT.png: decodes IN.png with the platform's PNG decoder into
// the 16-bit pixels the game would draw, and writes them back out widened to 8-bit RGBA
// exactly as getRGB reads them (the colour key becomes transparent black, ARGB4444
// alpha widens by 17), so that a picture can be checked by eye before it goes into a
// pack.
#include <png.h>

#include <cstdio>
#include <string>
#include <vector>

#include "kit/Bytes.h"
#include "kit/tools/Commands.h"
#include "platform/lcdui/PngImageDecoder.h"
#include "platform/lcdui/raster/Raster.h"

namespace kit::tools {

namespace {

// The decoded image: its pixels in a plain vector, rows padded as the game pads them.
struct Decoded {
  std::vector<uint16_t> words;
  raster::PixelSurface surface;
};

raster::PixelSurface pixelsFor(void* context, int32_t width, int32_t height, int32_t pixelType) {
  auto* d = static_cast<Decoded*>(context);
  const int32_t stride = raster::strideFor(pixelType, width);
  d->words.assign(static_cast<size_t>(height) * static_cast<size_t>(stride / 2), 0);
  d->surface = {d->words.data(), width, height, stride, pixelType, nullptr};
  return d->surface;
}

const char* typeName(int32_t pixelType) {
  switch (pixelType) {
    case raster::kPixelRgb565: return "RGB565";
    case raster::kPixelKeyed565: return "RGB565 with colour key";
    case raster::kPixelArgb4444: return "ARGB4444";
    default: return "unknown";
  }
}

}  // namespace

int pngPreview(const std::vector<std::string>& args) {
  if (args.size() != 2) {
    std::fprintf(stderr, "kmkit: png-preview needs IN.png and OUT.png\n");
    return 2;
  }
  const std::string& in = args[0];
  const std::string& out = args[1];
  const std::vector<uint8_t> bytes = readFile(in);

  Decoded d;
  const PngImageDecoder::Result r = PngImageDecoder::decode(bytes.data(), bytes.size(), pixelsFor, &d);
  if (r.status == PngImageDecoder::Status::NoImage) {
    std::fprintf(stderr, "kmkit: %s: refused: %d x %d is larger than the game takes\n", in.c_str(),
                 r.width, r.height);
    return 1;
  }
  if (r.width <= 0 || r.height <= 0) {
    std::fprintf(stderr, "kmkit: %s: not a PNG the game can decode (no image header)\n", in.c_str());
    return 1;
  }
  if (r.status != PngImageDecoder::Status::Decoded) {
    std::fprintf(stderr,
                 "kmkit: %s: not a PNG the game can decode (the game would show a %d x %d black "
                 "image)\n",
                 in.c_str(), r.width, r.height);
    return 1;
  }
  d.surface.pixelType = r.pixelType;

  // getRGB's reading of every pixel, then its ARGB ints as R, G, B, A bytes.
  const size_t count = static_cast<size_t>(r.width) * static_cast<size_t>(r.height);
  std::vector<int32_t> argb(count);
  raster::getRGB(d.surface, argb.data(), static_cast<int64_t>(count), 0, r.width, 0, 0, r.width,
                 r.height);
  std::vector<uint8_t> rgba(count * 4);
  for (size_t i = 0; i < count; ++i) {
    const auto v = static_cast<uint32_t>(argb[i]);
    rgba[i * 4] = static_cast<uint8_t>(v >> 16);
    rgba[i * 4 + 1] = static_cast<uint8_t>(v >> 8);
    rgba[i * 4 + 2] = static_cast<uint8_t>(v);
    rgba[i * 4 + 3] = static_cast<uint8_t>(v >> 24);
  }

  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(r.width);
  image.height = static_cast<png_uint_32>(r.height);
  image.format = PNG_FORMAT_RGBA;
  if (!png_image_write_to_file(&image, out.c_str(), 0, rgba.data(), 0, nullptr)) {
    std::fprintf(stderr, "kmkit: cannot write %s: %s\n", out.c_str(), image.message);
    png_image_free(&image);
    return 1;
  }
  std::printf("kmkit: %s: %dx%d %s, wrote %s\n", in.c_str(), r.width, r.height,
              typeName(r.pixelType), out.c_str());
  return 0;
}

}  // namespace kit::tools
