// BitmapFont: a font of packed glyph bitmaps drawn in one colour, with an
// optional second (outline) colour. The engine offers it; the game itself
// draws its text with sprite fonts and never makes one.
//
//   BitmapFont* f = newObject<BitmapFont>();
//   f->load(chars, widths, glyphs, 12, 2, 4);   // 12 rows, 2 bits a pixel, space 4
//   f->setColor(0xFFFFFF);
//   f->setOutlineColor(0x000000);
//   x += f->drawChar(g, 'A', x, y);
//
// Glyph data: one ByteArray per character of `chars`, its width (a byte of
// `widths`) x height pixels row by row, each pixel a field of bitsPerPixel
// bits (1, 2, 4 or 8), the first pixel in the high bits of the first byte.
// A field of 1 is the main colour, 2 or more the outline colour (when the
// outline is on), 0 transparent.
//
// Class statics in static-store words 450-455: the instance counter and the
// glyph image cache, whose size is 0 after start-up (the cache is then not
// used: drawCharCached draws as drawChar does) until setGlyphCacheSize.
#pragma once

#include <cstdint>

#include "runtime/core/Array.h"
#include "runtime/core/Object.h"

class String;
class javax_microedition_lcdui_Graphics;

class BitmapFont : public Object {
  KM_CLASS(BitmapFont, cid::BitmapFont, Object)
  KM_REFS(BitmapFont, characters, widths, glyphs, scratch)

 public:
  using Graphics = javax_microedition_lcdui_Graphics;

  // ---- static-store words --------------------------------------------------------------
  static constexpr int kInstanceCounterWord = 450;
  static constexpr int kCacheSizeWord = 451;    // slots of the glyph image cache
  static constexpr int kCacheNextWord = 452;    // the slot the next miss fills
  static constexpr int kCacheImagesWord = 453;  // ObjectArray of Images
  static constexpr int kCacheCharsWord = 454;   // CharArray: the character per slot
  static constexpr int kCacheKeysWord = 455;    // IntArray: style | instance number << 8
  // Words 456-459 are free.

  // ---- fields ------------------------------------------------------------------------------
  int32_t instanceNumber;
  int32_t height;
  int32_t colour;         // ARGB, alpha 0xFF
  int32_t outlineColour;  // ARGB, alpha 0xFF
  int32_t spaceWidth;
  int8_t outlineEnabled;
  int8_t loaded;
  int32_t style;
  String* characters;
  ByteArray* widths;
  ObjectArray* glyphs;  // ByteArray per character
  // The bit layout: pixels per byte as a shift, the pixel index mask inside
  // a byte, the field's value mask and its width as a shift.
  int32_t pixelsPerByteShift;
  int32_t pixelMask;
  int32_t valueMask;
  int32_t bitShift;
  IntArray* scratch;  // decoded pixels of one glyph

  // Fields cleared, not loaded, instance number = ++counter.
  void init();
  // The class statics: counter 0, an empty cache of size 0. Order 5 of the
  // static start-up.
  static void staticInit();
  // A cache of `slots` glyph images shared by every font (0: none).
  static void setGlyphCacheSize(int32_t slots);

  // Takes the glyphs of `chars` (see the top of this file). False, with a log
  // line "BitmapFont::load: ...", when something does not fit; the font then
  // stays as it was.
  bool load(String* chars, ByteArray* widths, ObjectArray* glyphs, int32_t height,
            int32_t bitsPerPixel, int32_t spaceWidth);

  void setColor(int32_t rgb) { colour = rgb | static_cast<int32_t>(0xFF000000u); }
  // Also turns the outline on.
  void setOutlineColor(int32_t rgb) {
    outlineColour = rgb | static_cast<int32_t>(0xFF000000u);
    outlineEnabled = 1;
  }
  void setStyle(int32_t s) { style = s; }
  int32_t getHeight() { return height; }
  // The character's position in the font, or -1.
  int32_t indexOf(uint16_t c);

  // Space: the space width; '|': 0; a character the font does not hold: 0;
  // else its width.
  int32_t charWidth(uint16_t c);
  // The width x height pixels of glyph `index` into out: the main colour,
  // the outline colour or 0. A bad index or a short array is logged and out
  // is left alone.
  void decodeGlyph(int32_t index, IntArray* out);

  // Each draws the character with its top-left corner at (x, y) and answers
  // the advance (its width); nothing and 0 when the font is not loaded or
  // does not hold it.
  // Decoded and drawn as ARGB pixels with alpha through the sprite layer.
  int32_t drawChar(Graphics* g, uint16_t c, int32_t x, int32_t y);
  // Space: the space width, nothing drawn; '|': 0; else drawChar.
  int32_t drawCharChecked(Graphics* g, uint16_t c, int32_t x, int32_t y);
  // Through the glyph image cache: a miss fills the next slot (round robin)
  // with an image of the glyph.
  int32_t drawCharCached(Graphics* g, uint16_t c, int32_t x, int32_t y);
  // Pixel by pixel as one-point lines in the two colours; the Graphics'
  // colour is restored.
  int32_t drawCharPixels(Graphics* g, uint16_t c, int32_t x, int32_t y);

 private:
  int32_t glyphWidth(int32_t index) { return ByteArray::get(widths, index) & 0xFF; }
  // The field of pixel p of a glyph's bytes (already checked to hold it).
  int32_t field(const int8_t* bits, int32_t p) const;
  // The colour of a field: main, outline or 0.
  int32_t colourOf(int32_t value) const;
  // The index of a drawable character, or -1.
  int32_t drawableIndex(uint16_t c);
};
