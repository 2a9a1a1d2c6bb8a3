// The hero's targeting and its camera focus: the aim-target search of the
// aiming states, the edge stop of the power-mode walks, the ground probe
// under the hero's x, and the focus point the camera is asked to move to
// once a frame (the enemy framed beside the hero, then each axis by the
// hero's state: locked, overridden for one frame, or computed).
#include "engine/sprite/ASprite.h"
#include "engine/sprite/cSprite.h"
#include "game/actors/ActorSupport.h"
#include "game/actors/hero/HeroSupport.h"
#include "game/flow/GameConstants.h"

using actors::elementAs;
using actors::jabs;
using actors::jadd;
using actors::jmul;
using actors::jsub;
using hero::kTile;

namespace {

// Works out where the camera should go for an actor, and holds the aim, step and ground probes
// used beside it. updateHeroFocus looks for an enemy to frame, gets the view's left and top edges
// from focusX and focusY, picks a follow speed and hands all of it to requestCamera. On each axis
// a lock comes before a one-frame override, which comes before the computed value. These helpers
// have side effects: overrides are used up, focusScrollY runs on between calls, and onGround may
// be refreshed.
constexpr int32_t W = cGame::kScreenW;  // 800
constexpr int32_t H = cGame::kScreenH;  // 480
constexpr int32_t V = H - 90;           // the standing eye height
constexpr int32_t kArenaMode = 2;       // cGame::gameMode
constexpr int32_t kFarFramedType = 136; // framed however far off it is
constexpr int32_t kPlatformType = 47;   // the platform the camera leads on
constexpr int32_t kLever = 84;
constexpr int32_t kFollowSpeedStill = 25;
constexpr int32_t kPathSpeed = 50;
constexpr int32_t kShaftStep = 6;
constexpr int32_t kSlowYFrames = 10;

// A missing or short box reads as 0 on every edge.
int32_t edge(IntArray* box, int32_t i) { return box && box->length >= 4 ? IntArray::get(box, i) : 0; }

bool inRange(int32_t v, int32_t lo, int32_t hi) { return v >= lo && v <= hi; }

bool isShaftAnim(int32_t a) { return inRange(a, 235, 238) || a == 263; }

// The collision box, or the frame box where the collision box is empty on
// that axis (left = right, or top = bottom).
int32_t centreX(cActor* a) {
  IntArray* b = a->collisionBox;
  // An empty collision box says nothing about where the actor is, so the frame box stands in for
  // this axis only.
  if (edge(b, 0) == edge(b, 2)) b = a->frameBox;
  return jadd(edge(b, 0), edge(b, 2)) / 2;  // Java's int sum: far boxes wrap
}
int32_t centreY(cActor* a) {
  IntArray* b = a->collisionBox;
  if (edge(b, 1) == edge(b, 3)) b = a->frameBox;
  return jadd(edge(b, 1), edge(b, 3)) / 2;
}

// The x offset of the actor's current animation frame (0 without one).
int32_t frameOffsetX(cActor* a) {
  cSprite* handle = a->sprite;
  ASprite* s = handle ? handle->sprite : nullptr;
  // Both indices are checked before the sprite is asked, since the actor's animation or frame may
  // not exist in it.
  if (!s || a->anim < 0 || a->anim >= s->getAnimCount() || a->frame < 0 ||
      a->frame >= s->getAFrameCount(a->anim))
    return 0;
  return s->getAFrameX(a->anim, a->frame);
}

// The enemy the focus frames: the last actor of the first type of
// cActor::typeGroups that has one, kept when it is near enough (type 136
// always). `left` and `dy` describe that last actor even when it is too
// far off to be kept; `found` says whether there was one.
struct Framed {
  cActor* enemy = nullptr;
  bool found = false;
  bool left = false;  // its x <= the hero's
  int32_t dy = 0;
};

Framed findFramedEnemy(cActor* hero) {
  Framed f;
  IntArray* types = cActor::enemyTypes;
  if (!types) return f;
  // The order of the types is a priority: the first type with a usable actor ends the search.
  for (int32_t t = 0; t < types->length; ++t) {
    ObjectArray* list = cGame::findActorsByType(IntArray::get(types, t));
    if (!list) continue;
    cActor* last = nullptr;
    int32_t lastDx = 0, lastDy = 0;
    for (int32_t i = 0; i < list->length; ++i) {
      cActor* a = elementAs<cActor>(list, i);
      if (!a || (a->flags & cActor::kFlagHidden) != 0 || cActor::isDeadOrHidden(a)) continue;
      if (a->type == 140 && a->anim == 0) continue;
      cActor::updateBoxes(a);
      const int32_t dx = jsub(a->x, hero->x), dy = jsub(a->y, hero->y);
      // An actor at no distance from the hero is passed over. Each later match replaces the
      // earlier one, so the last in the list wins, not the nearest.
      if (cActor::approxDistance(dx, dy) > 0) {
        last = a;
        lastDx = dx;
        lastDy = dy;
      }
    }
    if (!last) continue;
    f.found = true;
    f.left = last->x <= hero->x;
    f.dy = lastDy;
    // Near enough means within 800 across and 480 down, both included.
    if (last->type == kFarFramedType || (jabs(lastDx) <= W && jabs(lastDy) <= H)) f.enemy = last;
    // Stops even when that actor was too far off, so a nearer one of a later type is not
    // considered.
    break;
  }
  return f;
}

int32_t focusX(cActor* a, const Framed& f, bool player, bool onPlatform47) {
  // The lock returns before the override is read, so a pending override survives until the lock is
  // lifted.
  if (cActor::cameraLockX) return cGame::cameraX;
  if (const int32_t o = cGame::focusOverrideX; o != 0) {
    // Used once and cleared. 0 means no override, so a focus of exactly 0 cannot be asked for this
    // way.
    cGame::focusOverrideX = 0;
    return o;
  }
  const int32_t anim = a->anim;
  const bool left = a->facing;
  const int32_t s = left ? -1 : 1;
  const int32_t r = frameOffsetX(a);
  // Leaves more room on the enemy's side: with the enemy to the left the hero sits 4/7 across, 457
  // of 800 pixels, otherwise 3/7, 342. An enemy too far to be framed still counts for this choice.
  const int32_t k = f.found && f.left ? 4 : 3;
  const int32_t towardEnemy = jadd(jsub(a->x, W * k / 7), s * r);
  IntArray* box = a->collisionBox;
  if ((player && (inRange(anim, 27, 29) || inRange(anim, 67, 70) || anim == 233 || anim == 234)) ||
      a->type == cActor::RUNNER_HERO)
    return f.enemy ? towardEnemy : jsub(a->x, W / 2);
  // Leads by 80 pixels the way the actor faces: at x = 1000 facing right the view starts at 680
  // instead of 600.
  if (onPlatform47) return jadd(jsub(a->x, W / 2), s * (W / 10));
  switch (anim) {
    case 93:
      return jsub(a->x, W / 2);
    case 124:
      // Puts the actor 500 pixels across when facing left and 300 when facing right, leaving more
      // room in front.
      return left ? jadd(jsub(a->x, 3 * W / 4), 100) : jsub(jsub(a->x, W / 4), 100);
    case 150:
    case 152:
    case 228:
    case 257:
      // The box centre lands 600 pixels across facing left, 200 facing right.
      return jsub(centreX(a), left ? 3 * W / 4 : W / 4);
    case 235:
    case 236:
    case 237:
    case 238:
    case 263:
      return jsub(centreX(a), W / 2);
    case 279:
      // Centres on the box edge behind the actor: the right one when it faces left.
      return jsub(left ? edge(box, 2) : edge(box, 0), W / 2);
    default:
      break;
  }
  if (f.enemy || cActor::heroPowerMode != 0) return towardEnemy;
  // Both sides come to x - 400, the middle of the screen; the frame offset r is added only when
  // facing right.
  return left ? jadd(jsub(a->x, 3 * W / 4), 200) : jsub(jadd(jsub(a->x, W / 4), r), 200);
}

// The y the frame box is kept in view from: its top 96 (or `topMargin`)
// below base, its bottom 96 above the screen's bottom edge.
int32_t keepFrameInView(cActor* a, int32_t base, int32_t topMargin) {
  IntArray* fb = a->frameBox;
  const int32_t top = edge(fb, 1), bottom = edge(fb, 3);
  // With base 100 and margin 96, a top of 150 is above 196, so the view moves up to 54. The top is
  // tested first, so it wins when a tall frame breaks both limits.
  if (top < jadd(base, topMargin)) return jsub(top, topMargin);
  // With base 100 the limit is 484, so a bottom of 500 moves the view down to 116.
  if (bottom > jadd(base, H - 96)) return jadd(jsub(bottom, H), 96);
  return base;
}

int32_t focusY(cActor* a, const Framed& f, bool player, bool onPlatform47) {
  if (cActor::cameraLockY) return cGame::cameraY;
  if (const int32_t o = cGame::focusOverrideY; o != 0) {
    cGame::focusOverrideY = 0;
    if (player && a->vy == 0) cGame::cameraSlowYFrames = kSlowYFrames;
    return o;
  }
  // Refreshes onGround, which the last line of this method relies on; auto-scroll levels and
  // frozen cut-scenes keep the value they have.
  if (!cGame::isAutoScroll() && !a->onGround && !(cGame::isCutsceneActive() && cGame::cutsceneFreeze))
    cActor::checkGroundAtX(a);
  const int32_t anim = a->anim;
  IntArray* box = a->collisionBox;
  if (anim == 50) return jsub(a->y, H / 2);
  if (inRange(anim, 5, 10) || anim == 108 || anim == 109 || onPlatform47)
    return jsub(a->y, 2 * H / 3);
  if (inRange(anim, 67, 70) || anim == 233 || anim == 234) {
    // Aims halfway between the actor and the framed enemy.
    if (f.enemy) return jsub(jadd(a->y, f.dy / 2), H / 2);
    // When falling, the box top is put a third of the way down, so more shows below; otherwise the
    // box bottom sits at two thirds, so more shows above.
    return a->vy > 0 ? jsub(edge(box, 1), H / 3) : jsub(edge(box, 3), 2 * H / 3);
  }
  if (anim == 246) return jsub(a->y, 4 * H / 7);
  if (inRange(anim, 236, 238)) {
    // -1 means no descent is running. It then starts from the camera's place and moves 6 pixels a
    // call: from 500 to 506, then 512.
    if (cActor::focusScrollY == -1) cActor::focusScrollY = int32_t{cGame::cameraY};
    cActor::focusScrollY = jadd(cActor::focusScrollY, kShaftStep);
    return cActor::focusScrollY;
  }
  if (anim == 235 || anim == 263) {
    // Unlike 236 to 238, a fresh start here centres the box without the first step of 6; a running
    // descent is simply carried on.
    int32_t y = jsub(centreY(a), H / 2);
    if (cActor::focusScrollY != -1) y = jadd(cActor::focusScrollY, kShaftStep);
    cActor::focusScrollY = y;
    return y;
  }
  if (anim == 80 || anim == 82 || anim == 83) return keepFrameInView(a, cGame::cameraY, 192);
  // In the air the base is the camera's own y, so a jump does not move the view until the frame
  // reaches a margin. On the ground the feet are aimed 390 pixels down.
  return keepFrameInView(a, a->onGround ? jsub(a->y, V) : int32_t{cGame::cameraY}, 96);
}

}  // namespace

