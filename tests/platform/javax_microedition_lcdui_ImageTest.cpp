// javax_microedition_lcdui_Image on a running runtime: every pixel type made through the
// class and read back with getRGB, PNG images from bytes, a stream and the resource
// archive, each failure with its log line and result, and pixels that survive
// collections and moves of the data heap.
#include <gtest/gtest.h>
#include <png.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/support/wince/scoped_env.h"
#include "tests/support/platform/LcduiTestSupport.h"
#include "platform/lcdui/ScreenImage.h"
#include "kit/Archive.h"
#include "kit/DataRoot.h"
#include "runtime/core/Exceptions.h"
#include "runtime/io/java_io_InputStream.h"
#include "runtime/lang/String.h"

namespace lcdui {
namespace {

using Bytes = std::vector<uint8_t>;

// ---- expected values, written out ----------------------------------------------------------

uint32_t widen(uint32_t v, uint32_t max) { return v * 255 / max; }

// What getRGB answers for an opaque pixel stored as RGB565 from 8-bit channels.
uint32_t via565(uint32_t r, uint32_t g, uint32_t b) {
  // Storing drops the low bits and widening rounds down, so a colour can come back darker: (10,
  // 20, 30) is stored as 1, 5, 3 and reads as (8, 20, 24).
  return 0xFF000000u | widen(r >> 3, 31) << 16 | widen(g >> 2, 63) << 8 | widen(b >> 3, 31);
}
// ... and for one stored as ARGB4444.
uint32_t via4444(uint32_t a, uint32_t r, uint32_t g, uint32_t b) {
  // Multiplying by 17 repeats a four-bit value in both halves of the byte: 128 >> 4 is 8, and 8 *
  // 17 = 136 = 0x88.
  return (a >> 4) * 17 << 24 | (r >> 4) * 17 << 16 | (g >> 4) * 17 << 8 | (b >> 4) * 17;
}

// ---- PNG fixtures, written with libpng -----------------------------------------------------

Bytes encodePng(int w, int h, png_uint_32 format, const void* pixels,
                const void* colormap = nullptr, int entries = 0) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(w);
  image.height = static_cast<png_uint_32>(h);
  image.format = format;
  image.colormap_entries = static_cast<png_uint_32>(entries);
  png_alloc_size_t size = 0;
  // With a null buffer libpng writes nothing and only reports the size needed. The second call
  // fills the buffer and sets `size` to the bytes written, to which the vector is then cut.
  EXPECT_TRUE(png_image_write_to_memory(&image, nullptr, &size, 0, pixels, 0, colormap));
  Bytes out(size);
  EXPECT_TRUE(png_image_write_to_memory(&image, out.data(), &size, 0, pixels, 0, colormap));
  out.resize(size);
  return out;
}

// 3 x 2 RGB: an odd width, so every row has a padding pixel.
const uint8_t kRgbPixels[] = {255, 255, 255, 8, 4, 8, 255, 0, 0,
                              0,   255, 0,   0, 0, 255, 1, 2, 3};
// Many tests probe pixel 1 of this picture, (8, 4, 8): one step in each RGB565 channel, so it
// differs from black and survives the conversion unchanged. The last pixel, (1, 2, 3), is below
// one step and reads back as black.
Bytes rgbPng() { return encodePng(3, 2, PNG_FORMAT_RGB, kRgbPixels); }

// The bytes start at index `before`. The elements around them are not set, so a decoder that
// starts at the wrong place meets no PNG signature.
ByteArray* byteArray(const Bytes& bytes, size_t before = 0, size_t after = 0) {
  ByteArray* a = ByteArray::newArray(static_cast<int32_t>(before + bytes.size() + after));
  for (size_t i = 0; i < bytes.size(); ++i)
    ByteArray::set(a, static_cast<int32_t>(before + i), static_cast<int8_t>(bytes[i]));
  return a;
}

Image* imageOfPng(const Bytes& png) {
  return Image::createImage(byteArray(png), 0, static_cast<int32_t>(png.size()));
}

class ImageTest : public rt::RuntimeTest {
 protected:
  // An exception left pending fails the test that caused it. The check comes before the base
  // TearDown, while the runtime is still there, and a test that expects an exception has to clear
  // it first.
  void TearDown() override {
    EXPECT_EQ(Application::getPendingException(), nullptr);
    rt::RuntimeTest::TearDown();
  }
};

// ---- made from a size, and the palette types ------------------------------------------------

TEST_F(ImageTest, CreateImageIsMutableBlackAndPaddedToWholeWords) {
  Image* image = Image::createImage(3, 2);
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(image->getWidth(), 3);
  EXPECT_EQ(image->getHeight(), 2);
  // Three pixels take 6 bytes, rounded up to 8. Two such rows are 16 bytes, hence the 8 words in
  // the array where the image has 6 pixels.
  EXPECT_EQ(image->stride, 8);
  EXPECT_TRUE(image->isMutable());
  EXPECT_EQ(image->m_pixelType, raster::kPixelRgb565);
  ShortArray* words = image->getPixelArray();
  ASSERT_NE(words, nullptr);
  EXPECT_EQ(words->length, 8);
  EXPECT_EQ(argbOf(image), Pixels(6, 0xFF000000u));
  EXPECT_EQ(ObjectManager::newInstance(cid::javax_microedition_lcdui_Image)->classId(),
            cid::javax_microedition_lcdui_Image);
}

TEST_F(ImageTest, NegativeSizesReachTheArrayClassesAndDrawNothing) {
  // A width of -5 gives a negative stride and so a negative array length, and a height of -2 does
  // the same. For -1 the rounding starts from 2 * -1 + 3 = 1, which goes down to 0, so the length
  // is 0 and passes.
  struct Case {
    int32_t w, h;
    Lines log;
  } cases[] = {
      {-5, 2, checkFailed("length of array should be >= 0")},
      {3, -2, checkFailed("length of array should be >= 0")},
      {-1, 4, {}},  // a stride of 0: an empty array, nothing to report
  };
  for (const Case& c : cases) {
    Image* image = nullptr;
    EXPECT_EQ(logOf([&] { image = Image::createImage(c.w, c.h); }), c.log) << c.w << "x" << c.h;
    // The failed check does not stop the creation: an image comes back with the sizes asked for
    // and no pixels, and drawing on it has to do nothing, silently.
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->getWidth(), c.w);
    EXPECT_EQ(image->getHeight(), c.h);
    EXPECT_EQ(image->surface().pixels, nullptr);
    EXPECT_EQ(logOf([&] {
                Graphics* g = image->getGraphics();
                g->setColor(0xFFFFFF);
                g->fillRect(0, 0, 10, 10);
                g->drawLine(0, 0, 9, 9);
              }),
              Lines{});
  }
}

