// Tile collision: the depth of a point below its tile's ground line (flat
// tiles and three families of slopes), the sampling of the tiles around an
// actor's box into the shared probe statics, the resolution against floors,
// ceilings and walls, the body resolution with the slope snap, dropping and
// landing on the ground and leaving a wall sideways. The map is read through
// cGame::getCollisionCell (20 outside the map).
#include "game/actors/ActorSupport.h"
#include "game/actors/cActor.h"
#include "game/flow/cGame.h"

using actors::jadd;
using actors::jmul;
using actors::jrem;
using actors::jshl;
using actors::jsub;

namespace {

// The literals 24, 47, 48, 49 and 96 further down are worked out for a tile of 48 pixels, so this
// size can't change without them.
constexpr int32_t T = cActor::kTile;

// The value of the cell holding pixel (px, py).
int32_t at(int32_t px, int32_t py) { return cGame::getCollisionCell(px / T, py / T); }

// The value 8 blocks sideways but lies below the 10 and 12 that the floor and ceiling tests ask
// for, so it doesn't carry an actor.
bool isWall(int32_t v) { return v == 8 || (v >= 18 && v <= 23); }
bool isWallTile(int32_t v) { return v >= 18 && v <= 23; }
bool isSlopeValue(int32_t v) { return (v >= 12 && v <= 17) || (v >= 24 && v <= 33); }

struct Box {
  int32_t left = 0, top = 0, right = 0, bottom = 0;
};

Box boxOf(IntArray* b) {
  Box r;
  // A missing or short array gives a box of zeros, so callers go on with the cell at the map's
  // origin instead of stopping.
  if (!nullCheck(b) || b->length < 4) return r;
  r.left = IntArray::get(b, 0);
  r.top = IntArray::get(b, 1);
  r.right = IntArray::get(b, 2);
  r.bottom = IntArray::get(b, 3);
  return r;
}

// The result is a copy: once the actor moves, it is out of date and has to be fetched again.
Box refreshed(cActor* a) { return boxOf(cActor::updateBoxes(a)); }

// Moves the stored collision box with the actor.
void shiftBox(cActor* a, int32_t dx, int32_t dy) {
  // Needed after a direct change of x or y, because the probes in collideWithTiles read this array
  // without updating it first.
  IntArray* b = a->collisionBox;
  if (!b || b->length < 4) return;
  IntArray::set(b, 0, jadd(IntArray::get(b, 0), dx));
  IntArray::set(b, 1, jadd(IntArray::get(b, 1), dy));
  IntArray::set(b, 2, jadd(IntArray::get(b, 2), dx));
  IntArray::set(b, 3, jadd(IntArray::get(b, 3), dy));
}

// The depth of (sx, sy) below the ground line of a slope value.
int32_t slopeDepth(int32_t v, int32_t sx, int32_t sy) {
  // sx and sy count from the tile's top left corner, and a positive result means below the line.
  // For value 12, sx = 10 and sy = 30 give 20.
  switch (v) {
    case 12:
      return sy - sx;
    case 13:
      return sy + sx - 48;
    case 14:
    case 24:
      // The line falls one pixel for two across. Values 14 and 15 join up: the first covers depths
      // 0 to 23, the second 24 to 47.
      return sy - (sx >> 1);
    case 15:
    case 25:
      return sy - (sx >> 1) - 24;
    case 16:
    case 26:
      return sy + (sx >> 1) - 48;
    case 17:
    case 27:
      return sy + (sx >> 1) - 24;
    case 28:
    case 29:
    case 30:
      // Three tiles make one slope, each starting 16 pixels lower: at sx = 47 value 28 has its
      // line at 15, and value 29 begins at 16.
      return sy - sx / 3 - 16 * (v - 28);
    default:  // 31, 32, 33
      // Values that aren't slopes would land here too, so callers test isSlopeValue first.
      return sy + sx / 3 - 16 * (34 - v);
  }
}

// Edge alignment of the hero in the air (part of the sampling).
void alignToEdges(cActor* a) {
  if (a->type != cActor::HERO || !cActor::isAirborneAnim(a->anim) || a->anim == 84) return;
  Box b = refreshed(a);
  // The second probe looks half a tile above the head, so a rising hero closes a gap of up to 24
  // pixels to the ceiling. The box is read again because the raise changes y.
  if (a->vy <= 0 && (at(a->x, b.top) >= 12 || at(a->x, jsub(b.top, 24)) >= 12)) {
    cActor::raiseToCeiling(a);
    b = refreshed(a);
  }
  const int32_t bl = at(b.left, b.bottom), br = at(b.right, b.bottom);
  const int32_t tl = at(b.left, b.top), tr = at(b.right, b.top);
  // A wall counts when the opposite corner at the same height is open; with both sides blocked the
  // hero stays where he is. At vx = 0 the left side is tried first.
  if (a->vx <= 0 && ((isWall(bl) && br < 12) || (isWall(tl) && tr < 12 && tr != 8)))
    cActor::alignLeftToTile(a);
  else if (a->vx >= 0 && ((isWall(br) && bl < 12) || (isWall(tr) && tl < 12 && tl != 8)))
    cActor::alignRightToTile(a);
}

// One sampling pass (steps 1-4); whether the hero stood on a slope before.
bool samplePass(cActor* a) {
  // This and the slope test must come before the probes below overwrite the shared statics, which
  // still hold the previous sample.
  cActor::tileFeetPrev = int32_t{cActor::tileFeet};
  const bool wasSlope = a->type == cActor::HERO && cActor::isSlopeSample();
  cActor::updateBoxes(a);
  alignToEdges(a);
  // Read after the alignment, so that the probes describe the place the hero was moved to.
  const Box b = refreshed(a);
  a->onGround = false;
  // An actor at rest gets 0 here, which makes resolveTileCollision skip its vertical correction
  // unless groundDepthAt finds a slope.
  cActor::floorCheck = (a->vx != 0 || a->vy != 0) ? 1 : 0;
  const int32_t col = a->x / T;
  // The feet row is that of the pixel under the box: a bottom of 95 gives row 2, the tile stood
  // on, not row 1.
  const int32_t headRow = b.top / T, feetRow = jadd(b.bottom, 1) / T;
  cActor::tileHead = cGame::getCollisionCell(col, headRow);
  cActor::tileBelowHead = cGame::getCollisionCell(col, jadd(headRow, 1));
  cActor::tileFeet = cGame::getCollisionCell(col, feetRow);
  cActor::tileAboveFeet = cGame::getCollisionCell(col, jsub(feetRow, 1));
  cActor::tileBelowFeet = cGame::getCollisionCell(col, jadd(feetRow, 1));
  cActor::tileFeetLeft = cGame::getCollisionCell(jsub(col, 1), feetRow);
  cActor::tileFeetRight = cGame::getCollisionCell(jadd(col, 1), feetRow);
  // Halving for the centre and dividing by 48 in one step: top 100 and bottom 188 give 288 / 96 =
  // row 3.
  const int32_t midRow = jadd(b.top, b.bottom) / 96;
  cActor::tileMidLeft = cGame::getCollisionCell(b.left / T, midRow);
  cActor::tileMidRight = cGame::getCollisionCell(b.right / T, midRow);
  cActor::tileTopLeft = at(b.left, b.top);
  cActor::tileTopRight = at(b.right, b.top);
  cActor::tileBottomLeft = at(b.left, b.bottom);
  cActor::tileBottomRight = at(b.right, b.bottom);
  return wasSlope;
}

// A probe of the body resolution: a ladder reads as empty.
int32_t bodyAt(int32_t px, int32_t py) {
  const int32_t v = at(px, py);
  // Left as 9, the value would meet the >= 8 tests of the push loops in collideWithTiles and block
  // like a wall.
  return v == 9 ? 0 : v;
}

}  // namespace

