// What the actor framework and the game flow call of the traps and
// mechanisms: the per-type behaviours that the actor update dispatch runs
// (by type: mechanisms::behaviourOf), the platform contact, the trigger
// action of an actor on its target, and the real-time clock of the kill
// trap. The canvas and the actors have them as their own
// (cGame::updateTriggerZone, cActor::updateCheckpoint).
//
// Each behaviour lives in the file of its family (cGameLifts.cpp,
// cActorCameraZones.cpp, cGameDoors.cpp, ...: docs/architecture.md lists
// them).
#pragma once

#include <cstdint>

class cActor;
class ObjectArray;
class ShortArray;

// The mechanisms' operations on the canvas.
struct cGameMechanismServices {
  static void updateTriggerZone(cActor* zone);  // type 2
  static void updatePushableCrate(cActor* crate);  // 21
  static void updatePowerPlatform(cActor* platform);  // 42
  static void updateMovingPlatform(cActor* platform);  // 47
  static void updateRunnerBoxHazard(cActor* hazard);  // 54
  static void updateTimedHazard(cActor* hazard);  // 67
  static void updateLift(cActor* lift);  // 83 and 117
  static void updateLever(cActor* lever);  // 84 (cGameLevers.cpp)
  static void updateBreakable(cActor* breakable);  // 92
  static void updateCrumblingPlatform(cActor* platform);  // 98
  static void updateCrusherPlatform(cActor* platform);  // 102
  static void updateDoor(cActor* door);  // 112 (cGameDoors.cpp)
  // The door's crush test: the hero under its attack box takes a hit of
  // 100, weak and heavy soldiers there die; true when it hit anything.
  static bool doorCrush(cActor* door);
  static void updateCrank(cActor* crank);  // 116
  static void updatePushBlock(cActor* block);  // 133
  static void updateSwingingObstacle(cActor* obstacle);  // 134
  static void updatePeriodicTrap(cActor* trap);  // 131
  static void updateCounterweightLift(cActor* lift);  // 135
  static void updateRotationHub(cActor* hub);  // 138
  static void updateSinkingSurface(cActor* surface);  // 139

  // ---- the script object's search (cActorScriptObject.cpp) ---------------------------------
  // The first listed actor of `type`, or null.
  static cActor* findFirstActorOfType(int32_t type);

  // ---- platform contact (cGamePlatformContact.cpp) ----------------------------------------
  // How the hero meets a solid mechanism this frame, called by the mechanism
  // after it has moved itself: canStand lets the hero land on and ride the
  // top, canGrab catch the top edge, canHop hop up beside a tall side,
  // solidSides holds the hero out of the sides; standMargin is how far the
  // top may lie above the hero's feet zone for a landing. Sets
  // cActor::lastPlatform to the platform the hero stepped off last.
  static void handlePlatformContact(cActor* platform, bool canStand, bool canGrab, bool canHop,
                                    bool solidSides, int32_t standMargin);
  static void handlePlatformContactDefault(cActor* platform, bool canStand, bool canGrab,
                                           bool canHop, bool solidSides);  // margin 0
  // A platform that was removed (no boxes) or hidden no longer supports the
  // hero: the hero's standingOn and the platform's carrying are cleared, and
  // a grabbed platform so lost is let go. Run by each contact and before the
  // hero's update in the actor pass.
  static void releaseLostPlatform();
};

// The mechanisms' operations on the actor class.
struct cActorMechanismServices {
  static void updateCheckpoint(cActor* checkpoint);  // type 1 (cActorCheckpoint.cpp)
  static void updateScriptObject(cActor* object);  // 4
  static void updateGrabPoint(cActor* point);  // 9
  static void updateSwingTarget(cActor* target);  // 15
  static void updateRunnerRadiusHazard(cActor* hazard);  // 19
  static void updatePickup(cActor* pickup);  // 20
  static void updateCameraZone(cActor* zone);  // 32
  static void updateRunnerTrigger(cActor* trigger);  // 34
  static void updateRunnerContactHazard(cActor* hazard);  // 41
  static void updateRunnerTimedHazard(cActor* hazard);  // 52
  static void updateRunnerMovingHazard(cActor* hazard);  // 57
  static void updateRunnerJumpObstacle(cActor* obstacle);  // 62
  static void updateHookCarrier(cActor* carrier);  // 81
  static void updateStateRelay(cActor* relay);  // 82 (cActorRelays.cpp)
  // Whether `other` works the lever this frame: a contact switch by
  // touch, a pull lever from its side, standing, with a GK_ACTION press.
  static bool leverUse(cActor* lever, cActor* other);
  static void updatePathGate(cActor* gate);  // 88 (cActorPathGate.cpp)
  // The index of a level path id in cActor::pathIds, -1 when absent.
  static int32_t findPathIndex(cActor* actor, int32_t pathId);
  // Writes the header (element 0) of a level path's record; an index
  // naming no path writes nothing.
  static void setPathHeader(int32_t pathIndex, int32_t value);
  static void updateHangBar(cActor* bar);  // 95
  static void updateKillTrap(cActor* trap);  // 99
  static void updateChaser(cActor* chaser);  // 101
  static void updatePuzzleElement(cActor* element);  // 104
  static void updatePuzzleController(cActor* controller);  // 105
  static void updateDroppedPickup(cActor* pickup);  // 106
  static void updateSpringboard(cActor* springboard);  // 107
  static void updateHangingCarrier(cActor* carrier);  // 109
  static void updateHintTrigger(cActor* trigger);  // 113
  static void updateBreakableWall(cActor* wall);  // 114
  static void updateBlockSwitch(cActor* blockSwitch);  // 137
  // ---- the counterweight lift and the rotation hub (cGameCounterweightLift.cpp,
  // cGameRotationHub.cpp; the crusher 102, the lift 135 and the hub 138 are real) ------------
  // The actors at the start of a list, up to its first empty slot (the whole
  // length when none is empty; 0 for no list).
  static int32_t countListed(ObjectArray* list);
  // The swing step of a pendulum hub (kind 1).
  static void updatePendulumHub(cActor* hub);
  static void updateCutsceneTrigger(cActor* trigger);  // 145

