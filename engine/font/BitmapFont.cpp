/*
 * Checks packed glyph bitmaps once, then decodes and draws them one character at a time. load must
 * succeed first; until then the drawing methods find no glyph. Its size checks are what lets field
 * read glyph bytes without bounds tests. drawChar decodes into the font's scratch buffer on each
 * call, drawCharCached keeps images in a cache in the static store that the fonts share, and
 * drawCharPixels bypasses both and draws single points.
 */
#include "engine/font/BitmapFont.h"

#include <algorithm>

#include "engine/draw/DrawSupport.h"
#include "engine/draw/OffscreenTarget.h"
#include "platform/lcdui/javax_microedition_lcdui_Graphics.h"
#include "platform/lcdui/javax_microedition_lcdui_Image.h"
#include "runtime/core/Class.h"
#include "runtime/core/Log.h"
#include "runtime/core/StaticClass.h"
#include "runtime/lang/String.h"

using Graphics = javax_microedition_lcdui_Graphics;
using Image = javax_microedition_lcdui_Image;

namespace {

// The constructor of the one object below runs during C++ static initialisation, so the reference
// words and the start-up routine are registered without a call from elsewhere.
struct Registrar {
  Registrar() {
    StaticClass::declareReferenceWords(
        {BitmapFont::kCacheImagesWord, BitmapFont::kCacheCharsWord, BitmapFont::kCacheKeysWord});
    StaticClass::registerInitializer(5, &BitmapFont::staticInit);
  }
} registrar;

StaticClass* statics() { return StaticClass::getInstance(); }

bool refuse(const char* why) {
  Log::print("BitmapFont::load: %s", why);
  return false;
}

}  // namespace

// ---- construction, statics, loading -----------------------------------------------------------

void BitmapFont::init() {
  Object::init();
  StaticClass* s = statics();
  // The first font after start-up gets number 1. The number goes into the cache keys, which keeps
  // the glyphs of different fonts apart in the shared cache.
  instanceNumber = drawsupport::add(s->getInt(kInstanceCounterWord), 1);
  s->setInt(kInstanceCounterWord, instanceNumber);
}

void BitmapFont::staticInit() {
  StaticClass* s = statics();
  if (!s) return;
  s->setInt(kInstanceCounterWord, 0);
  s->setInt(kCacheSizeWord, 0);
  s->setInt(kCacheNextWord, 0);
  for (int word : {kCacheImagesWord, kCacheCharsWord, kCacheKeysWord}) s->setRef(word, nullptr);
}

void BitmapFont::setGlyphCacheSize(int32_t slots) {
  StaticClass* s = statics();
  slots = std::max(slots, 0);
  // The size drops to 0 before the arrays go and returns only when all three new ones exist.
  // drawCharCached tests the size alone, so it must never be positive while an array is missing.
  s->setInt(kCacheSizeWord, 0);
  s->setInt(kCacheNextWord, 0);
  for (int word : {kCacheImagesWord, kCacheCharsWord, kCacheKeysWord}) s->setRef(word, nullptr);
  if (slots == 0) return;
  ObjectArray* images = ObjectArray::newArray(slots);
  s->setRef(kCacheImagesWord, images);
  CharArray* chars = CharArray::newArray(slots);
  s->setRef(kCacheCharsWord, chars);
  IntArray* keys = IntArray::newArray(slots);
  s->setRef(kCacheKeysWord, keys);
  if (images && chars && keys) s->setInt(kCacheSizeWord, slots);
}

