// The door (type 112): a heavy gate in two sets of four animations (4s
// open, 4s + 1 slamming, 4s + 2 opening, 4s + 3 shut), plus 8 (set 0
// breaking down) ending in 10 (broken). It stays open while its switch
// (refs[0], id parameter 7) shows animation parameter 8 and slams when the
// switch goes off; without a switch it stays open parameter 9 ms and shut
// parameter 10 ms in turn (-1: not on time). cActor::timer counts the
// milliseconds and is reset only when a timed change fires. A door without
// a switch and with parameter 9 -1 breaks down the first time it crushes
// something. While it slams its attack box crushes: the hero takes a hit
// of 100, weak and heavy soldiers die at once (cGame::doorCrush); a soldier
// already dying is left alone, so it dies and is counted once.
#include <algorithm>

#include "game/actors/ActorSupport.h"
#include "game/actors/cActor.h"
#include "game/actors/hero/ActorEvent.h"
#include "game/flow/cGame.h"

using actors::elementAs;
using actors::jadd;
using actors::param;

namespace {

constexpr int32_t kCrushDamage = 100;
constexpr int32_t kBreakSound = 36;
constexpr int32_t kBreaking = 8, kBroken = 10;

cActor* switchOf(cActor* door) {
  ObjectArray* refs = door->refs;
  if (!refs || refs->length < 1) return nullptr;
  cActor* s = elementAs<cActor>(refs, 0);
  if (!s && param(door, 7) > 0) {
    s = cGame::findActorById(param(door, 7));
    if (s) ObjectArray::set(refs, 0, s);
  }
  return s;
}

bool overlaps(IntArray* a, IntArray* b) { return a && b && cActor::rectsIntersect(a, b); }

// The weak soldier's own dying animations besides those cActor::isDeathAnim
// names; the heavy soldier's finisher victim and its vanish (the crush's).
constexpr int32_t kWeakThrown = 82, kWeakDying = 157;
constexpr int32_t kHeavyFinished = 9, kHeavyVanish = 16;

// A soldier already dying is left alone: its kill was counted (health 0)
// or it is in one of its own dying or dead animations: a weak soldier's
// (cActor::isDeathAnim, 82, 157), a heavy one's dying, body and gone
// (cActor::isEnemyDeadAnim), the finisher's victim (9, its health not yet
// gone while the finisher runs) and the vanish.
bool alreadyDying(cActor* s) {
  if (s->health < 1) return true;
  const int32_t a = s->anim;
  if (s->type == cActor::WEAK_SOLDIER)
    return cActor::isDeathAnim(s, a) || a == kWeakThrown || a == kWeakDying;
  return cActor::isEnemyDeadAnim(s) || a == kHeavyFinished || a == kHeavyVanish;
}

// A soldier under the door dies at once: a weak one with death animation
// 15 or 16 at random, a heavy one with 16 at the centre of its box.
bool crushSoldier(cActor* s) {
  if (s->type != cActor::WEAK_SOLDIER && s->type != cActor::HEAVY_SOLDIER) return false;
  if (alreadyDying(s)) return false;
  if (s->type == cActor::WEAK_SOLDIER) {
    cActor::setAnimCentred(s, 15 + cGame::randomRange(0, 2));
  } else {
    cActor::setAnimCentred(s, kHeavyVanish);
  }
  cActor::countKill(s);
  cActor::startDeathEffect(s);
  return true;
}

bool timeUp(cActor* door, int32_t limit) {
  if (limit == -1) return false;
  const bool up = door->timer > limit;
  if (up) door->timer = 0;
  return up;
}

}  // namespace

bool cGameMechanismServices::doorCrush(cActor* door) {
  if (!nullCheck(door)) return false;
  cActor::updateBoxes(door);
  IntArray* crush = door->attackBox;
  bool hit = false;
  cActor* hero = cGame::player;
  if (hero && overlaps(crush, hero->collisionBox)) {
    cActor::sendEvent(hero, ActorEvent::HIT, kCrushDamage, 0, door);
    hit = true;
  }
  ObjectArray* list = cGame::drawLists;
  const int32_t n = list ? std::min(int32_t{cGame::drawCount}, list->length) : 0;
  for (int32_t i = 0; i < n; ++i) {
    cActor* a = elementAs<cActor>(list, i);
    if (!a || a == door || !overlaps(crush, a->collisionBox)) continue;
    if (crushSoldier(a)) hit = true;
  }
  return hit;
}

void cGameMechanismServices::updateDoor(cActor* door) {
  if (!nullCheck(door)) return;
  cActor* sw = switchOf(door);
  const bool on = sw && sw->anim == param(door, 8);
  const int32_t anim = door->anim;
  const int32_t set = 4 * (anim / 4);
  switch (anim) {
    case 0:
    case 4:
      if (sw && !on) {
        cActor::setAnim(door, anim + 1);
      } else if (cGame::doorCrush(door) && !sw && param(door, 9) == -1) {
        if (anim == 0) {
          cGame::playSfx(kBreakSound, 1);
          cActor::setAnim(door, kBreaking);
        } else {
          cActor::setAnim(door, anim + 1);
        }
      } else if (param(door, 9) != -1) {
        if (timeUp(door, param(door, 9))) cActor::setAnim(door, anim + 1);
        door->timer = jadd(door->timer, cGame::frameTime);
      }
      break;
    case 1:
    case 5:
      cGame::doorCrush(door);
      if (cActor::isAnimFinished(door)) cActor::setAnim(door, anim + 2);
      break;
    case 3:
    case 7:
      if (on) {
        cActor::setAnim(door, anim - 1);
      } else if (param(door, 10) != -1) {
        if (timeUp(door, param(door, 10))) cActor::setAnim(door, anim - 1);
        door->timer = jadd(door->timer, cGame::frameTime);
      }
      break;
    case 2:
    case 6:
      if (cActor::isAnimFinished(door)) cActor::setAnim(door, set);
      break;
    case kBreaking:
      if (cActor::isAnimFinished(door)) cActor::setAnim(door, kBroken);
      break;
    default:
      break;
  }
}
