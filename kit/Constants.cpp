/*
 * Converts the literals of the converted code from their text form to the bytes of the constant
 * file. Text goes through parseConstantsText to UTF-8 strings, the UTF-8 buildConstants turns
 * those into UTF-16, and the UTF-16 overload writes the bytes. A string's position is its constant
 * number throughout, so no step drops or reorders one.
 */
#include "kit/Constants.h"

#include <limits>

#include "kit/Bytes.h"
#include "kit/ModifiedUtf8.h"

namespace kit {

std::vector<uint8_t> buildConstants(const std::vector<std::u16string>& strings) {
  if (strings.size() > static_cast<size_t>(std::numeric_limits<int32_t>::max())) {
    throw Error("too many constant strings");
  }
  ByteWriter out;
  // The one-string list "A" gives 00 00 00 01, then 00 01 41.
  out.be32(static_cast<uint32_t>(strings.size()));
  for (size_t i = 0; i < strings.size(); ++i) {
    try {
      writeUtf(out, strings[i]);
    } catch (const Error& e) {
      throw Error("constant " + std::to_string(i) + ": " + e.what());
    }
  }
  return out.take();
}

std::vector<uint8_t> buildConstants(const std::vector<std::string>& strings) {
  std::vector<std::u16string> units;
  units.reserve(strings.size());
  for (size_t i = 0; i < strings.size(); ++i) {
    try {
      units.push_back(utf8ToUtf16(strings[i]));
    } catch (const Error& e) {
      throw Error("constant " + std::to_string(i) + ": " + e.what());
    }
  }
  return buildConstants(units);
}

std::vector<std::string> parseConstantsText(std::string_view text) {
  std::vector<std::string> strings;
  size_t line = 1;
  auto fail = [&line](const std::string& what) {
    return Error("line " + std::to_string(line) + ": " + what);
  };
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    std::string_view raw = text.substr(start, end - start);
    if (!raw.empty() && raw.back() == '\r') {
      throw fail("carriage return at the line end (write \\n line ends)");
    }
    std::string s;
    for (size_t i = 0; i < raw.size(); ++i) {
      if (raw[i] != '\\') {
        s.push_back(raw[i]);
        continue;
      }
      if (++i == raw.size()) throw fail("backslash at the end of the line");
      if (raw[i] == 'n') {
        s.push_back('\n');
      } else if (raw[i] == '\\') {
        s.push_back('\\');
      } else {
        throw fail(std::string("unknown escape \\") + raw[i] + " (only \\n and \\\\)");
      }
    }
    try {
      // Checks the raw line instead of s: the escapes are plain ASCII, so both are valid or
      // invalid together. The converted text is dropped.
      utf8ToUtf16(raw);
    } catch (const Error& e) {
      throw fail(e.what());
    }
    strings.push_back(std::move(s));
    // Steps over the line feed, so "a\n" ends here with one string and "a\n\n" gives a second,
    // empty one.
    start = end + 1;
    ++line;
  }
  return strings;
}

}  // namespace kit
