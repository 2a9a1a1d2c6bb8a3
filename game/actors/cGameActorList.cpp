// The actor list with its free-slot stack, the cut-scene actor list, the
// lookups, the resident sprite slots and the start values of the canvas's
// actor statics.
#include "game/actors/ActorSupport.h"
#include "game/actors/cActor.h"
#include "game/flow/cGame.h"

using actors::elementAs;

namespace {

// The first of the first `count` entries of `list` with that id.
cActor* firstWithId(ObjectArray* list, int32_t count, int32_t id) {
  // Removed actors leave null entries inside the counted range, so a gap doesn't end the search.
  for (int32_t i = 0; i < count; ++i) {
    cActor* a = elementAs<cActor>(list, i);
    if (a && a->id == id) return a;
  }
  return nullptr;
}

}  // namespace

void cGameActors::initActorStatics() {
  cGame::actorCount = 0;
  cGame::player = nullptr;
  cGame::drawCount = 0;
  cGame::drawCountBack = 0;
  cGame::drawCountMid = 0;
  cGame::drawCountFront = 0;
  cGame::mapUndoStack = IntArray::newArray(kMapUndoCapacity);
  // This is the index of the top entry, so -1 means empty.
  cGame::mapUndoTop = -1;
  cGame::risingDecoration = nullptr;
  cGame::checkpointRemoved = ByteArray::newArray(cGame::kMaxObjects);
}

bool cGameActors::isResidentSprite(int32_t slot) {
  switch (slot) {
    case 0:
    case 1:
    case 3:
    case 4:
    case 23:
    case 24:
    case 28:
    case 34:
    case 40:
    case 45:
    case 59:
    case 60:
      return true;
    default:
      return false;
  }
}

// ---- the actor list -----------------------------------------------------------------------------

void cGameActors::addActor(cActor* actor) {
  if (!nullCheck(actor)) return;
  // Overwrites any earlier index, so the caller of a level object has to set its index after this
  // call; removeActor then uses it to mark the object.
  actor->objectIndex = cActor::kRuntimeObject;
  ObjectArray* list = cGame::actors;
  // Gaps are filled first. actorCount doesn't fall on a removal: it marks the end of the used
  // slots, not the number of live actors.
  if (cGame::freeSlotCount > 0) {
    cGame::freeSlotCount -= 1;
    ObjectArray::set(list, IntArray::get(cGame::freeSlots, cGame::freeSlotCount), actor);
  } else if (cGame::actorCount < cGame::maxObjects) {
    ObjectArray::set(list, cGame::actorCount, actor);
    cGame::actorCount += 1;
  }
}

void cGameActors::removeActor(cActor* actor) {
  if (!actor) return;
  ObjectArray* list = cGame::actors;
  const int32_t count = cGame::actorCount;
  for (int32_t i = 0; i < count; ++i) {
    if (ObjectArray::get(list, i) != actor) continue;
    // Runtime actors have no entry in objectStatus, and their index of -98 would lie outside it.
    if (actor->objectIndex != cActor::kRuntimeObject)
      ByteArray::set(cGame::objectStatus, actor->objectIndex, static_cast<int8_t>(kRemovedMark));
    cActor::release(actor);
    // The slot is emptied rather than closed up, so other actors keep their positions. Its number
    // goes on the stack, and the slot freed last is reused first.
    ObjectArray::set(list, i, nullptr);
    IntArray::set(cGame::freeSlots, cGame::freeSlotCount, i);
    cGame::freeSlotCount += 1;
    return;
  }
}

void cGameActors::removeAllActors() {
  ObjectArray* list = cGame::actors;
  // Walks the whole array rather than actorCount entries, so nothing past the count stays behind.
  const int32_t slots = list ? list->length : 0;
  for (int32_t i = 0; i < slots; ++i) {
    if (cActor* a = elementAs<cActor>(list, i)) cActor::release(a);
    ObjectArray::set(list, i, nullptr);
  }
  cGame::actorCount = 0;
  cGame::freeSlotCount = 0;
  cGame::player = nullptr;
  // Undo the collision-map edits, (value, cell) pairs, the cell on top.
  IntArray* undo = cGame::mapUndoStack;
  // Undoing the newest edit first matters when a cell was changed twice: the oldest value is
  // written last and stays. One pair fills indexes 0 and 1, so a top of 1 still has work and -1
  // has none.
  while (cGame::mapUndoTop > 0) {
    const int32_t cell = IntArray::get(undo, cGame::mapUndoTop--);
    const int32_t value = IntArray::get(undo, cGame::mapUndoTop--);
    ByteArray::set(cGame::collisionMap, cell, static_cast<int8_t>(value));
  }
}

cActor* cGameActors::findActorById(int32_t id) {
  cActor* hero = cGame::player;
  // The hero isn't in the list, so the search below wouldn't find him.
  if (hero && hero->id == id) return hero;
  return firstWithId(cGame::actors, cGame::actorCount, id);
}

ObjectArray* cGameActors::findActorsByType(int32_t type) {
  ObjectArray* draw = cGame::drawLists;
  const int32_t n = cGame::drawCount;
  auto matches = [type](cActor* a) {
    return a && a->type == type && (type != 140 || a->anim != 0);
  };
  int32_t count = 0;
  // Counts first to size the array. With 4 matches it still has 15 entries, so callers must expect
  // nulls after the last actor.
  for (int32_t i = 0; i < n; ++i) count += matches(elementAs<cActor>(draw, i));
  ObjectArray* found = ObjectArray::newArray(count > 15 ? count : 15);
  cActor* hero = cGame::player;
  // The hero ends the search at once: other actors of his type aren't added.
  if (hero && hero->type == type) {
    ObjectArray::set(found, 0, hero);
    return found;
  }
  int32_t k = 0;
  for (int32_t i = 0; i < n; ++i) {
    cActor* a = elementAs<cActor>(cGame::drawLists, i);
    if (matches(a)) ObjectArray::set(found, k++, a);
  }
  return found;
}

// ---- the cut-scene actors -----------------------------------------------------------------------

void cGameActors::addCutsceneActor(cActor* actor) {
  // A full list drops the actor without telling the caller.
  if (cGame::cutsceneActorCount >= cGame::cutsceneActorMax) return;
  ObjectArray::set(cGame::cutsceneActors, cGame::cutsceneActorCount, actor);
  cGame::cutsceneActorCount += 1;
}

cActor* cGameActors::findCutsceneActor(int32_t id) {
  return firstWithId(cGame::cutsceneActors, cGame::cutsceneActorCount, id);
}

void cGameActors::clearCutsceneActors() {
  ObjectArray* list = cGame::cutsceneActors;
  const int32_t count = cGame::cutsceneActorCount;
  // Drops the references without releasing the actors, unlike removeAllActors.
  for (int32_t i = 0; i < count; ++i) ObjectArray::set(list, i, nullptr);
  cGame::cutsceneActorCount = 0;
}

// ---- crush damage -------------------------------------------------------------------------------

bool cGameActors::sendCrushDamage(cActor* actor) {
  if (!nullCheck(actor)) return false;
  // Whole tiles count: a fall of 768 pixels gives 16 and is sent, 767 gives 15 and isn't. A rise
  // gives zero or less and is ignored.
  const int32_t tiles = actors::jsub(actor->y, cActor::fallStartY) / cActor::kTile;
  if (tiles < 16) return false;
  cActor::sendEvent(actor, 21, cGame::heroMaxHealth, 0, actor);
  return true;
}
