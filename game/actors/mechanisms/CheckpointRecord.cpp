/*
 * Reads and writes the record through one table: a Field value is the index of its kLayout row,
 * which gives both directions the same offset and width, so the rows must keep the order of the
 * enum.
 */
#include "game/actors/mechanisms/CheckpointRecord.h"

#include "game/actors/cActor.h"
#include "game/flow/cGame.h"

namespace {

struct Layout {
  int32_t offset;
  int32_t width;  // 1 or 2 bytes
  // Consulted for 2-byte fields only; a 1-byte field is returned just as getByte gives it.
  bool isSigned;
};

constexpr Layout kLayout[] = {
    {0, 2, false},  // kId
    {2, 2, true},   // kX
    {4, 2, true},   // kY
    {6, 2, true},   // kZ
    {8, 2, true},   // kParameter7
    {10, 2, true},  // kFacingLeft
    {12, 2, true},  // kEnemiesDefeated
    {14, 2, true},  // kOrbs
    {16, 2, true},  // kPlaySeconds
    {18, 1, true},  // kHealthUpgrades
    {19, 1, true},  // kLevelProgress
    {21, 2, true},  // kPowerGaugeShown
    {23, 2, true},  // kRestartValueA
    {25, 2, true},  // kRestartValueB
};

}  // namespace

int32_t CheckpointRecord::get(Field field) {
  ByteArray* record = cActor::checkpoint;
  if (!record) return 0;
  const Layout& l = kLayout[field];
  if (l.width == 1) return cGame::getByte(record, l.offset);
  const int32_t v = cGame::getShortLE(record, l.offset);
  // The mask undoes sign extension: an id read as -25536 comes back as 40000.
  return l.isSigned ? v : v & 0xFFFF;
}

void CheckpointRecord::set(Field field, int32_t value) {
  ByteArray* record = cActor::checkpoint;
  // Without a record the value is dropped and the caller is not told.
  if (!record) return;
  const Layout& l = kLayout[field];
  if (l.width == 1)
    cGame::setByte(record, l.offset, value);
  else
    cGame::setShortLE(record, l.offset, value);
}
