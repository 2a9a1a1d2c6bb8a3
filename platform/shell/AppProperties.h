// The application descriptor "app.jad": its bytes read into key/value pairs,
// and the lookup the MIDlet's getAppProperty answers with.
//
// The text is one byte per character (Latin-1) in lines separated by "\n",
// with an optional "\r" before it; the last line needs no "\n". Each line is a
// key, a colon and a value; only the first colon of the line splits, so a
// value may contain colons. Units up to 0x20 (blanks, control characters)
// around the key and the value are dropped. When a key comes twice the later
// value wins. A line without a colon is skipped (logged unless it is blank);
// it never joins the next line.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

class AppProperties {
 public:
  // Keys and values as they are stored: one byte per UTF-16 unit (Latin-1).
  struct Property {
    std::string key;
    std::string value;
  };

  // The key the platform answers itself, and its answer.
  static constexpr std::string_view kPlatformKey = "microedition.platform";
  static constexpr std::string_view kPlatformValue = "windows mobile";

  // The empty table: what a program without "app.jad" has.
  AppProperties() = default;
  static AppProperties parse(std::span<const uint8_t> text);

  // The properties in the order their keys first appeared, each key once.
  const std::vector<Property>& entries() const { return entries_; }
  // The value of the key (exact match, case included), or null.
  const std::string* find(std::string_view key) const;

  // getAppProperty: "windows mobile" for the platform key, whatever the
  // descriptor says; otherwise the stored value, or nullopt. A key with a
  // unit above 0xFF matches no stored key.
  std::optional<std::string> getAppProperty(std::u16string_view key) const;

  // True when the units' low bytes spell "microedition.platform" (the
  // descriptor's keys are byte strings, so the high bytes are not looked at).
  static bool isPlatformKey(std::u16string_view key);

 private:
  void put(std::string key, std::string value);

  std::vector<Property> entries_;
};
