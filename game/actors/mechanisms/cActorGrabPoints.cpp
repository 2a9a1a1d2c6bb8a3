// The four small mechanisms that catch or throw the hero in mid-air: the
// grab point (type 9) an airborne hero grabs and swings on, the swing target
// (type 15) a swinging hero lets go at, the hang bar (type 95) a falling hero
// catches, and the springboard (type 107) that throws a hero landing on it.
// Each sets the hero's position, speeds and animation; the hero's own states
// (hero/cActorHeroSwing.cpp) take over from there.
//
// Grab point: set-up value1 is its kind (level parameter 8: 1 hangs, 48;
// any other swings, 50), linkedId its linked actor (parameter 10).
// Swing target: its attack box is the catch area; the flip flag says which
// way it throws (clear: it faces right and throws toward smaller x).
// Hang bar: the animation picks the catch (0 facing right, 1 facing left:
// the drop 85; 2, 3: the hang 178; 4: the swing round 192).
// Springboard: animation 0 waits, 1 throws.
#include <cstdint>

#include "game/actors/ActorSupport.h"
#include "game/actors/cActor.h"
#include "game/flow/cGame.h"
#include "runtime/core/Log.h"

using actors::jdiv;
using actors::jmul;
using actors::jshl;
using actors::jsub;

namespace {

constexpr int32_t kGrabHang = 48, kGrabSwing = 50, kGrabJumpOff = 51, kGrabExit = 53, kCrouch = 19;
constexpr int32_t kSwingHang = 117, kSwingLaunch = 103, kSwingFlightGrow = 104,
                  kSwingFlightShrink = 105;
constexpr int32_t kSwingHangFrames = 45, kSwingLaunchSpeed = 5632, kSwingFlightFrames = 14;
constexpr int32_t kBarDrop = 85, kBarDive = 89, kBarLaunchEnd = 87, kBarHang = 178,
                  kBarSwing = 192;
constexpr int32_t kBarAlign = cActor::SNAP_BOTTOM | cActor::SNAP_HCENTRE, kHeroAlign = cActor::SNAP_TOP;
constexpr int32_t kSpringSpeedY = -19200, kSpringSpeedX = 15, kSpringSound = 21, kHeroThrown = 16;

bool overlaps(IntArray* a, IntArray* b) { return a && b && cActor::rectsIntersect(a, b); }

bool touchesHero(cActor* a, cActor* hero) { return overlaps(a->collisionBox, hero->collisionBox); }

void placeAt(cActor* a, int32_t x, int32_t y) {
  a->x = x;
  a->y = y;
  a->fx = jshl(x, 8);
  a->fy = jshl(y, 8);
}

void moveUp(cActor* a, int32_t dy) { placeAt(a, a->x, jsub(a->y, dy)); }

// An airborne hero that may catch a bar: not diving (89) and not just off
// the launch (87).
bool canCatchBar(cActor* hero) {
  return cActor::isAirborneAnim(hero->anim) && hero->anim != kBarDive &&
         hero->prevAnim != kBarLaunchEnd;
}

}  // namespace

void cActorMechanismServices::updateGrabPoint(cActor* point) {
  if (!nullCheck(point) || (point->anim != 0 && point->anim != 1)) return;
  cActor* hero = cGame::player;
  if (!hero) return;
  const bool touching = touchesHero(point, hero);
  const bool hangs = point->value1 == 1;
  // A hero that has just left a swing (50, the exit 53, or the jump off
  // 51, whose flight 52 starts where the swing hung) is not caught again.
  const int32_t prev = hero->prevAnim;
  if ((cActor::isAirborneAnim(hero->anim) || hero->anim == kCrouch) && touching &&
      prev != kGrabSwing && prev != kGrabJumpOff && prev != kGrabExit) {
    cGame::clearKeys();
    cActor::heroInput = 0;
    placeAt(hero, point->x, point->y);
    hero->vx = 0;
    hero->vy = 0;
    cActor::setAnim(hero, hangs ? kGrabHang : kGrabSwing);
  }
  if (hangs && touching) {
    cActor::grabPointRelease = 1;
    if (!point->linked && point->linkedId > 0) point->linked = cGame::findActorById(point->linkedId);
  }
}

