// The moving platform (type 47): a slab on a route of node actors, moving
// on both axes, that keeps a rider on its top while it moves (or while the
// hero's control is locked) and takes the platform contact in its
// animations 0 (idle) and 1 (moving).
#include "game/actors/ActorSupport.h"
#include "game/actors/cActor.h"
#include "game/actors/mechanisms/MechanismServices.h"
#include "game/flow/cGame.h"

using actors::jadd;
using actors::jsub;

namespace {

constexpr int32_t kTile = 48;
constexpr int32_t kDying = 186, kNoContactAnim = 177;

// The rider's x kept inside the platform's box.
void keepRiderOver(cActor* platform, cActor* hero) {
  IntArray* p = platform->collisionBox;
  IntArray* h = hero->collisionBox;
  if (!p || p->length < 4 || !h || h->length < 4) return;
  const int32_t half = jsub(IntArray::get(h, 2), IntArray::get(h, 0)) >> 1;
  if (IntArray::get(h, 0) < IntArray::get(p, 0))
    hero->x = jadd(IntArray::get(p, 0), half);
  else if (IntArray::get(p, 2) < IntArray::get(h, 2))
    hero->x = jsub(IntArray::get(p, 2), half);
}

}  // namespace

void cGameMechanismServices::updateMovingPlatform(cActor* platform) {
  if (!nullCheck(platform)) return;
  platform->flags = (platform->flags & ~cActor::kFlagHidden) | cActor::kFlagAlwaysActive;
  mechanisms::linkFirstNode(platform);
  if (cGame::isCutsceneActive() && cGame::cutsceneFreeze) {
    platform->vx = 0;
    platform->vy = 0;
    return;
  }
  cActor* hero = cGame::player;
  if (hero && hero->standingOn == platform &&
      (platform->vx != 0 || platform->vy != 0 || cActor::heroControlLock))
    keepRiderOver(platform, hero);
  if (platform->linked) {
    cActor::moveToLinked(platform, true, true);
  } else {
    platform->vx = 0;
    platform->vy = 0;
  }
  // platformMode (hubCarried): 1 while a hub of kind 0 carries the platform.
  if (!hero || platform->viewDistance > 2 || hero->anim == kDying ||
      (cGame::isCutsceneActive() && platform->platformMode == 1))
    return;
  cActor::updateBoxes(platform);
  if (platform->anim != 0 && platform->anim != 1) return;
  cActor::setAnim(platform, platform->vx != 0 || platform->vy != 0 ? 1 : 0);
  if (hero->anim == kNoContactAnim) return;
  IntArray* b = platform->collisionBox;
  const int32_t row = b && b->length > 3 ? jadd(IntArray::get(b, 3) / kTile, 1) : 0;
  const bool hop = cGame::getCollisionCell(platform->x / kTile, row) > 11;
  cGame::handlePlatformContactDefault(platform, true, true, hop, true);
}
