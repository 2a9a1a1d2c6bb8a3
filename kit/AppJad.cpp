/*
 * Writes properties as descriptor lines, turning each key and value from UTF-8 into single bytes.
 * Each part is checked before its line is written, and the first one that breaks a rule ends the
 * build with an error quoting it.
 */
#include "kit/AppJad.h"

#include <set>

#include "kit/Bytes.h"
#include "kit/ModifiedUtf8.h"

namespace kit {
namespace {

// The Latin-1 bytes of a key or a value, checked as the descriptor needs.
std::string latin1(const std::string& utf8, bool isKey) {
  const char* what = isKey ? "key" : "value";
  std::u16string units = utf8ToUtf16(utf8);
  std::string out;
  for (char16_t u : units) {
    if (u > 0xFF) throw Error(std::string(what) + " \"" + utf8 + "\" is not Latin-1");
    if (u == '\r' || u == '\n') throw Error(std::string(what) + " \"" + utf8 + "\" has a line break");
    if (isKey && u == ':') throw Error("key \"" + utf8 + "\" has a colon");
    out.push_back(static_cast<char>(u));
  }
  // Control characters count as blanks too.
  auto trimmed = [](char c) { return static_cast<unsigned char>(c) <= 0x20; };
  if (!out.empty() && (trimmed(out.front()) || trimmed(out.back())))
    throw Error(std::string(what) + " \"" + utf8 + "\" starts or ends with a blank");
  // Only a key must have content; an empty value gives "key: " and the line end.
  if (isKey && out.empty()) throw Error("empty key");
  return out;
}

}  // namespace

std::vector<uint8_t> buildAppJad(const std::vector<AppProperty>& properties) {
  ByteWriter out;
  std::set<std::string> keys;
  for (const AppProperty& p : properties) {
    std::string key = latin1(p.first, true);
    // Keys are compared byte by byte, so two that differ in case are both accepted.
    if (!keys.insert(key).second) throw Error("key \"" + p.first + "\" given twice");
    std::string line = key + ": " + latin1(p.second, false) + "\r\n";
    out.bytes(line.data(), line.size());
  }
  return out.take();
}

}  // namespace kit
