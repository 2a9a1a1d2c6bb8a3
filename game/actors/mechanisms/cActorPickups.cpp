// The collectibles: the pickup (type 20) that stands at a depth along the
// hero's run on auto-scroll levels, and the dropped pickup (type 106) that
// enemies drop, mechanisms scatter or a level places, which floats to the
// hero and is taken on contact. Each gives an orb (cGame::levelStats[3]) or
// health (capped at cGame::heroMaxHealth), with sound 30, and keeps its
// state in cActor::aiState.
//
// Type 20: data[0] its paint scale; animation 4 an orb, 5 health; timer the
// milliseconds of homing. States: 0 waiting, 1 flying to the hero, 2 taken.
// Type 106: data[0] the health it gives, data[1] the notice range (24.8),
// data[2] its paint scale; animation 0 an orb, 1 health, 2 nothing, 3
// taken. States: 0 lying, 1 popping up, 2 homing, 3 taken, 4 scattered.
#include <algorithm>
#include <cstdint>

#include "engine/sprite/ASprite.h"
#include "engine/sprite/cSprite.h"
#include "game/actors/ActorSupport.h"
#include "game/actors/cActor.h"
#include "game/flow/cGame.h"

using actors::jadd;
using actors::jdiv;
using actors::jmul;
using actors::jsub;

namespace {

constexpr int32_t kPickupSound = 30;
constexpr int32_t kOrbStat = 3;
constexpr int32_t kHealthGain = 10;
constexpr int32_t kReach = 29;           // type 20: the distance that starts the flight
constexpr int32_t kShrinkMs = 600;       // type 20: the shrink over the flight
constexpr int32_t kHomingSpeed = 2560;   // 10 pixels a frame (24.8)
constexpr int32_t kPopUpReach = 17920;   // 70 pixels (24.8): nearer pops up first
constexpr int32_t kPopUpSpeed = -2560;
constexpr int32_t kPopUpHeight = 90;
constexpr int32_t kScatterFrames = 3;

enum : int32_t { kLying = 0, kPopping = 1, kHoming = 2, kTaken = 3, kScattered = 4 };

int32_t dataAt(cActor* a, int32_t i) {
  IntArray* d = a->data;
  return d && i >= 0 && i < d->length ? IntArray::get(d, i) : 0;
}

void setData(cActor* a, int32_t i, int32_t v) {
  IntArray* d = a->data;
  if (d && i >= 0 && i < d->length) IntArray::set(d, i, v);
}

int32_t boxAt(cActor* a, int32_t i) {
  IntArray* b = a->collisionBox;
  return b && b->length >= 4 ? IntArray::get(b, i) : 0;
}

// The health the hero can still take of `gain` (never below 0).
int32_t healthRoom(cActor* hero, int32_t gain) {
  return std::max(0, std::min(gain, jsub(cGame::heroMaxHealth, hero->health)));
}

// The x offset of frame (anim, frame) of the hero's sprite; 0 outside the
// hero's animations (the dropped pickup's animation and frame index it).
int32_t heroFrameX(cActor* hero, int32_t anim, int32_t frame) {
  cSprite* handle = hero->sprite;
  ASprite* s = handle ? handle->sprite : nullptr;
  if (!s || anim < 0 || anim >= s->getAnimCount() || frame < 0 || frame >= s->getAFrameCount(anim))
    return 0;
  return s->getAFrameX(anim, frame);
}

// v * 2560 / h, 0 when h is 0.
int32_t homing(int32_t v, int32_t h) { return h == 0 ? 0 : jdiv(jmul(v, kHomingSpeed), h); }

}  // namespace

void cActorMechanismServices::updatePickup(cActor* pickup) {
  if (!nullCheck(pickup)) return;
  cActor* hero = cGame::player;
  if (!hero) return;
  switch (pickup->aiState) {
    case 0:
      if (cActor::approxDistance(jsub(pickup->x, hero->x), jsub(pickup->z, hero->z)) <= kReach) {
        pickup->timer = 0;
        pickup->aiState = 1;
      }
      break;
    case 1: {
      setData(pickup, 0, std::max(0, jdiv(jmul(jsub(kShrinkMs, pickup->timer), 100), kShrinkMs)));
      pickup->timer = jadd(pickup->timer, cGame::frameTime);
      const int32_t w = cActor::approxDistance(jsub(pickup->fx, hero->fx), jsub(pickup->fy, hero->fy));
      pickup->vx = homing(jsub(hero->fx, pickup->fx), w);
      if (hero->z >= pickup->z) pickup->aiState = 2;
      break;
    }
    case 2:
      if (pickup->anim == 4) {
        cGame::incrementLevelStat(kOrbStat);
      } else if (pickup->anim == 5) {
        hero->health = jadd(hero->health, healthRoom(hero, kHealthGain));
      } else {
        cGame::removeActor(pickup);
        return;
      }
      cGame::playSfx(kPickupSound, 1);
      cGame::removeActor(pickup);
      break;
    default:
      break;
  }
}