TEST_F(ImageTest, PaletteTypesKeepTheirLayoutAndAreNeverRead) {
  // The byte count is extra + stride * height + 1. Type 3 takes a byte per pixel, 4 + 5 * 3 + 1 =
  // 20. Type 4 packs two pixels in a byte, so a width of 5 gives a stride of 3 and 2 + 3 * 3 + 1 =
  // 12 bytes.
  struct Case {
    int32_t type, w, h, extra, stride, bytes;
  } cases[] = {{3, 5, 3, 4, 5, 4 + 15 + 1}, {4, 5, 3, 2, 3, 2 + 9 + 1}, {7, 4, 2, 0, 2, 5}};
  for (const Case& c : cases) {
    auto* image = newObject<Image>(c.w, c.h, c.type, c.extra);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->m_pixelType, c.type);
    EXPECT_EQ(image->stride, c.stride);
    ASSERT_EQ(image->pixels->classId(), cid::ByteArray);
    EXPECT_EQ(image->pixels->length, c.bytes);
    EXPECT_FALSE(image->isMutable());
    raster::PixelSurface s = image->surface();
    // The extra bytes lie in front of the pixels in the same array. The surface reports them as a
    // palette once there are at least two.
    EXPECT_EQ(static_cast<uint8_t*>(s.pixels) - static_cast<uint8_t*>(image->pixels->data), c.extra);
    EXPECT_EQ(s.palette != nullptr, c.extra >= 2);

    // The 7 is a marker: getRGB must refuse the type before it writes an element.
    IntArray* out = intArray({7});
    EXPECT_EQ(logOf([&] { image->getRGB(out, 0, 1, 0, 0, 1, 1); }), checkFailed("m_pixelType"));
    EXPECT_EQ(valuesOf(out), Pixels{7});
    EXPECT_EQ(logOf([&] { EXPECT_EQ(image->getPixelArray(), nullptr); }), checkFailed(""));
    Image* target = Image::createImage(8, 8);
    EXPECT_EQ(logOf([&] { target->getGraphics()->drawImage(image, 0, 0, raster::TOP | raster::LEFT); }),
              checkFailed("m_pixelType"));
  }
}

TEST_F(ImageTest, MutableTypeOtherThanZeroIsLoggedAndMutableAllTheSame) {
  Image* image = nullptr;
  EXPECT_EQ(logOf([&] {
              image = newObject<Image>(2, 2, raster::kPixelArgb4444 | raster::kMutableBit, 0);
            }),
            checkFailed("imagetype"));
  // The check only logs and construction goes on. The mutable bit is split off the type, so
  // m_pixelType below equals the plain constant.
  EXPECT_TRUE(image->isMutable());
  EXPECT_EQ(image->m_pixelType, raster::kPixelArgb4444);
}

