// The rival (118) while the boss drives it (its aiState 500 on; its own
// routine is not run then): it is taken over (500), pushed aside by a
// pillar risen under it (515), knocked down by a satellite (520), waits
// (530), dodges the bouncing boss (540) and walks to the arena's centre
// (550). The boss sets each state; this step only moves within it.
//
// Each call runs a physics step of its own on top of the actor pass's, so
// the rival moves by twice its speed a frame while the boss drives it.
#include "game/actors/enemies/BossSupport.h"
#include "game/flow/DEFG.h"

using actors::jadd;
using actors::jsub;

namespace {

using boss::arena;
using boss::edge;

enum : int32_t {
  kTaken = 500,
  kPushed = 515,
  kDown = 520,
  kWaiting = 530,
  kDodging = 540,
  kToCentre = 550,
};

constexpr int32_t kStand = 0, kWalk = 1;
constexpr int32_t kRivalLevel = 6;
constexpr int32_t kPushSpeed = 1536, kDodgeSpeed = 1536, kWalkSpeed = 768;
constexpr int32_t kNearSide = 120, kNearUp = 75, kNearDown = 120;
constexpr int32_t kSideMargin = 30, kCentreBand = 20;

void takenOver(cActor* r) {
  r->flags = (r->flags & ~cActor::kFlagHidden) | cActor::kFlagAlwaysActive;
  const bool here = cGame::level == kRivalLevel;
  DEFG::bossBounceFrames = here ? 150 : 95;
  DEFG::bossBounceSpeed = here ? 5120 : 3584;
}

void pushed(cActor* r, cActor* b) {
  r->vx = 0;
  for (int32_t k = 0; k < boss::pillarCount(); ++k) {
    cActor* p = boss::pillar(b, k);
    if (p && boss::boxesMeet(p->collisionBox, r->collisionBox)) {
      r->vx = r->facing ? -kPushSpeed : kPushSpeed;
      return;
    }
  }
  cActor::setAIStateAnim(r, kWaiting, kStand);
}

void knockedDown(cActor* r) {
  if (!cActor::isAnimFinished(r)) return;
  cActor::setAnimCentred(r, kStand);
  cActor::setAIState(r, kWaiting);
}

// Stands facing the boss, or walks the way it moves.
void show(cActor* r, cActor* b) {
  if (r->vx == 0) {
    r->facing = r->x > b->x;
    cActor::setAnim(r, kStand);
  } else {
    r->facing = r->vx < 0;
    cActor::setAnim(r, kWalk);
  }
}

// Out of the bouncing boss's way: ahead of it, away; under it from afar
// while it comes down, toward it, to pass beneath.
void dodge(cActor* r, cActor* b) {
  r->vx = 0;
  IntArray* bb = b->collisionBox;
  IntArray* rb = r->collisionBox;
  IntArray* near = IntArray::newArray(4);
  if (!near) return;
  IntArray::set(near, 0, jsub(edge(bb, 0), kNearSide));
  IntArray::set(near, 1, jsub(edge(bb, 1), kNearUp));
  IntArray::set(near, 2, jadd(edge(bb, 2), kNearSide));
  IntArray::set(near, 3, jadd(edge(bb, 3), kNearDown));
  const int32_t cx = jadd(edge(bb, 0), edge(bb, 2)) >> 1;
  const bool aheadRight = b->vx > 0 && edge(rb, 0) > cx;
  const bool aheadLeft = b->vx < 0 && edge(rb, 0) < cx;
  const bool descending = b->vy > 0;
  if (boss::boxesMeet(near, rb)) {
    if (aheadRight) r->vx = kDodgeSpeed;
    else if (aheadLeft) r->vx = -kDodgeSpeed;
  } else if (aheadRight) {
    r->vx = descending ? -kDodgeSpeed : kDodgeSpeed;
  } else if (aheadLeft) {
    r->vx = descending ? kDodgeSpeed : -kDodgeSpeed;
  }
  if (r->x > jsub(arena(boss::kRight), kSideMargin) && r->vx > 0) r->vx = 0;
  if (r->x < jadd(arena(boss::kLeft), kSideMargin) && r->vx < 0) r->vx = 0;
  show(r, b);
}

// To the arena's centre; within 20 pixels of it a walking rival keeps on.
void toCentre(cActor* r, cActor* b) {
  const int32_t c = jadd(arena(boss::kLeft), arena(boss::kRight)) >> 1;
  if (r->x > jadd(c, kCentreBand)) {
    r->vx = -kWalkSpeed;
    r->facing = true;
    cActor::setAnim(r, kWalk);
  } else if (r->x < jsub(c, kCentreBand)) {
    r->vx = kWalkSpeed;
    r->facing = false;
    cActor::setAnim(r, kWalk);
  } else {
    show(r, b);
  }
}

}  // namespace

void cActorEnemyServices::updateRivalAsBossHelper(cActor* r, cActor* b) {
  if (!nullCheck(r) || !nullCheck(b)) return;
  cActor::updatePhysics(r);
  switch (r->aiState) {
    case kTaken:
      takenOver(r);
      break;
    case kPushed:
      pushed(r, b);
      break;
    case kDown:
      knockedDown(r);
      break;
    case kDodging:
      dodge(r, b);
      break;
    case kToCentre:
      toCentre(r, b);
      break;
    case kWaiting:
    default:
      break;
  }
}
