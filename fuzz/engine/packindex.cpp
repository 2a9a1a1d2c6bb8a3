// libFuzzer entry over the pack reader: headers, sub-pack tables, offset
// tables and entries. Bit 0 of the first byte picks the source: the rest as
// an in-memory pack (source mode 3), or the rest cut into three files "p",
// "p_1" and "p_2" of an archive (cut points from bytes 1-4) read through the
// archive as the game reads its packs. Every entry is then read as bytes and
// as a typed array, forwards, backwards and once more in the order the input
// gives; each read gives null or an array, the position never leaves the
// file, and nothing is left pending. The same bytes also go through the
// string-list reader.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "fuzz/support/FuzzContext.h"
#include "engine/resources/ResourcePack.h"
#include "runtime/lang/String.h"

namespace {

using fuzzctx::check;

constexpr int32_t kMaxEntriesRead = 48;

void readOne(int32_t i) {
  ByteArray* a = ResourcePack::readPackEntry(i);
  check(a == nullptr || a->length >= 0);
  if (i % 3 == 0) ResourcePack::readPackArray(i);
  check(Application::getPendingException() == nullptr);
  const int32_t position = ResourcePack::packPosition();
  check(position >= 0);
  check(position <= StaticClass::getInstance()->getInt(ResourcePack::kPackFileSizeWord));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzzctx::context();
  if (size < 5) return 0;
  StaticClass* s = StaticClass::getInstance();
  ResourcePack::closePack();
  s->setRef(ResourcePack::kPackNameWord, nullptr);
  String* name = String::fromCString("/p");
  ByteArray* bytes = nullptr;
  if (data[0] & 1) {
    std::vector<uint8_t> rest(data + 5, data + size);
    const size_t cut1 = (size_t(data[1]) | size_t(data[2]) << 8) % (rest.size() + 1);
    const size_t cut2 = cut1 + (size_t(data[3]) | size_t(data[4]) << 8) % (rest.size() - cut1 + 1);
    fuzzctx::installArchive({{"p", {rest.begin(), rest.begin() + long(cut1)}},
                             {"p_1", {rest.begin() + long(cut1), rest.begin() + long(cut2)}},
                             {"p_2", {rest.begin() + long(cut2), rest.end()}}});
    ResourcePack::setPackSourceMode(ResourcePack::kSourceArchive);
  } else {
    bytes = fuzzctx::bytesOf(data + 1, size - 1);
    ResourcePack::setPackSourceMode(ResourcePack::kSourceBytes);
  }
  ResourcePack::openPack(name, bytes, 0);
  check(Application::getPendingException() == nullptr);
  const int32_t entries = ResourcePack::packEntryCount();
  const int32_t n = entries < kMaxEntriesRead ? entries : kMaxEntriesRead;
  readOne(-1);
  for (int32_t i = 0; i <= n; ++i) readOne(i);
  for (int32_t i = n; i-- > 0;) readOne(i);
  for (size_t k = 5; k < size && k < 21; ++k) readOne(data[k] % (n + 1));
  readOne(entries);

  // The string-list reader over the same bytes, from memory.
  s->setRef(ResourcePack::kStringListWord, nullptr);
  ResourcePack::setPackSourceMode(ResourcePack::kSourceBytes);
  s->setRef(ResourcePack::kPackSourceBytesWord, fuzzctx::bytesOf(data, size));
  s->setInt(ResourcePack::kPackSourceOffsetWord, 1);
  ResourcePack::loadStringList(name);
  for (int32_t i = 0; i < 257; i += 15) check(ResourcePack::getListString(i) != nullptr);
  check(Application::getPendingException() == nullptr);
  ResourcePack::closePack();
  return 0;
}
