/*
 * Converts the save record between its bytes and a text of one value a line, led by the field
 * table in SaveData. The table is expanded once into a flat list of named slots, each with an
 * offset, a width and a sign, and both directions work from that list. Text is parsed line by
 * line, checked against the slot's range and stored little-endian; formatting walks the slots in
 * table order and then adds notes. Bytes that no field covers are reached by offset through "byte"
 * lines.
 */
#include "kit/SaveRecord.h"

#include <array>
#include <charconv>
#include <set>

#include "game/flow/SaveData.h"
#include "kit/Bytes.h"

namespace kit {
namespace {

// One value of a field of the table.
struct Slot {
  std::string name;
  int32_t offset;
  int32_t width;
  bool isSigned;
};

// A field of one row and one column keeps its bare name, one row of several columns gets one
// index, and several rows get both, so 3 rows of 1 column end at "name[2][0]".
std::vector<Slot> slots() {
  std::vector<Slot> out;
  for (const SaveData::Field& f : SaveData::kFields)
    for (int32_t r = 0; r < f.rows; ++r)
      for (int32_t c = 0; c < f.columns; ++c) {
        std::string name = f.name;
        if (f.rows > 1) name += "[" + std::to_string(r) + "]";
        if (f.rows > 1 || f.columns > 1) name += "[" + std::to_string(c) + "]";
        out.push_back({name, f.offset(r, c), f.width, f.isSigned});
      }
  return out;
}

// Built on the first call and not changed afterwards, so the pointers slotNamed returns into it
// stay valid.
const std::vector<Slot>& allSlots() {
  static const std::vector<Slot> all = slots();
  return all;
}

const Slot* slotNamed(const std::string& name) {
  for (const Slot& s : allSlots())
    if (s.name == name) return &s;
  return nullptr;
}

// The limits follow from the width in bytes: a signed width of 1 gives -128..127, an unsigned
// width of 2 gives 0..65535.
int64_t lowest(const Slot& s) { return s.isSigned ? -(int64_t{1} << (8 * s.width - 1)) : 0; }
int64_t highest(const Slot& s) {
  return s.isSigned ? (int64_t{1} << (8 * s.width - 1)) - 1 : (int64_t{1} << (8 * s.width)) - 1;
}

// Bytes past the end of the record count as 0, so a short record can be read at any slot.
int64_t read(std::span<const uint8_t> record, int32_t offset, int32_t width, bool isSigned) {
  uint64_t v = 0;
  for (int32_t i = 0; i < width; ++i) {
    const size_t at = static_cast<size_t>(offset + i);
    v |= uint64_t{at < record.size() ? record[at] : uint8_t{0}} << (8 * i);
  }
  const int bits = 8 * width;
  // A set top bit means a negative value: the single byte 0xFE is 254, and 254 - 256 = -2.
  if (isSigned && (v >> (bits - 1)) != 0) return static_cast<int64_t>(v) - (int64_t{1} << bits);
  return static_cast<int64_t>(v);
}

// A record shorter than kSize is first filled up with zeros; a longer one keeps its length.
// Negative values go out in two's complement, so -2 in two bytes is FE FF.
void write(std::vector<uint8_t>& record, int32_t offset, int32_t width, int64_t value) {
  if (record.size() < static_cast<size_t>(SaveData::kSize)) record.resize(SaveData::kSize);
  for (int32_t i = 0; i < width; ++i)
    record[static_cast<size_t>(offset + i)] =
        static_cast<uint8_t>(static_cast<uint64_t>(value) >> (8 * i));
}

// Takes a sign before either base, so "-0x10" is -16. The whole text must be used up, and *value
// is left alone on failure.
bool parseNumber(std::string_view text, int64_t* value) {
  bool negative = false;
  if (!text.empty() && (text[0] == '-' || text[0] == '+')) {
    negative = text[0] == '-';
    text.remove_prefix(1);
  }
  int base = 10;
  // More than two characters are needed, so a bare "0x" is read as decimal and refused at the x.
  if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
    base = 16;
    text.remove_prefix(2);
  }
  if (text.empty()) return false;
  int64_t v = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), v, base);
  if (error != std::errc() || end != text.data() + text.size()) return false;
  *value = negative ? -v : v;
  return true;
}

// Dropping '\r' lets lines that end in CR LF parse like those that end in LF.
std::string_view trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t' || s.front() == '\r'))
    s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r'))
    s.remove_suffix(1);
  return s;
}

// The offsets no field covers.
std::array<bool, SaveData::kSize> usedBytes() {
  // True marks an offset that some field covers; formatSaveRecord looks for the ones left false.
  std::array<bool, SaveData::kSize> used{};
  for (const SaveData::Field& f : SaveData::kFields)
    for (int32_t at = f.first; at < f.end(); ++at) used[static_cast<size_t>(at)] = true;
  return used;
}

}  // namespace

