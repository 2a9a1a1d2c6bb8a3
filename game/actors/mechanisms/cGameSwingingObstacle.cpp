// The swinging obstacle (type 134): a platform the hero rides, whose
// boxes come from its sprite frames, dropped into view by its trigger
// (cActor::activateTarget). Only its animations 8 and 9 act: there it
// hits a hero sliding down a wall of the shaft (235: ActorEvent::HIT, 10
// for this sender), knocks a hero leaping across the shaft (236-238) off
// (240, falling), and otherwise carries the hero as a full platform. In
// any other animation it hangs out of play and does nothing.
#include "game/actors/cActor.h"
#include "game/actors/hero/ActorEvent.h"
#include "game/flow/cGame.h"

namespace {

constexpr int32_t kSwingA = 8, kSwingB = 9;
constexpr int32_t kHeroOnWall = 235, kHeroLeapFirst = 236, kHeroLeapLast = 238;
constexpr int32_t kHeroKnockedOff = 240, kHeroHurtOnWall = 263;
constexpr int32_t kKnockedOffFall = 4096;  // 16 pixels a frame down

}  // namespace

void cGameMechanismServices::updateSwingingObstacle(cActor* obstacle) {
  if (!nullCheck(obstacle)) return;
  if (obstacle->anim != kSwingA && obstacle->anim != kSwingB) return;
  cActor::updateBoxes(obstacle);
  cActor* hero = cGame::player;
  if (!hero) return;
  const int32_t anim = hero->anim;
  const bool meets = cActor::rectsIntersect(hero->collisionBox, obstacle->collisionBox);
  if (anim == kHeroOnWall) {
    if (meets) cActor::sendEvent(hero, ActorEvent::HIT, 0, 0, obstacle);
    return;
  }
  if (anim >= kHeroLeapFirst && anim <= kHeroLeapLast) {
    if (!meets) return;
    hero->facing = !hero->facing;
    cActor::setAnim(hero, kHeroKnockedOff);
    cActor::collideWithTiles(hero);
    hero->vy = kKnockedOffFall;
    cActor::stopHeroX(hero);
    return;
  }
  if (cActor::isDeadOrHidden(hero) || anim == kHeroHurtOnWall) return;
  cGame::handlePlatformContact(obstacle, true, true, true, true, 0);
}
