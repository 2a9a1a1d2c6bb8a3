// The diving enemy (actor type 110), in two forms chosen by its first
// animation. Dive form (55 level, 56-57 rising, 58-59 falling): it launches
// once along the diagonal of its own frame at 30 pixels per frame, flies on
// for ever and kills the hero on contact. Perch form (any other first
// animation): it sits on one of up to three perch actors, turns to the hero,
// shoots bolts at it within range and hops to another perch when the hero
// comes within 70 pixels. Only the hero's bolts hurt it; dying it may leave
// a power pickup (p7 0x1 power mode 2, else 0x4 the power extension). Its
// aiState is its state; the animations show the phases within one.
//
// Level parameters: 5 the first animation, 7 the pickup bits, 12 the firing
// range (its absolute value), 23-25 the perches' ids. data[0] the perch it
// sits on or hops to (0-2), data[1] the updates perched since the last
// shot; refs[0..2] the perches.
//
// A hop to a missing perch, or with no frames in animations 52-54 to time
// it, is no hop: the enemy stays where it sits.
#include "game/actors/ActorPaintSupport.h"
#include "game/actors/ActorSupport.h"
#include "game/actors/cActor.h"
#include "game/actors/enemies/EnemySupport.h"
#include "game/flow/cGame.h"
#include "runtime/core/Log.h"

using actors::elementAs;
using actors::jabs;
using actors::jadd;
using actors::jdiv;
using actors::jmul;
using actors::jneg;
using actors::jshl;
using actors::jsub;
using enemies::param;

