// The WAV player's file steps over any bytes, on a running runtime context:
// the header parser refuses what is shorter than the header or not "RIFF",
// the PCM length never passes the bytes after the header nor the declared
// length, the PCM buffer holds exactly those bytes, and the duration is the
// header arithmetic's.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/media/SoundPlayerWAVE.h"
#include "platform/media/WavFile.h"
#include "fuzz/support/QuietContext.h"

namespace {

using fuzzsupport::check;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzzsupport::quietContext();
  if (size > (1u << 20)) return 0;
  media::wav::Header header;
  const bool parsed = media::wav::parseHeader(data, size, &header);
  check(parsed == (size >= media::wav::kHeaderSize && std::memcmp(data, "RIFF", 4) == 0));
  if (parsed) {
    check(header.pcmLength <= header.declaredLength);
    check(header.pcmLength <= size - media::wav::kHeaderSize);
    check(header.pcmLength == header.declaredLength || header.pcmLength == size - media::wav::kHeaderSize);
  }

  SoundPlayerWAVE* player = newObject<SoundPlayerWAVE>(data, static_cast<int32_t>(size));
  if (!player) return 0;
  check(player->readSoundFileFormat() == parsed);
  if (parsed) {
    int64_t duration = 0;
    media::wav::durationOf(header.format, static_cast<uint32_t>(size), &duration);
    check(player->duration == duration);
    check(player->m_pcmDataLength == static_cast<int32_t>(header.pcmLength));
    uint8_t* pcm = nullptr;
    const int32_t n = player->readSoundFilePcmData(&pcm);
    check(n == (header.pcmLength > 0 ? static_cast<int32_t>(header.pcmLength) : -1));
    if (n > 0) {
      check(std::memcmp(pcm, data + media::wav::kHeaderSize, static_cast<size_t>(n)) == 0);
      std::free(pcm);
    }
  }
  player->close();
  return 0;
}
