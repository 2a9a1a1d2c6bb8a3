// The level path builder: the spawner hands it the node record of each path
// object ({id, kind, property, x, y, next id}, kind 0 a path's start), and
// once the level's objects are read it links the records and turns each
// start's chain into a path of cActor::pathList.
#include "game/actors/ActorSupport.h"
#include "game/actors/cActor.h"
#include "game/flow/cGame.h"

using actors::jabs;
using actors::jadd;
using actors::jmul;
using actors::jshl;
using actors::jsub;

namespace {

constexpr int32_t kNodeId = 0, kNodeKind = 1, kNodeProperty = 2, kNodeX = 3, kNodeY = 4,
                  kNodeNext = 5;
constexpr int32_t kNodeFields = 6;
constexpr int32_t kPathCapacity = 100;  // cActor::pathList, cActor::pathIds

IntArray* nodeAt(int32_t i) {
  if (i < 0 || i >= cGame::pathNodeCount) return nullptr;
  IntArray* r = actors::elementAs<IntArray>(cGame::pathNodes, i);
  return r && r->length >= kNodeFields ? r : nullptr;
}

int32_t nextOf(IntArray* r) { return IntArray::get(r, kNodeNext); }

// The nodes after the start record, in chain order: at most the pool's
// size, so a chain that loops back stops there.
int32_t chainLength(IntArray* start, int32_t startId) {
  int32_t n = 0;
  for (IntArray* r = nodeAt(nextOf(start)); r; r = nodeAt(nextOf(r))) {
    if (n == cGame::kPathNodeCapacity) {
      Log::print("cGame::buildPaths: the path of start %d runs past %d nodes (a loop?); it ends there",
                 startId, cGame::kPathNodeCapacity);
      break;
    }
    ++n;
  }
  return n;
}

}  // namespace

void cGameActors::addPathNode(IntArray* record) {
  if (cGame::pathNodes == nullptr) {
    cGame::pathNodes = ObjectArray::newArray(cGame::kPathNodeCapacity);
    cGame::pathNodeCount = 0;
  }
  const int32_t count = cGame::pathNodeCount;
  if (count >= cGame::kPathNodeCapacity) return;
  ObjectArray::set(cGame::pathNodes, count, record);
  cGame::pathNodeCount = count + 1;
}

void cGameActors::buildPaths() {
  cGame::resolvePathLinks();
  const int32_t count = cGame::pathNodeCount;
  ObjectArray* list = cActor::pathList;
  IntArray* ids = cActor::pathIds;
  for (int32_t i = 0; i < count && list && ids; ++i) {
    IntArray* start = nodeAt(i);
    if (!start || IntArray::get(start, kNodeKind) != 0) continue;
    const int32_t startId = IntArray::get(start, kNodeId);
    const int32_t slot = cActor::pathCount;
    if (slot >= kPathCapacity) {
      Log::print("cGame::buildPaths: path start %d is past the %d paths a level holds; it is left out",
                 startId, kPathCapacity);
      continue;
    }
    const int32_t n = chainLength(start, startId);
    IntArray* path = IntArray::newArray(jadd(jmul(4, n), 4));
    ObjectArray::set(list, slot, path);
    IntArray::set(path, 0, IntArray::get(start, kNodeProperty));
    IntArray::set(path, 1, jsub(n, 1));
    IntArray* r = nodeAt(nextOf(start));
    int32_t px = 0, py = 0;
    for (int32_t j = 0; j < n && r; ++j, r = nodeAt(nextOf(r))) {
      const int32_t x = IntArray::get(r, kNodeX), y = IntArray::get(r, kNodeY);
      IntArray::set(path, 6 + 2 * j, jshl(x, 8));
      IntArray::set(path, 7 + 2 * j, jshl(y, 8));
      if (j > 0) {
        const int32_t dx = jabs(jsub(x, px)), dy = jabs(jsub(y, py));
        const int32_t high = dx > dy ? dx : dy, low = dx > dy ? dy : dx;
        IntArray::set(path, 6 + 2 * n + (j - 1), jadd(jmul(246, high), jmul(102, low)) & ~0xFF);
      }
      if (j < n - 1) IntArray::set(path, 5 + 3 * n + j, IntArray::get(r, kNodeProperty));
      px = x;
      py = y;
    }
    if (n == 0) continue;
    cGame::computePathBounds(path);
    IntArray::set(ids, slot, startId);
    cActor::pathCount = slot + 1;
  }
  cGame::pathNodes = nullptr;
  cGame::pathNodeCount = 0;
}
