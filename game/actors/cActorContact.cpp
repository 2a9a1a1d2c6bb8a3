// Contact between actors: solid actors keep the hero (cGame::player) out of
// their collision boxes sideways, with the rule that decides who gives way;
// the wall-or-arena test behind an actor; the side push of a moving
// platform, which records how far it pushed the hero; and the snap of the
// hero against another actor's box. A move shifts the pixel x by the
// difference of the two edges it brings together; the physics step takes
// the fixed-point position up.
#include "game/actors/ActorSupport.h"
#include "game/actors/cActor.h"
#include "game/flow/cGame.h"

using actors::jadd;
using actors::jsub;

namespace {

constexpr int32_t kWallValue = 11;       // collision values from here on block behind
constexpr int32_t kPushableWall = 12;    // the elite soldier is pushed against walls from here on
constexpr int32_t kArenaMargin = 12;

int32_t edge(IntArray* box, int32_t i) { return IntArray::get(box, i); }
int32_t centreX(IntArray* box) { return jadd(edge(box, 0), edge(box, 2)) >> 1; }

// Moves the actor so that its edge `from` lands on `to`.
void moveEdge(cActor* a, int32_t from, int32_t to) { a->x = jadd(a->x, jsub(to, from)); }

void stopX(cActor* a) {
  a->vx = 0;
  a->ax = 0;
}

bool isEnemyType(int32_t type) { return actors::holds(cActor::enemyTypes, type); }

}  // namespace

void cActor::actAsSolid(cActor* solid, bool yieldToHero, bool blockHero) {
  cActor* hero = cGame::player;
  if (!nullCheck(solid) || !nullCheck(hero)) return;
  if (solid->type == ELITE_SOLDIER) sampleTiles(hero);
  IntArray* sb = solid->collisionBox;
  IntArray* hb = hero->collisionBox;
  if (nullCheck(sb) && nullCheck(hb) && edge(sb, 0) != edge(sb, 2)) {
    const int32_t sc = centreX(sb), hc = centreX(hb);
    const int32_t sl = edge(sb, 0), sr = edge(sb, 2), hl = edge(hb, 0), hr = edge(hb, 2);
    const bool elite = solid->type == ELITE_SOLDIER;

    // An airborne hero against the side of an enemy that cannot give way.
    if (isAirborneAnim(hero->anim) && isEnemyType(solid->type) &&
        hero->facing == (hero->x > solid->x) && hl <= sr && hr >= sl &&
        (isBlockedBehind(solid, 0) ||
         (solid->type == SOLDIER && ShortArray::get(solid->params, 8) == 2))) {
      stopX(hero);
      if (hero->facing)
        moveEdge(hero, hl, sr);
      else
        moveEdge(hero, hr, sl);
    }

    if (rectsIntersect(sb, hb)) {
      if (hc <= sc && hero->vx > 0) {
        // Walking into the solid from the left.
        if (elite && wallScanLeft >= kPushableWall)
          moveEdge(solid, sl, hr);
        else
          moveEdge(hero, hr, sl);
        stopX(hero);
      } else if (hc >= sc && hero->vx < 0) {
        // From the right.
        if (elite && wallScanRight >= kPushableWall)
          moveEdge(solid, sr, hl);
        else
          moveEdge(hero, hl, sr);
        stopX(hero);
      } else if (yieldToHero) {
        if (hc > sc)
          moveEdge(solid, sr, hl);
        else
          moveEdge(solid, sl, hr);
        stopX(solid);
      } else if (blockHero) {
        if (hc > sc) {
          if (elite && wallScanRight >= kPushableWall)
            moveEdge(solid, sr, jsub(hl, 1));
          else
            moveEdge(hero, hl, jadd(sr, 1));
        } else {
          if (elite && wallScanLeft >= kPushableWall)
            moveEdge(solid, sl, jadd(hr, 1));
          else
            moveEdge(hero, hr, jsub(sl, 1));
        }
        stopX(hero);
      }
    }
  }
  updateBoxes(hero);
  updateBoxes(solid);
}

void cActor::actAsSolidFlagged(cActor* solid, bool flag) { actAsSolid(solid, flag, true); }

bool cActor::isBlockedBehind(cActor* actor, int32_t distance) {
  cActor* hero = cGame::player;
  if (!nullCheck(actor) || !nullCheck(hero)) return false;
  IntArray* box = actor->collisionBox;
  if (!nullCheck(box)) return false;
  const int32_t beforeLeft = jsub(jsub(edge(box, 0), distance), 1);
  const int32_t beyondRight = jadd(jadd(edge(box, 2), distance), 1);
  const bool awayIsLeft = actor->x < hero->x || actor->vx < 0;
  const int32_t probe = awayIsLeft ? beforeLeft : beyondRight;
  const int32_t row = ((edge(box, 1) + edge(box, 3)) / 2) / kTile;
  bool blocked = cGame::getCollisionCell(probe / kTile, row) >= kWallValue;
  if (arenaBoundsOn) {
    if (beforeLeft <= jadd(arenaLeft, kArenaMargin) && (hero->x > actor->x || actor->vx < 0))
      blocked = true;
    if (beyondRight >= jsub(arenaRight, kArenaMargin) && (hero->x <= actor->x || actor->vx > 0))
      blocked = true;
  }
  return blocked;
}

void cActor::pushHeroOut(cActor* platform) {
  cActor* hero = cGame::player;
  if (!nullCheck(platform) || !nullCheck(hero)) return;
  IntArray* pb = platform->collisionBox;
  IntArray* hb = hero->collisionBox;
  if (!nullCheck(pb) || !nullCheck(hb)) return;
  const int32_t c0 = centreX(hb);
  if (rectsIntersect(pb, hb)) {
    if (centreX(pb) < c0)
      moveEdge(hero, edge(hb, 0), jadd(edge(pb, 2), 1));
    else
      moveEdge(hero, edge(hb, 2), jsub(edge(pb, 0), 1));
    stopX(hero);
  }
  IntArray* now = updateBoxes(hero);
  if (!now) now = hero->collisionBox;
  if (!nullCheck(now)) return;
  const int32_t c1 = centreX(now);
  IntArray* bounds = heroSqueezeBounds;
  const int32_t pl = edge(pb, 0), pr = edge(pb, 2);
  if (c1 > c0 && pr > 0 && pr > IntArray::get(bounds, 0)) IntArray::set(bounds, 0, pr);
  if (c1 < c0 && pl > 0 && pl < IntArray::get(bounds, 2)) IntArray::set(bounds, 2, pl);
}

void cActor::snapHeroToActor(cActor* anchor, int32_t a, int32_t b, int32_t anchorAlign,
                             int32_t heroAlign) {
  snapToActor(anchor, a, b, anchorAlign, heroAlign, anchor, cGame::player);
}
