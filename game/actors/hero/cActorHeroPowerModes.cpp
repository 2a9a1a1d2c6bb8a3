// The hero's power modes, the throw of a weak soldier and the key
// struggle: power mode 1's heavy stance, walk and power strike (118-128),
// power mode 2's entry, aiming, walking and shots with the aim at the
// nearest shootable enemy (162-175), the throw (182-184) and the
// alternating-key struggle (267, 268).
#include "game/actors/ActorSupport.h"
#include "game/actors/hero/HeroSupport.h"

using actors::elementAs;
using actors::jadd;
using actors::jsub;
using namespace hero;

namespace {

constexpr int32_t kPowerWalkSpeed = 4096;
constexpr int32_t kAimWalkSpeed = 6144;
constexpr int32_t kAimLimit = 20 * 256 / 360;  // 20 degrees in 256ths of a turn
constexpr int32_t kAimIcon = 50;
constexpr int32_t kShotSound = 33;
constexpr int32_t kThrowSpeed = 3072;
constexpr int32_t kThrowLift = -1536;
constexpr int32_t kThrownAnim = 82;
constexpr int32_t kMeterFull = 30, kMeterRise = 6, kMeterFall = 2;

bool heldOnly(int32_t mask, int32_t other) { return held(mask) && !held(other); }

// 118: the stance settles on the ground (a tile lower where the box centre
// has no ground under it) and stands still.
void stanceStep(cActor* hero) {
  if (!hero->standingOn) {
    const bool ground = cActor::checkGroundAtCentre(hero) > 9;
    const Box b = boxOf(hero);
    int32_t dy = jsub(jadd(b.bottom, 1) / kTile * kTile, b.bottom);
    if (!ground) dy = jadd(dy, kTile);
    hero->y = jadd(hero->y, dy);
    hero->vy = 0;
    hero->fy = actors::jshl(hero->y, 8);
  }
  cActor::stopHero(hero);
  if (pressed(GK_DIR_LEFT) || pressed(GK_DIR_RIGHT)) {
    cActor::faceByPressedKeys(hero);
    cActor::setAnim(hero, 125);
  } else if (pressed(GK_ACTION) && cActor::hasGroundBelow(hero)) {
    cActor::setAnim(hero, 119);
  }
}

// 125: the heavy walk, stopped at edges.
void powerWalkStep(cActor* hero) {
  if (!hero->standingOn) cActor::dropToGround(hero);
  cActor::faceByPressedKeys(hero);
  if (heldOnly(GK_DIR_RIGHT, GK_DIR_LEFT))
    hero->vx = kPowerWalkSpeed;
  else if (heldOnly(GK_DIR_LEFT, GK_DIR_RIGHT))
    hero->vx = -kPowerWalkSpeed;
  else
    cActor::setAnim(hero, 118);
  cActor::checkHeroStep(hero, true);
}

// 167-171 (aiming) and 172 (walking while aiming).
void aimStep(cActor* hero) {
  if (!hero->standingOn && !hero->onGround) hero->y = jadd(hero->y, 1);
  cActor::stopHero(hero);
  if (pressed(GK_DIR_LEFT) || pressed(GK_DIR_RIGHT)) {
    cActor::faceByPressedKeys(hero);
    cActor::setAnim(hero, 172);
    return;
  }
  cActor::updateHeroAim(hero);
}

void aimWalkStep(cActor* hero) {
  cActor::faceByPressedKeys(hero);
  if (held(GK_DIR_RIGHT))
    hero->vx = kAimWalkSpeed;
  else if (held(GK_DIR_LEFT))
    hero->vx = -kAimWalkSpeed;
  else
    cActor::setAnim(hero, 169);
  cActor::checkHeroStep(hero, false);
}

bool meets(IntArray* box, IntArray* heroBox) {
  return box && box->length >= 4 && cActor::rectsIntersect(box, heroBox);
}

// 183: the hero leaps at the weak soldier it throws and takes its place.
void throwLeapStep(cActor* hero) {
  hero->vy = kThrowLift;
  ObjectArray* found = cGame::findActorsByType(cActor::WEAK_SOLDIER);
  IntArray* heroBox = hero->collisionBox;
  if (!found || !heroBox || heroBox->length < 4) return;
  for (int32_t i = 0; i < found->length; ++i) {
    cActor* s = elementAs<cActor>(found, i);
    if (!s) break;
    if (!meets(s->collisionBox, heroBox) && !meets(s->attackBox, heroBox)) continue;
    cActor::setAnim(s, kThrownAnim);
    s->vx = s->facing ? -kThrowSpeed : kThrowSpeed;
    cActor::setAnimOnFeet(hero, 184);
    hero->vx = 0;
    hero->x = s->x;
    hero->y = s->y;
    return;
  }
}

// 267, 268: the meter fills on presses of RIGHT in 267 and LEFT in 268,
// each press swapping the key that counts.
void struggleStep(cActor* hero) {
  const bool right = hero->anim == 267;
  const int32_t key = right ? GK_DIR_RIGHT : GK_DIR_LEFT;
  if (cActor::updateHoldMeter(hero, key, kMeterFull, kMeterRise, kMeterFall)) {
    cActor::setAnim(hero, 269);
    cActor::powerFlag = 0;
    cActor::mashMeter = 0;
  } else if (pressed(key)) {
    cActor::setAnim(hero, right ? 268 : 267);
  }
}

bool ended(cActor* hero) { return cActor::isAnimFinished(hero); }

}  // namespace

