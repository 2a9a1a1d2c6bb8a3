// The patrol soldier (actor type 130): a sword soldier that walks its zone
// up and down, looks about, spots its target, closes in and strikes; below
// a quarter of its health it fights on in a wounded set of animations
// (112-117). A soldier of variant 1 grabs the hero into a button-mash
// struggle and counters the hero's attack 100. It fights a linked level
// object instead of the hero when one is named. Its animation is its state.
//
// Level parameters: 2 + 10 the zone's start, 11 its width; 7 the variant
// (1: grabs and counters); 13 the id of the linked object that becomes the
// target (0 or an unknown id: the hero). data[0] the current strike was
// parried, data[1] the hit streak (timeStamps[0], alias stamp, its time),
// data[3] the attack coordinator's hold (0 free), data[4] the linked
// object was found, data[5] the struggle meter.
#include "game/actors/ActorPaintSupport.h"
#include "game/actors/ActorSupport.h"
#include "game/actors/enemies/EnemySupport.h"
#include "game/actors/cActor.h"
#include "game/actors/hero/ActorEvent.h"
#include "game/flow/GameConstants.h"
#include "game/flow/cGame.h"

using actors::jadd;
using actors::jmul;
using actors::jsub;
using enemies::arrive;
using enemies::attackBoxEmpty;
using enemies::param;
using enemies::zoneCentre;
using enemies::zoneEnd;
using enemies::zoneStart;

