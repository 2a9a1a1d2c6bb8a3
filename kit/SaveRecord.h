// The game's save record (game/flow/SaveData.h) as text: one "field value"
// a line, the fields named as SaveData's table names them.
//
//   # a save after two levels on difficulty 0
//   lastDifficulty 0
//   levelReached[0] 2
//   nextLevel[0] 2
//   storyScore[0][1] 1200
//   money 450
//   byte 300 7          # any byte by its offset (0-511), for records the game never writes
//
// A field not given is 0. Values are decimal or 0x hex and must fit the
// field (s8 -128..127, u8 0..255, s16, s32); `byte` takes -128..255.
// '#' starts a comment.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace kit {

// The 512 bytes of the text. Throws kit::Error ("line N: ...") for an
// unknown field, a value that does not fit, a field given twice or a line
// that is not "field value".
std::vector<uint8_t> buildSaveRecord(std::string_view text);

// One value by its name ("money", "nextLevel[2]", "storyScore[1][4]"). Throws
// kit::Error for a name that is not a field's or a value that does not fit.
void setSaveField(std::vector<uint8_t>& record, const std::string& name, int64_t value);
// The value the game reads there (0 for bytes the record does not hold).
int64_t saveField(std::span<const uint8_t> record, const std::string& name);

// The record as the text above: every field, one value a line, then notes
// (lines starting with '#') on a length other than 512, on unused bytes that
// are not 0 and on the values the game's load brings into range.
std::string formatSaveRecord(std::span<const uint8_t> record);

}  // namespace kit
