// The fields of the game's actors by name, for the harness's `set` and
// `expect` beside the statics (StaticAccess.h):
//
//   player.anim                 a field of the hero (cGame::player)
//   actor[12].health            a field of the actor whose id is 12
//                               (cGame::findActorById: the hero or a listed
//                               actor)
//   player.collisionBox[3]      an element of an array field
//   actor[12].params.length     the length of an array field
//   player.linked               a reference field: null or not
//   actor[12].refs[3].aiState   a field of the actor in element 3 of actor
//                               12's refs (a boss's satellite)
//
// The field names are cActor's (game/actors/cActor.h). Call on a thread
// that holds the run token (the harness's thread between frames).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "game/harness/StaticAccess.h"

namespace harness {

// `expression` names an actor's field (it starts with "player." or
// "actor[").
bool isActorExpression(std::string_view expression);
// The expression is well formed and names a field of cActor (the actor
// itself is looked for when it is read or written).
bool isActorFieldExpression(std::string_view expression, std::string* why);
// Reads it; false with `why` for a bad expression, no such actor, an
// element of a null array or one outside it.
bool readActorField(std::string_view expression, StaticValue* value, std::string* why);
// Writes a number, or null to a reference field (`toNull`).
bool writeActorField(std::string_view expression, int64_t value, bool toNull, std::string* why);

}  // namespace harness
