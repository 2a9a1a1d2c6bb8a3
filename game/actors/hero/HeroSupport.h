// What the hero's files share: the key masks of the hero's moves, its box,
// the support test and the start of a fall.
#pragma once

#include <cstdint>
#include <initializer_list>

#include "game/actors/cActor.h"
#include "game/flow/cGame.h"

namespace hero {

// UP, '1' or '3'; any of the four direction masks.
inline constexpr int32_t GK_JUMP = 0x400E;
inline constexpr int32_t GK_DIR_ANY = 0xF154;
// The forward keys by facing: left with '1', right with '3'.
inline constexpr int32_t kKeysLeft = 0x1012;
inline constexpr int32_t kKeysRight = 0x2048;

inline constexpr int32_t kTile = cActor::kTile;

// The collision box, zeros when the actor has none.
struct Box {
  int32_t left = 0, top = 0, right = 0, bottom = 0;
};
inline Box boxOf(const cActor* a) {
  IntArray* b = a->collisionBox;
  if (!b || b->length < 4) return {};
  return {IntArray::get(b, 0), IntArray::get(b, 1), IntArray::get(b, 2), IntArray::get(b, 3)};
}

inline bool held(int32_t mask) { return cGame::isKeyHeld(mask); }
inline bool pressed(int32_t mask) { return cGame::isKeyPressed(mask); }
inline bool pressedOrHeld(int32_t mask) { return pressed(mask) || held(mask); }

// On solid ground or on a platform.
inline bool supported(const cActor* hero) { return hero->onGround || hero->standingOn != nullptr; }

// The start of a fall (knock-back at speed 0).
inline void fall(cActor* hero) { cActor::knockBack(hero, 0); }

inline int32_t cell(int32_t px, int32_t py) { return cGame::getCollisionCell(px / kTile, py / kTile); }

inline bool within(int32_t v, int32_t lo, int32_t hi) { return v >= lo && v <= hi; }

inline bool isOneOf(int32_t v, std::initializer_list<int32_t> set) {
  for (int32_t s : set)
    if (s == v) return true;
  return false;
}

// The wall scan, the wall flag and the tile under the feet on the facing side.
inline int32_t wallTileAhead(const cActor* hero) {
  return hero->facing ? int32_t{cActor::wallScanLeft} : int32_t{cActor::wallScanRight};
}
inline bool wallAhead(const cActor* hero) {
  return hero->facing ? cActor::wallLeft != 0 : cActor::wallRight != 0;
}
inline int32_t groundAhead(const cActor* hero) {
  return hero->facing ? int32_t{cActor::tileFeetLeft} : int32_t{cActor::tileFeetRight};
}

}  // namespace hero