TEST_F(ImageTest, ImmutableImageGetsAGraphicsAfterALogLine) {
  Image* image = Image::createRGBImage(intArray({0xFF000000u}), 1, 1, false);
  ASSERT_FALSE(image->isMutable());
  Graphics* g = nullptr;
  EXPECT_EQ(logOf([&] { g = image->getGraphics(); }), checkFailed("!mutable"));
  // Here too the check logs without refusing: the caller gets a Graphics bound to the image, with
  // a clip as wide as the image.
  ASSERT_NE(g, nullptr);
  EXPECT_EQ(g->image, image);
  EXPECT_EQ(g->getClipWidth(), 1);
}

// ---- from ARGB ints ------------------------------------------------------------------------

TEST_F(ImageTest, CreateRGBImageChoosesTheTypeAndReadsBack) {
  // Without processAlpha the result is RGB565 (0) and reads back opaque. With it, a fully
  // transparent element asks for the keyed type (1) and a translucent one for ARGB4444 (2), which
  // keeps four bits per channel: 0x80123456 comes back as 0x88113355.
  struct Case {
    const char* what;
    Pixels rgb;
    int32_t w, h;
    bool processAlpha;
    int32_t type;
    Pixels back;
  } cases[] = {
      {"alpha ignored", {0x00000000, 0xFFFFFFFF}, 2, 1, false, 0, {0xFF000000, 0xFFFFFFFF}},
      {"transparent element keyed", {0x00000000, 0xFFFFFFFF}, 2, 1, true, 1, {0, 0xFFFFFFFF}},
      {"opaque", {0xFF00FF00, 0xFF0000FF}, 1, 2, true, 0, {0xFF00FF00, 0xFF0000FF}},
      {"translucent", {0x80123456, 0xFF000000, 0x00FFFFFF}, 3, 1, true, 2,
       {0x88113355, 0xFF000000, 0x00FFFFFF}},
      // A translucent key colour is no reason for ARGB4444; blended over the key it
      // leaves the key.
      {"translucent key colour", {0x80FF00FF, 0xFFFFFFFF}, 2, 1, true, 1, {0, 0xFFFFFFFF}},
      // Elements past width x height play no part.
      {"scratch beyond the image", {0xFF102030, 0x80123456}, 1, 1, true, 0, {via565(0x10, 0x20, 0x30)}},
  };
  for (const Case& c : cases) {
    Image* image = Image::createRGBImage(intArray(c.rgb), c.w, c.h, c.processAlpha);
    ASSERT_NE(image, nullptr) << c.what;
    EXPECT_EQ(image->m_pixelType, c.type) << c.what;
    EXPECT_FALSE(image->isMutable()) << c.what;
    EXPECT_EQ(argbOf(image), c.back) << c.what;
  }
}

TEST_F(ImageTest, CreateRGBImageFailedChecksAnswerNull) {
  IntArray* two = intArray({0xFF000000, 0xFF000000});
  IntArray* empty = IntArray::newArray(0);
  // The array must hold width * height elements: 3 x 1 needs three and `two` has two. An image is
  // refused here with null, while createImage from a bad size still returns one.
  struct Case {
    IntArray* rgb;
    int32_t w, h;
    Lines log;
  } cases[] = {
      {nullptr, 1, 1, checkFailed("createRGBImage rgbData")},
      {two, 0, 1, checkFailed("createRGBImage width, height")},
      {two, 2, -1, checkFailed("createRGBImage width, height")},
      {two, 3, 1, checkFailed("createRGBImage length")},
      {empty, 1, 1, checkFailed("createRGBImage length")},
  };
  for (const Case& c : cases) {
    // Starts as a non-null value that is never dereferenced, so the null checked below must have
    // come from the call.
    Image* image = reinterpret_cast<Image*>(1);
    EXPECT_EQ(logOf([&] { image = Image::createRGBImage(c.rgb, c.w, c.h, true); }), c.log);
    EXPECT_EQ(image, nullptr);
  }
}

// ---- getRGB -----------------------------------------------------------------------------

TEST_F(ImageTest, GetRGBWritesOnlyTheRectangleAtOffsetAndScanlength) {
  Image* image = Image::createRGBImage(
      intArray({0xFF0000FF, 0xFF00FF00, 0xFFFF0000, 0xFFFFFFFF, 0xFF000000, 0xFF00FFFF}), 3, 2,
      false);
  IntArray* out = intArray(Pixels(9, 7));
  // Row r goes to offset + r * scanlength: with offset 1 and scanlength 4 the rows fill elements
  // 1, 2 and 5, 6. The other five must keep their 7, including the gap between the rows.
  image->getRGB(out, 1, 4, 1, 0, 2, 2);  // a 2 x 2 block, rows 4 elements apart
  EXPECT_EQ(valuesOf(out), (Pixels{7, 0xFF00FF00, 0xFFFF0000, 7, 7, 0xFF000000, 0xFF00FFFF, 7, 7}));
}

