// The small predicates and helpers that all actor code calls: animation
// sets, the death test, distances, ranges and rectangles, the path-segment
// crossing, damage intake, the cut-scene actor command; and the helpers
// that nothing in the game calls.
#include "engine/sprite/cSprite.h"
#include "game/actors/ActorSupport.h"
#include "game/actors/cActor.h"
#include "game/flow/cGame.h"

using actors::elementAs;
using actors::jabs;
using actors::jadd;
using actors::jmul;
using actors::jshl;
using actors::jsub;

namespace {

// Kind 2 softens the hero's damage in takeDamage: at difficulty 1 the factor there is 2, not 8.
bool isAutoScrollLevel() { return IntArray::get(cGame::levelKinds, cGame::level) == 2; }

bool within(int32_t v, int32_t low, int32_t high) { return v >= low && v <= high; }

}  // namespace

// ---- animation sets -----------------------------------------------------------------------------

bool cActor::isGuardAnim(int32_t anim) {
  return within(anim, 97, 100) || anim == 119 || anim == 136 || within(anim, 149, 152) ||
         within(anim, 193, 195) || anim == 233 || anim == 252 || anim == 265;
}

// Takes in the whole fall set as well: 15 to 17 and 25 lie inside the default ranges.
bool cActor::isAirborneAnim(int32_t anim) {
  switch (anim) {
    case 37:
    case 41:
    case 43:
    case 52:
    case 54:
    case 71:
    case 84:
    case 89:
    case 103:
    case 109:
    case 140:
    case 148:
      return true;
    default:
      return within(anim, 5, 10) || within(anim, 15, 17) || within(anim, 20, 25);
  }
}

bool cActor::isFallAnim(int32_t anim) { return within(anim, 15, 17) || anim == 25; }

// The actor is ignored; the number alone decides. The sets overlap: 15 to 17 are also fall
// animations, and 21 and 24 also count as airborne, so a true answer here does not rule those out.
bool cActor::isDeathAnim(cActor*, int32_t anim) {
  switch (anim) {
    case 21:
    case 24:
    case 56:
    case 80:
    case 81:
    case 116:
    case 123:
    case 153:
    case 156:
    case 158:
      return true;
    default:
      return within(anim, 15, 17);
  }
}

// Animation numbers mean different things per type, so two soldier types have their own lists and
// the rest share isDeathAnim. Animation 16, for one, is a death for the default types but not for
// PATROL_SOLDIER.
bool cActor::isEnemyDeadAnim(cActor* actor) {
  if (!nullCheck(actor)) return false;
  const int32_t a = actor->anim;
  switch (actor->type) {
    case HEAVY_SOLDIER:
      return a == 6 || a == 8 || a == 11;
    case PATROL_SOLDIER:
      return a == 17;
    default:
      return isDeathAnim(actor, a);
  }
}

bool cActor::isSlopeTile(cActor*, int32_t value) {
  return within(value, 12, 17) || within(value, 24, 33);
}

// Narrower than isSlopeTile: values 24 to 27 pass there but not here, so the two are not
// interchangeable.
bool cActor::isSlopeSample() {
  const int32_t v = tileFeet;
  return within(v, 12, 17) || within(v, 28, 33);
}

// Not a pure test: once the animation has ended it also sets the frame to the last one, so a count
// of 8 gives frame 7. Without a sprite the frame stays as it is, but the answer is still true.
bool cActor::isAnimFinished(cActor* actor) {
  if (!nullCheck(actor)) return false;
  if (actor->animEnded) {
    cSprite* s = actor->sprite;
    if (nullCheck(s)) actor->frame = jsub(s->getAFrameCount(actor->anim), 1);
  }
  return actor->animEnded;
}

// ---- ranges, rectangles, distances --------------------------------------------------------------

bool cActor::isBetween(int32_t a, int32_t b, int32_t c) {
  // The bounds may come in either order and both ends count: a = 5, b = 9, c = 2 tests 2 to 9. The
  // crossing code needs this, since segments and moves can run either way.
  return b <= c ? within(a, b, c) : within(a, c, b);
}