// ---- depths and the ground under the centre -----------------------------------------------------

int32_t cActor::groundDepthAt(cActor* actor, int32_t x, int32_t y) {
  // Works on the tileHead and tileBelowHead of the latest sample, so sampling comes first. Besides
  // the depth it sets onGround, offSlope and floorCheck, which resolveTileCollision reads
  // afterwards.
  if (!nullCheck(actor)) return 0;
  updateBoxes(actor);
  const int32_t ty = y / T;
  int32_t b = cGame::getCollisionCell(x / T, ty);
  const int32_t c = cGame::getCollisionCell(x / T, jsub(ty, 1));
  // No ground: onGround keeps the false that samplePass gave it.
  if (b < 10) return 0;
  int32_t sy = jsub(y, jmul(T, ty));
  // With two solid cells from the head down, the vertical correction is switched off; a slope
  // under the point switches it on again below.
  if (tileHead >= 12 && tileBelowHead >= 12) {
    floorCheck = 0;
  } else if (c >= 10 && c != 34) {
    b = c;
    // The point is sunk more than a tile deep, so the depth counts from the upper tile's top. For
    // y = 100, sy goes from 4 to 52, and raising the actor by 52 puts the point at 48.
    sy = jadd(sy, T);
    offSlope = 0;
  }
  actor->onGround = true;
  const int32_t sx = jsub(x, jmul(T, x / T));
  if (!isSlopeValue(b)) return sy;
  offSlope = 0;
  floorCheck = 1;
  return slopeDepth(b, sx, sy);
}

