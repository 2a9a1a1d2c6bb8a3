// Level object lists, the first entry of a level pack: records one after
// the other up to the end of the entry, no header, no terminator. Each
// record is its parameter count n (a signed byte) and n parameters, s16
// little-endian. Parameter 0 is the actor type, 1 the id, 2 x, 3 y (depth on
// auto-scroll levels), 5 the starting animation, 6 the flags; the rest mean
// what the type makes of them. The game reads at most 30 parameters a record.
//
// The text form (one record a line, '#' starts a comment) names parameters:
//
//   type=2 id=7 x=960 y=336 anim=2 flags=0 p7=0 p12=96 p13=144 n=15
//
// type, id, x, y, mode (4), anim (5) and flags (6) or pN for any N; a name
// left out is 0, and n (the count written) is one past the highest
// parameter named unless given.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kit {

constexpr int kMaxObjectParams = 30;

struct ObjectRecord {
  std::vector<int32_t> params;  // n values, each -32768..32767
  int line = 0;                 // the text line it came from (0: made in code)
};

// The entry's bytes. Throws kit::Error for a record of more than 127
// parameters or a value outside s16.
std::vector<uint8_t> encodeObjectList(const std::vector<ObjectRecord>& records);

// The records of the text form; kit::Error names the line of a bad one.
std::vector<ObjectRecord> parseObjectList(std::string_view text);

// The records of an entry as the game walks it; a cut-short last record
// keeps what it has.
std::vector<ObjectRecord> decodeObjectList(const std::vector<uint8_t>& bytes);

}  // namespace kit
