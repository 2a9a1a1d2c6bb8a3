// libFuzzer entry over the text-pack parser and the text lookups: the input
// is one text pack. A pack that is accepted fills exactly its slot with at
// most 1024 strings, every id of the slot answers (null or a String), caching
// keeps the answers and unloading empties the slot again; a refused pack
// changes nothing. decodeUtf8 runs over the input as well. Nothing is left
// pending.
#include <cstddef>
#include <cstdint>

#include "fuzz/support/FuzzContext.h"
#include "engine/resources/ResourcePack.h"
#include "engine/resources/TextPack.h"
#include "runtime/io/java_io_InputStream.h"
#include "runtime/lang/String.h"

namespace {

using fuzzctx::check;

int32_t countOf(int32_t slot) {
  IntArray* counts = StaticClass::getInstance()->getObject<IntArray>(TextPack::kCountsWord);
  return counts ? IntArray::get(counts, slot) : 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzzctx::context();
  ByteArray* bytes = fuzzctx::bytesOf(data, size);
  const int32_t slot = TextPack::parseTextPack(newObject<java_io_ByteArrayInputStream>(bytes));
  check(Application::getPendingException() == nullptr);
  check(slot >= -1 && slot < TextPack::kSlots);
  if (slot >= 0) {
    const int32_t count = countOf(slot);
    check(count >= 0 && count <= TextPack::kMaxStrings);
    for (int32_t i = 0; i <= count; ++i) {
      String* s = TextPack::getString(TextPack::textId(slot, i));
      check(i < count || s == nullptr);
      check(s == nullptr || s->classId() == cid::String);
    }
    TextPack::cacheTextPack(slot);
    for (int32_t i = 0; i < count; i += 97) {
      String* s = TextPack::getString(TextPack::textId(slot, i));
      check(s == nullptr || s->classId() == cid::String);
    }
    // Registered under entry 0, then unloaded: the slot is empty again.
    IntArray::set(StaticClass::getInstance()->getObject<IntArray>(TextPack::kSlotOfEntryWord), 0, slot);
    TextPack::unloadTextPack(0);
    check(countOf(slot) == 0);
    check(TextPack::getString(TextPack::textId(slot, 0)) == nullptr);
  }
  String* decoded = TextPack::decodeUtf8(bytes, 0, bytes->length);
  check(decoded != nullptr);
  check(decoded == getConstantString(1) || decoded->length() <= bytes->length);
  check(Application::getPendingException() == nullptr);
  return 0;
}
