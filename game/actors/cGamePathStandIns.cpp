// Recorded stand-ins (game/flow/StandIns.h) of the level path builder: the
// spawner hands it the zone records of the path objects, which the stand-in
// keeps as the builder collects them, and asks it to build the paths, which
// the stand-in leaves undone (no path is made, the records stay).
#include "game/actors/ActorSupport.h"
#include "game/flow/StandIns.h"
#include "game/flow/cGame.h"

void cGameActors::addPathNode(IntArray* record) {
  auto field = [record](int32_t i) -> int64_t {
    return record && i < record->length ? IntArray::get(record, i) : 0;
  };
  standins::call("cGame::addPathNode",
                 {field(0), field(1), field(2), field(3), field(4), field(5)});
  if (cGame::pathNodes == nullptr) {
    cGame::pathNodes = ObjectArray::newArray(cGame::kPathNodeCapacity);
    cGame::pathNodeCount = 0;
  }
  const int32_t count = cGame::pathNodeCount;
  if (count >= cGame::kPathNodeCapacity) return;
  ObjectArray::set(cGame::pathNodes, count, record);
  cGame::pathNodeCount = count + 1;
}

void cGameActors::buildPaths() { standins::call("cGame::buildPaths", {int32_t{cGame::pathNodeCount}}); }
