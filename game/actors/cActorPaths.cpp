// The level paths: the readers of cActor::pathList, the segment selection,
// the two probes of the hero's path collision, and the movement of an actor
// along a linked route of node actors (speed and stop time from the node's
// level parameters, a gate in its data[0]).
//
// A path's array (4n + 4 ints for n points): [0] property (bit 15: the
// segments have properties), [1] n - 1, [2..5] the bounds, then the points
// (x, y in 24.8), the n - 1 segment lengths and the n - 1 segment
// properties.
#include "engine/math/FixedMath.h"
#include "game/actors/ActorSupport.h"
#include "game/actors/cActor.h"
#include "game/flow/VTLibConfiguration.h"
#include "game/flow/cGame.h"

using actors::jabs;
using actors::jadd;
using actors::jdiv;
using actors::jmul;
using actors::jshl;
using actors::jsub;
using actors::param;

namespace {

constexpr int32_t kSegmentProperties = 0x8000;

int32_t segmentCount(IntArray* p) { return IntArray::get(p, 1); }

// A negative segment is refused quietly, one past the end with a log line. The path must not be
// null; both callers test it first.
bool segmentInRange(IntArray* p, int32_t path, int32_t segment, const char* who) {
  if (segment < 0) return false;
  if (segment >= segmentCount(p)) {
    Log::print("%s: segment %d of path %d, which has %d", who, segment, path, segmentCount(p));
    return false;
  }
  return true;
}

// A node's gate: data[0] == 1. A node without a data array is open.
bool isOpen(cActor* node) {
  IntArray* d = node->data;
  if (d == nullptr || d->length < 1) {
    // One flag for all nodes: only the first node found without a gate word is logged.
    static bool logged = false;
    if (!logged) {
      logged = true;
      Log::print("cActor::moveToLinkedEx: node %d has no gate word; it counts as open",
                 int32_t{node->id});
    }
    return true;
  }
  return IntArray::get(d, 0) == 1;
}

// The node's stop time has run out since its wait started.
bool stopElapsed(cActor* node) {
  // Parameter 8 is in milliseconds: 1500 at 20 frames a second would be 30 frames. Fractions are
  // dropped.
  const int32_t frames = jmul(param(node, 8), VTLibConfiguration::FPS) / 1000;
  // The wrapping difference stays right even when the frame counter overflows during the wait.
  return jsub(cGame::frameCounter, node->waitStart) >= frames;
}

}  // namespace

// ---- the readers --------------------------------------------------------------------------------

IntArray* cActor::pathAt(int32_t path, const char* who) {
  // A negative index gives null without a log line; an index past the end is logged.
  if (path < 0) return nullptr;
  if (path >= pathCount) {
    Log::print("%s: path %d of %d", who, path, int32_t{pathCount});
    return nullptr;
  }
  return actors::elementAs<IntArray>(pathList, path);
}

int32_t cActor::getPathTableValue(int32_t path) {
  IntArray* p = pathAt(path, "cActor::getPathTableValue");
  return p ? IntArray::get(p, 0) : 0;
}

// Returns 0 for a bad path or segment and for a path without properties, so a caller cannot tell
// these from a property of 0.
int32_t cActor::getPathValue(int32_t path, int32_t segment) {
  IntArray* p = pathAt(path, "cActor::getPathValue");
  if (!p || (IntArray::get(p, 0) & kSegmentProperties) == 0) return 0;
  if (!segmentInRange(p, path, segment, "cActor::getPathValue")) return 0;
  return IntArray::get(p, pathPropertyIndex(path, segment));
}

void cActor::selectPathSegment(int32_t path, int32_t segment) {
  IntArray* p = pathAt(path, "cActor::selectPathSegment");
  // On a bad index the four current-segment fields keep the segment selected before.
  if (!p || !segmentInRange(p, path, segment, "cActor::selectPathSegment")) return;
  // Points start at word 6 with two words each: segment 2 reads words 10 to 13. Neighbouring
  // segments share a point.
  const int32_t i = jadd(6, jmul(2, segment));
  currentSegmentX0 = IntArray::get(p, i);
  currentSegmentY0 = IntArray::get(p, jadd(i, 1));
  currentSegmentX1 = IntArray::get(p, jadd(i, 2));
  currentSegmentY1 = IntArray::get(p, jadd(i, 3));
}

// ---- the probes of the hero's path collision ----------------------------------------------------