// Every check and the allocation come before the first field is assigned, which is why a refused
// load leaves an earlier font usable.
bool BitmapFont::load(String* chars, ByteArray* widthBytes, ObjectArray* glyphBits, int32_t rows,
                      int32_t bitsPerPixel, int32_t space) {
  if (!chars || !widthBytes || !glyphBits) return refuse("no characters, widths or glyphs");
  const int32_t count = chars->length();
  if (widthBytes->length < count || glyphBits->length < count)
    return refuse("fewer widths or glyphs than characters");
  if (rows < 1) return refuse("height below 1");
  int32_t shift = -1;  // log2 of bitsPerPixel
  for (int32_t k = 0; k < 4; ++k)
    if (bitsPerPixel == 1 << k) shift = k;
  if (shift < 0) return refuse("bits per pixel not 1, 2, 4 or 8");
  int64_t largest = 0;
  for (int32_t i = 0; i < count; ++i) {
    // The mask reads the signed byte as 0 to 255, so widths above 127 work.
    const int64_t pixels = int64_t{ByteArray::get(widthBytes, i) & 0xFF} * rows;
    Object* bits = ObjectArray::get(glyphBits, i);
    // Rows follow each other without padding; only the glyph's end is rounded up to a whole byte.
    // A 5 pixel wide glyph of 12 rows at 2 bits needs 120 bits, or 15 bytes.
    if (!bits || !Class::instanceOf(bits, cid::ByteArray) ||
        static_cast<ByteArray*>(bits)->length < (pixels * bitsPerPixel + 7) / 8) {
      Log::print("BitmapFont::load: glyph %d does not hold %lld pixels", i,
                 static_cast<long long>(pixels));
      return false;
    }
    largest = std::max(largest, pixels);
  }
  if (largest > INT32_MAX) return refuse("glyphs too large");
  // Sized for the largest glyph, so one buffer serves every character of the font.
  IntArray* pixelBuffer = IntArray::newArray(static_cast<int32_t>(largest));
  if (!pixelBuffer) return refuse("no memory for the glyph buffer");
  characters = chars;
  widths = widthBytes;
  glyphs = glyphBits;
  scratch = pixelBuffer;
  height = rows;
  spaceWidth = space;
  bitShift = shift;
  // At 2 bits per pixel the shift is 1, giving 4 pixels per byte (shift 2), a pixel mask of 3 and
  // a value mask of 3.
  pixelsPerByteShift = 3 - shift;
  pixelMask = (1 << pixelsPerByteShift) - 1;
  valueMask = (1 << bitsPerPixel) - 1;
  loaded = 1;
  return true;
}

// ---- measuring and decoding -------------------------------------------------------------------

int32_t BitmapFont::indexOf(uint16_t c) { return characters ? characters->indexOf(c) : -1; }

// Matches the advance of drawCharChecked, which treats space and '|' the same way. drawChar looks
// both up as ordinary glyphs instead.
int32_t BitmapFont::charWidth(uint16_t c) {
  if (c == ' ') return spaceWidth;
  if (c == '|') return 0;
  const int32_t i = indexOf(c);
  return i < 0 ? 0 : glyphWidth(i);
}

int32_t BitmapFont::field(const int8_t* bits, int32_t p) const {
  const uint32_t byte = static_cast<uint8_t>(bits[p >> pixelsPerByteShift]);
  // For pixel 5 at 2 bits, the byte is 5 >> 2 = 1 and the position (5 & 3) << 1 = 2, so the byte
  // is shifted right by 8 - 2 - 2 = 4 and masked with 3.
  const int32_t position = (p & pixelMask) << bitShift;  // from the high end
  return static_cast<int32_t>(byte >> (8 - (1 << bitShift) - position)) & valueMask;
}

int32_t BitmapFont::colourOf(int32_t value) const {
  if (value == 1) return colour;
  // With the outline off, values of 2 and above fall through to 0 and stay transparent.
  if (value >= 2 && outlineEnabled) return outlineColour;
  return 0;
}

void BitmapFont::decodeGlyph(int32_t index, IntArray* out) {
  if (!loaded || index < 0 || !characters || index >= characters->length()) {
    Log::print("BitmapFont::decodeGlyph: no glyph %d", index);
    return;
  }
  // Cannot overflow for a loaded glyph, since load refused fonts whose largest glyph exceeds the
  // int range.
  const int32_t n = glyphWidth(index) * height;
  if (!drawsupport::holds(out, n)) return;
  auto* bits = static_cast<ByteArray*>(ObjectArray::get(glyphs, index));
  const int8_t* b = bits->elements();
  int32_t* px = out->elements();
  for (int32_t p = 0; p < n; ++p) px[p] = colourOf(field(b, p));
}

