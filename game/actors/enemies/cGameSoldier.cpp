// The sword soldier (actor type 85): it patrols its zone, notices the hero
// in front of it, closes in, winds up and strikes, blocks the hero's strikes
// (more often the more hits it has just taken), leaps over the hero, and can
// be countered and finished. Its animation is its state.
//
// Level parameters: 2 + 10 the zone's start, 11 its width; 7 flags (0x02 a
// hero bolt carries it, 0x08 a kill in power mode 1 ends the power time,
// 0x10 no heavy stagger, the finishing-blow mode at low health and no
// random finisher when countered); 8 the finisher kind offered against it
// (-1 none; 2, 3 and 4 are the kinds a soldier offers, any other value is
// taken as -1: cActor::offeredFinisherKind); 17-22 the drops. data[1] is the hit streak, data[3] the
// attack coordinator's order (0 none, 1 attack now, 2 wait), timeStamps[0]
// (stamp) the time of the last hit.
#include "engine/sprite/ASprite.h"
#include "engine/sprite/cSprite.h"
#include "game/actors/ActorPaintSupport.h"
#include "game/actors/ActorSupport.h"
#include "game/actors/enemies/EnemySupport.h"
#include "game/actors/cActor.h"
#include "game/actors/hero/ActorEvent.h"
#include "game/flow/DBG.h"
#include "game/flow/cGame.h"
#include "runtime/lang/String.h"
#include "runtime/lang/java_lang_System.h"

#include <string>

using enemies::arrive;
using enemies::attackBoxEmpty;
using enemies::param;
using enemies::shownFrame;
using enemies::zoneCentre;
using enemies::zoneEnd;
using enemies::zoneStart;
using actors::jabs;
using actors::jadd;
using actors::jmul;
using actors::jrem;
using actors::jsub;

