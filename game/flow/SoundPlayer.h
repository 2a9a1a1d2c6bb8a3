// The sound manager as the flow calls it. Until the sound manager is built,
// its two operations are recorded stand-ins (StandIns.h): they record the
// call as a sound event and play or stop nothing.
#pragma once

#include <cstdint>

struct SoundPlayer {
  // Plays sound `id`; `second` is the call's second value.
  static void play(int32_t id, int32_t second);
  // Stops every sound.
  static void stopAll();
};
