// The game's statics by name, through the word map (game/flow/GameWords.h):
// what the harness's `set` and `expect` read and write.
//
//   cGame::gameState            a number (int, boolean 0/1, byte, short, long)
//   cGame::menuBackground       a reference: null or not
//   cGame::levelStats[2]        an element of an int, short, byte, boolean or
//                               long array held by a reference
//   cGame::levelStats.length    the length of that array
//   player.anim, actor[12].x    the fields of an actor (ActorAccess.h)
//
// Call on a thread that holds the run token (the harness's thread between
// frames).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

class Array;

namespace harness {

struct StaticValue {
  bool isReference = false;  // a reference word itself (not an element)
  bool isNull = false;       // the reference is null
  int64_t number = 0;        // the number (for a reference: 0)
};

// Reads `expression`; false with `why` for an unknown name, a number word
// read with [i], an index outside the array, a null array.
bool readStatic(std::string_view expression, StaticValue* value, std::string* why);
// Writes a number, or null to a reference word (`toNull`); false with `why`
// as above, or for a number written to a reference or .length.
bool writeStatic(std::string_view expression, int64_t value, bool toNull, std::string* why);
// The expression names something readable (checked before a run).
bool isStaticExpression(std::string_view expression, std::string* why);

// Element i of an array of numbers (int, short, char, byte, boolean, long),
// and its write; other arrays read 0 and take nothing.
int64_t arrayElement(Array* array, int32_t i);
void setArrayElement(Array* array, int32_t i, int64_t value);

}  // namespace harness