bool cActor::isNearRange(int32_t a, int32_t b, int32_t c, int32_t d) {
  const int32_t low = b < c ? b : c, high = b < c ? c : b;
  return a >= jsub(low, d) && a <= jadd(high, d);
}

// The rectangle is left, top, right, bottom with all edges inside. Unlike isBetween, it does not
// sort the bounds, so a reversed rectangle holds no point.
bool cActor::isPointInRect(int32_t x, int32_t y, IntArray* rect) {
  if (!nullCheck(rect)) return false;
  return IntArray::get(rect, 0) <= x && x <= IntArray::get(rect, 2) &&
         IntArray::get(rect, 1) <= y && y <= IntArray::get(rect, 3);
}

// Compares only entries 0 and 2, the horizontal bounds; boxes that merely touch count as
// overlapping.
bool cActor::boxesOverlapX(IntArray* a, IntArray* b) {
  if (!a || !b) return false;
  return IntArray::get(b, 2) >= IntArray::get(a, 0) && IntArray::get(a, 2) >= IntArray::get(b, 0);
}

// Avoids a square root by weighting the longer side 246/256 and the shorter 102/256. For 300 and
// 400: 98400 + 30600 = 129000, shifted to 503, where the true length is 500. A purely horizontal
// 100 gives 96.
int32_t cActor::approxDistance(int32_t dx, int32_t dy) {
  const int32_t a = jabs(dx), b = jabs(dy);
  const int32_t high = a > b ? a : b, low = a > b ? b : a;
  return jadd(jmul(246, high), jmul(102, low)) >> 8;
}

// Uses shifts only: the sum of both sides less 1/2 and 1/4 of the shorter, plus 1/16 of it. For
// 300 and 400: 700 - 150 - 75 + 18 = 493. Along one axis it is exact, so its results differ from
// approxDistance.
int32_t cActor::approxDistanceFast(int32_t a, int32_t b) {
  const int32_t x = jabs(a), y = jabs(b);
  const int32_t m = x < y ? x : y;
  return jadd(jsub(jsub(jadd(x, y), m >> 1), m >> 2), m >> 4);
}

void cActor::setCameraLocks(int32_t lockX, int32_t lockY) {
  cameraLockX = lockX != 0;
  cameraLockY = lockY != 0;
}

// The smaller the sprite's scale, the further the animation number is moved on. Types other than
// the four tested keep their own number, and so does an actor without a sprite.
int32_t cActor::getScaledAnim(cActor* actor) {
  if (!nullCheck(actor)) return 0;
  const int32_t a = actor->anim;
  const int32_t t = actor->type;
  if (t != PICKUP && t != RUNNER_BOX_HAZARD && t != RUNNER_MOVING_HAZARD &&
      t != RUNNER_JUMP_OBSTACLE)
    return a;
  cSprite* sprite = actor->sprite;
  if (!nullCheck(sprite)) return a;
  const int32_t s = sprite->scaleX;
  // Pickups step by two animations: scale 40 gives step 1, so animation a becomes a + 2.
  if (t == PICKUP) return jadd(a, 2 * (s <= 35 ? 2 : s <= 50 ? 1 : 0));
  // The other three types step by four: scale 70 gives k = 3, so a + 12. Each limit belongs to the
  // smaller band.
  const int32_t k = s <= 60 ? 5 : s <= 65 ? 4 : s <= 70 ? 3 : s <= 90 ? 2 : s <= 110 ? 1 : 0;
  return jadd(a, 4 * k);
}

