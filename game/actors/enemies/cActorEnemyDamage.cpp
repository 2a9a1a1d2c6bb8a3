// Enemy damage, death and drops: the hurt and dying animations of a hit by
// enemy type and hero power mode, the soldiers' hit streak, the hit effects
// and sounds, the kill count and the dropped pickups.
#include <string>

#include "engine/math/FixedMath.h"
#include "engine/sprite/cSprite.h"
#include "game/actors/ActorSupport.h"
#include "game/actors/cActor.h"
#include "game/actors/enemies/EnemySupport.h"
#include "game/flow/DBG.h"
#include "game/flow/cGame.h"
#include "game/flow/cGameLevel.h"
#include "runtime/lang/String.h"
#include "runtime/lang/java_lang_System.h"
#include "runtime/util/java_util_Random.h"

using actors::elementAs;
using actors::jabs;
using actors::jadd;
using actors::jdiv;
using actors::jrem;
using actors::jsub;

namespace {

constexpr int32_t kEffectSlot = 32;       // the hit effect's sprite slot
constexpr int32_t kEffectLayer = 201;
constexpr int32_t kPickupSlot = 40;       // the dropped pickups' sprite slot
constexpr int32_t kPickupLayer = 200;
constexpr int32_t kHitSound = 56;
constexpr int32_t kType121 = 121;
constexpr int32_t kStreakMs = 1500;
constexpr int64_t kPatrolRecoverMs = 198;  // three frame periods
constexpr int32_t kDropKinds = 3;
constexpr int32_t kFirstDropParam = 17;
constexpr int32_t kNoStaggerBit = 0x10;    // level parameter 7
// Also a bit of parameter 7, read only when a soldier is hit in power mode 1: it ends the hero's
// power with that hit.
constexpr int32_t kEndsPowerBit = 0x08;

// Java's |next| mod n: negative for the smallest int.
int32_t randomBelow(int32_t n) {
  java_util_Random* r = cGame::random();
  // Without a random source the result is 0, so in spawnDrops each roll with a positive chance
  // succeeds.
  if (!nullCheck(r)) return 0;
  return jrem(jabs(r->nextInt()), n);
}

// The hurt thresholds below are fractions of this per-difficulty value, not of the health the
// actor started with.
int32_t maxHealth() { return IntArray::get(cActor::enemyMaxHealth, cGame::difficulty); }

using enemies::param;

void selectPalette(cSprite* sprite, int32_t palette) {
  if (sprite) sprite->setCurrentPalette(palette);
}

// The hit effect's sprite, then the two impact effects' sprites.
void selectEffectPalettes(int32_t effect, int32_t pool) {
  selectPalette(elementAs<cSprite>(cGame::sprites, kEffectSlot), effect);
  for (int32_t i = 0; cActor::effectPool && i < cActor::effectPool->length; ++i)
    if (cActor* e = elementAs<cActor>(cActor::effectPool, i)) selectPalette(e->sprite, pool);
}

bool hasFreeActorSlot() {
  return cGame::freeSlotCount > 0 || cGame::actorCount < cGame::maxObjects;
}

void countKillIfDead(cActor* actor) {
  if (actor->health < 1) cActor::countKill(actor);
}

// Power modes 1 and 2 kill at once, whatever the damage; the kill itself is counted later, in the
// common tail of damageEnemy.
void soldier(cActor* actor, int32_t old) {
  const int32_t mode = cActor::heroPowerMode;
  if (mode == 1 || mode == 2) {
    if (mode == 1 && (param(actor, 7) & kEndsPowerBit) != 0) cActor::heroPowerTime = 0;
    actor->health = 0;
    const bool fall =
        actor->type == cActor::WEAK_SOLDIER || FixedMath::randomRange(0, 10) < 7;
    cActor::setAnim(actor, fall ? 16 : 21);
    return;
  }
  const int32_t limit = jdiv(actors::jmul(maxHealth(), 7), 10);
  // Animation 10 plays only on the hit that crosses 70 percent. With a maximum of 100, a hit from
  // 80 to 65 plays it, while the next from 65 to 50 does not, as the old health is already below
  // 70. A running animation 10 is not replaced by 11.
  if (old > limit && actor->health <= limit && (param(actor, 7) & kNoStaggerBit) == 0)
    cActor::setAnim(actor, 10);
  else if (actor->anim == 39)
    cActor::setAnimCentred(actor, 11);
  else if (actor->anim != 10)
    cActor::setAnim(actor, 11);
}

void patrolSoldier(cActor* actor, int32_t old) {
  const int32_t quarter = jdiv(maxHealth(), 4);
  switch (cActor::heroPowerMode) {
    case 1:
      // In mode 1 a hit that leaves more than a quarter cuts health down to the quarter. A later
      // hit finishes the soldier only if over 198 ms have passed since the previous one. The stamp
      // is still the previous hit's here, because countHitStreak renews it after this function.
      if (actor->health > quarter) {
        cActor::setAnim(actor, 115);
        actor->health = quarter;
      } else if (nullCheck(actor->timeStamps) &&
                 java_lang_System::currentTimeMillis() -
                         Long64Array::get(actor->timeStamps, 0) > kPatrolRecoverMs) {
        actor->health = 0;
      }
      return;
    case 2:
      cActor::setAnim(actor, 129);
      return;
    default:
      // With a maximum of 100 the quarter is 25: a hit from 40 to 30 plays 110, one from 30 to 20
      // crosses it and plays 124, and one from 20 to 10 plays 115.
      cActor::setAnim(actor, actor->health > quarter ? 110 : old > quarter ? 124 : 115);
  }
}

// The damage a second time while health is left (heavy and elite soldiers).
void hitTwice(cActor* actor, int32_t damage) {
  // damageEnemy has already subtracted the damage once, so 50 health and 20 damage leave 10. If
  // the first subtraction reached zero, nothing more is taken.
  if (actor->health > 0) actor->health = jsub(actor->health, damage);
}

void heavySoldier(cActor* actor, int32_t damage) {
  hitTwice(actor, damage);
  cActor::setAnim(actor, 5);
  cActor::startDeathEffect(actor);
  // Later choices replace earlier ones: 5 for a plain hit, 3 at 30 percent or less, 6 on death.
  if (actor->health <= jdiv(actors::jmul(maxHealth(), 3), 10)) cActor::setAnim(actor, 3);
  if (actor->health > 0) return;
  cActor::setAnim(actor, 6);
  // Probes the tile 120 pixels behind the soldier, one row below its y, and keeps in switch 3
  // whether its collision value is at least 12.
  const int32_t x = actor->facing ? jsub(actor->x, 120) : jadd(actor->x, 120);
  const bool ground =
      cGame::getCollisionCell(jdiv(x, cActor::kTile), jadd(jdiv(actor->y, cActor::kTile), 1)) >=
      12;
  if (nullCheck(actor->switches)) BoolArray::set(actor->switches, 3, ground);
  cActor::countKill(actor);
}

void mountCreature(cActor* actor, int32_t old) {
  const int32_t half = jdiv(maxHealth(), 2);
  // Turning to the hero with animation 7 needs the hit that crosses half health to fall on an even
  // state frame. On an odd frame the chance passes, since the next hit starts with the old health
  // already at or below half.
  if (old > half && actor->health <= half && actor->anim != 13 && (cGame::stateFrames & 1) == 0) {
    cActor::faceHero(actor);
    cActor::setAnimOnFeet(actor, 7);
  } else {
    cActor::setAnim(actor, 15);
  }
  cActor::startDeathEffect(actor);
  if (actor->health < 1) {
    cActor::setAnim(actor, 8);
    cActor::countKill(actor);
  }
}

}  // namespace

