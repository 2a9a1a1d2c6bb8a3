// The grabber enemy (actor type 132): a flying creature that waits at home
// (its spawn point) on a climbing wall, sets off only while the tiles
// around it are all climbable (collision value 9), flies at the hero within
// its range, grabs it within 50 pixels (the hero is held in 234) and flies
// home when the hero gets away or when it strays its range from home. A
// touch of the hero's strike kills it; it then drops out of the view. Its
// animation is its state: 118 at home, 89 and 90 flying, 106 the grab, 158
// dying.
//
// Level parameters: 2, 3 home; 10 the range (its absolute value).
// data[3] the range (grabberRange): -1 from the set-up, taken from p10 on
// the grabber's first update; each grabber keeps its own. returning
// (grabFlagA) flying home, hangingAbove (grabFlagB) above the hero's box,
// fallStep (grabValue) the updates of the death fall.
#include "game/actors/ActorSupport.h"
#include "game/actors/cActor.h"
#include "game/actors/enemies/EnemySupport.h"
#include "game/actors/hero/ActorEvent.h"
#include "game/flow/cGame.h"

using actors::jabs;
using actors::jadd;
using actors::jmul;
using actors::jneg;
using actors::jshl;
using actors::jsub;
using enemies::attackBoxEmpty;
using enemies::param;

namespace {

constexpr int32_t kGone = 17, kFlying = 89, kFlyingLevel = 90, kGrab = 106, kHome = 118,
                  kDying = 158;
constexpr int32_t kHeroGrabbed = 234;
constexpr int32_t kSpeed = 512;
constexpr int32_t kGrabReach = 50;
constexpr int32_t kSenseClose = 20;
constexpr int32_t kClimbable = 9;
constexpr int32_t kMirrorY = 0x2;
constexpr int32_t kDeathSound = 40;
constexpr int32_t kScreenHeight = 480;
constexpr int32_t kRangeSlot = 3;  // data[3]: the grabber's own range

int32_t edge(IntArray* box, int32_t i) {
  return box && box->length >= 4 ? IntArray::get(box, i) : 0;
}

bool onClimbingWall(int32_t anim) {
  return (anim >= 67 && anim <= 70) || anim == 233 || anim == kHeroGrabbed;
}

// The grabber's reference point: the front edge of its box (right when it
// looks right), its bottom while above the hero, else its top.
int32_t frontX(cActor* g) { return edge(g->collisionBox, g->facing ? 2 : 0); }
int32_t referenceY(cActor* g) { return edge(g->collisionBox, g->grabFlagB ? 3 : 1); }

int32_t heroDistance(cActor* g, cActor* hero) {
  IntArray* h = hero->collisionBox;
  const int32_t heroMiddle = jsub(hero->y, jsub(edge(h, 3), edge(h, 1)) / 2);
  return cActor::approxDistance(jabs(jsub(frontX(g), edge(h, 0))),
                                jabs(jsub(referenceY(g), heroMiddle)));
}

struct Tiles {
  int32_t top, below, left, right;
};

Tiles probe(cActor* g) {
  IntArray* b = g->collisionBox;
  const int32_t row = jadd(edge(b, 1), edge(b, 3)) / 96;
  return {cGame::getCollisionCell(g->x / 48, edge(b, 1) / 48),
          cGame::getCollisionCell(g->x / 48, jadd(edge(b, 3), 1) / 48),
          cGame::getCollisionCell(edge(b, 0) / 48, row),
          cGame::getCollisionCell(edge(b, 2) / 48, row)};
}

void setAnimFacing(cActor* g, int32_t anim) {
  cActor::setAnim(g, anim);
  cActor::faceHero(g);
}

int32_t toward(int32_t from, int32_t to) { return to < from ? -kSpeed : kSpeed; }

void fly(cActor* g, cActor* hero, int32_t d, int32_t range) {
  const int32_t homeX = param(g, 2), homeY = param(g, 3);
  if (cActor::approxDistance(jabs(jsub(frontX(g), homeX)), jabs(jsub(referenceY(g), homeY))) >=
      range)
    g->grabFlagA = true;
  g->vx = kSpeed;
  g->vy = kSpeed;
  const int32_t tx = g->grabFlagA ? homeX : hero->x, ty = g->grabFlagA ? homeY : hero->y;
  // Only the vertical mirror of the flight above the hero is this state's.
  g->flags &= ~kMirrorY;

  IntArray* h = hero->collisionBox;
  const int32_t left = edge(h, 0), top = edge(h, 1), right = edge(h, 2), bottom = edge(h, 3);
  if (g->x < left || g->x > right)
    cActor::faceHero(g);
  else if (g->x > left && g->x < right)
    g->vx = 0;
  if (tx < g->x) g->vx = jneg(g->vx);
  if (g->anim == kFlying) {
    if (g->y < top) {
      g->flags |= kMirrorY;
      g->grabFlagB = true;
    } else if (g->y > top && g->y < bottom) {
      g->grabFlagB = false;
      g->vy = 0;
    } else if (g->y >= bottom) {
      g->grabFlagB = false;
    }
  }
  if (ty < g->y) g->vy = jneg(g->vy);

  if (d < kGrabReach) {
    setAnimFacing(g, kGrab);
    return;
  }
  if (!g->grabFlagA) {
    g->grabFlagA = d > range;
    return;
  }
  const bool atX = cActor::approxDistance(jsub(g->fx, jshl(tx, 8)), 0) <= kSpeed;
  const bool atY = cActor::approxDistance(0, jsub(g->fy, jshl(ty, 8))) <= kSpeed;
  if (atX && atY) {
    g->vx = g->vy = 0;
    g->x = tx;
    g->y = ty;
    g->grabFlagA = false;
    cActor::setAnim(g, kHome);
  } else if (atX) {
    g->vx = 0;
    g->x = tx;
    g->vy = toward(g->y, ty);
  } else if (atY) {
    g->vy = 0;
    g->y = ty;
    g->vx = toward(g->x, tx);
  }
}

void grab(cActor* g, cActor* hero, int32_t d) {
  if (d > kGrabReach && cActor::isAnimFinished(g)) {
    cActor::setAnim(g, kFlying);
    g->grabFlagA = true;
    cActor::faceHero(g);
  } else if (!attackBoxEmpty(g) && cActor::rectsIntersect(g->attackBox, hero->collisionBox)) {
    cActor::sendEvent(hero, ActorEvent::HIT, 0, 0, g);
    cActor::setAnim(hero, kHeroGrabbed);
  }
}

void atHome(cActor* g, int32_t d, int32_t range, const Tiles& t) {
  cActor::faceHero(g);
  if (d < kGrabReach) {
    setAnimFacing(g, kGrab);
    return;
  }
  if ((g->facing ? t.right : t.left) != kClimbable)
    g->vx = 0;
  else if (t.top != kClimbable || t.below != kClimbable)
    g->vy = 0;
  else if (d < range)
    setAnimFacing(g, kFlying);
}

// True when the grabber was removed.
bool fall(cActor* g) {
  if (g->frame == 1) cGame::playSfx(kDeathSound, 1);
  g->vy = jmul(kSpeed, g->grabValue);
  g->grabValue = jadd(g->grabValue, 1);
  if (cActor::isAnimFinished(g)) g->flags |= cActor::kFlagPaused;
  if (jsub(g->y, cGame::cameraY) <= kScreenHeight) return false;
  cGame::removeActor(g);
  return true;
}

}  // namespace

