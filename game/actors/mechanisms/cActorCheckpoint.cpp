// The checkpoint (actor type 1): the level's restart point. When the hero
// reaches it, it writes the checkpoint record (CheckpointRecord.h: where and
// with which counters the hero restarts), removes itself, so that a restart
// from this record does not bring it back, and writes every level object's
// snapshot with the removed marks (cGame::saveCheckpointSnapshots). The
// level start reads both back (cGame::startLevel, cGame::spawnLevelObjects).
//
// On an auto-scroll level the hero reaches it by depth alone (its z at least
// the checkpoint's), wherever it is on the screen; elsewhere when the two
// collision boxes overlap. The checkpoint's box comes from its sprite frame
// (cActor::initFromParams); it is never painted.
#include "game/actors/ActorSupport.h"
#include "game/actors/cActor.h"
#include "game/actors/mechanisms/CheckpointRecord.h"
#include "game/flow/cGame.h"

using Checkpoint = CheckpointRecord;
using actors::param;

namespace {

constexpr int32_t kParameter7 = 7;
constexpr int32_t kMsPerSecond = 1000;
constexpr int32_t kEnemiesStat = 0, kPlayTimeStat = 2, kOrbsStat = 3;

int32_t stat(int32_t i) {
  IntArray* stats = cGame::levelStats;
  return stats && i < stats->length ? IntArray::get(stats, i) : 0;
}

bool reached(const cActor* checkpoint, const cActor* hero) {
  if (cGame::isAutoScroll()) return hero->z >= checkpoint->z;
  if (!checkpoint->collisionBox || !hero->collisionBox) return false;
  return cActor::rectsIntersect(checkpoint->collisionBox, hero->collisionBox);
}

// The record, field by field in offset order. Bytes 20 and 27-31 are not
// written; the flag at 21-22 is written as a whole 16-bit value.
void writeRecord(const cActor* checkpoint, const cActor* hero) {
  Checkpoint::set(Checkpoint::kId, checkpoint->id);
  Checkpoint::set(Checkpoint::kX, checkpoint->x);
  Checkpoint::set(Checkpoint::kY, checkpoint->y);
  Checkpoint::set(Checkpoint::kZ, checkpoint->z);
  Checkpoint::set(Checkpoint::kParameter7, param(checkpoint, kParameter7));
  Checkpoint::set(Checkpoint::kFacingLeft, hero->facing ? 1 : 0);
  Checkpoint::set(Checkpoint::kEnemiesDefeated, stat(kEnemiesStat));
  Checkpoint::set(Checkpoint::kOrbs, stat(kOrbsStat));
  Checkpoint::set(Checkpoint::kPlaySeconds, stat(kPlayTimeStat) / kMsPerSecond);
  Checkpoint::set(Checkpoint::kHealthUpgrades, cGame::healthUpgrades);
  Checkpoint::set(Checkpoint::kLevelProgress, cGame::levelProgress);
  Checkpoint::set(Checkpoint::kPowerGaugeShown, cGame::powerGaugeShown != 0 ? 1 : 0);
  Checkpoint::set(Checkpoint::kRestartValueA, cActor::restartValueA);
  Checkpoint::set(Checkpoint::kRestartValueB, cActor::restartValueB);
}

}  // namespace

void cActorMechanismServices::updateCheckpoint(cActor* checkpoint) {
  cActor* hero = cGame::player;
  if (!checkpoint || !hero || !reached(checkpoint, hero)) return;
  writeRecord(checkpoint, hero);
  cGame::removeActor(checkpoint);
  cGame::saveCheckpointSnapshots();
}