namespace {

// Animations (the soldier's states).
enum : int32_t {
  kIdle = 0,
  kIdleWaiting = 1,
  kLookAround = 2,
  kPatrol = 3,
  kAlert = 4,
  kGuard = 5,
  kStrikeA = 6,
  kStrikeB = 8,
  kWindUp = 9,
  kStagger = 10,
  kHurt = 11,
  kDormant = 12,
  kDormantWaiting = 13,
  kGetReady = 14,
  kThrownDown = 15,
  kDead = 17,
  kDying = 21,
  kAdvance = 28,
  kWalkBack = 29,
  kKeepDistance = 30,
  kBlock = 37,
  kDecide = 38,
  kLeap = 39,
  kCountered = 40,
  kRecover = 41,
  kDyingFront = 123,
  kFinished = 153,
};

// The hero's animations the soldier reads or sets.
constexpr int32_t kHeroKnockedDown = 23;  // a finisher's thrown victim
constexpr int32_t kHeroBlocked = 59;
constexpr int32_t kHeroCounter = 60;
constexpr int32_t kHeroSlash = 97, kHeroSlashB = 98, kHeroSlashC = 100;
constexpr int32_t kHeroFinishingBlow = 298;
constexpr int32_t kHeroNoTurn = 151;
constexpr int32_t kFinishingBlowFrame = 2;

constexpr int32_t kNoFinisher = -1;
constexpr int32_t kFinisherGather = 3;
constexpr int32_t kFinisherStruggle = 6;

constexpr int32_t kWalkSpeed = 1280;   // 5 pixels a frame
constexpr int32_t kThrownSpeed = 768;
constexpr int32_t kSight = 180, kClose = 20;
constexpr int32_t kStrikeGap = 50, kBlockGap = 60;
constexpr int32_t kKeepGap = 80, kKeepSpread = 20;
constexpr int32_t kStreakMs = 1500;
constexpr int32_t kAlwaysBlocks = 22;  // the streak from which every strike is blocked
constexpr int32_t kLowHealth = 100;
constexpr int32_t kStrikeDamage = 50, kFinishingDamage = 100;
constexpr int32_t kLeapClearance = 10;
constexpr int32_t kDeathSound = 40;
constexpr int32_t kFrontLayer = 102, kLayer = 100;

constexpr int32_t kFinishingModeBit = 0x10;

int32_t boxAt(IntArray* box, int32_t i) { return box ? IntArray::get(box, i) : 0; }
int32_t boxCentre(IntArray* box) { return jadd(boxAt(box, 0), boxAt(box, 2)) / 2; }

bool ended(cActor* s) { return cActor::isAnimFinished(s); }

// The x speed of a walk toward x.
int32_t walkToward(cActor* s, int32_t x) { return x < s->x ? -kWalkSpeed : kWalkSpeed; }

// The strike box of the hero's finishing blow: rectangle 1 of frame 2 of
// its animation 97 with its flip flags, at its position; null when the
// hero's sprite lacks that frame.
IntArray* finishingBlowBox(cActor* hero) {
  cSprite* handle = hero->sprite;
  ASprite* sprite = handle ? handle->sprite : nullptr;
  if (!sprite || sprite->getAnimCount() <= kHeroSlash ||
      sprite->getAFrameCount(kHeroSlash) <= kFinishingBlowFrame) {
    actorpaint::warnOnce("soldier finishing blow",
                         "cGame::updateSoldier: the hero's sprite has no frame %d of animation "
                         "%d; no finishing blow",
                         kFinishingBlowFrame, kHeroSlash);
    return nullptr;
  }
  IntArray* box = IntArray::newArray(4);
  handle->getAFrameRect(box, kHeroSlash, kFinishingBlowFrame, 1, hero->flags & 3);
  IntArray::set(box, 0, jadd(IntArray::get(box, 0), hero->x));
  IntArray::set(box, 1, jadd(IntArray::get(box, 1), hero->y));
  IntArray::set(box, 2, jadd(IntArray::get(box, 2), hero->x));
  IntArray::set(box, 3, jadd(IntArray::get(box, 3), hero->y));
  return box;
}

// The hero's strike on the soldier is parried (block and wind-up) outside
// the power modes.
void parry(cActor* s, cActor* hero) {
  if (cActor::heroPowerMode == 0 && cActor::isHitByHeroStrike(s))
    cActor::setAnimCentred(hero, kHeroBlocked);
}

// The soldier's strike meets the hero: countered by the hero's counter when
// it faces the soldier, else a hit.
void strikeContact(cActor* s, cActor* hero) {
  if (hero->anim == kHeroCounter && cActor::isHeroFacing(s)) {
    if (cActor::offeredFinisherKind(s) == kNoFinisher && (param(s, 7) & kFinishingModeBit) == 0) {
      if (cGame::randomInclusive(0, 2) != 0)
        cActor::sendEvent(hero, ActorEvent::FINISHER, 0, 0, s);
      else
        cActor::startQuickTimeEvent(kFinisherStruggle, s);
      cActor::setAnim(s, kCountered);
    } else {
      cActor::setAnim(s, kRecover);
    }
    cActor::sendEvent(hero, ActorEvent::KNOCK_BACK, 0, 0, s);
  } else {
    cActor::sendEvent(hero, ActorEvent::HIT, 0, 0, s);
  }
}

// Keep distance: the soldier stands 80 pixels (and up to 20 more) off the
// hero's box, inside its zone.
void keepDistance(cActor* s, cActor* hero) {
  const int32_t gap = s->targetGap;
  const int32_t extra = gap >= kKeepGap && gap <= kKeepGap + kKeepSpread
                            ? cGame::randomRange(0, kKeepSpread)
                            : 0;
  IntArray* own = s->collisionBox;
  IntArray* his = hero->collisionBox;
  const int32_t off = jadd(kKeepGap, extra);
  const int32_t wanted =
      s->x < hero->x ? jsub(jsub(boxAt(his, 0), off), jsub(boxAt(own, 2), s->x))
                     : jadd(jadd(boxAt(his, 2), off), jsub(s->x, boxAt(own, 0)));
  if (cActor::isOutsideZone(s, wanted)) {
    cActor::setAnim(s, kAlert);
    return;
  }
  s->vx = walkToward(s, wanted);
  if (ended(s) && gap >= kKeepGap) cActor::setAnim(s, kAlert);
}

// The end of a block: a leap over the hero when it lands inside the zone
// (or the soldier stands outside it already) on the hero's other side.
void endBlock(cActor* s, cActor* hero) {
  const int32_t d = enemies::leapLength(s, kLeap, "cGame::updateSoldier");
  const int32_t landing = s->facing ? jsub(s->x, d) : jadd(s->x, d);
  const bool outside = cActor::isOutsideZone(s, s->x);
  bool leap = false;
  if (!cActor::isOutsideZone(s, landing) || outside)
    leap = jmul(jsub(landing, hero->x), jsub(s->x, hero->x)) < 0 &&
           jabs(jsub(landing, hero->x)) > kLeapClearance;
  const int32_t r = cGame::randomRange(0, 10);
  const int32_t limit = outside ? 99 : 5;
  cActor::setAnim(s, r < limit && leap ? kLeap : kDecide);
}

// The step of the current animation; true when the update stops (the
// soldier was removed).
bool stateStep(cActor* s, cActor* hero) {
  const int32_t anim = s->anim;
  switch (anim) {
    case kIdle:
      if (s->targetInSight) {
        cActor::setAnim(s, kAlert);
        cActor::faceHero(s);
      } else if (ended(s)) {
        if (s->prevAnim == kLookAround) {
          s->facing = !s->facing;
          cActor::setAnim(s, kPatrol);
        } else {
          cActor::setAnim(s, kLookAround);
        }
      }
      return false;
    case kIdleWaiting:
      if (s->targetInSight) cActor::setAnim(s, kAlert);
      return false;
    case kLookAround:
      if (s->targetInSight)
        cActor::setAnim(s, kAlert);
      else if (ended(s))
        cActor::setAnim(s, kIdle);
      return false;
    case kPatrol: {
      const int32_t target = s->facing ? zoneEnd(s) : zoneStart(s);
      s->vx = walkToward(s, target);
      if (s->targetInSight) {
        cActor::setAnim(s, kAlert);
        cActor::faceHero(s);
      } else if (arrive(s, target)) {
        cActor::setAnim(s, kIdle);
      }
      return false;
    }
    case kAlert:
      if (ended(s)) cActor::setAnim(s, kGuard);
      return false;
    case kGuard:
      if (!ended(s)) return false;
      cActor::faceHero(s);
      switch (IntArray::get(s->data, 3)) {
        case 0:
          cActor::setAnim(s, kDecide);
          break;
        case 1:
          cActor::setAnim(s, kDecide);
          IntArray::set(s->data, 3, 2);
          break;
        case 2:
          cActor::setAnim(s, kKeepDistance);
          break;
        default:
          break;
      }
      return false;
    case kStrikeA:
    case kStrikeB:
      if (!attackBoxEmpty(s) && cActor::rectsIntersect(s->attackBox, hero->collisionBox)) {
        strikeContact(s, hero);
        if (s->anim != anim) return false;
      }
      if (ended(s)) {
        cActor::setAnim(s, kRecover);
        IntArray::set(s->data, 0, 0);
      }
      return false;
    case kWindUp:
      parry(s, hero);
      if (ended(s)) cActor::setAnim(s, cGame::randomRange(0, 2) != 0 ? kStrikeB : kStrikeA);
      return false;
    case kStagger:
    case kHurt:
    case kGetReady:
    case kCountered:
      if (ended(s)) cActor::setAnim(s, kGuard);
      return false;
    case kDormant:
      if (ended(s)) cActor::setAnim(s, kGetReady);
      return false;
    case kDormantWaiting:
      if (s->targetInSight) cActor::setAnim(s, kGetReady);
      return false;
    case kThrownDown:
    case 16:
    case kDying:
    case 24:
    case kDyingFront:
      return enemies::dyingStep(s, kDeathSound, kDead);
    case kFinished:
      if (ended(s)) cActor::countKill(s);
      return enemies::dyingStep(s, kDeathSound, kDead);
    case kAdvance:
      if (cActor::isOutsideZone(s, hero->x)) {
        cActor::setAnim(s, kWalkBack);
        return false;
      }
      s->vx = walkToward(s, hero->x);
      if (s->targetClose) cActor::setAnim(s, kDecide);
      return false;
    case kWalkBack: {
      const int32_t centre = zoneCentre(s);
      s->vx = walkToward(s, centre);
      if (arrive(s, centre)) cActor::setAnim(s, kGuard);
      return false;
    }
    case kKeepDistance:
      keepDistance(s, hero);
      return false;
    case kBlock:
      parry(s, hero);
      if (ended(s)) endBlock(s, hero);
      return false;
    case kDecide:
      if (s->targetGap < kStrikeGap)
        cActor::setAnim(s, kWindUp);
      else if (cActor::isOutsideZone(s, hero->x))
        cActor::setAnim(s, kGuard);
      else
        cActor::setAnim(s, kAdvance);
      return false;
    case kLeap:
      if (shownFrame(s) == 138 && hero->anim != kHeroNoTurn)
        hero->facing = hero->x >= boxCentre(s->collisionBox);
      if (ended(s)) {
        cActor::setAnimCentred(s, kDecide);
        cActor::faceHero(s);
      }
      return false;
    case kRecover:
      if (ended(s)) cActor::setAnimCentred(s, kGuard);
      return false;
    default:
      return false;
  }
}

// A finisher runs: the soldiers it is not against are knocked down by its
// thrown victim, gather about the hero (kind 3) or stand guard. True when
// the update stops there (the finisher is past its first step).
bool duringFinisher(cActor* s, cActor* hero) {
  // Past the duel's first step the update ends here, before the sensing:
  // the boxes follow the soldier's walk from here, or it would never see
  // itself arrive.
  cActor::updateBoxes(s);
  cActor* target = cActor::quickTimeTarget;
  if (target && target != s && target->anim == kHeroKnockedDown &&
      cActor::rectsIntersect(target->collisionBox, s->collisionBox)) {
    s->vx = s->x < target->x ? -kThrownSpeed : kThrownSpeed;
    cActor::setAnim(s, kThrownDown);
    cActor::startDeathEffect(s);
  }
  if (s->anim == kThrownDown && ended(s)) {
    cActor::countKill(s);
    cActor::setAnim(s, kDead);
  }
  if (target != s && s->anim != kThrownDown && s->anim != kDead) {
    cActor::measureHeroGap(s);
    // Java's remainder: a soldier of id -1 stops at 23 pixels.
    const int32_t stop = jadd(jmul(jrem(s->id, 5), 12), 35);
    if (cActor::quickTimeKind == kFinisherGather && s->targetGap > stop) {
      cActor::faceHero(s);
      cActor::setAnim(s, kPatrol);
      s->vx = hero->x < s->x ? -kWalkSpeed : kWalkSpeed;
    } else {
      cActor::setAnim(s, kGuard);
    }
  }
  return cActor::quickTimeBusy > 0;
}

// The zone guard: outside its zone the soldier walks back to the centre,
// or turns to block a hero that stands between it and the centre.
void guardZone(cActor* s, cActor* hero) {
  switch (s->anim) {
    case kStrikeA:
    case kStrikeB:
    case kWindUp:
    case kDead:
    case kAdvance:
    case kDecide:
    case kLeap:
      return;
    default:
      break;
  }
  if (s->health <= 0 || !cActor::isOutsideZone(s, s->x)) return;
  if (cActor::isBetween(hero->x, s->x, zoneCentre(s))) {
    cActor::faceHero(s);
    cActor::setAnim(s, kBlock);
  } else {
    cActor::setAnim(s, kWalkBack);
  }
}

// The finishing blow of a soldier in the finishing-blow mode at low health:
// the hero's slash on the ground, or its other two slashes, facing it.
void finishingBlow(cActor* s, cActor* hero) {
  s->facing = hero->x > boxCentre(s->collisionBox);
  if (hero->facing != (hero->x > s->x)) return;
  const int32_t a = hero->anim;
  if (!((a == kHeroSlash && hero->onGround) || a == kHeroSlashB || a == kHeroSlashC)) return;
  IntArray* box = finishingBlowBox(hero);
  if (!box || !cActor::rectsIntersect(box, s->collisionBox)) return;
  cActor::setAnim(hero, kHeroFinishingBlow);
  cActor::damageEnemy(s, kFinishingDamage);
  cActor::setAnim(s, kFinished);
}

}  // namespace