namespace {

// Animations (the soldier's states).
enum : int32_t {
  kDyingA = 15,
  kDyingSilent = 16,
  kGone = 17,
  kDyingB = 21,
  kLook = 97,
  kThrownOffEnd = 98,
  kLookOther = 99,
  kPatrol = 100,
  kReturn = 101,
  kStance = 102,
  kDecide = 103,
  kRecover = 104,
  kCounter = 105,
  kAlert = 108,
  kAdvance = 109,
  kHurt = 110,
  kStrike = 111,
  kWoundedLook = 112,
  kWoundedStance = 113,
  kWoundedAdvance = 114,
  kWoundedHurt = 115,
  kDying = 116,
  kWoundedStrike = 117,
  kPowerHurtEnd = 118,
  kWoundedHurtB = 124,
  kHeroStruggle = 125,
  kThrownOff = 126,
  kFinished = 127,
  kPowerHurt = 129,
  kSoldierStruggle = 145,
};

// The hero's (the target's) animations the soldier reads or sets.
constexpr int32_t kHeroIdle = 0;
constexpr int32_t kHeroRecoil = 59;
constexpr int32_t kHeroAction = 60;
constexpr int32_t kHeroAttack = 100;
constexpr int32_t kHeroFinisherCue = 193;
constexpr int32_t kHeroWinsThrow = 247;
constexpr int32_t kHeroLosesThrow = 248;
constexpr int32_t kHeroHeld = 249;
constexpr int32_t kHeroThrownDown = 264;

// The linked object's reaction to a strike.
constexpr int32_t kLinkedHitState = 5, kLinkedHitAnim = 3, kLinkedDamage = 4;

constexpr int32_t kWalkSpeed = 1280;     // 5 pixels a frame
constexpr int32_t kWoundedSpeed = 512;   // 2 pixels a frame
constexpr int32_t kSight = 180, kClose = 20;
constexpr int32_t kStrikeGap = 40;
constexpr int32_t kGrabGap = 60, kGrabAside = 55, kGrabLastFrame = 3;
constexpr int32_t kGrabHealthPercent = 60;
constexpr int32_t kCounterGap = 60, kCounterChance = 10;
constexpr int32_t kCueGap = 144;
constexpr int32_t kStrikeDamage = 100, kProjectileDamage = 1000;
constexpr int32_t kDeathSound = 40;
constexpr int32_t kMashIcon = 66, kMashAbove = 120;
constexpr int32_t kMeterStep = 8, kMeterDecided = 35;
constexpr int32_t kVariantGrabs = 1;

bool ended(cActor* s) { return cActor::isAnimFinished(s); }

int32_t maxHealth() { return IntArray::get(cActor::enemyMaxHealth, cGame::difficulty); }

int32_t toward(cActor* s, int32_t x, int32_t speed) { return x < s->x ? -speed : speed; }

int32_t box(cActor* a, int32_t i) { return IntArray::get(a->collisionBox, i); }

bool variantGrabs(cActor* s) { return param(s, 7) == kVariantGrabs; }

bool linkedTarget(cActor* s) { return IntArray::get(s->data, 4) == 1; }

// The struggle ends either way: the prompt goes, the meter and the hint
// box leave the screen.
void endStruggle(cActor* s) {
  cActor::releaseChild(s);
  cGame::struggleActive = 0;
  cGame::hintVisible = false;
}

// The strike of 111 (with the grab) and 117: the parry of a facing hero in
// its action pose, the struggle grab, the hit on every update the boxes
// meet.
void strike(cActor* s, cActor* target, cActor* hero, bool grabs) {
  const bool armed = !attackBoxEmpty(s);
  const bool reachesTarget = armed && cActor::rectsIntersect(s->attackBox, target->collisionBox);
  const bool reachesHero = armed && cActor::rectsIntersect(s->attackBox, hero->collisionBox);
  const bool linked = linkedTarget(s);
  bool cancelled = false;
  if (((reachesTarget && !linked) || reachesHero) && hero->anim == kHeroAction &&
      cActor::isHeroFacing(s)) {
    IntArray::set(s->data, 0, 1);
    cancelled = !linked;
  }
  if (grabs && variantGrabs(s) && s->targetGap < kGrabGap && s->facing == hero->facing &&
      cGame::isKeyPressed(GK_ACTION) && s->frame <= kGrabLastFrame &&
      s->health <= jmul(maxHealth(), kGrabHealthPercent) / 100 && target->onGround &&
      s->canAdvance) {
    cActor::setAnim(s, kSoldierStruggle);
    s->x = s->facing ? jsub(target->x, kGrabAside) : jadd(target->x, kGrabAside);
    cActor::setAnim(target, kHeroHeld);
    return;
  }
  if (!reachesTarget || cancelled) return;
  if (linked) {
    cActor::setAIStateAnim(target, kLinkedHitState, kLinkedHitAnim);
    cActor::takeDamage(target, kLinkedDamage);
    if (target->refs && target->refs->length > 0)
      ObjectArray::set(target->refs, 0, s);
    else
      actorpaint::warnOnce("patrol soldier linked refs",
                           "cGame::updatePatrolSoldier: linked actor %d has no reference slot",
                           target->id);
  } else {
    cActor::sendEvent(target, ActorEvent::HIT, 0, 0, s);
  }
}

// The end of a strike: a parried one knocks the hero back.
void strikeEnded(cActor* s, cActor* hero) {
  if (IntArray::get(s->data, 0) == 1) cActor::sendEvent(hero, ActorEvent::KNOCK_BACK, 0, 0, s);
  IntArray::set(s->data, 0, 0);
}

// The mash struggle of 125 (begun by the hero) and 145 (begun by the
// soldier). False when the update stops here (the hero left the hold).
bool struggle(cActor* s, cActor* target, cActor* hero) {
  const bool grabbed = s->anim == kSoldierStruggle;
  if (grabbed && target->anim != kHeroHeld) {
    cActor::setAnim(s, kStance);
    cActor::releaseChild(s);
    return false;
  }
  cGame::struggleActive = 1;
  cActor::attachChild(s, kMashIcon, jadd(s->x, hero->x) / 2, jsub(hero->y, kMashAbove));
  const bool d = grabbed ? s->facing : !s->facing;
  int32_t meter = IntArray::get(s->data, 5);
  if (cGame::isKeyPressed(GK_ACTION)) meter = jadd(meter, d ? -kMeterStep : kMeterStep);
  meter = jadd(meter, d ? 1 : -1);
  IntArray::set(s->data, 5, meter);
  const bool heroWins = d ? meter < -kMeterDecided : meter > kMeterDecided;
  const bool soldierWins = d ? meter > kMeterDecided : meter < -kMeterDecided;
  if (!heroWins && !soldierWins) return true;
  if (grabbed) {
    cActor::setAnim(target, heroWins ? kHeroIdle : kHeroThrownDown);
    cActor::setAnim(s, heroWins ? kRecover : kStance);
    IntArray::set(s->data, 5, 0);
  } else {
    cActor::setAnim(target, heroWins ? kHeroWinsThrow : kHeroLosesThrow);
    cActor::setAnim(s, heroWins ? kFinished : kThrownOff);
  }
  endStruggle(s);
  return true;
}

// The linked object (the rival it attacks) forgets the soldier as its
// last attacker.
void forgetByTarget(cActor* s) {
  if (linkedTarget(s) && s->linked && s->linked->refs && s->linked->refs->length > 0 &&
      ObjectArray::get(s->linked->refs, 0) == s)
    ObjectArray::set(s->linked->refs, 0, nullptr);
}

// A dying animation: at its end the linked object forgets the soldier
// and the soldier is removed. True when it was removed.
bool dying(cActor* s) {
  if (ended(s)) forgetByTarget(s);
  return enemies::dyingStep(s, kDeathSound, kGone);
}

// The choice of the stances (103, the wounded 113): a strike at a target
// close in front, a hold while the target is outside the zone, else the
// advance.
void decide(cActor* s, cActor* target, int32_t strike, int32_t hold, int32_t advance) {
  if (s->targetGap < kStrikeGap)
    cActor::setAnim(s, strike);
  else if (cActor::isOutsideZone(s, target->x))
    cActor::setAnim(s, hold);
  else
    cActor::setAnim(s, advance);
}

// The step of the current animation; false when the update stops.
bool stateStep(cActor* s, cActor* target, cActor* hero) {
  switch (s->anim) {
    case kLook:
      if (s->targetInSight) {
        cActor::setAnim(s, kAlert);
        cActor::faceActor(s, target);
      } else if (ended(s)) {
        if (s->prevAnim == kLookOther) {
          s->facing = !s->facing;
          cActor::setAnim(s, kPatrol);
        } else {
          cActor::setAnim(s, kLookOther);
        }
      }
      return true;
    case kLookOther:
      if (s->targetInSight)
        cActor::setAnim(s, kAlert);
      else if (ended(s))
        cActor::setAnim(s, kLook);
      return true;
    case kPatrol: {
      const int32_t end = s->facing ? zoneEnd(s) : zoneStart(s);
      s->vx = toward(s, end, kWalkSpeed);
      if (s->targetInSight) {
        cActor::setAnim(s, kAlert);
        cActor::faceActor(s, target);
      } else if (arrive(s, end)) {
        cActor::setAnim(s, kLook);
      }
      return true;
    }
    case kReturn: {
      const int32_t centre = zoneCentre(s);
      s->vx = toward(s, centre, kWalkSpeed);
      if (arrive(s, centre)) cActor::setAnim(s, kStance);
      return true;
    }
    case kStance:
      if (!ended(s)) return true;
      cActor::faceActor(s, target);
      if (IntArray::get(s->data, 3) == 0) cActor::setAnim(s, kDecide);
      return true;
    case kDecide:
      decide(s, target, kStrike, kStance, kAdvance);
      return true;
    case kRecover:
    case kHurt:
      if (ended(s)) cActor::setAnim(s, kStance);
      return true;
    case kCounter:
      if (ended(s)) cActor::setAnim(s, kDecide);
      return true;
    case kAlert:
      cActor::dropToGround(s);
      if (ended(s)) cActor::setAnim(s, kStance);
      return true;
    case kAdvance:
      if (cActor::isOutsideZone(s, target->x)) {
        cActor::setAnim(s, kReturn);
        return true;
      }
      s->vx = toward(s, target->x, kWalkSpeed);
      if (s->targetClose) cActor::setAnim(s, kDecide);
      return true;
    case kStrike:
    case kWoundedStrike: {
      const int32_t anim = s->anim;
      strike(s, target, hero, anim == kStrike);
      if (s->anim != anim || !ended(s)) return true;
      if (anim == kStrike)
        cActor::setAnim(s, kStance);
      else
        cActor::setAnimCentred(s, kWoundedStance);
      strikeEnded(s, hero);
      return true;
    }
    case kWoundedLook:
      if (s->targetInSight) cActor::setAnim(s, kWoundedStance);
      return true;
    case kWoundedStance:
      if (!ended(s)) return true;
      cActor::faceActor(s, target);
      decide(s, target, kWoundedStrike, kWoundedLook, kWoundedAdvance);
      return true;
    case kWoundedAdvance:
      if (cActor::isOutsideZone(s, target->x)) {
        cActor::setAnim(s, kWoundedLook);
        return true;
      }
      cActor::faceActor(s, target);
      s->vx = toward(s, target->x, kWoundedSpeed);
      if (s->targetClose) cActor::setAnim(s, kWoundedStrike);
      return true;
    case kWoundedHurt:
    case kWoundedHurtB:
      if (ended(s)) cActor::setAnim(s, kWoundedStance);
      return true;
    case kHeroStruggle:
    case kSoldierStruggle:
      return struggle(s, target, hero);
    case kThrownOff:
      if (ended(s)) cActor::setAnim(s, kThrownOffEnd);
      return true;
    case kFinished:
      if (!ended(s)) return true;
      cActor::setAnim(s, kGone);
      cGame::removeActor(s);
      return true;
    case kPowerHurt:
      if (ended(s)) cActor::setAnim(s, kPowerHurtEnd);
      return true;
    case kDyingA:
    case kDyingB:
    case kDying:
      dying(s);
      return true;
    default:
      return true;
  }
}

// The finisher cue: a hero facing a soldier at a quarter of its health or
// less, on its feet, close in front of it, with the action key, strikes.
void finisherCue(cActor* s, cActor* hero) {
  if (s->health > maxHealth() / 4 || !cGame::isKeyPressed(GK_ACTION) || cActor::heroPowerMode != 0)
    return;
  const int32_t gap = hero->facing ? jsub(box(hero, 0), box(s, 2)) : jsub(box(s, 0), box(hero, 2));
  if (gap >= kCueGap || hero->facing != (s->x < hero->x)) return;
  if (!(hero->onGround || hero->standingOn) || cActor::isDeadOrHidden(hero)) return;
  if (hero->anim != kHeroFinisherCue) cActor::setAnimCentred(hero, kHeroFinisherCue);
}

// The counter of a variant-1 soldier against the hero's attack 100, one
// time in ten.
void counter(cActor* s, cActor* target, cActor* hero) {
  if (target->anim != kHeroAttack) return;
  const int32_t r = cGame::randomRange(0, 100);
  if (!variantGrabs(s) || s->targetGap >= kCounterGap || r >= kCounterChance ||
      s->facing != hero->facing)
    return;
  cActor::setAnim(s, kCounter);
  cActor::setAnimCentred(hero, kHeroRecoil);
}

// The hits on the soldier; false when a projectile removed it.
bool takeHits(cActor* s, cActor* target) {
  if (s->anim == kCounter) return true;
  if (cActor::isHitByHeroStrike(s) || cActor::isHitByActorStrike(s, target))
    cActor::damageEnemy(s, kStrikeDamage);
  if (!cGame::checkHeroProjectileHit(s)) return true;
  cActor::damageEnemy(s, kProjectileDamage);
  cActor::setAnim(s, kGone);
  // Removed at once: the object it attacked must not go on running at it.
  forgetByTarget(s);
  cGame::removeActor(s);
  return false;
}

}  // namespace