void setSaveField(std::vector<uint8_t>& record, const std::string& name, int64_t value) {
  const Slot* s = slotNamed(name);
  if (!s) throw Error("no save-record field \"" + name + "\"");
  // The check comes before the write because write keeps only the low bytes: 300 in a one-byte
  // field would become 44.
  if (value < lowest(*s) || value > highest(*s))
    throw Error(name + " takes " + std::to_string(lowest(*s)) + ".." + std::to_string(highest(*s)) +
                ", not " + std::to_string(value));
  write(record, s->offset, s->width, value);
}

int64_t saveField(std::span<const uint8_t> record, const std::string& name) {
  const Slot* s = slotNamed(name);
  if (!s) throw Error("no save-record field \"" + name + "\"");
  return read(record, s->offset, s->width, s->isSigned);
}

std::vector<uint8_t> buildSaveRecord(std::string_view text) {
  std::vector<uint8_t> record(SaveData::kSize, 0);
  std::set<std::string> given;
  int line = 0;
  while (!text.empty()) {
    ++line;
    const size_t end = text.find('\n');
    std::string_view l = text.substr(0, end);
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    // The comment is cut before trimming, so "money 450  # note" leaves "money 450" with no blanks
    // at its end.
    if (const size_t hash = l.find('#'); hash != std::string_view::npos) l = l.substr(0, hash);
    l = trim(l);
    if (l.empty()) continue;
    const std::string where = "line " + std::to_string(line) + ": ";
    const size_t gap = l.find_first_of(" \t");
    if (gap == std::string_view::npos)
      throw Error(where + "\"" + std::string(l) + "\" has no value");
    const std::string name(l.substr(0, gap));
    std::string_view rest = trim(l.substr(gap));
    int64_t value = 0;
    std::string key = name;
    if (name == "byte") {
      const size_t gap2 = rest.find_first_of(" \t");
      int64_t offset = 0;
      if (gap2 == std::string_view::npos || !parseNumber(rest.substr(0, gap2), &offset) ||
          !parseNumber(trim(rest.substr(gap2)), &value))
        throw Error(where + "byte takes an offset and a value");
      if (offset < 0 || offset >= SaveData::kSize)
        throw Error(where + "byte " + std::to_string(offset) + " is outside the record (0-511)");
      // Both the signed and the unsigned reading of a byte are accepted: -1 and 255 both store
      // 0xFF.
      if (value < -128 || value > 255)
        throw Error(where + "a byte takes -128..255, not " + std::to_string(value));
      // The key is built from the parsed offset, so "byte 0x10 1" and "byte 16 2" count as the
      // same byte given twice. A byte line and a field line have different keys; where they
      // overlap, the later line overwrites the earlier.
      key = "byte " + std::to_string(offset);
      if (!given.insert(key).second) throw Error(where + key + " is given twice");
      record[static_cast<size_t>(offset)] = static_cast<uint8_t>(value);
      continue;
    }
    if (!parseNumber(rest, &value))
      throw Error(where + "the value of " + name + " is not a number: \"" + std::string(rest) +
                  "\"");
    if (!given.insert(key).second) throw Error(where + name + " is given twice");
    // setSaveField knows nothing of lines, so its error is caught and thrown again with the line
    // number in front.
    try {
      setSaveField(record, name, value);
    } catch (const Error& e) {
      throw Error(where + e.what());
    }
  }
  return record;
}

// Field values are printed as stored, even those the game changes on load. Everything else is
// either a '#' note or a "byte" line with a trailing comment, so buildSaveRecord can read the
// output back.
std::string formatSaveRecord(std::span<const uint8_t> record) {
  std::string out;
  for (const Slot& s : allSlots())
    out += s.name + " " + std::to_string(read(record, s.offset, s.width, s.isSigned)) + "\n";
  if (record.size() != static_cast<size_t>(SaveData::kSize))
    out += "# the record holds " + std::to_string(record.size()) + " bytes, not " +
           std::to_string(SaveData::kSize) + ": the game reads " +
           (record.size() > static_cast<size_t>(SaveData::kSize) ? "its first 512"
                                                                 : "them and 0 for the rest") +
           "\n";
  const std::array<bool, SaveData::kSize> used = usedBytes();
  // Stops at the shorter of the record and the table's size; bytes past 512 are covered only by
  // the length note.
  for (size_t at = 0; at < record.size() && at < used.size(); ++at)
    if (!used[at] && record[at] != 0)
      out += "byte " + std::to_string(at) + " " + std::to_string(record[at]) + "  # not used\n";
  for (const SaveData::Repair& r : SaveData::kRepairs)
    for (int32_t k = 0; k < r.count; ++k) {
      // Repairs work on single bytes: entry k of a repair is the byte at first + k, whatever slot
      // it belongs to.
      const int64_t v = read(record, r.first + k, 1, r.isSigned);
      if (v >= r.min && v <= r.max) continue;
      out += "# the game reads " + std::string(r.field) +
             (r.count > 1 ? "[" + std::to_string(k) + "]" : "") + " " + std::to_string(v) + " as " +
             std::to_string(r.replacement) + "\n";
    }
  return out;
}

}  // namespace kit
