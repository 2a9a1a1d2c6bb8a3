/*
 * Creates images and gives the raster core checked views of their pixels. A resource name is
 * opened as a stream, the stream is collected into a byte array, and the decoder reads that array
 * and calls back for an image once it knows the size. Sized, decoded and ARGB images all get their
 * storage in initPixels, and a region copy is a sized image drawn on through its Graphics. The
 * decoded and ARGB paths set m_pixelType again after the pixels are written, since the final type
 * depends on them. A view from surface() goes stale at the next allocation and must then be
 * fetched again.
 */
#include "platform/lcdui/javax_microedition_lcdui_Image.h"

#include <cstdint>

#include "platform/lcdui/PngImageDecoder.h"
#include "platform/lcdui/javax_microedition_lcdui_Graphics.h"
#include "runtime/core/Application.h"
#include "runtime/core/Class.h"
#include "runtime/core/ObjectManager.h"
#include "runtime/io/java_io_InputStream.h"
#include "runtime/io/java_io_OutputStream.h"

using Image = javax_microedition_lcdui_Image;

KM_INSTANCE_FACTORY(javax_microedition_lcdui_Image);

namespace {

constexpr int32_t kStreamChunk = 512;

bool live(const Object* o) { return o && !o->header.isFreed(); }

}  // namespace

IntElements IntElements::of(IntArray* a) {
  static int32_t none = 0;
  if (!live(a)) return {nullptr, 0};
  if (a->length <= 0 || !a->elements()) return {&none, 0};
  return {a->elements(), a->length};
}

// ---- construction ----------------------------------------------------------------------

void Image::init(int32_t w, int32_t h, int32_t typeWord, int32_t extra) {
  Object::init();
  initPixels(w, h, typeWord, extra);
}

void Image::initPixels(int32_t w, int32_t h, int32_t typeWord, int32_t extra) {
  const raster::PixelLayout layout = raster::pixelLayout(w, h, typeWord, extra);
  m_pixelType = layout.pixelType;
  stride = layout.stride;
  // Only byte arrays have extra bytes in front of the pixels; surface() adds this offset for index
  // types alone.
  paletteBytes = layout.elementBytes == 1 ? extra : 0;
  // The count is wider than 32 bits and has to be tested before the cast below, which could
  // otherwise turn a huge image into a small array.
  if (layout.elementCount > INT32_MAX) {
    raster::log("image %d x %d is too large", w, h);
    pixels = nullptr;
  } else {
    // A negative count is the array classes' to report.
    const auto count = static_cast<int32_t>(layout.elementCount);
    pixels = layout.elementBytes == 2 ? static_cast<Array*>(ShortArray::newArray(count))
                                      : static_cast<Array*>(ByteArray::newArray(count));
  }
  // Stored even when there is no array: such an image still answers its size, and surface()
  // reports it as having no pixels.
  width = w;
  height = h;
  if (layout.mutableImage) mutableImage = 1;
}

javax_microedition_lcdui_Graphics* Image::getGraphics() {
  if (!mutableImage) raster::log("!mutable");
  return newObject<javax_microedition_lcdui_Graphics>(this);
}

// The view starts with the size filled in and null pixels; the address is set only once the
// array's class and real byte length fit the fields.
raster::PixelSurface Image::surface() const {
  raster::PixelSurface s;
  s.width = width;
  s.height = height;
  s.stride = stride;
  s.pixelType = m_pixelType;
  const Array* a = pixels;
  if (!live(a) || !a->data || a->length <= 0 || width <= 0 || height <= 0) return s;
  const int64_t bytes = int64_t{a->length} * Array::widthOf(a->classId());
  auto* data = static_cast<uint8_t*>(a->data);
  if (raster::is16Bit(m_pixelType)) {
    // An RGB565 image of 5 x 3 has 10 bytes of pixels a row, padded to a stride of 12, so its
    // array must hold at least 36 bytes, or 18 shorts.
    if (a->classId() == cid::ShortArray && stride >= 2 * int64_t{width} &&
        int64_t{height} * stride <= bytes) {
      s.pixels = data;
    }
  } else if (a->classId() == cid::ByteArray && paletteBytes >= 0 && stride > 0 &&
             paletteBytes + int64_t{height} * stride <= bytes) {
    s.pixels = data + paletteBytes;
    // A palette entry takes two bytes, so fewer than that means no palette.
    if (paletteBytes >= 2) s.palette = reinterpret_cast<const uint16_t*>(data);
  }
  return s;
}

ShortArray* Image::getPixelArray() {
  if (live(pixels) && pixels->classId() == cid::ShortArray) return static_cast<ShortArray*>(pixels);
  raster::log("%s", "");
  return nullptr;
}

void Image::applyColorKey() {
  if (!live(pixels) || pixels->classId() != cid::ShortArray) return;
  // The type is reset before surface() reads it: a leftover palette type would send the ShortArray
  // into the ByteArray branch and yield no pixels.
  m_pixelType = raster::kPixelRgb565;
  m_pixelType = raster::applyColorKey(surface());
}

