// libFuzzer entry over the LZMA entry decoder. The first input byte picks the
// form: odd = the input is the payload as it stands; even = a well-formed
// header is built around the rest (lc, lp and pb from one byte, a size below
// 64 KB from two, a 0 first range byte), so that most runs reach the coder.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/resources/LzmaDecoder.h"

namespace {
constexpr int32_t kCap = 1 << 20;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  std::vector<uint8_t> out;
  if (data[0] & 1 || size < 4) {
    // libFuzzer's buffer is exact: ASan sees any read past its end.
    lzmaDecodeToVector(data + 1, size - 1, kCap, &out);
    return 0;
  }
  std::vector<uint8_t> built(14, 0);
  // lc + lp <= 4, as encoders write them: the large tables are slow to set
  // up and the raw form reaches them too.
  const uint8_t lc = data[1] % 5, lp = (data[1] / 5) % (5 - lc), pb = (data[1] / 25) % 5;
  built[0] = static_cast<uint8_t>((pb * 5 + lp) * 9 + lc);
  built[5] = data[2];
  built[6] = data[3];
  built.insert(built.end(), data + 4, data + size);
  const std::vector<uint8_t> payload(built.begin(), built.end());  // exact capacity
  lzmaDecodeToVector(payload.data(), payload.size(), kCap, &out);
  return 0;
}
