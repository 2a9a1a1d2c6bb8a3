// Runtime texts to and from the native texts of the stand-in's services.
#pragma once

#include <string>
#include <string_view>

class String;

namespace io_text {

// The units of `s` as wide characters (one per unit); empty for null.
std::wstring wideOf(String* s);
// A new String of wide text: one unit per character, a character above
// U+FFFF as a surrogate pair.
String* stringOf(std::wstring_view text);
// `s` as UTF-8 (surrogate pairs joined, an unpaired one as U+FFFD); empty for
// null.
std::string utf8Of(String* s);
// `s` begins with the ASCII text `prefix`, compared exactly (false for null).
bool startsWith(String* s, std::string_view prefix);

}  // namespace io_text
