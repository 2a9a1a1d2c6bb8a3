// The boss's bounce through the arena (phase 10): it hurts the hero on
// contact, launches off the left wall toward the hero, reflects plainly off
// the walls it meets and, every third wall contact, banks its shot off the
// next wall toward where the hero is.
//
// A bank shot aims at the point of the wall from which a straight line runs
// to the hero: from the boss's distance L to the wall and the hero's D, the
// fraction L / (L + D) of the way across. With the boss and the hero both on
// the wall line (L + D = 0) the fraction is 0: the shot aims at the wall
// point itself (logged once).
#include "game/actors/enemies/BossSupport.h"
#include "game/flow/DEFG.h"

using actors::jabs;
using actors::jadd;
using actors::jdiv;
using actors::jmul;
using actors::jneg;
using actors::jsub;

namespace {

using boss::arena;
using boss::edge;
using boss::kBottom;
using boss::kLeft;
using boss::kRight;
using boss::kTop;

constexpr int32_t kHurtAnim = 44;
constexpr int32_t kContactDamage = 2;
constexpr int32_t kNoWall = -1;

// (L·256 times the offset) / (L + D), rounded to pixels; 0 for L + D = 0.
int32_t share(int32_t offset, int32_t l, int32_t d) {
  const int32_t sum = jadd(l, d);
  if (sum == 0) {
    actorpaint::warnOnce("boss bank shot",
                         "boss: a bank shot with the boss and the hero on the wall line; it aims at "
                         "the wall");
    return jadd(0, 128) >> 8;
  }
  return jadd(jdiv(jmul(jmul(offset, l), 256), sum), 128) >> 8;
}

// Aims the boss off wall k toward the hero; `hit` the wall it just met
// (kNoWall for the launch), which keeps the shot from turning back into it.
void bankShot(cActor* b, cActor* hero, int32_t k, int32_t hit, bool launch) {
  IntArray* box = b->collisionBox;
  const int32_t x = b->x, y = b->y, hx = hero->x, hy = hero->y;
  int32_t tx, ty;
  if (k == kLeft || k == kRight) {
    tx = jadd(x, jsub(arena(k), edge(box, k)));
    const int32_t l = jabs(jsub(tx, x)), d = jabs(jsub(hx, tx));
    const int32_t e = launch || b->vy > 0 ? edge(box, kBottom) : edge(box, kTop);
    ty = jadd(y, share(jsub(hy, e), l, d));
    if (hit == kTop && ty < y) ty = jadd(y, 2);
    if (hit == kBottom && ty > y) ty = jsub(y, 2);
  } else {
    ty = jadd(y, jsub(arena(k), edge(box, k)));
    const int32_t l = jabs(jsub(ty, y)), d = jabs(jsub(hy, ty));
    tx = jadd(x, share(jsub(hx, x), l, d));
    if (hit == kRight && tx > x) tx = jsub(x, 2);
    if (hit == kLeft && tx < x) tx = jadd(x, 2);
  }
  cActor::setVelocityToward(b, DEFG::bossBounceSpeed, jmul(tx, 256), jmul(ty, 256));
}

void settle(cActor* b) {
  b->fx = jmul(b->x, 256);
  b->fy = jmul(b->y, 256);
  cActor::updateBoxes(b);
}

// Back inside off a side wall, then off the ceiling or the floor.
void reflect(cActor* b) {
  IntArray* box = b->collisionBox;
  int32_t k = kNoWall;
  if (edge(box, kLeft) < arena(kLeft) && b->vx < 0) k = kLeft;
  else if (edge(box, kRight) > arena(kRight) && b->vx > 0) k = kRight;
  if (k != kNoWall) {
    const int32_t d = jsub(arena(k), edge(box, k));
    b->x = jadd(b->x, d);
    b->y = jsub(b->y, jdiv(jmul(b->vy, jneg(d)), b->vx));
    settle(b);
    b->vx = jneg(b->vx);
    cActor::bossBounces = jadd(cActor::bossBounces, 1);
  }
  box = b->collisionBox;
  k = kNoWall;
  if (edge(box, kTop) < arena(kTop) && b->vy < 0) k = kTop;
  else if (edge(box, kBottom) > arena(kBottom) && b->vy > 0) k = kBottom;
  if (k != kNoWall) {
    const int32_t d = jsub(arena(k), edge(box, k));
    b->y = jadd(b->y, d);
    b->x = jsub(b->x, jdiv(jmul(b->vx, jneg(d)), b->vy));
    settle(b);
    b->vy = jneg(b->vy);
    cActor::bossBounces = jadd(cActor::bossBounces, 1);
  }
}

// The wall met for an aimed reflection: the last of top, bottom, left and
// right that holds.
int32_t wallMet(cActor* b) {
  IntArray* box = b->collisionBox;
  int32_t k = kNoWall;
  if (edge(box, kTop) < arena(kTop) && b->vy < 0) k = kTop;
  if (edge(box, kBottom) > arena(kBottom) && b->vy > 0) k = kBottom;
  if (edge(box, kLeft) < arena(kLeft) && b->vx < 0) k = kLeft;
  if (edge(box, kRight) > arena(kRight) && b->vx > 0) k = kRight;
  return k;
}

void count() { cActor::bossBounces = jadd(cActor::bossBounces, 1); }

// Off the wall it met toward the next wall, chosen by where the hero is.
void aimedReflection(cActor* b, cActor* hero) {
  const int32_t hit = wallMet(b);
  if (hit == kNoWall) return;
  const int32_t hx = hero->x, hy = hero->y;
  const int32_t l = arena(kLeft), t = arena(kTop), r = arena(kRight), bt = arena(kBottom);
  int32_t next;
  switch (hit) {
    case kLeft:
      b->vx = jneg(b->vx);
      count();
      next = b->vy < 0 && hx > l && hy > t ? kTop : b->vy > 0 && hx > l && hy < bt ? kBottom : kRight;
      break;
    case kTop:
      b->vy = jneg(b->vy);
      count();
      next = b->vx < 0 && hy > t && hx > l ? kLeft : b->vx > 0 && hy > t && hx < r ? kRight : kBottom;
      break;
    case kRight:
      b->vx = jneg(b->vx);
      count();
      if (b->vy < 0 && hx < r && hy > t) {
        next = kTop;
      } else if (b->vy > 0 && hx < r && hy < bt) {
        next = kBottom;
      } else {
        // Back to the left wall: the speed turns back and it counts twice.
        b->vx = jneg(b->vx);
        count();
        next = kLeft;
      }
      break;
    default:  // the floor
      b->vy = jneg(b->vy);
      count();
      next = b->vx < 0 && hy < bt && hx > l ? kLeft : b->vx > 0 && hy < bt && hx < r ? kRight : kTop;
      break;
  }
  bankShot(b, hero, next, hit, false);
}

}  // namespace

void boss::bounce(cActor* b, cActor* hero) {
  if (hero->anim != kHurtAnim && boxesMeet(b->collisionBox, hero->collisionBox))
    cActor::sendEvent(hero, ActorEvent::HIT, kContactDamage, 0, b);
  if (cActor::bossBounces == 0) {
    bankShot(b, hero, kLeft, kNoWall, true);
    cActor::bossBounces = 1;
  }
  if (actors::jrem(cActor::bossBounces, 3) != 0) reflect(b);
  if (actors::jrem(cActor::bossBounces, 3) == 0) aimedReflection(b, hero);
}