void cActor::updateHeroFocus(cActor* actor, bool keepStill) {
  if (!nullCheck(actor) || isDeadOrHidden(actor)) return;
  const bool player = actor == cGame::player;
  cActor* platform = actor->standingOn;
  const bool onPlatform47 = platform && platform->type == kPlatformType;

  Framed framed;
  // With no search, framed stays empty and both axes follow the actor alone.
  if (cGame::gameMode != kArenaMode && actor->anim != 246) framed = findFramedEnemy(actor);

  // Called even if x or y is replaced further down, because the calls also use up overrides and
  // advance the descent.
  int32_t x = focusX(actor, framed, player, onPlatform47);
  int32_t y = focusY(actor, framed, player, onPlatform47);
  // The descent's running y starts afresh in the next shaft.
  if (!isShaftAnim(actor->anim)) focusScrollY = -1;

  int32_t speed = kFollowSpeedStill;
  // While fx changes, the speed grows by 1 a call from the shared ramp; an unchanged fx gives 25
  // and leaves the ramp as it is.
  if (actor->fx != cGame::lastHeroFx) {
    speed = jadd(cGame::cameraFollowRamp, 1);
    cGame::cameraFollowRamp = speed;
  }
  cGame::lastHeroFx = int32_t{actor->fx};

  const int32_t anim = actor->anim;
  // A standing player leaves the camera's x alone, so small turns do not swing the view. This
  // holds only while keepStill is false.
  if (player && (anim == 0 || anim == 2 || anim == 112 || anim == 101) && !onPlatform47 && !keepStill)
    x = cGame::cameraX;
  // A hero on a path overrides everything chosen above, locks included.
  if (heroOnPath) {
    x = jsub(actor->x, W / 2);
    y = jsub(actor->y, V);
    speed = kPathSpeed;
  }
  // The limits are reset to the whole level on every call, before the request is made.
  cGame::cameraMinX = 0;
  cGame::cameraMaxX = int32_t{cGame::levelWidth};
  cGame::cameraMinY = 0;
  cGame::cameraMaxY = int32_t{cGame::levelHeight};
  cGame::requestCamera(x, y, speed, CAM_FOLLOW, CAM_PRIORITY_HERO);
}

