// The harness's cut-scene actions: a scene of the loaded level started by
// its id, and the player stepped outside the play frame.
//
//   @90 do start-cutscene 1        # scene id 1, skippable and locked
//   @90 do start-cutscene 1 0 0    # not skippable, not locked
//   @91 do cutscene-ticks 10       # ten ticks of cGame::updateCutscenes
//
// start-cutscene ID [SKIPPABLE LOCK]  cGame::startCutscene of the first scene
//                                     with the id (1 1 when not given); a
//                                     missing id fails the command
// cutscene-ticks N                    N ticks of the player (stopping early
//                                     when no scene runs)
#pragma once

#include <string>
#include <vector>

namespace harness {

struct Command;

// Whether `words` (after "do") name a cut-scene action; when they do, `ok`
// says whether they parse (with why).
bool parseCutsceneAction(const std::vector<std::string>& words, Command* command, std::string* why,
                         bool* ok);
bool isCutsceneAction(const Command& command);
bool runCutsceneAction(const Command& command, std::string* why);

}  // namespace harness