namespace {

enum : int32_t {
  kStart = 0,
  kPerched = 10,
  kShot = 20,
  kHop = 30,
  kDying = 40,
  kPowerPickup = 50,
  kExtensionPickup = 60,
  kDive = 70,
};

constexpr int32_t kLevelDive = 55, kLastDive = 59;
constexpr int32_t kPerchAnim = 49;
constexpr int32_t kAimToPerch = 5;  // aiming 42-46 -> perched 47-51
constexpr int32_t kHopUp = 52, kHopTop = 53, kHopDown = 54;
constexpr int32_t kDyingAnim = 156, kGoneAnim = 17;
constexpr int32_t kPowerAnim = 80, kPowerIdleAnim = 81, kExtensionAnim = 56;
constexpr int32_t kHeroDying = 272, kHeroDead = 186, kHeroPowerUp = 173;

constexpr int32_t kDiveSpeed = 7680;
constexpr int32_t kDiveLayer = 200;
constexpr int32_t kShotPause = 30;
constexpr int32_t kHopReach = 70;
constexpr int32_t kHopGravity = 1536;
constexpr int32_t kBoltDamage = 50;
constexpr int32_t kPerches = 3;
constexpr int32_t kPowerMode = 2, kPowerTime = 15;
constexpr int32_t kShotSound = 33, kDeathSound = 40;

int32_t edge(IntArray* box, int32_t i) {
  return box && box->length >= 4 ? IntArray::get(box, i) : 0;
}

bool ended(cActor* e) { return cActor::isAnimFinished(e); }

int32_t dataAt(cActor* e, int32_t i) { return actors::dataAt(e, i); }
void setData(cActor* e, int32_t i, int32_t v) { actors::setDataAt(e, i, v); }

cActor* perch(cActor* e, int32_t i) {
  return i >= 0 && i < kPerches && e->refs && i < e->refs->length ? elementAs<cActor>(e->refs, i)
                                                                  : nullptr;
}

// The hero's distance from the centres of the two collision boxes.
int32_t heroDistance(cActor* e, cActor* hero) {
  IntArray* h = hero->collisionBox;
  IntArray* b = e->collisionBox;
  const int32_t dx = jsub(jadd(edge(h, 0), edge(h, 2)), jadd(edge(b, 0), edge(b, 2))) >> 1;
  const int32_t dy = jsub(jadd(edge(h, 1), edge(h, 3)), jadd(edge(b, 1), edge(b, 3))) >> 1;
  return cActor::approxDistance(jabs(dx), jabs(dy));
}

// The dive's two points on the frame: the back and front edges, with the
// heights the dive's kind gives them.
struct DivePoints {
  int32_t back, backY, front, frontY;
};

DivePoints divePoints(cActor* e) {
  IntArray* f = e->frameBox;
  const int32_t left = edge(f, 0), top = edge(f, 1), right = edge(f, 2), bottom = edge(f, 3);
  DivePoints p{};
  p.back = e->facing ? left : right;
  p.front = e->facing ? right : left;
  switch (e->anim) {
    case 56:
    case 57:
      p.backY = bottom;
      p.frontY = top;
      break;
    case 58:
    case 59:
      p.backY = top;
      p.frontY = bottom;
      break;
    default:
      p.backY = top;
      p.frontY = top;
      break;
  }
  return p;
}

bool isDiveForm(int32_t anim) { return anim >= kLevelDive && anim <= kLastDive; }

void launch(cActor* e) {
  cActor::updateBoxes(e);
  const DivePoints p = divePoints(e);
  const int32_t angle = cGame::atan2(jsub(p.front, p.back), jsub(p.backY, p.frontY));
  e->vx = jmul(cGame::cos(angle), kDiveSpeed) >> 8;
  e->vy = jneg(jmul(kDiveSpeed, cGame::cos(jsub(64, angle))) >> 8);
  cActor::updatePhysics(e);
  e->aiState = kDive;
  e->layer = kDiveLayer;
}

void settle(cActor* e) {
  cActor::setAIStateAnim(e, kPerched, kPerchAnim);
  setData(e, 0, 0);
  setData(e, 1, 0);
  for (int32_t i = 0; i < kPerches; ++i)
    if (e->refs && i < e->refs->length)
      ObjectArray::set(e->refs, i, cGame::findActorById(param(e, 23 + i)));
}

void perched(cActor* e, cActor* hero, int32_t t) {
  const int32_t waited = jadd(dataAt(e, 1), 1);
  setData(e, 1, waited);
  cActor::faceHero(e);
  if (waited < kShotPause || t >= jabs(param(e, 12))) return;
  cActor* bolt = cActor::fireProjectile(e, hero, false, true);
  cActor::enemyProjectile = bolt;
  if (!bolt) return;
  e->aiState = kShot;
  cGame::playSfx(kShotSound, 1);
}

void hop(cActor* e) {
  e->ay = kHopGravity;
  if (!ended(e)) return;
  switch (e->anim) {
    case kHopUp:
      cActor::setAnim(e, kHopTop);
      break;
    case kHopTop:
      cActor::setAnim(e, kHopDown);
      break;
    case kHopDown:
      cActor::setAIStateAnim(e, kPerched, kPerchAnim);
      cActor::faceHero(e);
      e->vx = e->vy = e->ay = 0;
      break;
    default:
      break;
  }
}

// True when the enemy was removed.
bool dying(cActor* e) {
  if (e->frame == 1) cGame::playSfx(kDeathSound, 1);
  e->health = 0;
  cActor::countKill(e);
  if (!ended(e)) return false;
  const int32_t leaves = param(e, 7);
  if (leaves & 0x1) {
    e->facing = false;
    cActor::setAIStateAnim(e, kPowerPickup, kPowerAnim);
  } else if (leaves & 0x4) {
    e->facing = false;
    cActor::setAIStateAnim(e, kExtensionPickup, kExtensionAnim);
  } else {
    cActor::setAnim(e, kGoneAnim);
    cGame::removeActor(e);
    return true;
  }
  return false;
}

bool heroTouches(cActor* e, cActor* hero) {
  return cActor::rectsIntersect(hero->collisionBox, e->frameBox);
}

// True when the pickup was taken (and the enemy removed).
bool powerPickup(cActor* e, cActor* hero) {
  if (e->anim == kPowerAnim && ended(e)) cActor::setAnim(e, kPowerIdleAnim);
  if (!(hero->onGround || hero->standingOn) || !heroTouches(e, hero)) return false;
  cActor::setAnim(e, kGoneAnim);
  if (cActor::heroPowerMode == kPowerMode) Log::print("diving enemy %d: power mode 2 again", e->id);
  cActor::heroPowerMode = kPowerMode;
  cActor::heroPowerTime = kPowerTime;
  cActor::setAnimCentred(hero, kHeroPowerUp);
  cGame::removeActor(e);
  return true;
}

bool extensionPickup(cActor* e, cActor* hero) {
  if (!heroTouches(e, hero)) return false;
  if (cActor::heroPowerMode == kPowerMode) cActor::heroPowerTime = kPowerTime;
  cActor::setAnim(e, kGoneAnim);
  cGame::removeActor(e);
  return true;
}

void dive(cActor* e, cActor* hero) {
  if (hero->anim == kHeroDying || hero->anim == kHeroDead) return;
  cActor::updateBoxes(e);
  const DivePoints p = divePoints(e);
  IntArray* h = hero->collisionBox;
  if (!cActor::isPointInRect(p.back, p.backY, h) && !cActor::isPointInRect(p.front, p.frontY, h) &&
      !cActor::isPointInRect(jadd(p.back, p.front) >> 1, jadd(p.backY, p.frontY) >> 1, h))
    return;
  e->vx = e->vy = 0;
  cActor::stopHero(hero);
  cActor::setAnimOnFeet(hero, kHeroDying);
}

// The frames of the hop's three animations together; 0 without them.
int32_t hopFrames(cActor* e) {
  cSprite* s = e->sprite;
  if (!s || !s->sprite) return 0;
  int32_t g = 0;
  for (int32_t a = kHopUp; a <= kHopDown; ++a)
    if (a < s->sprite->getAnimCount()) g = jadd(g, s->getAFrameCount(a));
  return g;
}

// The hop to the next perch, with gravity that lands it there after the
// hop's frames.
void hopAway(cActor* e) {
  int32_t next;
  if (dataAt(e, 0) != 0) {
    next = 0;
  } else {
    const int32_t draw = cGame::randomRange(1, 3);
    if (draw == 1 && perch(e, 1))
      next = 1;
    else if (perch(e, 2))
      next = 2;
    else
      return;
  }
  cActor* to = perch(e, next);
  const int32_t g = hopFrames(e);
  if (!to || g <= 0) {
    actorpaint::warnOnce(
        "diving enemy hop",
        "cGame::updateDivingEnemy: enemy %d has no perch %d or no hop frames; no hop", e->id, next);
    return;
  }
  setData(e, 0, next);
  e->vx = jdiv(jshl(jsub(to->x, e->x), 8), g);
  e->vy = jadd(jsub(jdiv(jshl(jsub(to->y, e->y), 8), g), jdiv(jmul(kHopGravity, g), 2)),
               kHopGravity / 2);
  e->ay = kHopGravity;
  cActor::setAIStateAnim(e, kHop, kHopUp);
}

}  // namespace

