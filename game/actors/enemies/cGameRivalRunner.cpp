// The rival as a running companion (actor type 118 on every level but 6):
// it follows the actor of its parameter 7 along that actor's route, waits
// once it has stood on another actor long enough, turns on the enemy that
// struck it last (refs[0], set by the patrol soldier's strike) and strikes
// back, and can be worn down; with its health gone the level is failed.
// Its aiState is its state:
//
//   0 start: shown, always updated, the actor to follow found (parameter 8
//     not 0: at that actor's height)
//   1 decide: the count on another actor, the attacker run at or struck
//   2 follow the linked actor (cActor::moveToLinked)
//   3 strike (animation 2)
//   4 wait until the scene's animation 13 has played out
//   5 hurt (animation 3, set by the attacker)
//   6 caught (animation 12): a point of health every second frame
//   7 the level is failed
//
// Animations 4, 12, 13 and 38 are set from outside (cut-scenes, scripts);
// the rival only reacts to them.
#include "game/actors/ActorSupport.h"
#include "game/actors/enemies/EnemySupport.h"
#include "game/actors/cActor.h"
#include "game/flow/GameConstants.h"
#include "game/flow/cGame.h"
#include "runtime/core/Log.h"

using actors::jabs;
using actors::jadd;
using actors::jshl;
using actors::jsub;
using enemies::param;

namespace {

enum : int32_t {
  kStart = 0,
  kDecide = 1,
  kFollow = 2,
  kStrike = 3,
  kWait = 4,
  kHurt = 5,
  kCaught = 6,
  kFailed = 7,
};

// Animations.
constexpr int32_t kStand = 0, kRun = 1, kStrikeAnim = 2, kWaitAnim = 4, kCaughtAnim = 12,
                  kWaitEnd = 13, kFall = 17, kHeld = 38;

constexpr int32_t kRunSpeed = 5632;  // 22 pixels a frame
constexpr int32_t kStrikeReach = 50;
constexpr int32_t kRideUpdates = 15;  // a second on another actor: then it waits
constexpr int32_t kFullHealth = 200;

// The enemy that struck the rival last (refs[0]), or null.
cActor* attacker(cActor* r) {
  ObjectArray* refs = r->refs;
  if (!refs || refs->length < 1) return nullptr;
  return actors::elementAs<cActor>(refs, 0);
}

void start(cActor* r) {
  r->flags = (r->flags & ~cActor::kFlagHidden) | cActor::kFlagAlwaysActive;
  const int32_t follow = param(r, 7);
  if (!r->linked && follow != 0) {
    r->linked = cGame::findActorById(follow);
    if (!r->linked) {
      Log::print("cGame::updateRivalRunner: rival %d: no actor has id %d; it follows no one",
                 int32_t{r->id}, follow);
    } else if (param(r, 8) != 0) {
      r->y = r->linked->y;
      r->fx = jshl(r->x, 8);
      r->fy = jshl(r->y, 8);
    }
  }
  if (r->anim == kWaitAnim) r->frame = 0;
  cActor::setAIState(r, kDecide);
}

void decide(cActor* r) {
  if (r->standingOn) {
    const int32_t before = r->timer;
    r->timer = jadd(before, 1);
    if (before > kRideUpdates) {
      cActor::setAIStateAnim(r, kWait, kWaitAnim);
      r->timer = 0;
    }
    return;
  }
  if (r->anim == kHeld) return;
  cActor* enemy = attacker(r);
  if (!enemy) {
    cActor::setAIState(r, kFollow);
    return;
  }
  const int32_t dx = jsub(r->x, enemy->x);
  if (jabs(dx) >= kStrikeReach) {
    r->vx = dx > 0 ? -kRunSpeed : kRunSpeed;
    cActor::setAnim(r, kRun);
  } else {
    cActor::setAIStateAnim(r, kStrike, kStrikeAnim);
    r->vx = 0;
    r->vy = 0;
  }
}

void follow(cActor* r) {
  if (r->anim == kWaitAnim) {
    cActor::setAIState(r, kWait);
    return;
  }
  if (r->anim == kCaughtAnim) {
    cActor::setAIState(r, kCaught);
    r->health = kFullHealth;
    return;
  }
  if (!r->linked) {
    r->vx = 0;
    r->vy = 0;
    cActor::setAIStateAnim(r, kDecide, kStand);
    return;
  }
  cActor::moveToLinked(r, true, true);
  if (r->vx > 0) r->facing = false;
  if (r->vx < 0) r->facing = true;
  cActor::setAnim(r, r->vx != 0 ? kRun : kStand);
}

void hurt(cActor* r) {
  if (r->animEnded) {
    if (r->health > 0)
      cActor::setAIStateAnim(r, kDecide, kStand);
    else
      cActor::setAIStateAnim(r, kFailed, kFall);
  }
  cActor* enemy = attacker(r);
  if (enemy && !r->standingOn) r->facing = enemy->x < r->x;
}

void caught(cActor* r) {
  if ((cGame::stateFrames & 1) == 0) r->health = jsub(r->health, 1);
  if (r->health <= 0)
    cActor::setAIStateAnim(r, kFailed, kFall);
  else if (r->anim != kCaughtAnim)
    cActor::setAIStateAnim(r, kDecide, kStand);
}

}  // namespace

void cGameEnemyServices::updateRivalRunner(cActor* r) {
  if (!nullCheck(r)) return;
  if (cGame::isCutsceneActive()) {
    r->vx = 0;
    r->vy = 0;
    return;
  }
  cActor::updateBoxes(r);
  switch (r->aiState) {
    case kStart:
      start(r);
      break;
    case kDecide:
      decide(r);
      break;
    case kFollow:
      follow(r);
      break;
    case kStrike:
      if (r->animEnded) cActor::setAIStateAnim(r, kDecide, kStand);
      break;
    case kWait:
      if (r->animEnded && r->anim == kWaitEnd) cActor::setAIStateAnim(r, kDecide, kStand);
      break;
    case kHurt:
      hurt(r);
      break;
    case kCaught:
      caught(r);
      break;
    case kFailed:
      // The level-failed entry: the sounds stopped, its music, the
      // animations frozen, the keys cleared. The actor pass and the rest of
      // the play frame keep this first switch of the frame.
      cGame::setGameState(GS_LEVEL_FAILED);
      break;
    default:
      break;
  }
}