  // ---- the script object's spawning and the wave spawners (cActorScriptObject.cpp) ----------
  // A new actor at the parent (cActor::spawn) as the parent's attached
  // child, its old child dropped; cActor::lastSpawned is cleared.
  static cActor* spawnChild(cActor* parent, int32_t type, int32_t spriteSlot, int32_t anim,
                            int32_t layer);
  // An actor set up from `params` (cActor::initFromParams) and then placed
  // as cActor::spawn places one: id -1, the type, the sprite of the slot,
  // the animation, the layer, the parent's position (depth + 1) and facing.
  // Recorded in cActor::lastSpawned; not listed.
  static cActor* spawnFromParams(cActor* parent, int32_t type, ShortArray* params,
                                 int32_t spriteSlot, int32_t anim, int32_t layer);
  // The spawners' row table (cActor::spawnRows), made at start-up.
  static ObjectArray* makeSpawnRows();
  // Every level start: no templates, row 0, nothing spawned or counted, no
  // spawner last (a single spawner spawns once in each level).
  static void resetSpawners();

  // ---- trigger zones and target activation (cGameTriggerZones.cpp) ------------------------
  // The trigger action of `source` on the thing with id targetId: a
  // cut-scene of that id, else the actor of that id by its type (then its
  // aiState flips between 0 and 1). Callers without a drop speed pass -1;
  // id -1 names nothing.
  static void activateTarget(cActor* source, int32_t targetId, int32_t action, int32_t dropSpeed);
  // The hero (type 0) in one of its falling animations.
  static bool isHeroFallingAnim(cActor* actor);

  // ---- platform contact (cGamePlatformContact.cpp) ----------------------------------------
  // Under or beside a moving platform: the squeeze death (squeezeCheck, when
  // cActor::heroSqueezeBounds leaves no room), and for a hero standing under
  // it the forced crouch (never while the platform rises), the death of a
  // crouched hero, or the push out sideways (duckAllowed, underCheck,
  // forceCrouch).
  static void crushOrCarryHero(cActor* platform, bool squeezeCheck, bool duckAllowed,
                               bool underCheck, bool forceCrouch);
  // duckAllowed = underCheck = under, forceCrouch set.
  static void crushOrCarryHeroDefault(cActor* platform, bool squeezeCheck, bool under);
  // An airborne or striking hero in the platform's box is put one pixel
  // below it; whether it was.
  static bool pushHeroBelow(cActor* platform);

  // ---- the floors, the crate and the push block (cActorFloors.cpp, cActorBlockSwitch.cpp;
  // the behaviours of types 21, 42, 98, 133, 137 and 139 are real: cGameFloors.cpp,
  // cGameCrates.cpp, cActorBlockSwitch.cpp) ---------------------------------------------------
  // The hero's standing and walking animations, in which a sinking surface
  // lets it sink: 0-3, 12, 101, 102, 111 and 112.
  static bool isStandOrWalkAnim(int32_t anim);
  // a faces b: a faces left (facing 1) and b's x is smaller, or a faces
  // right and b's x is at or beyond a's.
  static bool isFacingActor(cActor* a, cActor* b);
};

namespace mechanisms {

using Behaviour = void (*)(cActor* actor);

// The behaviour the update dispatch runs for an actor of `type`, or null
// when the type's behaviour is not a mechanism's.
Behaviour behaviourOf(int32_t type);

// The first update of a platform on a route (types 47, 83, 117): with no
// linked node and a level parameter 7, the actor of that id becomes its
// first node; with parameter 8 the platform's y jumps to that node's y
// (cGameLifts.cpp).
void linkFirstNode(cActor* platform);

// The enemies a zone waits for still stand: the actor of watchedId (above
// 0) exists and is not dead or hidden; without one (0 or less), an actor of
// cGame::actors of an enemy type (cActor::enemyTypes, alias typeGroups)
// whose position lies in the zone's collision box is not dead or hidden
// (cGameTriggerZones.cpp; the trigger zone's wait and the arena zone).
bool enemiesStand(const cActor* zone, int32_t watchedId);

// Entering play: the kill trap that last started its real-time cycle
// (cActor::realTimeTrap) takes the current time as its stamp
// (cActor::trapStamp, milliseconds), unless its stamp is 0 (not started).
void restampKillTrap();

}  // namespace mechanisms
