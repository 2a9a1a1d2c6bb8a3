// What the boss's files share (cGameBoss.cpp, cGameBossBounce.cpp,
// cGameBossWave.cpp, cGameBossThrow.cpp, cActorRivalAsBossHelper.cpp): the
// boss's sub-actors by their place in its refs, the arena's bounds, the
// camera request every step of the fight makes, and the steps of one
// family that the frame step calls in another file.
#pragma once

#include <cstdint>

#include "game/actors/ActorPaintSupport.h"
#include "game/actors/ActorSupport.h"
#include "game/actors/cActor.h"
#include "game/flow/cGame.h"

namespace boss {

// refs: 0-5 the ground-wave satellites, 6-11 the pillars, 12 the thrown
// object, 13 the rival.
constexpr int32_t kSatellites = 6;
constexpr int32_t kFirstPillar = 6, kMaxPillars = 6;
constexpr int32_t kThrown = 12, kRival = 13;

// Arena bounds: the elements of cActor::bossArena.
constexpr int32_t kLeft = 0, kTop = 1, kRight = 2, kBottom = 3;

constexpr int32_t kSound = 59;  // the boss's move sound

// Element i of a box (0 for a missing or short one).
inline int32_t edge(IntArray* box, int32_t i) {
  return box && i >= 0 && i < box->length ? IntArray::get(box, i) : 0;
}
inline int32_t arena(int32_t i) { return edge(cActor::bossArena, i); }
inline bool boxesMeet(IntArray* a, IntArray* b) { return a && b && cActor::rectsIntersect(a, b); }

// Element i of the boss's refs as an actor (null outside them).
inline cActor* ref(cActor* b, int32_t i) { return actors::refAt(b, i); }
inline void setRef(cActor* b, int32_t i, cActor* a) { actors::setRefAt(b, i, a); }
inline cActor* satellite(cActor* b, int32_t i) { return ref(b, i); }
inline cActor* rival(cActor* b) { return ref(b, kRival); }
inline cActor* thrown(cActor* b) { return ref(b, kThrown); }

// The pillars in use: cActor::bossPillarCount, kept within the six there are.
inline int32_t pillarCount() {
  const int32_t n = cActor::bossPillarCount;
  return n < 0 ? 0 : n > kMaxPillars ? kMaxPillars : n;
}
inline cActor* pillar(cActor* b, int32_t k) { return ref(b, kFirstPillar + k); }

// Every camera request of the fight: speed 25, mode 0, priority 1.
inline void camera(int32_t x, int32_t y) { cGame::requestCamera(x, y, 25, 0, 1); }

inline cActor* heroOf() { return cGame::player; }

// The actor a waypoint parameter of the boss names; null (logged once per
// parameter) when it names none.
cActor* waypoint(cActor* b, int32_t param);

// ---- the bounce (cGameBossBounce.cpp) ----------------------------------------------------------
// One frame of phase 10's bounce through the arena.
void bounce(cActor* b, cActor* hero);

// ---- the ground wave and the pillars (cGameBossWave.cpp) ---------------------------------------
// Phases 60, 65 (the pillars) and 18-21 (the ground wave); the satellites'
// step with their sweep into the rival.
void placePillars(cActor* b, cActor* hero);
void pillarsStep(cActor* b, cActor* hero);
void gatherSatellites(cActor* b);
void flySatellites(cActor* b);
void startWave(cActor* b);
void endWave(cActor* b);
void stepSatellites(cActor* b);

}  // namespace boss
