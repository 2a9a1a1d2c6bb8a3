// The runner pursuer (type 61) of auto-scroll levels. It follows the runner
// hero along depth, never more than 170 behind it and never level with it;
// it leaps at a hero just hit, strikes a hero it catches up with, drops
// timed hazards (type 67) ahead of the hero on a hazard run and opens the
// chase phase, in which a runner that does not sprint is caught. The runner
// triggers (type 34) start its moves by setting its animation and data:
// [0] the number of drop points or the chase's length in ms, [1] the drop
// period in ms, [2] the next drop point, [3 + 2k] and [4 + 2k] point k's x
// and its depth ahead of the hero.
#include <cstdint>

#include "game/actors/ActorSupport.h"
#include "game/actors/cActor.h"
#include "game/actors/hero/ActorEvent.h"
#include "game/flow/cGame.h"

using actors::dataAt;
using actors::jadd;
using actors::jsub;
using actors::setDataAt;

namespace {

enum : int32_t {
  kIdle = 0,
  kLeap = 1,
  kRunUp = 2,
  kStrike = 3,
  kFallBack = 4,
  kWindUp = 5,
  kHazardWait = 6,
  kHazardRun = 7,
  kRowCue = 8,
  kChaseCue = 9,
};

constexpr int32_t kHeightMax = 200;
constexpr int32_t kLeash = 170;
constexpr int32_t kCloseDistance = 40;
constexpr int32_t kLeapReach = 90;
constexpr int32_t kJumpSpeed = 2560;
constexpr int32_t kLeapDepthSpeed = 1536;
constexpr int32_t kResumeSpeed = 768;
constexpr int32_t kStrikeMs = 2500;
constexpr int32_t kFallBackFrames = 3;
constexpr int32_t kWindUpCount = 8;
constexpr int32_t kHazardWaitMs = 1125;
constexpr int32_t kHeroHit = 209;
constexpr int32_t kHeroSprint = 220;
constexpr int32_t kWindUpSound = 21;

constexpr int32_t kDropType = 67;
constexpr int32_t kDropSprite = 13;
constexpr int32_t kDropLayer = 200;
constexpr int32_t kDropShadowW = 768, kDropShadowH = 256;

// A point beyond the pursuer's data has no place to be read from.
bool hasDropPoint(const cActor* p, int32_t k) {
  return p->data && k >= 0 && 4 + 2 * k < p->data->length;
}

void dropHazard(cActor* p, cActor* hero, int32_t k) {
  cActor* h = cActor::spawn(p, kDropType, kDropSprite, 0, kDropLayer);
  if (h) {
    h->shadowW = kDropShadowW;
    h->shadowH = kDropShadowH;
    h->vx = 0;
    h->vy = 0;
    h->vz = hero->vz;
    h->x = dataAt(p, 3 + 2 * k);
    h->y = 0;
    h->z = jadd(dataAt(p, 4 + 2 * k), hero->z);
    cGame::addActor(h);
  }
  cActor::lastSpawned = nullptr;
}

void fallBack(cActor* p) {
  p->vy = kJumpSpeed;
  p->vz = 0;
  p->timer = kFallBackFrames;
  cActor::setAnim(p, kFallBack);
}

}  // namespace

void cActorEnemyServices::updateRunnerPursuer(cActor* p) {
  if (!nullCheck(p)) return;
  cActor* hero = cGame::player;
  if (!nullCheck(hero)) return;

  if (p->y > kHeightMax || p->y < 0) {
    p->y = p->y > kHeightMax ? kHeightMax : 0;
    p->vy = 0;
  }
  const int32_t hz = hero->z;
  if (jsub(hz, p->z) > kLeash) p->z = jsub(hz, kLeash);

  if (cActor::runnerChased) {
    if (dataAt(p, 0) < p->timer) {
      cActor::runnerChased = 0;
      cActor::updateRunnerPace(hero);
    }
    p->timer = jadd(p->timer, cGame::frameTime);
  }

  const bool close =
      jsub(hz, p->z) < kCloseDistance || jsub(jadd(p->vz >> 8, p->z), hz) >= 0;
  if (close && jsub(hz, p->z) <= 0) p->z = jsub(hz, 1);

  switch (p->anim) {
    case kIdle:
      // The device switch (cGame::narrowDepthWindow, also spelt
      // deviceVariant) keeps it at the hero's pace instead.
      if (cGame::narrowDepthWindow) {
        p->vz = hero->vz;
      } else if (hero->anim == kHeroHit && hero->frame == 0) {
        p->vy = -kJumpSpeed;
        p->vz = kLeapDepthSpeed;
        cActor::setAnim(p, kLeap);
      }
      break;
    case kLeap:
      if (jsub(hz, p->z) < kLeapReach) {
        p->vy = kJumpSpeed;
        p->vz = 0;
        cActor::setAnim(p, kFallBack);
      }
      break;
    case kRunUp:
      if (close) p->vz = hero->vz;
      p->timer = jadd(p->timer, 1);
      if (cActor::isAnimFinished(p)) {
        p->timer = 0;
        cActor::setAnim(p, kStrike);
      }
      break;
    case kStrike: {
      if (close) p->vz = hero->vz;
      p->timer = jadd(p->timer, cGame::frameTime);
      const bool strikes = close && hero->anim != kHeroSprint && hero->anim != kHeroHit;
      if (strikes) cActor::sendEvent(hero, ActorEvent::HAZARD, 0, 0, p);
      if (p->timer >= kStrikeMs || strikes) fallBack(p);
      break;
    }
    case kFallBack:
      p->timer = jsub(p->timer, 1);
      if (jsub(hz, p->z) > kLeash) p->z = jsub(hz, kLeash);
      if (p->vy == 0 && hz == jadd(p->z, kLeash)) {
        p->vz = kResumeSpeed;
        cActor::setAnim(p, kIdle);
      }
      break;
    case kWindUp:
      p->timer = jadd(p->timer, 1);
      if (cActor::isAnimFinished(p)) {
        p->stateCounter = kWindUpCount;
        p->timer = 0;
        cGame::playSfx(kWindUpSound, 1);
        cActor::setAnim(p, kHazardWait);
      }
      break;
    case kHazardWait:
      p->stateCounter = jsub(p->stateCounter, 1);
      if (p->timer <= kHazardWaitMs) {
        p->timer = jadd(p->timer, cGame::frameTime);
      } else {
        p->timer = dataAt(p, 1);
        cActor::setAnim(p, kHazardRun);
      }
      break;
    case kHazardRun: {
      const int32_t k = dataAt(p, 2);
      if (k >= dataAt(p, 0) || !hasDropPoint(p, k)) {
        cActor::setAnim(p, kIdle);
        break;
      }
      if (p->timer >= dataAt(p, 1)) {
        dropHazard(p, hero, k);
        setDataAt(p, 2, jadd(k, 1));
      }
      p->timer = jsub(p->timer, cGame::frameTime);
      if (p->timer < 0) p->timer = dataAt(p, 1);
      break;
    }
    case kRowCue:
      if (cActor::isAnimFinished(p)) cActor::setAnim(p, kIdle);
      break;
    case kChaseCue:
      if (cActor::isAnimFinished(p)) {
        cActor::runnerChased = 1;
        cActor::runnerActionFrames = 0;
        hero->vz = 0;
        p->timer = 0;
        cActor::setAnim(p, kIdle);
      }
      break;
    default:
      break;
  }
}
