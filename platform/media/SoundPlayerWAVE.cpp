/*
 * Plays a sound held in memory through one waveOut buffer. realize reads the format, copies the
 * PCM into a buffer of its own and opens the device; prefetch prepares the header, start queues
 * it, and the driver's callback sets the state back when the sound ends. These steps check the
 * state first and do nothing when it does not fit. The callback can change the state at any
 * moment, so the other methods use currentState and setState. A derived class can replace the file
 * steps to decode another format.
 */
#include "platform/media/SoundPlayerWAVE.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "platform/media/WavFile.h"
#include "runtime/core/Exceptions.h"
#include "runtime/core/Log.h"
#include "runtime/lang/String.h"

void SoundPlayerWAVE::init(const uint8_t* bytes, int32_t length) {
  Object::init();
  setState(UNREALIZED);
  level = 100;
  // A negative length counts as 0. malloc(0) may return null, so at least one byte is asked for
  // and null can only mean that the allocation failed.
  const size_t size = length > 0 ? static_cast<size_t>(length) : 0;
  m_pSoundFileData = static_cast<uint8_t*>(std::malloc(size ? size : 1));
  if (!m_pSoundFileData) {
    Log::print("SoundPlayerWAVE(): failed to allocate memory for %d bytes\n", length);
    return;
  }
  if (size) std::memcpy(m_pSoundFileData, bytes, size);
  fileLength = static_cast<int32_t>(size);
}

void SoundPlayerWAVE::finalize() { close(); }

void* SoundPlayerWAVE::getInterface(int32_t interfaceId) {
  void* view = media::viewOf(this, interfaceId);
  return view ? view : Object::getInterface(interfaceId);
}

// ---- the file --------------------------------------------------------------------

bool SoundPlayerWAVE::readSoundFileHeader(uint8_t header[44]) {
  // The size check keeps the copy inside the data; a shorter file fails here, before its header is
  // parsed.
  if (!m_pSoundFileData || fileLength < static_cast<int32_t>(media::wav::kHeaderSize)) return false;
  std::memcpy(header, m_pSoundFileData, media::wav::kHeaderSize);
  return true;
}

bool SoundPlayerWAVE::readSoundFileFormat() {
  uint8_t bytes[media::wav::kHeaderSize];
  if (!readSoundFileHeader(bytes)) return false;
  // The header step has checked that the copy holds at least the header.
  media::wav::Header header;
  if (!media::wav::parseHeader(m_pSoundFileData, static_cast<size_t>(fileLength), &header))
    return false;
  waveFormat = header.format;
  // The declared length never passes the bytes that follow the header.
  m_pcmDataLength = static_cast<int32_t>(header.pcmLength);
  media::wav::durationOf(waveFormat, static_cast<uint32_t>(fileLength), &duration);
  return true;
}

int32_t SoundPlayerWAVE::readSoundFilePcmData(uint8_t** data) {
  if (!m_pSoundFileData) {
    Log::print("SoundPlayerWAVE::readSoundFilePcmData(): m_pSoundFileData == NULL\n");
    return -1;
  }
  if (m_pcmDataLength <= 0) {
    Log::print("SoundPlayerWAVE::readSoundFilePcmData(): m_pcmDataLength <= 0\n");
    return -1;
  }
  *data = static_cast<uint8_t*>(std::calloc(static_cast<size_t>(m_pcmDataLength), 1));
  if (!*data) {
    Log::print("SoundPlayerWAVE::readSoundFilePcmData(): *ppData == NULL\n  tried to calloc %d bytes",
               m_pcmDataLength);
    return -1;
  }
  // Only bytes really held are copied, and calloc leaves the rest zero: if 500 are declared and
  // 400 follow the header, 100 stay zero.
  const int32_t held = std::max(fileLength - static_cast<int32_t>(media::wav::kHeaderSize), 0);
  std::memcpy(*data, m_pSoundFileData + media::wav::kHeaderSize,
              static_cast<size_t>(std::min(m_pcmDataLength, held)));
  return m_pcmDataLength;
}

void SoundPlayerWAVE::releaseFileData() {
  std::free(m_pSoundFileData);
  m_pSoundFileData = nullptr;
}

// ---- the state machine --------------------------------------------------------------

