#include "kit/ObjectList.h"

#include <charconv>
#include <sstream>

#include "kit/Bytes.h"

namespace kit {

namespace {

// The parameter index a name stands for, or -1.
int paramIndex(std::string_view name) {
  static constexpr std::string_view kNames[] = {"type", "id", "x", "y", "mode", "anim", "flags"};
  for (int i = 0; i < 7; ++i) {
    if (name == kNames[i]) return i;
  }
  // p7 gives 7, and p2 is another way to write x. Requiring end to reach the last character
  // rejects p7a, and v >= 0 rejects p-1.
  if (name.size() >= 2 && name[0] == 'p') {
    int v = -1;
    auto [end, ec] = std::from_chars(name.data() + 1, name.data() + name.size(), v);
    if (ec == std::errc() && end == name.data() + name.size() && v >= 0 && v < 128) return v;
  }
  return -1;
}

}  // namespace

std::vector<uint8_t> encodeObjectList(const std::vector<ObjectRecord>& records) {
  ByteWriter out;
  for (const ObjectRecord& r : records) {
    if (r.params.size() > 127) throw Error("an object record holds at most 127 parameters");
    out.u8(static_cast<uint32_t>(r.params.size()));
    for (int32_t v : r.params) {
      if (v < -32768 || v > 32767) {
        throw Error("object parameter " + std::to_string(v) + " does not fit 16 bits");
      }
      out.le16(static_cast<uint32_t>(v));
    }
  }
  return out.take();
}

std::vector<ObjectRecord> parseObjectList(std::string_view text) {
  std::vector<ObjectRecord> records;
  std::istringstream in{std::string(text)};
  std::string line;
  for (int number = 1; std::getline(in, line); ++number) {
    if (size_t hash = line.find('#'); hash != std::string::npos) line.resize(hash);
    std::istringstream words(line);
    std::string word;
    std::vector<int32_t> params;
    int count = -1;
    bool any = false;
    auto fail = [&](const std::string& why) {
      return Error("objects line " + std::to_string(number) + ": " + why);
    };
    while (words >> word) {
      any = true;
      const size_t eq = word.find('=');
      if (eq == std::string::npos) throw fail("\"" + word + "\" is not name=value");
      const std::string name = word.substr(0, eq), value = word.substr(eq + 1);
      int32_t v = 0;
      auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), v);
      if (ec != std::errc() || end != value.data() + value.size()) {
        throw fail("\"" + value + "\" is not a number");
      }
      if (name == "n") {
        if (v < 0 || v > 127) throw fail("n must be 0..127");
        count = v;
        continue;
      }
      const int i = paramIndex(name);
      if (i < 0) throw fail("unknown parameter \"" + name + "\"");
      // Gaps fill with 0: x=960 alone gives 0, 0, 960. A name given twice keeps its last value.
      if (static_cast<int>(params.size()) <= i) params.resize(i + 1, 0);
      params[i] = v;
    }
    // Blank and comment lines make no record, but n=0 alone makes one without parameters.
    if (!any) continue;
    // Applied after the whole line, so n may stand anywhere; it pads with zeros or cuts off the
    // parameters past it.
    if (count >= 0) params.resize(count, 0);
    records.push_back({std::move(params), number});
  }
  return records;
}

std::vector<ObjectRecord> decodeObjectList(const std::vector<uint8_t>& bytes) {
  std::vector<ObjectRecord> records;
  size_t at = 0;
  while (at < bytes.size()) {
    // Read as signed, so a byte of 0x80 or above is negative and gives an empty record.
    const int n = static_cast<int8_t>(bytes[at++]);
    ObjectRecord r;
    for (int k = 0; k < n && at + 1 < bytes.size(); ++k, at += 2) {
      r.params.push_back(static_cast<int16_t>(bytes[at] | bytes[at + 1] << 8));
    }
    records.push_back(std::move(r));
  }
  return records;
}

}  // namespace kit
