// What the actor update dispatch calls of the enemies and bosses: their
// behaviours by type (enemies::behaviourOf). The canvas and the actors have
// them as their own (cGame::updateSoldier, cActor::updateRunnerPursuer).
//
// Every enemy and boss acts: the boss (cGame::updateBoss, cGameBoss.cpp and
// its neighbours), the rival's boss fight (cGame::updateRivalBoss,
// cGameRivalBoss.cpp) and the rival as a companion (cGame::updateRivalRunner,
// cGameRivalRunner.cpp).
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
  // The rival boss's sub-actors, which it steps itself: a minion, and a
  // falling object of its rain.
  static void updateRivalMinion(cActor* minion);
  static void updateRivalFallingObject(cActor* object, cActor* rival);
  static void updateRivalRunner(cActor* rival);      // 118 elsewhere
  static void updateBoss(cActor* boss);              // 119
  // One ground-wave satellite of the boss (in state 20: its strike and its
  // run along the arena's edge); the boss is passed along and not read.
  static void updateBossStrikeZone(cActor* satellite, cActor* boss = nullptr);
  // The object the rival throws to the boss and the boss at the hero.
  static void updateBossThrow(cActor* boss);
  static void updatePatrolSoldier(cActor* soldier);  // 130
  static void updateGrabberEnemy(cActor* enemy);     // 132
  static void updateEliteSoldier(cActor* soldier);   // 136
  static void updateMountCreature(cActor* creature);  // 140
};

// The enemies' operations on the actor class.
struct cActorEnemyServices {
  static void updateRunnerPursuer(cActor* pursuer);          // 61
  static void updateAttackCoordinator(cActor* coordinator);  // 108
  // One frame of the rival (118) while the boss drives it (states 500-550).
  static void updateRivalAsBossHelper(cActor* rival, cActor* boss);

  // The slow zone of a flying object (a bolt, the boss's throw) around the
  // hero: moves the object by its speed from its exact position (data[0],
  // data[1], 24.8); within sqrt(radius2) pixels of (px, py) from the hero's
  // box centre, with the hero facing it or standing still, its speed drops
  // to a sixth once (data[2] = tag) and a FIRE prompt shows above the hero;
  // outside it the speed comes back once (data[2] = 1) and the hero's
  // attached child goes.
  static void stepSlowZone(cActor* object, int32_t px, int32_t py, int32_t radius2, int32_t tag);
  // stepSlowZone with the object's next position as the test point.
  static void stepThrownObject(cActor* object, int32_t radius2, int32_t tag);

  // Aims the actor at (tx, ty) (24.8) at `speed` (24.8 per frame): vx, vy
  // from the octagonal distance d of the two; a point within a fraction of
  // a pixel (d = 0) gives speeds 0.
  static void setVelocityToward(cActor* actor, int32_t speed, int32_t tx, int32_t ty);
  // The arena of a boss fight around `from`: from its tile, the first cell
  // of 20 above, then left and right along the row below that one, and
  // below, each at most 1023 tiles away (the map's outside reads as 20),
  // into cActor::bossArena {left, top, right, bottom} in pixels.
  static void scanBossArena(cActor* from);

  // The rival boss's trapping throw, which it steps itself; at the end of
  // its stop animation the rival's refs[0] is cleared.
  static void updateRivalThrownObject(cActor* object, cActor* rival);
  // The actor's box top inside a cell of `threshold` or more: state and
  // animation (-1 keeps it) set, the box top put at i * 48 - 1 for the first
  // row i below that is free (at most row 1024), the vertical speed and
  // acceleration 0; false (nothing changed) when the cell above the top is
  // free.
  static bool checkCeiling(cActor* actor, int32_t threshold, int32_t state, int32_t anim);
};

namespace enemies {

using Behaviour = void (*)(cActor* actor);

// The behaviour the update dispatch runs for an actor of `type`, or null
// when the type's behaviour is not an enemy's. Type 118's runs the rival's
// routine of the level while its aiState is below 500, and nothing from
// 500 on (the boss drives it then).
Behaviour behaviourOf(int32_t type);

}  // namespace enemies