int32_t cActor::checkGroundAtCentre(cActor* actor) {
  if (!nullCheck(actor)) return 0;
  const Box b = refreshed(actor);
  actor->onGround = false;
  // Probes one pixel under the box, so an actor resting exactly on a tile finds it. Nothing is
  // moved; dropToGround does the moving.
  const int32_t v = at(jadd(b.left, b.right) >> 1, jadd(b.bottom, 1));
  if (v > 9) actor->onGround = true;
  return v;
}

void cActor::snapToGroundAtCentre(cActor* actor) {
  if (!nullCheck(actor)) return;
  const Box b = refreshed(actor);
  // Lifts the bottom to the last pixel row above the tile: a bottom of 100 becomes 95.
  if (at(jadd(b.left, b.right) >> 1, b.bottom) > 10)
    actor->y = jadd(actor->y, jsub(jsub(jmul(T, b.bottom / T), b.bottom), 1));
}

int32_t cActor::groundDepthUnderFeet(cActor* actor) {
  if (!nullCheck(actor)) return 0;
  const Box b = refreshed(actor);
  // Takes no new sample, so the result still depends on the head probes of the last sampleTiles.
  return groundDepthAt(actor, actor->x, jadd(b.bottom, 1));
}

// ---- sampling and resolution --------------------------------------------------------------------

int32_t cActor::sampleTiles(cActor* actor) {
  if (!nullCheck(actor)) return 0;
  // A snap puts the feet on a tile edge; a second one finds them there, so
  // the third pass at the latest keeps the feet tile.
  for (int32_t pass = 0; pass < 3; ++pass) {
    const bool wasSlope = samplePass(actor);
    // Repeats just for a hero who was on a slope and whose feet tile has changed; other actors
    // leave after one pass.
    if (!(wasSlope && tileFeet != tileFeetPrev)) break;
    // Rounds to the nearest tile edge, less one pixel: y = 110 becomes 95, y = 130 becomes 143.
    actor->y = jsub(jmul(T, jadd(actor->y, 24) / T), 1);
    actor->fy = jshl(actor->y, 8);
  }
  const Box b = boxOf(actor->collisionBox);
  return groundDepthAt(actor, actor->x, jadd(b.bottom, 1));
}

