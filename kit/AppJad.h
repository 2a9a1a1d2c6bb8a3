// The application descriptor "app.jad": one line "key: value" per property,
// each ended by CR LF, one byte per character (Latin-1). The game finds it in
// the resource archive under the name "app.jad".
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace kit {

using AppProperty = std::pair<std::string, std::string>;  // key, value (UTF-8)

// The descriptor of `properties` in the order given. Throws kit::Error for a
// character above U+00FF or malformed UTF-8, an empty key, a key with a colon,
// a line break in a key or value, blanks or control characters at either end
// of a key or value (the reader drops them), or a key given twice.
std::vector<uint8_t> buildAppJad(const std::vector<AppProperty>& properties);

}  // namespace kit
