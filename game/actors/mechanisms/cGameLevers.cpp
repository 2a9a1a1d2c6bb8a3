// The lever (type 84): a contact switch (positions 0/2 and 8/10, worked by
// touch) or a pull lever (4/6, worked with the action key from the side it
// points to, cActor::leverUse), rest position parameter 7. From position d
// it plays its transition 4 (d / 4) + ((d mod 4) + 3) mod 4 and takes the
// transition's animation - 1 at its end. With parameter 8 of 0 or more it
// springs back to rest after parameter 8 seconds (cActor::timer counts the
// frames away from rest) unless it is still worked then. The second actor
// that may work it (id parameter 9) is cActor::linked.
#include "game/actors/ActorSupport.h"
#include "game/actors/cActor.h"
#include "game/flow/VTLibConfiguration.h"
#include "game/flow/cGame.h"

using actors::jadd;
using actors::jmul;
using actors::param;

namespace {

constexpr int32_t kSwitchSound = 37;
constexpr int32_t kHeroPulls = 147;

bool isTransition(int32_t anim) { return (anim & 1) != 0 || anim > 10; }
int32_t transitionFrom(int32_t d) { return 4 * (d / 4) + ((d % 4) + 3) % 4; }

bool shotTouches(cActor* lever) {
  cActor* bolt = cActor::heroProjectile;
  return bolt && lever->collisionBox && cActor::isProbeInRect(bolt, lever->collisionBox);
}

}  // namespace

void cGameMechanismServices::updateLever(cActor* lever) {
  if (!nullCheck(lever)) return;
  cActor* hero = cGame::player;
  if (!lever->linked && param(lever, 9) > 0) lever->linked = cGame::findActorById(param(lever, 9));
  cActor* second = lever->linked;
  const int32_t anim = lever->anim;
  if (lever->animTicks == 1 && (anim == 1 || anim == 5 || anim == 7 || anim == 9) &&
      lever->prevAnim != -1)
    cGame::playSfx(kSwitchSound, 1);

  if (isTransition(anim)) {
    if (cActor::isAnimFinished(lever)) cActor::setAnim(lever, anim - 1);
    return;
  }
  if ((anim == 0 || anim == 2) && hero && hero->anim >= 15 && hero->anim <= 18) return;
  if (anim < 0 || anim > 10) return;
  const int32_t rest = param(lever, 7), springBack = param(lever, 8);
  const bool startable = anim != 0 && anim != 8;
  if (anim == rest || springBack < 0) {
    if (cActor::leverUse(lever, hero) && startable) {
      if (anim == 4 || anim == 6) cActor::setAnim(hero, kHeroPulls);
      cActor::setAnim(lever, transitionFrom(anim));
    } else if ((cActor::leverUse(lever, second) || shotTouches(lever)) && startable) {
      cActor::setAnim(lever, transitionFrom(anim));
    }
    return;
  }
  lever->timer = jadd(lever->timer, 1);
  if (lever->timer < jmul(springBack, VTLibConfiguration::FPS)) return;
  lever->timer = 0;
  if (!cActor::leverUse(lever, hero) && !cActor::leverUse(lever, second) && !shotTouches(lever))
    cActor::setAnim(lever, transitionFrom(anim));
}