void cGameEnemyServices::updateSoldier(cActor* s) {
  if (!nullCheck(s)) return;
  cActor* hero = cGame::player;
  if (!nullCheck(hero) || !s->data || s->data->length < 4 || !s->timeStamps ||
      s->timeStamps->length < 1) {
    actorpaint::warnOnce("soldier set-up",
                         "cGame::updateSoldier: soldier %d has no hero or no set-up; it stands",
                         s->id);
    return;
  }
  s->vx = s->vy = 0;
  s->ax = s->ay = 0;
  if (s->anim == kDead) return;

  if (cActor::quickTimeKind != kNoFinisher && duringFinisher(s, hero)) return;

  cActor::senseHero(s, kSight, kClose);
  cActor::actAsSolid(s, cActor::yieldsToHero(s), true);

  if (stateStep(s, hero)) return;

  const int32_t kind = cActor::offeredFinisherKind(s);
  if (kind != kNoFinisher && cActor::canStartFinisher(kind, s)) cActor::startQuickTimeEvent(kind, s);

  enemies::tryBlock(s, hero, kGuard, kBlockGap, kAlwaysBlocks, kBlock, kHeroBlocked, true);
  guardZone(s, hero);

  if (java_lang_System::currentTimeMillis() - Long64Array::get(s->timeStamps, 0) > kStreakMs)
    IntArray::set(s->data, 1, 0);

  const bool low = s->health <= kLowHealth && (param(s, 7) & kFinishingModeBit) != 0;
  if (low) finishingBlow(s, hero);

  if (cActor::heroPowerMode != 0 || (s->anim != kBlock && s->anim != kWindUp)) {
    if (cActor::isHitByHeroStrike(s) || cGame::checkHeroProjectileHit(s))
      cActor::damageEnemy(s, low ? 0 : kStrikeDamage);
  }

  if (s->health < 1 && !cActor::isDeathAnim(s, s->anim)) cActor::setAnim(s, kDying);
  if (s->anim != kFinished && cActor::isDeathAnim(s, s->anim) &&
      !cActor::isDeathAnim(s, s->prevAnim) && s->frame == 0)
    cActor::countKill(s);

  if (s->anim > kPatrol) s->flags |= cActor::kFlagAlwaysActive;
  s->layer = s->anim == kDyingFront ? kFrontLayer : kLayer;
}
