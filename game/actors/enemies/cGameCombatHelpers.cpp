// The canvas's enemy combat helper: the projectiles against an enemy. The
// hero's bolt hurts an enemy or, for one with level parameter 7 bit 0x02,
// carries it; an enemy's bolt that the hero struck back hurts the enemies
// too. The caller applies the damage.
#include "game/actors/cActor.h"
#include "game/actors/enemies/EnemySupport.h"
#include "game/flow/cGame.h"

namespace {

constexpr int32_t kNone = -1;
constexpr int32_t kCarriedBit = 0x02;  // level parameter 7
constexpr int32_t kStruckBack = 3;     // the enemy bolt's aiState


}  // namespace

bool cGame::checkHeroProjectileHit(cActor* actor) {
  if (!nullCheck(actor) || actor->health <= 0) return false;
  if (cActor* bolt = cActor::heroProjectile; bolt && cActor::isProbeInRect(bolt, actor->collisionBox)) {
    if ((enemies::param(actor, 7) & kCarriedBit) != 0) {
      actor->vx = bolt->vx;
      actor->vy = bolt->vy;
      ObjectArray::set(bolt->refs, 0, actor);
      actor->freeze = true;
    } else {
      cActor::sendEvent(bolt, ActorEvent::REMOVE_PROJECTILE, kNone, kNone, actor);
    }
    return true;
  }
  cActor* bolt = cActor::enemyProjectile;
  if (bolt && bolt->aiState == kStruckBack && cActor::isProbeInRect(bolt, actor->collisionBox)) {
    cActor::sendEvent(bolt, ActorEvent::REMOVE_PROJECTILE, kNone, kNone, actor);
    return true;
  }
  return false;
}
