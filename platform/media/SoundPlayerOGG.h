// SoundPlayerOGG: Ogg Vorbis data decoded whole to 16-bit PCM at realize and
// then played exactly as SoundPlayerWAVE plays a WAV file.
//
// Tremor reads files only, so realize writes the data to
// "\temp\sound<n>.ogg", n being the number of live Ogg players at that moment
// (one more when a player is made, one less when one is closed). Two live
// players can therefore write the same name; each reads its file only inside
// its own realize, so both play. The file stays until the player is closed,
// and goes at once when realize fails.
#pragma once

#include <cstdint>

#include "platform/media/SoundPlayerWAVE.h"

class SoundPlayerOGG : public SoundPlayerWAVE {
  KM_CLASS(SoundPlayerOGG, cid::javax_microedition_media_Player, SoundPlayerWAVE)
 public:
  char temporaryPath[32];  // the device path of the written file; empty when none
  void* decoder;           // Tremor's OggVorbis_File (malloc), open only inside realize
  int32_t channels;        // from the stream information
  int32_t sampleRate;

  void init(const uint8_t* bytes, int32_t length);

  // The WAV player's realize; the file goes again when it does not get through.
  void realize() override;

  // Writes the file and opens the decoder on it.
  bool readSoundFileHeader(uint8_t header[44]) override;
  // PCM, 16 bits, the stream's channels and rate; the stream's duration.
  bool readSoundFileFormat() override;
  // Decodes the whole stream (Tremor's ov_read, 4096 bytes at a time).
  int32_t readSoundFilePcmData(uint8_t** data) override;
  void close() override;

  // Ogg players made and not yet closed.
  static int32_t livePlayers();

 private:
  // Releases the decoder (and the file it holds open).
  void closeDecoder();
  // Removes the temporary file and forgets its name.
  void removeTemporaryFile();
};
