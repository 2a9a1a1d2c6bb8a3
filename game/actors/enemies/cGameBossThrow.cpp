// The object of the boss's throw (refs[12]): the rival throws it to the
// boss, the boss catches it and throws it at the hero; it slows near a hero
// who faces it (a FIRE prompt shows), and the hero's slash 97 (or 98 once
// begun) strikes it back to the boss, which it hurts (phase 50). It hits a
// hero who does not strike, and a struck-back object that leaves the arena
// is lost (phase 45). While it flies only the slash guards: the hero's
// other guarding animations give way to its stance 56.
//
// The object's refs[0] is where it flies (the boss, the hero, or null once
// struck back); data[0..1] its course (24.8) while it flies at the hero,
// data[2] the slow zone's mark.
#include "engine/sprite/ASprite.h"
#include "engine/sprite/cSprite.h"
#include "game/actors/enemies/BossSupport.h"

using actors::elementAs;
using actors::jadd;
using actors::jmul;
using actors::jsub;

namespace {

using boss::edge;

constexpr int32_t kSlash = 97, kSlashB = 98, kStance = 56;
constexpr int32_t kDeflectFrame = 2, kDeflectRect = 1;
constexpr int32_t kThrowSpeed = 5376;
constexpr int32_t kSlowRadius2 = 20164;  // 142 pixels
constexpr int32_t kSlowTag = 9;
constexpr int32_t kCatchAnim = 18, kHurtAnim = 4, kRecoverAnim = 5;
constexpr int32_t kHitPhase = 50, kRecoverPhase = 45;
constexpr int32_t kHitSound = 49;
constexpr int32_t kHeroMargin = 390, kHalfH = 240;

cActor* target(cActor* t) {
  return t->refs && t->refs->length > 0 ? elementAs<cActor>(t->refs, 0) : nullptr;
}
void setTarget(cActor* t, cActor* a) {
  if (t->refs && t->refs->length > 0) ObjectArray::set(t->refs, 0, a);
}

void aimAtCentre(cActor* t, IntArray* box) {
  cActor::setVelocityToward(t, kThrowSpeed, jmul(jadd(edge(box, 0), edge(box, 2)) >> 1, 256),
                            jmul(jadd(edge(box, 1), edge(box, 3)) >> 1, 256));
}

// Rectangle 1 of frame 2 of the hero's slash 97 at the hero, grown by 15
// pixels and 30 below; null (logged once) when the hero's sprite lacks it.
IntArray* deflectBox(cActor* hero) {
  cSprite* handle = hero->sprite;
  ASprite* s = handle ? handle->sprite : nullptr;
  if (!s || s->getAnimCount() <= kSlash || s->getAFrameCount(kSlash) <= kDeflectFrame) {
    actorpaint::warnOnce("boss deflect box",
                         "boss: the hero's sprite has no frame 2 in animation 97; no deflection");
    return nullptr;
  }
  IntArray* r = IntArray::newArray(4);
  if (!r) return nullptr;
  handle->getAFrameRect(r, kSlash, kDeflectFrame, kDeflectRect, hero->flags & 3);
  IntArray::set(r, 0, jsub(jadd(edge(r, 0), hero->x), 15));
  IntArray::set(r, 1, jsub(jadd(edge(r, 1), hero->y), 15));
  IntArray::set(r, 2, jadd(jadd(edge(r, 2), hero->x), 15));
  IntArray::set(r, 3, jadd(jadd(edge(r, 3), hero->y), 30));
  return r;
}

// Flying to the boss: caught, and thrown at the hero. A grounded hero is
// held where it stands while it comes.
void toBoss(cActor* b, cActor* t, cActor* hero) {
  cActor::updatePhysics(t);
  cActor::updateBoxes(t);
  if (boss::boxesMeet(t->collisionBox, b->collisionBox)) {
    cActor::setVelocityToward(t, kThrowSpeed, jmul(hero->x, 256), jmul(hero->y, 256));
    actors::setDataAt(t, 0, jmul(t->x, 256));
    actors::setDataAt(t, 1, jmul(t->y, 256));
    setTarget(t, hero);
    cActor::setAnim(b, kCatchAnim);
    cActor::updateBoxes(b);
    b->sequenceId = jadd(b->sequenceId, 1);
  }
  if (hero->onGround) hero->freeze = true;
}

// Flying at the hero: struck back by the slash, or a hit.
void toHero(cActor* b, cActor* t, cActor* hero) {
  cActor::stepThrownObject(t, kSlowRadius2, kSlowTag);
  cActor::updateBoxes(t);
  const bool slashing = hero->anim == kSlash || hero->anim == kSlashB;
  IntArray* deflect = slashing ? deflectBox(hero) : nullptr;
  if (slashing) hero->facing = t->x < hero->x;
  if (deflect && boss::boxesMeet(t->collisionBox, deflect)) {
    aimAtCentre(t, b->collisionBox);
    setTarget(t, nullptr);
    cActor::releaseChild(hero);
    return;
  }
  if (boss::boxesMeet(t->collisionBox, hero->collisionBox)) {
    cActor::sendEvent(hero, ActorEvent::HIT, 0, 0, t);
    cActor::releaseChild(hero);
    boss::setRef(b, boss::kThrown, nullptr);
  }
}

// Struck back: it hurts the boss where it meets it.
void back(cActor* b, cActor* t) {
  cActor::updatePhysics(t);
  cActor::updateBoxes(t);
  if (!boss::boxesMeet(t->collisionBox, b->collisionBox)) return;
  boss::setRef(b, boss::kThrown, nullptr);
  cActor::setAIStateAnim(b, kHitPhase, kHurtAnim);
  cGame::playSfx(kHitSound, 1);
  cActor::updateBoxes(b);
}

bool insideArena(cActor* t) {
  return t->x >= boss::arena(boss::kLeft) && t->x <= boss::arena(boss::kRight) &&
         t->y >= boss::arena(boss::kTop) && t->y <= boss::arena(boss::kBottom);
}

}  // namespace

void cGameEnemyServices::updateBossThrow(cActor* b) {
  if (!nullCheck(b)) return;
  cActor* t = boss::thrown(b);
  cActor* hero = boss::heroOf();
  if (!t || !hero) return;
  if (cActor::isGuardAnim(hero->anim) && hero->anim != kSlash) cActor::setAnim(hero, kStance);
  cActor* to = target(t);
  if (to == b)
    toBoss(b, t, hero);
  else if (to == hero)
    toHero(b, t, hero);
  else
    back(b, t);
  if (boss::thrown(b) != t) return;
  boss::camera(hero->x < t->x ? jsub(t->x, 600) : jsub(t->x, 200),
               std::min(jsub(t->y, kHalfH), jsub(hero->y, kHeroMargin)));
  if (insideArena(t)) return;
  boss::setRef(b, boss::kThrown, nullptr);
  cActor::releaseChild(hero);
  cActor::setAIStateAnim(b, kRecoverPhase, kRecoverAnim);
  cActor::updateBoxes(b);
}
