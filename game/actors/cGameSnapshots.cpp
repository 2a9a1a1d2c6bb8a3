// The per-object snapshots of a checkpoint (ActorSnapshot, 16 bytes a level
// object in cGame::objectStates, little-endian):
//
//   0  u8   anim          1  u8   frame        2  s16  x        4  s16  y
//   6  s32  aiState (a pushable crate: its parameter 7)
//   10 s32  flags         14 u16  the linked actor's id, written only while
//                                 the actor has one
//
// and the removed marks of the checkpoint: cGame::checkpointRemoved holds,
// per level object, 157 when the object was removed (cGame::objectStatus)
// and not listed when the checkpoint was reached. The marks are kept apart
// from the records so that an actor that is in animation 157 at the
// checkpoint is restored like any other.
#include "game/actors/ActorSupport.h"
#include "game/actors/cActor.h"
#include "game/flow/cGame.h"
#include "runtime/core/Log.h"

using actors::elementAs;

namespace {

constexpr int32_t kAnim = 0, kFrame = 1, kX = 2, kY = 4, kState = 6, kFlags = 10, kLinked = 14;
constexpr int32_t kCrateParameter = 7;

// The position of record k, or -1 (logged) when there is none.
int32_t recordAt(int32_t k, const char* who) {
  ByteArray* states = cGame::objectStates;
  const int32_t records = states ? states->length / cGame::kSnapshotBytes : 0;
  if (k < 0 || k >= records) {
    Log::print("%s: no snapshot %d (%d records)", who, k, records);
    return -1;
  }
  return k * cGame::kSnapshotBytes;
}

}  // namespace

void cGameActors::saveActorSnapshot(cActor* actor, int32_t k) {
  if (!nullCheck(actor)) return;
  const int32_t at = recordAt(k, "cGame::saveActorSnapshot");
  if (at < 0) return;
  ByteArray* r = cGame::objectStates;
  cGame::setByte(r, at + kAnim, actor->anim);
  cGame::setByte(r, at + kFrame, actor->frame);
  cGame::setShortLE(r, at + kX, actor->x);
  cGame::setShortLE(r, at + kY, actor->y);
  cGame::setIntLE(r, at + kState, actor->aiState);
  cGame::setIntLE(r, at + kFlags, actor->flags);
  if (cActor* linked = actor->linked) cGame::setShortLE(r, at + kLinked, linked->id);
  if (actor->type == cActor::PUSHABLE_CRATE) {
    actor->aiState = ShortArray::get(actor->params, kCrateParameter);
    cGame::setIntLE(r, at + kState, actor->aiState);
  }
}

void cGameActors::restoreActorSnapshot(cActor* actor, int32_t k, bool withState) {
  if (!nullCheck(actor)) return;
  const int32_t at = recordAt(k, "cGame::restoreActorSnapshot");
  if (at < 0) return;
  ByteArray* r = cGame::objectStates;
  actor->x = cGame::getShortLE(r, at + kX);
  actor->y = cGame::getShortLE(r, at + kY);
  actor->flags = cGame::getIntLE(r, at + kFlags);
  actor->anim = cGame::getByte(r, at + kAnim) & 0xFF;
  actor->frame = cGame::getByte(r, at + kFrame) & 0xFF;
  if (withState) {
    actor->aiState = cGame::getIntLE(r, at + kState);
    const int32_t linkedId = cGame::getShortLE(r, at + kLinked);
    if (linkedId > 0) actor->linkedId = linkedId;
  }
  if (actor->type == cActor::PUSHABLE_CRATE) {
    actor->aiState = cGame::getIntLE(r, at + kState);
    ShortArray::set(actor->params, kCrateParameter, static_cast<int16_t>(actor->aiState));
  }
}

void cGameActors::saveCheckpointSnapshots() {
  ByteArray* status = cGame::objectStatus;
  ByteArray* marks = cGame::checkpointRemoved;
  const int32_t objects = cGame::maxObjects;
  for (int32_t k = 0; k < objects; ++k) {
    const bool removed = ByteArray::get(status, k) == static_cast<int8_t>(kRemovedMark);
    ByteArray::set(marks, k, removed ? static_cast<int8_t>(kRemovedMark) : int8_t{0});
  }
  // A listed object is there, whatever its status says (it may have come
  // back with a restart since it was removed).
  const int32_t count = cGame::actorCount;
  for (int32_t i = 0; i < count; ++i) {
    cActor* a = elementAs<cActor>(cGame::actors, i);
    if (!a || a->objectIndex == cActor::kRuntimeObject) continue;
    saveActorSnapshot(a, a->objectIndex);
    if (a->objectIndex >= 0 && a->objectIndex < objects) ByteArray::set(marks, a->objectIndex, 0);
  }
}

bool cGameActors::isRemovedAtCheckpoint(int32_t k) {
  return ByteArray::get(cGame::checkpointRemoved, k) == static_cast<int8_t>(kRemovedMark);
}

void cGameActors::clearCheckpointRemovals() {
  ByteArray* marks = cGame::checkpointRemoved;
  const int32_t n = marks ? marks->length : 0;
  for (int32_t k = 0; k < n; ++k) ByteArray::set(marks, k, 0);
}
