// The level paths as the hero meets them: the catch of a moving actor on the
// first segment its speed crosses, and the ride along the path by a distance
// a frame, from segment to segment, with the segment geometry (the point a
// distance along a segment, the slope kinds, the extent test) and the
// attachment probe that the path collision's probes call.
//
// A path of n segments (cActor::pathList, built at level load): [0] the
// header (bit 15: the segments have properties; exactly 0x10: never caught;
// bit 0x2000: the riding direction comes from the attachment probe), [1] n,
// [2..5] the bounds, the n + 1 points (24.8) from 6, the segment lengths
// (24.8, octagonal, no fraction) from 8 + 2n, the segment properties from
// 8 + 3n. All positions here are 24.8.
#include <algorithm>
#include <cstdlib>
#include <utility>

#include "game/actors/ActorSupport.h"
#include "game/actors/cActor.h"
#include "game/flow/cGame.h"

using actors::jadd;
using actors::jint;
using actors::jsub;

namespace {

constexpr int32_t kHeaderNoCatch = 0x10;
constexpr int32_t kHeaderProbeDirection = 0x2000;
constexpr int32_t kMirroredSlope = 0x8000;
constexpr int32_t kSpan = 512;            // a segment spans an axis from 2 pixels on
constexpr int32_t kLongMove = 12543;      // past 49 pixels a move is cut into 24 steps
constexpr int32_t kShortSteps = 2, kLongSteps = 24;

// The path when `segment` is one of its segments.
IntArray* segmentOf(int32_t path, int32_t segment, const char* who) {
  IntArray* p = cActor::pathAt(path, who);
  if (!p || segment < 0) return nullptr;
  if (segment >= IntArray::get(p, 1)) {
    Log::print("%s: segment %d of path %d, which has %d", who, segment, path, IntArray::get(p, 1));
    return nullptr;
  }
  return p;
}

int32_t pointX(IntArray* p, int32_t i) { return IntArray::get(p, jadd(6, 2 * i)); }
int32_t pointY(IntArray* p, int32_t i) { return IntArray::get(p, jadd(7, 2 * i)); }

void setProbe(int32_t i, int32_t v) {
  if (IntArray* cp = cActor::crossingPoint; nullCheck(cp)) IntArray::set(cp, i, v);
}
int32_t probe(int32_t i) {
  IntArray* cp = cActor::crossingPoint;
  return nullCheck(cp) ? IntArray::get(cp, i) : 0;
}

// The octagonal distance estimate, in 64 bits: 24.8 vectors of a whole
// level would overflow the products.
int64_t octagonal(int64_t dx, int64_t dy) {
  const int64_t a = dx < 0 ? -dx : dx, b = dy < 0 ? -dy : dy;
  const int64_t high = a > b ? a : b, low = a > b ? b : a;
  return (246 * high + 102 * low) >> 8;
}

// |distance × extent / length|, the product in 64 bits: a long segment at a
// grown ride speed passes 32 bits.
int32_t along(int32_t distance, int32_t extent, int32_t length) {
  const int64_t v = actors::jdiv64(int64_t{distance} * extent, length);
  return jint(v < 0 ? -v : v);
}

void placeOnPath(cActor* actor, int32_t x, int32_t y) {
  actor->pathX = x;
  actor->pathY = y;
  actor->fx = x;
  actor->fy = y;
  actor->x = x >> 8;
  actor->y = y >> 8;
}

// One sub-step of a move on one axis: the step, or the rest of the delta
// when that is smaller, onto the position (24.8 and pixels) and the path
// position.
void stepAxis(int64_t& delta, int64_t step, int32_t& fixed, int32_t& pixel, int32_t& onPath) {
  if (delta == 0) return;
  const int32_t m = static_cast<int32_t>(std::min(step, std::abs(delta))) * (delta < 0 ? -1 : 1);
  fixed = jadd(fixed, m);
  pixel = fixed >> 8;
  onPath = jadd(onPath, m);
  delta -= m;
}

}  // namespace

// ---- the readers of a path ----------------------------------------------------------------------

int32_t cActor::getSegmentCount(int32_t path) {
  IntArray* p = cActor::pathAt(path, "cActor::getSegmentCount");
  return p ? IntArray::get(p, 1) : 0;
}

int32_t cActor::getSegmentLength(int32_t path, int32_t segment) {
  IntArray* p = segmentOf(path, segment, "cActor::getSegmentLength");
  return p ? IntArray::get(p, pathLengthIndex(path, segment)) : 0;
}

int32_t cActor::getSlopeKind(int32_t path, int32_t segment) {
  IntArray* p = segmentOf(path, segment, "cActor::getSlopeKind");
  if (!p) return 0;
  int32_t x0 = pointX(p, segment), y0 = pointY(p, segment);
  int32_t x1 = pointX(p, segment + 1), y1 = pointY(p, segment + 1);
  if (x1 < x0) {
    std::swap(x0, x1);
    std::swap(y0, y1);
  }
  const int32_t kind = y1 < y0 ? 2 : 1;  // y grows downward: a falling y rises
  return (getPathValue(path, segment) & kMirroredSlope) != 0 ? kind + 2 : kind;
}

