/*
 * Creates the font objects, shares them through the static store and measures text with GDI. The
 * width methods end in one range check, which copies the units to native memory and measures the
 * copy through a short-lived DC. Construction reads the height and baseline through the same kind
 * of DC. The default font and the cached fonts are made on demand and stored only when the
 * allocation worked, so a failed request is tried again the next time.
 */
#include "platform/lcdui/javax_microedition_lcdui_Font.h"

#include <new>

#include "runtime/core/Application.h"
#include "runtime/core/Array.h"
#include "runtime/core/Exceptions.h"
#include "runtime/core/Log.h"
#include "runtime/core/ObjectManager.h"
#include "runtime/core/StaticClass.h"
#include "runtime/lang/String.h"
#include "runtime/lang/java_lang_Integer.h"
#include "runtime/util/java_util_Hashtable.h"
#include "wince/gdi.h"

using Font = javax_microedition_lcdui_Font;

KM_INSTANCE_FACTORY(javax_microedition_lcdui_Font);

namespace {

// The font words hold runtime objects: declared before any start-up.
const struct Registrar {
  // Runs during static initialisation, because the store has to know that these two words hold
  // references before either is used.
  Registrar() { StaticClass::declareReferenceWords({Font::kDefaultFontWord, Font::kFontCacheWord}); }
} registrar;

// The cache's first size.
constexpr int32_t kCacheCapacity = 4;

// The width of units[offset .. offset + len) of a text of `length` units; see
// substringWidth for the checks.
int32_t widthOfRange(const uint16_t* units, int64_t length, int32_t offset, int32_t len) {
  if (len <= 0) return 0;
  // The sum is taken in 64 bits: offset 2147483647 with len 1 gives 2147483648, which fails the
  // test instead of wrapping to a negative number that would pass.
  if (offset < 0 || int64_t{offset} + len > length) {
    Log::print("substringWidth OOB");
    Application::logCallTrace();
    return 0;
  }
  return lcdui::measureText(lcdui::GdiText(units + offset, len));
}

}  // namespace

// ---- GDI helpers -----------------------------------------------------------------------------

namespace lcdui {

GdiText::GdiText(const uint16_t* units, int32_t count) {
  if (count <= 0 || !units) return;
  units_.reset(new (std::nothrow) wchar_t[static_cast<size_t>(count)]);
  if (!units_) return;
  for (int32_t i = 0; i < count; ++i) units_[i] = static_cast<wchar_t>(units[i]);
  // The count is set last, after the copy. If the allocation fails it stays 0, and measureText
  // then answers 0 without touching the null data.
  count_ = count;
}

SystemFontDc::SystemFontDc() {
  dc_ = CreateCompatibleDC(nullptr);
  if (dc_) previousFont_ = SelectObject(dc_, GetStockObject(SYSTEM_FONT));
}

SystemFontDc::~SystemFontDc() {
  if (!dc_) return;
  // The DC gets its first font back before it is deleted. The system font is a stock object and
  // needs no deletion.
  if (previousFont_) SelectObject(dc_, previousFont_);
  DeleteDC(dc_);
}

int32_t measureText(const GdiText& text) {
  if (text.size() == 0) return 0;
  SystemFontDc dc;
  SIZE extent{0, 0};
  // With a null fit pointer GDI ignores the maximum extent, so the 0 passed for it doesn't limit
  // the width.
  if (!dc.get() ||
      !GetTextExtentExPointW(dc.get(), text.data(), text.size(), 0, nullptr, nullptr, &extent))
    return 0;
  return extent.cx;
}

}  // namespace lcdui

// ---- construction and metrics ----------------------------------------------------------------

void Font::init(int32_t faceValue, int32_t styleValue, int32_t sizeValue) {
  Object::init();
  face = faceValue;
  style = styleValue;
  size = sizeValue;
  // These zeros are what the font keeps when initMetrics returns early for want of a DC.
  baseline = 0;
  height = 0;
  initMetrics(faceValue, styleValue, sizeValue);
}

void Font::initMetrics(int32_t faceValue, int32_t styleValue, int32_t sizeValue) {
  lcdui::SystemFontDc dc;
  if (!dc.get()) return;
  TEXTMETRICW metrics{};
  GetTextMetricsW(dc.get(), &metrics);
  face = faceValue;
  style = styleValue;
  size = sizeValue;
  height = metrics.tmHeight;
  baseline = metrics.tmAscent;
}

// ---- widths ------------------------------------------------------------------------------------

int32_t Font::substringWidth(String* str, int32_t offset, int32_t len) {
  // The length is tested before the string, so a null string with len 0 answers 0 without reaching
  // the null check. charsWidth tests its array first.
  if (len <= 0) return 0;
  if (!nullCheck(str)) return 0;
  return widthOfRange(str->units(), str->length(), offset, len);
}

int32_t Font::stringWidth(String* str) {
  if (!nullCheck(str)) return 0;
  return substringWidth(str, 0, str->length());
}

int32_t Font::charWidth(uint16_t ch) { return widthOfRange(&ch, 1, 0, 1); }

int32_t Font::charsWidth(CharArray* chars, int32_t offset, int32_t length) {
  if (!nullCheck(chars)) return 0;
  return widthOfRange(chars->elements(), chars->length, offset, length);
}

// ---- the default font and the cache --------------------------------------------------------

Font* Font::getDefaultFont() {
  StaticClass* statics = StaticClass::getInstance();
  if (!statics) return nullptr;
  // The store's reference is what makes later calls return this same object.
  Font* font = statics->getObject<Font>(kDefaultFontWord);
  if (!font) {
    font = newObject<Font>(FACE_SYSTEM, STYLE_PLAIN, SIZE_MEDIUM);
    if (font) statics->setRef(kDefaultFontWord, font);
  }
  return font;
}

Font* Font::getFont(int32_t specifier) {
  if (specifier != FONT_STATIC_TEXT && specifier != FONT_INPUT_TEXT) {
    throwNew(cid::java_lang_IllegalArgumentException);
    return nullptr;
  }
  return getDefaultFont();
}

Font* Font::getFont(int32_t faceValue, int32_t styleValue, int32_t sizeValue) {
  StaticClass* statics = StaticClass::getInstance();
  if (!statics) return nullptr;
  auto* cache = statics->getObject<java_util_Hashtable>(kFontCacheWord);
  if (!cache) {
    cache = newObject<java_util_Hashtable>(kCacheCapacity);
    if (!cache) return nullptr;
    statics->setRef(kFontCacheWord, cache);
  }
  // The named constants use separate bits, so the OR keeps them apart: monospace 32, bold 1 and
  // large 16 give key 49.
  auto* key = newObject<java_lang_Integer>(faceValue | styleValue | sizeValue);
  if (!key) return nullptr;
  Object* cached = cache->get(key);
  // A miss, or an entry of another class, falls through to a new font that is put under the same
  // key.
  if (cached && cached->classId() == cid::javax_microedition_lcdui_Font)
    return static_cast<Font*>(cached);
  Font* font = newObject<Font>(faceValue, styleValue, sizeValue);
  if (font) cache->put(key, font);
  return font;
}
