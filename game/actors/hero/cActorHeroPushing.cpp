// The hero's states at the objects it moves by hand: the crate's kick (156)
// and the push block's grab, push and pull (229, 231, 232). The crate and
// the push block (mechanisms/cGameCrates.cpp) put the hero into them; the
// hold at the block (230) is the block's alone.
//
// The kick stands the hero still on its floor; when it has played the hero
// stands where the kick ended and the crate it is linked to slides off the
// way the hero faces, slowing by its friction, and the link is cleared. A
// link cleared meanwhile (a mount creature drops it) kicks nothing.
#include "game/actors/ActorSupport.h"
#include "game/actors/hero/HeroSupport.h"

namespace {

constexpr int32_t kKicking = 156, kGrabbing = 229, kHolding = 230, kPushing = 231, kPulling = 232;
constexpr int32_t kKickSpeed = 8448, kFriction = 1536;

void kickStep(cActor* hero) {
  hero->ax = 0;
  hero->ay = 0;
  hero->vx = 0;
  hero->vy = 0;
  cActor::dropToGround(hero);
  if (!cActor::isAnimFinished(hero)) return;
  cActor::setAnimCentred(hero, 0);
  if (cActor* crate = hero->linked) {
    crate->vx = hero->facing ? -kKickSpeed : kKickSpeed;
    crate->ax = hero->facing ? kFriction : -kFriction;
  }
  cActor::setLinked(hero, nullptr);
}

}  // namespace

bool cActor::updateHeroPushState(cActor* hero) {
  switch (hero->anim) {
    case kKicking:
      kickStep(hero);
      return true;
    case kGrabbing:
    case kPushing:
    case kPulling:
      cActor::heroAttackAllowed = 0;
      if (cActor::isAnimFinished(hero)) cActor::setAnim(hero, kHolding);
      return true;
    default:
      return false;
  }
}
