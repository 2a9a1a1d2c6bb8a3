// The record-store index over any bytes: what decode keeps can be trusted
// (identifiers above 0, each once, none above the last identifier), a
// well-formed index encodes back to its own bytes, and what decode keeps
// encodes to an index that decodes the same without a problem.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <unordered_set>
#include <vector>

#include "platform/shell/RecordStoreFiles.h"

namespace {

void check(bool condition) {
  if (!condition) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::span<const uint8_t> bytes(data, size);
  RecordStoreIndex index;
  std::string problem = RecordStoreIndex::decode(bytes, index);

  check(index.lastRecordId >= 0);
  check(index.ids.size() <= (size >= 8 ? (size - 8) / 4 : 0));
  std::unordered_set<int32_t> seen;
  for (int32_t id : index.ids) {
    check(id >= 1 && id <= index.lastRecordId);
    check(seen.insert(id).second);
  }

  std::vector<uint8_t> encoded = index.encode();
  if (problem.empty() && size > 0)
    check(encoded == std::vector<uint8_t>(bytes.begin(), bytes.end()));
  RecordStoreIndex again;
  check(RecordStoreIndex::decode(encoded, again).empty());
  check(again.lastRecordId == index.lastRecordId && again.ids == index.ids);
  return 0;
}
