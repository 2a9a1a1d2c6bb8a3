// The descriptor parser over any bytes: every key comes once, keys and values
// are trimmed and hold no line break (a key no colon either), and writing the
// table out as "key: value" lines and reading it again gives the same table.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "platform/shell/AppProperties.h"

namespace {

void check(bool condition) {
  if (!condition) __builtin_trap();
}

bool trimmed(const std::string& s) {
  return s.empty() || (static_cast<unsigned char>(s.front()) > 0x20 &&
                       static_cast<unsigned char>(s.back()) > 0x20);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  AppProperties table = AppProperties::parse(std::span<const uint8_t>(data, size));
  std::string text;
  for (size_t i = 0; i < table.entries().size(); ++i) {
    const AppProperties::Property& p = table.entries()[i];
    check(trimmed(p.key) && trimmed(p.value));
    check(p.key.find_first_of(":\n") == std::string::npos);
    check(p.value.find('\n') == std::string::npos);
    check(table.find(p.key) == &p.value);
    std::u16string key(p.key.begin(), p.key.end());
    for (char16_t& u : key) u &= 0xFF;
    if (p.key != AppProperties::kPlatformKey) check(table.getAppProperty(key) == p.value);
    text += p.key + ": " + p.value + "\r\n";
  }
  check(table.getAppProperty(u"microedition.platform") == "windows mobile");

  AppProperties again = AppProperties::parse(
      std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
  check(again.entries().size() == table.entries().size());
  for (size_t i = 0; i < again.entries().size(); ++i) {
    check(again.entries()[i].key == table.entries()[i].key);
    check(again.entries()[i].value == table.entries()[i].value);
  }
  return 0;
}