TEST_F(ImageTest, GetRGBFailedChecksLeaveTheArrayAlone) {
  Image* image = Image::createImage(4, 3);
  // The length needed is that of the last row's end, offset + (h - 1) * scan + w. For scan 4 that
  // is 4 + 2 = 6, more than the 5 elements, although 2 x 2 is just 4. A scan of -2 would start the
  // second row in front of the array.
  struct Case {
    bool nullArray;
    int32_t length, offset, scan, x, y, w, h;
    const char* line;
  } cases[] = {
      {true, 4, 0, 2, 0, 0, 2, 2, "getRGB argb null"},
      {false, 3, 0, 2, 0, 0, 2, 2, "getRGB length"},
      // offset + w x h fits, but the last row starts at offset + scanlength.
      {false, 5, 0, 4, 0, 0, 2, 2, "getRGB length"},
      {false, 8, 0, -2, 0, 0, 2, 2, "getRGB length"},
      {false, 4, 0, 2, -1, 0, 2, 2, "getRGB x,y outside"},
      {false, 4, 0, 2, 0, -1, 2, 2, "getRGB x,y outside"},
      {false, 4, 0, 2, 3, 0, 2, 2, "getRGB width,height outside"},
      {false, 4, 0, 2, 0, 2, 2, 2, "getRGB width,height outside"},
  };
  for (const Case& c : cases) {
    IntArray* out = c.nullArray ? nullptr : intArray(Pixels(c.length, 7));
    EXPECT_EQ(logOf([&] { image->getRGB(out, c.offset, c.scan, c.x, c.y, c.w, c.h); }),
              checkFailed(c.line));
    if (out) {
      EXPECT_EQ(valuesOf(out), Pixels(c.length, 7)) << c.line;
    }
  }
}

// ---- from PNG bytes -----------------------------------------------------------------------

TEST_F(ImageTest, PngColourTypesDecodeToTheirPixelTypes) {
  // An RGB file carries no alpha, but (255, 0, 255) becomes the RGB565 word 0xF81F, the key. One
  // such pixel makes the image keyed, and the pixel reads back as 0.
  const uint8_t keyed[] = {255, 0, 255, 10, 20, 30};
  // The second pixel has alpha 0 and channels below 16, so its whole ARGB4444 word is 0.
  const uint8_t rgba[] = {255, 128, 64, 128, 1, 2, 3, 0, 16, 32, 48, 255};
  const uint8_t grey[] = {128, 7};
  const uint8_t greyAlpha[] = {200, 136, 50, 0};
  // Entry 1 is used twice, at both sides of entry 2, so an index read from the wrong place changes
  // the result.
  const uint8_t indices[] = {0, 1, 2, 1};
  // Four bytes per entry in RGBA order, with alphas 0, 128 and 255. A palette image has to settle
  // on keyed pixels, which know transparent and opaque but nothing between.
  const uint8_t colormap[] = {10, 20, 30, 0, 200, 100, 50, 128, 0, 0, 255, 255};
  struct Case {
    const char* what;
    Bytes png;
    int32_t w, h, type;
    Pixels back;
  } cases[] = {
      {"RGB", rgbPng(), 3, 2, 0,
       {0xFFFFFFFF, via565(8, 4, 8), 0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFF000000}},
      {"RGB with the key colour", encodePng(2, 1, PNG_FORMAT_RGB, keyed), 2, 1, 1,
       {0, via565(10, 20, 30)}},
      {"RGBA", encodePng(3, 1, PNG_FORMAT_RGBA, rgba), 3, 1, 2,
       {via4444(128, 255, 128, 64), 0, 0xFF112233}},
      {"grey", encodePng(2, 1, PNG_FORMAT_GRAY, grey), 2, 1, 0, {via565(128, 128, 128), via565(7, 7, 7)}},
      {"grey and alpha", encodePng(2, 1, PNG_FORMAT_GA, greyAlpha), 2, 1, 2,
       {via4444(136, 200, 200, 200), via4444(0, 50, 50, 50)}},
      // tRNS: entry 0 transparent gives the key, alpha 128 comes out opaque.
      {"palette with tRNS", encodePng(4, 1, PNG_FORMAT_RGBA_COLORMAP, indices, colormap, 3), 4, 1,
       1, {0, via565(200, 100, 50), 0xFF0000FF, via565(200, 100, 50)}},
  };
  // (255, 128, 64, 128) is the ARGB4444 word 0x8F84.
  EXPECT_EQ(via4444(128, 255, 128, 64), 0x88FF8844u);
  for (const Case& c : cases) {
    Image* image = imageOfPng(c.png);
    ASSERT_NE(image, nullptr) << c.what;
    EXPECT_EQ(image->getWidth(), c.w) << c.what;
    EXPECT_EQ(image->getHeight(), c.h) << c.what;
    EXPECT_EQ(image->m_pixelType, c.type) << c.what;
    EXPECT_FALSE(image->isMutable()) << c.what;
    EXPECT_EQ(argbOf(image), c.back) << c.what;
  }
  Image* rgbaImage = imageOfPng(encodePng(3, 1, PNG_FORMAT_RGBA, rgba));
  // Reads the stored word itself, since getRGB alone would not show the order of the channels:
  // alpha 8, red F, green 8, blue 4, from the high bits down.
  EXPECT_EQ(wordAt(rgbaImage, 0, 0), 0x8F84);
  EXPECT_EQ(wordAt(rgbaImage, 3, 0), 0);  // the padding pixel
}

