// The reader of a level's object list (level pack entry 0): records one
// after the other up to the end of the entry, no header, no terminator.
//
//   1 byte      n, the number of parameters (signed)
//   2 x n bytes parameters 0..n-1, each s16 little-endian
//
// Parameter 0 is the actor type; types 93 and 94 are the path objects,
// read as zone records (parameters 1-5); every other record makes an actor
// (cActor::initFromParams reads parameters 0-6 of every type). A record is
// refused when n is 0 or less, when n is above 30 (the spawner's buffer),
// when the entry ends inside it, when n is below what the routines of its
// type read (kReads): such a record would leave values of an earlier record
// in the buffer, or read past it; and when its type is negative or one
// without a sprite slot (59, 69), which would index the sprite table with a
// negative slot. The level spawner, the loader's
// sprite list, the fuzz target and the data kit's demo check all read the
// list through here.
//
//   levelobjects::Record r;
//   for (size_t at = 0; at < size; at = levelobjects::read(bytes, size, at, &r))
//     ... r.n, r.params[0..n-1], r.fault
//
// Header-only and free of the runtime, so that the data kit can use it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "game/actors/ActorTypeTable.h"

namespace levelobjects {

inline constexpr int32_t kMaxParams = 30;
inline constexpr int32_t kActorParams = 7;  // 0-6: type, id, x, y, 4, animation, flags
inline constexpr int32_t kPathParams = 6;   // 0-5: the zone record of a path object

// The types whose routines read past parameter 6: count is one past the
// highest parameter index read, routine the routine that reads it.
struct Reads {
  int32_t type;
  int32_t count;
  const char* routine;
};

inline constexpr Reads kReads[] = {
    {1, 8, "cActor::updateCheckpoint"},
    {2, 20, "cGame::updateTriggerZone"},
    {4, 23, "cActor::updateScriptObject"},
    {7, 13, "cActor::initFromParams"},
    {9, 11, "cActor::initFromParams"},
    {15, 8, "cActor::initFromParams"},
    {20, 8, "cActor::initFromParams"},
    {21, 9, "cGame::updatePushableCrate"},
    {32, 16, "cActor::updateCameraZone"},
    {34, 17, "cActor::updateRunnerTrigger"},
    {42, 9, "cActor::initFromParams"},
    {47, 13, "cActor::initFromParams"},
    {62, 8, "cActor::updateRunnerJumpObstacle"},
    {81, 12, "cActor::updateHookCarrier"},
    {82, 16, "cActor::updateStateRelay"},
    {83, 10, "cActor::initFromParams"},
    {84, 10, "cGame::updateLever"},
    {85, 23, "cActor::spawnDrops"},
    {86, 25, "cGame::updateWeakSoldier"},
    {88, 17, "cActor::updatePathGate"},
    {92, 8, "cGame::updateBreakable"},
    {95, 9, "cGame::updateHero"},
    {98, 10, "cGame::updateCrumblingPlatform"},
    {99, 10, "cActor::initFromParams"},
    {100, 23, "cActor::spawnDrops"},
    {101, 11, "cActor::initFromParams"},
    {102, 8, "cGame::updateCrusherPlatform"},
    {104, 8, "cActor::initFromParams"},
    {108, 16, "cActor::updateAttackCoordinator"},
    {109, 8, "cActor::updateHangingCarrier"},
    {110, 26, "cGame::updateDivingEnemy"},
    {112, 11, "cGame::updateDoor"},
    {113, 25, "cActor::updateHintTrigger"},
    {114, 8, "cActor::updateBreakableWall"},
    {116, 11, "cActor::initFromParams"},
    {117, 9, "cGame::updateLift"},
    {118, 12, "cGame::updateRivalBoss"},
    {119, 12, "cGame::updateBoss"},
    {130, 23, "cActor::spawnDrops"},
    {132, 23, "cActor::spawnDrops"},
    {133, 10, "cGame::updatePushBlock"},
    {135, 11, "cGame::updateCounterweightLift"},
    {136, 23, "cActor::spawnDrops"},
    {137, 8, "cActor::updateBlockSwitch"},
    {138, 20, "cActor::initFromParams"},
    {140, 24, "cGame::updateMountCreature"},
    {141, 8, "cActor::initFromParams"},
    {145, 8, "cActor::updateCutsceneTrigger"},
    {146, 8, "cActor::initFromParams"},
    {147, 8, "cActor::initFromParams"},
    {148, 8, "cActor::initFromParams"},
};

constexpr bool isPathObject(int32_t type) {
  return type == actortypes::kPathStart || type == actortypes::kPathPoint;
}

// The fewest parameters a record of `type` may have, and who reads the last.
constexpr Reads minimumOf(int32_t type) {
  if (isPathObject(type)) return {type, kPathParams, "cGame::spawnLevelObjects"};
  for (const Reads& r : kReads)
    if (r.type == type) return r;
  return {type, kActorParams, "cActor::initFromParams"};
}

enum class Fault : uint8_t {
  None,
  NoParameters,  // n <= 0
  TooMany,       // n > 30
  CutShort,      // the entry ends inside the record
  TooFew,        // n below what its type reads
  BadType,       // a negative type, or one without a sprite slot (59, 69)
};

struct Record {
  size_t at = 0;  // the record's first byte in the list
  int32_t n = 0;
  int32_t type = 0;                 // parameter 0 (0 when the record has none or is not read)
  int16_t params[kMaxParams] = {};  // a taken record's values; the rest 0
  Fault fault = Fault::None;