void Image::getRGB(IntArray* argb, int32_t offset, int32_t scanlength, int32_t x, int32_t y,
                   int32_t w, int32_t h) {
  const IntElements out = IntElements::of(argb);
  raster::getRGB(surface(), out.data, out.length, offset, scanlength, x, y, w, h);
}

// ---- creation ------------------------------------------------------------------------------

Image* Image::createImage(int32_t w, int32_t h) {
  return newObject<Image>(w, h, raster::kMutableBit | raster::kPixelRgb565, 0);
}

namespace {

// The decoder's pixel callback: the image is made here, after the last read of the PNG
// bytes, and stays reachable from the caller's frame through `image`.
struct DecodeTarget {
  Image* image = nullptr;
};

raster::PixelSurface decodedImagePixels(void* context, int32_t width, int32_t height,
                                        int32_t pixelType) {
  auto* target = static_cast<DecodeTarget*>(context);
  target->image = newObject<Image>(width, height, pixelType, 0);
  return target->image ? target->image->surface() : raster::PixelSurface{};
}

}  // namespace

Image* Image::createImage(ByteArray* data, int32_t offset, int32_t length) {
  if (!nullCheck(data)) return nullptr;
  // An empty range passes and goes on to the decoder: offset 4 with length 0 in a 4-byte array
  // gives 4 > 4, which is false.
  if (offset < 0 || length < 0 || int64_t{offset} + length > data->length) {
    raster::log("createImage OOB");
    return nullptr;
  }
  DecodeTarget target;
  // A raw address into the data heap, usable only until the callback allocates the image. The
  // decoder must therefore have finished reading before it calls decodedImagePixels.
  const auto* bytes = reinterpret_cast<const uint8_t*>(data->elements());
  const PngImageDecoder::Result result =
      PngImageDecoder::decode(bytes ? bytes + offset : nullptr, static_cast<size_t>(length),
                              decodedImagePixels, &target);
  // The image is tested as well as the status, because the callback's allocation may have given
  // nothing.
  if (result.status == PngImageDecoder::Status::NoImage || !target.image) return nullptr;
  target.image->m_pixelType = result.pixelType;
  return target.image;
}

Image* Image::createImage(java_io_InputStream* stream) {
  if (!nullCheck(stream)) return nullptr;
  auto* collected = newObject<java_io_ByteArrayOutputStream>();
  ByteArray* buffer = ByteArray::newArray(kStreamChunk);
  if (!collected || !buffer) return nullptr;
  for (;;) {
    const int32_t available = stream->available();
    // Tested before the answer is used, since a call that raised has no meaningful result. The
    // same holds after read().
    if (Application::checkPendingException(0)) return nullptr;
    if (available < 1) break;
    const int32_t count = stream->read(buffer, 0, kStreamChunk);
    if (Application::checkPendingException(1)) return nullptr;
    // A stream that promises bytes and gives none would keep this loop going.
    if (count <= 0) break;
    // Only the first count bytes are new; the rest of the reused buffer may be left from the
    // previous round. With full reads, 1200 bytes arrive as 512, 512 and 176.
    collected->write(buffer, 0, count);
    if (Application::checkPendingException(2)) return nullptr;
  }
  // The length comes from count because buf can have spare room behind the collected bytes.
  return createImage(collected->buf, 0, collected->count);
}

Image* Image::createImage(String* name) {
  java_io_InputStream* stream = Class::getResourceAsStream(name);
  if (!stream) return nullptr;
  Image* image = createImage(stream);
  // The stream is this call's own: its archive file need not wait for the collector.
  if (!Application::getPendingException()) stream->close();
  return image;
}

Image* Image::createImage(Image* source, int32_t x, int32_t y, int32_t w, int32_t h,
                          int32_t transform) {
  // The range test relies on the four side-swapping transforms having consecutive numbers. A 30 x
  // 20 region turned by 90 degrees needs a 20 x 30 image.
  const bool swap = transform >= raster::TRANS_MIRROR_ROT270 && transform <= raster::TRANS_MIRROR_ROT90;
  Image* image = createImage(swap ? h : w, swap ? w : h);
  if (!image) return nullptr;
  if (javax_microedition_lcdui_Graphics* g = image->getGraphics()) {
    g->drawRegion(source, x, y, w, h, transform, 0, 0, raster::TOP | raster::LEFT);
  }
  return image;
}

Image* Image::createRGBImage(IntArray* rgb, int32_t width, int32_t height, bool processAlpha) {
  IntElements in = IntElements::of(rgb);
  // Checks the input and picks the storage type before anything is allocated; a negative answer
  // means a check failed.
  const int32_t type = raster::planRGBImage(in.data, in.length, width, height, processAlpha);
  if (type < 0) return nullptr;
  Image* image = newObject<Image>(width, height, type, 0);
  if (!image || !image->surface().pixels) return nullptr;
  in = IntElements::of(rgb);  // the allocation may have moved the ints
  // The fill answers the final type, which can differ from the planned one when a written pixel
  // equals the colour key.
  image->m_pixelType = raster::fillRGBImage(image->surface(), in.data, processAlpha);
  return image;
}
