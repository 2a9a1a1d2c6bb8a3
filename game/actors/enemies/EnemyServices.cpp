// The enemies' seam: the behaviours by type (the soldiers' are in
// cGameSoldier.cpp, cGameWeakSoldier.cpp, cGameHeavySoldier.cpp,
// cGamePatrolSoldier.cpp and cGameEliteSoldier.cpp, the bolt's in
// cGameProjectile.cpp, the runner pursuer's in cActorRunnerPursuer.cpp, the
// diving enemy's and the grabber's in cGameDivingEnemy.cpp and
// cGameGrabberEnemy.cpp, the mount creature's in cGameMountCreature.cpp, the
// attack coordinator's in cActorAttackCoordinator.cpp, the boss's in
// cGameBoss.cpp, the rival boss's in cGameRivalBoss.cpp, the rival runner's
// in cGameRivalRunner.cpp), and the rival's choice of routine.
#include "game/actors/enemies/EnemyServices.h"

#include "game/actors/cActor.h"
#include "game/flow/cGame.h"

namespace enemies {

namespace {

constexpr int32_t kRivalLevel = 6;
constexpr int32_t kDrivenByBoss = 500;

void updateRival(cActor* rival) {
  if (rival->aiState >= kDrivenByBoss) return;
  if (cGame::level == kRivalLevel)
    cGame::updateRivalBoss(rival);
  else
    cGame::updateRivalRunner(rival);
}

struct TypeBehaviour {
  int32_t type;
  Behaviour behaviour;
};

constexpr TypeBehaviour kByType[] = {
    {cActor::PROJECTILE, &cGame::updateProjectile},
    {cActor::RUNNER_PURSUER, &cActor::updateRunnerPursuer},
    {cActor::SOLDIER, &cGame::updateSoldier},
    {cActor::WEAK_SOLDIER, &cGame::updateWeakSoldier},
    {cActor::HEAVY_SOLDIER, &cGame::updateHeavySoldier},
    {cActor::ATTACK_COORDINATOR, &cActor::updateAttackCoordinator},
    {cActor::DIVING_ENEMY, &cGame::updateDivingEnemy},
    {cActor::RIVAL, &updateRival},
    {cActor::BOSS, &cGame::updateBoss},
    {cActor::PATROL_SOLDIER, &cGame::updatePatrolSoldier},
    {cActor::GRABBER_ENEMY, &cGame::updateGrabberEnemy},
    {cActor::ELITE_SOLDIER, &cGame::updateEliteSoldier},
    {cActor::MOUNT_CREATURE, &cGame::updateMountCreature},
};

}  // namespace

Behaviour behaviourOf(int32_t type) {
  for (const TypeBehaviour& t : kByType)
    if (t.type == type) return t.behaviour;
  return nullptr;
}

}  // namespace enemies
