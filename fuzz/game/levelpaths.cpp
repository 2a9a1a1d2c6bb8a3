// libFuzzer entry over the level path builder, on one runtime context with
// the game's static initialisers run. The input is node records of 11 bytes
// (id, property, x, y, next id as little-endian 16-bit values, then a kind
// byte whose low bit makes a path's start), handed to the builder as the
// spawner hands them; then every reader, the segment selection and both
// probes are asked about every path and segment, and one index past each.
// A path must hold 4n + 4 ints for its n points and its count must stay
// within the 100 slots; nothing may stay pending.
#include <cstddef>
#include <cstdint>

#include "fuzz/support/GameContext.h"
#include "game/actors/cActor.h"
#include "runtime/core/Application.h"
#include "runtime/core/ObjectManager.h"

namespace {

using gamefuzz::check;

int16_t value(const uint8_t* p) { return static_cast<int16_t>(p[0] | p[1] << 8); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  gamefuzz::context();
  cActor::pathCount = 0;
  cGame::pathNodes = nullptr;
  cGame::pathNodeCount = 0;
  constexpr size_t kRecord = 11;
  for (size_t at = 0; at + kRecord <= size && at < kRecord * 700; at += kRecord) {
    const uint8_t* r = data + at;
    IntArray* node = IntArray::newArray(6);
    IntArray::set(node, 0, value(r));
    IntArray::set(node, 1, r[10] & 1 ? 0 : 1);
    IntArray::set(node, 2, value(r + 2));
    IntArray::set(node, 3, value(r + 4));
    IntArray::set(node, 4, value(r + 6));
    IntArray::set(node, 5, value(r + 8));
    cGame::addPathNode(node);
  }
  cGame::buildPaths();
  check(cGame::pathNodes == nullptr && cGame::pathNodeCount == 0);
  const int32_t count = cActor::pathCount;
  check(count >= 0 && count <= 100);
  cActor* probe = static_cast<cActor*>(ObjectManager::newInstance(cid::cActor));
  check(probe != nullptr);
  for (int32_t p = -1; p <= count; ++p) {
    int32_t segments = 1;
    if (p >= 0 && p < count) {
      IntArray* path = static_cast<IntArray*>(ObjectArray::get(cActor::pathList, p));
      check(path != nullptr);
      segments = IntArray::get(path, 1);
      check(segments >= 0 && path->length == 4 * (segments + 1) + 4);
    }
    cActor::getPathTableValue(p);
    for (int32_t s = -1; s <= segments && s < 700; ++s) {
      cActor::getPathValue(p, s);
      cActor::selectPathSegment(p, s);
      cActor::probePathObject(probe, p, s, 0, 0, true);
      cActor::probePathObject(probe, p, s, 256, -256, false);
      cActor::testPathObjectBelow(probe, p, s);
      cActor::getSlopeKind(p, s);
      cActor::nextPathSegment(0, 0, p, s, s % 2 == 0, true);
      if (p >= 0 && p < count && s >= 0 && s < segments) {
        IntArray* path = static_cast<IntArray*>(ObjectArray::get(cActor::pathList, p));
        for (const bool forward : {true, false}) {
          probe->pathIndex = p;
          probe->pathSegment = s;
          probe->pathForward = forward;
          probe->pathX = probe->fx = IntArray::get(path, 6 + 2 * s);
          probe->pathY = probe->fy = IntArray::get(path, 7 + 2 * s);
          cActor::heroOnPath = 1;
          cActor::followPath(probe, 2560 + 256 * (s % 200));
        }
      }
      check(Application::getPendingException() == nullptr);
    }
    // The catch walks every path and segment itself: once a path (per
    // segment it would be cubic in the records and time out on its own).
    if (p >= 0 && p < count) {
      IntArray* path = static_cast<IntArray*>(ObjectArray::get(cActor::pathList, p));
      probe->vx = 6000;
      probe->vy = 7680;
      probe->fx = IntArray::get(path, 2);
      probe->fy = IntArray::get(path, 3);
      cActor::collideWithPaths(probe);
      check(Application::getPendingException() == nullptr);
    }
  }
  return 0;
}