void cGameEnemyServices::updateDivingEnemy(cActor* e) {
  if (!nullCheck(e)) return;
  cActor* hero = cGame::player;
  if (!nullCheck(hero)) return;
  const int32_t t = heroDistance(e, hero);

  switch (e->aiState) {
    case kStart:
      e->flags |= cActor::kFlagAlwaysActive;
      if (isDiveForm(e->anim))
        launch(e);
      else
        settle(e);
      break;
    case kPerched:
      perched(e, hero, t);
      break;
    case kShot:
      setData(e, 1, 0);
      if (ended(e)) cActor::setAIStateAnim(e, kPerched, jadd(e->anim, kAimToPerch));
      break;
    case kHop:
      hop(e);
      break;
    case kDying:
      if (dying(e)) return;
      break;
    case kPowerPickup:
      if (powerPickup(e, hero)) return;
      break;
    case kExtensionPickup:
      if (extensionPickup(e, hero)) return;
      break;
    case kDive:
      dive(e, hero);
      break;
    default:
      break;
  }

  if (cGame::checkHeroProjectileHit(e)) cActor::damageEnemy(e, kBoltDamage);
  if (!cActor::isDeathAnim(e, e->anim) && e->aiState != kHop && t <= kHopReach) hopAway(e);
  if (e->health < 1 && !cActor::isDeathAnim(e, e->anim))
    cActor::setAIStateAnim(e, kDying, kDyingAnim);
}