// ---- the path-segment crossing ------------------------------------------------------------------
bool cActor::collidesWithMargin(int32_t ax, int32_t ay, int32_t pathIndex, int32_t segment,
                                int32_t dx, int32_t dy) {
  constexpr int32_t kMargin = 98304;  // 384 pixels
  selectPathSegment(pathIndex, segment);
  int32_t x0 = currentSegmentX0, x1 = currentSegmentX1;
  int32_t y0 = currentSegmentY0, y1 = currentSegmentY1;
  // An early way out that tests only the start of the move. On this return the currentSegment
  // statics still hold fixed-point values; past it they hold pixels.
  if (!isNearRange(ax, x0, x1, kMargin) || !isNearRange(ay, y0, y1, kMargin)) return false;
  // Rounds 24.8 fixed point to the nearest pixel: 383 gives 1 and 384 gives 2.
  auto pixel = [](int32_t v) { return jadd(v, 128) >> 8; };
  x0 = pixel(x0);
  x1 = pixel(x1);
  y0 = pixel(y0);
  y1 = pixel(y1);
  currentSegmentX0 = x0;
  currentSegmentX1 = x1;
  currentSegmentY0 = y0;
  currentSegmentY1 = y1;
  const int32_t sx = pixel(ax), sy = pixel(ay);
  const int32_t ex = pixel(jadd(ax, dx)), ey = pixel(jadd(ay, dy));
  IntArray* point = crossingPoint;
  // A nearly flat segment with the move's middle within a pixel of it counts as contact without
  // computing a crossing, which a move along the segment may not have. With sy = 100, ey = 101 and
  // y0 = 100 the middle is 100, so it passes.
  if (jabs(jsub(y0, y1)) <= 1 && jabs(jsub(jadd(sy, ey) / 2, y0)) <= 1) {
    // The contact point is the move's end, rounded to a whole pixel but kept in fixed point, at
    // the height of the segment's first end.
    IntArray::set(point, 0, jadd(jadd(ax, dx), 128) & ~0xFF);
    IntArray::set(point, 1, jshl(y0, 8));
    return isBetween(ex, x0, x1);
  }
  // lineCrossing treats both as endless lines, so the range tests at the end must confirm that the
  // point lies on the move and on the segment. The point is stored even when they fail; only a
  // true result makes it valid.
  if (!lineCrossing(sx, sy, ex, ey, x0, y0, x1, y1)) return false;
  const int32_t ix = IntArray::get(point, 0), iy = IntArray::get(point, 1);
  IntArray::set(point, 0, jshl(ix, 8));
  IntArray::set(point, 1, jshl(iy, 8));
  return isBetween(ix, sx, ex) && isBetween(iy, sy, ey) && isBetween(ix, x0, x1) &&
         isBetween(iy, y0, y1);
}

bool cActor::lineCrossing(int32_t a, int32_t b, int32_t c, int32_t d, int32_t e, int32_t f,
                          int32_t g, int32_t h) {
  IntArray* point = crossingPoint;
  // The two axis-aligned cases take the point directly. When their range tests fail, control goes
  // on to the general formula, which can still return true with a point beyond the ends.
  if (a == c) {
    if (e == g) return false;
    if (f == h && isBetween(a, e, g) && isBetween(f, b, d)) {
      IntArray::set(point, 0, a);
      IntArray::set(point, 1, f);
      return true;
    }
  } else if (b == d && e == g && isBetween(e, a, c) && isBetween(b, f, h)) {
    IntArray::set(point, 0, e);
    IntArray::set(point, 1, b);
    return true;
  }
  // The crossing of the two lines, exact: the products of pixel coordinates
  // need more than 64 bits in the worst case.
  using Wide = __int128;
  const Wide eg = Wide{e} - g, bd = Wide{b} - d, fh = Wide{f} - h, ac = Wide{a} - c;
  const Wide denominator = eg * bd - fh * ac;
  // Zero means the lines are parallel or the same, or that one has no length; the point is left
  // untouched.
  if (denominator == 0) return false;
  const Wide first = Wide{b} * c - Wide{a} * d, second = Wide{f} * g - Wide{e} * h;
  // For (0,0)-(4,4) and (0,4)-(4,0): denominator 32, first 0, second 16, so x = 64 / 32 = 2 and y
  // = 2. Division drops the fraction toward zero.
  const Wide x = (first * eg - second * ac) / denominator;
  const Wide y = (first * fh - second * bd) / denominator;
  // Nearly parallel lines can meet far outside the 32-bit range; the casts keep the low 32 bits.
  IntArray::set(point, 0, static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(x))));
  IntArray::set(point, 1, static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(y))));
  return true;
}