void cGameEnemyServices::updatePatrolSoldier(cActor* s) {
  if (!nullCheck(s)) return;
  cActor* hero = cGame::player;
  if (!nullCheck(hero) || !s->data || s->data->length < 6) {
    actorpaint::warnOnce("patrol soldier set-up",
                         "cGame::updatePatrolSoldier: soldier %d has no hero or no set-up; it stands",
                         s->id);
    return;
  }
  s->vx = s->ax = 0;
  s->vy = s->ay = 0;
  if (!s->linked) {
    s->linked = cGame::findActorById(param(s, 13));
    IntArray::set(s->data, 4, s->linked ? 1 : 0);
  }
  cActor* target = hero;
  if (linkedTarget(s)) {
    target = s->linked;
    s->standingOn = target;
    s->y = target->y;
  }
  if (s->anim == kGone || cGame::isCutsceneActive()) return;

  cActor::senseTarget(s, target, kSight, kClose);
  if (s->anim != kThrownOff && s->anim != kFinished)
    cActor::actAsSolid(s, s->canAdvance, true);

  if (!stateStep(s, target, hero)) return;

  if (s->anim != kGone) finisherCue(s, hero);
  counter(s, target, hero);
  if (!takeHits(s, target)) return;
  if (s->health < 1 && !cActor::isDeathAnim(s, s->anim)) {
    cGame::playSfx(kDeathSound, 1);
    cActor::setAnim(s, kDying);
  }
  if (s->frame == 0 && s->anim != kDyingSilent && cActor::isDeathAnim(s, s->anim) &&
      !cActor::isDeathAnim(s, s->prevAnim))
    cActor::countKill(s);
  if (s->anim >= kReturn) s->flags |= cActor::kFlagAlwaysActive;
}
