// Standard MIDI File reading for the graph: the checks a file must pass before
// the synthesizer's player gets it, and its tempo map (length, and the tick at
// a media time for seeking). The notes themselves are the player's business.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "wince/dshow/dshow.h"

namespace wince::dshow {

struct SmfInfo {
  struct Tempo {
    uint32_t tick;
    uint32_t usPerQuarter;
  };
  uint16_t format = 0;
  uint16_t tracks = 0;
  uint16_t ticksPerQuarter = 0;
  // Tempo changes in tick order, the first at tick 0 (120 beats a minute when
  // the file sets none there). Of several changes at one tick the last counts.
  std::vector<Tempo> tempi;
  // The tick of the last event of the longest track (its end-of-track event).
  uint32_t endTick = 0;

  // Media time (100 ns) at a tick, and the last tick at or before a time.
  REFERENCE_TIME timeAt(uint32_t tick) const;
  uint32_t tickAt(REFERENCE_TIME time) const;
  REFERENCE_TIME duration() const { return timeAt(endTick); }
};

// The synthesizer's player takes at most this many tracks.
constexpr uint16_t kMaxSmfTracks = 128;

// Reads the header chunk and every track of `data` ("MThd" first). Answers
// false with `error` set for anything the player would not play the same way:
// a header of another length, SMPTE time division, a division of 0, too many
// tracks, fewer track chunks than the header names, a chunk running past the
// end, a bad variable-length number, a data byte where a status byte is
// needed, a set-tempo event that is not 3 bytes or is 0, a track without an
// end-of-track event, or a song longer than 2^31 ticks. Chunks of other types
// are skipped, as is anything after a track's end-of-track event.
bool parseSmf(const uint8_t* data, size_t size, SmfInfo& info, std::string& error);

}  // namespace wince::dshow
