// The objects the hero moves by hand: the pushable crate (type 21) and the
// push block on its rail (133).
//
// The crate: a hero that walks up to it facing it, as its push mode
// (parameter 7) allows, kicks it (hero animation 156, the crate its linked
// actor; the kick's end sets the crate going, hero/cActorHeroPushing.cpp).
// It slides with friction, stops at a wall and flush at its stopper (the
// actor of id parameter 8, cActor::linked), falls where it has no floor,
// and carries the hero; its top edge can be caught on one frame in 15
// (cActor::timer counts them).
//
// The push block: grabbed (hero animation 229) from its side, then held
// (aiState 2) and pushed (231) or pulled (232) with the hero at a tile a
// third of a second, never past its rail end (the actor of id parameter 9)
// nor to where the hero would lose its floor; a block switch puts it into
// switching (aiState 3, animation 2). Once both actors of ids parameters 7
// and 8 (cActor::refs) show animation 3 the puzzle is solved: the block
// rests (aiState 1, animation 0) as a platform. Animation 3 stops it.
#include "game/actors/ActorSupport.h"
#include "game/actors/cActor.h"
#include "game/actors/mechanisms/MechanismServices.h"
#include "game/flow/GameConstants.h"
#include "game/flow/cGame.h"

using actors::elementAs;
using actors::jabs;
using actors::jadd;
using actors::jsub;
using actors::param;

