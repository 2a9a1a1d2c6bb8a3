// What the actor update dispatch calls of the enemies and bosses: their
// behaviours by type (enemies::behaviourOf). The canvas and the actors have
// them as their own (cGame::updateSoldier, cActor::updateRunnerPursuer).
//
// Until the enemies are built every behaviour but the soldiers' (85, 86, 100)
// (cGameSoldier.cpp and the two beside it) is a recorded stand-in (game/flow/StandIns.h): it
// records its call with the actor's id and type and changes nothing.
#pragma once

#include <cstdint>

class cActor;

// The enemies' operations on the canvas.
struct cGameEnemyServices {
  static void updateProjectile(cActor* projectile);  // type -2
  static void updateSoldier(cActor* soldier);        // 85
  static void updateWeakSoldier(cActor* soldier);    // 86
  static void updateHeavySoldier(cActor* soldier);   // 100
  static void updateDivingEnemy(cActor* enemy);      // 110
  static void updateRivalBoss(cActor* rival);        // 118 on level index 6
  static void updateRivalRunner(cActor* rival);      // 118 elsewhere
  static void updateBoss(cActor* boss);              // 119
  static void updatePatrolSoldier(cActor* soldier);  // 130
  static void updateGrabberEnemy(cActor* enemy);     // 132
  static void updateEliteSoldier(cActor* soldier);   // 136
  static void updateMountCreature(cActor* creature);  // 140
};

// The enemies' operations on the actor class.
struct cActorEnemyServices {
  static void updateRunnerPursuer(cActor* pursuer);          // 61
  static void updateAttackCoordinator(cActor* coordinator);  // 108
};

namespace enemies {

using Behaviour = void (*)(cActor* actor);

// The behaviour the update dispatch runs for an actor of `type`, or null
// when the type's behaviour is not an enemy's. Type 118's runs the rival's
// routine of the level while its aiState is below 500, and nothing from
// 500 on (the boss drives it then).
Behaviour behaviourOf(int32_t type);

}  // namespace enemies
