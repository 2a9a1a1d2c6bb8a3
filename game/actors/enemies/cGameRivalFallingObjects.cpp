// The rival's rain on level 6: up to eighteen rocks placed in a row over
// the arena above the view (enemies::rival::placeRain) that fall together
// when the rival lets them (cGame::updateRivalFallingObject). A rock stops
// on solid ground, on the hero (hitting it) or on a raised crumbling
// platform, which it knocks down (animation 13).
//
// States: 0 inactive; 10 falling (or hanging, before its speed is given);
// 20 landed (animation 2, inactive at its end).
#include <cstdint>

#include "game/actors/ActorSupport.h"
#include "game/actors/cActor.h"
#include "game/actors/enemies/RivalSupport.h"
#include "game/flow/cGame.h"

using actors::jadd;
using actors::jmul;
namespace rv = enemies::rival;

namespace {

enum : int32_t { kInactive = 0, kFalling = 10, kLanded = 20 };

constexpr int32_t kFallAnim = 4, kLandAnim = 2;
// Type 67 (the timed hazards' type: no behaviour of its own outside the list).
constexpr int32_t kType = 67, kSlot = 13;
constexpr int32_t kFirstX = 16, kSpacing = 55, kAboveView = 50;
constexpr int32_t kSolidAbove = 11;

void land(cActor* o) {
  cActor::setAIStateAnim(o, kLanded, kLandAnim);
  o->vy = 0;
}

void place(cActor* o, int32_t x, int32_t y) {
  o->x = x;
  o->y = y;
  o->fx = actors::jshl(x, 8);
  o->fy = actors::jshl(y, 8);
  cActor::setAIStateAnim(o, kFalling, kFallAnim);
}

}  // namespace

namespace enemies::rival {

// The first time the rocks are made, one every 55 pixels from the arena's
// left + 16 while they stay within its right; later times the ones made
// are placed again (a narrow arena has fewer than eighteen).
void placeRain(cActor* rival) {
  const int32_t left = IntArray::get(cActor::bossArena, 0);
  const int32_t right = IntArray::get(cActor::bossArena, 2);
  const int32_t y = actors::jsub(cGame::cameraY, kAboveView);
  const bool made = ref(rival, kFirstObjectRef) != nullptr;
  for (int32_t k = 0; k < kObjectCount; ++k) {
    const int32_t x = jadd(jadd(left, kFirstX), jmul(kSpacing, k));
    cActor* o = ref(rival, kFirstObjectRef + k);
    if (!o) {
      if (made || x > right) break;
      o = cActor::spawn(rival, kType, kSlot, kFallAnim, rival->layer);
      if (!o) break;
      setRef(rival, kFirstObjectRef + k, o);
    }
    place(o, x, y);
  }
}

}  // namespace enemies::rival

void cGameEnemyServices::updateRivalFallingObject(cActor* o, cActor* /*rival*/) {
  if (!nullCheck(o)) return;
  cActor* hero = cGame::player;
  if (o->aiState == kLanded) {
    if (cActor::isAnimFinished(o)) cActor::setAIState(o, kInactive);
    return;
  }
  if (o->aiState != kFalling) return;
  IntArray* box = cActor::updateBoxes(o);
  const int32_t bottom = box && box->length >= 4 ? IntArray::get(box, 3) : o->y;
  if (cGame::getCollisionCell(actors::jdiv(o->x, cActor::kTile), actors::jdiv(bottom, cActor::kTile)) >
      kSolidAbove)
    land(o);
  if (hero && cActor::rectsIntersect(o->collisionBox, hero->collisionBox)) {
    cActor::sendEvent(hero, ActorEvent::HIT, 0, 0, o);
    land(o);
  }
  for (int32_t i = 0; i < cGame::actorCount; ++i) {
    cActor* p = rv::crumblingAt(i);
    if (!p || p->anim == rv::kPlatformCrumbled) continue;
    if (!cActor::rectsIntersect(o->collisionBox, p->collisionBox)) continue;
    land(o);
    cActor::setAnim(p, rv::kPlatformFallen);
  }
}
