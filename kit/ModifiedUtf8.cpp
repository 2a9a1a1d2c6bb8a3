/*
 * Converts text between UTF-8, UTF-16 and modified UTF-8, and writes it as a byte count followed
 * by the encoded bytes. UTF-8 input is first checked strictly and turned into UTF-16 units, which
 * are then encoded one at a time. Bad input or text that is too long throws Error before anything
 * reaches the writer.
 */
#include "kit/ModifiedUtf8.h"

namespace kit {

namespace {

[[noreturn]] void badUtf8(size_t at, const char* what) {
  throw Error("invalid UTF-8 at byte " + std::to_string(at) + ": " + what);
}

}  // namespace

std::vector<uint8_t> encodeModifiedUtf8(std::u16string_view units) {
  std::vector<uint8_t> out;
  out.reserve(units.size());
  for (char16_t u : units) {
    // Units are encoded singly, so a surrogate pair becomes two three-byte groups: U+1F600 (D83D
    // DE00) gives ED A0 BD ED B8 80.
    if (u >= 0x0001 && u <= 0x007F) {
      out.push_back(static_cast<uint8_t>(u));
    } else if (u <= 0x07FF) {  // U+0000 falls here too: C0 80
      out.push_back(static_cast<uint8_t>(0xC0 | (u >> 6)));
      out.push_back(static_cast<uint8_t>(0x80 | (u & 0x3F)));
    } else {
      out.push_back(static_cast<uint8_t>(0xE0 | (u >> 12)));
      out.push_back(static_cast<uint8_t>(0x80 | ((u >> 6) & 0x3F)));
      out.push_back(static_cast<uint8_t>(0x80 | (u & 0x3F)));
    }
  }
  return out;
}

std::u16string utf8ToUtf16(std::string_view text) {
  std::u16string out;
  out.reserve(text.size());
  size_t i = 0;
  while (i < text.size()) {
    uint32_t b = static_cast<uint8_t>(text[i]);
    if (b < 0x80) {
      out.push_back(static_cast<char16_t>(b));
      ++i;
      continue;
    }
    size_t extra;
    uint32_t cp, min;
    // C0 and C1 are left out because they could only start overlong forms of values below 0x80.
    if (b >= 0xC2 && b <= 0xDF) {
      extra = 1, cp = b & 0x1F, min = 0x80;
    } else if (b >= 0xE0 && b <= 0xEF) {
      extra = 2, cp = b & 0x0F, min = 0x800;
    } else if (b >= 0xF0 && b <= 0xF4) {
      extra = 3, cp = b & 0x07, min = 0x10000;
    } else {
      badUtf8(i,
              b >= 0x80 && b <= 0xBF ? "continuation byte without a lead byte" : "bad lead byte");
    }
    // Guards the reads of text[i + k] below: a three-byte lead with two bytes left has 2 <= 2 and
    // throws.
    if (text.size() - i <= extra) badUtf8(i, "sequence cut short");
    for (size_t k = 1; k <= extra; ++k) {
      uint32_t c = static_cast<uint8_t>(text[i + k]);
      if ((c & 0xC0) != 0x80) badUtf8(i, "missing continuation byte");
      cp = (cp << 6) | (c & 0x3F);
    }
    // Catches what the lead byte alone can't show: E0 80 80 decodes to 0, below its minimum of
    // 0x800.
    if (cp < min) badUtf8(i, "overlong form");
    if (cp >= 0xD800 && cp <= 0xDFFF) badUtf8(i, "encoded surrogate");
    if (cp > 0x10FFFF) badUtf8(i, "value above U+10FFFF");
    if (cp >= 0x10000) {
      // For U+1F600 this leaves 0xF600: the top bits 0x3D give D83D and the low ten bits 0x200
      // give DE00.
      cp -= 0x10000;
      out.push_back(static_cast<char16_t>(0xD800 | (cp >> 10)));
      out.push_back(static_cast<char16_t>(0xDC00 | (cp & 0x3FF)));
    } else {
      out.push_back(static_cast<char16_t>(cp));
    }
    i += extra + 1;
  }
  return out;
}

void writeUtf(ByteWriter& out, std::u16string_view units) {
  std::vector<uint8_t> bytes = encodeModifiedUtf8(units);
  // The limit applies to encoded bytes, not units, since that is the number be16 stores.
  if (bytes.size() > kMaxUtfBytes) {
    throw Error("text of " + std::to_string(bytes.size()) + " bytes of modified UTF-8 is over " +
                "the limit of " + std::to_string(kMaxUtfBytes));
  }
  out.be16(static_cast<uint32_t>(bytes.size()));
  out.bytes(bytes);
}

void writeUtf(ByteWriter& out, std::string_view utf8) { writeUtf(out, utf8ToUtf16(utf8)); }

}  // namespace kit
