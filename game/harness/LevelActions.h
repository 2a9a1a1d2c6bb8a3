// The harness's level actions: a stand-in for the start-up screens that
// loads at once what they load (the sprite table and the resident sprites,
// the fonts, the text packs, the HUD and interface sprites, the cosine table,
// the save record), so that a level can be loaded without the menus; and
// the level start that the script action `do start-level N` runs.
//
//   std::string why;
//   harness::startLevel(0, &why);      // in the game's context, between frames
//   ... frames: GS_LEVEL_LOADING runs its steps, FIRE starts play
//
// The start-up stand-in runs once (while cGame::sprites is null); the real
// start-up chain replaces it once the menus lead into levels.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace harness {

struct Command;

// Loads what the start-up screens load; false (with why) when something
// does not load (each sprite is logged by the engine).
bool loadStartup(std::string* why);

// The start-up stand-in when it has not run, the level reset, then
// cGame::startLevelLoading(level): the next frame runs load step 1.
bool startLevel(int32_t level, std::string* why);

// `do ACTION ARGS...`: the actions ("start-level N"). `words` are the words
// after "do".
bool parseAction(const std::vector<std::string>& words, Command* command, std::string* why);
bool runAction(const Command& command, std::string* why);

}  // namespace harness