void cActor::resolveTileCollision(cActor* actor, bool checkFloor) {
  if (!nullCheck(actor)) return;
  // Must be set before the sampling, because groundDepthAt clears it on a slope or under a solid
  // upper tile, and that suppresses the sideways push further down.
  offSlope = 1;
  const int32_t d = sampleTiles(actor);
  headBumped = 0;
  wallLeft = 0;
  wallRight = 0;
  wallScanLeft = 0;
  wallScanRight = 0;
  Box b = boxOf(actor->collisionBox);
  int32_t scanBottom;
  if (checkFloor) {
    if (floorCheck) {
      if (tileFeet >= 10) {
        // Takes off the depth, which brings the pixel under the box onto the ground line.
        actor->y = jsub(actor->y, d);
      } else if (tileHead >= 12 && tileHead != 23) {
        headBumped = 1;
        // Puts the head one pixel inside the tile below the ceiling: a top of 100 lies 4 into its
        // tile, so y grows by 45 and the top becomes 145.
        actor->y = jadd(actor->y, jsub(49, jsub(b.top, jmul(T, b.top / T))));
      }
    }
    b = refreshed(actor);
    // The lowest half tile is left out, so that the ground at the feet isn't taken for a wall.
    scanBottom = jsub(b.bottom, 24);
  } else {
    scanBottom = jsub(b.bottom, actor->anim == 1 ? 48 : 24);
  }

  // One pixel outside the box, so a wall that the actor merely touches is found.
  const int32_t l = jsub(b.left, 1), r = jadd(b.right, 1);
  const int32_t topRow = b.top / T, bottomRow = scanBottom / T;
  const int32_t rows = jadd(jsub(bottomRow, topRow), 1);
  for (int32_t row = topRow; row <= bottomRow; ++row) {
    bool met = false;
    const int32_t vl = cGame::getCollisionCell(l / T, row);
    // A row counts when its value exceeds those above it on this side, so a slope of value 24
    // higher up hides a wall of 18 lower down.
    if (vl > wallScanLeft) {
      wallScanLeft = vl;
      if (isWall(vl)) {
        wallLeft = 1;
        // Counts the wall's rows down to the scan's end. With rows 2 to 4 scanned, a wall first
        // met in row 3 gives 2; if the cell in row 1 is a wall tile as well, the result is 4.
        wallRowsLeft = isWallTile(cGame::getCollisionCell(l / T, jsub(topRow, 1)))
                           ? jadd(rows, 1)
                           : jadd(jsub(bottomRow, row), 1);
        met = true;
      }
    }
    const int32_t vr = cGame::getCollisionCell(r / T, row);
    if (vr > wallScanRight) {
      wallScanRight = vr;
      if (isWall(vr)) {
        wallRight = 1;
        wallRowsRight = isWallTile(cGame::getCollisionCell(r / T, jsub(topRow, 1)))
                            ? jadd(rows, 1)
                            : jadd(jsub(bottomRow, row), 1);
        met = true;
      }
    }
    // Stops after both sides of the row were tested, so walls facing each other in one row set
    // both flags.
    if (met) break;
  }

  if (checkFloor && offSlope) {
    // Walls on both sides leave no direction to push in, so the flags are cleared and x stays.
    if (wallLeft == wallRight) {
      wallLeft = 0;
      wallRight = 0;
    } else if (wallLeft) {
      // Moves the left edge to the first pixel right of the wall's cell: l = 100 gives 47 - 4 =
      // 43, so l becomes 143 and the box starts at 144.
      actor->x = jadd(actor->x, jsub(47, jrem(jadd(l, 48), 48)));
      // The probes still describe the old x, so they are taken again.
      sampleTiles(actor);
    } else {
      actor->x = jadd(actor->x, jsub(jmul(T, r / T), r));
      sampleTiles(actor);
    }
  }
  b = refreshed(actor);
  // collideWithTiles takes its middle probe height from here.
  lastBoxCentreX = jadd(b.left, b.right) >> 1;
  lastBoxCentreY = jadd(b.top, b.bottom) >> 1;
}

void cActor::collideWithMap(cActor* actor) {
  if (!nullCheck(actor) || cGame::isAutoScroll()) return;
  // The map's bottom edge reads 20 (outside), so the drop ends there.
  for (;;) {
    // A speed other than 0 makes samplePass turn floorCheck on, without which flat ground wouldn't
    // correct y.
    actor->vy = 1;
    resolveTileCollision(actor, true);
    actor->vy = 0;
    if (actor->onGround) break;
    actor->y = jadd(actor->y, T);
  }
  actor->y = jsub(jmul(T, jadd(actor->y, 24) / T), 1);
  actor->fy = jshl(actor->y, 8);
}

void cActor::dropToGround(cActor* actor) {
  if (!nullCheck(actor)) return;
  // The limit ends the drop when no ground turns up on the way down.
  while (actor->y < 6400) {
    checkGroundAtCentre(actor);
    if (actor->onGround) break;
    actor->y = jadd(actor->y, T);
  }
  actor->vy = 0;
  const Box b = boxOf(actor->collisionBox);
  // The bottom ends on the ground tile's first pixel row, one lower than snapToGroundAtCentre
  // leaves it: 95 becomes 96.
  actor->y = jadd(actor->y, jsub(jmul(T, jadd(b.bottom, 1) / T), b.bottom));
  actor->fy = jshl(actor->y, 8);
}

// ---- the body resolution ------------------------------------------------------------------------

void cActor::pushOutOfCeiling(cActor* actor) {
  if (!nullCheck(actor)) return;
  const Box b = refreshed(actor);
  const int32_t cx = jadd(b.left, b.right) >> 1;
  // The opposite end must be empty; an actor solid at both ends isn't moved, as there is no clear
  // way out.
  if (at(cx, b.top) >= 10 && at(cx, b.bottom) == 0) {
    const int32_t dy = jadd(jsub(jmul(T, b.top / T), b.top), 49);
    actor->y = jadd(actor->y, dy);
    shiftBox(actor, 0, dy);
  }
}

