// The canvas's part of the actor framework: the live actors of a level in
// cGame::actors (600 slots with a stack of freed slots; the hero is
// cGame::player and never in the list), the short list of the actors that
// cut-scenes make, the lookups, the display list that the world painter
// walks each frame, the rising decoration of auto-scroll levels, the crush
// damage of long falls, the sprite slots that stay loaded, and the
// per-object snapshots of a checkpoint (16 bytes a level object in
// cGame::objectStates). The canvas has them as its own (cGame::addActor).
//
//   cGameActorList.cpp    the actor and cut-scene lists, the lookups
//   cGameDisplayList.cpp  the display list, the rising decoration
//   cGameSnapshots.cpp    the snapshots and the checkpoint's removed marks
//   cGamePaths.cpp        the level path builder
//
// Game thread only; nothing allocates but findActorsByType and the first
// rising decoration.
#pragma once

#include <cstdint>

class cActor;
class IntArray;
class ObjectArray;

struct cGameActors {
  // The display list holds the whole actor list, a full cut-scene list and
  // the hero.
  static constexpr int32_t kDrawListCapacity = 600 + 10 + 1;
  static constexpr int32_t kMapUndoCapacity = 500;
  static constexpr int32_t kRemovedMark = 157;  // cGame::objectStatus of a removed object

  // The start values of the actor statics of the canvas that its static
  // initialiser does not set (called by it).
  static void initActorStatics();

  // Sprite slots 0, 1, 3, 4, 23, 24, 28, 34, 40, 45, 59 and 60 stay loaded
  // between levels.
  static bool isResidentSprite(int32_t slot);

  // ---- the actor list (cGameActorList.cpp) ------------------------------------------------------
  // objectIndex = -98; the top free slot, else slot actorCount; a full list
  // drops the actor.
  static void addActor(cActor* actor);
  // Releases the actor and frees its slot; marks its level object removed.
  // Null, or an actor not in the list, does nothing.
  static void removeActor(cActor* actor);
  // Releases every listed actor, empties the list and drops the hero.
  static void removeAllActors();
  // The hero when it has the id, else the first listed actor with it.
  static cActor* findActorById(int32_t id);
  // The actors of `type` in the current display list (type 140 only while
  // its anim is not 0), or the hero alone when it has the type: a new
  // Object[max(15, matches)].
  static ObjectArray* findActorsByType(int32_t type);
  static void addCutsceneActor(cActor* actor);
  static cActor* findCutsceneActor(int32_t id);
  static void clearCutsceneActors();

  // ---- the display list (cGameDisplayList.cpp) --------------------------------------------------
  // Rebuilds cGame::drawLists: the listed actors in view or always active
  // or linked, the cut-scene actors in view while a cut-scene runs, the
  // hero last.
  static void buildDisplayLists();
  // By layer (equal layers keep their order), or on auto-scroll levels by
  // depth with type 19 first; counts layers -50, -10 and 400.
  static void insertDrawList(cActor* actor);
  static void updateRisingDecoration();

  // Crush damage after a fall of 16 tiles or more: ActorEvent 21 with the
  // hero's maximum health; whether it was sent.
  static bool sendCrushDamage(cActor* actor);

  // ---- snapshots (cGameSnapshots.cpp) -----------------------------------------------------------
  // Record k from the actor (a pushable crate stores its parameter 7 as
  // its AI state and takes it).
  static void saveActorSnapshot(cActor* actor, int32_t k);
  // Record k into the actor: position, flags, animation and frame; with
  // withState the AI state and the linked id too (a crate always).
  static void restoreActorSnapshot(cActor* actor, int32_t k, bool withState);
  // At a checkpoint: the snapshot of every listed level object, and the
  // removed marks of the objects that are removed now and not listed.
  static void saveCheckpointSnapshots();
  // Level object k was removed when the last checkpoint was reached: a
  // restart from it leaves the object out.
  static bool isRemovedAtCheckpoint(int32_t k);
  // Forgets the removed marks (with cGame::objectStatus at a fresh start).
  static void clearCheckpointRemovals();

  // ---- the level paths (cGamePaths.cpp) ---------------------------------------------------------
  // addPathNode keeps the node record (int[6] {id, kind, property, x, y,
  // next id}) in cGame::pathNodes (Object[600], made by the first record of
  // a level; a record beyond 600 is dropped). buildPaths links the records
  // and makes a path of cActor::pathList for each start (kind 0) with at
  // least one node after it; a start past the 100th is left out and a chain
  // stops after 600 nodes (each logged). The records are dropped.
  static void addPathNode(IntArray* record);
  static void buildPaths();
};