void SoundPlayerWAVE::realize() {
  // Only an UNREALIZED player is realized. The early returns below keep that state, which is how
  // prefetch and start learn that it failed.
  if (currentState() != UNREALIZED) return;
  if (!readSoundFileFormat()) return;
  waveHeader = WAVEHDR{};
  // The loop count goes into the header here and nowhere else, so setLoopCount has to come before
  // realize.
  waveHeader.dwLoops = static_cast<DWORD>(loopCount);
  waveHeader.dwFlags = WHDR_BEGINLOOP | WHDR_ENDLOOP;  // the one buffer is the whole loop
  loopCount = 1;
  uint8_t* pcm = nullptr;
  if (readSoundFilePcmData(&pcm) == -1) {
    Log::print("SoundPlayerWAVE::realize(): readSoundFilePcmData returned -1.\n");
    return;
  }
  waveHeader.lpData = reinterpret_cast<LPSTR>(pcm);
  waveHeader.dwBufferLength = static_cast<DWORD>(m_pcmDataLength);
  // The PCM has its own buffer now. With the file data gone, another realize after a failed open
  // stops at the format step, before it could overwrite lpData and lose that buffer.
  releaseFileData();
  if (waveOutGetNumDevs() == 0) return;
  if (waveOutOpen(&device, 0, &waveFormat, reinterpret_cast<DWORD_PTR>(&waveOutCallback),
                  reinterpret_cast<DWORD_PTR>(this), CALLBACK_FUNCTION) == MMSYSERR_NOERROR)
    setState(REALIZED);
  else
    device = nullptr;
  // Device 0 is the one opened above. Without the volume flag, later calls leave the device's
  // volume alone.
  WAVEOUTCAPS caps{};
  if (waveOutGetDevCaps(0, &caps, sizeof caps) == MMSYSERR_NOERROR &&
      (caps.dwSupport & WAVECAPS_VOLUME))
    volumeSupported = true;
}

MMRESULT SoundPlayerWAVE::prefetchHeader() {
  // waveOut plays only prepared headers, so this comes first. On failure the state stays REALIZED
  // and a later prefetch can try again.
  const MMRESULT result = waveOutPrepareHeader(device, &waveHeader, sizeof waveHeader);
  if (result != MMSYSERR_NOERROR) return result;
  // The volume found here is put back by closeDevice, and level takes the device's value in place
  // of the 100 from init.
  if (volumeSupported && waveOutGetVolume(device, &savedVolume) == MMSYSERR_NOERROR) {
    volumeSaved = true;
    level = media::wav::levelOf(savedVolume);
  }
  setState(PREFETCHED);
  return MMSYSERR_NOERROR;
}

void SoundPlayerWAVE::prefetch() {
  if (currentState() == UNREALIZED) realize();
  if (currentState() != REALIZED) return;
  prefetchHeader();
}

void SoundPlayerWAVE::start() {
  const int32_t s = currentState();
  if (s == UNREALIZED || s == REALIZED) prefetch();
  // A muted player stays PREFETCHED and queues nothing. A player already STARTED ends here too, so
  // its one buffer is not queued again while it plays.
  if (currentState() != PREFETCHED || muted) return;
  // STARTED before the write: a short sound's done callback may come at once.
  setState(STARTED);
  if (waveOutWrite(device, &waveHeader, sizeof waveHeader) != MMSYSERR_NOERROR) setState(PREFETCHED);
}

void SoundPlayerWAVE::stop() {
  if (currentState() != STARTED) return;
  // The reset returns the buffer and can trigger the done callback. That also leads to PREFETCHED,
  // so it does not matter which of the two sets the state first.
  waveOutReset(device);
  setState(PREFETCHED);
}

void SoundPlayerWAVE::deallocate() {
  // A header that is still queued cannot be unprepared, so a playing sound has to be stopped
  // first.
  if (currentState() != PREFETCHED) return;
  waveOutUnprepareHeader(device, &waveHeader, sizeof waveHeader);
  setState(REALIZED);
}

void SoundPlayerWAVE::close() {
  if (currentState() == CLOSED) return;
  closeDevice();
}

