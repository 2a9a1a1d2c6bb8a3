// The heavy soldier (actor type 100): a big, slow brute that walks at the
// hero and swings one heavy strike that shakes the camera. Above 30 % of
// its health it takes damage only while idle, ready, hurt or recovering;
// below that the hero's strikes no longer hurt it and the hero is offered
// the quick-time finisher of kind 5. A defeated heavy soldier gives the
// hero power mode 1, at the finisher's end or when the hero touches its
// body. Its animation is its state.
//
// Level parameters: 2 + 10 the zone's start, 11 its width; 7 (0x02 a hero
// bolt carries it); 17-22 the drops. switches[0] the last strike was
// countered, [1] it hit the hero, [3] solid ground behind it at its death;
// child the action icon over it.
#include "game/actors/ActorPaintSupport.h"
#include "game/actors/ActorSupport.h"
#include "game/actors/enemies/EnemySupport.h"
#include "game/actors/cActor.h"
#include "game/actors/hero/ActorEvent.h"
#include "game/flow/GameConstants.h"
#include "game/flow/cGame.h"

using actors::jabs;
using actors::jadd;
using actors::jmul;
using actors::jsub;
using enemies::attackBoxEmpty;
using enemies::param;
using enemies::zoneCentre;

namespace {

enum : int32_t {
  kIdle = 0,
  kReady = 1,
  kStrike = 3,
  kVulnerable = 4,
  kHurt = 5,
  kDying = 6,
  kBody = 8,
  kFinished = 9,
  kAdvance = 10,
  kGone = 11,
  kWalkBack = 14,
  kRecover = 15,
  kVanish = 16,
  kStrikeRecovery = 17,
};

constexpr int32_t kHeroCounter = 60;
constexpr int32_t kHeroClash = 228;
constexpr int32_t kActionIcon = 32;
constexpr int32_t kFinisherKind = 5;
constexpr int32_t kNoFinisher = -1;

constexpr int32_t kWalkSpeed = 1024;
constexpr int32_t kSight = 180, kClose = 60;
constexpr int32_t kStrikeGap = 120, kOfferGap = 100;
constexpr int32_t kStrikeDamage = 50;
constexpr int32_t kDeathSound = 40, kStrikeSound = 57;
constexpr int32_t kStrikeFrame = 4, kShake = 8;
constexpr int32_t kIconAside = 35, kIconAbove = 170;
constexpr int32_t kPowerMode = 1;

bool ended(cActor* s) { return cActor::isAnimFinished(s); }

// Above 30 % of the maximum health.
bool strong(cActor* s) {
  const int32_t max = IntArray::get(cActor::enemyMaxHealth, cGame::difficulty);
  return s->health > jmul(max, 3) / 10;
}

bool switchOn(cActor* s, int32_t i) { return BoolArray::get(s->switches, i); }

int32_t toward(cActor* s, int32_t x) { return x < s->x ? -kWalkSpeed : kWalkSpeed; }

// The defeated soldier's power goes to the hero and it is removed.
void defeated(cActor* s) {
  cActor::setAnim(s, kGone);
  cActor::setHeroPowerMode(kPowerMode);
  cGame::removeActor(s);
}

// The heavy strike meets the hero: a counter of a facing hero, else a hit.
// At its end: a strike that met the hero goes back to ready while the
// soldier is strong, a miss to the strike recovery; a weak soldier turns
// vulnerable either way.
void heavyStrike(cActor* s, cActor* hero) {
  if (!attackBoxEmpty(s) && cActor::rectsIntersect(s->attackBox, hero->collisionBox)) {
    if (hero->anim == kHeroCounter && cActor::isHeroFacing(s)) {
      BoolArray::set(s->switches, 0, true);
    } else {
      cActor::sendEvent(hero, ActorEvent::HIT, 0, 0, s);
      BoolArray::set(s->switches, 1, true);
    }
  }
  if (s->frame == kStrikeFrame) {
    cGame::playSfx(kStrikeSound, 1);
    cGame::shakeCamera(kShake, 0);
  }
  if (!ended(s)) return;
  const bool met = switchOn(s, 0) || switchOn(s, 1);
  if (met && strong(s))
    cActor::setAnim(s, kReady);
  else
    cActor::setAnim(s, strong(s) ? kStrikeRecovery : kVulnerable);
  if (switchOn(s, 0)) cActor::sendEvent(hero, ActorEvent::KNOCK_BACK, 0, 0, s);
  BoolArray::set(s->switches, 0, false);
  BoolArray::set(s->switches, 1, false);
}

// Vulnerable: the action icon over a weak soldier the hero stands near;
// the action key starts the finisher.
void vulnerable(cActor* s) {
  const bool near = s->targetGap < kOfferGap && !strong(s);
  if (!near)
    cActor::releaseChild(s);
  else
    cActor::attachChild(s, kActionIcon, s->facing ? jadd(s->x, kIconAside) : jsub(s->x, kIconAside),
                        jsub(s->y, kIconAbove));
  if (!ended(s) && near && cGame::isKeyPressed(GK_ACTION)) {
    cActor::releaseChild(s);
    cActor::startQuickTimeEvent(kFinisherKind, s);
  }
  if (ended(s)) {
    cActor::releaseChild(s);
    cActor::setAnim(s, kReady);
  }
}

// The step of the current animation; true when the soldier was removed.
bool stateStep(cActor* s, cActor* hero) {
  switch (s->anim) {
    case kIdle:
      if (s->targetInSight) {
        cActor::faceHero(s);
        cActor::setAnim(s, kAdvance);
      }
      return false;
    case kReady:
      if (!ended(s)) return false;
      cActor::faceHero(s);
      if (s->targetGap < kStrikeGap)
        cActor::setAnim(s, kStrike);
      else if (cActor::isOutsideZone(s, s->x))
        cActor::setAnim(s, kWalkBack);
      else
        cActor::setAnim(s, kAdvance);
      return false;
    case kStrike:
      heavyStrike(s, hero);
      return false;
    case kVulnerable:
      vulnerable(s);
      return false;
    case kHurt:
      if (ended(s)) {
        cActor::setAnim(s, kRecover);
        cActor::faceHero(s);
      }
      return false;
    case kDying:
      if (!ended(s)) return false;
      if (!switchOn(s, 3)) s->facing = !s->facing;
      cActor::setAnim(s, kBody);
      return false;
    case kBody:
      if (!cActor::isPointInRect(s->x, s->y, hero->collisionBox)) return false;
      defeated(s);
      return true;
    case kFinished:
      if (!ended(s)) return false;
      defeated(s);
      hero->facing = !hero->facing;
      return true;
    case kAdvance:
      if (cActor::isOutsideZone(s, hero->x)) {
        cActor::setAnim(s, kWalkBack);
        return false;
      }
      s->vx = toward(s, hero->x);
      if (s->targetClose) cActor::setAnim(s, kStrike);
      return false;
    case kWalkBack: {
      const int32_t centre = zoneCentre(s);
      s->vx = toward(s, centre);
      if (jabs(jsub(s->fx, jmul(centre, 256))) <= kWalkSpeed / 2) {
        s->x = centre;
        s->vx = 0;
        cActor::setAnim(s, kReady);
      }
      return false;
    }
    case kRecover:
      if (ended(s)) {
        cActor::setAnim(s, kStrike);
        cActor::faceHero(s);
      }
      return false;
    case kVanish:
      if (!ended(s)) return false;
      cGame::removeActor(s);
      return true;
    case kStrikeRecovery:
      if (ended(s)) {
        cActor::releaseChild(s);
        cActor::setAnim(s, kReady);
      }
      return false;
    default:
      if (ended(s)) cActor::setAnim(s, kReady);
      return false;
  }
}

// The hero's strikes: damage while strong and open; else a clash with the
// strike, a flinch of the ready soldier or a knock-back of the hero.
void takeHits(cActor* s, cActor* hero, bool open) {
  if (strong(s) && open) {
    if (cActor::isHitByHeroStrike(s) || cGame::checkHeroProjectileHit(s))
      cActor::damageEnemy(s, kStrikeDamage);
    return;
  }
  if (!cActor::isHitByHeroStrike(s)) return;
  if (s->anim == kStrike) {
    cActor::stopHero(hero);
    cActor::setAnimCentred(hero, kHeroClash);
  } else if (s->anim == kReady) {
    cActor::setAnim(s, kHurt);
    cActor::startDeathEffect(s);
  } else {
    cActor::sendEvent(hero, ActorEvent::KNOCK_BACK, 0, 0, s);
  }
}

}  // namespace