void cActor::pushOutOfFloor(cActor* actor) {
  if (!nullCheck(actor)) return;
  const Box b = refreshed(actor);
  const int32_t cx = jadd(b.left, b.right) >> 1;
  if (at(cx, b.bottom) >= 10 && at(cx, b.top) == 0) {
    const int32_t dy = jsub(jsub(jmul(T, b.bottom / T), b.bottom), 1);
    actor->y = jadd(actor->y, dy);
    shiftBox(actor, 0, dy);
  }
}

bool cActor::snapToSlope(cActor* actor) {
  if (!nullCheck(actor)) return false;
  const Box b = refreshed(actor);
  const int32_t cx = jadd(b.left, b.right) >> 1;
  const int32_t below = jadd(b.bottom, 1);
  const int32_t v = at(cx, below);
  // s is the distance into the tile and f the line's height below the tile's top at that distance.
  // For value 12, a centre of 106 gives s = f = 10; with the pixel under the box at 110 and g =
  // 96, the actor moves by -4.
  const int32_t s = jsub(cx, jmul(T, cx / T));
  const int32_t g = jmul(T, below / T);
  int32_t f;
  switch (v) {
    case 14:
      f = s >> 1;
      break;
    case 24:
      f = (s >> 1) + 24;
      break;
    case 16:
      f = 48 - (s >> 1);
      break;
    case 17:
      f = 24 - (s >> 1);
      break;
    case 12:
      f = s;
      break;
    case 13:
      f = 48 - s;
      break;
    default:
      // Other values, the three-tile slopes among them, aren't snapped.
      return false;
  }
  // Already on the line counts as not moved, so collideWithTiles still probes the bottom corners.
  if (jadd(g, f) == below) return false;
  const int32_t dy = jsub(jadd(g, f), below);
  actor->y = jadd(actor->y, dy);
  shiftBox(actor, 0, dy);
  return true;
}

void cActor::collideWithTiles(cActor* actor) {
  if (!nullCheck(actor)) return;
  pushOutOfCeiling(actor);
  pushOutOfFloor(actor);
  // Set by the last resolveTileCollision, which therefore has to run for this actor first. It
  // stays fixed through the pushes.
  const int32_t midY = lastBoxCentreY;
  int32_t bl = 0, br = 0, ml, mr, fl, fr, tl, tr;
  Box b;
  // The bottom probes, after the slope snap (none when it moved the actor).
  auto bottoms = [&]() {
    const bool moved = snapToSlope(actor);
    b = boxOf(actor->collisionBox);
    // After a snap the corners may lie inside the slope's own tile, and reading them would push
    // the actor off it.
    bl = moved ? 0 : bodyAt(b.left, jsub(b.bottom, 5));
    br = moved ? 0 : bodyAt(b.right, jsub(b.bottom, 5));
  };
  auto sides = [&]() {
    const int32_t w = jsub(b.right, b.left);
    ml = bodyAt(b.left, midY);
    mr = bodyAt(b.right, midY);
    // Looks a full box width further out; a push needs an open cell at the far side or beyond it.
    fl = bodyAt(jsub(b.left, w), midY);
    fr = bodyAt(jadd(b.right, w), midY);
    tl = bodyAt(b.left, jadd(b.top, 8));
    tr = bodyAt(b.right, jadd(b.top, 8));
  };
  bottoms();
  sides();
  const int32_t limit = actor->anim == 150 ? 1 : 3;
  int32_t pushes = 0;
  auto pushRight = [&]() {
    while (pushes < limit && (mr < 8 || fr < 8) && (ml >= 8 || tl >= 8 || bl >= 8)) {
      // Leaves the left edge one pixel past the tile border: 100 becomes 145. The probes are then
      // repeated, since the next tile may block too.
      const int32_t dx = jadd(jsub(jmul(T, b.left / T), b.left), 49);
      actor->x = jadd(actor->x, dx);
      shiftBox(actor, dx, 0);
      bottoms();
      sides();
      ++pushes;
    }
  };
  auto pushLeft = [&]() {
    while (pushes < limit && (ml < 8 || fl < 8) && (mr >= 8 || tr >= 8 || br >= 8)) {
      const int32_t dx = jsub(jsub(jmul(T, b.right / T), b.right), 1);
      actor->x = jadd(actor->x, dx);
      shiftBox(actor, dx, 0);
      bottoms();
      sides();
      ++pushes;
    }
  };
  // Both directions share one count of pushes, so the one tried first can use up the limit.
  if (actor->facing) {
    pushRight();
    pushLeft();
  } else {
    pushLeft();
    pushRight();
  }
}

// ---- edges, ceilings, landing, walls ------------------------------------------------------------

