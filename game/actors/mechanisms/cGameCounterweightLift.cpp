// The counterweight lift (type 135): a vertical lift that rides its route
// (level parameter 7 names its first node) once, in one of two set-ups
// chosen by its start animation:
//   6  the counterweight start: it waits until its counterweight (refs[0],
//      level parameter 8) shows animation 4, then carries it along; when
//      the counterweight leaves animation 4 on the way the lift stops;
//   9  the creature-guarded start: it travels at once, but halts while more
//      than one mount creature (140) is awake in the draw list, and goes
//      on when none is left.
// Level parameters 9 and 10 name its two weights (refs[1], refs[2]), whose
// chains its painter draws. The hero can stand on it and is held out of
// its sides. A lift whose counterweight or route is not in the level waits.
//
// aiState / animation: 0 start (6 or 9); 1 descending with the
// counterweight (7); 2 stopped on the way (8, then back to 0 with 6);
// 3 arrived with the counterweight (8, then 6); 4 travelling (10);
// 5 halted by creatures (10); 6 arrived, creature-guarded (11, then 9).
#include "game/actors/ActorSupport.h"
#include "game/actors/cActor.h"
#include "game/actors/mechanisms/MechanismServices.h"
#include "game/flow/cGame.h"

using actors::jadd;
using actors::param;

namespace {

constexpr int32_t kCounterweightStart = 6, kDescending = 7, kHalted = 8, kGuardedStart = 9,
                  kTravelling = 10, kArrived = 11;
constexpr int32_t kWeightReady = 4, kWeightDown = 1, kWeightArrived = 38;
constexpr int32_t kMaxCarriedFall = 7680;  // 30 pixels a frame

bool hasBox(IntArray* b) { return b && b->length >= 4; }

void stop(cActor* a) {
  a->vx = 0;
  a->vy = 0;
}

cActor* refAt(cActor* lift, int32_t i) {
  ObjectArray* refs = lift->refs;
  return refs && i < refs->length ? actors::elementAs<cActor>(refs, i) : nullptr;
}

// The route's first node from parameter 7 and the empty related slots from
// parameters 8-10, each while it is missing (an id of 0 names nothing).
void lookUp(cActor* lift) {
  if (!lift->linked && param(lift, 7) != 0) lift->linked = cGame::findActorById(param(lift, 7));
  ObjectArray* refs = lift->refs;
  if (!refs) return;
  for (int32_t i = 0; i < 3 && i < refs->length; ++i) {
    const int32_t id = param(lift, 8 + i);
    if (ObjectArray::get(refs, i) == nullptr && id != 0)
      ObjectArray::set(refs, i, cGame::findActorById(id));
  }
}

// A hero caught below the lift's bottom while overlapping it is put on top.
void liftCaughtHero(cActor* lift, cActor* hero) {
  IntArray* l = lift->collisionBox;
  IntArray* h = hero->collisionBox;
  if (hasBox(l) && hasBox(h) && IntArray::get(l, 3) < hero->y && cActor::rectsIntersect(h, l))
    hero->y = IntArray::get(l, 1);
  cActor::collideWithTiles(hero);
}

int32_t awakeCreatures() { return cActor::countListed(cGame::findActorsByType(cActor::MOUNT_CREATURE)); }

// The counterweight start (state 0, animation 6).
void waitForTheWeight(cActor* lift, cActor* weight) {
  if (!weight) return;  // not in the level (yet): wait
  if (weight->anim == kWeightReady) {
    cActor::setAIStateAnim(lift, 1, kDescending);
    weight->standingOn = lift;
    cActor::snapToActor(lift, 0, 0, cActor::SNAP_TOP, cActor::SNAP_BOTTOM, lift, weight);
  } else if (weight->anim == kWeightDown) {
    lift->aiState = 3;
    cActor::setAIStateAnim(weight, 2, 0);
    weight->standingOn = nullptr;
    stop(lift);
  }
}

// State 1; false when the lift arrived this frame (no contact then).
bool descend(cActor* lift, cActor* weight, cActor* hero) {
  if (!weight || !lift->linked) {  // its counterweight or route is gone: wait
    stop(lift);
    return true;
  }
  if (cActor::moveToLinked(lift, false, true)) {
    cActor::setAIStateAnim(lift, 3, kHalted);
    cActor::setAIStateAnim(weight, 1, kWeightArrived);
    weight->standingOn = nullptr;
    stop(lift);
    weight->vy = 0;
    return false;
  }
  if (hero && !lift->carrying && !hero->onGround) {
    hero->vy = jadd(hero->vy, lift->vy);
    if (hero->vy > kMaxCarriedFall) {
      hero->vy = kMaxCarriedFall;
      hero->ay = 0;
    }
  }
  weight->vy = lift->vy;
  if (weight->anim != kWeightReady) {
    cActor::setAIStateAnim(lift, 2, kHalted);
    lift->vy = 0;
    weight->vy = 0;
    if (hero) hero->vy = 0;
  }
  return true;
}

// State 4; false when the creatures halt it this frame (no contact then).
bool travel(cActor* lift) {
  if (awakeCreatures() > 1) {
    stop(lift);
    lift->aiState = 5;
    return false;
  }
  if (lift->linked && cActor::moveToLinked(lift, false, true)) {
    cActor::setAIStateAnim(lift, 6, kArrived);
    stop(lift);
  }
  return true;
}

// States 3 and 6: at the end of the arrival animation the lift rests.
void rest(cActor* lift, int32_t restAnim) {
  if (!cActor::isAnimFinished(lift)) return;
  lift->flags &= ~cActor::kFlagAlwaysActive;
  cActor::setAnim(lift, restAnim);
}

}  // namespace

int32_t cActorMechanismServices::countListed(ObjectArray* list) {
  if (!list) return 0;
  for (int32_t i = 0; i < list->length; ++i)
    if (ObjectArray::get(list, i) == nullptr) return i;
  return list->length;
}

void cGameMechanismServices::updateCounterweightLift(cActor* lift) {
  if (!nullCheck(lift)) return;
  cActor* hero = cGame::player;
  lookUp(lift);
  cActor* weight = refAt(lift, 0);
  const int32_t state = lift->aiState;
  if (hero && (state == 0 || state == 1 || state == 2 || state == 5)) liftCaughtHero(lift, hero);
  bool contact = true;
  switch (state) {
    case 0:
      lift->flags = (lift->flags & ~cActor::kFlagHidden) | cActor::kFlagAlwaysActive;
      if (lift->anim == kCounterweightStart)
        waitForTheWeight(lift, weight);
      else if (lift->anim == kGuardedStart)
        cActor::setAIStateAnim(lift, 4, kTravelling);
      break;
    case 1:
      contact = descend(lift, weight, hero);
      break;
    case 2:
      if (cActor::isAnimFinished(lift)) cActor::setAIStateAnim(lift, 0, kCounterweightStart);
      break;
    case 3:
      rest(lift, kCounterweightStart);
      break;
    case 4:
      contact = travel(lift);
      break;
    case 5:
      if (awakeCreatures() == 0) lift->aiState = 4;
      break;
    case 6:
      rest(lift, kGuardedStart);
      break;
    default:
      break;
  }
  if (contact) cGame::handlePlatformContact(lift, true, false, false, true, 0);
}