void cGameEnemyServices::updateHeavySoldier(cActor* s) {
  if (!nullCheck(s)) return;
  cActor* hero = cGame::player;
  if (!nullCheck(hero) || !s->switches || s->switches->length < 4) {
    actorpaint::warnOnce("heavy soldier set-up",
                         "cGame::updateHeavySoldier: soldier %d has no hero or no set-up; it stands",
                         s->id);
    return;
  }
  if (s->anim == kGone) return;
  if (cActor::quickTimeKind != kNoFinisher && cActor::quickTimeBusy >= 1) {
    if (s->anim == kFinished && (s->frame == 15 || s->frame == 21 || s->frame == 23)) {
      cGame::playSfx(kDeathSound, 1);
      cActor::spawnDeathEffect(s, 97, 32, 6);
      cActor::spawnImpactEffect();
    }
    return;
  }
  s->vx = s->vy = 0;
  s->ax = s->ay = 0;
  cActor::senseHero(s, kSight, kClose);
  cActor::actAsSolid(s, false, true);

  const int32_t anim = s->anim;
  const bool open = anim == kIdle || anim == kReady || anim == kHurt || anim == kRecover;
  if (s->animTicks == 1 && s->prevAnim != -1 && (anim == kDying || anim == kVanish))
    cGame::playSfx(kDeathSound, 1);

  if (stateStep(s, hero)) return;
  takeHits(s, hero, open);
  if (s->anim != kIdle) s->flags |= cActor::kFlagAlwaysActive;
}