cActor* cActor::findAimTarget(int32_t x, int32_t y, bool facingLeft, IntArray* types,
                              cActor* shooter, int32_t angleLimit) {
  ObjectArray* list = cGame::drawLists;
  if (!list) return nullptr;
  // The count is capped by the array's length, so a larger drawCount cannot read past the end.
  const int32_t n = cGame::drawCount < list->length ? int32_t{cGame::drawCount} : list->length;
  cActor* best = nullptr;
  int32_t bestDistance = 0x7FFFFFFF;
  for (int32_t i = 0; i < n; ++i) {
    cActor* a = elementAs<cActor>(list, i);
    if (!a || (a->flags & kFlagHidden) != 0) continue;
    // An actor exactly at x passes whichever way the shooter faces.
    if (facingLeft ? a->x > x : a->x < x) continue;
    if (!actors::holds(types, a->type) || !isInView(a)) continue;
    if (a->type == kLever) {
      ShortArray* p = a->params;
      // A lever counts only when its animation equals parameter 7 and is also 4 or 6. Without that
      // parameter, -1 rules it out.
      const int32_t wanted = p && p->length > 7 ? ShortArray::get(p, 7) : -1;
      if (a->anim != wanted || (a->anim != 4 && a->anim != 6)) continue;
    }
    const int32_t d = approxDistanceFast(jsub(x, a->x), jsub(y, a->y));
    // On equal distances the earlier actor in the draw list is kept.
    if (d >= bestDistance) continue;
    // -1 turns the angle test off, and the shooter is then not needed.
    if (angleLimit == -1) {
      best = a;
      bestDistance = d;
      continue;
    }
    if (!nullCheck(shooter)) return best;
    // The vertical part is the shooter's centre minus the target's, so a target higher up gives a
    // larger value.
    int32_t o = cGame::atan2(jsub(a->x, shooter->x), jsub(jsub(centreY(shooter), centreY(a)), 6));
    // Folds the angle, 256 to a full turn, into a tilt from the horizontal so one limit serves
    // both sides: 120 becomes -8 and 250 becomes 6, and a limit of 10 accepts both.
    if (o > 64 && o < 192)
      o -= 128;
    else if (o > 192)
      o = 256 - o;
    if (jabs(o) <= angleLimit) {
      best = a;
      bestDistance = d;
    }
  }
  return best;
}

