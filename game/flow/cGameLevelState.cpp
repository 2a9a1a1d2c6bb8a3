// The level's counters and small functions: cGame::levelStats, the
// distance approximation, the sprite slots, the collision map's release,
// two steps of the level path builder, the link-entry pool, and the
// helpers nothing in the game calls.
#include "engine/sprite/cSprite.h"
#include "game/actors/ActorSupport.h"
#include "game/flow/cGame.h"

using actors::jabs;
using actors::jadd;
using actors::jmul;
using actors::jsub;

namespace {

// Used only at compile time: resetLevelStats zeroes the slots below kPowerStat and fills that slot
// separately, and its static_assert stops the build if a new last slot would escape both steps.
constexpr int32_t kLevelStatCount = 6;
constexpr int32_t kPowerStat = 5;
constexpr int32_t kNoPowerLevel = 0;
constexpr int32_t kPathBoundsMargin = 0x9000;  // 144 pixels, 24.8
constexpr int32_t kScanLimit = 1024;
constexpr int32_t kLadder = 9;

// Path node record fields.
constexpr int32_t kNodeId = 0;
constexpr int32_t kNodeNext = 5;

IntArray* nodeAt(int32_t i) { return actors::elementAs<IntArray>(cGame::pathNodes, i); }

}  // namespace

// ---- the counters -----------------------------------------------------------------------------

void cGameLevel::incrementLevelStat(int32_t index) {
  IntArray* stats = cGame::levelStats;
  IntArray::set(stats, index, jadd(IntArray::get(stats, index), 1));
}

// Slot 1 is cleared too, so a restart that must keep its restart count reads the slot first and
// writes it back afterwards, as startLevel does.
void cGameLevel::resetLevelStats() {
  IntArray* stats = cGame::levelStats;
  for (int32_t i = 0; i < kPowerStat; ++i) IntArray::set(stats, i, 0);
  IntArray::set(stats, kPowerStat, kFullPowerGauge);
  static_assert(kPowerStat + 1 == kLevelStatCount);
  // This reads cGame::level, so the level number must be set before the call. startLevel may
  // overwrite the choice later from the checkpoint record.
  cGame::powerGaugeShown = cGame::level == kNoPowerLevel ? 0 : 1;
}

// ---- small functions --------------------------------------------------------------------------

int32_t cGameLevel::approxDistance(int32_t dx, int32_t dy) {
  // The sum reduces to the larger side plus about 3/8 of the smaller, without a square root. For
  // (30, 40): 70 - 15 - 7 + 3 = 51, against a true distance of 50.
  const int32_t a = jabs(dx), b = jabs(dy);
  if (a == 0 && b == 0) return 0;
  const int32_t m = a < b ? a : b;
  return jadd(jsub(jsub(jadd(a, b), m >> 1), m >> 2), m >> 3);
}

cSprite* cGameLevel::getSprite(int32_t slot) {
  return actors::elementAs<cSprite>(cGame::sprites, slot);
}

void cGameLevel::clearCollisionMap() { cGame::collisionMap = nullptr; }

// ---- the level path tables ----------------------------------------------------------------------

void cGameLevel::resolvePathLinks() {
  // Turns each node's next id into that node's index, in place. With ids 7, 4, 9, a link of 9
  // becomes 2. The pass must run once per table, since a second run would take the indices for
  // ids. If two nodes share an id, the lower index wins, and an id that no node has becomes -1,
  // the same mark as the end of a chain.
  const int32_t count = cGame::pathNodeCount;
  for (int32_t i = 0; i < count; ++i) {
    IntArray* node = nodeAt(i);
    if (!node) continue;
    const int32_t next = IntArray::get(node, kNodeNext);
    if (next == -1) continue;
    int32_t found = -1;
    for (int32_t j = 0; j < count && found < 0; ++j) {
      IntArray* other = nodeAt(j);
      if (other && IntArray::get(other, kNodeId) == next) found = j;
    }
    IntArray::set(node, kNodeNext, found);
  }
}

