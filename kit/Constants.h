// The constant-string file "/constants.bin": the literals of the converted
// code, constant 0 first. Big-endian, as a data output stream writes it:
//
//   count        signed 32-bit
//   count times  unsigned 16-bit byte length L, then L bytes of modified UTF-8
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kit {

// Throws kit::Error when a string is over the 65535-byte limit.
std::vector<uint8_t> buildConstants(const std::vector<std::u16string>& strings);
// The same for UTF-8 strings; malformed UTF-8 throws kit::Error naming the
// string's number.
std::vector<uint8_t> buildConstants(const std::vector<std::string>& strings);

// The text form that kmkit reads: UTF-8, one string a line. "\n" stands for a
// line feed and "\\" for a backslash; any other backslash, a backslash at the
// end of a line, or a carriage return before a line end throws kit::Error with
// the line number. The line feed after the last line is optional, so an empty
// text holds no string and a text of one line feed holds one empty string.
std::vector<std::string> parseConstantsText(std::string_view text);

}  // namespace kit
