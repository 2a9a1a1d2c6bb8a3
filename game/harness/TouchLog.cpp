/*
 * Filters the touch events out of a run's event list, as parsed key calls or as text lines, and
 * asks the harness whether any key was injected.
 */
#include "game/harness/TouchLog.h"

#include <cstdlib>

namespace harness {

std::vector<TouchKey> touchKeys(const std::vector<Event>& events) {
  std::vector<TouchKey> out;
  for (const Event& e : events) {
    if (e.kind != gamerecorder::Kind::Touch) continue;
    const size_t space = e.text.find(' ');
    // Text without a space carries no code and is dropped here, though touchKeyLines still lists
    // it.
    if (space == std::string::npos) continue;
    const bool pressed = e.text.compare(0, space, "keyPressed") == 0;
    out.push_back({e.frame, pressed, static_cast<int32_t>(std::atoi(e.text.c_str() + space + 1))});
  }
  return out;
}

std::vector<std::string> touchKeyLines(const std::vector<Event>& events) {
  std::vector<std::string> out;
  for (const Event& e : events)
    if (e.kind == gamerecorder::Kind::Touch) out.push_back(std::to_string(e.frame) + " " + e.text);
  return out;
}

bool injectedNoKey(const GameHarness& h) { return h.keysInjected() == 0; }

}  // namespace harness
