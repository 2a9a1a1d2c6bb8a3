// What the boss and the rival share: the aim of a flying actor at a point
// (cActor::setVelocityToward) and the arena scan that finds the bounds of
// the fight from the map (cActor::scanBossArena into cActor::bossArena).
#include <algorithm>
#include <cstdlib>

#include "game/actors/ActorSupport.h"
#include "game/actors/cActor.h"
#include "game/flow/cGame.h"

namespace {

using actors::jadd;
using actors::jdiv;
using actors::jmul;

constexpr int32_t kTile = 48;
constexpr int32_t kArenaWall = 20;  // the collision value that closes an arena
constexpr int32_t kMaxSteps = 1023;

// One speed component: speed * delta / d, rounded as the game rounds it.
int32_t component(int64_t delta, int64_t speed, int64_t d) {
  const int64_t scaled = ((delta * speed + 128) >> 8) << 9;
  return static_cast<int32_t>((scaled / d + 1) >> 1);
}

// From tile (col, row) in steps of (dc, dr) to the first arena wall, at
// most kMaxSteps steps; the tile where the walk stopped.
void walkToWall(int32_t& col, int32_t& row, int32_t dc, int32_t dr) {
  for (int32_t step = 0; step < kMaxSteps && cGame::getCollisionCell(col, row) != kArenaWall;
       ++step) {
    col = jadd(col, dc);
    row = jadd(row, dr);
  }
}

}  // namespace

void cActorEnemyServices::setVelocityToward(cActor* actor, int32_t speed, int32_t tx, int32_t ty) {
  if (!nullCheck(actor)) return;
  const int64_t dx = int64_t{tx} - int64_t{actor->x} * 256;
  const int64_t dy = int64_t{ty} - int64_t{actor->y} * 256;
  const int64_t ax = std::llabs(dx), ay = std::llabs(dy);
  const int64_t d = (246 * std::max(ax, ay) + 102 * std::min(ax, ay)) >> 8;
  if (d == 0) {
    // Already there (or within a fraction of a pixel): nothing to aim at.
    actor->vx = 0;
    actor->vy = 0;
    return;
  }
  actor->vx = component(dx, speed, d);
  actor->vy = component(dy, speed, d);
}

void cActorEnemyServices::scanBossArena(cActor* from) {
  if (!nullCheck(from)) return;
  IntArray* arena = cActor::bossArena;
  if (!nullCheck(arena) || arena->length < 4) return;
  const int32_t col = jdiv(from->x, kTile), row = jdiv(from->y, kTile);

  int32_t c = col, r = row;
  walkToWall(c, r, 0, -1);
  const int32_t top = jmul(jadd(r, 1), kTile);
  const int32_t topRow = jdiv(top, kTile);

  c = col, r = topRow;
  walkToWall(c, r, -1, 0);
  const int32_t left = jmul(jadd(c, 1), kTile);

  c = col, r = topRow;
  walkToWall(c, r, 1, 0);
  const int32_t right = jmul(c, kTile);

  c = col, r = row;
  walkToWall(c, r, 0, 1);
  const int32_t bottom = jmul(r, kTile);

  IntArray::set(arena, 0, left);
  IntArray::set(arena, 1, top);
  IntArray::set(arena, 2, right);
  IntArray::set(arena, 3, bottom);
}