void cGameEnemyServices::updateGrabberEnemy(cActor* g) {
  if (!nullCheck(g)) return;
  cActor* hero = cGame::player;
  if (!nullCheck(hero)) return;
  if (actors::dataAt(g, kRangeSlot) == -1) actors::setDataAt(g, kRangeSlot, jabs(param(g, 10)));
  const int32_t range = actors::dataAt(g, kRangeSlot);
  g->vx = g->ax = g->vy = g->ay = 0;

  const int32_t d = heroDistance(g, hero);
  if (d < range && onClimbingWall(hero->anim)) hero->facing = g->x < hero->x;
  if (g->anim == kGone || hero->health <= 0) return;

  cActor::senseHero(g, range, kSenseClose);
  cActor::actAsSolid(g, false, true);
  const Tiles tiles = probe(g);

  switch (g->anim) {
    case kFlying:
    case kFlyingLevel:
      fly(g, hero, d, range);
      break;
    case kGrab:
      grab(g, hero, d);
      break;
    case kHome:
      atHome(g, d, range, tiles);
      break;
    case kDying:
      if (fall(g)) return;
      break;
    default:
      break;
  }

  cActor::updateBoxes(hero);
  // A strike only: the attack box of a frame without one is empty.
  if (!attackBoxEmpty(hero) && cActor::rectsIntersect(hero->attackBox, g->collisionBox)) {
    cActor::countKill(g);
    cActor::setAnim(g, kDying);
  }
}