int32_t BitmapFont::drawableIndex(uint16_t c) { return loaded ? indexOf(c) : -1; }

// ---- drawing ------------------------------------------------------------------------------------

int32_t BitmapFont::drawChar(Graphics* g, uint16_t c, int32_t x, int32_t y) {
  const int32_t i = drawableIndex(c);
  if (i < 0) return 0;
  const int32_t w = glyphWidth(i);
  if (w == 0) return 0;
  decodeGlyph(i, scratch);
  OffscreenTarget::drawRGB(g, scratch, 0, w, x, y, w, height, true, true, 0);
  return w;
}

int32_t BitmapFont::drawCharChecked(Graphics* g, uint16_t c, int32_t x, int32_t y) {
  if (c == ' ') return spaceWidth;
  if (c == '|') return 0;
  return drawChar(g, c, x, y);
}

int32_t BitmapFont::drawCharCached(Graphics* g, uint16_t c, int32_t x, int32_t y) {
  StaticClass* s = statics();
  const int32_t size = s->getInt(kCacheSizeWord);
  // Without a cache the glyph is decoded afresh on every call.
  if (size <= 0) return drawChar(g, c, x, y);
  const int32_t i = drawableIndex(c);
  if (i < 0) return 0;
  const int32_t w = glyphWidth(i);
  if (w == 0) return 0;
  ObjectArray* images = s->getObject<ObjectArray>(kCacheImagesWord);
  CharArray* chars = s->getObject<CharArray>(kCacheCharsWord);
  IntArray* keys = s->getObject<IntArray>(kCacheKeysWord);
  // Style sits in the low 8 bits and the font's number above it: style 1 in font 3 gives 1 + 768 =
  // 769.
  const int32_t key = style | drawsupport::shl(instanceNumber, 8);
  for (int32_t slot = 0; slot < size; ++slot) {
    Object* image = ObjectArray::get(images, slot);
    // The image is tested first because an empty slot has none, whatever its character and key
    // entries hold.
    if (image && CharArray::get(chars, slot) == c && IntArray::get(keys, slot) == key) {
      OffscreenTarget::drawImage(g, static_cast<Image*>(image), x, y, raster::TOP | raster::LEFT);
      return w;
    }
  }
  // Slots are refilled in turn, so with 4 slots the fifth miss replaces the first image, even if
  // that one was just used.
  const int32_t slot = s->getInt(kCacheNextWord) % size;
  s->setInt(kCacheNextWord, (slot + 1) % size);
  decodeGlyph(i, scratch);
  Image* image = Image::createRGBImage(scratch, w, height, true);
  ObjectArray::set(images, slot, image);
  CharArray::set(chars, slot, c);
  IntArray::set(keys, slot, key);
  // When no image could be made, the slot stays empty and a later call tries again; the advance is
  // still answered, so following text keeps its place.
  if (image) OffscreenTarget::drawImage(g, image, x, y, raster::TOP | raster::LEFT);
  return w;
}

int32_t BitmapFont::drawCharPixels(Graphics* g, uint16_t c, int32_t x, int32_t y) {
  const int32_t i = drawableIndex(c);
  if (i < 0 || !nullCheck(g)) return 0;
  const int32_t w = glyphWidth(i);
  const uint32_t saved = g->colour;
  auto* bits = static_cast<ByteArray*>(ObjectArray::get(glyphs, i));
  // 0 works as "no colour set yet" because pixels of value 0 are skipped, so the first visible
  // pixel sets the colour and later ones do so only on a change.
  int32_t current = 0;
  for (int32_t row = 0; row < height; ++row) {
    for (int32_t col = 0; col < w; ++col) {
      const int32_t argb = colourOf(field(bits->elements(), row * w + col));
      if (argb == 0) continue;
      if (argb != current) g->setColor(argb);
      current = argb;
      const int32_t px = drawsupport::add(x, col), py = drawsupport::add(y, row);
      g->drawLine(px, py, px, py);
    }
  }
  // Puts back the caller's colour, which setColor above may have replaced.
  g->colour = saved;
  return w;
}
