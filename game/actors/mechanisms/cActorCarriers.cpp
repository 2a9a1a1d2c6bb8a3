// The carriers: the hook carrier (type 81), which the hero catches in the
// air and rides to its destination (and, for some, back), and the hanging
// carrier (type 109), which it catches and rides one way, then climbs off.
// Both wait until the switch of their route is on (the linked actor's own
// linked actor outputs 1 in its data element 0), move on the linked route
// (vertically: cActor::moveToLinkedEx on y only), keep the hero with them
// through its y speed and drop it with its falling animation 24.
//
// The hook carrier's aiState: 0 set-up, 1 waiting, 4 hooking, 2 carrying,
// 6 travelling alone, 3 arrived, 7 waiting at the destination, 8
// returning. Level parameters: 7 the first node (8 non-zero: the carrier
// starts there), 9 the anchor kept in refs[0] (its chain's top), 10 = 1 the
// hero drops off on arrival, 11 non-zero the carrier returns.
//
// The hanging carrier's aiState: 0 set-up, 1 waiting, 4 grip, 2 carrying,
// 3 arrived, 5 done; data[0] counts the frames in the current state.
// Parameter 7 is its first node.
//
// The hero's side of the states (79, 80, 82-84, 157) is
// hero/cActorHeroHeld.cpp.
#include "game/actors/ActorSupport.h"
#include "game/actors/cActor.h"
#include "game/actors/mechanisms/MechanismServices.h"
#include "game/flow/GameConstants.h"
#include "game/flow/cGame.h"

using actors::jadd;
using actors::jsub;
using actors::param;

namespace {

constexpr int32_t kHeroHooked = 79, kHeroHanging = 80, kHeroCarriedDown = 82, kHeroCarriedUp = 83,
                  kHeroClimbingOff = 84, kHeroHangingOn = 157, kHeroFalling = 24, kHeroLetGo = 209;
constexpr int32_t kAnchorBelow = cActor::SNAP_HCENTRE | cActor::SNAP_BOTTOM;  // 0x44
constexpr int32_t kHeroTop = cActor::SNAP_TOP;                                // 0x10
constexpr int32_t kGripFrames = 4, kDropFrames = 25;

bool isCarriedAnim(int32_t anim) {
  return anim == kHeroHooked || anim == kHeroHanging || anim == kHeroCarriedDown ||
         anim == kHeroCarriedUp;
}

// An airborne hero whose box meets the carrier's, with the route's switch on.
bool heroCatches(cActor* carrier, cActor* hero) {
  return !hero->onGround && cActor::rectsIntersect(hero->collisionBox, carrier->collisionBox) &&
         cActor::isLinkedSwitchOn(carrier);
}

// The hook's small vertical wobble while the hero catches it.
void wobble(cActor* hero) { hero->vy = (cGame::stateFrames & 1) == 0 ? -1 : 1; }

cActor* actorOfParam(cActor* a, int32_t i) {
  const int32_t id = param(a, i);
  return id == -1 ? nullptr : cGame::findActorById(id);
}

void setUpHook(cActor* carrier) {
  cActor* first = actorOfParam(carrier, 7);
  if (first && param(carrier, 8) != 0) {
    carrier->fx = first->fx;
    carrier->fy = first->fy;
    carrier->x = first->x;
    carrier->y = first->y;
  }
  cActor::setLinked(carrier, first);
  cActor* anchor = actorOfParam(carrier, 9);
  if (ObjectArray* refs = carrier->refs; refs && refs->length > 0) ObjectArray::set(refs, 0, anchor);
  if (anchor) {
    anchor->fx = carrier->fx;
    anchor->x = carrier->x;
  }
  carrier->aiState = 1;
}

bool moveAlong(cActor* carrier) { return cActor::moveToLinkedStep(carrier, false, true, true); }

// The frame counter of the hanging carrier (data[0]); a carrier without
// data gets its counter.
IntArray* counterOf(cActor* carrier) {
  IntArray* d = carrier->data;
  if (!d || d->length < 1) {
    d = IntArray::newArray(1);
    carrier->data = d;
  }
  return d;
}

}  // namespace

bool cActor::isLinkedSwitchOn(cActor* carrier) {
  if (!nullCheck(carrier)) return false;
  cActor* node = carrier->linked;
  cActor* control = node ? node->linked : nullptr;
  if (!control) return false;
  IntArray* d = control->data;
  return d && d->length > 0 && IntArray::get(d, 0) == 1;
}

bool cActor::moveToLinkedStep(cActor* carrier, bool useX, bool useY, bool stopAtNode) {
  return moveToLinkedEx(carrier, useX, useY, stopAtNode, false);
}