void SoundPlayerWAVE::closeDevice() {
  // The order is fixed: stop takes the buffer back, restoring the volume needs the open device,
  // deallocate unprepares the header, and only then is the device closed and the memory freed.
  // CLOSED comes last, since stop and deallocate set the state themselves.
  stop();
  if (volumeSupported && volumeSaved) waveOutSetVolume(device, savedVolume);
  deallocate();
  // Once the close has succeeded no callback reads the header or the buffer.
  if (device) waveOutClose(device);
  device = nullptr;
  std::free(waveHeader.lpData);
  waveHeader.lpData = nullptr;
  waveHeader.dwBufferLength = 0;
  releaseFileData();
  m_pcmDataLength = 0;
  setState(CLOSED);
}

void SoundPlayerWAVE::waveOutCallback(HWAVEOUT, UINT message, DWORD_PTR instance, DWORD_PTR,
                                      DWORD_PTR) {
  // The instance value is the player that realize passed to waveOutOpen. Compare and exchange
  // happen as one step, so a state set by another thread in between is not overwritten.
  if (message != MM_WOM_DONE || !instance) return;
  // Only a playing sound is ended here; every other state is the caller's.
  int32_t expected = STARTED;
  std::atomic_ref<int32_t>(reinterpret_cast<SoundPlayerWAVE*>(instance)->state)
      .compare_exchange_strong(expected, PREFETCHED, std::memory_order_acq_rel);
}

// ---- the other Player operations ------------------------------------------------------

Object* SoundPlayerWAVE::getControl(String* name) {
  return media::namesVolumeRateOrTempo(name) ? this : nullptr;
}

int64_t SoundPlayerWAVE::setMediaTime(int64_t now) {
  if (now > 0)
    Log::print("WARNING: setMediaTime(long64 now) not implemented for now > 0\n");
  else
    waveOutRestart(device);
  return now;
}

int64_t SoundPlayerWAVE::getMediaTime() {
  if (currentState() == CLOSED) {
    throwNew(cid::java_lang_IllegalStateException);
    return 0;
  }
  MMTIME time{};
  time.wType = TIME_MS;
  // A driver that cannot report milliseconds may answer in another format and change wType, so the
  // type is checked before the value is read.
  if (waveOutGetPosition(device, &time, sizeof time) != MMSYSERR_NOERROR || time.wType != TIME_MS)
    return -1;
  return media::wav::mediaTimeOf(time.u.ms);
}

int64_t SoundPlayerWAVE::getDuration() {
  if (currentState() == CLOSED) {
    throwNew(cid::java_lang_IllegalStateException);
    return 0;
  }
  return duration;
}

String* SoundPlayerWAVE::getContentType() {
  // The type is refused before realize as well, whereas getDuration refuses only a closed player.
  const int32_t s = currentState();
  if (s == CLOSED || s == UNREALIZED) {
    throwNew(cid::java_lang_IllegalStateException);
    return nullptr;
  }
  return String::fromCString("audio/x-wav");
}

void SoundPlayerWAVE::setLoopCount(int32_t count) {
  // Negative counts become the largest int32_t, which is endless in practice, and 0 is treated as
  // 1.
  loopCount = count < 0 ? 0x7FFFFFFF : count == 0 ? 1 : count;
}

// ---- volume and rate ----------------------------------------------------------------------

int32_t SoundPlayerWAVE::setLevel(int32_t newLevel) {
  const int32_t before = level;
  // Values outside the range are pulled in, so 150 is stored as 100. The level is kept even
  // without volume support.
  level = std::clamp(newLevel, 0, 100);
  if (volumeSupported) waveOutSetVolume(device, media::wav::volumeWordOf(level));
  return before;
}

int32_t SoundPlayerWAVE::getMinRate() { return media::wav::kMinRate; }
int32_t SoundPlayerWAVE::getMaxRate() { return media::wav::kMaxRate; }

int32_t SoundPlayerWAVE::getRate() {
  DWORD fixed = 0;
  if (!device || waveOutGetPlaybackRate(device, &fixed) != MMSYSERR_NOERROR) return -1;
  return media::wav::rateOf(fixed);
}

int32_t SoundPlayerWAVE::setRate(int32_t rate) {
  // The old rate is read before the new one is set, because it is the return value. A missing
  // device, a negative rate or a failed call gives -1.
  DWORD before = 0;
  if (!device || rate < 0 || waveOutGetPlaybackRate(device, &before) != MMSYSERR_NOERROR) return -1;
  if (waveOutSetPlaybackRate(device, media::wav::fixedOf(rate)) != MMSYSERR_NOERROR) return -1;
  return media::wav::unclampedRateOf(before);
}
