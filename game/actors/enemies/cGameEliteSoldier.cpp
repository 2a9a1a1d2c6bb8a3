// The elite soldier (actor type 136): a heavy soldier that charges the hero
// from afar, rams it and slides on. Only stunned (after running into a wall
// or a lift) or hurt does it take damage; the hero's strikes at any other
// time are repelled. While it lives it keeps two level objects hidden (the
// one of level parameter 13 and the one of id 155); dying, it releases
// them. Its animation is its state; animations 8-10 have no step, and from
// 11 on (but 24) the behaviour stands still.
//
// Level parameters: 2 + 10 and 11 give the zone centre it walks home to;
// 13 the id of the tied object. Its fields: eliteStamp (alias stunStart)
// the time the last stun or back-off began, eliteFlagA (returningHome) the
// walk goes to the zone centre, eliteValueC (slideDistance) the pixels slid
// after the ram, eliteFlagB (touchingLift) it touches a lift or a wall
// stopped its walk, eliteFlagC (backingOff) the ram has landed and the walk
// backs off, eliteValueD (anchorX) where the walk began, eliteValueE
// (tiedObjectId) the tied object's id, -1 until read.
#include <algorithm>

#include "engine/sprite/cSprite.h"
#include "game/actors/ActorSupport.h"
#include "game/actors/enemies/EnemySupport.h"
#include "game/actors/cActor.h"
#include "game/actors/hero/ActorEvent.h"
#include "game/flow/cGame.h"
#include "runtime/lang/java_lang_System.h"

using actors::jabs;
using actors::jadd;
using actors::jsub;
using enemies::arrive;
using enemies::attackBoxEmpty;
using enemies::param;
using enemies::zoneCentre;

