// What touch input did in a run: the key calls that CTouch made on the
// canvas, by frame, and whether a scenario was driven by the stylus alone.
//
//   for (const harness::TouchKey& k : harness::touchKeys(h.events())) ...
//   // {frame 12, pressed, 53}: "12 keyPressed 53"
//   EXPECT_TRUE(harness::injectedNoKey(h));
#pragma once

#include <string>
#include <vector>

#include "game/harness/GameHarness.h"

namespace harness {

struct TouchKey {
  int32_t frame;
  bool pressed;  // keyPressed, else keyReleased
  int32_t code;  // the MIDP key code
  bool operator==(const TouchKey&) const = default;
};

// The touch key calls among the events, in order.
std::vector<TouchKey> touchKeys(const std::vector<Event>& events);
// "<frame> keyPressed <code>" per call.
std::vector<std::string> touchKeyLines(const std::vector<Event>& events);
// No key event was injected since the harness started: every key the game
// saw came from the stylus.
bool injectedNoKey(const GameHarness& h);

}  // namespace harness
