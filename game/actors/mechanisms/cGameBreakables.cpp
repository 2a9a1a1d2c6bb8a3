// The breakable block (type 92): a solid block the hero stands on, hangs
// from and hops up beside, broken by the hero's power strike (power mode
// 1), by a charging elite soldier (136), by any actor of type 123 and, in
// animation 3, by the actor of id parameter 7 touching it.
//
// Its animation is its state: 0 and 10 intact, 1 breaking (the break sound
// on its frame 1) then 2 broken; 3 intact, also broken by the linked
// actor, 4 breaking then 5 broken; 7 smashed by a charger then 12; 9 then
// 10. A strike that breaks a block ends the power mode at once
// (cActor::heroPowerTime 0). A block whose top lies under a solid tile
// (12 or more) can be neither stood on nor caught by its edge.
//
// The elite soldier's fields, by their roles: cActor::hitCount is its
// smash count (alias smashCount), cActor::eliteValueC the distance slid
// after a ram (alias slideDistance), cActor::eliteFlagB the stop at a lift
// or a wall (alias touchingLift).
#include "game/actors/ActorSupport.h"
#include "game/actors/cActor.h"
#include "game/flow/cGame.h"

using actors::elementAs;
using actors::jadd;
using actors::param;

namespace {

constexpr int32_t kBreakSound = 36;
constexpr int32_t kSmasherType = 123;
constexpr int32_t kFirstTileAbove = 12;  // a tile of this value or more over the top: no standing

// The breakable's animations.
constexpr int32_t kIntact = 0, kBreaking = 1, kBroken = 2, kIntactLinked = 3, kBreakingLinked = 4,
                  kBrokenLinked = 5, kSmashed = 7, kForming = 9, kIntactAgain = 10,
                  kSmashedDone = 12;

// The elite soldier's animations that meet a block.
constexpr int32_t kEliteGuard = 0, kEliteWalk = 1, kEliteCharge = 3, kEliteRam = 24;
constexpr int32_t kLinkedRemoved = 17;

// The first actor of `type` in the display lists, its boxes recomputed;
// null when none is drawn.
cActor* firstDrawn(int32_t type) {
  cActor* a = elementAs<cActor>(cGame::findActorsByType(type), 0);
  if (a) cActor::updateBoxes(a);
  return a;
}

bool touches(cActor* a, cActor* breakable) {
  return a && cActor::rectsIntersect(a->collisionBox, breakable->collisionBox);
}

// A type-123 actor or a charging elite soldier smashes the block; a
// walking soldier stops at it as at a wall.
void smash(cActor* breakable) {
  if (cActor* smasher = firstDrawn(kSmasherType); touches(smasher, breakable)) {
    cActor::setAnim(breakable, kSmashed);
    cGame::playSfx(kBreakSound, 1);
  }
  cActor* elite = firstDrawn(cActor::ELITE_SOLDIER);
  if (!touches(elite, breakable)) return;
  if (elite->anim == kEliteCharge) {
    elite->hitCount = jadd(elite->hitCount, 1);
    cActor::setAnim(breakable, kSmashed);
    cActor::setAnim(elite, kEliteRam);
    elite->eliteValueC = 0;
    elite->eliteFlagB = false;
  } else if (elite->anim == kEliteWalk) {
    cActor::setAnim(elite, kEliteGuard);
    elite->eliteFlagB = true;
  }
}

// The hero in power mode 1 strikes the block: its attack box is not empty
// and overlaps the block.
bool isPowerStruck(cActor* breakable, cActor* hero) {
  if (!hero || cActor::heroPowerMode != 1) return false;
  IntArray* strike = hero->attackBox;
  if (!strike || strike->length < 4 || IntArray::get(strike, 0) == IntArray::get(strike, 2)) return false;
  return cActor::rectsIntersect(strike, breakable->collisionBox);
}

// The break sound as the breaking animation enters its frame 1.
void breakingStep(cActor* breakable, int32_t brokenAnim) {
  if (breakable->frame == 1 && breakable->frameTimer == 0) cGame::playSfx(kBreakSound, 1);
  if (cActor::isAnimFinished(breakable)) cActor::setAnim(breakable, brokenAnim);
}

// The actor of id parameter 7 (none for ids of 0 and less: spawned actors
// carry -1).
cActor* linkedBreaker(const cActor* breakable) {
  const int32_t id = param(breakable, 7);
  return id > 0 ? cGame::findActorById(id) : nullptr;
}

// The tile over the middle of the top edge leaves room to stand.
bool hasRoomAbove(const cActor* breakable) {
  IntArray* b = breakable->collisionBox;
  if (!b || b->length < 4) return false;
  const int32_t column = jadd(IntArray::get(b, 0), IntArray::get(b, 2)) / 2 / cActor::kTile;
  const int32_t row = IntArray::get(b, 1) / cActor::kTile - 1;
  return cGame::getCollisionCell(column, row) < kFirstTileAbove;
}

}  // namespace

void cGameMechanismServices::updateBreakable(cActor* breakable) {
  if (!nullCheck(breakable)) return;
  cActor* hero = cGame::player;
  if (breakable->anim != kSmashed) smash(breakable);

  switch (breakable->anim) {
    case kIntact:
    case kIntactAgain:
      if (isPowerStruck(breakable, hero)) {
        cActor::setAnim(breakable, kBreaking);
        cActor::heroPowerTime = 0;
      }
      break;
    case kBreaking:
      breakingStep(breakable, kBroken);
      break;
    case kBreakingLinked:
      breakingStep(breakable, kBrokenLinked);
      break;
    case kIntactLinked: {
      cActor* linked = linkedBreaker(breakable);
      if (isPowerStruck(breakable, hero) || touches(linked, breakable)) {
        cActor::setAnim(breakable, kBreakingLinked);
        if (linked) {
          cActor::setAnim(linked, kLinkedRemoved);
          cGame::removeActor(linked);
        }
        cActor::heroPowerTime = 0;
      }
      break;
    }
    case kSmashed:
      if (cActor::isAnimFinished(breakable)) cActor::setAnim(breakable, kSmashedDone);
      break;
    case kForming:
      if (cActor::isAnimFinished(breakable)) cActor::setAnim(breakable, kIntactAgain);
      break;
    default:
      break;
  }

  const bool room = hasRoomAbove(breakable);
  cGame::handlePlatformContactDefault(breakable, room, room, true, true);
}