void cActor::damageEnemy(cActor* actor, int32_t damage) {
  if (!nullCheck(actor)) return;
  // The health before the hit is kept so that the type handlers can tell a hit that crosses a
  // threshold from one that starts below it.
  const int32_t old = actor->health;
  if (old > 0) actor->health = jsub(actor->health, damage);
  if (cGame::cheatDebug) actor->health = 0;
  // Resets the effect palettes before the type is looked at; type 121 then selects its own over
  // them.
  if (!hitEffectsOff) selectEffectPalettes(0, 0);
  switch (actor->type) {
    case SOLDIER:
    case WEAK_SOLDIER:
      soldier(actor, old);
      break;
    case PATROL_SOLDIER:
      patrolSoldier(actor, old);
      break;
    case HEAVY_SOLDIER:
      heavySoldier(actor, damage);
      return;
    case kType121:
      if (!hitEffectsOff) selectEffectPalettes(1, 2);
      cGame::playSfx(kHitSound, 1);
      startDeathEffect(actor);
      countKillIfDead(actor);
      return;
    case ELITE_SOLDIER:
      hitTwice(actor, damage);
      setAnim(actor, 6);
      startDeathEffect(actor);
      if (actor->health > 0) {
        cGame::playSfx(kHitSound, 1);
      } else {
        setAnim(actor, 7);
        countKill(actor);
      }
      return;
    case MOUNT_CREATURE:
      mountCreature(actor, old);
      return;
    default:
      startDeathEffect(actor);
      countKillIfDead(actor);
      return;
  }
  // The soldiers' common tail.
  countHitStreak(actor);
  startDeathEffect(actor);
  countKillIfDead(actor);
}

