// The harness's actor actions: one actor advanced by the actor update, or a
// tile routine run on it over the loaded level's map (a kit-made level).
//
//   @90 do update-actor player       # cGame::updateActor on the hero
//   @90 do update-actor 11           # on the actor with id 11
//   @91 do tile collideWithMap player
//
// Tile routines: collideWithMap, resolveTileCollision (with the floor
// check), collideWithTiles, dropToGround, sampleTiles, snapToSlope. The
// actor is looked for when the action runs; a missing one fails it.
#pragma once

#include <string>
#include <vector>

namespace harness {

struct Command;

// Whether `action` (the word after "do") is one of these.
bool isActorAction(const std::string& action);
bool parseActorAction(const std::vector<std::string>& words, Command* command, std::string* why);
bool runActorAction(const Command& command, std::string* why);

}  // namespace harness
