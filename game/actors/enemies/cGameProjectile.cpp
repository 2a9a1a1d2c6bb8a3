// The bolt (actor type -2), fired by the hero and by the diving enemy
// (cActor::fireProjectile). An enemy bolt (AI state 2) flies at the hero,
// slows to a sixth of its speed within 80 pixels of a hero who faces it or
// stands still (a FIRE prompt shows above the hero), is struck back by the
// hero's slashes 97 and 98 (AI state 3), and hits the hero otherwise. A
// struck-back bolt and a hero bolt (AI state 4) fly on under the physics
// step and hurt the enemies they meet (cGame::checkHeroProjectileHit); a
// hero bolt can carry an enemy along (refs[0]). Every bolt goes when it
// leaves the view widened by half a screen or enters a solid tile.
//
// data[0..1] the exact position (24.8, the slow zone's), data[2] the slow
// mark (the zone's tag while slowed, 1 after a restore), data[3] the angle,
// data[4..7] the rotated image's placement, data[8..13] the three probe
// points (the bolt, its tip 49 pixels ahead, the point between).
//
// The slow zone (cActor::stepSlowZone) also serves the boss's thrown object
// through cActor::stepThrownObject.
#include <cstdint>

#include "engine/sprite/ASprite.h"
#include "engine/sprite/cSprite.h"
#include "game/actors/ActorSupport.h"
#include "game/actors/cActor.h"
#include "game/actors/hero/ActorEvent.h"
#include "game/flow/cGame.h"

using actors::elementAs;
using actors::jadd;
using actors::jmul;
using actors::jneg;
using actors::jsub;

namespace {

constexpr int32_t kEnemyBolt = 2, kStruckBack = 3;
constexpr int32_t kBoltTag = 6;
constexpr int32_t kSlowRadius2 = 6400;  // 80 pixels
constexpr int32_t kSlowFactor = 6;
constexpr int32_t kPromptAnim = 32, kPromptRise = 100;
constexpr int32_t kHeroSlash = 97, kHeroSlashB = 98;
constexpr int32_t kDeflectFrame = 2, kDeflectRect = 1, kDeflectDrop = 10;
constexpr int32_t kStruckSound = 57;
constexpr int32_t kTipLength = 49;
constexpr int32_t kViewMarginX = 400, kViewMarginY = 240;  // half the 800 x 480 screen
constexpr int32_t kSolidTile = 11;
constexpr int32_t kDataWords = 14;

int32_t word(IntArray* a, int32_t i) { return IntArray::get(a, i); }
int32_t centre(IntArray* box, int32_t low) { return jadd(word(box, low), word(box, low + 2)) >> 1; }

// Rectangle 1 of frame 2 of the hero's slash 97, mirrored with the hero, at
// the hero's position, its bottom 10 pixels lower; null without the frame.
IntArray* deflectRect(cActor* hero) {
  cSprite* handle = hero->sprite;
  ASprite* s = handle ? handle->sprite : nullptr;
  if (!s || s->getAnimCount() <= kHeroSlash || s->getAFrameCount(kHeroSlash) <= kDeflectFrame)
    return nullptr;
  IntArray* r = IntArray::newArray(4);
  if (!r) return nullptr;
  handle->getAFrameRect(r, kHeroSlash, kDeflectFrame, kDeflectRect, hero->flags & 3);
  IntArray::set(r, 0, jadd(word(r, 0), hero->x));
  IntArray::set(r, 1, jadd(word(r, 1), hero->y));
  IntArray::set(r, 2, jadd(word(r, 2), hero->x));
  IntArray::set(r, 3, jadd(jadd(word(r, 3), hero->y), kDeflectDrop));
  return r;
}

// An enemy bolt meets the hero: struck back by a slash, else a hit. True
// when the bolt is gone.
bool meetHero(cActor* bolt, cActor* hero) {
  IntArray* data = bolt->data;
  if (hero->anim == kHeroSlash || hero->anim == kHeroSlashB) {
    IntArray* rect = deflectRect(hero);
    if (rect && cActor::isProbeInRect(bolt, rect)) {
      cActor::releaseChild(hero);
      bolt->vx = jneg(bolt->vx);
      bolt->vy = jneg(bolt->vy);
      cActor::updateBoxes(bolt);
      if (word(data, 2) == kBoltTag) {
        bolt->vx = jmul(bolt->vx, kSlowFactor);
        bolt->vy = jmul(bolt->vy, kSlowFactor);
        IntArray::set(data, 2, 1);
      }
      cGame::playSfx(kStruckSound, 1);
      bolt->aiState = kStruckBack;
      return false;
    }
  }
  if (hero->collisionBox && cActor::isProbeInRect(bolt, hero->collisionBox)) {
    cActor::releaseChild(hero);
    cActor::sendEvent(hero, ActorEvent::HIT, 0, 0, bolt);
    cActor::sendEvent(bolt, ActorEvent::REMOVE_PROJECTILE, 0, 0, bolt);
    return true;
  }
  return false;
}

void placeProbes(cActor* bolt) {
  IntArray* d = bolt->data;
  const int32_t angle = word(d, 3);
  IntArray::set(d, 8, bolt->x);
  IntArray::set(d, 9, bolt->y);
  IntArray::set(d, 10, jadd(bolt->x, jadd(jmul(cGame::cos(angle), kTipLength), 128) >> 8));
  IntArray::set(d, 11, jsub(bolt->y, jadd(jmul(kTipLength, cGame::cos(jsub(64, angle))), 128) >> 8));
  IntArray::set(d, 12, jadd(word(d, 8), word(d, 10)) >> 1);
  IntArray::set(d, 13, jadd(word(d, 9), word(d, 11)) >> 1);
}

bool staysInPlay(cActor* bolt) {
  IntArray* view = cGame::viewRect;
  if (!view || view->length < 4) return false;
  const int32_t x = bolt->x, y = bolt->y;
  if (x < jsub(word(view, 0), kViewMarginX) || x > jadd(word(view, 2), kViewMarginX)) return false;
  if (y < jsub(word(view, 1), kViewMarginY) || y > jadd(word(view, 3), kViewMarginY)) return false;
  return cGame::getCollisionCell(x / cActor::kTile, y / cActor::kTile) < kSolidTile;
}

// The bolt goes, with the enemy it carries and both bolt references.
void removeBolt(cActor* bolt, cActor* hero) {
  if (hero) cActor::releaseChild(hero);
  if (cActor* carried = elementAs<cActor>(bolt->refs, 0)) {
    cGame::removeActor(carried);
    ObjectArray::set(bolt->refs, 0, nullptr);
  }
  cGame::removeActor(bolt);
  if (cActor::heroProjectile == bolt) cActor::heroProjectile = nullptr;
  if (cActor::enemyProjectile == bolt) cActor::enemyProjectile = nullptr;
}

}  // namespace

