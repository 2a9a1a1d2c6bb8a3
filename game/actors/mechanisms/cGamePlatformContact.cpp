// Platform contact: how the hero (always cGame::player) meets one solid
// mechanism this frame, called by that mechanism after it has moved itself.
// The hero may land on its top and ride it, catch its top edge from a jump
// and hang there, hop up beside a tall side, be held out of its sides, be
// squeezed or made to crouch under it, or be knocked below it.
//
// cActor::carrying (heroAttached) is set while the hero stands on or hangs
// from the platform; cActor::grabbedPlatform is the platform the hero hops
// up beside; cActor::heroSqueezeBounds (heroBounds) is the hero's free space
// for the frame, which solid contacts only ever shrink.
//
// Two rules keep the contact from outliving its platform: a grabbed
// platform is let go at any platform's call once the hop is plainly over
// (the hero on the ground, or in none of the wall states), and a platform
// that was removed or hidden no longer supports the hero.
#include "game/actors/ActorSupport.h"
#include "game/actors/cActor.h"
#include "game/flow/cGame.h"

using actors::jadd;
using actors::jsub;

namespace {

constexpr int32_t kFeetZone = 40;     // the landing zone above the hero's feet
constexpr int32_t kReachX = 24;       // the edge catch's and the hop's side reach
constexpr int32_t kReachY = 20;
constexpr int32_t kHopLift = 4608;    // 18 pixels a frame up
constexpr int32_t kHopGravity = 768;
constexpr int32_t kLanding = 26, kHanging = 27, kClimbingUp = 29, kCatchingEdge = 30;
constexpr int32_t kRunning = 1, kFalling = 24, kHoppingUp = 9;
constexpr int32_t kCrouchingDown = 11, kCrouched = 12, kDying = 186;

struct Box {
  int32_t left = 0, top = 0, right = 0, bottom = 0;
  bool valid = false;
};

Box boxOf(IntArray* b) {
  Box r;
  if (!b || b->length < 4) return r;
  r.left = IntArray::get(b, 0);
  r.top = IntArray::get(b, 1);
  r.right = IntArray::get(b, 2);
  r.bottom = IntArray::get(b, 3);
  r.valid = true;
  return r;
}

// cActor::rectsIntersect's rule on boxes held here; a missing box overlaps
// nothing (a removed actor has none).
bool overlaps(const Box& a, const Box& b) {
  if (!a.valid || !b.valid) return false;
  if (a.left > b.right || a.right < b.left || a.top > b.bottom || a.bottom < b.top) return false;
  if (a.left == a.right && a.top == a.bottom) return false;
  if (b.left == b.right && b.top == b.bottom) return false;
  return true;
}

int32_t centreX(const Box& b) { return jadd(b.left, b.right) >> 1; }

bool isWallState(int32_t anim) { return anim == 4 || anim == kHoppingUp || anim == 71; }

bool isFinisherAnim(int32_t anim) { return anim == 136 || anim == 194 || anim == 195 || anim == 265; }

// The hero is beside the platform on the side it faces from: facing right
// and left of it, or facing left and right of it.
bool isOutsideFacedSide(const cActor* hero, const Box& p) {
  return hero->facing ? hero->x > p.right : hero->x < p.left;
}

// The fall-damage check of a landing or an edge catch: true when a fall of
// 16 tiles or more has left the hero dead.
bool diedOfFall(cActor* hero) {
  return cActor::isHeroFallingAnim(hero) && cGame::sendCrushDamage(hero) && hero->health <= 0;
}

void attach(cActor* platform, cActor* hero) {
  platform->carrying = true;
  hero->standingOn = platform;
}

// The hero carried on the platform's top.
void ride(cActor* hero, const cActor* platform, const Box& p) {
  hero->y = jadd(p.top, 1);
  hero->vx = jadd(hero->vx, platform->vx);
  hero->vy = platform->vy;
}

// Steps 8.1-9: the platform the hero is already attached to or hops beside.
void keepContact(cActor* platform, cActor* hero, bool canStand) {
  if (cActor::grabbedPlatform != platform) {
    if (!platform->carrying || cActor::grabbedPlatform) return;
    const Box p = boxOf(platform->collisionBox);
    if (canStand && overlaps(boxOf(hero->collisionBox), p)) {
      if (!hero->standingOn) {
        hero->standingOn = platform;
        if (hero->vy > 0) cActor::setAnim(hero, kLanding);
      }
      if (hero->anim == kFalling) cActor::setAnim(hero, kLanding);
      ride(hero, platform, p);
      cActor::narrowHeroBounds(-1, -1, -1, hero->y);
      return;
    }
    platform->carrying = false;
    if (hero->standingOn == platform) {
      if (cActor::isGuardAnim(hero->anim)) cActor::stopHeroY(hero);
      cActor::lastPlatform = platform;
      hero->standingOn = nullptr;
    }
    return;
  }

  // Hopping up beside this platform.
  if (hero->anim == kHoppingUp) hero->ay = kHopGravity;
  if (hero->onGround || !isWallState(hero->anim)) {
    cActor::grabbedPlatform = nullptr;
    if (hero->vx != 0) cActor::actAsSolid(platform, false, true);
    return;
  }
  const Box h = boxOf(hero->collisionBox), p = boxOf(platform->collisionBox);
  const Box reach{jsub(h.left, kReachX), h.top, jadd(h.right, kReachX), jsub(h.bottom, kReachY), true};
  if (!overlaps(reach, p) || p.top > h.top) {
    cActor::grabbedPlatform = nullptr;  // the edge is caught on a later frame
    return;
  }
  hero->vx = platform->vx;
  if (jadd(h.left, h.right) >= jadd(p.left, p.right))
    cActor::narrowHeroBounds(p.right, -1, -1, -1);
  else
    cActor::narrowHeroBounds(-1, -1, p.left, -1);
}

}  // namespace

