// Recorded stand-ins (game/flow/StandIns.h) of the per-type painters of the
// hero, the enemies and bosses and the mechanisms, which the painting's
// dispatch (cActorPaint.cpp) calls: each records its call with the actor's
// id and type (the projectile's with its screen position too) and draws
// nothing. The dispatch's animation step runs around them as it will
// around the real painters.
#include "game/actors/cActor.h"
#include "game/flow/StandIns.h"

namespace {

void record(const char* routine, cActor* a) {
  standins::call(routine, {a ? a->id : -1, a ? a->type : -1});
}

}  // namespace

void cActor::paintProjectile(cActor* actor, int32_t x, int32_t y) {
  standins::call("cActor::paintProjectile", {actor ? actor->id : -1, x, y});
}
void cActor::paintHero(cActor* actor) { record("cActor::paintHero", actor); }
void cActor::paintHookCarrier(cActor* actor) { record("cActor::paintHookCarrier", actor); }
void cActor::paintSoldier(cActor* actor) { record("cActor::paintSoldier", actor); }
void cActor::paintWeakSoldier(cActor* actor) { record("cActor::paintWeakSoldier", actor); }
void cActor::paintHeavySoldier(cActor* actor) { record("cActor::paintHeavySoldier", actor); }
void cActor::paintChaser(cActor* actor) { record("cActor::paintChaser", actor); }
void cActor::paintRivalBoss(cActor* actor) { record("cActor::paintRivalBoss", actor); }
void cActor::paintRivalRunner(cActor* actor) { record("cActor::paintRivalRunner", actor); }
void cActor::paintBoss(cActor* actor) { record("cActor::paintBoss", actor); }
void cActor::paintPatrolSoldier(cActor* actor) { record("cActor::paintPatrolSoldier", actor); }
void cActor::paintPeriodicTrap(cActor* actor) { record("cActor::paintPeriodicTrap", actor); }
void cActor::paintGrabberEnemy(cActor* actor) { record("cActor::paintGrabberEnemy", actor); }
void cActor::paintCounterweightLift(cActor* actor) { record("cActor::paintCounterweightLift", actor); }
void cActor::paintEliteSoldier(cActor* actor) { record("cActor::paintEliteSoldier", actor); }
void cActor::paintRotationHub(cActor* actor) { record("cActor::paintRotationHub", actor); }
