/*
 * Lets a script put bolts into the running game. parseZoneAction checks the words against the
 * kActions table, isZoneAction recognises a command by the same table, and runZoneAction carries
 * it out on the game's actors. stateChanges stands apart and only picks the state events out of a
 * finished run.
 */
#include "game/harness/ZoneActions.h"

#include "game/actors/cActor.h"
#include "game/flow/cGame.h"
#include "game/harness/PlayActions.h"
#include "game/harness/Script.h"
#include "runtime/core/Array.h"

namespace harness {
namespace {

constexpr NumberAction kActions[] = {
    {"bolt", 2, "do bolt X Y"},
    {"enemy-bolt", 1, "do enemy-bolt ID"},
};
constexpr size_t kActionCount = sizeof kActions / sizeof kActions[0];

constexpr int32_t kProjectileType = -2;
constexpr int32_t kProbeFirst = 8, kProbeWords = 6, kDataWords = 14;

}  // namespace

// heroProjectile is assigned last, once the position and probe data are in place, and replaces any
// bolt it held. If the actor cannot be allocated, null is returned and heroProjectile stays as it
// was.
cActor* placeHeroBolt(int32_t x, int32_t y) {
  cActor* bolt = newObject<cActor>();
  if (!bolt) return nullptr;
  bolt->type = kProjectileType;
  bolt->id = -1;
  bolt->x = x;
  bolt->y = y;
  bolt->aiState = 4;  // a hero's bolt
  IntArray* data = IntArray::newArray(kDataWords);
  // i takes 0, 2 and 4, so the pairs 8/9, 10/11 and 12/13 all receive the same x and y.
  for (int32_t i = 0; i < kProbeWords; i += 2) {
    IntArray::set(data, kProbeFirst + i, x);
    IntArray::set(data, kProbeFirst + i + 1, y);
  }
  bolt->data = data;
  cActor::heroProjectile = bolt;
  return bolt;
}

std::vector<StateChange> stateChanges(const std::vector<Event>& events) {
  std::vector<StateChange> out;
  for (const Event& e : events)
    if (e.kind == gamerecorder::Kind::State) out.push_back({e.frame, e.text});
  return out;
}

bool parseZoneAction(const std::vector<std::string>& words, Command* c, std::string* why, bool* ok) {
  return parseNumberAction(kActions, kActionCount, words, c, why, ok);
}

bool isZoneAction(const Command& c) { return findNumberAction(kActions, kActionCount, c.name) != nullptr; }

// Every name other than enemy-bolt is run as bolt, so only a command that isZoneAction accepts may
// be passed in.
bool runZoneAction(const Command& c, std::string* why) {
  if (c.name == "enemy-bolt") {
    const int32_t id = static_cast<int32_t>(c.args[0]);
    cActor* shooter = cGame::findActorById(id);
    if (!shooter || !cGame::player) {
      *why = shooter ? "there is no player" : "no actor has id " + std::to_string(id);
      return false;
    }
    if (!cActor::fireProjectile(shooter, cGame::player, false, true)) {
      *why = "the actor with id " + std::to_string(id) + " cannot aim at the hero";
      return false;
    }
    return true;
  }
  if (!placeHeroBolt(static_cast<int32_t>(c.args[0]), static_cast<int32_t>(c.args[1]))) {
    *why = "the heap has no room for the bolt";
    return false;
  }
  return true;
}

}  // namespace harness