void cGameMechanismServices::releaseLostPlatform() {
  cActor* hero = cGame::player;
  if (!hero) return;
  auto lost = [](const cActor* a) {
    return a && (a->collisionBox == nullptr || (a->flags & cActor::kFlagHidden) != 0);
  };
  if (cActor* on = hero->standingOn; lost(on)) {
    on->carrying = false;
    hero->standingOn = nullptr;
  }
  if (lost(cActor::grabbedPlatform)) cActor::grabbedPlatform = nullptr;
}

void cGameMechanismServices::handlePlatformContact(cActor* platform, bool canStand, bool canGrab,
                                                   bool canHop, bool solidSides,
                                                   int32_t standMargin) {
  cActor* hero = cGame::player;
  if (!nullCheck(platform) || !hero) return;
  releaseLostPlatform();
  if (cActor* grabbed = cActor::grabbedPlatform;
      grabbed && grabbed != platform && (hero->onGround || !isWallState(hero->anim)))
    cActor::grabbedPlatform = nullptr;

  // 1. Standing on another actor that still holds the hero: only this
  // platform's sides can act.
  if (cActor* on = hero->standingOn;
      on && on != platform && overlaps(boxOf(hero->collisionBox), boxOf(on->collisionBox)))
    canStand = canGrab = canHop = false;

  // 2. Hanging from or climbing up an edge: carried by that platform alone.
  if (hero->anim == kHanging || hero->anim == kClimbingUp) {
    const bool facedSide = hero->facing ? hero->x > platform->x : hero->x < platform->x;
    if (platform->carrying && facedSide) {
      hero->vx = jadd(hero->vx, platform->vx);
      hero->vy = platform->vy;
      hero->y = jadd(boxOf(platform->collisionBox).top, 1);
    }
    return;
  }

  // 3.
  cActor::updateBoxes(hero);
  cActor::updateBoxes(platform);
  if (platform->carrying || cActor::grabbedPlatform) {
    keepContact(platform, hero, canStand);
    return;
  }
  const Box h = boxOf(hero->collisionBox), p = boxOf(platform->collisionBox);

  // 4. Landing on the top.
  const Box feet{h.left, jsub(h.bottom, kFeetZone), h.right, h.bottom, h.valid};
  if (canStand && overlaps(feet, p) && jadd(p.top, standMargin) >= feet.top && p.top <= h.bottom) {
    if (diedOfFall(hero)) return;
    attach(platform, hero);
    if (hero->vy != 0 && !cActor::isGuardAnim(hero->anim)) cActor::setAnim(hero, kLanding);
    ride(hero, platform, p);
    return;
  }

  // 5. Catching the top edge.
  const Box reach{jsub(h.left, kReachX), jsub(h.top, kReachY), jadd(h.right, kReachX),
                  jsub(h.bottom, kReachY), h.valid};
  if (canGrab && (hero->vx != 0 || cActor::isAirborneAnim(hero->anim)) && overlaps(reach, p) &&
      reach.top <= p.top && p.top <= reach.bottom && isOutsideFacedSide(hero, p)) {
    if (diedOfFall(hero)) return;
    attach(platform, hero);
    if (h.top >= p.top)
      cActor::setAnimOnFeet(hero, kHanging);
    else
      cActor::setAnim(hero, kCatchingEdge);
    constexpr int32_t kLeftTop = cActor::SNAP_LEFT | cActor::SNAP_TOP;
    constexpr int32_t kRightTop = cActor::SNAP_RIGHT | cActor::SNAP_TOP;
    if (hero->facing)
      cActor::snapHeroToActor(platform, 0, 0, kRightTop, kLeftTop);
    else
      cActor::snapHeroToActor(platform, 0, 0, kLeftTop, kRightTop);
    cActor::stopHero(hero);
    return;
  }

  // 6. Hopping up a tall side.
  const Box side{reach.left, h.top, reach.right, reach.bottom, h.valid};
  if (overlaps(side, p) && p.top <= h.top && canHop && hero->vx != 0 &&
      (hero->anim == kRunning || cActor::isAirborneAnim(hero->anim)) &&
      isOutsideFacedSide(hero, p)) {
    cActor::setAnim(hero, kHoppingUp);
    if (hero->facing)
      cActor::snapHeroToActor(platform, 0, 0, cActor::SNAP_RIGHT, cActor::SNAP_LEFT);
    else
      cActor::snapHeroToActor(platform, 0, 0, cActor::SNAP_LEFT, cActor::SNAP_RIGHT);
    cActor::grabbedPlatform = platform;
    hero->vx = platform->vx;
    hero->vy = jsub(platform->vy, kHopLift);
    return;
  }

  // 7. Solid sides.
  if (!solidSides) return;
  const int32_t before = centreX(h);
  const bool facingIn = hero->facing ? hero->x >= p.right : hero->x <= p.left;
  const bool pushOut = cActor::isGuardAnim(hero->anim) ||
                       (hero->anim == kCrouchingDown && platform->vy == 0 && facingIn);
  cActor::actAsSolid(platform, false, pushOut);
  const int32_t after = centreX(boxOf(hero->collisionBox));
  const Box moved = boxOf(platform->collisionBox);
  if (after > before)
    cActor::narrowHeroBounds(moved.right, -1, -1, -1);
  else if (after < before)
    cActor::narrowHeroBounds(-1, -1, moved.left, -1);
}