TEST_F(ImageTest, PngInsideALargerArrayDecodesFromTheOffset) {
  const Bytes png = rgbPng();
  ByteArray* bytes = byteArray(png, 7, 5);
  // The length passed is that of the PNG, not what remains of the array, so both ends of the range
  // are tested.
  Image* image = Image::createImage(bytes, 7, static_cast<int32_t>(png.size()));
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(argbOf(image)[1], via565(8, 4, 8));
}

TEST_F(ImageTest, BadPngBytesGiveWhatTheDecoderPromises) {
  const Bytes good = rgbPng();
  // The signature (8 bytes) and the IHDR chunk (25) end at byte 33, so at 60 the size is already
  // known and an image can be made without its rows.
  Bytes truncated(good.begin(), good.begin() + 60);  // the header, part of the rows
  Bytes large = good;
  // The width is a big-endian number after the signature, the chunk length and the chunk name (8 +
  // 4 + 4 = 16), and 0x1388 is 5000. The chunk's checksum is left as it was, yet the size refusal
  // is the line expected.
  large[16] = 0, large[17] = 0, large[18] = 0x13, large[19] = 0x88;  // IHDR width 5000
  const Bytes garbage = {'n', 'o', 't', ' ', 'a', ' ', 'p', 'n', 'g', '!', '!', '!'};
  struct Case {
    const char* what;
    Bytes bytes;
    bool image;
    int32_t w, h;
    const char* firstLine;  // the start of the first log line
  } cases[] = {
      {"truncated: the header's size, all black", truncated, true, 3, 2, "PNG decoding failed: "},
      {"no IHDR: an empty image", garbage, true, 0, 0, "PNG decoding failed: "},
      {"too large: no image", large, false, 0, 0,
       "PNG image refused: 5000 x 2 has a side longer than 4096 pixels"},
  };
  for (const Case& c : cases) {
    Image* image = nullptr;
    Lines log = logOf([&] { image = imageOfPng(c.bytes); });
    // A decoding failure logs two lines, its message and a heading for the stack trace. rfind with
    // position 0 tests for a prefix, which leaves the decoder's own wording open.
    ASSERT_EQ(log.size(), 2u) << c.what;
    EXPECT_EQ(log[0].rfind(c.firstLine, 0), 0u) << c.what << ": " << log[0];
    EXPECT_EQ(log[1], "stacktrace:");
    ASSERT_EQ(image != nullptr, c.image) << c.what;
    if (!image) continue;
    EXPECT_EQ(image->getWidth(), c.w) << c.what;
    EXPECT_EQ(image->getHeight(), c.h) << c.what;
    EXPECT_EQ(image->m_pixelType, raster::kPixelRgb565) << c.what;
    // A failed decode leaves the pixels black instead of half drawn. For the 0 x 0 image both
    // sides are empty.
    EXPECT_EQ(argbOf(image), Pixels(c.w * c.h, 0xFF000000u)) << c.what;
  }
}

TEST_F(ImageTest, PngRangeOutsideTheArrayIsRefused) {
  const Bytes png = rgbPng();
  ByteArray* bytes = byteArray(png);
  const int32_t n = static_cast<int32_t>(png.size());
  // The last case has both numbers at INT32_MAX: their 32-bit sum wraps to -2, which would pass a
  // plain comparison of offset + length with the array's length.
  struct Case {
    ByteArray* data;
    int32_t offset, length;
    Lines log;
  } cases[] = {
      {nullptr, 0, 1, checkFailed("NullPointer")},
      {bytes, -1, n, checkFailed("createImage OOB")},
      {bytes, 1, n, checkFailed("createImage OOB")},
      {bytes, 0, -1, checkFailed("createImage OOB")},
      {bytes, INT32_MAX, INT32_MAX, checkFailed("createImage OOB")},
  };
  for (const Case& c : cases) {
    Image* image = reinterpret_cast<Image*>(1);
    EXPECT_EQ(logOf([&] { image = Image::createImage(c.data, c.offset, c.length); }), c.log);
    EXPECT_EQ(image, nullptr);
  }
}

// ---- from a stream and from the resource archive -----------------------------------------

