// The WAV file as the WAV player reads it, and the player's arithmetic.
//
// Only the canonical 44-byte header is read (little-endian, no chunk walk):
//
//   0  "RIFF"                       must match
//   4  RIFF size, form type,        not read
//      format chunk id and size
//   20 format tag (2), channels (2), samples per second (4), average bytes
//      per second (4), block align (2), bits per sample (2)
//   36 data chunk id                not read
//   40 data length (4)
//   44 the PCM samples
#pragma once

#include <cstddef>
#include <cstdint>

#include "wince/waveout.h"

namespace media::wav {

constexpr size_t kHeaderSize = 44;

struct Header {
  WAVEFORMATEX format;       // from offsets 20-35, cbSize 0
  uint32_t declaredLength;   // offset 40, as written
  uint32_t pcmLength;        // the declared length capped by the bytes after the header
};

// False for fewer than 44 bytes or a file that does not begin with "RIFF".
bool parseHeader(const uint8_t* file, size_t size, Header* out);

// The reported duration in microseconds: bytes per millisecond =
// ((samples per second / 1000) x bits per sample) / 8, and the whole file
// length (header included, channels not counted) divided by it, times 1000,
// in 32-bit unsigned arithmetic. False (nothing computed) when the bytes per
// millisecond come to 0.
bool durationOf(const WAVEFORMATEX& format, uint32_t fileLength, int64_t* microseconds);

// A wave-out position in milliseconds as a media time: ms x 1000 in 32-bit
// unsigned arithmetic (it wraps after 2^32 microseconds, about 71 minutes).
int64_t mediaTimeOf(uint32_t milliseconds);

// The rate range of RateControl, in thousandths of a percent.
constexpr int32_t kMinRate = 50000;
constexpr int32_t kMaxRate = 200000;

// A 16.16 playback rate as a RateControl rate: clamped to 0.5-2.0, then
// x 100000 and truncated.
int32_t rateOf(DWORD fixed);
// A 16.16 playback rate x 100000, truncated, without clamping.
int32_t unclampedRateOf(DWORD fixed);
// A non-negative RateControl rate as a 16.16 playback rate: x 0.00001,
// clamped to 0.5-2.0, x 65536 + 0.5 and truncated.
DWORD fixedOf(int32_t rate);

// A volume level 0-100 as the device's volume word: the level scaled to
// 0-0xFFFF in both halves (the low word plays, the high word is the right
// channel of a device with separate channel volumes).
DWORD volumeWordOf(int32_t level);
// A device volume word as a level: (low word) x 100 / 65535.
int32_t levelOf(DWORD volume);

}  // namespace media::wav
