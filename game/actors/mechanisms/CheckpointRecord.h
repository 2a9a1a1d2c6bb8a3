// The checkpoint record, cActor::checkpoint: 32 bytes, little-endian, made
// once at start-up. The checkpoint behaviour writes it when the hero reaches
// a checkpoint; the level start reads it back on a restart from the
// checkpoint (cGame::startLevel, cGame::spawnLevelObjects).
//
//   0-1   the checkpoint actor's id, u16 (0: no checkpoint reached)
//   2-3, 4-5, 6-7   its x, y and depth, s16 each
//   8-9   its level parameter 7, s16 (0: the hero settles on the tile map)
//   10-11 1 when the hero faces left, else 0, s16
//   12-13 cGame::levelStats[0], 14-15 cGame::levelStats[3], s16
//   16-17 the play time in whole seconds, s16
//   18    cGame::healthUpgrades, 19 cGame::levelProgress (signed bytes)
//   21-22 1 when cGame::powerGaugeShown is set, else 0, s16 (written whole)
//   23-24 cActor::restartValueA, 25-26 cActor::restartValueB, s16
//   20, 27-31 not used
//
// 16-bit fields hold the low 16 bits of a value, 8-bit fields its low 8.
#pragma once

#include <cstdint>

struct CheckpointRecord {
  static constexpr int32_t kBytes = 32;

  enum Field : int32_t {
    kId,
    kX,
    kY,
    kZ,
    kParameter7,
    kFacingLeft,
    kEnemiesDefeated,
    kOrbs,
    kPlaySeconds,
    kHealthUpgrades,
    kLevelProgress,
    kPowerGaugeShown,
    kRestartValueA,
    kRestartValueB,
  };

  // The field as the record holds it (the id unsigned, the rest signed); 0
  // when there is no record.
  static int32_t get(Field field);
  // Stores the value's low bits in the field.
  static void set(Field field, int32_t value);
  // Bytes 0-1: no checkpoint reached.
  static void clearId() { set(kId, 0); }
  // A checkpoint was reached in this level (the id is not 0).
  static bool reached() { return get(kId) != 0; }
};