void cActorMechanismServices::updateDroppedPickup(cActor* pickup) {
  if (!nullCheck(pickup)) return;
  cActor* hero = cGame::player;
  if (!hero || cActor::isDeadOrHidden(hero)) return;
  const int32_t a = jmul(jsub(boxAt(hero, 3), boxAt(hero, 1)), 256);
  const int32_t offset = heroFrameX(hero, pickup->anim, pickup->frame);
  const int32_t d = hero->facing ? offset : -offset;
  const int32_t h = jadd(
      cActor::approxDistance(jsub(hero->fx, pickup->fx), jsub(jsub(hero->fy, pickup->fy), a)), d);
  switch (pickup->aiState) {
    case kLying:
      if (h <= dataAt(pickup, 1)) {
        if (h >= kPopUpReach) {
          pickup->aiState = kHoming;
        } else {
          pickup->vy = kPopUpSpeed;
          pickup->aiState = kPopping;
        }
      }
      break;
    case kPopping:
      if (jsub(hero->y, pickup->y) > kPopUpHeight) pickup->aiState = kHoming;
      break;
    case kHoming: {
      const int32_t left = boxAt(hero, 0), right = boxAt(hero, 2);
      const int32_t targetX = jmul(jadd(left, jsub(right, left) / 2), 256);
      pickup->vx = homing(jsub(targetX, pickup->fx), h);
      pickup->vy = homing(jsub(jsub(hero->fy, a), pickup->fy), h);
      const int32_t dx = jsub(hero->x, pickup->x), dy = jsub(hero->y, pickup->y);
      if (hero->vx != 0 && ((hero->vx >= 0 && dx >= 0) || (hero->vx <= 0 && dx <= 0)))
        pickup->vx = jadd(pickup->vx, hero->vx);
      if (hero->vy != 0 && ((hero->vy >= 0 && dy >= 0) || (hero->vy <= 0 && dy <= 0)))
        pickup->vy = jadd(pickup->vy, hero->vy);
      setData(pickup, 2, std::min(100, jdiv(jmul(h / 256, 100), 65)));
      cActor::collectDroppedPickup(pickup);
      break;
    }
    case kTaken:
      if (cActor::isAnimFinished(pickup)) cGame::removeActor(pickup);
      break;
    case kScattered:
      pickup->timer = jadd(pickup->timer, 1);
      if (pickup->timer > kScatterFrames) {
        pickup->vx = 0;
        pickup->vy = 0;
        pickup->aiState = kHoming;
      }
      break;
    default:
      break;
  }
}

bool cActor::collectDroppedPickup(cActor* pickup) {
  if (!nullCheck(pickup)) return false;
  IntArray* box = pickup->collisionBox;
  if (!box || box->length < 4) {
    box = IntArray::newArray(4);
    pickup->collisionBox = box;
  }
  IntArray::set(box, 0, jsub(pickup->x, 4));
  IntArray::set(box, 1, jsub(pickup->y, 4));
  IntArray::set(box, 2, jadd(pickup->x, 4));
  IntArray::set(box, 3, pickup->y);
  cActor* hero = cGame::player;
  if (!hero || !hero->collisionBox || !rectsIntersect(hero->collisionBox, box)) return false;
  if (pickup->anim == 1) {
    hero->health = jadd(hero->health, healthRoom(hero, dataAt(pickup, 0)));
    cGame::playSfx(kPickupSound, 1);
  } else if (pickup->anim == 0) {
    cGame::incrementLevelStat(kOrbStat);
    cGame::playSfx(kPickupSound, 1);
  }
  setAnim(pickup, kTaken);
  pickup->aiState = kTaken;
  return true;
}