void cActorMechanismServices::updateSwingTarget(cActor* target) {
  if (!nullCheck(target) || target->anim < 7 || target->anim > 9) return;
  cActor* hero = cGame::player;
  if (!hero) return;
  const int32_t a = hero->anim;
  if (!(a == 55 || (a >= 62 && a <= 66))) return;
  if (!overlaps(hero->collisionBox, target->attackBox)) return;
  if (!cActor::heroLeapRequest) {
    hero->vx = 0;
    hero->vy = 0;
    cActor::setAnim(hero, kSwingHang);
    hero->timer = 0;
    hero->stateCounter = kSwingHangFrames;
    return;
  }
  const int32_t gx = cActor::swingGoalX, gy = cActor::swingGoalY;
  if (gx == 0 && gy == 0) {
    cActor::setAnim(hero, kSwingLaunch);
    hero->vx = target->facing ? kSwingLaunchSpeed : -kSwingLaunchSpeed;
    return;
  }
  hero->vx = jdiv(jmul(jsub(gx, hero->x), 256), kSwingFlightFrames);
  hero->vy = jdiv(jmul(jsub(gy, hero->y), 256), kSwingFlightFrames);
  const int32_t goalScale = cActor::swingGoalScale;
  const bool shrinking = goalScale < hero->scale;
  hero->targetScale = goalScale;
  hero->spriteScale = goalScale;  // scaleFrom: where the easing starts
  cActor::setAnim(hero, shrinking ? kSwingFlightShrink : kSwingFlightGrow);
}

void cActorMechanismServices::updateHangBar(cActor* bar) {
  if (!nullCheck(bar)) return;
  cActor* hero = cGame::player;
  if (cActor* anchor = bar->linked) {
    cActor::updateBoxes(anchor);
    cActor::snapToActor(bar, 0, 0, kBarAlign, kHeroAlign, anchor, bar);
  }
  if (!hero) return;
  if (hero->linked == bar && hero->anim != kBarHang) cActor::setLinked(hero, nullptr);
  const int32_t anim = bar->anim;
  if (anim == 2 || anim == 3) {
    if (canCatchBar(hero) && touchesHero(bar, hero)) {
      cActor::setAnimOnFeet(hero, kBarHang);
      cActor::stopHero(hero);
      cActor::snapHeroToActor(bar, 0, 0, kBarAlign, kHeroAlign);
      moveUp(hero, 7);
      cActor::setLinked(hero, bar);
    }
  } else if (anim == 4) {
    if (cActor::isAirborneAnim(hero->anim) && hero->anim != kBarSwing &&
        hero->prevAnim != kBarSwing && touchesHero(bar, hero)) {
      cActor::setAnim(hero, kBarSwing);
      cActor::stopHero(hero);
      cActor::snapHeroToActor(bar, 0, 0, kBarAlign, kHeroAlign);
    }
  } else if (anim == 0 || anim == 1) {
    const bool allowed = anim == 0 ? !hero->facing : hero->facing;
    if (allowed && canCatchBar(hero) && touchesHero(bar, hero)) {
      Log::print("hang bar %d: caught", bar->id);
      cActor::setAnimOnFeet(hero, kBarDrop);
      if (cActor* on = hero->standingOn) {
        on->carrying = false;
        hero->standingOn = nullptr;
      }
      cActor::stopHero(hero);
      cActor::updateBoxes(hero);
      cActor::snapHeroToActor(bar, 0, 0, kBarAlign, kHeroAlign);
      moveUp(hero, 4);
    }
  }
}

void cActorMechanismServices::updateSpringboard(cActor* board) {
  if (!nullCheck(board)) return;
  cActor* hero = cGame::player;
  if (board->anim == 0 && hero && touchesHero(board, hero) && hero->vy > 0) {
    IntArray* b = board->collisionBox;
    const int32_t left = IntArray::get(b, 0), top = IntArray::get(b, 1), right = IntArray::get(b, 2);
    if (hero->x > left && hero->x < right) {
      hero->vy = kSpringSpeedY;
      hero->vx = kSpringSpeedX;
      if (cActor::jumpDirection == -1) cActor::jumpDirection = hero->facing ? 2 : 1;
      cActor::setAnim(board, 1);
      cGame::playSfx(kSpringSound, 1);
      cActor::setAnim(hero, kHeroThrown);
      b = cActor::updateBoxes(board);
      if (b && b->length >= 4) {
        const int32_t l = IntArray::get(b, 0), t = IntArray::get(b, 1), r = IntArray::get(b, 2);
        placeAt(hero, l + (r - l) / 2, t + 1);
      } else {
        placeAt(hero, left + (right - left) / 2, top + 1);
      }
    }
  }
  if ((board->anim == 0 || board->anim == 1) && cActor::isAnimFinished(board))
    cActor::setAnim(board, 0);
}
