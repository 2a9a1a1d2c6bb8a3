// What the enemies' files share: the level parameters as the behaviours
// read them, and the gap between two actors' collision boxes.
#pragma once

#include <cstdint>

#include "game/actors/ActorSupport.h"
#include "game/actors/cActor.h"

namespace enemies {

// Level parameter i of the actor (actors::param).
using actors::param;

// actor->targetGap: the horizontal gap between the actor's collision box and
// the target's, negative when they overlap, 0 when both x are equal.
inline void measureGap(cActor* actor, cActor* target) {
  if (actor->x == target->x) {
    actor->targetGap = 0;
    return;
  }
  IntArray* a = actor->collisionBox;
  IntArray* t = target->collisionBox;
  if (!nullCheck(a) || !nullCheck(t)) return;
  actor->targetGap = actor->x > target->x
                         ? actors::jsub(IntArray::get(a, 0), IntArray::get(t, 2))
                         : actors::jsub(IntArray::get(t, 0), IntArray::get(a, 2));
}

}  // namespace enemies
