// The harness's actions for the trigger zones and the platform contact, and
// the frames of the state changes a run made.
//
//   @90 do bolt 1400 300                # a hero bolt whose probe points lie
//                                       # at (1400, 300): cActor::heroProjectile
//   @95 do enemy-bolt 30                # actor 30 fires an enemy bolt at the
//                                       # hero (cActor::fireProjectile)
//
// The gates the zones read are fields of their gate actors, set as any
// other: `set actor[12].aiState 4` (a path gate open), `set actor[13].anim 2`
// (a lever off its parameter 7).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "game/harness/GameHarness.h"

class cActor;

namespace harness {

struct Command;

// As the play actions (PlayActions.h).
bool parseZoneAction(const std::vector<std::string>& words, Command* command, std::string* why,
                     bool* ok);
bool isZoneAction(const Command& command);
bool runZoneAction(const Command& command, std::string* why);

// A hero bolt (an actor of type -2, in no list) with its three probe
// points (data[8..13]) at (x, y), made cActor::heroProjectile.
cActor* placeHeroBolt(int32_t x, int32_t y);

// One state change of a run: its frame and the recorder's text
// ("setGameState GS_PLAY -> GS_LEVEL_RESULTS").
struct StateChange {
  int32_t frame;
  std::string text;
};
std::vector<StateChange> stateChanges(const std::vector<Event>& events);

}  // namespace harness
