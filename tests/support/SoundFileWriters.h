// Sound files made in memory for the media tests, the fuzz targets and their
// seed corpora: WAV files with the canonical 44-byte header, Standard MIDI
// Files written event by event, and AMR-NB files of given frame types.
#pragma once

#include <cstdint>
#include <initializer_list>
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

// ---- Standard MIDI Files ---------------------------------------------------------------

// One track's events, written with explicit delta times.
class Track {
 public:
  Track& delta(uint32_t ticks) {
    uint8_t groups[4];
    int n = 0;
    do {
      groups[n++] = ticks & 0x7F;
      ticks >>= 7;
    } while (ticks && n < 4);
    for (int i = n - 1; i >= 0; i--)
      bytes_.push_back(static_cast<uint8_t>(groups[i] | (i ? 0x80 : 0)));
    return *this;
  }
  Track& raw(std::initializer_list<uint8_t> b) {
    bytes_.insert(bytes_.end(), b);
    return *this;
  }
  Track& tempo(uint32_t dt, uint32_t usPerQuarter) {
    delta(dt);
    return raw({0xFF, 0x51, 0x03, uint8_t(usPerQuarter >> 16), uint8_t(usPerQuarter >> 8),
                uint8_t(usPerQuarter)});
  }
  Track& program(uint32_t dt, uint8_t channel, uint8_t program) {
    delta(dt);
    return raw({uint8_t(0xC0 | channel), program});
  }
  Track& noteOn(uint32_t dt, uint8_t key, uint8_t velocity = 100) {
    delta(dt);
    return raw({0x90, key, velocity});
  }
  Track& noteOff(uint32_t dt, uint8_t key) {
    delta(dt);
    return raw({0x80, key, 0x40});
  }
  Track& end(uint32_t dt) {
    delta(dt);
    return raw({0xFF, 0x2F, 0x00});
  }
  const Bytes& bytes() const { return bytes_; }

 private:
  Bytes bytes_;
};

inline void putBe32(Bytes& out, uint32_t v) {
  for (int s = 24; s >= 0; s -= 8) out.push_back(static_cast<uint8_t>(v >> s));
}

inline Bytes smf(uint16_t format, uint16_t division, const std::vector<Track>& tracks) {
  Bytes out = {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, uint8_t(format), 0, uint8_t(tracks.size()),
               uint8_t(division >> 8), uint8_t(division)};
  for (const Track& t : tracks) {
    out.insert(out.end(), {'M', 'T', 'r', 'k'});
    putBe32(out, static_cast<uint32_t>(t.bytes().size()));
    out.insert(out.end(), t.bytes().begin(), t.bytes().end());
  }
  return out;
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
