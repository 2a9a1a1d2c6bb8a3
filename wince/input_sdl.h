// The event translation of the sdl back end (input.h), for the back end and
// its tests: one SDL event in, the messages it stands for out.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <vector>

#include "wince/window.h"

namespace wince::input {

struct Action {
  enum class Kind { Post, Focus };
  Kind kind;
  UINT message = 0;  // Post: the message for the window
  WPARAM wParam = 0;
  LPARAM lParam = 0;
  bool focused = false;  // Focus: gained (true) or lost
};

// Keeps whether the stylus is down, so that moves count only while it is.
class EventTranslator {
 public:
  // Appends what `event` stands for, when it is an event of the SDL window
  // `windowId` (or SDL_QUIT).
  void translate(const SDL_Event& event, uint32_t windowId, std::vector<Action>* out);
  bool stylusDown() const { return stylusDown_; }

 private:
  void stylus(UINT message, int viewX, int viewY, std::vector<Action>* out);
  bool stylusDown_ = false;
};

}  // namespace wince::input
