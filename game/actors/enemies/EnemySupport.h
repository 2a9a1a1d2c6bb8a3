// What the enemies' files share: the level parameters as the behaviours
// read them, and the gap between two actors' collision boxes.
#pragma once

#include <cstdint>
#include <string>

#include "engine/sprite/ASprite.h"
#include "engine/sprite/cSprite.h"
#include "game/actors/ActorPaintSupport.h"
#include "game/actors/ActorSupport.h"
#include "game/actors/cActor.h"
#include "game/flow/DBG.h"
#include "game/flow/cGame.h"
#include "runtime/lang/String.h"

namespace enemies {

// Level parameter i of the actor (actors::param).
using actors::param;

// actor->targetGap: the horizontal gap between the actor's collision box and
// the target's, negative when they overlap, 0 when both x are equal.
inline void measureGap(cActor* actor, cActor* target) {
  if (actor->x == target->x) {
    actor->targetGap = 0;
    return;
  }
  IntArray* a = actor->collisionBox;
  IntArray* t = target->collisionBox;
  if (!nullCheck(a) || !nullCheck(t)) return;
  actor->targetGap = actor->x > target->x
                         ? actors::jsub(IntArray::get(a, 0), IntArray::get(t, 2))
                         : actors::jsub(IntArray::get(t, 0), IntArray::get(a, 2));
}

// The walking soldiers' zone: parameters 2 + 10 its start, 11 its width.
inline int32_t zoneStart(cActor* s) { return actors::jadd(param(s, 2), param(s, 10)); }
inline int32_t zoneEnd(cActor* s) { return actors::jadd(zoneStart(s), param(s, 11)); }
inline int32_t zoneCentre(cActor* s) { return actors::jadd(zoneStart(s), param(s, 11) / 2); }

// The walk toward x arrives within half a step: the walker is put on x
// and stops there (the step's speed would carry it past x in the next
// physics step, out of its zone at the zone's ends).
inline bool arrive(cActor* s, int32_t x) {
  if (int64_t{actors::jabs(actors::jsub(s->fx, actors::jmul(x, 256)))} > actors::jabs(s->vx) / 2)
    return false;
  s->x = x;
  s->vx = 0;
  return true;
}

// The attack box is missing or has no width.
inline bool attackBoxEmpty(cActor* s) {
  IntArray* b = s->attackBox;
  return !b || b->length < 4 || IntArray::get(b, 0) == IntArray::get(b, 2);
}

// The sprite frame that the current animation frame shows; -1 when the
// sprite does not have it.
inline int32_t shownFrame(cActor* s) {
  cSprite* handle = s->sprite;
  ASprite* sprite = handle ? handle->sprite : nullptr;
  if (!sprite || s->anim < 0 || s->anim >= sprite->getAnimCount() || s->frame < 0 ||
      s->frame >= sprite->getAFrameCount(s->anim))
    return -1;
  return sprite->getAnimFrame(s->anim, s->frame);
}

// The leap's length: the x offset of the last frame of animation `leap`. A
// sprite without that animation (or without its frames) leaps nowhere
// (logged once, as `routine`).
inline int32_t leapLength(cActor* s, int32_t leap, const char* routine) {
  cSprite* handle = s->sprite;
  ASprite* sprite = handle ? handle->sprite : nullptr;
  const int32_t frames = sprite && sprite->getAnimCount() > leap ? sprite->getAFrameCount(leap) : 0;
  if (frames < 1) {
    actorpaint::warnOnce(routine, "%s: the sprite of actor %d has no animation %d; no leap", routine,
                         s->id, leap);
    return 0;
  }
  return sprite->getAFrameX(leap, frames - 1);
}

// The dying animations: sound `sound` on frame 1, no health, and at the end
// the actor takes animation `dead` and is removed. True when it was removed.
inline bool dyingStep(cActor* s, int32_t sound, int32_t dead) {
  if (s->frame == 1) cGame::playSfx(sound, 1);
  s->health = 0;
  if (!cActor::isAnimFinished(s)) return false;
  cActor::setAnim(s, dead);
  cGame::removeActor(s);
  return true;
}

// The soldiers' block of a hero's strike on its first frame, from the
// stance `stance` (or at the end of an animation within `gap` px), by the
// chance of the hit streak (data[1]; from `always` on it always blocks):
// the soldier takes `block`, the hero `recoil` (centred when `centred`).
inline void tryBlock(cActor* s, cActor* hero, int32_t stance, int32_t gap, int32_t always,
                     int32_t block, int32_t recoil, bool centred) {
  if (!(s->anim == stance || (cActor::isAnimFinished(s) && s->targetGap < gap))) return;
  if (!cActor::isGuardAnim(hero->anim) || hero->frame != 0 || hero->facing != s->facing) return;
  const int32_t r = cGame::randomRange(0, 100);
  const int32_t streak = IntArray::get(s->data, 1);
  bool blocks = true;
  if (streak < always) {
    const int32_t chance = streak >= 0 ? IntArray::get(cGame::SOLDIER_STEPS, streak) : 0;
    DBG::print(String::fromCString(("block chance " + std::to_string(chance)).c_str()), 0);
    blocks = r < chance;
  }
  if (!blocks) return;
  cActor::setAnim(s, block);
  if (centred)
    cActor::setAnimCentred(hero, recoil);
  else
    cActor::setAnim(hero, recoil);
}

}  // namespace enemies
