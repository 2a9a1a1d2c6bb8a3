/*
 * Turns descriptor bytes into a list of key and value strings and looks keys up in it. parse works
 * on views of the caller's bytes but hands copies to put, so the table outlives those bytes.
 * getAppProperty narrows a UTF-16 key to bytes before find compares it.
 */
#include "platform/shell/AppProperties.h"

#include <utility>

#include "platform/shell/ShellLog.h"

namespace {

// The text's units are bytes; units up to 0x20 are trimmed.
bool isTrimmed(char c) { return static_cast<unsigned char>(c) <= 0x20; }

std::string_view trim(std::string_view s) {
  while (!s.empty() && isTrimmed(s.front())) s.remove_prefix(1);
  while (!s.empty() && isTrimmed(s.back())) s.remove_suffix(1);
  return s;
}

}  // namespace

AppProperties AppProperties::parse(std::span<const uint8_t> bytes) {
  AppProperties table;
  std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  int lineNumber = 0;
  for (size_t c = 0; c < text.size();) {
    ++lineNumber;
    size_t end = text.find('\n', c);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(c, end - c);
    // A last line without LF has end at text.size(), so c lands beyond it and the loop ends.
    c = end + 1;

    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    size_t colon = line.find(':');
    if (colon == std::string_view::npos) {
      // Blank lines are skipped silently but still counted, so the logged number matches the file.
      if (!trim(line).empty()) shell::log("app.jad line %d has no colon: skipped", lineNumber);
      continue;
    }
    // "A: b:c" is stored as key "A" with value "b:c".
    table.put(std::string(trim(line.substr(0, colon))), std::string(trim(line.substr(colon + 1))));
  }
  return table;
}

void AppProperties::put(std::string key, std::string value) {
  for (Property& p : entries_) {
    if (p.key == key) {
      p.value = std::move(value);
      return;
    }
  }
  entries_.push_back({std::move(key), std::move(value)});
}

const std::string* AppProperties::find(std::string_view key) const {
  for (const Property& p : entries_)
    if (p.key == key) return &p.value;
  return nullptr;
}

// Compares only the low byte of each unit, so 0x016D matches 'm' (0x6D).
bool AppProperties::isPlatformKey(std::u16string_view key) {
  if (key.size() != kPlatformKey.size()) return false;
  for (size_t i = 0; i < key.size(); ++i)
    if (static_cast<char>(key[i] & 0xFF) != kPlatformKey[i]) return false;
  return true;
}

std::optional<std::string> AppProperties::getAppProperty(std::u16string_view key) const {
  // Tested before the table, so a descriptor entry cannot replace the platform's answer.
  if (isPlatformKey(key)) return std::string(kPlatformValue);
  std::string bytes;
  for (char16_t u : key) {
    // Without this test the cast would cut 0x0141 down to 0x41 and find the key "A".
    if (u > 0xFF) return std::nullopt;
    bytes.push_back(static_cast<char>(u));
  }
  const std::string* value = find(bytes);
  if (!value) return std::nullopt;
  return *value;
}