void cActor::countHitStreak(cActor* actor) {
  if (!nullCheck(actor) || !nullCheck(actor->timeStamps) || !nullCheck(actor->data)) return;
  const int64_t now = java_lang_System::currentTimeMillis();
  // The first hit, or one 1500 ms or more after the last, sets the streak to 0; a second hit in
  // time makes it 1.
  const int32_t streak =
      now - Long64Array::get(actor->timeStamps, 0) < kStreakMs ? jadd(IntArray::get(actor->data, 1), 1)
                                                               : 0;
  IntArray::set(actor->data, 1, streak);
  // Renewed on each hit, so the window runs from the latest hit and not from the start of the
  // streak.
  Long64Array::set(actor->timeStamps, 0, now);
  DBG::print(String::fromCString(("hit streak " + std::to_string(streak)).c_str()), 0);
}

void cActor::startDeathEffect(cActor* actor) {
  if (!nullCheck(actor)) return;
  spawnDeathEffect(actor, DEATH_EFFECT, kEffectSlot, randomBelow(7));
  if (!hitEffectsOff) spawnImpactEffect();
  const int32_t t = actor->type;
  // Type 121 and the elite soldier are left out because damageEnemy plays the sound for them
  // itself.
  if (t == SOLDIER || t == HEAVY_SOLDIER || t == PATROL_SOLDIER) cGame::playSfx(kHitSound, 1);
}

// The unnamed type argument is ignored: the spawned actor is a DEATH_EFFECT in any case.
void cActor::spawnDeathEffect(cActor* actor, int32_t, int32_t slot, int32_t anim) {
  if (!nullCheck(actor)) return;
  // Java's |next| of the smallest int stays negative, and so does its rest:
  // such an animation would index no sprite.
  if (anim < 0) {
    Log::print("cActor::spawnDeathEffect: animation %d; no hit effect", anim);
    return;
  }
  spawn(actor, DEATH_EFFECT, slot, anim, kEffectLayer);
  // The new actor is handed over through lastSpawned, which is cleared once the actor has been
  // added to the game.
  cActor* e = lastSpawned;
  if (!e) return;
  e->flags |= kFlagAlwaysActive;
  e->x = actor->x;
  e->y = actor->y;
  bool leftOfHero = false;
  if (cActor* hero = cGame::player; hero && hero->collisionBox) {
    IntArray* b = hero->collisionBox;
    leftOfHero = actor->x < jadd(IntArray::get(b, 0), IntArray::get(b, 2)) / 2;
  }
  e->facing = leftOfHero;
  cGame::addActor(e);
  lastSpawned = nullptr;
}

void cActor::countKill(cActor* actor) {
  if (!nullCheck(actor)) return;
  actor->health = 0;
  // Each actor is counted once, whatever its id: the arena's waves all
  // have id -1.
  if (actor->killCounted) return;
  // Set before the drops are spawned; a repeated call for a dead actor only sets its health to 0
  // again, with no second count and no second drops.
  actor->killCounted = true;
  lastKillId = actor->id;
  IntArray::set(cGame::levelStats, 0, jadd(IntArray::get(cGame::levelStats, 0), 1));
  spawnDrops(actor);
}

void cActor::spawnDrops(cActor* actor) {
  if (!nullCheck(actor)) return;
  for (int32_t kind = 0; kind < kDropKinds; ++kind) {
    // Each kind has a pair of parameters, count then percent chance: 17 and 18 for kind 0, 19 and
    // 20 for kind 1, 21 and 22 for kind 2.
    const int32_t count = param(actor, kFirstDropParam + 2 * kind);
    const int32_t chance = param(actor, kFirstDropParam + 2 * kind + 1);
    for (int32_t i = 0; i < count; ++i) {
      if (randomBelow(100) >= chance) continue;
      // Tested before each pickup, as every one added takes a slot; a full list ends the remaining
      // kinds too.
      if (!hasFreeActorSlot()) {
        Log::print("cActor::spawnDrops: the actor list is full; the drops of actor %d stop",
                   actor->id);
        return;
      }
      spawn(actor, DROPPED_PICKUP, kPickupSlot, kind, kPickupLayer);
      cActor* p = lastSpawned;
      if (!p) return;
      p->flags |= kFlagAlwaysActive;
      // Scatters the pickup from 40 pixels left to 39 right of the actor and, on the next line, 1
      // to 80 pixels above its y.
      p->x = jadd(actor->x, jsub(randomBelow(80), 40));
      p->y = jadd(actor->y, jsub(randomBelow(80), 80));
      p->data = IntArray::initValues(IntArray::newArray(3), 3, 10, 76800, 100);
      cGame::addActor(p);
      lastSpawned = nullptr;
    }
  }
}