// ---- the death test, damage, the cut-scene command ----------------------------------------------
bool cActor::isDeadOrHidden(cActor* actor) {
  if (!nullCheck(actor)) return false;
  // Comes before the type switch, so a hidden actor of any type counts, even with a living
  // animation.
  if ((actor->flags & kFlagHidden) != 0) return true;
  const int32_t a = actor->anim;
  switch (actor->type) {
    case HERO:
      return a == 186 || a == 240 || a == 293 || a == 294;
    case SOLDIER:
    case WEAK_SOLDIER:
    case HEAVY_SOLDIER:
    case DIVING_ENEMY:
    case PATROL_SOLDIER:
    case GRABBER_ENEMY:
      return isEnemyDeadAnim(actor);
    case 121:
    case MOUNT_CREATURE:
      return a == 8;
    case ELITE_SOLDIER:
      return a == 7;
    case BLOCK_SWITCH:
      return a == 3;
    default:
      return false;
  }
}

void cActor::takeDamage(cActor* actor, int32_t amount) {
  if (!nullCheck(actor)) return;
  // Recorded before the cheat exit, so after a blocked hit lastHealth equals health.
  actor->lastHealth = actor->health;
  const bool isHero = actor == cGame::player.get();
  if (cGame::gameMode == 0) {
    const int32_t d = cGame::difficulty;
    if (isHero) {
      // A hit of 5 becomes 40 at difficulty 1, or 10 on an auto-scroll level, and 500 at
      // difficulty 2.
      if (d == 1) amount = jmul(amount, isAutoScrollLevel() ? 2 : 8);
      if (d == 2) amount = jmul(amount, 100);
    } else if (actor->type == RIVAL) {
      if (d == 1) amount = jmul(amount, 8);
      if (d == 2) amount = jmul(amount, 10);
    }
  }
  // Set for a hit on any actor, and also when a cheat then cancels the loss of health.
  cGame::damageFlash = 20;
  if (isHero && (cGame::cheatNoDamage || cGame::cheatDebug)) return;
  // In mode 2 the wave number is the factor: 10 becomes 30 in wave 3. The test above zero keeps
  // wave 0 from cancelling the damage.
  if (cGame::gameMode == 2 && isHero && cGame::arenaWave > 0)
    amount = jmul(amount, cGame::arenaWave);
  actor->recentDamage = jadd(actor->recentDamage, amount);
  // Not clamped, so health can go below zero; code that tests for exactly zero would miss such a
  // hit.
  actor->health = jsub(actor->health, amount);
}

void cActor::applyScriptCommand(cActor* actor, int32_t command, int32_t value) {
  if (!nullCheck(actor)) return;
  switch (command) {
    case 0:
      actor->layer = jadd(actor->layer, value);
      break;
    case 1:
      // Values 1 and 0 show and hide; 2 sets a separate flag that no command here clears again.
      if (value == 1) actor->flags &= ~kFlagHidden;
      if (value == 0) actor->flags |= kFlagHidden;
      if (value == 2) actor->flags |= kFlagAlwaysActive;
      break;
    case 2:
      cGame::removeActor(actor);
      break;
    default:
      break;
  }
}

// ---- helpers nothing in the game calls ----------------------------------------------------------
void cActor::setPositionFixed(cActor* actor, int32_t fx, int32_t fy) {
  if (!nullCheck(actor)) return;
  actor->fx = fx;
  actor->fy = fy;
  // Pixel and fixed-point positions describe one place, 256 units to a pixel, and must change
  // together. The shift rounds down: 300 gives 1, -1 gives -1.
  actor->x = fx >> 8;
  actor->y = fy >> 8;
}

