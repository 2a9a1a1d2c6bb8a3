// The switching logic: the state relay (type 82), the lever's use test
// (cActor::leverUse; the lever itself is cGame::updateLever,
// cGameLevers.cpp) and the puzzle (elements 104, controller 105).
//
// A relay turns "the watched actor (refs[0], id parameter 11) shows
// animation parameter 12" into its output data[0], after a delay of
// parameter 14 ms when it turns on (cActor::relayStart, alias delayStart:
// the frame the delay began, 0 none; it is kept when the condition fails
// early, so a later hold may switch on at once) and at once when it turns
// off. Inputs A and B (refs[1], refs[2]; ids parameters 7 and 15) link the
// relay to whichever of them is on.
//
// The puzzle controller turns its four elements (ids parameters 9-12) from
// 2 to 8 (ending in 0) and from 4 to 9 (ending in 5) while no power runs,
// and allows the hero's climbing over its box only when no element it has
// rests at 0 or 5; an element it lacks does not block.
#include "game/actors/ActorSupport.h"
#include "game/actors/cActor.h"
#include "game/flow/GameConstants.h"
#include "game/flow/cGame.h"

using actors::dataAt;
using actors::elementAs;
using actors::jadd;
using actors::jsub;
using actors::param;
using actors::setDataAt;

namespace {

constexpr int32_t kWatched = 0, kInputA = 1, kInputB = 2;
constexpr int32_t kLeverIcon = 32, kIconAbove = 170;
constexpr int32_t kPullLeft = 4, kPullRight = 6;
constexpr int32_t kReach = 5;
constexpr int32_t kElements = 4, kFirstElementParam = 9;

// refs[slot], looked up by id once while it is empty (ids of 1 or more).
cActor* refBy(cActor* a, int32_t slot, int32_t id) {
  ObjectArray* refs = a->refs;
  if (!refs || slot >= refs->length) return nullptr;
  cActor* r = elementAs<cActor>(refs, slot);
  if (!r && id > 0) {
    r = cGame::findActorById(id);
    if (r) ObjectArray::set(refs, slot, r);
  }
  return r;
}

bool overlaps(cActor* a, cActor* b) {
  return a->collisionBox && b->collisionBox &&
         cActor::rectsIntersect(a->collisionBox, b->collisionBox);
}

bool isContactPosition(int32_t anim) { return anim == 0 || anim == 2 || anim == 8 || anim == 10; }

}  // namespace

void cActorMechanismServices::updateStateRelay(cActor* relay) {
  if (!nullCheck(relay)) return;
  cActor* a = refBy(relay, kInputA, param(relay, 7));
  cActor* b = refBy(relay, kInputB, param(relay, 15));
  if (a && dataAt(a, 0) == 1)
    relay->linked = a;
  else if (b && dataAt(b, 0) == 1)
    relay->linked = b;

  int32_t condition = 1;
  if (param(relay, 11) >= 1) {
    cActor* watched = refBy(relay, kWatched, param(relay, 11));
    condition = watched && watched->anim == param(relay, 12) ? 1 : 0;
  }
  const int32_t delay = param(relay, 14);
  if (delay > 0 && dataAt(relay, 0) == 0 && condition == 1) {
    if (relay->relayStart == 0) {
      relay->relayStart = cGame::frameCounter;
    } else if (jsub(cGame::frameCounter, relay->relayStart) >= delay * 15 / 1000) {
      setDataAt(relay, 0, 1);
      relay->relayStart = 0;
    }
    return;
  }
  setDataAt(relay, 0, condition);
}

bool cActorMechanismServices::leverUse(cActor* lever, cActor* other) {
  if (!nullCheck(lever) || !other) return false;
  const bool power = cActor::heroPowerMode != 0;
  if (!overlaps(lever, other)) {
    if (!power) cActor::releaseChild(lever);
    return false;
  }
  const int32_t anim = lever->anim;
  if (isContactPosition(anim)) return true;
  IntArray* box = other->collisionBox;
  bool placed = other->onGround;
  if (anim == kPullRight)
    placed = placed && jsub(IntArray::get(box, 0), kReach) <= lever->x && !other->facing;
  else if (anim == kPullLeft)
    placed = placed && jadd(IntArray::get(box, 2), kReach) >= lever->x && other->facing;
  if (!placed) {
    cActor::releaseChild(lever);
    return false;
  }
  if (!cGame::isKeyPressed(GK_ACTION)) {
    if (anim == param(lever, 7) && !power)
      cActor::attachChild(lever, kLeverIcon, lever->x, jsub(lever->y, kIconAbove));
    return false;
  }
  other->facing = anim == kPullLeft;
  cActor::setPosition(other, lever->x, other->y);
  if (other == cGame::player) cActor::stopHero(other);
  cActor::releaseChild(lever);
  other->linked = lever;
  cGame::clearKeys();
  return true;
}

void cActorMechanismServices::updatePuzzleElement(cActor* element) {
  if (!nullCheck(element)) return;
  element->flags = (element->flags & ~cActor::kFlagHidden) | cActor::kFlagAlwaysActive;
  if (element->anim == 8 && cActor::isAnimFinished(element))
    cActor::setAnim(element, 0);
  else if (element->anim == 9 && cActor::isAnimFinished(element))
    cActor::setAnim(element, 5);
}

void cActorMechanismServices::updatePuzzleController(cActor* controller) {
  if (!nullCheck(controller)) return;
  controller->flags = (controller->flags & ~cActor::kFlagHidden) | cActor::kFlagAlwaysActive;
  cActor* elements[kElements] = {};
  bool any = false;
  const int32_t count = controller->params ? controller->params->length : 0;
  for (int32_t i = 0; i < kElements; ++i) {
    const int32_t p = kFirstElementParam + i;
    if (p < count) elements[i] = refBy(controller, i, param(controller, p));
    any = any || elements[i];
  }
  if (!any) return;
  if (!cActor::powerActive) {
    for (cActor* e : elements) {
      if (!e) continue;
      if (e->anim == 2)
        cActor::setAnim(e, 8);
      else if (e->anim == 4)
        cActor::setAnim(e, 9);
    }
  }
  cActor* hero = cGame::player;
  bool allowed = true;
  if (hero && overlaps(hero, controller))
    for (cActor* e : elements)
      if (e && (e->anim == 0 || e->anim == 5)) allowed = false;
  cActor::climbAllowed = allowed ? 1 : 0;
}
