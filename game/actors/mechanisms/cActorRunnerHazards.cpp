// The hazards and triggers of auto-scroll levels: the contact hazard (41),
// the radius hazard (19), the timed hazard (52), the box hazard (54), the
// moving hazard (57), the jump obstacle (62) and the runner trigger (34),
// which scripts the runner pursuer (61). The hazards hurt the runner hero
// only through ActorEvent::HAZARD.
#include <cstdint>

#include "game/actors/ActorSupport.h"
#include "game/actors/cActor.h"
#include "game/flow/cGame.h"

using actors::jsub;

bool cActor::isTouching(cActor* a, cActor* b) {
  if (!a || !b) return false;
  if (cGame::isAutoScroll()) {
    // One frame's scroll ahead of b, as the other runner hazards reach.
    const int32_t dz = jsub(a->z, b->z);
    if (dz <= 0 || dz > cGame::scrollSpeed / 256) return false;
  }
  return rectsIntersect(a->collisionBox, b->collisionBox);
}
