// Actors made at run time at a parent's position, the icon kept above an
// actor, and the two-slot pool of screen-space impact effects.
#include "engine/sprite/ASprite.h"
#include "engine/sprite/cSprite.h"
#include "game/actors/ActorSupport.h"
#include "game/actors/cActor.h"
#include "game/flow/cGame.h"
#include "runtime/util/java_util_Random.h"

using actors::elementAs;
using actors::jabs;
using actors::jadd;
using actors::jrem;
using actors::jsub;

cActor* cActor::spawn(cActor* parent, int32_t type, int32_t spriteSlot, int32_t anim,
                      int32_t layer) {
  cActor* a = newObject<cActor>();
  // Set even when the allocation fails, so lastSpawned never keeps an older actor past this call.
  lastSpawned = a;
  if (!a) return nullptr;
  placeSpawned(a, parent, type, spriteSlot, anim, layer);
  return a;
}

void cActor::placeSpawned(cActor* a, cActor* parent, int32_t type, int32_t spriteSlot,
                          int32_t anim, int32_t layer) {
  a->id = -1;
  a->viewDistance = 0;
  a->type = type;
  a->sprite = elementAs<cSprite>(cGame::sprites, spriteSlot);
  setAnim(a, anim);
  a->layer = layer;
  // Without a parent the position, depth and facing stay as the new actor had them.
  if (nullCheck(parent)) {
    a->x = parent->x;
    a->y = parent->y;
    // One more than the parent's depth, so the two do not share a z.
    a->z = jadd(parent->z, 1);
    a->facing = parent->facing;
  }
  updateBoxes(a);
}

// Can be called repeatedly to keep the icon in place: an existing child is only moved, and anim
// matters just when a new one is made. For y = 200 the icon sits at 170.
void cActor::attachChild(cActor* actor, int32_t anim, int32_t x, int32_t y) {
  if (!nullCheck(actor)) return;
  constexpr int32_t kAbove = 30, kIconSlot = 4, kIconLayer = 302;
  if (cActor* c = actor->child) {
    c->x = x;
    c->y = jsub(y, kAbove);
    return;
  }
  cActor* c = spawn(actor, ATTACHED_ICON, kIconSlot, anim, kIconLayer);
  actor->child = c;
  // spawn has just stored the icon here; clearing it keeps the icon from being taken for the last
  // spawned actor.
  lastSpawned = nullptr;
  if (!c) return;
  c->x = x;
  c->y = jsub(y, kAbove);
  c->facing = false;
}

// ---- the impact effects -------------------------------------------------------------------------

namespace {

constexpr int32_t kEffectSlots = 2;
constexpr int32_t kEffectSprite = 7;  // cGame::levelSprites [7]
constexpr int32_t kFirstEffectAnim = 7;

cActor* effect(int32_t slot) { return elementAs<cActor>(cActor::effectPool, slot); }

}  // namespace

void cActor::createEffectPool() {
  if (cGame::effectsOff) return;
  ObjectArray* pool = ObjectArray::newArray(kEffectSlots);
  // Published before it is filled, so a failed allocation below leaves empty slots; the loops over
  // the pool therefore test each slot for null.
  effectPool = pool;
  for (int32_t i = 0; i < kEffectSlots; ++i) {
    cActor* a = newObject<cActor>();
    if (!a) return;
    ObjectArray::set(pool, i, a);
    a->type = -1;
    a->id = -1;
    // A negative animation marks a free slot; effectCount counts the others and must change along
    // with it.
    a->anim = -1;
    cSprite* s = newObject<cSprite>();
    a->sprite = s;
    if (!s) return;
    s->sprite = elementAs<ASprite>(cGame::levelSprites, kEffectSprite);
    s->scaleX = 100;
    s->scaleY = 100;
    s->loaded = 1;
  }
  effectCount = 0;
}

void cActor::spawnImpactEffect() {
  // A count above 1 means both slots are in use.
  if (cGame::effectsOff || effectCount > 1 || !effectPool) return;
  for (int32_t i = 0; i < kEffectSlots; ++i) {
    cActor* e = effect(i);
    // The loop does not stop after the first free slot, so one call on an empty pool starts both
    // effects.
    if (!e || e->anim >= 0) continue;
    java_util_Random* r = cGame::random();
    if (!nullCheck(r)) return;
    const int32_t r1 = jabs(r->nextInt()), r2 = jabs(r->nextInt()), r3 = jabs(r->nextInt());
    // Keeps the margin free at top and bottom: height 320 with margin 40 gives span 240 and y from
    // 40 to 279. A zero span is caught below, as it cannot be a divisor.
    const int32_t span = jsub(cGame::screenHeight, 2 * effectMargin);
    e->x = jrem(r1, cGame::screenWidth);
    e->y = jadd(effectMargin, span == 0 ? 0 : jrem(r2, span));
    // Picks one of animations 7 to 10.
    setAnim(e, kFirstEffectAnim + jrem(r3, 4));
    effectCount += 1;
  }
}

void cActor::updateEffectPool() {
  if (cGame::effectsOff || effectCount <= 0 || !effectPool) return;
  for (int32_t i = 0; i < kEffectSlots; ++i) {
    cActor* e = effect(i);
    if (!e || e->anim < 0) continue;
    // Tested before advancing, so an animation that ends in this update keeps its slot until the
    // next one.
    if (e->animEnded) {
      e->anim = -1;
      effectCount -= 1;
    } else {
      updateAnimation(e);
    }
  }
}

void cActor::paintEffectPool() {
  if (cGame::effectsOff || effectCount < 1 || !effectPool) return;
  for (int32_t i = 0; i < kEffectSlots; ++i) {
    cActor* e = effect(i);
    if (!e || e->anim < 0 || !nullCheck(e->sprite)) continue;
    // The position was drawn from the screen's own size, so no camera offset is applied.
    e->sprite->paintAFrame(paintGraphics, e->anim, e->frame, e->x, e->y, e->flags, 0, 0);
  }
}

void cActor::clearEffectPool() {
  if (cGame::effectsOff || effectCount <= 0 || !effectPool) return;
  for (int32_t i = 0; i < kEffectSlots; ++i) {
    cActor* e = effect(i);
    if (!e || e->anim < 0) continue;
    // Only frees the slot; the actor and its sprite stay in the pool for the next effect.
    e->anim = -1;
    effectCount -= 1;
  }
}