// A stream that fails in one of its calls, or promises bytes it never gives.
class TroubleStream : public java_io_InputStream {
  KM_CLASS(TroubleStream, cid::java_io_InputStream, java_io_InputStream)
 public:
  // Chooses which call fails. With kPromisesOnly no call throws, but read gives 0 bytes while
  // available still answers 1, so a reader that loops on available alone would not end.
  enum Trouble : int32_t { kAvailableThrows, kReadThrows, kPromisesOnly };
  int32_t trouble;
  // Receives the argument given to newObject. The base class is initialised first, then the
  // trouble is stored.
  void init(int32_t t) {
    java_io_InputStream::init();
    trouble = t;
  }
  int32_t available() override {
    if (trouble == kAvailableThrows) throwNew(cid::java_io_IOException, String::fromCString("trouble"));
    return 1;
  }
  int32_t read(ByteArray*, int32_t, int32_t) override {
    if (trouble == kReadThrows) throwNew(cid::java_io_IOException, String::fromCString("trouble"));
    return 0;
  }
};

TEST_F(ImageTest, StreamIsReadWhileBytesAreAvailable) {
  const Bytes png = rgbPng();
  auto* in = newObject<java_io_ByteArrayInputStream>(byteArray(png));
  Image* image = Image::createImage(static_cast<java_io_InputStream*>(in));
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(argbOf(image)[1], via565(8, 4, 8));
  // Nothing may be left over: the stream is read until it reports no more bytes.
  EXPECT_EQ(in->available(), 0);
}

TEST_F(ImageTest, StreamLargerThanOneChunkIsCollectedWhole) {
  // Noise makes the rows incompressible, so the file spans several 512-byte reads.
  std::vector<uint8_t> pixels(40 * 30 * 3);
  // A fixed seed gives the same picture in each run. The top byte of the generator is used because
  // its low bits repeat after a short cycle.
  uint32_t seed = 1;
  for (auto& p : pixels) p = static_cast<uint8_t>((seed = seed * 1103515245u + 12345u) >> 24);
  const Bytes png = encodePng(40, 30, PNG_FORMAT_RGB, pixels.data());
  // More than 2000 bytes need at least four reads of 512, so joining the chunks is really
  // exercised.
  ASSERT_GT(png.size(), 2000u);
  auto* in = newObject<java_io_ByteArrayInputStream>(byteArray(png));
  Image* image = Image::createImage(static_cast<java_io_InputStream*>(in));
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(image->getWidth(), 40);
  // Looks at the last pixel, which depends on the end of the stream: a lost or misplaced chunk
  // would not leave it intact.
  const size_t last = pixels.size() - 3;
  EXPECT_EQ(argbOf(image).back(), via565(pixels[last], pixels[last + 1], pixels[last + 2]));
}

TEST_F(ImageTest, StreamTroubleEndsWithNoImageOrWhatCame) {
  struct Case {
    int32_t trouble;
    bool pending;
  } cases[] = {{TroubleStream::kAvailableThrows, true},
               {TroubleStream::kReadThrows, true},
               {TroubleStream::kPromisesOnly, false}};
  for (const Case& c : cases) {
    auto* in = newObject<TroubleStream>(c.trouble);
    Image* image = Image::createImage(static_cast<java_io_InputStream*>(in));
    // The pending exception is taken and cleared before the checks, because a failing ASSERT
    // leaves the test at once and TearDown expects none to be pending.
    Object* pending = Application::getPendingException();
    Application::setPendingException(nullptr);
    if (c.pending) {
      EXPECT_EQ(image, nullptr) << c.trouble;
      ASSERT_NE(pending, nullptr) << c.trouble;
      EXPECT_EQ(pending->classId(), cid::java_io_IOException);
    } else {
      // No bytes came: an empty image, as for any PNG without a header.
      ASSERT_NE(image, nullptr);
      EXPECT_EQ(image->getWidth(), 0);
      EXPECT_EQ(pending, nullptr);
    }
  }
  // A null stream is a failed check with a log line, not a pending exception, and the answer is
  // null.
  EXPECT_EQ(logOf([] { EXPECT_EQ(Image::createImage(static_cast<java_io_InputStream*>(nullptr)), nullptr); }),
            checkFailed("NullPointer"));
}

class ImageResourceTest : public ImageTest {
 protected:
  // The data root and its archive have to be in place before the base SetUp starts the runtime.
  // The ASSERT leaves SetUp early if no folder could be made.
  void SetUp() override {
    ASSERT_FALSE(root_.path().empty());
    env_.set("KM_DATA_ROOT", root_.path().c_str()).reload();
    kit::installArchive(root_.path(), kit::buildArchive({{"img/logo.png", rgbPng()},
                                                         {"img/broken.png", {1, 2, 3}}}));
    ImageTest::SetUp();
  }
  // Members are destroyed in reverse order, so `env_`, which names the folder, goes before the
  // folder itself.
  TempFolder root_;
  ScopedEnv env_;
};

