// libFuzzer entry over a level pack's entries 0 (the object list), 11 (the
// map size) and 12 (the collision map), on one runtime context with the
// game's static initialisers run and every sprite slot a handle. Input: a
// setting byte (bits 0-3 the level, mod 9; bit 4 a restart from the
// checkpoint; bits 5-6 the game mode, mod 3; bit 7 a checkpoint reached),
// a u16 little-endian length and entry 0, a u16 length and entry 11, and
// entry 12 as the rest. The map is taken as the loader takes it and looked
// up all round and beyond its edges; the object list goes through the
// needed-sprite list and the spawner, fresh and then as the setting says.
// The level then plays 60 frames of the actor pass (each actor's update and
// animation step) from the setting's start; in the second, the last listed
// actor other than the hero fires an enemy bolt at the hero when it can aim
// at it. Every lookup must give the
// map's value or the outside value, the lists must stay inside their
// arrays, and nothing may stay pending.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include <algorithm>

#include "fuzz/support/GameContext.h"
#include "game/actors/cActor.h"
#include "game/actors/mechanisms/CheckpointRecord.h"
#include "runtime/core/ObjectManager.h"

namespace {

using gamefuzz::check;

struct Reader {
  const uint8_t* data;
  size_t size, at = 0;
  uint8_t byte() { return at < size ? data[at++] : 0; }
  // The next `n` bytes (as many as there are) as a new array.
  ByteArray* bytes(size_t n) {
    n = std::min(n, size - at);
    ByteArray* a = ByteArray::newArray(static_cast<int32_t>(n));
    if (a && n) std::memcpy(a->elements(), data + at, n);
    at += n;
    return a;
  }
  ByteArray* chunk() {
    const size_t n = static_cast<size_t>(byte()) | static_cast<size_t>(byte()) << 8;
    return bytes(n);
  }
};

void checkMap(bool taken, ByteArray* cells) {
  const int32_t w = cGame::mapWidth, h = cGame::mapHeight;
  check(taken == (cGame::collisionMap != nullptr));
  check(!taken || int64_t{w} * h == cells->length);
  // Round the map and a little beyond, and far off it.
  const int32_t spanX = std::min(w, 48) + 3, spanY = std::min(h, 48) + 3;
  for (int32_t ty = -3; ty < spanY; ++ty)
    for (int32_t tx = -3; tx < spanX; ++tx) {
      const int32_t v = cGame::getCollisionCell(tx, ty);
      const bool inside = taken && tx >= 0 && ty >= 0 && tx < w && ty < h;
      if (inside) {
        const int8_t cell = ByteArray::get(cells, tx + ty * w);
        check(v == cell && cell != -1);
      } else if (ty < 0 && tx >= 0 && tx < w && cGame::isAutoScroll()) {
        check(v == 0);
      } else {
        check(v == cGame::kOutsideMap);
      }
    }
  check(cGame::getCollisionCell(INT32_MIN, INT32_MAX) == cGame::kOutsideMap);
  check(cGame::getCollisionCell(INT32_MAX, 0) == cGame::kOutsideMap);
}

constexpr int32_t kPlayFrames = 60;

void fireBoltAtHero() {
  cActor* hero = cGame::player;
  if (!hero) return;
  for (int32_t i = cGame::actorCount - 1; i >= 0; --i) {
    cActor* a = static_cast<cActor*>(ObjectArray::get(cGame::actors, i));
    if (a && a != hero) {
      cActor::fireProjectile(a, hero, false, true);
      return;
    }
  }
}

// The play frames' actor pass (the hero first, then the actors near the
// view, which stands on the hero) and the view test and animation step
// that painting makes, as long as the level stays in play.
void playFrames() {
  cGame::gameState = GS_PLAY;
  for (int32_t f = 0; f < kPlayFrames && cGame::gameState == GS_PLAY; ++f) {
    if (cActor* hero = cGame::player) {
      cGame::cameraX = hero->x - DEF::HALF_WIDTH;
      cGame::cameraY = hero->y - DEF::HALF_HEIGHT;
    }
    for (int32_t i = 0; i < cGame::actorCount; ++i)
      if (cActor* a = static_cast<cActor*>(ObjectArray::get(cGame::actors, i))) cActor::isInView(a);
    if (f == 1) fireBoltAtHero();
    cGame::updateActors();
    for (int32_t i = 0; i < cGame::actorCount; ++i)
      if (cActor* a = static_cast<cActor*>(ObjectArray::get(cGame::actors, i)))
        cActor::updateAnimation(a);
    cGame::stateFrames += 1;
  }
}

void checkLists() {
  IntArray* needed = cGame::neededSprites;
  for (int32_t s = 0; s < needed->length; ++s) check((IntArray::get(needed, s) & ~1) == 0);
  const int32_t count = cGame::actorCount;
  check(count >= 0 && count <= cGame::kMaxObjects);
  for (int32_t i = 0; i < count; ++i) {
    cActor* a = static_cast<cActor*>(ObjectArray::get(cGame::actors, i));
    // What play made (hit effects, drops) has no level object.
    if (!a || a->objectIndex == cActor::kRuntimeObject) continue;
    check(a->objectIndex >= 0 && a->objectIndex < cGame::kMaxObjects);
    check(a->params && a->params->length <= 30);
  }
  check(cGame::pathNodeCount >= 0 && cGame::pathNodeCount <= cGame::kPathNodeCapacity);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  gamefuzz::context();
  if (size == 0) return 0;
  Reader in{data, size};
  const uint8_t setting = in.byte();
  cGame::level = (setting & 0x0F) % 9;
  const bool fromCheckpoint = (setting & 0x10) != 0;
  cGame::gameMode = ((setting >> 5) & 3) % 3;
  CheckpointRecord::set(CheckpointRecord::kId, (setting & 0x80) ? 2 : 0);
  ByteArray* objects = in.chunk();
  ByteArray* size11 = in.chunk();
  ByteArray* cells = in.bytes(size - in.at);

  checkMap(cGame::takeLevelMap(size11, cells), cells);

  cGame::removeAllActors();
  cGame::levelObjects = objects;
  cGame::flagNeededSprites();
  cGame::spawnLevelObjects(false);
  checkLists();
  cGame::removeAllActors();
  cGame::spawnLevelObjects(fromCheckpoint);
  checkLists();
  check(Application::getPendingException() == nullptr);
  playFrames();
  checkLists();
  check(Application::getPendingException() == nullptr);

  cGame::removeAllActors();
  cGame::levelObjects = nullptr;
  cGame::clearCollisionMap();
  static int runs = 0;
  if (++runs % 64 == 0) ObjectManager::getInstance()->gc(0);
  return 0;
}
