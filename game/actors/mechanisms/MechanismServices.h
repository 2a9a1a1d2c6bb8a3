// What the actor framework and the game flow call of the traps and
// mechanisms: the per-type behaviours that the actor update dispatch runs
// (by type: mechanisms::behaviourOf), the platform contact, the trigger
// action of an actor on its target, and the real-time clock of the kill
// trap. The canvas and the actors have them as their own
// (cGame::updateTriggerZone, cActor::updateCheckpoint).
//
// Until the mechanisms are built every behaviour, handlePlatformContact and
// activateTarget are recorded stand-ins (game/flow/StandIns.h): each records
// its call, with the actors by id, and changes nothing. The kill-trap
// restamp is real.
#pragma once

#include <cstdint>

class cActor;

// The mechanisms' operations on the canvas.
struct cGameMechanismServices {
  static void updateTriggerZone(cActor* zone);  // type 2
  static void updatePushableCrate(cActor* crate);  // 21
  static void updatePowerPlatform(cActor* platform);  // 42
  static void updateMovingPlatform(cActor* platform);  // 47
  static void updateRunnerBoxHazard(cActor* hazard);  // 54
  static void updateTimedHazard(cActor* hazard);  // 67
  static void updateLift(cActor* lift);  // 83 and 117
  static void updateLever(cActor* lever);  // 84
  static void updateBreakable(cActor* breakable);  // 92
  static void updateCrumblingPlatform(cActor* platform);  // 98
  static void updateCrusherPlatform(cActor* platform);  // 102
  static void updateDoor(cActor* door);  // 112
  static void updateCrank(cActor* crank);  // 116
  static void updatePushBlock(cActor* block);  // 133
  static void updateSwingingObstacle(cActor* obstacle);  // 134
  static void updatePeriodicTrap(cActor* trap);  // 131
  static void updateCounterweightLift(cActor* lift);  // 135
  static void updateRotationHub(cActor* hub);  // 138
  static void updateSinkingSurface(cActor* surface);  // 139
  // How the hero meets a solid mechanism this frame (sets cActor::lastPlatform
  // to the platform the hero stepped off last).
  static void handlePlatformContact(cActor* platform, bool canStand, bool canGrab, bool canHop,
                                    bool solidSides, int32_t standMargin);
};

// The mechanisms' operations on the actor class.
struct cActorMechanismServices {
  static void updateCheckpoint(cActor* checkpoint);  // type 1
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
  static void updateStateRelay(cActor* relay);  // 82
  static void updatePathGate(cActor* gate);  // 88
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
  static void updateCutsceneTrigger(cActor* trigger);  // 145
  // The trigger action of `source` on the thing with id targetId: a
  // cut-scene of that id, else the actor of that id by its type. Callers
  // without a drop speed pass -1.
  static void activateTarget(cActor* source, int32_t targetId, int32_t action, int32_t dropSpeed);
};

namespace mechanisms {

using Behaviour = void (*)(cActor* actor);

// The behaviour the update dispatch runs for an actor of `type`, or null
// when the type's behaviour is not a mechanism's.
Behaviour behaviourOf(int32_t type);

// Entering play: the kill trap that last started its real-time cycle
// (cActor::realTimeTrap) takes the current time as its stamp
// (cActor::trapStamp, milliseconds), unless its stamp is 0 (not started).
void restampKillTrap();

}  // namespace mechanisms
