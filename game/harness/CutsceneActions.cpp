/*
 * Lets a script start a cut-scene by id or push the active one forward by a number of updates. The
 * word count is checked here, and the numbers are left to the shared parser of the play actions.
 */
#include "game/harness/CutsceneActions.h"

#include "game/flow/cGame.h"
#include "game/harness/PlayActions.h"
#include "game/harness/Script.h"

namespace harness {

bool parseCutsceneAction(const std::vector<std::string>& words, Command* c, std::string* why,
                         bool* ok) {
  if (words.empty() || (words[0] != "start-cutscene" && words[0] != "cutscene-ticks")) return false;
  *ok = false;
  const bool start = words[0] == "start-cutscene";
  // The two flags go together: a start takes the id alone or all three numbers, never two.
  const bool sized = start ? (words.size() == 2 || words.size() == 4) : words.size() == 2;
  const char* usage = start ? "do start-cutscene ID [SKIPPABLE LOCK]" : "do cutscene-ticks N";
  if (!sized) {
    *why = std::string(usage) + ": wrong number of arguments";
    return true;
  }
  *ok = parseNumberArgs(words, usage, c, why);
  return true;
}

bool isCutsceneAction(const Command& c) { return c.name == "start-cutscene" || c.name == "cutscene-ticks"; }

bool runCutsceneAction(const Command& c, std::string* why) {
  const int32_t n = static_cast<int32_t>(c.args[0]);
  if (c.name == "cutscene-ticks") {
    // Stops early once no cut-scene is active, so a large N runs one to its end.
    for (int32_t i = 0; i < n && cGame::isCutsceneActive(); ++i) cGame::updateCutscenes();
    return true;
  }
  // Scripts name a scene by id, while startCutscene wants its index in the level.
  const int32_t index = cGame::findCutscene(n);
  if (index < 0) {
    *why = "the level has no cut-scene " + std::to_string(n);
    return false;
  }
  // Without the flags args holds one number and both default to true. "start-cutscene 7 0 1" gives
  // not skippable, but locked.
  const bool skippable = c.args.size() < 3 || c.args[1] != 0;
  const bool lock = c.args.size() < 3 || c.args[2] != 0;
  cGame::startCutscene(index, skippable, lock);
  return true;
}

}  // namespace harness
