// The harness's play actions: the hero driven by the script while its own
// behaviour is not built, and camera requests, so that scripted frames of a
// loaded level show the camera at work.
//
//   @81-380 do hero-walk 8 0       # the hero moves 8 pixels right before each frame
//   @81-380 do hero-focus 25       # and asks for the camera as its focus does
//   @90 do camera 400 0 25 CAM_SNAP CAM_PRIORITY_ACTOR
//
// hero-walk DX DY      the hero's position (pixels and 24.8) moves by (DX, DY)
// hero-focus SPEED     the camera bounds become the whole level and the camera
//                      is requested a quarter screen ahead of the hero
//                      (three quarters facing left) and 390 pixels above its
//                      feet, following at SPEED, at the hero's priority
// camera X Y SPEED MODE PRIORITY   cGame::requestCamera with these values
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace harness {

struct Command;

// Whether `words` (after "do") name a play action; when they do, `ok` says
// whether they parse (with why).
bool parsePlayAction(const std::vector<std::string>& words, Command* command, std::string* why,
                     bool* ok);
// An action of a fixed count of numbers: its name, the count, its usage.
struct NumberAction {
  const char* name;
  size_t args;
  const char* usage;
};
// The action of `table` named `name`; null for none.
const NumberAction* findNumberAction(const NumberAction* table, size_t size, const std::string& name);
// Whether `words` name an action of `table`; when they do, `ok` says
// whether they parse (its count of numbers, with why).
bool parseNumberAction(const NumberAction* table, size_t size, const std::vector<std::string>& words,
                       Command* command, std::string* why, bool* ok);
// The numbers after words[0] into command->args, and words[0] as its name;
// false (with why, naming `usage`) for a word that is not a number.
bool parseNumberArgs(const std::vector<std::string>& words, const char* usage, Command* command,
                     std::string* why);
// Runs a play action; false when `command` is none (with why unset) or
// failed (with why).
bool isPlayAction(const Command& command);
bool runPlayAction(const Command& command, std::string* why);

}  // namespace harness
