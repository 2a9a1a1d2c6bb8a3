// Text packs: the strings of one pack slot, as one entry of a resource pack.
// Little-endian:
//
//   slot       u8, 0..31
//   count C    32-bit
//   ends       C x 32-bit: the end of string i within the data (its start is
//              the end of string i - 1, or 0)
//   data       the string bytes back to back (UTF-8 for the game's texts)
//
// The game addresses string i of slot s by its text id s << 10 | i; a slot
// holds at most 1024 strings.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace kit {

// The text pack of `strings` (bytes as they are) for `slot`. Throws
// kit::Error for a slot above 31, more than 1024 strings or data over 2 GB.
std::vector<uint8_t> buildTextPack(int slot, const std::vector<std::string>& strings);

// The fields written exactly as given, for packs the game must refuse: any
// slot byte, a count that need not match the ends, ends in any order.
std::vector<uint8_t> buildTextPackRaw(uint8_t slot, uint32_t count, const std::vector<uint32_t>& ends,
                                      const std::string& data);

}  // namespace kit