void cActorEnemyServices::stepSlowZone(cActor* object, int32_t px, int32_t py, int32_t radius2,
                                       int32_t tag) {
  if (!nullCheck(object)) return;
  IntArray* data = object->data;
  if (!nullCheck(data) || data->length < 3) return;
  auto step = [&] {
    object->fx = jadd(word(data, 0), object->vx);
    object->fy = jadd(word(data, 1), object->vy);
    object->x = object->fx >> 8;
    object->y = object->fy >> 8;
  };
  step();
  cActor* hero = cGame::player;
  if (!hero || !hero->collisionBox || hero->collisionBox->length < 4) {
    IntArray::set(data, 0, object->fx);
    IntArray::set(data, 1, object->fy);
    return;
  }
  const int64_t dx = static_cast<int64_t>(px) - centre(hero->collisionBox, 0);
  const int64_t dy = static_cast<int64_t>(py) - centre(hero->collisionBox, 1);
  const bool inside = dx * dx + dy * dy < static_cast<int64_t>(radius2);
  const bool faced = (!hero->facing && object->x > hero->x) || (hero->facing && object->x <= hero->x);
  if (inside && (faced || hero->vx == 0)) {
    if (word(data, 2) != tag) {
      object->vx /= kSlowFactor;
      object->vy /= kSlowFactor;
      IntArray::set(data, 2, tag);
      step();
      cActor::attachChild(hero, kPromptAnim, hero->x, jsub(hero->y, kPromptRise));
    }
  } else {
    if (word(data, 2) == tag) {
      object->vx = jmul(object->vx, kSlowFactor);
      object->vy = jmul(object->vy, kSlowFactor);
      IntArray::set(data, 2, 1);
    }
    cActor::releaseChild(hero);
  }
  IntArray::set(data, 0, object->fx);
  IntArray::set(data, 1, object->fy);
  if (cActor::isDeadOrHidden(hero) || cGame::isCutsceneActive()) cActor::releaseChild(hero);
}

void cActorEnemyServices::stepThrownObject(cActor* object, int32_t radius2, int32_t tag) {
  if (!nullCheck(object)) return;
  IntArray* data = object->data;
  if (!nullCheck(data) || data->length < 3) return;
  stepSlowZone(object, jadd(word(data, 0), object->vx) >> 8, jadd(word(data, 1), object->vy) >> 8,
               radius2, tag);
}

void cGameEnemyServices::updateProjectile(cActor* bolt) {
  if (!nullCheck(bolt)) return;
  IntArray* data = bolt->data;
  if (!nullCheck(data) || data->length < kDataWords) return;
  cActor::updateBoxes(bolt);
  cActor* hero = cGame::player;
  if (bolt->aiState == kEnemyBolt) {
    cActor::stepSlowZone(bolt, word(data, 10), word(data, 11), kSlowRadius2, kBoltTag);
    // A bolt that hit the hero is gone: nothing more of it this frame.
    if (hero && meetHero(bolt, hero)) return;
  }
  if (cActor* carried = elementAs<cActor>(bolt->refs, 0)) {
    carried->freeze = true;
    carried->fx = jadd(carried->fx, bolt->vx);
    carried->fy = jadd(carried->fy, bolt->vy);
    carried->x = carried->fx >> 8;
    carried->y = carried->fy >> 8;
  }
  placeProbes(bolt);
  if (!staysInPlay(bolt)) removeBolt(bolt, hero);
}
