/*
 * Checks the checkpoint record and the level objects' snapshots against values given in a script,
 * prints the record, and presses confirm on the failed screen. Parsing turns field names into
 * table indexes stored in the command's args, and running uses those indexes without checking them
 * again. Snapshots are decoded from the game's packed byte array whenever they are asked for.
 */
#include "game/harness/CheckpointActions.h"

#include <cstdio>
#include <cstdlib>

#include "game/actors/cActor.h"
#include "game/actors/mechanisms/CheckpointRecord.h"
#include "game/flow/cGame.h"
#include "game/harness/Script.h"

namespace harness {
namespace {

using Checkpoint = CheckpointRecord;

struct RecordField {
  const char* name;
  Checkpoint::Field field;
};
// Rows may be reordered freely, since a command's index is looked up by name in this same table. A
// new row also needs its name in the usage text of parseCheckpointAction.
constexpr RecordField kRecordFields[] = {
    {"id", Checkpoint::kId},
    {"x", Checkpoint::kX},
    {"y", Checkpoint::kY},
    {"z", Checkpoint::kZ},
    {"parameter7", Checkpoint::kParameter7},
    {"facing-left", Checkpoint::kFacingLeft},
    {"enemies", Checkpoint::kEnemiesDefeated},
    {"orbs", Checkpoint::kOrbs},
    {"seconds", Checkpoint::kPlaySeconds},
    {"health-upgrades", Checkpoint::kHealthUpgrades},
    {"level-progress", Checkpoint::kLevelProgress},
    {"power-shown", Checkpoint::kPowerGaugeShown},
    {"restart-a", Checkpoint::kRestartValueA},
    {"restart-b", Checkpoint::kRestartValueB},
};

// The order must match the values array in snapshotField, because one index is used for both.
const char* const kSnapshotFields[] = {"anim", "frame", "x", "y", "state", "flags", "linked", "removed"};
constexpr int64_t kSnapshotFieldCount = sizeof kSnapshotFields / sizeof kSnapshotFields[0];

bool number(const std::string& word, int64_t* out) {
  char* end = nullptr;
  // Base 0 lets the prefix choose the radix: "0x10" is 16 and "010" is 8.
  const long long v = std::strtoll(word.c_str(), &end, 0);
  if (word.empty() || *end != '\0' || v < INT32_MIN || v > INT32_MAX) return false;
  *out = v;
  return true;
}

int64_t recordFieldIndex(const std::string& name) {
  for (size_t i = 0; i < sizeof kRecordFields / sizeof kRecordFields[0]; ++i)
    if (name == kRecordFields[i].name) return static_cast<int64_t>(i);
  return -1;
}

int64_t snapshotFieldIndex(const std::string& name) {
  for (int64_t i = 0; i < kSnapshotFieldCount; ++i)
    if (name == kSnapshotFields[i]) return i;
  return -1;
}

int32_t snapshotField(const Snapshot& s, int64_t i) {
  const int32_t values[] = {s.anim, s.frame, s.x, s.y, s.state, s.flags, s.linked, s.removed ? 1 : 0};
  return values[i];
}

// The test behind both comparing actions: equal values pass, and a mismatch fails with the actual
// value first in the message.
bool holds(const std::string& what, int64_t expected, int32_t actual, std::string* why) {
  if (actual == expected) return true;
  *why = what + " is " + std::to_string(actual) + ", not " + std::to_string(expected);
  return false;
}

std::string hexBytes(const std::vector<uint8_t>& bytes) {
  std::string out;
  // Room for a space, two hex digits and the terminator.
  char b[4];
  for (uint8_t v : bytes) {
    std::snprintf(b, sizeof b, " %02x", v);
    out += b;
  }
  return out;
}

}  // namespace

// The null test sits in the loop condition, so a missing record gives an empty vector.
std::vector<uint8_t> checkpointRecordBytes() {
  std::vector<uint8_t> out;
  ByteArray* record = cActor::checkpoint;
  for (int32_t i = 0; record && i < record->length; ++i)
    out.push_back(static_cast<uint8_t>(ByteArray::get(record, i)));
  return out;
}

// An empty result means there is no complete snapshot for k, which readSnapshot uses as its
// validity test.
std::vector<uint8_t> snapshotBytes(int32_t k) {
  std::vector<uint8_t> out;
  ByteArray* states = cGame::objectStates;
  const int32_t at = k * cGame::kSnapshotBytes;
  // The whole snapshot must fit, not just its first byte. At 16 bytes each, k = 4 starts at 64 and
  // needs a length of at least 80.
  if (!states || k < 0 || at + cGame::kSnapshotBytes > states->length) return out;
  for (int32_t i = 0; i < cGame::kSnapshotBytes; ++i)
    out.push_back(static_cast<uint8_t>(ByteArray::get(states, at + i)));
  return out;
}

bool readSnapshot(int32_t k, Snapshot* out, std::string* why) {
  // This also covers the bounds for the reads below, which index the same array from the same
  // start.
  if (snapshotBytes(k).empty()) {
    *why = "level object " + std::to_string(k) + " has no snapshot";
    return false;
  }
  ByteArray* r = cGame::objectStates;
  const int32_t at = k * cGame::kSnapshotBytes;
  // The layout is anim at 0, frame at 1, x at 2, y at 4, state at 6, flags at 10 and linked at 14,
  // low byte first. The masks keep the narrow fields unsigned: a byte of FF reads as 255, not -1.
  out->anim = cGame::getByte(r, at) & 0xFF;
  out->frame = cGame::getByte(r, at + 1) & 0xFF;
  out->x = cGame::getShortLE(r, at + 2);
  out->y = cGame::getShortLE(r, at + 4);
  out->state = cGame::getIntLE(r, at + 6);
  out->flags = cGame::getIntLE(r, at + 10);
  out->linked = cGame::getShortLE(r, at + 14) & 0xFFFF;
  // The removed mark is kept apart from the snapshot bytes. With no array, or one too short for k,
  // the object counts as not removed.
  out->removed = cGame::checkpointRemoved != nullptr && k < cGame::checkpointRemoved->length &&
                 cGame::isRemovedAtCheckpoint(k);
  return true;
}

// The return value says whether the word is one of these actions, and ok whether its arguments
// were good. Bad arguments therefore return true with ok false and a usage text in why.
bool parseCheckpointAction(const std::vector<std::string>& words, Command* c, std::string* why,
                           bool* ok) {
  const std::string& name = words[0];
  if (name != "checkpoint" && name != "snapshot" && name != "checkpoint-trace" && name != "retry")
    return false;
  *ok = false;
  c->name = name;
  c->args.clear();
  if (name == "checkpoint-trace" || name == "retry") {
    if (words.size() != 1) {
      *why = "do " + name + " takes nothing";
      return true;
    }
  } else if (name == "checkpoint") {
    // A wrong word count also gives -1, so the single test on field below stops before words[2] is
    // read.
    int64_t field = words.size() == 3 ? recordFieldIndex(words[1]) : -1, v = 0;
    if (field < 0 || !number(words[2], &v)) {
      *why = "do checkpoint takes FIELD V (id, x, y, z, parameter7, facing-left, enemies, orbs, "
             "seconds, health-upgrades, level-progress, power-shown, restart-a, restart-b)";
      return true;
    }
    c->args = {field, v};
  } else {
    int64_t k = 0, field = words.size() == 4 ? snapshotFieldIndex(words[2]) : -1, v = 0;
    if (field < 0 || !number(words[1], &k) || !number(words[3], &v)) {
      *why = "do snapshot takes K FIELD V (anim, frame, x, y, state, flags, linked, removed)";
      return true;
    }
    // "snapshot 4 x 1200" becomes {4, 2, 1200}: object, field index, expected value.
    c->args = {k, field, v};
  }
  *ok = true;
  return true;
}

bool isCheckpointAction(const Command& c) {
  return c.name == "checkpoint" || c.name == "snapshot" || c.name == "checkpoint-trace" ||
         c.name == "retry";
}

// Expects a command that parseCheckpointAction accepted, as args is indexed without a size check.
bool runCheckpointAction(const Command& c, std::string* why) {
  if (c.name == "checkpoint-trace") {
    std::printf("checkpoint%s\n", hexBytes(checkpointRecordBytes()).c_str());
    std::fflush(stdout);
    return true;
  }
  if (c.name == "retry") {
    // The failed screen's confirm, taken by this frame's handler.
    if (cGame::gameState != GS_LEVEL_FAILED && cGame::gameState != GS_LEVEL_FAILED_ALT) {
      *why = "the level-failed screen is not up (state " + std::to_string(cGame::gameState) + ")";
      return false;
    }
    // Assigned rather than combined, so this replaces whatever other keys were pressed for the
    // frame.
    cGame::keysPressed = GK_SOFT_LEFT;
    return true;
  }
  if (c.name == "checkpoint") {
    // Tested first so that a missing record fails with its own message instead of being read for a
    // field.
    if (!cActor::checkpoint) {
      *why = "there is no checkpoint record";
      return false;
    }
    const RecordField& f = kRecordFields[c.args[0]];
    return holds(std::string("the checkpoint record's ") + f.name, c.args[1], Checkpoint::get(f.field), why);
  }
  Snapshot s;
  if (!readSnapshot(static_cast<int32_t>(c.args[0]), &s, why)) return false;
  return holds("snapshot " + std::to_string(c.args[0]) + "'s " + kSnapshotFields[c.args[1]], c.args[2],
               snapshotField(s, c.args[1]), why);
}

}  // namespace harness