TEST_F(ImageResourceTest, NamedResourceDecodesAndAMissingOneIsNull) {
  // The archive entry is "img/logo.png": the leading slash is dropped and case does not matter in
  // the lookup.
  Image* image = Image::createImage(String::fromCString("/IMG/logo.png"));
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(image->getWidth(), 3);
  EXPECT_EQ(argbOf(image)[1], via565(8, 4, 8));
  // A name that is not found gives null, while an entry that is found but cannot be decoded gives
  // an empty image and log lines, as bad bytes do when passed directly.
  EXPECT_EQ(Image::createImage(String::fromCString("/img/missing.png")), nullptr);
  Image* broken = nullptr;
  EXPECT_FALSE(logOf([&] { broken = Image::createImage(String::fromCString("/img/broken.png")); }).empty());
  ASSERT_NE(broken, nullptr);
  EXPECT_EQ(broken->getWidth(), 0);
}

// ---- from a region of another image --------------------------------------------------------

TEST_F(ImageTest, RegionImageIsTransformedMutableAndBlackWhereTheSourceIsTransparent) {
  // 3 x 2 keyed source: pixel (1, 0) is the key.
  Image* source = Image::createRGBImage(
      intArray({0xFF0000FF, 0x00000000, 0xFFFF0000, 0xFFFFFFFF, 0xFF00FF00, 0xFF000000}), 3, 2, true);
  ASSERT_EQ(source->m_pixelType, raster::kPixelKeyed565);
  // The region is drawn onto a new black image, so the key pixel at (1, 0) is skipped and shows
  // black. A quarter turn swaps the sides: the 3 x 1 row becomes 1 x 3, with its left pixel on
  // top.
  struct Case {
    int32_t x, y, w, h, transform;
    int32_t outW, outH;
    Pixels back;
  } cases[] = {
      {1, 0, 2, 2, raster::TRANS_NONE, 2, 2, {0xFF000000, 0xFFFF0000, 0xFF00FF00, 0xFF000000}},
      {0, 0, 3, 1, raster::TRANS_ROT90, 1, 3, {0xFF0000FF, 0xFF000000, 0xFFFF0000}},
      {0, 0, 3, 2, raster::TRANS_MIRROR, 3, 2,
       {0xFFFF0000, 0xFF000000, 0xFF0000FF, 0xFF000000, 0xFF00FF00, 0xFFFFFFFF}},
  };
  for (const Case& c : cases) {
    Image* image = Image::createImage(source, c.x, c.y, c.w, c.h, c.transform);
    ASSERT_NE(image, nullptr);
    EXPECT_TRUE(image->isMutable());
    EXPECT_EQ(image->m_pixelType, raster::kPixelRgb565);
    EXPECT_EQ(image->getWidth(), c.outW);
    EXPECT_EQ(image->getHeight(), c.outH);
    EXPECT_EQ(argbOf(image), c.back) << "transform " << c.transform;
  }
  // The region must lie inside the source: x = 2 and width 2 reach column 4 of an image 3 wide.
  EXPECT_EQ(logOf([&] { Image::createImage(source, 2, 0, 2, 1, raster::TRANS_NONE); }),
            checkFailed("drawRegion x_src"));
}

// ---- the screen Image over the display's back buffer ----------------------------------

__attribute__((noinline)) void drawOnScreenImage(std::vector<uint16_t>* buffer) {
  // The ScreenImage pointer lives just in this function's own frame, which is gone when the test
  // collects afterwards.
  auto* screen = newObject<ScreenImage>();
  screen->attachBuffer(480, 800, buffer->data());
  EXPECT_EQ(screen->stride, 960);
  EXPECT_TRUE(screen->isMutable());
  // The array spans the driver's memory itself, 480 * 800 words, and is not a copy.
  EXPECT_EQ(screen->getPixelArray()->length, 480 * 800);
  Graphics* g = screen->getGraphics();
  g->setColor(0xFFFFFF);
  // This fill must appear in the buffer at 2 * 480 + 3. The next line goes the other way: a word
  // written straight to the buffer must be seen by reading the image.
  g->fillRect(3, 2, 1, 1);
  (*buffer)[799 * 480 + 479] = 0x07E0;
  // Reads the last two pixels of the last row. The word 0x07E0 has all six green bits set and
  // widens to full green.
  EXPECT_EQ(argbOf(Image::createImage(screen, 478, 799, 2, 1, raster::TRANS_NONE)),
            (Pixels{0xFF000000, 0xFF00FF00}));
}

TEST_F(ImageTest, ScreenImageDrawsIntoTheBufferAndNeverFreesIt) {
  std::vector<uint16_t> buffer(480 * 800 + 1, 0);
  drawOnScreenImage(&buffer);
  EXPECT_EQ(buffer[2 * 480 + 3], 0xFFFF);
  // Exactly one white word in the whole buffer, the spare one past the image included, so the fill
  // touched nothing else.
  EXPECT_EQ(std::count(buffer.begin(), buffer.end(), 0xFFFF), 1);
  rt::collect(om);  // the image and its array are gone; the buffer is the driver's
  EXPECT_EQ(buffer[2 * 480 + 3], 0xFFFF);

  auto* odd = newObject<ScreenImage>();
  std::vector<uint16_t> small(4 * 2);
  // Three pixels take 6 bytes, padded to 8, so a row needs four words and the buffer has 4 * 2. An
  // attached buffer is expected to have the same row padding as an ordinary image.
  odd->attachBuffer(3, 2, small.data());
  EXPECT_EQ(odd->stride, 8);
  EXPECT_EQ(logOf([&] { odd->attachBuffer(0, 2, small.data()); }), checkFailed("attachBuffer 0 x 2 refused"));
  // A refused size does not keep the earlier buffer: the image is left with no pixels and a stride
  // of 0.
  EXPECT_EQ(odd->pixels, nullptr);
  EXPECT_EQ(odd->stride, 0);
}