namespace {

// Animations (the soldier's states).
enum : int32_t {
  kGuard = 0,
  kWalk = 1,
  kWindUp = 2,
  kCharge = 3,
  kRam = 4,
  kStunned = 5,
  kHurt = 6,
  kDying = 7,
  kFrozenFrom = 11,
  kRamSlide = 24,
};

// The hero's animations the soldier reads or sets.
constexpr int32_t kHeroRepelled = 59;
constexpr int32_t kHeroLanding = 26;
constexpr int32_t kHeroEndsStun = 151;

constexpr int32_t kLiftType = 83;
constexpr int32_t kSecondTiedId = 155;
constexpr int32_t kNoId = -1;

constexpr int32_t kWalkSpeed = 1792;    // 7 pixels a frame
constexpr int32_t kChargeSpeed = 3840;  // 15 pixels a frame
constexpr int32_t kSlideSpeed = 512;    // 2 pixels a frame
constexpr int32_t kSlideStep = 2, kSlideMax = 14;
constexpr int32_t kSight = 250, kClose = 30;
constexpr int32_t kWakeDistance = 1200;
constexpr int32_t kRamDistance = 80;
constexpr int32_t kHomeDistance = 250;
constexpr int32_t kBackOff = 100;
constexpr int64_t kStunMs = 4000;
constexpr int32_t kDamage = 50;

bool ended(cActor* s) { return cActor::isAnimFinished(s); }

int64_t now() { return java_lang_System::currentTimeMillis(); }

int32_t box(IntArray* b, int32_t i) { return IntArray::get(b, i); }

// D: from the soldier's front edge to the left edge of the hero's box.
int32_t heroDistance(cActor* s, cActor* hero) {
  const int32_t front = box(s->collisionBox, s->facing ? 2 : 0);
  return jabs(jsub(front, box(hero->collisionBox, 0)));
}

// The stun (or the hurt) has lasted 4000 ms; a stamp of 0 is long past.
bool stunOver(cActor* s) { return s->eliteStamp == 0 || now() - s->eliteStamp >= kStunMs; }

void stun(cActor* s) {
  cActor::setAnimCentred(s, kStunned);
  s->eliteStamp = now();
}

void walkStart(cActor* s) {
  s->eliteValueD = s->x;
  cActor::setAnim(s, kWalk);
  s->eliteFlagC = true;
  s->eliteStamp = now();
}

// The two tied objects: hidden (0x20) while the soldier lives, released
// (always active, no longer hidden) while it dies.
void holdTiedObjects(cActor* s) {
  if (s->eliteValueE == kNoId) s->eliteValueE = param(s, 13);
  cActor* first = cGame::findActorById(s->eliteValueE);
  cActor* second = cGame::findActorById(kSecondTiedId);
  if (!first || !second) return;
  for (cActor* o : {first, second}) {
    if (s->anim == kDying)
      o->flags = (o->flags | cActor::kFlagAlwaysActive) & ~cActor::kFlagHidden;
    else
      o->flags |= cActor::kFlagHidden;
  }
}

// The lifts in list order: the first one the soldier touches decides.
void scanLifts(cActor* s) {
  ObjectArray* lifts = cGame::findActorsByType(kLiftType);
  for (int32_t i = 0; lifts && i < lifts->length; ++i) {
    cActor* lift = actors::elementAs<cActor>(lifts, i);
    if (!lift) continue;
    cActor::updateBoxes(lift);
    if (!cActor::rectsIntersect(s->collisionBox, lift->collisionBox)) {
      s->eliteFlagB = false;
      continue;
    }
    if (s->anim == kRamSlide) {
      s->eliteFlagB = true;
    } else if (s->anim == kWalk) {
      cActor::setAnim(s, kGuard);
      s->eliteFlagB = true;
    }
    return;
  }
}

void walk(cActor* s, cActor* hero, int32_t d) {
  s->vx = kWalkSpeed;
  cActor::faceHero(s);
  int32_t p = hero->x;
  if (s->eliteFlagA)
    p = zoneCentre(s);
  else if (s->eliteFlagC)
    p = s->facing ? jsub(s->eliteValueD, kBackOff) : jadd(s->eliteValueD, kBackOff);
  if (p < s->x) s->vx = -s->vx;
  if (cActor::isBlockedAhead(s, s)) {
    cActor::setAnim(s, kGuard);
    s->eliteFlagB = true;
  } else if (d >= kWakeDistance || s->eliteFlagC) {
    if (arrive(s, p)) {
      cActor::setAnim(s, kGuard);
      s->eliteFlagA = false;
      s->eliteFlagC = false;
    } else {
      s->eliteFlagA = d > kHomeDistance;
    }
  } else {
    cActor::setAnimOnFeet(s, kWindUp);
    cActor::faceHero(s);
  }
}

// The ram and the slide after it: one hit per ram, then 16 pixels on, or
// the stun against a wall or a lift.
void ram(cActor* s, cActor* hero) {
  if (ended(s)) {
    s->vx = s->facing ? kSlideSpeed : -kSlideSpeed;
    // The last frame stays on: it ends again at the next animation step.
    if (cSprite* handle = s->sprite)
      s->frameTimer = std::max(0, jsub(handle->getAFrameTime(s->anim, s->frame), 1));
    s->eliteValueC = jadd(s->eliteValueC, kSlideStep);
  }
  const bool blocked = cActor::isBlockedAhead(s, s);
  cActor::updateBoxes(s);
  if (!attackBoxEmpty(s) && cActor::rectsIntersect(hero->collisionBox, s->attackBox) &&
      !s->eliteFlagC) {
    cActor::sendEvent(hero, ActorEvent::HIT, 0, 0, s);
    s->eliteFlagC = true;
  }
  if (s->eliteValueC > kSlideMax || blocked || s->eliteFlagB) {
    s->eliteValueC = 0;
    if (blocked || s->eliteFlagB) {
      stun(s);
    } else {
      s->eliteValueD = s->x;
      cActor::setAnim(s, kWalk);
    }
  }
}

void stateStep(cActor* s, cActor* hero, int32_t d) {
  switch (s->anim) {
    case kGuard:
      if (d < kWakeDistance) cActor::setAnim(s, kWindUp);
      return;
    case kWalk:
      walk(s, hero, d);
      return;
    case kWindUp:
      if (ended(s)) cActor::setAnimOnFeet(s, kCharge);
      return;
    case kCharge:
      s->eliteFlagC = false;
      cActor::faceHero(s);
      s->vx = s->facing ? kChargeSpeed : -kChargeSpeed;
      if (cActor::isBlockedAhead(s, s) || s->eliteFlagB) {
        s->eliteValueC = 0;
        stun(s);
      } else if (d < kRamDistance) {
        cActor::setAnimOnFeet(s, kRamSlide);
        s->eliteValueC = 0;
      }
      return;
    case kRam:
    case kRamSlide:
      ram(s, hero);
      return;
    case kStunned:
      if (hero->prevAnim == kHeroEndsStun || (ended(s) && stunOver(s))) walkStart(s);
      return;
    case kHurt:
      if (hero->prevAnim == kHeroEndsStun) {
        walkStart(s);
      } else if (ended(s)) {
        if (stunOver(s)) {
          walkStart(s);
        } else {
          s->eliteStamp = now();
          cActor::setAnim(s, kStunned);
        }
      }
      return;
    case kDying:
      if (ended(s)) cGame::removeActor(s);
      return;
    default:
      return;
  }
}

}  // namespace

void cGameEnemyServices::updateEliteSoldier(cActor* s) {
  if (!nullCheck(s)) return;
  cActor* hero = cGame::player;
  if (!nullCheck(hero)) return;
  if (s->anim >= kFrozenFrom && s->anim != kRamSlide) return;
  s->vx = 0;
  s->ax = 0;
  const int32_t d = heroDistance(s, hero);
  holdTiedObjects(s);
  if (hero->anim == kHeroLanding) hero->facing = hero->x >= s->x;
  cActor::dropToGround(s);
  cActor::senseHero(s, kSight, kClose);
  if (s->anim == kRam || s->anim == kRamSlide)
    cActor::actAsSolid(s, !s->canAdvance, false);
  else
    cActor::actAsSolid(s, s->canAdvance, true);
  scanLifts(s);

  stateStep(s, hero, d);

  cActor::updateBoxes(hero);
  if (cActor::isHitByHeroStrike(s) || cGame::checkHeroProjectileHit(s)) {
    if (s->anim == kStunned || s->anim == kHurt)
      cActor::damageEnemy(s, kDamage);
    else
      cActor::setAnim(hero, kHeroRepelled);
  }
  if (s->anim >= kWindUp) s->flags |= cActor::kFlagAlwaysActive;
}
