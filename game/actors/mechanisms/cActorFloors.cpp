// The hero's animations in which the sinking surface lets it sink: standing
// and walking (0-3), crouched (12), the idle fidgets (101, 102) and the
// beam's walk and stand (111, 112).
#include "game/actors/cActor.h"

bool cActorMechanismServices::isStandOrWalkAnim(int32_t anim) {
  switch (anim) {
    case 0:
    case 1:
    case 2:
    case 3:
    case 12:
    case 101:
    case 102:
    case 111:
    case 112:
      return true;
    default:
      return false;
  }
}
