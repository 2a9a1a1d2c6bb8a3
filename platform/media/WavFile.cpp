/*
 * Reads the fixed WAV header into a wave format and a PCM length, and converts between the
 * device's units (16.16 rates, volume words, milliseconds) and those of the player interface. The
 * functions keep no state, so they can be called in any order. Rates go through one clamp in both
 * directions, except in unclampedRateOf.
 */
#include "platform/media/WavFile.h"

#include <algorithm>
#include <cstring>

namespace media::wav {
namespace {

uint16_t le16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }
uint32_t le32(const uint8_t* p) {
  return uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16 | uint32_t{p[3]} << 24;
}

constexpr float kRateUnit = 0.00001f;  // a thousandth of a percent

float clampRate(float rate) {
  return std::clamp(rate, kMinRate * kRateUnit, kMaxRate * kRateUnit);
}

}  // namespace

bool parseHeader(const uint8_t* file, size_t size, Header* out) {
  // The size is tested before the compare, so a short file is never read past its end; on false
  // *out is left as it was.
  if (!file || size < kHeaderSize || std::memcmp(file, "RIFF", 4) != 0) return false;
  Header h{};
  h.format.wFormatTag = le16(file + 20);
  h.format.nChannels = le16(file + 22);
  h.format.nSamplesPerSec = le32(file + 24);
  h.format.nAvgBytesPerSec = le32(file + 28);
  h.format.nBlockAlign = le16(file + 32);
  h.format.wBitsPerSample = le16(file + 34);
  h.format.cbSize = 0;
  h.declaredLength = le32(file + 40);
  const size_t held = size - kHeaderSize;
  // A 1000-byte file that declares 2000 PCM bytes gets 956, so a reader that trusts pcmLength
  // stays inside the file.
  h.pcmLength = held < h.declaredLength ? static_cast<uint32_t>(held) : h.declaredLength;
  *out = h;
  return true;
}

bool durationOf(const WAVEFORMATEX& format, uint32_t fileLength, int64_t* microseconds) {
  // The divisions truncate: 22050 Hz at 16 bits gives 22 x 16 / 8 = 44, and a 44100-byte file then
  // lasts 1002 ms, reported as 1002000.
  const uint32_t bytesPerMs = (format.nSamplesPerSec / 1000u) * format.wBitsPerSample / 8u;
  if (bytesPerMs == 0) return false;
  *microseconds = static_cast<int64_t>(static_cast<uint32_t>(fileLength / bytesPerMs * 1000u));
  return true;
}

int64_t mediaTimeOf(uint32_t milliseconds) {
  return static_cast<int64_t>(static_cast<uint32_t>(milliseconds * 1000u));
}

int32_t rateOf(DWORD fixed) {
  return static_cast<int32_t>(clampRate(static_cast<float>(fixed) / 65536.0f) * 100000.0f);
}

int32_t unclampedRateOf(DWORD fixed) {
  const float rate = static_cast<float>(fixed) / 65536.0f * 100000.0f;
  // 2147483520 is the largest float below 2^31; converting a larger one to int32_t would be
  // undefined, so the result saturates.
  return rate >= 2147483520.0f ? INT32_MAX : static_cast<int32_t>(rate);
}

DWORD fixedOf(int32_t rate) {
  // Adding 0.5 rounds to the nearest step: 150000 becomes 1.5 and then 98304 (0x18000).
  return static_cast<DWORD>(clampRate(static_cast<float>(rate) * kRateUnit) * 65536.0f + 0.5f);
}

DWORD volumeWordOf(int32_t level) {
  // Level 50 gives 32767 (0x7FFF) and the word 0x7FFF7FFF; the clamp keeps the product within 32
  // bits.
  const DWORD low = static_cast<DWORD>(std::clamp(level, 0, 100)) * 0xFFFFu / 100u;
  return low | low << 16;
}

int32_t levelOf(DWORD volume) { return static_cast<int32_t>((volume & 0xFFFFu) * 100u / 65535u); }

}  // namespace media::wav