void cActorMechanismServices::updateHookCarrier(cActor* carrier) {
  if (!nullCheck(carrier)) return;
  cActor* hero = cGame::player;
  if (!hero) return;
  switch (carrier->aiState) {
    case 0:
      setUpHook(carrier);
      break;
    case 1:
      if (hero->anim != kHeroHooked && hero->anim != kHeroHanging && heroCatches(carrier, hero)) {
        cActor::setAnim(hero, kHeroHooked);
        cActor::stopHero(hero);
        wobble(hero);
        cActor::snapHeroToActor(carrier, 0, 0, kAnchorBelow, kHeroTop);
        cActor::setAnim(carrier, 1);
        carrier->aiState = 4;
      }
      break;
    case 4:
      wobble(hero);
      if (cActor::isAnimFinished(carrier)) {
        if (cActor* node = carrier->linked; node && node->linked) carrier->aiState = 2;
        cActor::setAnim(carrier, 0);
      }
      break;
    case 2:
      if (moveAlong(carrier)) {
        cActor::setAnim(carrier, 1);
        carrier->aiState = 3;
        if (param(carrier, 10) == 1) {
          cActor::setAnim(hero, kHeroFalling);
          cActor::fallStartY = hero->y;
          cActor::stopHero(hero);
        } else {
          cActor::setAnim(hero, kHeroHanging);
          cActor::updateBoxes(hero);
          cActor::updateBoxes(carrier);
          cActor::snapHeroToActor(carrier, 0, 0, kAnchorBelow, kHeroTop);
          hero->y = jsub(hero->y, 4);
          cActor::stopHero(hero);
        }
      } else if (hero->anim == kHeroLetGo || hero->anim == kHeroFalling) {
        carrier->aiState = 6;
      } else {
        hero->vy = carrier->vy;
      }
      break;
    case 6:
      if (moveAlong(carrier)) carrier->aiState = 3;
      break;
    case 3:
      if (cActor::isAnimFinished(carrier)) {
        cActor::setAnim(carrier, 0);
        carrier->aiState = param(carrier, 11) != 0 ? 7 : 1;
      }
      break;
    case 7:
      if (hero->anim != kHeroHanging || hero->vx != 0) carrier->aiState = 8;
      break;
    case 8:
      // The return goes on along the route as the outward leg does.
      if (moveAlong(carrier)) {
        carrier->aiState = 1;
        if (isCarriedAnim(hero->anim)) cActor::setAnim(hero, kHeroFalling);
      } else if (isCarriedAnim(hero->anim)) {
        hero->vy = carrier->vy;
      }
      break;
    default:
      break;
  }
}

void cActorMechanismServices::updateHangingCarrier(cActor* carrier) {
  if (!nullCheck(carrier)) return;
  cActor* hero = cGame::player;
  if (!hero) return;
  IntArray* counter = counterOf(carrier);
  if (!counter) return;
  const int32_t frames = jadd(IntArray::get(counter, 0), 1);
  IntArray::set(counter, 0, frames);
  switch (carrier->aiState) {
    case 0:
      cActor::setLinked(carrier, actorOfParam(carrier, 7));
      carrier->aiState = 1;
      break;
    case 1:
      if (heroCatches(carrier, hero)) {
        cActor::setAnim(hero, kHeroHangingOn);
        cActor::stopHero(hero);
        cActor::snapHeroToActor(carrier, 0, 0, kAnchorBelow, kHeroTop);
        carrier->aiState = 4;
        IntArray::set(counter, 0, 0);
      }
      break;
    case 4:
      if (frames >= kGripFrames) {
        if (cActor* node = carrier->linked; node && node->linked) {
          carrier->aiState = 2;
          IntArray::set(counter, 0, 0);
        }
      }
      break;
    case 2:
      if (cActor::moveToLinked(carrier, false, true)) {
        carrier->aiState = 3;
        IntArray::set(counter, 0, 0);
        cActor::stopHero(hero);
      } else {
        hero->vy = carrier->vy;
      }
      break;
    case 3:
      if (hero->anim != kHeroHangingOn) {
        carrier->aiState = 5;
        break;
      }
      if (cGame::isKeyPressed(GK_1)) {
        hero->facing = true;
        cActor::setAnim(hero, kHeroClimbingOff);
      } else if (cGame::isKeyPressed(GK_3)) {
        hero->facing = false;
        cActor::setAnim(hero, kHeroClimbingOff);
      }
      if (frames > kDropFrames) {
        carrier->aiState = 5;
        IntArray::set(counter, 0, 0);
        cActor::setAnim(hero, kHeroFalling);
        cActor::fallStartY = hero->y;
      }
      break;
    default:
      break;
  }
}
