// javax_microedition_lcdui_Image: a rectangle of pixels in one of five storage types,
// kept in an array of the data heap.
//
//   type 0  RGB565, opaque               ShortArray, rows padded to whole 32-bit words
//   type 1  RGB565, 0xF81F transparent   as type 0
//   type 2  ARGB4444                     as type 0
//   type 3  8-bit palette indices        ByteArray: extra bytes, then width x height, + 1
//   4 and up 4-bit indices, two a byte   ByteArray: extra bytes, then height x stride, + 1
//
// Images are made from a size (mutable, type 0, black), from PNG bytes, a stream or a
// named resource (PngImageDecoder), from ARGB ints (createRGBImage) and from a region of
// another image. The pixel rules are the raster core's (platform/lcdui/raster): every
// operation fetches the array's data into a raster::PixelSurface right before the raster
// call (surface()), never across an allocation, since any allocation may move the data.
//
// Failed checks log their line with the call trace and carry on; nothing here throws
// except what a stream given to createImage(InputStream) raises, which stays pending.
#pragma once

#include <cstdint>

#include "platform/lcdui/raster/Raster.h"
#include "runtime/core/Array.h"
#include "runtime/core/Object.h"

class String;
class java_io_InputStream;
class javax_microedition_lcdui_Graphics;

class javax_microedition_lcdui_Image : public Object {
  KM_CLASS(javax_microedition_lcdui_Image, cid::javax_microedition_lcdui_Image, Object)
  KM_REFS(javax_microedition_lcdui_Image, pixels)
 public:
  Array* pixels;        // ShortArray (types 0-2) or ByteArray (types 3 and up), or null
  int32_t width;        // pixels a row
  int32_t height;       // rows
  int32_t stride;       // bytes from one row to the next
  uint8_t mutableImage;  // 1 when a Graphics may draw on it
  int32_t m_pixelType;
  // Palette types: bytes in front of the indices. They hold the palette, RGB565
  // words in host order (extra / 2 entries); no palette image is drawn.
  int32_t paletteBytes;

  // Image(): no pixels, size 0, not mutable, type 0.
  void init() { Object::init(); }
  // Image(width, height, typeWord, extra): initPixels.
  void init(int32_t w, int32_t h, int32_t typeWord, int32_t extra);
  // Stores the type (typeWord without raster::kMutableBit), stride, a new zero-filled
  // array and the size; the mutable bit makes the image mutable (a type other than 0
  // logs "imagetype" and is made mutable all the same). A negative size reaches the
  // array classes, which log it and keep no data.
  void initPixels(int32_t w, int32_t h, int32_t typeWord, int32_t extra);

  // Virtual operations after the six Object ones, in this order.
  // A new Graphics on the image; an immutable image logs "!mutable" and gets one too.
  virtual javax_microedition_lcdui_Graphics* getGraphics();
  virtual int32_t getWidth() { return width; }
  virtual int32_t getHeight() { return height; }

  bool isMutable() const { return mutableImage != 0; }

  // The pixels as 16-bit words; any other array logs an empty line and answers null.
  ShortArray* getPixelArray();
  // Only for ShortArray pixels: type 0, or 1 when any word (row padding included) is
  // the colour key 0xF81F.
  void applyColorKey();

  // ARGB ints of the pixels (x .. x + w, y .. y + h) at
  // argb[offset + row * scanlength + column]; see raster::getRGB for the checks.
  void getRGB(IntArray* argb, int32_t offset, int32_t scanlength, int32_t x, int32_t y,
              int32_t w, int32_t h);

  // A view of the pixels for one raster call: valid until the next allocation. No
  // pixels (null) when the array is missing, freed or shorter than the rows.
  raster::PixelSurface surface() const;

  // ---- creation ---------------------------------------------------------------------
  // Mutable, type 0, every pixel 0 (black).
  static javax_microedition_lcdui_Image* createImage(int32_t w, int32_t h);
  // PNG bytes data[offset .. offset + length). Null for a null array, a range outside
  // the array ("createImage OOB") and a PNG that is refused (too large); a PNG that
  // cannot be decoded gives an image of its header's size, all pixels 0.
  static javax_microedition_lcdui_Image* createImage(ByteArray* data, int32_t offset,
                                                     int32_t length);
  // Reads the stream while available() answers 1 or more, 512 bytes at a time, then
  // decodes the bytes. The stream is not closed. Null when an exception is pending
  // after available() or read() (it stays pending).
  static javax_microedition_lcdui_Image* createImage(java_io_InputStream* stream);
  // The resource of that name through the resource archive; null when there is none.
  static javax_microedition_lcdui_Image* createImage(String* name);
  // A new mutable type 0 image of w x h (h x w for transforms 4-7) with the region
  // drawn by drawRegion(source, x, y, w, h, transform, 0, 0, TOP | LEFT); transparent
  // source pixels stay black.
  static javax_microedition_lcdui_Image* createImage(javax_microedition_lcdui_Image* source,
                                                     int32_t x, int32_t y, int32_t w, int32_t h,
                                                     int32_t transform);
  // The first width x height ints of rgb: type 2 when processAlpha and some element is
  // translucent, else type 0 (type 1 when processAlpha leaves a key pixel). Not
  // mutable. Null after a failed check ("createRGBImage rgbData", "createRGBImage
  // width, height", "createRGBImage length").
  static javax_microedition_lcdui_Image* createRGBImage(IntArray* rgb, int32_t width,
                                                        int32_t height, bool processAlpha);
};

// The elements of a live int array for a raster call (valid until the next allocation)
// and their count: null for a null or freed array, a non-null address for an empty one
// so that the raster core reports its length rather than a missing array.
struct IntElements {
  int32_t* data;
  int64_t length;
  static IntElements of(IntArray* a);
};
