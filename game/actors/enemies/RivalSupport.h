// What the rival's boss fight on level 6 shares between its files
// (cGameRivalBoss.cpp, cGameRivalMinions.cpp, cGameRivalFallingObjects.cpp,
// cActorRivalThrownObject.cpp): the rival's sub-actors in its refs, the
// turn toward the hero, the strike check, and the crumbling platforms of
// the active list.
//
// The rival's refs (Object[22], made at its set-up): [0] the thrown object,
// [1] and [2] the minions, [3]-[20] the falling objects (from 3 on; the
// first null ends them).
#pragma once

#include <cstdint>

#include "game/actors/ActorSupport.h"
#include "game/actors/cActor.h"
#include "game/actors/hero/ActorEvent.h"
#include "game/flow/cGame.h"

namespace enemies {
namespace rival {

constexpr int32_t kThrownRef = 0, kFirstMinionRef = 1, kLastMinionRef = 2;
constexpr int32_t kFirstObjectRef = 3, kLastObjectRef = 20;
constexpr int32_t kObjectCount = kLastObjectRef - kFirstObjectRef + 1;  // 18

// The hero's animations the fight reads and sets.
constexpr int32_t kHeroIdle = 0, kHeroHurt = 44, kHeroAction = 60, kHeroParry = 97,
                  kHeroPowerMove = 227, kHeroTrapped = 267, kHeroTrappedB = 268,
                  kHeroStruggle = 281;

// The crumbling platforms' animations of this level (cGameFloors.cpp).
constexpr int32_t kPlatformCrumbled = 5, kPlatformRaised = 7, kPlatformFallen = 13,
                  kPlatformHit = 14;

// The gap within which the rival and its minions strike.
constexpr int32_t kStrikeGap = 55;

// Element i of the rival's refs as an actor; null outside the array.
inline cActor* ref(cActor* rival, int32_t i) { return actors::refAt(rival, i); }
inline void setRef(cActor* rival, int32_t i, cActor* a) { actors::setRefAt(rival, i, a); }

// Facing toward the hero: 1 when the hero stands at smaller x (faceHero's
// answer inverted: the rival's art looks the other way).
inline void turnTowardHero(cActor* a) {
  cActor::faceHero(a);
  a->facing = !a->facing;
}

// The attacker's strike meets the hero: a knock-back when the hero stands
// in its action animation facing the attacker, else a hit. Either way the
// power flag goes (a trapped hero is freed of it).
inline void strikeCheck(cActor* attacker) {
  cActor* hero = cGame::player;
  if (!hero || !cActor::rectsIntersect(attacker->attackBox, hero->collisionBox)) return;
  const bool knockBack = hero->anim == kHeroAction && cActor::isHeroFacing(attacker);
  cActor::sendEvent(hero, knockBack ? ActorEvent::KNOCK_BACK : ActorEvent::HIT, 0, 0, attacker);
  cActor::powerFlag = 0;
}

// The crumbling platform at slot i of the active list, or null.
inline cActor* crumblingAt(int32_t i) {
  cActor* a = actors::elementAs<cActor>(cGame::actors, i);
  return a && a->type == cActor::CRUMBLING_PLATFORM ? a : nullptr;
}

// The rain: the falling objects placed over the arena, hanging above the
// view (cGameRivalFallingObjects.cpp).
void placeRain(cActor* rival);

}  // namespace rival
}  // namespace enemies
