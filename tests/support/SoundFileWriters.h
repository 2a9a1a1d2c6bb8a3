// Sound files made in memory for the media tests and the fuzz seed corpora,
// in the forms the kit's writers (kit/Wav.h, kit/Smf.h, kit/Amr.h) do not
// make: WAV files of any channel count and sample size with the canonical
// 44-byte header and any declared data length, and AMR-NB files of given
// frame types.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

namespace soundfiles {

using Bytes = std::vector<uint8_t>;

// ---- WAV -------------------------------------------------------------------------------

inline void putLe16(Bytes& b, uint32_t v) {
  b.push_back(static_cast<uint8_t>(v));
  b.push_back(static_cast<uint8_t>(v >> 8));
}
inline void putLe32(Bytes& b, uint32_t v) {
  putLe16(b, v & 0xFFFF);
  putLe16(b, v >> 16);
}

// A canonical 44-byte-header WAV file of PCM data; `declared` replaces the
// data length written at offset 40.
inline Bytes wavFile(uint16_t channels, uint16_t bits, uint32_t rate, const Bytes& pcm,
                     std::optional<uint32_t> declared = std::nullopt) {
  Bytes b = {'R', 'I', 'F', 'F'};
  putLe32(b, static_cast<uint32_t>(36 + pcm.size()));
  b.insert(b.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
  putLe32(b, 16);
  putLe16(b, 1);
  putLe16(b, channels);
  putLe32(b, rate);
  putLe32(b, rate * channels * bits / 8);
  putLe16(b, static_cast<uint16_t>(channels * bits / 8));
  putLe16(b, bits);
  b.insert(b.end(), {'d', 'a', 't', 'a'});
  putLe32(b, declared ? *declared : static_cast<uint32_t>(pcm.size()));
  b.insert(b.end(), pcm.begin(), pcm.end());
  return b;
}

// ---- AMR-NB ----------------------------------------------------------------------------

// Bytes of a storage-format frame, header byte included, by frame type
// (0-7 speech modes, 8 comfort noise, 15 no data; 9-14 are not used).
inline size_t amrStoredFrameSize(uint8_t frameType) {
  static constexpr uint8_t kSizes[16] = {13, 14, 16, 18, 20, 21, 27, 32, 6, 0, 0, 0, 0, 0, 0, 1};
  return kSizes[frameType & 15];
}

// An AMR-NB file of one frame per entry of `frameTypes`; each frame's payload
// is `fill` (any payload decodes, as noise or silence).
inline Bytes amrFile(const std::vector<uint8_t>& frameTypes, uint8_t fill = 0) {
  Bytes out = {'#', '!', 'A', 'M', 'R', '\n'};
  for (uint8_t type : frameTypes) {
    out.push_back(static_cast<uint8_t>((type & 15) << 3 | 0x04));
    const size_t size = amrStoredFrameSize(type);
    out.insert(out.end(), size > 0 ? size - 1 : 0, fill);
  }
  return out;
}

}  // namespace soundfiles
