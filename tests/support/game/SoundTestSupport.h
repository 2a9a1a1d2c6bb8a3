// Sound packs for the game's tests: the fixture's data root with a kit-made
// sound pack (constant string 0) of WAV tones, some entries replaced.
#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include "game/flow/SoundPlayer.h"
#include "game/harness/Fixture.h"
#include "kit/Pack.h"
#include "kit/Wav.h"

namespace gametest {

// A WAV tone of `ms` milliseconds.
inline std::vector<uint8_t> tone(int32_t ms, double hz = 440.0) {
  return kit::writeWav(kit::synthTone(hz, ms));
}

// 64 WAV entries of 100 ms, with `changed` in place of some.
inline std::vector<kit::PackEntry> wavPack(std::map<int32_t, kit::PackEntry> changed = {}) {
  std::vector<kit::PackEntry> entries;
  for (int32_t i = 0; i < SoundPlayer::kSlots; ++i)
    entries.push_back(changed.count(i) ? changed.at(i)
                                       : kit::PackEntry::stored(tone(100, 200 + 10 * i)));
  return entries;
}

// The fixture's data root with `entries` as its sound pack.
inline harness::fixture::FixtureOptions withSoundPack(const std::vector<kit::PackEntry>& entries) {
  harness::fixture::FixtureOptions o;
  o.constants = {{0, "/sounds.pack"}};
  for (kit::PackFile& f : kit::buildPack("sounds.pack", entries, 1))
    o.extraFiles.push_back({f.name, std::move(f.data)});
  return o;
}

}  // namespace gametest
