// The lifts (type 83) and the path platforms (117): vertical and horizontal
// movers on a route of node actors (cActor::moveToLinked), and how each kind
// of body meets the hero after it has moved (the platform contact).
//
// A lift's kind is its start animation: 0/1 plain, 2/3 solid block, 5-8
// ramps and 9/10 plain tops on a station lift, 16-19 touch-started, 20/21
// heavy (only a crouching hero lives under it), 22 the pusher. A path
// platform's body: 16-19 ride-on, 20-23 ceiling block, 24/25 wall block.
//
// The station lift (animations 5-10) stands at its station, the next node
// T's linked actor C, whose output (data 0) is the control. Its wait is
// timed on one clock, cGame::frameCounter, the clock that the route stamps
// a node's wait with (cActor::waitStart, alias stationTimer): it leaves
// after C's wait, or, once the hero has boarded, at the earlier of that and
// 10 frames after the boarding.
#include <algorithm>

#include "game/actors/ActorSupport.h"
#include "game/actors/cActor.h"
#include "game/actors/mechanisms/MechanismServices.h"
#include "game/flow/cGame.h"

using actors::jadd;
using actors::jsub;
using actors::param;

namespace {

constexpr int32_t kTile = 48;
constexpr int32_t kLiftSound = 59;
constexpr int32_t kDying = 186, kBoardingWait = 10;
constexpr int32_t kFps = 15;  // the game's frames per second

struct Box {
  int32_t left = 0, top = 0, right = 0, bottom = 0;
  bool valid = false;
  int32_t middleX() const { return jadd(left, right) >> 1; }
  int32_t middleY() const { return jadd(top, bottom) >> 1; }
};

Box box(IntArray* b) {
  if (!b || b->length < 4) return {};
  return {IntArray::get(b, 0), IntArray::get(b, 1), IntArray::get(b, 2), IntArray::get(b, 3), true};
}

int32_t bound(int32_t i) {
  IntArray* b = cActor::heroSqueezeBounds;
  return b && b->length > i ? IntArray::get(b, i) : (i < 2 ? 0 : 65535);
}

int32_t clampTo(int32_t v, int32_t high) { return v < 0 ? 0 : (v > high ? high : v); }

int32_t cellBelow(int32_t x, const Box& b) {
  return cGame::getCollisionCell(x / kTile, jadd(b.bottom / kTile, 1));
}

void stop(cActor* a) {
  a->vx = 0;
  a->vy = 0;
}

// A control's output, data element 0 (an actor without data outputs 0).
int32_t outputOf(const cActor* control) {
  IntArray* d = control->data;
  return d && d->length > 0 ? IntArray::get(d, 0) : 0;
}

cActor* nextOf(const cActor* a) { return a ? a->linked : nullptr; }

// The station lift's states.
void updateStation(cActor* lift) {
  cActor* target = lift->linked;
  if (!target) {
    stop(lift);
    return;
  }
  cActor* control = target->linked;
  auto move = [lift] { return cActor::moveToLinkedEx(lift, false, true, true, true); };
  const int32_t now = cGame::frameCounter;
  switch (lift->aiState) {
    case 0:
      if (control && outputOf(control) == 1) lift->aiState = 1;
      break;
    case 1:
      if (move()) lift->aiState = 2;
      break;
    case 2: {
      stop(lift);
      if (!control) break;
      const int32_t wait = param(control, 8) * kFps / 1000;
      const int32_t stamp = control->waitStart;
      if (jsub(now, stamp) >= wait) {
        lift->aiState = 4;
      } else if (lift->carrying) {
        lift->timer = now;
        lift->sequenceId = std::min(kBoardingWait, jsub(jadd(wait, stamp), now));
        control->waitStart = jsub(now, wait);
        lift->aiState = 3;
      }
      break;
    }
    case 3:
      if (jsub(now, lift->timer) >= lift->sequenceId) lift->aiState = 4;
      break;
    case 4:
    case 5: {
      const cActor* before = lift->linked;
      if (move() && lift->linked != before) lift->aiState = lift->aiState + 1;
      break;
    }
    case 6:
      stop(lift);
      if (cActor* c = nextOf(lift->linked); c && outputOf(c) == 0) lift->aiState = 0;
      break;
    default:
      break;
  }
}

void moveLift(cActor* lift) {
  const int32_t anim = lift->anim;
  if (anim >= 5 && anim <= 10) {
    updateStation(lift);
    return;
  }
  const bool touchStarted = anim >= 16 && anim <= 19;
  if (touchStarted && lift->aiState == 0) {
    cActor* hero = cGame::player;
    if (hero && cActor::rectsIntersect(hero->collisionBox, lift->attackBox)) lift->aiState = 1;
    return;
  }
  if (!lift->linked) {
    stop(lift);
    return;
  }
  cActor::moveToLinked(lift, false, true);
  if (!touchStarted && lift->vy != 0 && lift->animTicks == 1 && lift->viewDistance < 2)
    cGame::playSfx(kLiftSound, 1);
}

// What stops the contact of both types (`lift`: also the hero's throws).
bool noContact(const cActor* platform, const cActor* hero, bool lift) {
  if (cGame::isCutsceneActive() || platform->viewDistance > 2) return true;
  if (!hero || cActor::isDeadOrHidden(const_cast<cActor*>(hero))) return true;
  return lift && (hero->anim == 85 || hero->anim == 86 || hero->anim == 88);
}

void setAnimMoving(cActor* a, int32_t idle, bool moving) { cActor::setAnim(a, moving ? idle + 1 : idle); }

// The plain top (0/1, 9/10) and the heavy lift (20/21).
void plainContact(cActor* lift, cActor* hero, bool resting, bool heavy) {
  const Box l = box(lift->collisionBox), h = box(hero->collisionBox);
  const bool under = l.top < h.middleY() && (lift->vy > 0 || (lift->vy == 0 && resting));
  cActor::crushOrCarryHero(lift, false, under, true, !heavy);
  const bool freeAbove =
      cGame::getCollisionCell(l.middleX() / kTile, jsub(l.top / kTile, 1)) < 12;
  const int32_t sideMargin = jadd(10, hero->anim == 13 ? 6 : 0);
  const bool sides = hero->anim != kDying && hero->y > jadd(l.top, sideMargin);
  cGame::handlePlatformContactDefault(lift, freeAbove && !heavy, freeAbove && !heavy,
                                      resting && !heavy, sides);
}

// The 45-degree ramps (5-8): the hero stands and rides at the surface.
void rampContact(cActor* lift, cActor* hero, bool resting) {
  const int32_t anim = lift->anim;
  Box l = box(lift->collisionBox);
  const int32_t width = jsub(l.right, l.left);
  const int32_t depth = clampTo(anim == 5 ? jsub(l.right, hero->x) : jsub(hero->x, l.left), width);
  const int32_t surface = jadd(jadd(l.top, depth), 1);
  if (cActor* on = hero->standingOn; on && on != lift && hero->y < surface &&
                                      cActor::rectsIntersect(hero->collisionBox, lift->collisionBox)) {
    on->carrying = false;
    hero->standingOn = nullptr;
  }
  const bool stand = !(lift->carrying && cActor::isAirborneAnim(hero->anim) && hero->y < surface);
  const bool hop = cellBelow(lift->x, l) > 11;
  cGame::handlePlatformContact(lift, stand, false, hop, hero->y > jadd(surface, 10), depth);
  l = box(lift->collisionBox);
  const int32_t ride =
      clampTo(anim <= 6 ? jsub(l.right, hero->x) : jsub(hero->x, l.left), jsub(l.right, l.left));
  if (lift->carrying) {
    hero->y = jadd(hero->y, ride);
    cActor::updateBoxes(hero);
    if (IntArray* b = cActor::heroSqueezeBounds; b && b->length > 3)
      IntArray::set(b, 3, jadd(IntArray::get(b, 3), ride));
  }
  const Box h = box(hero->collisionBox);
  cActor::crushOrCarryHeroDefault(lift, false,
                                 jadd(l.top, ride) < h.top && (lift->vy >= 1 || resting));
}

// The pusher (22): holds the hero out of its sides and squeezes it against
// whatever bounds it on the other side.
void pusherContact(cActor* lift, cActor* hero) {
  const Box l = box(lift->collisionBox);
  Box h = box(hero->collisionBox);
  const bool overlap = cActor::rectsIntersect(hero->collisionBox, lift->collisionBox);
  if (overlap) {
    if (h.middleX() < l.middleX())
      cActor::narrowHeroBounds(-1, -1, l.left, -1);
    else
      cActor::narrowHeroBounds(l.right, -1, -1, -1);
  }
  cActor::crushOrCarryHeroDefault(lift, false, l.top < h.middleY());
  h = box(hero->collisionBox);
  const int32_t minX = bound(0), maxX = bound(2);
  const bool boundElsewhere = (maxX != l.left && jadd(h.right, 1) >= maxX) ||
                              (minX != l.right && minX >= jsub(h.left, 1));
  if (boundElsewhere) {
    const bool beside = overlap || jadd(l.right, 1) == h.left || l.left == jadd(h.right, 1);
    if (beside && hero->standingOn != lift) {
      if (l.middleX() < h.middleX())
        cActor::narrowHeroBounds(l.right, -1, -1, -1);
      else
        cActor::narrowHeroBounds(-1, -1, l.left, -1);
    }
    cActor::crushOrCarryHeroDefault(lift, true, false);
  }
  cGame::handlePlatformContactDefault(lift, true, false, true, true);
}

void liftContact(cActor* lift) {
  cActor* hero = cGame::player;
  if (noContact(lift, hero, true)) return;
  cActor::updateBoxes(lift);
  const Box l = box(lift->collisionBox);
  if (!l.valid) return;
  const int32_t below = cellBelow(l.middleX(), l);
  const bool resting = below > 11 || below == 2;
  const bool moving = lift->vy != 0;
  switch (lift->anim) {
    case 0:
    case 1:
      setAnimMoving(lift, 0, moving);
      plainContact(lift, hero, resting, false);
      break;
    case 20:
    case 21:
      setAnimMoving(lift, 20, moving);
      plainContact(lift, hero, resting, true);
      break;
    case 9:
    case 10:
      plainContact(lift, hero, resting, false);
      break;
    case 2:
    case 3:
      setAnimMoving(lift, 2, moving);
      cActor::actAsSolid(lift, false, true);
      break;
    case 5:
    case 6:
    case 7:
    case 8:
      rampContact(lift, hero, resting);
      break;
    case 16:
    case 17:
    case 18:
    case 19: {
      setAnimMoving(lift, lift->anim <= 17 ? 16 : 18, moving);
      const Box h = box(hero->collisionBox);
      cActor::crushOrCarryHeroDefault(lift, false,
                                     l.top < h.middleY() && (lift->vy >= 1 || resting));
      cActor::actAsSolid(lift, false, false);
      break;
    }
    case 22:
      pusherContact(lift, hero);
      break;
    default:
      break;
  }
}

void pathPlatformContact(cActor* platform) {
  cActor* hero = cGame::player;
  if (noContact(platform, hero, false)) return;
  cActor::updateBoxes(platform);
  const bool moving = platform->vx != 0;
  const int32_t anim = platform->anim;
  if (anim >= 16 && anim <= 23) {
    setAnimMoving(platform, 2 * ((anim - 16) / 2 + 8), moving);
    if (anim <= 19) {
      cGame::handlePlatformContactDefault(platform, true, true, true, true);
    } else {
      cGame::handlePlatformContactDefault(platform, false, false, true, false);
      if (box(platform->collisionBox).bottom < box(hero->collisionBox).middleY())
        cActor::pushHeroBelow(platform);
      cActor::updateBoxes(hero);
      cActor::pushHeroOut(platform);
    }
    cActor::crushOrCarryHeroDefault(platform, true, false);
    return;
  }
  if (anim != 24 && anim != 25) return;
  setAnimMoving(platform, 24, moving);
  cGame::handlePlatformContact(platform, true, true, true, true, 0);
  cActor::crushOrCarryHeroDefault(platform, true, false);
  if (!cActor::isGuardAnim(hero->anim)) cActor::pushHeroOut(platform);
  if (platform->anim != 25 || hero->anim == 27) return;
  const Box h = box(hero->collisionBox);
  const int32_t minX = bound(0), maxX = bound(2);
  if ((minX > 0 && h.left < minX) || (maxX < 65535 && h.right > maxX))
    cActor::setAnimCentred(hero, kDying);
}

}  // namespace

namespace mechanisms {

// The first update of a platform on a route: its first node from level
// parameter 7, and with parameter 8 its y taken from that node.
void linkFirstNode(cActor* platform) {
  if (platform->linked || param(platform, 7) == 0) return;
  cActor* node = cGame::findActorById(param(platform, 7));
  platform->linked = node;
  if (node && param(platform, 8) != 0) {
    platform->y = node->y;
    platform->fy = actors::jshl(node->y, 8);
  }
}

}  // namespace mechanisms

void cGameMechanismServices::updateLift(cActor* lift) {
  if (!nullCheck(lift)) return;
  mechanisms::linkFirstNode(lift);
  const bool path = lift->type == cActor::PATH_PLATFORM;
  if (path) {
    if (lift->linked)
      cActor::moveToLinked(lift, true, false);
    else
      stop(lift);
  } else {
    moveLift(lift);
  }
  if (cActor::powerActive) stop(lift);
  if (path)
    pathPlatformContact(lift);
  else
    liftContact(lift);
}
