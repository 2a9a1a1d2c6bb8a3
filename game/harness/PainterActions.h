// The harness's painter actions: stub actors on a kit-made level, given the
// partners that their behaviours would find for them, and what a painted
// frame shows, read back.
//
//   @81 do link 40 hubActors 0 41   # the hub 40's arm 0 is the platform 41
//   @81 do link 50 refs 1 51        # the lift 50's first weight is actor 51
//   @90 do look 12 1 0              # actor 12's sprite has palette 1, mapping 0
//   @90 do pixel 400 200 5838A0     # the view's pixel (400, 200) shows that colour
//
// link WHO FIELD INDEX OTHER  element INDEX of WHO's refs or hubActors becomes
//                      OTHER (an actor id, player or null)
// look WHO PALETTE MAPPING    the sprite data of WHO's handle has this palette
//                      and module mapping (-1: none) selected
// pixel X Y RRGGBB     the view as the last frame showed it has this colour
//                      at (X, Y), as the 16-bit screen keeps it
// WHO is an actor id or player; the actors are looked for when the action runs.
#pragma once

#include <string>
#include <vector>

namespace harness {

struct Command;

// Whether `words` (after "do") name a painter action; when they do, `ok`
// says whether they parse (with why).
bool parsePainterAction(const std::vector<std::string>& words, Command* command, std::string* why,
                        bool* ok);
bool isPainterAction(const Command& command);
bool runPainterAction(const Command& command, std::string* why);

}  // namespace harness
