// The crank (type 116): a wheel the hero grabs with the action key and
// turns by pressing it fast and often. The meter (cActor::crankMeter, 0 to
// 100) climbs 50 a press that comes within 300 ms of the last one and loses
// 5 every 300 ms without a press; at 50 the turning enters its second
// phase, above 99 the crank is done: its reward pickups scatter, its linked
// actor plays animation 3 and the crank removes itself. Before it is
// grabbed it blinks through the colours of its mode (level parameter 8),
// and the colour it shows decides the reward's kind and count. No soldier
// may be in view while it is worked.
//
// The crank's aiState: 0 set-up, 1 ready, 2 grabbed, 4 turning (phase 1),
// 5 turning (phase 2), 6 done, 7 removal. Its animation: 0 idle, 1 and 2
// the two phases, 3 done, 4 after done. The hero's side of the states
// (187-191) is hero/cActorHeroHeld.cpp.
#include "engine/math/FixedMath.h"
#include "engine/sprite/cSprite.h"
#include "game/actors/ActorSupport.h"
#include "game/actors/cActor.h"
#include "game/actors/mechanisms/MechanismServices.h"
#include "game/flow/GameConstants.h"
#include "game/flow/cGame.h"
#include "runtime/util/java_util_Random.h"

using actors::jabs;
using actors::jadd;
using actors::jmul;
using actors::jneg;
using actors::jrem;
using actors::jsub;
using actors::param;

namespace {

constexpr int32_t kHeroHurt = 44, kHeroFirstStrike = 97;
constexpr int32_t kHeroGrab = 187, kHeroHolding = 188, kHeroPhase1 = 189, kHeroPhase2 = 190,
                  kHeroDone = 191;
constexpr int32_t kReach = 48;
constexpr int32_t kPressWindowMs = 300;
constexpr int32_t kPressGain = 50, kDecay = 5, kStartMeter = 5, kPhase2Meter = 50,
                  kFallBackMeter = 45;
constexpr int32_t kDoneSound = 36;
constexpr int32_t kColourFrames = 30;  // twice the 15 frames a second
constexpr int32_t kPickupSlot = 40, kPickupLayer = 200, kScatteredState = 4;
constexpr int32_t kPickupHealth = 10, kDroppedNotice = 76800, kFullScale = 100;
constexpr int32_t kMinSpeed = 3840;

struct Box {
  int32_t left = 0, top = 0, right = 0, bottom = 0;
};
Box boxOf(const cActor* a) {
  IntArray* b = a->collisionBox;
  if (!b || b->length < 4) return {};
  return {IntArray::get(b, 0), IntArray::get(b, 1), IntArray::get(b, 2), IntArray::get(b, 3)};
}

// The colour of mode `mode` at frame t of the ready state.
int32_t colourOf(int32_t mode, int32_t t) {
  const int32_t w = kColourFrames;
  switch (mode) {
    case 1:
      return 1;
    case 2:
      return 2;
    case 3:
      return jrem(t, 2 * w) <= w ? 0 : 1;
    case 4:
      return jrem(t, 2 * w) <= w ? 0 : 2;
    case 5:
      return jrem(t, 2 * w) <= w ? 1 : 2;
    case 6: {
      const int32_t m = jrem(t, 3 * w);
      return m > 2 * w ? 2 : (m > w ? 1 : 0);
    }
    default:
      return 0;
  }
}

void showColour(cActor* crank, int32_t colour) {
  if (cSprite* s = crank->sprite) s->setCurrentPalette(colour);
  if (cActor* l = crank->linked; l && l->sprite) l->sprite->setCurrentPalette(colour);
}

bool soldierInView() {
  ObjectArray* soldiers = cGame::findActorsByType(cActor::SOLDIER);
  if (!soldiers) return false;
  for (int32_t i = 0; i < soldiers->length; ++i)
    if (cActor* s = actors::elementAs<cActor>(soldiers, i); s && cActor::isInView(s)) return true;
  return false;
}

// The ready crank: the hero close, facing it, level with it, out of power
// mode and on the ground may grab it; whether the hero is in reach.
bool offerGrab(cActor* crank, cActor* hero) {
  if (hero->standingOn == crank) return false;
  const Box c = boxOf(crank), h = boxOf(hero);
  const int32_t gap = hero->facing ? jsub(h.left, c.right) : jsub(c.left, h.right);
  if (gap >= kReach || !cActor::isFacingActor(hero, crank) || !(jadd(c.top, 10) < hero->y) ||
      !(hero->y < jadd(c.bottom, 30)) || cActor::heroPowerMode != 0 || !hero->onGround)
    return false;
  cGame::struggleActive = 1;
  if (!cGame::isKeyPressed(GK_ACTION)) return true;
  cActor::setAnim(hero, kHeroGrab);
  cActor::updateBoxes(hero);
  if (hero->facing)
    cActor::snapHeroToActor(crank, 0, 0, cActor::SNAP_RIGHT, cActor::SNAP_LEFT);
  else
    cActor::snapHeroToActor(crank, 0, 0, cActor::SNAP_LEFT, cActor::SNAP_RIGHT);
  crank->aiState = 2;
  cActor::releaseChild(crank);
  cActor::setLinked(hero, crank);
  return true;
}

// The time since the last press or decay step; whether the action key was
// pressed this frame (a press within the window gains the meter).
bool pressStep() {
  cActor::crankTime = jadd(cActor::crankTime, cGame::frameTime);
  if (cGame::isKeyPressed(GK_ACTION)) {
    if (cActor::crankTime <= kPressWindowMs) cActor::crankMeter = jadd(cActor::crankMeter, kPressGain);
    cActor::crankTime = 0;
    return true;
  }
  return false;
}

// A decay step when the window has passed without a press; whether one ran.
bool decayStep() {
  if (cActor::crankTime <= kPressWindowMs) return false;
  cActor::crankTime = 0;
  cActor::crankMeter = jsub(cActor::crankMeter, kDecay);
  return true;
}

}  // namespace

