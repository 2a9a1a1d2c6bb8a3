// javax_microedition_lcdui_Font: every font is the device's GDI system font. The face,
// style and size a caller asks for are stored and answered, but change neither the
// metrics nor the glyphs: every Font measures and draws alike.
//
// The default font (made on first use) and the cache of getFont(face, style, size) (a
// java_util_Hashtable keyed by a java_lang_Integer of face | style | size, made on first
// use) live in two reference words of the static store. Neither is locked: fonts are
// first asked for on one thread.
//
// Measuring makes a memory DC with the system font for every call; a DC that cannot
// be made measures 0. Nothing here logs a GDI failure.
#pragma once

#include <cstdint>
#include <memory>

#include "runtime/core/Object.h"

class CharArray;
class String;
struct HDC__;

namespace lcdui {

// UTF-16 units as the GDI stand-in takes them, one wchar_t a unit (a surrogate pair
// stays two units), copied into native memory so that no data-heap pointer is held
// while GDI works. Empty when the memory cannot be had.
class GdiText {
 public:
  GdiText(const uint16_t* units, int32_t count);
  const wchar_t* data() const { return units_.get(); }
  int32_t size() const { return count_; }

 private:
  std::unique_ptr<wchar_t[]> units_;
  int32_t count_ = 0;
};

// A memory DC with the stock system font selected, deleted on every way out. get() is
// null when no DC could be made.
class SystemFontDc {
 public:
  SystemFontDc();
  ~SystemFontDc();
  SystemFontDc(const SystemFontDc&) = delete;
  SystemFontDc& operator=(const SystemFontDc&) = delete;
  HDC__* get() const { return dc_; }

 private:
  HDC__* dc_ = nullptr;
  void* previousFont_ = nullptr;
};

// The system font's width of the text; 0 for an empty text or without a DC.
int32_t measureText(const GdiText& text);

}  // namespace lcdui

class javax_microedition_lcdui_Font : public Object {
  KM_CLASS(javax_microedition_lcdui_Font, cid::javax_microedition_lcdui_Font, Object)
 public:
  static constexpr int32_t FACE_SYSTEM = 0, FACE_MONOSPACE = 32, FACE_PROPORTIONAL = 64;
  static constexpr int32_t STYLE_PLAIN = 0, STYLE_BOLD = 1, STYLE_ITALIC = 2,
                           STYLE_UNDERLINED = 4;
  static constexpr int32_t SIZE_MEDIUM = 0, SIZE_SMALL = 8, SIZE_LARGE = 16;
  static constexpr int32_t FONT_STATIC_TEXT = 0, FONT_INPUT_TEXT = 1;

  // Static words (reference words of the store).
  static constexpr int kDefaultFontWord = 1169;  // Font: the default font, or null
  static constexpr int kFontCacheWord = 1170;    // java_util_Hashtable, or null

  int32_t face;      // as asked for
  int32_t style;     // as asked for
  int32_t size;      // as asked for
  int32_t baseline;  // tmAscent of the system font
  int32_t height;    // tmHeight of the system font

  // Font(face, style, size): stores the three, baseline and height 0, then initMetrics.
  void init(int32_t faceValue, int32_t styleValue, int32_t sizeValue);
  // Through a memory DC with the system font: stores face, style, size, tmHeight and
  // tmAscent; without a DC nothing is stored.
  void initMetrics(int32_t faceValue, int32_t styleValue, int32_t sizeValue);

  // The virtual operations after the six Object ones, in this order.
  virtual int32_t getSize() { return size; }
  virtual int32_t getHeight() { return height; }

  int32_t getFace() { return face; }
  int32_t getStyle() { return style; }
  bool isPlain() { return style == STYLE_PLAIN; }
  bool isBold() { return (style & STYLE_BOLD) != 0; }
  bool isItalic() { return (style & STYLE_ITALIC) != 0; }
  bool isUnderlined() { return (style & STYLE_UNDERLINED) != 0; }
  int32_t getBaselinePosition() { return baseline; }

  // The width of units offset .. offset + len - 1: 0 when len <= 0. A null String logs
  // "NullPointer"; a range outside the text logs "substringWidth OOB"; both answer 0.
  int32_t substringWidth(String* str, int32_t offset, int32_t len);
  int32_t stringWidth(String* str);
  int32_t charWidth(uint16_t ch);
  // The same checks as substringWidth, on the array's units.
  int32_t charsWidth(CharArray* chars, int32_t offset, int32_t length);

  // Font(0, 0, 0), made once; null when there is no memory for it.
  static javax_microedition_lcdui_Font* getDefaultFont();
  // FONT_STATIC_TEXT or FONT_INPUT_TEXT: the default font; any other specifier throws
  // java_lang_IllegalArgumentException and answers null.
  static javax_microedition_lcdui_Font* getFont(int32_t specifier);
  // The cached Font of face | style | size, made on the first request; the arguments
  // are not checked. The default font is not in the cache.
  static javax_microedition_lcdui_Font* getFont(int32_t faceValue, int32_t styleValue,
                                                int32_t sizeValue);
};