void cGameLevel::computePathBounds(IntArray* path) {
  // In the record, [1] is the index of the last point, the x, y pairs start at [6], and the box
  // goes to [2] to [5] as left, top, right, bottom. A left of 0x1000 is stored as -0x8000 once the
  // margin is taken off.
  if (!nullCheck(path)) return;
  int32_t left = INT32_MAX, top = INT32_MAX, right = 0, bottom = 0;
  // Points 0 .. [1], as far as the record holds them.
  const int64_t last = IntArray::get(path, 1);
  // The test is on the index of y, so a pair cut off by the end of the array is not read. The
  // 64-bit counter keeps 7 + 2 * j from overflowing when [1] is huge.
  for (int64_t j = 0; j <= last && 7 + 2 * j < path->length; ++j) {
    const int32_t x = IntArray::get(path, static_cast<int32_t>(6 + 2 * j));
    const int32_t y = IntArray::get(path, static_cast<int32_t>(7 + 2 * j));
    left = x < left ? x : left;
    right = x > right ? x : right;
    top = y < top ? y : top;
    bottom = y > bottom ? y : bottom;
  }
  IntArray::set(path, 2, jsub(left, kPathBoundsMargin));
  IntArray::set(path, 3, jsub(top, kPathBoundsMargin));
  IntArray::set(path, 4, jadd(right, kPathBoundsMargin));
  IntArray::set(path, 5, jadd(bottom, kPathBoundsMargin));
}

// ---- the link-entry pool ------------------------------------------------------------------------

void cGameLevel::resetLinkPool() {
  // The pool is allocated once and reused. Each entry takes two words; only the first is reset
  // here, so the link words keep their old contents.
  if (cGame::linkPool == nullptr) cGame::linkPool = IntArray::newArray(2 * kLinkEntries);
  IntArray* pool = cGame::linkPool;
  for (int32_t i = 0; i < kLinkEntries; ++i) IntArray::set(pool, 2 * i, -1);
  cGame::linkCount = 0;
  cGame::linkHead = -1;
  cGame::linkTail = -1;
}

void cGameLevel::walkLinkPool() {
  const int32_t head = cGame::linkHead;
  if (head <= 0) return;
  // At most one lap of the pool: a chain that does not come back to the
  // head, or leaves the pool, ends the walk.
  int32_t i = head;
  for (int32_t steps = 0; steps < kLinkEntries; ++steps) {
    i = getLinkNext(i);
    // The range test must come before the next getLinkNext: a link is 16 bits wide and can name an
    // index up to 65535.
    if (i == head || i < 0 || i >= kLinkEntries) return;
  }
}

int32_t cGameLevel::getLinkKey(int32_t i) {
  // The key is the upper 20 bits. The unsigned shift brings in zeros, so a reset entry's -1 reads
  // as 0xFFFFF and not as -1.
  return static_cast<int32_t>(static_cast<uint32_t>(IntArray::get(cGame::linkPool, 2 * i)) >> 12);
}

int32_t cGameLevel::getLinkNext(int32_t i) {
  return static_cast<int32_t>(static_cast<uint32_t>(IntArray::get(cGame::linkPool, 2 * i + 1)) >>
                              16);
}

// ---- helpers nothing calls ----------------------------------------------------------------------

int32_t cGameLevel::getCollisionCellNoLadder(int32_t tx, int32_t ty) {
  const int32_t v = getCollisionCell(tx, ty);
  return v == kLadder ? 0 : v;
}

int32_t cGameLevel::clamp(int32_t v, int32_t low, int32_t high) {
  // The upper bound is applied last, so it wins when the bounds cross: clamp(5, 10, 3) gives 3.
  const int32_t atLeast = v > low ? v : low;
  return atLeast < high ? atLeast : high;
}

int32_t cGameLevel::scanTiles(int32_t x, int32_t y, int32_t value, int32_t direction) {
  // Directions 0 and 1 go towards smaller x and y, 2 and 3 towards larger x and y.
  if (direction < 0 || direction > 3) return -1;
  const int32_t step = direction < 2 ? -kTileSize : kTileSize;
  const bool horizontal = direction == 0 || direction == 2;
  for (int32_t tests = 0; tests < kScanLimit; ++tests) {
    // The position moves on even after a match, so it ends one tile past the tile found, and the
    // return undoes that to give the edge facing the start. With a match in tile 3, a leftward
    // scan ends in tile 2 and returns 4 * kTileSize; a rightward one ends in tile 4 and returns 3
    // * kTileSize.
    const bool found = getCollisionCell(x / kTileSize, y / kTileSize) == value;
    if (horizontal)
      x = jadd(x, step);
    else
      y = jadd(y, step);
    if (found) break;
  }
  const int32_t p = horizontal ? x : y;
  return direction < 2 ? jmul(jadd(p / kTileSize, 2), kTileSize)
                       : jsub(jmul(p / kTileSize, kTileSize), kTileSize);
}