void cGameMechanismServices::updateCrank(cActor* crank) {
  if (!nullCheck(crank)) return;
  cActor* hero = cGame::player;
  if (!hero) return;
  const int32_t heroAnim = hero->anim;
  if (heroAnim == kHeroHurt) {
    crank->aiState = 1;
    return;
  }
  if (cActor::isGuardAnim(heroAnim) && heroAnim != kHeroFirstStrike) return;
  cGame::handlePlatformContact(crank, false, false, false, true, 0);
  if (heroAnim >= 11 && heroAnim <= 14) {
    if (crank->aiState != 6 && crank->aiState != 7) {
      cActor::releaseChild(crank);
      cActor::releaseChild(hero);
      cActor::setLinked(hero, nullptr);
      crank->aiState = 0;
    }
    return;
  }
  if (soldierInView()) {
    cActor::releaseChild(crank);
    return;
  }
  switch (crank->aiState) {
    case 0: {
      crank->timer = 0;
      cActor::setAnim(crank, 0);
      crank->aiState = 1;
      cActor::crankMeter = kStartMeter;
      cActor::crankTime = 0;
      const int32_t id = param(crank, 9);
      if (id > 0) {
        crank->linkedId = id;
        crank->linked = cGame::findActorById(id);
      }
      break;
    }
    case 1:
      crank->timer = jadd(crank->timer, 1);
      cActor::crankColour = colourOf(param(crank, 8), crank->timer);
      showColour(crank, cActor::crankColour);
      if (offerGrab(crank, hero)) break;
      cActor::releaseChild(crank);
      cGame::hintVisible = false;
      cGame::struggleActive = 0;
      break;
    case 2:
      if (heroAnim == kHeroHolding && cGame::isKeyPressed(GK_ACTION)) {
        cActor::setAnim(crank, 1);
        cActor::setAnim(hero, kHeroPhase1);
        crank->aiState = 4;
      }
      break;
    case 4:
      if (pressStep()) {
        if (cActor::crankMeter >= kPhase2Meter) {
          cActor::setAnim(crank, 2);
          cActor::setAnim(hero, kHeroPhase2);
          crank->aiState = 5;
        }
      } else if (decayStep() && cActor::crankMeter < 0) {
        cActor::setAnim(hero, kHeroHolding);
        crank->aiState = 2;
        cActor::setAnim(crank, 0);
        cActor::crankMeter = kStartMeter;
      }
      break;
    case 5:
      if (pressStep()) {
        if (cActor::crankMeter > 99) {
          cGame::playSfx(kDoneSound, 1);
          cActor::setAnim(crank, 3);
          if (cActor* l = crank->linked) cActor::setAnim(l, 3);
          cActor::setAnim(hero, kHeroDone);
          cActor::scatterPickups(crank);
          crank->aiState = 6;
        }
      } else if (decayStep() && cActor::crankMeter < kPhase2Meter) {
        cActor::setAnim(crank, 1);
        cActor::setAnim(hero, kHeroPhase1);
        crank->aiState = 4;
        cActor::crankMeter = kFallBackMeter;
      }
      break;
    case 6:
      if (cActor::isAnimFinished(crank)) {
        cActor::setAnim(crank, 4);
        crank->aiState = 7;
      }
      break;
    case 7:
      cGame::removeActor(crank);
      break;
    default:
      break;
  }
}

void cActor::scatterPickups(cActor* crank) {
  if (!nullCheck(crank)) return;
  const int32_t colour = crankColour;
  int32_t n = param(crank, 7);
  if (cGame::gameMode == 0) {
    const int32_t d = cGame::difficulty;
    if (colour == 1) {
      if (d == 1) n = n / 2;
      else if (d == 2) n = n / 4;
    } else if (colour == 0) {
      if (d == 1) n = jadd(n, n / 2);
      else if (d == 2) n = jmul(n, 2);
    }
  }
  if (n <= 0) return;
  for (int32_t i = 0; i < n; ++i) {
    cActor* p = spawn(crank, DROPPED_PICKUP, kPickupSlot, colour, kPickupLayer);
    if (!p) return;
    p->flags |= kFlagAlwaysActive;
    java_util_Random* r = cGame::random();
    int32_t r1 = 0, r2 = 0;
    if (nullCheck(r)) {
      r1 = r->nextInt();
      r2 = r->nextInt();
    }
    // Java's |r| keeps the smallest int negative, and so its remainders.
    const int32_t d = jrem(jabs(r1), 360);
    const int32_t s = jadd(jrem(jabs(r2), kMinSpeed), kMinSpeed);
    p->vx = jmul(s, FixedMath::cos(d)) >> 8;
    p->vy = jneg(jmul(s, FixedMath::cos(jsub(64, d))) >> 8);
    p->aiState = kScatteredState;
    setLinked(p, crank);
    p->x = jsub(jsub(crank->x, p->vx >> 8), 8);
    p->y = jsub(jsub(crank->y, p->vy >> 8), 40);
    IntArray* data = IntArray::newArray(3);
    if (data) {
      IntArray::set(data, 0, kPickupHealth);
      IntArray::set(data, 1, kDroppedNotice);
      IntArray::set(data, 2, kFullScale);
    }
    p->data = data;
    cGame::addActor(p);
    lastSpawned = nullptr;
  }
}
