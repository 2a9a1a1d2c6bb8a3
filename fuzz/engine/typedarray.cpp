// libFuzzer entry over the typed-array reader. Bit 0 of the first byte picks
// the stream: a byte-array stream over the rest, or a stream limited to the
// first half of it (as stored pack entries are read). Every run gives an
// array whose every element is an array of the kinds the encoding has (at
// most the reader's nesting depth deep), or null; the bytes counted never
// exceed the input and nothing is left pending.
#include <cstddef>
#include <cstdint>

#include "fuzz/support/FuzzContext.h"
#include "engine/resources/ResourcePack.h"
#include "runtime/io/java_io_InputStream.h"

namespace {

using fuzzctx::check;

// Checks the shape of a value and answers its depth.
int depthOf(Object* o) {
  check(o != nullptr);
  const uint16_t id = o->classId();
  if (id == cid::ByteArray || id == cid::ShortArray || id == cid::IntArray) return 0;
  check(id == cid::ObjectArray);
  auto* a = static_cast<ObjectArray*>(o);
  int deepest = 0;
  for (int32_t i = 0; i < a->length; ++i) {
    const int d = depthOf(ObjectArray::get(a, i));
    deepest = d > deepest ? d : deepest;
  }
  return deepest + 1;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzzctx::context();
  if (size == 0) return 0;
  ByteArray* bytes = fuzzctx::bytesOf(data + 1, size - 1);
  java_io_InputStream* in = newObject<java_io_ByteArrayInputStream>(bytes);
  int32_t limit = bytes->length;
  if (data[0] & 1) {
    limit /= 2;
    in = newObject<javax_microedition_io_ResourceInputStream>(in, limit);
  }
  check(in != nullptr);
  ResourcePack::setStreamBytesRead(0);
  Object* value = ResourcePack::readTypedArray(in);
  check(Application::getPendingException() == nullptr);
  check(ResourcePack::streamBytesRead() >= 0 && ResourcePack::streamBytesRead() <= limit);
  if (value) check(depthOf(value) <= ResourcePack::kMaxTypedArrayDepth);
  return 0;
}
