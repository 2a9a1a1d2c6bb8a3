// The walking enemies' sensing, once a frame before their behaviour
// decides: the feet follow sloped ground tiles, and four fields say how far
// the target is (targetGap), whether it is in sight (targetInSight) and close
// (targetClose), and whether there is room to give way on the side away from
// the hero (canAdvance: no wall, inside the arena bounds, ground to stand
// on). These enemies neither fall nor run the full tile collision.
#include "game/actors/ActorSupport.h"
#include "game/actors/cActor.h"
#include "game/actors/enemies/EnemySupport.h"
#include "game/flow/cGame.h"

using actors::jadd;
using actors::jsub;

namespace {

constexpr int32_t T = cActor::kTile;
constexpr int32_t kWallAbove = 7;     // a back-column tile above this is a wall
constexpr int32_t kGroundFrom = 12;   // solid ground
constexpr int32_t kLadder = 9;        // never a wall for senseTarget
constexpr int32_t kArenaMargin = 12;
constexpr int32_t kHeroBackColumn = 1;    // pixels out of the box
constexpr int32_t kTargetBackColumn = 10;

int32_t edge(IntArray* box, int32_t i) { return IntArray::get(box, i); }
int32_t cell(int32_t px, int32_t py) { return cGame::getCollisionCell(px / T, py / T); }

bool isSlopeGround(int32_t v) { return (v >= 12 && v <= 17) || (v >= 24 && v <= 33); }

// The feet onto the slope line of the tile under them.
void followSlope(cActor* actor) {
  IntArray* box = actor->collisionBox;
  if (!nullCheck(box)) return;
  const int32_t below = jadd(edge(box, 3), 1);
  if (isSlopeGround(cell(actor->x, below)))
    actor->y = jsub(actor->y, cActor::groundDepthAt(actor, actor->x, below));
}

// The tiles of the back column, `out` pixels beyond the box on the side away
// from the hero, and the arena test there.
struct BackColumn {
  int32_t top = 0, middle = 0, ground = 0;
  bool edge = false;
};

BackColumn backColumn(cActor* actor, cActor* hero, int32_t out, bool groundBelowRow) {
  BackColumn c;
  IntArray* box = actor->collisionBox;
  if (!nullCheck(box)) return c;
  const int32_t top = edge(box, 1), bottom = edge(box, 3);
  const bool heroRight = actor->x < hero->x;
  const int32_t bx = heroRight ? jsub(edge(box, 0), out) : jadd(edge(box, 2), out);
  const int32_t col = bx / T;
  c.top = cGame::getCollisionCell(col, top / T);
  c.middle = cGame::getCollisionCell(col, (jadd(top, bottom) / 2) / T);
  c.ground = cGame::getCollisionCell(col, groundBelowRow ? jadd(bottom / T, 1) : jadd(bottom, 1) / T);
  c.edge = cActor::arenaBoundsOn != 0 &&
           ((bx <= jadd(cActor::arenaLeft, kArenaMargin) && heroRight) ||
            (bx >= jsub(cActor::arenaRight, kArenaMargin) && !heroRight));
  return c;
}

// Steps 1-5 of either sensing: slope, boxes, gap, sight, the icon, close.
void senseCommon(cActor* actor, cActor* target, int32_t sight, int32_t close) {
  followSlope(actor);
  cActor::updateBoxes(actor);
  enemies::measureGap(actor, target);
  actor->targetInSight = cActor::isInSight(actor, target, sight);
  if (actor->health < 1) actor->child = nullptr;
  actor->targetClose = actor->targetGap <= close;
}

}  // namespace

bool cActor::isInSight(cActor* actor, cActor* other, int32_t distance) {
  if (!nullCheck(actor) || !nullCheck(other)) return false;
  IntArray* box = actor->collisionBox;
  if (!nullCheck(box)) return false;
  const int32_t left = edge(box, 0);
  IntArray* sight = IntArray::newArray(4);
  IntArray::set(sight, 0, actor->facing ? left : jsub(left, distance));
  IntArray::set(sight, 1, edge(box, 1));
  IntArray::set(sight, 2, actor->facing ? jadd(left, distance) : left);
  IntArray::set(sight, 3, edge(box, 3));
  return rectsIntersect(other->collisionBox, sight);
}

void cActor::senseHero(cActor* actor, int32_t sight, int32_t close) {
  cActor* hero = cGame::player;
  if (!nullCheck(actor) || !nullCheck(hero)) return;
  senseCommon(actor, hero, sight, close);
  const BackColumn c = backColumn(actor, hero, kHeroBackColumn, false);
  const bool wall = c.top > kWallAbove || c.middle > kWallAbove;
  const bool noGround = c.ground < kGroundFrom;
  actor->canAdvance = !(wall || c.edge || noGround);
}

void cActor::senseTarget(cActor* actor, cActor* target, int32_t sight, int32_t close) {
  cActor* hero = cGame::player;
  if (!nullCheck(actor) || !nullCheck(target) || !nullCheck(hero)) return;
  senseCommon(actor, target, sight, close);
  const BackColumn c = backColumn(actor, hero, kTargetBackColumn, true);
  const bool wall =
      !((c.middle <= kWallAbove && c.top <= kWallAbove) || c.middle == kLadder);
  const bool noGround = c.ground < kGroundFrom;
  actor->canAdvance = !(wall || c.edge || (noGround && actor->standingOn == nullptr));
}
