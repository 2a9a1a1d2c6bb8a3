// Runtime texts to and from native text.
#include "platform/io/NativeText.h"

#include <vector>

#include "runtime/lang/String.h"
#include "wince/msgbox.h"

namespace io_text {

// Converts runtime Strings to wide text and UTF-8 and back. wideOf copies unit by unit and leaves
// surrogate pairs as two characters, which utf8Of passes on to wince::toUtf8; stringOf splits
// large characters into pairs again. A null or freed String reads as empty, and startsWith answers
// false for it.
std::wstring wideOf(String* s) {
  if (!s || s->header.isFreed()) return {};
  const uint16_t* units = s->units();
  return std::wstring(units, units + s->length());
}

String* stringOf(std::wstring_view text) {
  std::vector<uint16_t> units;
  units.reserve(text.size());
  for (wchar_t c : text) {
    const auto v = static_cast<uint32_t>(c);
    if (v > 0xFFFF && v <= 0x10FFFF) {
      // U+1F600 less 0x10000 is 0xF600: the upper bits give 0xD83D, the lower ten 0xDE00.
      units.push_back(static_cast<uint16_t>(0xD800 + ((v - 0x10000) >> 10)));
      units.push_back(static_cast<uint16_t>(0xDC00 + ((v - 0x10000) & 0x3FF)));
    } else {
      units.push_back(static_cast<uint16_t>(v > 0xFFFF ? 0xFFFD : v));
    }
  }
  // An empty vector's data() may be null, so an empty text passes this address with length 0.
  static const uint16_t kNone = 0;
  return String::fromUnits(units.empty() ? &kNone : units.data(),
                           static_cast<int32_t>(units.size()));
}

std::string utf8Of(String* s) { return wince::toUtf8(wideOf(s)); }

bool startsWith(String* s, std::string_view prefix) {
  if (!s || s->header.isFreed() || s->length() < static_cast<int32_t>(prefix.size())) return false;
  const uint16_t* units = s->units();
  for (size_t i = 0; i < prefix.size(); ++i)
    if (units[i] != static_cast<unsigned char>(prefix[i])) return false;
  return true;
}

}  // namespace io_text