  bool taken() const { return fault == Fault::None; }
};

// Reads the record at byte `at` of the list's `size` bytes into `r` (its
// values only when it is taken) and answers where the next record starts:
// `size` when the record is cut short, so that nothing after it is read.
inline size_t read(const uint8_t* bytes, size_t size, size_t at, Record* r) {
  *r = Record{};
  r->at = at;
  if (!bytes || at >= size) {
    r->fault = Fault::CutShort;
    return size;
  }
  const int32_t n = static_cast<int8_t>(bytes[at]);
  r->n = n;
  if (n <= 0) {
    r->fault = Fault::NoParameters;
    return at + 1;
  }
  const size_t end = at + 1 + 2 * static_cast<size_t>(n);
  if (end > size) {
    r->fault = Fault::CutShort;
    return size;
  }
  if (n > kMaxParams) {
    r->fault = Fault::TooMany;
    return end;
  }
  for (int32_t k = 0; k < n; ++k) {
    const size_t p = at + 1 + 2 * static_cast<size_t>(k);
    r->params[k] = static_cast<int16_t>(bytes[p] | bytes[p + 1] << 8);
  }
  r->type = r->params[0];
  const bool badType = r->type < 0 || (r->type < actortypes::kTypeCount &&
                                       actortypes::kSpriteSlots[r->type] == actortypes::kBadSlot);
  if (badType || n < minimumOf(r->type).count) {
    r->fault = badType ? Fault::BadType : Fault::TooFew;
    for (int16_t& v : r->params) v = 0;
  }
  return end;
}

// Why a record is refused, for the log and the demo check ("" when taken).
inline std::string describe(const Record& r) {
  const std::string head = "the record at byte " + std::to_string(r.at);
  switch (r.fault) {
    case Fault::None:
      return "";
    case Fault::NoParameters:
      return head + " has " + std::to_string(r.n) + " parameters";
    case Fault::TooMany:
      return head + " has " + std::to_string(r.n) + " parameters, more than the " +
             std::to_string(kMaxParams) + " the spawner holds";
    case Fault::CutShort:
      return head + " (" + std::to_string(r.n) + " parameters) is cut short by the end of the list";
    case Fault::BadType:
      return head + " is of type " + std::to_string(r.type) + ", which has no sprite slot";
    case Fault::TooFew: {
      const Reads m = minimumOf(r.type);
      return head + " (type " + std::to_string(r.type) + ") has " + std::to_string(r.n) +
             " parameters: " + m.routine + " reads " + std::to_string(m.count);
    }
  }
  return head + " is refused";
}

}  // namespace levelobjects