bool cActor::probePathObject(cActor* actor, int32_t path, int32_t segment, int32_t dx, int32_t dy,
                             bool keepSense) {
  // Without movement the answer compares the segment's x direction with that of the path's first
  // segment. A vertical segment counts as not leading right.
  if (dx == 0 && dy == 0) {
    selectPathSegment(path, 0);
    const bool firstRight = currentSegmentX0 < currentSegmentX1;
    // The asked segment is selected last so that it is the one left in the shared fields.
    selectPathSegment(path, segment);
    const bool same = (currentSegmentX0 < currentSegmentX1) == firstRight;
    return keepSense ? same : !same;
  }
  selectPathSegment(path, segment);
  const int32_t x0 = currentSegmentX0, y0 = currentSegmentY0;
  getSegmentDirection(actor, x0, y0, 2048, path, segment, true);
  IntArray* cp = crossingPoint;
  if (!nullCheck(cp)) return false;
  const int32_t ex = IntArray::get(cp, 0), ey = IntArray::get(cp, 1);
  // Clears the ratio first, so the early return below leaves 0 in it.
  IntArray::set(cp, 0, 0);
  // The probe found no direction. Returning here also ensures that the division below has a
  // divisor other than 0.
  if (ex == x0 && ey == y0) return true;
  // The movement as a share of the probe's step, scaled by 2048: dx 512 against a step of 1024
  // gives 1024. A step with no x part is measured along y.
  const int32_t g = ex == x0 ? jdiv(jshl(dy, 11), jsub(ey, y0)) : jdiv(jshl(dx, 11), jsub(ex, x0));
  IntArray::set(cp, 0, jabs(g));
  // The sign of dx decides alone when it is not 0; dy counts only for purely vertical movement.
  if (dx != 0) return (dx > 0 && ex > x0) || (dx < 0 && ex < x0);
  return (dy > 0 && ey > y0) || (dy < 0 && ey < y0);
}

bool cActor::testPathObjectBelow(cActor* actor, int32_t path, int32_t segment) {
  if (!nullCheck(actor)) return false;
  // Read before the attach call, so the answer rests on the direction the actor had on entry.
  const bool f = actor->pathForward;
  attachToPath(actor, actor->fx, actor->fy, 512, path, segment, f, true, false);
  IntArray* cp = crossingPoint;
  if (!nullCheck(cp)) return false;
  return IntArray::get(cp, 2) >= actor->fy ? f : !f;
}

// ---- linked routes ------------------------------------------------------------------------------

bool cActor::moveToLinkedEx(cActor* mover, bool useX, bool useY, bool stopAtNode,
                            bool ignoreGate) {
  if (!nullCheck(mover)) return false;
  cActor* t = mover->linked;
  if (t == nullptr) {
    static bool logged = false;
    if (!logged) {
      logged = true;
      Log::print("cActor::moveToLinkedEx: actor %d has no node to move to; its route has ended",
                 int32_t{mover->id});
    }
    // A route that has ended counts as arrived, so a caller waiting for true is not held up.
    return true;
  }
  int32_t speed;
  const int32_t top = jshl(param(t, 9), 8);
  // With an acceleration in parameter 13 the speed grows from the mover's present velocity up to
  // the top speed; without one the top speed applies at once.
  if (param(t, 13) != 0) {
    const int32_t now = FixedMath::sqrtFixed(
        jadd(FixedMath::mulFixed(mover->vx, mover->vx), FixedMath::mulFixed(mover->vy, mover->vy)));
    speed = jadd(now, jshl(param(t, 13), 8));
    if (speed > top) speed = top;
  } else {
    // Values from 256 up are thousandths of a pixel per frame: 2000 gives 512, or 2 pixels.
    // Smaller ones are whole pixels: 3 gives 768.
    speed = param(t, 9) >= 256 ? top / 1000 : top;
  }
  // Half a step is close enough: a larger radius would stop early, a smaller one could let the
  // mover step back and forth over the node.
  const int32_t arrive = speed >> 1;
  // The mover's link is the node it is leaving, which sets the speed; the node after it is the
  // target.
  cActor* n = t->linked;
  if (n && (ignoreGate || isOpen(n))) {
    if (!moveTowards(mover, n->fx, n->fy, speed, arrive, useX, useY)) return false;
    if (param(n, 8) <= 0) {
      mover->linked = n;
    } else if (n->waitStart == 0) {
      // The wait is kept in the node, not in the mover, and 0 means that none is running.
      n->waitStart = cGame::frameCounter;
    } else if (stopElapsed(n)) {
      n->waitStart = 0;
      mover->linked = n;
    }
    if (stopAtNode) return true;
    cActor* k = mover->linked ? mover->linked->linked : nullptr;
    // True when the route cannot go on: there is no further node or its gate is shut.
    return !(k && isOpen(k));
  }
  // The way ahead is missing or shut, so a mover under way is steered back to the node it left.
  if (mover->vx != 0 || mover->vy != 0)
    return moveTowards(mover, t->fx, t->fy, speed, arrive, useX, useY);
  // A mover standing on the node behind a shut gate is sent back once the node's stop time has run
  // out.
  if (n && param(n, 8) > 0 && (!useX || mover->x == n->x) && (!useY || mover->y == n->y) &&
      n->waitStart != 0 && stopElapsed(n)) {
    n->waitStart = 0;
    if (moveTowards(mover, t->fx, t->fy, speed, arrive, useX, useY)) mover->linked = n;
  }
  return false;
}

bool cActor::moveToLinked(cActor* mover, bool useX, bool useY) {
  return moveToLinkedEx(mover, useX, useY, false, false);
}
