/*
 * Parses and runs the script actions that drive a single actor. Parsing packs the request into a
 * Command, with the routine folded into its name and the target in its numeric value; running
 * unpacks both and looks the actor up at that moment. The routine table serves both steps.
 */
#include "game/harness/ActorActions.h"

#include <cstdlib>

#include "game/actors/cActor.h"
#include "game/flow/cGame.h"
#include "game/harness/Script.h"

namespace harness {

namespace {

constexpr const char* kUpdate = "update-actor";
constexpr const char* kTile = "tile";
constexpr int32_t kPlayer = -1000000;  // the command's value for "player"

struct TileRoutine {
  const char* name;
  void (*run)(cActor*);
};

// A new row is enough to make a routine parse and run, but the usage text in parseActorAction
// lists the names by hand and must be kept in step.
const TileRoutine kTileRoutines[] = {
    {"collideWithMap", &cActor::collideWithMap},
    {"resolveTileCollision", [](cActor* a) { cActor::resolveTileCollision(a, true); }},
    {"collideWithTiles", &cActor::collideWithTiles},
    {"dropToGround", &cActor::dropToGround},
    {"sampleTiles", [](cActor* a) { cActor::sampleTiles(a); }},
    {"snapToSlope", [](cActor* a) { cActor::snapToSlope(a); }},
};

const TileRoutine* tileRoutine(const std::string& name) {
  for (const TileRoutine& r : kTileRoutines)
    if (name == r.name) return &r;
  return nullptr;
}

bool parseWho(const std::string& word, int32_t* who) {
  if (word == "player") {
    *who = kPlayer;
    return true;
  }
  char* end = nullptr;
  const long v = std::strtol(word.c_str(), &end, 10);
  // The empty word needs its own test: strtol stops at once on it and leaves end on the
  // terminator, just as after a full parse.
  if (word.empty() || *end != '\0' || v < INT32_MIN || v > INT32_MAX) return false;
  *who = static_cast<int32_t>(v);
  return true;
}

}  // namespace

bool isActorAction(const std::string& action) { return action == kUpdate || action == kTile; }

// Call it for words that isActorAction accepted: words[0] is read unchecked, and whatever is not
// update-actor is handled as a tile action.
bool parseActorAction(const std::vector<std::string>& words, Command* c, std::string* why) {
  int32_t who = 0;
  if (words[0] == kUpdate) {
    if (words.size() != 2 || !parseWho(words[1], &who)) {
      *why = "do update-actor takes player or an actor id";
      return false;
    }
    c->name = kUpdate;
  } else {
    if (words.size() != 3 || !tileRoutine(words[1]) || !parseWho(words[2], &who)) {
      *why =
          "do tile takes a routine (collideWithMap, resolveTileCollision, collideWithTiles, "
          "dropToGround, sampleTiles, snapToSlope) and player or an actor id";
      return false;
    }
    // The name becomes, for example, "tile dropToGround". isActorAction matches the bare script
    // word, so it does not recognise this stored form.
    c->name = std::string(kTile) + " " + words[1];
  }
  c->value.kind = ScriptValue::Kind::Number;
  c->value.number = who;
  return true;
}

bool runActorAction(const Command& c, std::string* why) {
  const int32_t who = static_cast<int32_t>(c.value.number);
  // The player's marker value travels through the command as a number and is tested before the id
  // lookup.
  cActor* a = who == kPlayer ? static_cast<cActor*>(cGame::player) : cGame::findActorById(who);
  if (!a) {
    *why = who == kPlayer ? "there is no player" : "no actor has id " + std::to_string(who);
    return false;
  }
  if (c.name == kUpdate) {
    cGame::updateActor(a);
    return true;
  }
  // Skips "tile" and the space, five characters, so "tile dropToGround" yields "dropToGround".
  const TileRoutine* r = tileRoutine(c.name.substr(std::string(kTile).size() + 1));
  if (!r) {
    *why = "no tile routine in " + c.name;
    return false;
  }
  r->run(a);
  return true;
}

}  // namespace harness
