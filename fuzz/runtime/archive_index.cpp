// The archive index over any bytes: reading ends in a defined index, every
// kept entry lies where it says, and every usable entry is found by its own
// name, with a slash in front and in capitals.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "runtime/io/ArchiveIndex.h"

namespace {

void check(bool condition) {
  if (!condition) __builtin_trap();
}

std::u16string upper(std::u16string s) {
  for (char16_t& u : s) {
    if ((u >= 0x61 && u <= 0x7A) || (u >= 0xE0 && u <= 0xFE)) u = char16_t(u - 0x20);
  }
  return s;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::span<const uint8_t> archive(data, size);
  ArchiveIndex index = ArchiveIndex::parse(archive);
  check(index.count() >= 0 && index.entries().size() <= static_cast<size_t>(index.count()));
  check(index.ok() == index.error().empty());
  bool allUsable = true;
  for (const ArchiveEntry& e : index.entries()) {
    allUsable = allUsable && e.usable;
    if (!e.usable) continue;
    check(e.offset >= 0 && e.size >= 0 && uint64_t(e.offset) + uint64_t(e.size) <= size);
    const ArchiveEntry* hit = index.find(u"/" + e.name);
    check(hit != nullptr && hit->usable && equalsIgnoreCase(hit->name, e.name));
    check(index.find(u"/" + upper(e.name)) == hit);
  }
  if (index.ok()) check(allUsable && index.entries().size() == size_t(index.count()));

  // The same bytes through a reader that gives at most 3 bytes a call.
  size_t pos = 0;
  ArchiveIndex::Reader read = [&](uint8_t* dst, size_t n) {
    size_t got = std::min({n, size_t(3), size - pos});
    for (size_t i = 0; i < got; ++i) dst[i] = data[pos + i];
    pos += got;
    return got;
  };
  ArchiveIndex again = ArchiveIndex::parse(read, size);
  check(again.error() == index.error() && again.entries().size() == index.entries().size());
  return 0;
}