void cActor::checkHeroStep(cActor* hero, bool keepOnPlatform) {
  if (!nullCheck(hero)) return;
  IntArray* b = hero->collisionBox;
  if (!nullCheck(b) || b->length < 4) return;
  const int32_t left = IntArray::get(b, 0), top = IntArray::get(b, 1);
  const int32_t right = IntArray::get(b, 2), bottom = IntArray::get(b, 3);
  // Speeds are in 1/256 pixel: a vx of 768 moves 3 pixels a frame.
  const int32_t step = hero->vx / 256;
  // Probes at the leading edge after the step; a vx of 0 uses the left edge.
  const int32_t column = jadd(hero->vx > 0 ? right : left, step) / kTile;
  const int32_t ground = cGame::getCollisionCell(column, jadd(bottom, 1) / kTile);
  const int32_t middle = cGame::getCollisionCell(column, jadd(bottom, top) / (2 * kTile));
  const int32_t upper = cGame::getCollisionCell(column, top / kTile + 1);

  if (cActor* platform = hero->standingOn) {
    // The caller accepts the platform as it is, so vx is kept without any test.
    if (keepOnPlatform) return;
    IntArray* pb = platform->collisionBox;
    if (upper <= 7 && ground <= 7 && pb && pb->length >= 4) {
      // The platform's own movement is added too, so both boxes are compared where they will be
      // after this frame.
      const int32_t px = platform->vx / 256, py = platform->vy / 256;
      const int32_t pl = jadd(IntArray::get(pb, 0), px), pr = jadd(IntArray::get(pb, 2), px);
      IntArray* moved = IntArray::newArray(4);
      IntArray* movedPlatform = IntArray::newArray(4);
      if (moved && movedPlatform) {
        IntArray::set(moved, 0, jadd(left, step));
        IntArray::set(moved, 1, top);
        IntArray::set(moved, 2, jadd(right, step));
        IntArray::set(moved, 3, bottom);
        IntArray::set(movedPlatform, 0, pl);
        IntArray::set(movedPlatform, 1, jadd(IntArray::get(pb, 1), py));
        IntArray::set(movedPlatform, 2, pr);
        IntArray::set(movedPlatform, 3, jadd(IntArray::get(pb, 3), py));
        // The hero must touch the platform and stay wholly within its width. On a platform from 0
        // to 40, a box from 10 to 30 may step 2, to 12 and 32, but not 12, to 22 and 42.
        if (rectsIntersect(moved, movedPlatform) && jadd(left, step) >= pl && jadd(right, step) <= pr)
          return;
      }
    }
  } else if ((ground == 19 || ground == 20) && middle < 8) {
    return;
  }
  // Reached whenever no case above allowed the step, including failed allocations and a platform
  // without a usable box, so doubt stops the hero.
  hero->vx = 0;
}

int32_t cActor::checkGroundAtX(cActor* actor) {
  if (!nullCheck(actor)) return 0;
  IntArray* b = updateBoxes(actor);
  actor->onGround = false;
  // Without a usable box the actor's y serves as its feet.
  const int32_t bottom = b && b->length >= 4 ? IntArray::get(b, 3) : actor->y;
  const int32_t value = cGame::getCollisionCell(actor->x / kTile, jadd(bottom, 1) / kTile);
  // Any cell above 9 counts as ground. The raw cell is returned as well, so callers can tell kinds
  // of ground apart; a null actor gives 0.
  actor->onGround = value > 9;
  return value;
}