void cActor::alignLeftToTile(cActor* actor) {
  if (!nullCheck(actor)) return;
  const Box b = refreshed(actor);
  const int32_t x = actor->x, left = b.left;
  // Moves the left edge to the next tile's start: x = 120 with left = 100 becomes 164, and left
  // 144.
  actor->x = jadd(jsub(jadd(x, jmul(T, jsub(x, left) / T)), jsub(left, jmul(T, left / T))), T);
  actor->fx = jshl(actor->x, 8);
}

void cActor::alignRightToTile(cActor* actor) {
  if (!nullCheck(actor)) return;
  const Box b = refreshed(actor);
  const int32_t x = actor->x, right = b.right;
  // The mirror case: x = 120 with right = 140 becomes 75, and right 95, the last pixel of the tile
  // before.
  actor->x = jsub(jsub(jadd(jmul(T, jsub(right / T, jsub(right, x) / T)), x), right), 1);
  actor->fx = jshl(actor->x, 8);
}

void cActor::raiseToCeiling(cActor* actor) {
  if (!nullCheck(actor)) return;
  const Box b = refreshed(actor);
  int32_t top = b.top;
  // Above the map the cells read 20 on ordinary levels but 0 on auto-scroll
  // levels: the rise stops a tile above the map there.
  while (at(actor->x, top) < 12 && top >= -T) {
    // Ends with the top in the ceiling's lowest pixel row, so the head probe taken afterwards
    // reads the ceiling.
    actor->y = jsub(actor->y, 1);
    top = jsub(top, 1);
  }
  actor->fy = jshl(actor->y, 8);
}

bool cActor::landOnTiles(cActor* actor, int32_t threshold, int32_t aiState, int32_t anim) {
  if (!nullCheck(actor)) return false;
  Box b = boxOf(actor->collisionBox);
  const int32_t cx = jadd(b.left, b.right) >> 1;
  if (at(cx, jadd(b.bottom, 1)) < threshold) return false;
  // Starts in the row above the ground cell and climbs past solid rows, so an actor deep in a
  // stack comes out on top. With the ground in row 2 and row 1 solid as well, n ends at 0 and the
  // bottom at 47.
  int32_t n = jsub(jadd(b.bottom, 1) / T, 1);
  while (cGame::getCollisionCell(cx / T, n) >= threshold && n >= -1) n = jsub(n, 1);
  setAIStateAnim(actor, aiState, anim);
  // The box is fetched after the new animation is set, because y is worked out from the box that
  // the actor will have then.
  b = refreshed(actor);
  actor->y = jadd(actor->y, jadd(jsub(jmul(T, n), b.bottom), 47));
  actor->fy = jshl(actor->y, 8);
  actor->ay = 0;
  actor->vy = 0;
  return true;
}

bool cActor::landOnGround(cActor* actor) {
  if (!nullCheck(actor)) return false;
  // Passes the current state and animation, so landing changes just the position and the vertical
  // motion.
  return landOnTiles(actor, 10, actor->aiState, actor->anim);
}

bool cActor::pushOutOfWall(cActor* actor, int32_t threshold, int32_t aiState, int32_t anim,
                           bool fromLeft) {
  if (!nullCheck(actor)) return false;
  Box b = boxOf(actor->collisionBox);
  const int32_t edge = fromLeft ? b.left : b.right;
  const int32_t c = fromLeft ? 1 : -1;
  const int32_t cy = jadd(b.top, b.bottom) >> 1;
  if (at(jsub(edge, 1), cy) < threshold) return false;
  int32_t t = fromLeft ? jsub(edge, 1) / T : jadd(edge, 1) / T;
  int32_t v = t;
  // Cells outside the map read 20 and would count as wall for thresholds up to 20, so the column
  // limits end the walk there.
  while (jadd(t, c) >= 0 && t <= 1024 && cGame::getCollisionCell(jadd(t, c), cy / T) >= threshold) {
    v = jadd(t, c);
    t = jadd(t, c);
  }
  setAIStateAnim(actor, aiState, anim);
  b = refreshed(actor);
  if (fromLeft)
    actor->x = jadd(actor->x, jsub(jadd(jmul(T, v), T), b.left));
  else
    actor->x = jadd(actor->x, jsub(jmul(T, v), b.right));
  // Carries the new x over to fx, which holds it times 256.
  actor->fx = jshl(actor->x, 8);
  actor->ax = 0;
  actor->vx = 0;
  return true;
}
