// The rival's trapping throw on level 6 (cActor::updateRivalThrownObject):
// an object flying at the hero that traps it (the hero's animation 267,
// the power flag on until a strike frees it) or stops at a solid tile,
// and goes once its stop animation has ended; and the ceiling test it
// uses while it rises (cActor::checkCeiling).
#include <climits>
#include <cstdint>

#include "game/actors/ActorSupport.h"
#include "game/actors/cActor.h"
#include "game/actors/enemies/RivalSupport.h"
#include "game/flow/cGame.h"

using actors::jadd;
using actors::jmul;
using actors::jsub;
namespace rv = enemies::rival;

namespace {

constexpr int32_t kStopped = 1;
constexpr int32_t kSolid = 10;
constexpr int32_t kLastRow = 1024;

int32_t word(IntArray* b, int32_t i) { return b && b->length >= 4 ? IntArray::get(b, i) : 0; }

void stop(cActor* o) {
  cActor::setAnim(o, kStopped);
  o->vx = 0;
  o->vy = 0;
}

}  // namespace

bool cActorEnemyServices::checkCeiling(cActor* actor, int32_t threshold, int32_t state,
                                       int32_t anim) {
  if (!nullCheck(actor)) return false;
  IntArray* b = actor->collisionBox;
  const int32_t col = (jadd(word(b, 0), word(b, 2)) >> 1) / cActor::kTile;
  const int32_t row = jsub(word(b, 1), 1) / cActor::kTile;
  if (cGame::getCollisionCell(col, row) < threshold) return false;
  int32_t i = jadd(row, 1);
  while (i < kLastRow && cGame::getCollisionCell(col, i) >= threshold) i = jadd(i, 1);
  cActor::setAIStateAnim(actor, state, anim);
  b = cActor::updateBoxes(actor);
  actor->y = jadd(actor->y, jsub(jsub(jmul(i, cActor::kTile), word(b, 1)), 1));
  actor->fy = actors::jshl(actor->y, 8);
  actor->vy = 0;
  actor->ay = 0;
  return true;
}

void cActorEnemyServices::updateRivalThrownObject(cActor* o, cActor* rival) {
  if (!nullCheck(o)) return;
  if (o->anim == kStopped) {
    if (cActor::isAnimFinished(o)) rv::setRef(rival, rv::kThrownRef, nullptr);
    return;
  }
  cActor::updateBoxes(o);
  cActor* hero = cGame::player;
  IntArray* box = o->collisionBox;
  if (hero && word(box, 0) != word(box, 2) && cActor::rectsIntersect(box, hero->collisionBox) &&
      hero->anim != rv::kHeroHurt) {
    cActor::setAnim(hero, rv::kHeroTrapped);
    cActor::stopHero(hero);
    cActor::powerTimer = INT_MAX;
    cActor::powerFlag = 1;
    stop(o);
    cActor::releaseChild(hero);
  }
  const int32_t anim = o->anim;
  bool hit = o->vy > 0 ? cActor::landOnTiles(o, kSolid, -1, anim)
                       : cActor::checkCeiling(o, kSolid, -1, anim);
  if (!hit) hit = cActor::pushOutOfWall(o, kSolid, -1, anim, o->vx < 0);
  if (hit) stop(o);
}