bool cActor::isOnSegment(int32_t x, int32_t y, int32_t path, int32_t segment) {
  IntArray* p = segmentOf(path, segment, "cActor::isOnSegment");
  if (!p) return false;
  const int32_t x0 = pointX(p, segment), y0 = pointY(p, segment);
  const int32_t x1 = pointX(p, segment + 1), y1 = pointY(p, segment + 1);
  if (std::abs(int64_t{x1} - x0) >= kSpan && !isBetween(x, x0, x1)) return false;
  if (std::abs(int64_t{y1} - y0) >= kSpan && !isBetween(y, y0, y1)) return false;
  return true;
}

// ---- the segment geometry -----------------------------------------------------------------------

void cActorHeroServices::getSegmentDirection(cActor* actor, int32_t x, int32_t y, int32_t distance,
                                 int32_t path, int32_t segment, bool forward) {
  (void)actor;
  IntArray* p = segmentOf(path, segment, "cActor::getSegmentDirection");
  if (!p) return;
  cActor::selectPathSegment(path, segment);
  const int32_t x0 = cActor::currentSegmentX0, y0 = cActor::currentSegmentY0;
  const int32_t x1 = cActor::currentSegmentX1, y1 = cActor::currentSegmentY1;
  int32_t rx, ry;
  if (x0 == x1) {
    rx = x0;
    ry = (y1 < y0) == !forward ? jadd(y, distance) : jsub(y, distance);
  } else if (y0 == y1) {
    rx = (x0 < x1) == forward ? jadd(x, distance) : jsub(x, distance);
    ry = y0;
  } else {
    const int32_t length = cActor::getSegmentLength(path, segment);
    if (length == 0) {
      Log::print("cActor::getSegmentDirection: segment %d of path %d has no length", segment, path);
      return;
    }
    const int32_t dx = along(distance, jsub(x0, x1), length);
    const int32_t dy = along(distance, jsub(y0, y1), length);
    const int32_t kind = cActor::getSlopeKind(path, segment);
    if (kind == 2 || kind == 4) {
      const bool back = (x0 < x1) == !forward;
      rx = back ? jsub(x, dx) : jadd(x, dx);
      ry = back ? jadd(y, dy) : jsub(y, dy);
    } else {
      const bool down = (x0 < x1) == forward;
      rx = down ? jadd(x, dx) : jsub(x, dx);
      ry = down ? jadd(y, dy) : jsub(y, dy);
    }
  }
  setProbe(0, rx);
  setProbe(1, ry);
}

bool cActor::nextPathSegment(int32_t x, int32_t y, int32_t path, int32_t segment, bool forward,
                             bool wrap) {
  if (isOnSegment(x, y, path, segment)) return false;
  IntArray* p = segmentOf(path, segment, "cActor::nextPathSegment");
  if (!p) return false;
  const int32_t n = IntArray::get(p, 1);
  int32_t next = forward ? segment + 1 : segment - 1;
  if (next < 0 || next >= n) {
    if (!wrap) return false;
    next = forward ? 0 : n - 1;
  }
  const int32_t start = forward ? next : next + 1;
  setProbe(0, next);
  setProbe(1, pointX(p, start));
  setProbe(2, pointY(p, start));
  return true;
}

void cActor::attachToPathEnd(cActor* actor, int32_t path) {
  if (!nullCheck(actor)) return;
  IntArray* p = cActor::pathAt(path, "cActor::attachToPathEnd");
  if (!p) return;
  const int32_t n = IntArray::get(p, 1);
  const int64_t toFirst = octagonal(int64_t{pointX(p, 0)} - actor->fx, int64_t{pointY(p, 0)} - actor->fy);
  const int64_t toLast = octagonal(int64_t{pointX(p, n)} - actor->fx, int64_t{pointY(p, n)} - actor->fy);
  actor->pathIndex = path;
  if (toLast < toFirst) {
    actor->pathSegment = n - 1;
    actor->pathForward = false;
    placeOnPath(actor, pointX(p, n), pointY(p, n));
  } else {
    actor->pathSegment = 0;
    actor->pathForward = true;
    placeOnPath(actor, pointX(p, 0), pointY(p, 0));
  }
}

bool cActorHeroServices::attachToPath(cActor* actor, int32_t x, int32_t y, int32_t step,
                                      int32_t path, int32_t segment, bool forward, bool wrap,
                                      bool reattach) {
  if (path < 0 || segment < 0 || !nullCheck(actor)) return false;
  setProbe(0, segment);
  setProbe(1, x);
  setProbe(2, y);
  if (!cActor::isOnSegment(x, y, path, segment)) return false;
  getSegmentDirection(actor, x, y, step, path, segment, forward);
  const int32_t rx = probe(0), ry = probe(1);
  setProbe(0, actor->pathSegment);
  setProbe(1, rx);
  setProbe(2, ry);
  if (cActor::isOnSegment(rx, ry, path, segment)) return true;
  if (cActor::nextPathSegment(rx, ry, path, segment, forward, wrap)) return true;
  if (!reattach) return true;
  cActor::attachToPathEnd(actor, path);
  setProbe(0, actor->pathSegment);
  setProbe(1, actor->pathX);
  setProbe(2, actor->pathY);
  return false;
}

