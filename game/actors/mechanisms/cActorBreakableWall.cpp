// The breakable wall (type 114): a solid wall that breaks down when the
// hero's bolt hits its target, the actor of id parameter 7 (a bolt that
// hits the wall itself does nothing). Its cActor::aiState: 0 set-up (the
// target is looked up into cActor::linked), 1 standing, 2 and 3 breaking
// (animations 1 and 2), 4 broken (the rubble, 3, no longer blocks). The
// target takes animation 5 when it is hit.
#include "game/actors/ActorSupport.h"
#include "game/actors/cActor.h"
#include "game/flow/cGame.h"

using actors::param;

namespace {

constexpr int32_t kSetUp = 0, kStanding = 1, kBreaking = 2, kCrumbling = 3, kBroken = 4;
constexpr int32_t kStandingAnim = 0, kBreakingAnim = 1, kCrumblingAnim = 2, kRubbleAnim = 3;
constexpr int32_t kTargetHit = 5;

bool boltHits(cActor* target) {
  cActor* bolt = cActor::heroProjectile;
  return bolt && target && target->collisionBox && cActor::isProbeInRect(bolt, target->collisionBox);
}

// The current animation has played: the next one and state.
void afterAnim(cActor* wall, int32_t anim, int32_t state) {
  if (!cActor::isAnimFinished(wall)) return;
  cActor::setAnim(wall, anim);
  wall->aiState = state;
}

}  // namespace

void cActorMechanismServices::updateBreakableWall(cActor* wall) {
  if (!nullCheck(wall)) return;
  switch (wall->aiState) {
    case kSetUp: {
      cActor::setAnim(wall, kStandingAnim);
      const int32_t id = param(wall, 7);
      if (id > 0) wall->linked = cGame::findActorById(id);
      wall->aiState = kStanding;
      break;
    }
    case kStanding:
      cActor::actAsSolid(wall, false, true);
      if (boltHits(wall->linked)) {
        cActor::setAnim(wall->linked, kTargetHit);
        cActor::setAnim(wall, kBreakingAnim);
        wall->aiState = kBreaking;
      }
      break;
    case kBreaking:
      afterAnim(wall, kCrumblingAnim, kCrumbling);
      break;
    case kCrumbling:
      afterAnim(wall, kRubbleAnim, kBroken);
      break;
    default:  // broken: nothing
      break;
  }
}