void cGameMechanismServices::handlePlatformContactDefault(cActor* platform, bool canStand,
                                                          bool canGrab, bool canHop,
                                                          bool solidSides) {
  handlePlatformContact(platform, canStand, canGrab, canHop, solidSides, 0);
}

void cActorMechanismServices::crushOrCarryHero(cActor* platform, bool squeezeCheck,
                                               bool duckAllowed, bool underCheck,
                                               bool forceCrouch) {
  cActor* hero = cGame::player;
  if (!nullCheck(platform) || !hero) return;
  cActor::updateBoxes(hero);
  const Box h = boxOf(hero->collisionBox), p = boxOf(platform->collisionBox);
  const Box bounds = boxOf(cActor::heroSqueezeBounds);
  const bool touching = overlaps(h, p) || (p.valid && h.valid && (jadd(p.right, 1) == h.left ||
                                                                  jsub(p.left, 1) == h.right));

  // 2. Squeezed: no room left across or up and down. A squeezed hero is
  // dead; nothing below may turn it into a crouch.
  if (squeezeCheck && touching && bounds.valid &&
      (jsub(bounds.right, bounds.left) <= jsub(h.right, h.left) ||
       jsub(bounds.bottom, bounds.top) <= jsub(h.bottom, h.top))) {
    cActor::setAnimOnFeet(hero, kDying);
    return;
  }

  // 3. Only a hero standing on its floor under the platform.
  if (!duckAllowed && !underCheck) return;
  const int32_t middle = jadd(h.top, h.bottom) >> 1;
  const int32_t centre = centreX(h);
  const int32_t lastCentre = jsub(centre, hero->vx >> 8);
  const bool under = overlaps(h, p) && p.top <= middle && p.bottom >= h.top &&
                     bounds.valid && h.bottom >= bounds.bottom && p.left < centre &&
                     centre < p.right && p.left <= lastCentre && lastCentre <= p.right;
  if (!under) return;

  // 4-6.
  if (duckAllowed && (hero->anim == kCrouched || hero->anim == kCrouchingDown)) {
    if ((hero->x < p.left || hero->x > p.right) && p.bottom > middle)
      cActor::pushHeroOut(platform);
    else if (hero->anim == kCrouched)
      cActor::setAnimCentred(hero, kDying);
  } else if (forceCrouch || !duckAllowed) {
    if (platform->vy >= 0) cActor::setAnim(hero, kCrouchingDown);
  } else {
    cActor::setAnimCentred(hero, kDying);
  }
}

void cActorMechanismServices::crushOrCarryHeroDefault(cActor* platform, bool squeezeCheck,
                                                      bool under) {
  crushOrCarryHero(platform, squeezeCheck, under, under, true);
}

bool cActorMechanismServices::pushHeroBelow(cActor* platform) {
  cActor* hero = cGame::player;
  if (!nullCheck(platform) || !hero) return false;
  cActor::updateBoxes(platform);
  cActor::updateBoxes(hero);
  const Box h = boxOf(hero->collisionBox), p = boxOf(platform->collisionBox);
  if (!overlaps(h, p) || !(cActor::isAirborneAnim(hero->anim) || isFinisherAnim(hero->anim)))
    return false;
  hero->y = jadd(hero->y, jadd(jsub(p.bottom, h.top), 1));
  cActor::updateBoxes(hero);
  return true;
}