namespace {

constexpr int32_t kTile = cActor::kTile;
constexpr int32_t kFriction = 1536;
constexpr int32_t kGravity = 2304;
constexpr int32_t kFloor = 10;
constexpr int32_t kEdgePulse = 15;  // the frames per second
constexpr int32_t kGrabbedClearLevel = 7;
constexpr int32_t kKicking = 156;
constexpr int32_t kKickReach = 32, kKickStand = 122;
constexpr int32_t kAboveTop = 10, kBelowBottom = 30;

constexpr int32_t kGrabReach = 45, kGrabStand = 38;
constexpr int32_t kGrabbing = 229, kHolding = 230, kPushing = 231, kPulling = 232;
constexpr int32_t kHurt = 44, kWeakened = 185, kDying = 186;
constexpr int32_t kPushSpeed = 1024;
constexpr int32_t kCameraLead = 266, kCameraSpeed = 25;

// The push block's animations and states.
constexpr int32_t kSolved = 0, kFinished = 3;
constexpr int32_t kIdle = 0, kResting = 1, kHeld = 2, kSwitching = 3;

struct Box {
  int32_t left = 0, top = 0, right = 0, bottom = 0;
  bool valid = false;
  int32_t middleX() const { return jadd(left, right) >> 1; }
};

Box boxOf(IntArray* b) {
  if (!b || b->length < 4) return {};
  return {IntArray::get(b, 0), IntArray::get(b, 1), IntArray::get(b, 2), IntArray::get(b, 3), true};
}

// The boxes overlap; an actor without boxes (removed) meets nothing.
bool overlaps(const cActor* a, const cActor* b) {
  return a->collisionBox && b->collisionBox && cActor::rectsIntersect(a->collisionBox, b->collisionBox);
}

// The gap between the hero's front and the object's near side.
int32_t gapTo(const cActor* hero, const Box& h, const Box& o) {
  return hero->facing ? jsub(h.left, o.right) : jsub(o.left, h.right);
}

// The hero's feet lie between 10 pixels under the object's top and 30
// under its bottom.
bool atHeight(const cActor* hero, const Box& o) {
  return jadd(o.top, kAboveTop) < hero->y && hero->y < jadd(o.bottom, kBelowBottom);
}

// An actor of id parameter i (ids above 0 only).
cActor* actorOfParam(const cActor* a, int32_t i) {
  const int32_t id = param(a, i);
  return id > 0 ? cGame::findActorById(id) : nullptr;
}

// Falls where the tile under the middle of its bottom is no floor, and
// lands on the floor it reaches.
void fallOrLand(cActor* a) {
  const Box b = boxOf(a->collisionBox);
  if (!b.valid) return;
  if (cGame::getCollisionCell(b.middleX() / kTile, jadd(b.bottom, 1) / kTile) < kFloor)
    a->ay = kGravity;
  else if (a->vy != 0)
    cActor::landOnTiles(a, kFloor, a->aiState, a->anim);
}

bool kickAllowed(const cActor* crate, const cActor* hero) {
  switch (param(crate, 7)) {
    case 0:
      return cGame::isKeyPressed(GK_ACTION);
    case 1:
      return !hero->facing;
    case 2:
      return hero->facing;
    case 3:
      return true;
    default:
      return false;
  }
}

void startKick(cActor* crate, cActor* hero) {
  if (hero->standingOn == crate) return;
  const Box h = boxOf(hero->collisionBox), c = boxOf(crate->collisionBox);
  if (!h.valid || !c.valid) return;
  if (gapTo(hero, h, c) >= kKickReach || !cActor::isFacingActor(hero, crate) || !atHeight(hero, c) ||
      hero->anim == kKicking || crate->vx != 0 || cActor::isGuardAnim(hero->anim) ||
      !kickAllowed(crate, hero))
    return;
  cActor::dropToGround(hero);
  hero->x = hero->facing ? jadd(c.right, kKickStand) : jsub(c.left, kKickStand);
  hero->vx = 0;
  cActor::setAnim(hero, kKicking);
  cActor::setLinked(hero, crate);
}

void crateContact(cActor* crate, cActor* hero) {
  crate->timer = jadd(crate->timer, 1);
  if (crate->timer >= kEdgePulse) {
    cGame::handlePlatformContact(crate, true, true, false, true, 0);
    crate->timer = 0;
    return;
  }
  if (cGame::level != kGrabbedClearLevel) {
    cGame::handlePlatformContact(crate, true, false, false, true, 0);
    return;
  }
  cActor* grabbed = cActor::grabbedPlatform;
  cActor::grabbedPlatform = nullptr;
  cGame::handlePlatformContact(crate, true, false, false, true, 0);
  if (hero->standingOn != crate && cActor::grabbedPlatform != crate) cActor::grabbedPlatform = grabbed;
}

// A crate that its last move took into the wall tile ahead (at most one
// move of a kick, less than a tile) is put back flush against it.
void keepOutOfWall(cActor* crate, bool right) {
  const Box c = boxOf(crate->collisionBox);
  if (!c.valid) return;
  if (right) {
    const int32_t wallLeft = jadd(c.right, 1) / kTile * kTile;
    if (c.right >= wallLeft) crate->x = jsub(crate->x, jadd(jsub(c.right, wallLeft), 1));
  } else {
    const int32_t wallRight = jsub(c.left, 1) / kTile * kTile + kTile - 1;
    if (c.left <= wallRight) crate->x = jadd(crate->x, jadd(jsub(wallRight, c.left), 1));
  }
  cActor::updateBoxes(crate);
}

// Flush against the stopper's side, stopped.
void keepOutOfStopper(cActor* crate) {
  if (!crate->linked) {
    crate->linkedId = param(crate, 8);
    crate->linked = actorOfParam(crate, 8);
  }
  cActor* stopper = crate->linked;
  if (!stopper || !overlaps(crate, stopper)) return;
  const Box s = boxOf(stopper->collisionBox), c = boxOf(crate->collisionBox);
  if (s.middleX() < crate->x)
    crate->x = jadd(s.right, jsub(crate->x, c.left));
  else
    crate->x = jadd(s.left, jsub(crate->x, c.right));
  crate->ax = 0;
  crate->vx = 0;
}

void setBothVx(cActor* hero, cActor* block, int32_t vx) {
  hero->vx = vx;
  block->vx = vx;
}

// The collision tile under the hero's left (right) foot.
int32_t floorUnderFoot(const Box& h, bool right) {
  return cGame::getCollisionCell((right ? h.right : h.left) / kTile, jadd(h.bottom, 1) / kTile);
}

void grabBlock(cActor* block, cActor* hero) {
  if (block->anim != 1 || hero->standingOn == block) return;
  const Box h = boxOf(hero->collisionBox), b = boxOf(block->collisionBox);
  if (!h.valid || !b.valid) return;
  if (gapTo(hero, h, b) >= kGrabReach || !cActor::isFacingActor(hero, block) || !atHeight(hero, b))
    return;
  cActor::stopHero(hero);
  hero->y = b.bottom;
  hero->x = hero->facing ? jadd(b.right, kGrabStand) : jsub(b.left, kGrabStand);
  cActor::setAnim(hero, kGrabbing);
  block->aiState = kHeld;
}

bool puzzleSolved(cActor* block) {
  ObjectArray* refs = block->refs;
  if (!refs || refs->length < 2) return false;
  cActor* a = elementAs<cActor>(refs, 0);
  cActor* b = elementAs<cActor>(refs, 1);
  return a && b && a->anim == 3 && b->anim == 3;
}

// The hero works the held block along its rail.
void moveHeld(cActor* block, cActor* hero) {
  if (hero->anim != kGrabbing) cGame::requestCamera(jsub(hero->x, kCameraLead), cGame::cameraY, kCameraSpeed, 0, 1);
  cActor* railEnd = block->linked;
  if (!railEnd) return;
  const bool atEnd = overlaps(block, railEnd);
  const Box h = boxOf(hero->collisionBox);
  if (cGame::isKeyHeld(GK_DIR_LEFT)) {
    if (atEnd && railEnd->x < block->x) {
      setBothVx(hero, block, 0);
      cActor::setAnim(hero, kHolding);
    } else {
      cActor::setAnim(hero, kPulling);
      setBothVx(hero, block, -kPushSpeed);
      if (floorUnderFoot(h, false) < kFloor) setBothVx(hero, block, 0);
    }
  } else if (!cGame::isKeyHeld(GK_DIR_RIGHT)) {
    setBothVx(hero, block, 0);
    hero->vy = 0;
    block->vy = 0;
    cActor::setAnim(hero, kHolding);
  } else if (atEnd && block->x < railEnd->x) {
    setBothVx(hero, block, 0);
    cActor::setAnim(hero, kHolding);
  } else {
    cActor::setAnim(hero, kPushing);
    setBothVx(hero, block, kPushSpeed);
    if (floorUnderFoot(h, true) < kFloor) setBothVx(hero, block, 0);
  }
}

void holdBlock(cActor* block, cActor* hero) {
  cActor::dropToGround(hero);
  hero->facing = false;
  if (hero->anim == kHurt || hero->anim == kWeakened) {
    block->aiState = kIdle;
    block->vx = 0;
    cActor::stopHero(hero);
  } else if (block->anim == kSolved) {
    block->aiState = kResting;
    block->vx = 0;
  } else if (puzzleSolved(block)) {
    cActor::setAIStateAnim(block, kResting, kSolved);
    cActor::setAnim(hero, 0);
    setBothVx(hero, block, 0);
  } else {
    moveHeld(block, hero);
  }
}

// The empty partner slots and the rail end, from parameters 7-9.
void findPartners(cActor* block) {
  if (ObjectArray* refs = block->refs) {
    for (int32_t i = 0; i < 2 && i < refs->length; ++i)
      if (!ObjectArray::get(refs, i)) ObjectArray::set(refs, i, actorOfParam(block, 7 + i));
  }
  if (!block->linked) {
    block->linkedId = param(block, 9);
    block->linked = actorOfParam(block, 9);
  }
}

}  // namespace

