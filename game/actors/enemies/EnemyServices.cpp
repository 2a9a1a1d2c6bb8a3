// The enemies' seam: the behaviours by type as recorded stand-ins
// (game/flow/StandIns.h) until the enemies are built (the soldiers' are in
// cGameSoldier.cpp, cGameWeakSoldier.cpp, cGameHeavySoldier.cpp,
// cGamePatrolSoldier.cpp and cGameEliteSoldier.cpp, the
// bolt's in cGameProjectile.cpp, the runner pursuer's in
// cActorRunnerPursuer.cpp, the boss's in cGameBoss.cpp), and the rival's
// choice of routine.
#include "game/actors/enemies/EnemyServices.h"

#include "game/actors/cActor.h"
#include "game/flow/StandIns.h"
#include "game/flow/cGame.h"

// Each behaviour: X(owner, routine). Recorded with the actor's id and type.
#define KM_ENEMY_BEHAVIOURS(X)                                                                   \
  /* the weak and heavy soldiers: cGameWeakSoldier.cpp, cGameHeavySoldier.cpp; the */      \
  /* runner pursuer: cActorRunnerPursuer.cpp; the diving enemy and the grabber: */                 \
  /* cGameDivingEnemy.cpp, cGameGrabberEnemy.cpp; the patrol and elite soldiers: */             \
  /* cGamePatrolSoldier.cpp, cGameEliteSoldier.cpp; the mount creature: */                        \
  /* cGameMountCreature.cpp; the attack coordinator: cActorAttackCoordinator.cpp */               \
  /* the boss: cGameBoss.cpp */                                                                   \
  X(cGame, updateRivalBoss)                                                                      \
  X(cGame, updateRivalRunner)

#define KM_OWNER_cGame cGameEnemyServices
#define KM_OWNER_cActor cActorEnemyServices
#define KM_DEFINE_BEHAVIOUR(owner, routine)                                                \
  void KM_OWNER_##owner::routine(cActor* actor) {                                          \
    standins::call(#owner "::" #routine, {actor ? actor->id : -1, actor ? actor->type : 0}); \
  }
KM_ENEMY_BEHAVIOURS(KM_DEFINE_BEHAVIOUR)
#undef KM_DEFINE_BEHAVIOUR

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
