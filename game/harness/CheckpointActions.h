// The harness's actions for the checkpoints: the checkpoint record's fields
// and the level objects' snapshots held against values, both printed, and
// the retry from the level-failed screen.
//
//   @300 do checkpoint x 1200           # the record's field holds 1200
//   @300 do snapshot 4 anim 0           # level object 4's snapshot field
//   @300 do checkpoint-trace            # the record's 32 bytes on stdout
//   @420 do retry                       # the failed screen's confirm
//
// The record's fields (CheckpointRecord.h): id x y z parameter7 facing-left
// enemies orbs seconds health-upgrades level-progress power-shown restart-a
// restart-b. A snapshot's (ActorSnapshot, 16 bytes a level object): anim
// frame x y state flags linked, and removed (1 when the checkpoint marked the
// object removed, cGame::checkpointRemoved; else 0).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace harness {

struct Command;

// As the play actions (PlayActions.h).
bool parseCheckpointAction(const std::vector<std::string>& words, Command* command,
                           std::string* why, bool* ok);
bool isCheckpointAction(const Command& command);
bool runCheckpointAction(const Command& command, std::string* why);

// The checkpoint record's 32 bytes (empty when there is none).
std::vector<uint8_t> checkpointRecordBytes();
// The 16 bytes of level object k's snapshot (empty when there is none).
std::vector<uint8_t> snapshotBytes(int32_t k);

// A snapshot's fields as the level start reads them back.
struct Snapshot {
  int32_t anim = 0, frame = 0, x = 0, y = 0, state = 0, flags = 0, linked = 0;
  bool removed = false;  // marked removed by the last checkpoint
};
// False (with why) when level object k has no snapshot.
bool readSnapshot(int32_t k, Snapshot* out, std::string* why);

}  // namespace harness