void cGameMechanismServices::updatePushableCrate(cActor* crate) {
  if (!nullCheck(crate)) return;
  cActor* hero = cGame::player;
  if (!hero) return;
  cActor::updateBoxes(crate);
  startKick(crate, hero);
  if (jabs(crate->vx) < kFriction) {
    crate->vx = 0;
    crate->ax = 0;
  } else {
    crate->ax = crate->vx > 0 ? -kFriction : kFriction;
  }
  // Stopped at a wall, the friction's pull of this frame goes too: it would
  // set the crate moving back off the wall. The frame's move may have taken
  // it into the wall: it stops flush with it.
  const int32_t moving = crate->vx;
  if (cActor::isBlockedAhead(crate, crate)) {
    crate->ax = 0;
    keepOutOfWall(crate, moving > 0);
  }
  crateContact(crate, hero);
  fallOrLand(crate);
  keepOutOfStopper(crate);
}

void cGameMechanismServices::updatePushBlock(cActor* block) {
  if (!nullCheck(block)) return;
  cActor* hero = cGame::player;
  if (!hero || block->anim == kFinished || hero->anim == kDying) return;
  cActor::updateBoxes(block);
  findPartners(block);
  switch (block->aiState) {
    case kIdle:
      grabBlock(block, hero);
      break;
    case kResting:
      if (block->anim == 1) block->aiState = kHeld;
      cGame::handlePlatformContactDefault(block, true, false, false, true);
      break;
    case kHeld:
      holdBlock(block, hero);
      break;
    case kSwitching:
      setBothVx(hero, block, 0);
      cActor::setAnim(hero, kHolding);
      if (cActor::isAnimFinished(block)) cActor::setAIStateAnim(block, kHeld, 1);
      break;
    default:
      break;
  }
  fallOrLand(block);
}