// ---- catching a path ----------------------------------------------------------------------------

bool cActorHeroServices::collideWithPaths(cActor* actor) {
  if (!nullCheck(actor) || (actor->vx == 0 && actor->vy == 0)) return false;
  const int32_t count = cActor::pathCount;
  for (int32_t path = 0; path < count; ++path) {
    IntArray* p = cActor::pathAt(path, "cActor::collideWithPaths");
    if (!p || p->length < 6) continue;
    const int32_t header = IntArray::get(p, 0);
    if (header == kHeaderNoCatch) continue;
    if (actor->fx < IntArray::get(p, 2) || actor->fx > IntArray::get(p, 4) ||
        actor->fy < IntArray::get(p, 3) || actor->fy > IntArray::get(p, 5))
      continue;
    const int32_t n = IntArray::get(p, 1);
    for (int32_t segment = 0; segment < n; ++segment) {
      if (!cActor::collidesWithMargin(actor->fx, actor->fy, path, segment, actor->vx, actor->vy)) continue;
      actor->pathIndex = path;
      actor->pathSegment = segment;
      actor->fx = probe(0);
      actor->fy = probe(1);
      actor->x = actor->fx >> 8;
      actor->y = actor->fy >> 8;
      const bool facingRight = (actor->flags & cActor::kFlagFacingLeft) == 0;
      actor->pathForward = facingRight;
      cActor::probePathObject(actor, path, segment, actor->vx, actor->vy, facingRight);
      actor->pathSpeed = probe(0);
      if ((header & kHeaderProbeDirection) != 0) {
        actor->pathForward = cActor::testPathObjectBelow(actor, path, segment);
      } else {
        cActor::selectPathSegment(path, 0);
        const bool firstLeftward = cActor::currentSegmentX1 < cActor::currentSegmentX0;
        cActor::selectPathSegment(path, segment);
        const bool leftward = cActor::currentSegmentX1 < cActor::currentSegmentX0;
        bool forward = facingRight;
        if (firstLeftward) forward = !forward;
        if (leftward != firstLeftward) forward = !forward;
        actor->pathForward = forward;
      }
      actor->vy = 0;
      actor->pathX = actor->fx;
      actor->pathY = actor->fy;
      return true;
    }
  }
  return false;
}

// ---- riding a path ------------------------------------------------------------------------------

void cActor::followPath(cActor* actor, int32_t distance) {
  if (!nullCheck(actor) || distance <= 0) return;
  const int32_t path = actor->pathIndex;
  const int32_t segments = getSegmentCount(path);
  if (segments <= 0 || !segmentOf(path, actor->pathSegment, "cActor::followPath")) return;
  int32_t rest = distance;
  // The rest after each segment change goes on along the next segment: only
  // while some of it is left (the moved estimate can pass the request, which
  // would run the rider backward) and at most once per segment of the path.
  for (int32_t carries = 0;; ++carries) {
    const int32_t startX = actor->pathX, startY = actor->pathY;
    getSegmentDirection(actor, startX, startY, rest, path, actor->pathSegment, actor->pathForward);
    int64_t dx = int64_t{probe(0)} - startX, dy = int64_t{probe(1)} - startY;
    const int64_t larger = std::max(std::abs(dx), std::abs(dy));
    const int64_t k = larger > kLongMove ? kLongSteps : kShortSteps;
    const int64_t stepX = std::abs(dx / k), stepY = std::abs(dy / k);
    // An axis with no step does not move (its delta is smaller than k).
    if (stepX == 0) dx = 0;
    if (stepY == 0) dy = 0;
    bool carried = false;
    while (dx != 0 || dy != 0) {
      stepAxis(dx, stepX, actor->fx, actor->x, actor->pathX);
      stepAxis(dy, stepY, actor->fy, actor->y, actor->pathY);
      if (nextPathSegment(actor->pathX, actor->pathY, path, actor->pathSegment, actor->pathForward,
                          false)) {
        actor->pathSegment = probe(0);
        placeOnPath(actor, probe(1), probe(2));
        const int64_t moved = octagonal(int64_t{actor->pathX} - startX, int64_t{actor->pathY} - startY);
        rest = jint(std::max<int64_t>(int64_t{rest} - moved, 0));
        carried = true;
        break;
      }
      if (!isOnSegment(actor->pathX, actor->pathY, path, actor->pathSegment)) {
        heroOnPath = 0;
        return;
      }
    }
    if (!carried || rest <= 0 || carries + 1 >= segments) return;
  }
}