// ---- collections and data-heap moves --------------------------------------------------------

// The image is reachable only through the returned Graphics, its pixels only through the
// image.
__attribute__((noinline)) Graphics* paintedImageBehindAGraphics() {
  Graphics* g = Image::createImage(5, 3)->getGraphics();
  g->setColor(0x00FF00);
  g->fillRect(1, 1, 3, 1);
  return g;
}
// Follows the image and pixel pointers in a frame of its own and hands back integers, so the
// test's frame does not have to hold the raw pointers during the collections.
__attribute__((noinline)) void hideFields(Graphics* g, uintptr_t* image, uintptr_t* pixels) {
  *image = rt::hide(g->image);
  *pixels = rt::hide(g->image->pixels);
}

TEST_F(ImageTest, PixelsSurviveCollectionsAndMovesThroughTheirOwners) {
  Graphics* g = paintedImageBehindAGraphics();
  uintptr_t image = 0, pixels = 0;
  hideFields(g, &image, &pixels);
  for (int round = 0; round < 3; ++round) {
    rt::collect(om);
    // Checked right after the collection and before `g->image` is followed, so that a lost object
    // fails here instead of being read.
    ASSERT_FALSE(rt::freedAt(image));
    ASSERT_FALSE(rt::freedAt(pixels));
    for (int i = 0; i < 50; ++i) IntArray::newArray(100);  // garbage between the blocks
    // Three rounds, because a reference missed on one pass may do no harm until later garbage
    // takes its place.
    om->dataHeap()->moveAllBlocks();
  }
  // The Image keeps its address through the moves. What changes place is the data block that its
  // pixel array points to.
  ASSERT_EQ(rt::unhide<Image>(image), g->image);
  Pixels expected(15, 0xFF000000u);
  // Row 1 of an image 5 wide starts at element 5, so the filled pixels (1..3, 1) are elements 6 to
  // 8.
  for (int x = 1; x <= 3; ++x) expected[5 + x] = 0xFF00FF00u;
  EXPECT_EQ(argbOf(g->image), expected);
  // Drawing after the move lands in the moved block.
  g->fillRect(0, 0, 1, 1);
  EXPECT_EQ(argbOf(g->image)[0], 0xFF00FF00u);
}

// Every data allocation moves every block and collects: each creation path reads its
// data again after each allocation.
class ImageMovingHeapTest : public ImageTest {
 protected:
  void SetUp() override {
    // Set before the base SetUp, so that the runtime already starts with both switches on.
    env_.set("KM_HEAP_MOVE_EVERY_ALLOC", "1").set("KM_GC_EVERY_ALLOC", "1").reload();
    ImageTest::SetUp();
  }
  ScopedEnv env_;
};

TEST_F(ImageMovingHeapTest, EveryCreationPathReadsItsDataAfterEachAllocation) {
  const Bytes png = rgbPng();
  // These colours survive RGB565 unchanged, for (8, 4, 8) is stored as 1, 1, 1 and widened back to
  // (8, 4, 8). The same list can therefore be the input of createRGBImage and its expected result.
  const Pixels expected = {0xFFFFFFFF, via565(8, 4, 8), 0xFFFF0000,
                           0xFF00FF00, 0xFF0000FF, 0xFF000000};
  EXPECT_EQ(argbOf(imageOfPng(png)), expected);
  auto* in = newObject<java_io_ByteArrayInputStream>(byteArray(png));
  EXPECT_EQ(argbOf(Image::createImage(static_cast<java_io_InputStream*>(in))), expected);
  Image* fromInts = Image::createRGBImage(intArray(expected), 3, 2, true);
  EXPECT_EQ(argbOf(fromInts), expected);
  // A half turn reverses the pixels in row order, so the expected list is simply read backwards.
  EXPECT_EQ(argbOf(Image::createImage(fromInts, 0, 0, 3, 2, raster::TRANS_ROT180)),
            (Pixels{expected[5], expected[4], expected[3], expected[2], expected[1], expected[0]}));
  // A translucent element leads to ARGB4444 pixels, the one path that the opaque colours above do
  // not reach.
  Image* translucent = Image::createRGBImage(intArray({0x80123456, 0xFF000000}), 2, 1, true);
  EXPECT_EQ(argbOf(translucent), (Pixels{0x88113355, 0xFF000000}));
}

}  // namespace
}  // namespace lcdui
