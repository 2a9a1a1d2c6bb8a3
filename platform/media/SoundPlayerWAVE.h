// SoundPlayerWAVE: one WAV sound held in memory, played on wave-out device 0.
//
// The constructor copies the file; realize takes the format and the PCM out
// of it (one buffer, one looped header), frees the copy and opens the device;
// start writes the header, whose loop count is the one setLoopCount stored
// before realize. The device's done callback (on the mixer thread) moves a
// STARTED player back to PREFETCHED, so a sound that has played out can be
// started again from its beginning. The state word is read and written
// atomically for that reason; nothing else is shared with the callback.
//
// Views: Controllable (99) and Player (102) one subobject, VolumeControl
// (107), RateControl (105) and TempoControl (106) one subobject. Header class
// identifier 102. SoundPlayerOGG replaces the three file-reading steps and
// close.
#pragma once

#include <atomic>
#include <cstdint>

#include "platform/media/javax_microedition_media_Player.h"
#include "runtime/core/Object.h"
#include "wince/waveout.h"

class SoundPlayerWAVE : public Object,
                        public javax_microedition_media_Player,
                        public javax_microedition_media_control_VolumeControl,
                        public javax_microedition_media_control_TempoControl {
  KM_CLASS(SoundPlayerWAVE, cid::javax_microedition_media_Player, Object)
 public:
  uint8_t* m_pSoundFileData;  // the file's copy (malloc), until realize has read it
  int32_t fileLength;         // bytes copied
  int32_t state;              // atomic access only: currentState, setState
  int32_t loopCount;          // for the next realize
  int32_t level;              // 0-100
  DWORD savedVolume;          // the device volume read at prefetch, put back at close
  bool volumeSaved;
  bool volumeSupported;       // the device reports WAVECAPS_VOLUME
  bool muted;
  int64_t duration;           // microseconds
  WAVEFORMATEX waveFormat;
  HWAVEOUT device;
  WAVEHDR waveHeader;         // the one PCM buffer (malloc) and its loop
  int32_t m_pcmDataLength;

  // Copies `length` bytes of `bytes` (native memory, or data-heap bytes read
  // before any allocation). A failed copy is logged and leaves a player that
  // never realizes.
  void init(const uint8_t* bytes, int32_t length);

  void finalize() override;  // close
  void* getInterface(int32_t interfaceId) override;

  // The file-reading steps, in this slot order after the Object operations.
  // The first 44 bytes of the file; false without data or for a shorter file.
  virtual bool readSoundFileHeader(uint8_t header[44]);
  // The wave format, the PCM length and the duration; false for no "RIFF".
  virtual bool readSoundFileFormat();
  // A new zero-filled buffer (malloc) of the PCM bytes in *data; the PCM
  // length, or -1 (logged).
  virtual int32_t readSoundFilePcmData(uint8_t** data);

  // Controllable and Player.
  Object* getControl(String* name) override;
  ObjectArray* getControls() override { return nullptr; }
  void realize() override;
  void prefetch() override;
  void start() override;
  void stop() override;
  void deallocate() override;
  void close() override;
  int64_t setMediaTime(int64_t now) override;
  int64_t getMediaTime() override;
  int32_t getState() override { return currentState(); }
  int64_t getDuration() override;
  String* getContentType() override;
  void setLoopCount(int32_t count) override;

  // VolumeControl.
  int32_t getLevel() override { return level; }
  bool isMuted() override { return muted; }
  int32_t setLevel(int32_t newLevel) override;
  void setMute(bool mute) override { muted = mute; }

  // RateControl and TempoControl.
  int32_t getMinRate() override;
  int32_t getMaxRate() override;
  int32_t getRate() override;
  int32_t setRate(int32_t rate) override;
  int32_t setTempo(int32_t tempo) override { return setRate(tempo); }
  int32_t getTempo() override { return getRate(); }

  int32_t currentState() const {
    return std::atomic_ref<int32_t>(const_cast<int32_t&>(state)).load(std::memory_order_acquire);
  }
  void setState(int32_t s) { std::atomic_ref<int32_t>(state).store(s, std::memory_order_release); }

 protected:
  // The WAV player's close, after the Ogg player's own steps.
  void closeDevice();
  // Frees the file copy.
  void releaseFileData();

 private:
  // waveOutPrepareHeader's result; PREFETCHED on success.
  MMRESULT prefetchHeader();
  static void waveOutCallback(HWAVEOUT device, UINT message, DWORD_PTR instance, DWORD_PTR param1,
                              DWORD_PTR param2);
};
