/*
 * Decodes a compressed sound through a temporary file and hands the PCM to the base class for
 * playing. The base realize drives the overridden steps: readSoundFileFormat calls
 * readSoundFileHeader, which writes the file and opens the decoder, and readSoundFilePcmData then
 * decodes and closes it. The decoder thus stays open between two calls. A shared count of live
 * players supplies the number in the file name.
 */
#include "platform/media/SoundPlayerOGG.h"

#include <tremor/ivorbisfile.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>

#include "platform/media/SoundFiles.h"
#include "runtime/core/Log.h"
#include "wince/host.h"

namespace {

std::atomic<int32_t> gLivePlayers{0};

constexpr int kChunk = 4096;

OggVorbis_File* vorbisFile(void* decoder) { return static_cast<OggVorbis_File*>(decoder); }

}  // namespace

int32_t SoundPlayerOGG::livePlayers() { return gLivePlayers.load(); }

void SoundPlayerOGG::init(const uint8_t* bytes, int32_t length) {
  SoundPlayerWAVE::init(bytes, length);
  // Counted even when the base could not copy the data, since close subtracts one for a player in
  // any state but CLOSED.
  gLivePlayers.fetch_add(1);
}

void SoundPlayerOGG::realize() {
  SoundPlayerWAVE::realize();
  // A realize that did not get through leaves no file behind.
  if (currentState() == UNREALIZED) removeTemporaryFile();
}

bool SoundPlayerOGG::readSoundFileHeader(uint8_t[44]) {
  if (!m_pSoundFileData) return false;
  removeTemporaryFile();
  const std::string path = media::sound_files::devicePath(gLivePlayers.load(), "ogg");
  if (!media::sound_files::write(path, m_pSoundFileData, static_cast<size_t>(fileLength)))
    return false;
  // The name is recorded as soon as the file exists, so realize can delete it when a later step
  // fails.
  std::snprintf(temporaryPath, sizeof temporaryPath, "%s", path.c_str());
  const std::optional<std::string> host = wince::mapDevicePath(path);
  FILE* file = host ? std::fopen(host->c_str(), "rb") : nullptr;
  if (!file) return false;
  decoder = std::calloc(1, sizeof(OggVorbis_File));
  if (!decoder) {
    std::fclose(file);
    return false;
  }
  // Tremor takes the file over only when the open succeeds; a failed open
  // has released everything else itself.
  if (ov_open(file, vorbisFile(decoder), nullptr, 0) < 0) {
    std::fclose(file);
    std::free(decoder);
    decoder = nullptr;
    return false;
  }
  const vorbis_info* info = ov_info(vorbisFile(decoder), -1);
  channels = info ? info->channels : 0;
  sampleRate = info ? static_cast<int32_t>(info->rate) : 0;
  return true;
}

bool SoundPlayerOGG::readSoundFileFormat() {
  uint8_t unused[44];
  if (!readSoundFileHeader(unused)) return false;
  waveFormat = WAVEFORMATEX{};
  waveFormat.wFormatTag = WAVE_FORMAT_PCM;
  waveFormat.nChannels = static_cast<WORD>(channels);
  waveFormat.nSamplesPerSec = static_cast<DWORD>(sampleRate);
  waveFormat.wBitsPerSample = 16;
  // A stereo stream at 44100 Hz gets 4 bytes per block and 176400 bytes per second.
  waveFormat.nBlockAlign = static_cast<WORD>(channels * 2);
  waveFormat.nAvgBytesPerSec = static_cast<DWORD>(sampleRate) * static_cast<DWORD>(channels) * 2u;
  const ogg_int64_t milliseconds = ov_time_total(vorbisFile(decoder), -1);
  // Tremor gives milliseconds and duration takes them times 1000, so 2500 becomes 2500000. A
  // negative result is an error code and leaves duration as it was.
  if (milliseconds >= 0) duration = milliseconds * 1000;
  return true;
}

int32_t SoundPlayerOGG::readSoundFilePcmData(uint8_t** data) {
  if (!decoder) return -1;
  size_t capacity = kChunk;
  auto* pcm = static_cast<uint8_t*>(std::malloc(capacity));
  if (!pcm) {
    Log::print("SoundPlayerOGG::readSoundFilePcmData(): decodedDataBuffer == NULL\n  tried to malloc %d bytes",
               kChunk);
    closeDecoder();
    return -1;
  }
  size_t total = 0;
  int section = 0;
  for (;;) {
    // ov_read may fill kChunk bytes, so that much room must be free before the call. If the first
    // call yields 1000 bytes, 3096 remain and the buffer grows from 4096 to 8192.
    if (capacity - total < kChunk) {
      // Doubling keeps a long sound's decode linear.
      const size_t wanted = capacity * 2;
      // The total has to fit an int32_t, so growing to 2^31 bytes is refused. A failed realloc
      // leaves pcm valid, which is why it is freed below.
      auto* grown = wanted <= size_t{INT32_MAX} ? static_cast<uint8_t*>(std::realloc(pcm, wanted)) : nullptr;
      if (!grown) {
        Log::print("SoundPlayerOGG::readSoundFilePcmData(): decodedDataBuffer == NULL\n  tried to realloc %zu bytes",
                   wanted);
        std::free(pcm);
        closeDecoder();
        return -1;
      }
      pcm = grown;
      capacity = wanted;
    }
    // 0 is the end of the stream; a decoding error ends it too, keeping what came.
    const long n = ov_read(vorbisFile(decoder), reinterpret_cast<char*>(pcm + total), kChunk, &section);
    if (n <= 0) break;
    total += static_cast<size_t>(n);
  }
  closeDecoder();
  if (total == 0) {
    std::free(pcm);
    return -1;
  }
  // The base realize reads this field for its buffer size. It also takes over the buffer, which
  // closeDevice releases with std::free.
  m_pcmDataLength = static_cast<int32_t>(total);
  *data = pcm;
  return m_pcmDataLength;
}

void SoundPlayerOGG::close() {
  // Keeps the live count right: finalize calls close again after an explicit close, and only the
  // first call may subtract.
  if (currentState() == CLOSED) return;
  gLivePlayers.fetch_sub(1);
  removeTemporaryFile();
  closeDecoder();
  closeDevice();
}

void SoundPlayerOGG::closeDecoder() {
  if (!decoder) return;
  ov_clear(vorbisFile(decoder));  // closes the file it opened
  std::free(decoder);
  decoder = nullptr;
}

void SoundPlayerOGG::removeTemporaryFile() {
  if (!temporaryPath[0]) return;
  media::sound_files::remove(temporaryPath);
  temporaryPath[0] = '\0';
}
