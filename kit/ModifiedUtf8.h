// Text in the form a Java data output stream writes with writeUTF: every
// UTF-16 unit on its own as one to three bytes, U+0000 as the two bytes C0 80
// (so no zero byte appears), a character above U+FFFF as its two surrogates of
// three bytes each; in front, the byte length as an unsigned 16-bit number.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "kit/Bytes.h"

namespace kit {

// The longest text writeUtf can write, in bytes of modified UTF-8.
constexpr size_t kMaxUtfBytes = 65535;

// The modified UTF-8 bytes of `units`, without the length. Any unit is
// accepted, a lone surrogate too.
std::vector<uint8_t> encodeModifiedUtf8(std::u16string_view units);

// Standard UTF-8 to UTF-16. Malformed input (a stray or missing continuation
// byte, an overlong form, an encoded surrogate, a value above U+10FFFF) throws
// kit::Error that gives the byte offset.
std::u16string utf8ToUtf16(std::string_view text);

// writeUTF: the 2-byte big-endian length, then the bytes. Text longer than
// kMaxUtfBytes throws kit::Error and writes nothing.
void writeUtf(ByteWriter& out, std::u16string_view units);
// The same for UTF-8 text (converted with utf8ToUtf16).
void writeUtf(ByteWriter& out, std::string_view utf8);

}  // namespace kit