bool cActor::updateHeroPowerState(cActor* hero) {
  const int32_t anim = hero->anim;
  switch (anim) {
    // ---- power mode 1
    case 118:
      stanceStep(hero);
      return true;
    case 125:
      powerWalkStep(hero);
      return true;
    case 119:
    case 123:
      if (ended(hero)) setAnim(hero, heroPowerTime >= 1 ? 121 : 122);
      return true;
    case 121:
    case 126:
      if (ended(hero)) setAnimCentred(hero, 118);
      return true;
    case 128:
      if (ended(hero)) setAnim(hero, 118);
      return true;
    case 122:
      heroPowerMode = 0;
      if (ended(hero)) setAnimCentred(hero, 0);
      return true;
    // ---- power mode 2
    case 173:
    case 175:
      stopHero(hero);
      if (ended(hero)) setAnim(hero, 169);
      return true;
    case 162:
    case 163:
    case 164:
    case 165:
    case 166:
      stopHero(hero);
      if (!ended(hero)) return true;
      if (heroPowerTime > 0) {
        setAnim(hero, anim + 5);
      } else {
        setAnim(hero, 174);
        heroPowerMode = 0;
      }
      return true;
    case 167:
    case 168:
    case 169:
    case 170:
    case 171:
      aimStep(hero);
      return true;
    case 172:
      aimWalkStep(hero);
      return true;
    // ---- the throw
    case 182:
      if (ended(hero)) {
        setAnimOnFeet(hero, 183);
        hero->vx = hero->facing ? -kThrowSpeed : kThrowSpeed;
      }
      return true;
    case 183:
      throwLeapStep(hero);
      return true;
    case 184:
      if (ended(hero)) setAnimOnFeet(hero, 0);
      return true;
    // ---- the key struggle
    case 267:
    case 268:
      struggleStep(hero);
      return true;
    default:
      return false;
  }
}

void cActor::updateHeroAim(cActor* hero) {
  if (!nullCheck(hero)) return;
  cActor* target = findAimTarget(hero->x, hero->y, hero->facing, shootableTypes, hero, kAimLimit);
  cActor* previous = aimTarget;
  if (target != previous || !heroProjectile) {
    if (previous && previous != target) releaseChild(previous);
    if (target) {
      const Box b = boxOf(target);
      attachChild(target, kAimIcon, target->x, jadd(b.top, b.bottom) / 2);
    }
  }
  aimTarget = target;
  if (!target) return;
  updateBoxes(target);
  if (heroProjectile) return;
  const bool fire = pressed(GK_ACTION);
  heroProjectile = fireProjectile(hero, target, true, fire);
  if (!fire) return;
  heroPowerTime = jsub(heroPowerTime, 1);
  releaseChild(target);
  cGame::playSfx(kShotSound, 1);
}
