/*
 * Joins the strings into one block with a running end offset for each, then has the raw writer lay
 * out slot, count, ends and data. Limits are checked before that hand-over; the raw writer checks
 * nothing.
 */
#include "kit/TextPack.h"

#include <limits>

#include "kit/Bytes.h"

namespace kit {

std::vector<uint8_t> buildTextPack(int slot, const std::vector<std::string>& strings) {
  if (slot < 0 || slot > 31) throw Error("text pack slot " + std::to_string(slot) + " is outside 0..31");
  if (strings.size() > 1024) {
    throw Error("a text pack holds at most 1024 strings, not " + std::to_string(strings.size()));
  }
  std::vector<uint32_t> ends;
  std::string data;
  for (const std::string& s : strings) {
    data += s;
    if (data.size() > size_t(std::numeric_limits<int32_t>::max())) throw Error("text pack data over 2 GB");
    // The end is the joined length so far: "ab", "", "c" give 2, 2, 3.
    ends.push_back(static_cast<uint32_t>(data.size()));
  }
  return buildTextPackRaw(static_cast<uint8_t>(slot), static_cast<uint32_t>(strings.size()), ends, data);
}

std::vector<uint8_t> buildTextPackRaw(uint8_t slot, uint32_t count, const std::vector<uint32_t>& ends,
                                      const std::string& data) {
  ByteWriter out;
  out.u8(slot);
  out.le32(count);
  for (uint32_t e : ends) out.le32(e);
  out.bytes(data.data(), data.size());
  return out.take();
}

}  // namespace kit
