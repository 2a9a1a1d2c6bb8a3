// Standard MIDI Files, the music the media server plays: a header chunk and
// track chunks of delta-timed events.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <vector>

#include "kit/Wav.h"

namespace kit {

// One track's events, written with explicit delta times (variable-length).
class SmfTrack {
 public:
  SmfTrack& delta(uint32_t ticks);
  SmfTrack& raw(std::initializer_list<uint8_t> b);
  SmfTrack& tempo(uint32_t dt, uint32_t usPerQuarter);
  SmfTrack& program(uint32_t dt, uint8_t channel, uint8_t program);
  SmfTrack& noteOn(uint32_t dt, uint8_t key, uint8_t velocity = 100);
  SmfTrack& noteOff(uint32_t dt, uint8_t key);
  SmfTrack& end(uint32_t dt);
  const std::vector<uint8_t>& bytes() const { return bytes_; }

 private:
  std::vector<uint8_t> bytes_;
};

// "MThd" (format, track count, ticks per quarter) and one "MTrk" a track.
std::vector<uint8_t> writeSmf(uint16_t format, uint16_t division, const std::vector<SmfTrack>& tracks);

// A note list as a one-track file of 480 ticks a quarter on channel 0.
std::vector<uint8_t> smfOfNotes(const NoteList& notes, uint8_t program = 0);

}  // namespace kit