void cActor::setPosition(cActor* actor, int32_t x, int32_t y) {
  if (!nullCheck(actor)) return;
  actor->x = x;
  actor->y = y;
  actor->fx = jshl(x, 8);
  actor->fy = jshl(y, 8);
}

void cActor::snapToTileEdge(cActor* actor) {
  if (!nullCheck(actor)) return;
  // Rounds to the nearest tile boundary, then goes one pixel up, onto the last row of the tile
  // above it.
  actor->y = jsub(jmul(jadd(actor->y, kTile / 2) / kTile, kTile), 1);
  actor->fy = jshl(actor->y, 8);
}

bool cActor::isHeroInFinisherAnim() {
  cActor* hero = cGame::player;
  if (!hero) return false;
  const int32_t a = hero->anim;
  // All four are also in isGuardAnim's set.
  return a == 136 || a == 194 || a == 195 || a == 265;
}

void cActor::clearHeroInput() { heroInput = 0; }

void cActor::startStrobe(int32_t period) {
  strobeActive = 1;
  strobePeriod = period;
}

void cActor::stopStrobe() { strobeActive = 0; }

// Shifting before dividing keeps the fraction: 3 / 2 gives 768 / 2 = 384, which is 1.5.
int32_t cActor::divToFixed(int32_t a, int32_t b) { return actors::jdiv(jshl(a, 8), b); }

int32_t cActor::divToFixedWide(int32_t a, int32_t b) {
  // The 64-bit product keeps the top bits that the 32-bit shift in divToFixed loses once a reaches
  // 2^23.
  return actors::jint(actors::jdiv64(int64_t{a} * 256, b));
}

void cActor::clampDepthToHero(cActor* actor) {
  cActor* hero = cGame::player;
  if (!nullCheck(actor) || !hero) return;
  // Only ever raises z to the hero's; an actor already at or past it is left alone.
  if (actor->z < hero->z) {
    actor->z = hero->z;
    actor->fz = jshl(actor->z, 8);
  }
}

namespace {

// The point count n of level path `path`, or -1 for a negative index.
int32_t pathPoints(int32_t path) {
  if (path < 0) return -1;
  IntArray* p = elementAs<IntArray>(cActor::pathList, path);
  // Entry 1 holds one less than the number of points, which is the number of segments.
  return nullCheck(p) ? jadd(IntArray::get(p, 1), 1) : -1;
}

}  // namespace

// With n = 4 points the lengths start at 6 + 8 = 14, one for each of the three segments, 14 to 16.
// A path that cannot be found gives 0.
int32_t cActor::pathLengthIndex(int32_t path, int32_t segment) {
  const int32_t n = pathPoints(path);
  return n < 0 ? 0 : jadd(jadd(6, jmul(2, n)), segment);
}

// This block follows the lengths directly: with n = 4 it starts at 5 + 12 = 17.
int32_t cActor::pathPropertyIndex(int32_t path, int32_t segment) {
  const int32_t n = pathPoints(path);
  return n < 0 ? 0 : jadd(jadd(5, jmul(3, n)), segment);
}

void cActor::resetPath(cActor* actor) {
  if (nullCheck(actor)) actor->pathIndex = -1;
}

void cActor::drawBossGauge(cActor* actor) {
  if (!actor) return;
  if (actor->type == RIVAL) drawHealthBar(actor, -1, -1, -1, -1, 300);
  if (actor->type == BOSS) drawHealthBar(actor, -1, -1, -1, -1, 200);
}

// The kept actor may be null; drawBossGauge then draws nothing.
void cActor::drawKeptBossGauge() { drawBossGauge(cGame::bossBarActor); }

void cActor::releaseChild(cActor* actor) {
  if (!nullCheck(actor)) return;
  if (cActor* c = actor->child) release(c);
  // Cleared so that attachChild makes a new icon next time instead of moving the released one.
  actor->child = nullptr;
}

void cActor::activateTargetOf(cActor* actor, int32_t targetId, int32_t action) {
  activateTarget(actor, targetId, action, -1);
}
