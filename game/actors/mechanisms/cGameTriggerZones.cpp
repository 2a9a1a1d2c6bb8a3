// Trigger zones (actor type 2): invisible rectangles whose animation is
// their sub-kind. They end and fail levels, start cut-scenes, switch
// mechanisms, move or re-state actors, wait for enemies to die, run the
// strobe display and offer the power point. cActor::activateTarget is the
// common action on the thing with an id: a cut-scene of that id, else the
// actor of that id by its type.
//
// The zone's set-up (cActor::initFromParams) keeps level parameters 7-11 in
// value3, value4, attachMode, value0 and value1 and the watched id in
// linkedId; the others are read from its parameters. An id of -1 names
// nothing, a cut-scene id naming no scene of the level starts nothing, and a
// gate id naming no actor keeps the gate shut (logged once).
#include <set>
#include <utility>

#include "game/actors/ActorSupport.h"
#include "game/actors/cActor.h"
#include "game/actors/hero/ActorEvent.h"
#include "game/flow/SoundPlayer.h"
#include "game/flow/cGame.h"
#include "runtime/core/Log.h"

using actors::elementAs;
using actors::jadd;
using actors::jsub;
using actors::param;

namespace {

constexpr int32_t kNone = -1;
constexpr int32_t kDying = 186;
constexpr int32_t kHeroPowerEnd = 174;
constexpr int32_t kStrobeMsPerFrame = 66;
constexpr int32_t kPowerGaugeIndex = 5, kPowerGaugeNeeded = 31;
constexpr int32_t kPowerPlainTint = -50, kPowerGradientTint = -10;
constexpr int32_t kPowerPlainColour = static_cast<int32_t>(0xB0000000u);
constexpr int32_t kPowerGradientColour = static_cast<int32_t>(0xB000C6FFu);
constexpr int32_t kPowerMusic = 17, kPowerSound = 26;
constexpr int32_t kAutoScrollKind = 2;
constexpr int32_t kPathGateOpen = 4;

// The zone's level parameters by meaning.
int32_t action(const cActor* z) { return z->value3; }       // 7
int32_t valueB(const cActor* z) { return z->value4; }       // 8
int32_t targetId(const cActor* z) { return z->attachMode; }  // 9
int32_t newAnim(const cActor* z) { return z->value0; }      // 10
int32_t dropSpeed(const cActor* z) { return z->value1; }    // 11
int32_t flashVariant(const cActor* z) { return param(z, 15); }
int32_t flashSeconds(const cActor* z) { return param(z, 16); }
int32_t repeatFlag(const cActor* z) { return param(z, 17); }
int32_t gateId(const cActor* z) { return param(z, 19); }

// An actor by a level id; -1 names none (spawned actors carry -1 too).
cActor* actorById(int32_t id) { return id == kNone ? nullptr : cGame::findActorById(id); }

bool overlaps(const cActor* a, const cActor* b) {
  if (!a || !b || !a->collisionBox || !b->collisionBox) return false;
  return cActor::rectsIntersect(a->collisionBox, b->collisionBox);
}

bool setsFreeze(int32_t action) { return action == 99 || action == 100 || action == 999; }

// Starts the level's cut-scene with that id; false when it has none.
bool startSceneById(int32_t id, int32_t action) {
  const int32_t index = cGame::findCutscene(id);
  if (index < 0) return false;
  if (setsFreeze(action)) cGame::cutsceneFreeze = 1;
  cGame::startCutscene(index, action == 99, action == 100);
  return true;
}

bool gateOpen(const cActor* zone) {
  const int32_t id = gateId(zone);
  if (id == kNone) return true;
  cActor* gate = cGame::findActorById(id);
  if (!gate) {
    static std::set<std::pair<int32_t, int32_t>> logged;
    if (logged.insert({zone->id, id}).second)
      Log::print("cGame::updateTriggerZone: zone %d: gate %d names no actor; the gate stays shut",
                 zone->id, id);
    return false;
  }
  if (gate->type == cActor::PATH_GATE) return gate->aiState == kPathGateOpen;
  if (gate->type == cActor::LEVER) return gate->anim != param(gate, 7);
  return false;
}

cActor* hero() { return cGame::player; }

// Sub-kinds 17, 20 and 21: the watched actor looked up again while none is
// linked.
void lookUpWatched(cActor* zone) {
  if (!zone->linked && zone->linkedId != kNone) zone->linked = cGame::findActorById(zone->linkedId);
}

// Sub-kinds 20 and 21: the watched actor, or the hero, which becomes the
// toucher without acting in this frame (null).
cActor* repeatToucher(cActor* zone) {
  lookUpWatched(zone);
  if (zone->linked) return zone->linked;
  zone->linked = hero();
  return nullptr;
}

void contactSwitch(cActor* zone) {
  // The hero becomes the toucher by the field alone: a link would mark it
  // as carried, and the actor pass would skip it.
  if (!zone->linked) zone->linked = hero();
  cActor* toucher = zone->linked;
  if (!toucher || cActor::isDeadOrHidden(toucher) || !overlaps(toucher, zone) || !gateOpen(zone))
    return;
  if (cActor::isHeroFallingAnim(toucher) && cGame::sendCrushDamage(toucher)) return;
  cActor::activateTarget(zone, targetId(zone), action(zone), dropSpeed(zone));
  cGame::removeActor(zone);
}

void strobe(cActor* zone) {
  if (cActor::strobeActive == 0) {
    if (!overlaps(hero(), zone)) return;
    const int32_t period = valueB(zone);
    cActor::startStrobe(period < 1 ? 1 : period);
    zone->timer = action(zone) / kStrobeMsPerFrame;
    return;
  }
  zone->timer = jsub(zone->timer, 1);
  if (zone->timer > 0) return;
  cActor::stopStrobe();
  cGame::letterboxTarget = 0;
  zone->flags |= cActor::kFlagHidden;
  cGame::removeActor(zone);
}

void levelExit(cActor* zone) {
  cActor* h = hero();
  const bool autoScroll = cGame::isAutoScroll();
  bool reached = h && h->anim != kDying && overlaps(h, zone);
  if (autoScroll && zone->z < cGame::scrollPos / 256) reached = true;
  if (!reached) return;
  if (autoScroll) {
    cGame::endCountdown = 1;
    cGame::removeActor(zone);
    return;
  }
  if (cGame::gameMode == GAME_MODE_ARENA) cGame::arenaWaveCleared = true;
  cGame::setGameState(GS_LEVEL_RESULTS);
}

void waitForEnemies(cActor* zone) {
  if (mechanisms::enemiesStand(zone, zone->linkedId)) return;
  cActor::activateTarget(zone, targetId(zone), action(zone), kNone);
  cGame::removeActor(zone);
}

void moveActor(cActor* zone) {
  lookUpWatched(zone);
  cActor* toucher = zone->linked ? zone->linked : hero();
  if (!overlaps(toucher, zone)) return;
  if (cActor* target = actorById(targetId(zone))) {
    target->vx = target->vy = target->ax = target->ay = 0;
    const int32_t x = action(zone), y = valueB(zone);
    if (!(x == 0 && y == 1)) {
      target->x = x;
      target->y = y;
    }
    if (newAnim(zone) >= 0) cActor::setAnim(target, newAnim(zone));
  }
  cGame::removeActor(zone);
}

void projectileSwitch(cActor* zone) {
  cActor* bolt = cActor::heroProjectile;
  if (!bolt || !cActor::isProbeInRect(bolt, zone->collisionBox)) return;
  const int32_t id = targetId(zone);
  if (id != kNone && !startSceneById(id, action(zone))) {
    static std::set<std::pair<int32_t, int32_t>> logged;
    if (logged.insert({zone->id, id}).second)
      Log::print("cGame::updateTriggerZone: zone %d: the level has no cut-scene %d", zone->id, id);
  }
  cActor::sendEvent(bolt, ActorEvent::REMOVE_PROJECTILE, kNone, kNone, zone);
}

void repeatSwitch(cActor* zone) {
  cActor* toucher = repeatToucher(zone);
  if (!toucher || !overlaps(toucher, zone)) return;
  cActor::activateTarget(zone, targetId(zone), action(zone), kNone);
  if (repeatFlag(zone) == 0) cGame::removeActor(zone);
}

bool powerPointUsable(const cActor* h, const cActor* toucher, const cActor* zone) {
  return h->health > 0 && (h->onGround || h->standingOn) && cActor::powerActive == 0 &&
         (IntArray::get(cGame::levelStats, kPowerGaugeIndex) >= kPowerGaugeNeeded ||
          cGame::cheatDebug) &&
         !cGame::isCutsceneActive() && overlaps(toucher, zone) && gateOpen(zone);
}

void powerPoint(cActor* zone) {
  cActor::powerPointReady = 0;
  cActor* toucher = repeatToucher(zone);
  cActor* h = hero();
  if (!toucher || !h || !powerPointUsable(h, toucher, zone)) return;
  cActor::powerPointReady = 1;
  if (!cGame::isKeyPressed(GK_ACTION)) return;
  if (cActor::isGuardAnim(h->anim) && h->anim != 97) return;
  if (repeatFlag(zone) == 1) cGame::resetCutscenes();
  cActor::activateTarget(zone, targetId(zone), action(zone), kNone);
  const bool gradient = flashVariant(zone) == 1;
  cActor::powerTint = gradient ? kPowerGradientTint : kPowerPlainTint;
  cGame::powerFlashColour = gradient ? kPowerGradientColour : kPowerPlainColour;
  cGame::powerSeconds = flashSeconds(zone);
  cGame::powerFrames = 0;
  cActor::powerActive = 1;
  cActor::powerPointReady = 0;
  cActor::setAnim(h, 0);
  SoundPlayer::stopAll();
  cGame::playMusic(kPowerMusic, 1);
  cGame::playSfx(kPowerSound, 1);
  IntArray::set(cGame::levelStats, kPowerGaugeIndex, 0);
  if (repeatFlag(zone) == 0) {
    zone->flags |= cActor::kFlagHidden;
    cGame::removeActor(zone);
  }
}

}  // namespace

void cGameMechanismServices::updateTriggerZone(cActor* zone) {
  if (!nullCheck(zone)) return;
  switch (zone->anim) {
    case 0:
    case 8:
    case 18:
      contactSwitch(zone);
      break;
    case 3:
      strobe(zone);
      break;
    case 4:
      levelExit(zone);
      break;
    case 11:
      cGame::setGameState(GS_LEVEL_FAILED);
      break;
    case 15:
      waitForEnemies(zone);
      break;
    case 17:
      moveActor(zone);
      break;
    case 19:
      projectileSwitch(zone);
      break;
    case 20:
      repeatSwitch(zone);
      break;
    case 21:
      powerPoint(zone);
      break;
    default:
      break;
  }
}

void cActorMechanismServices::activateTarget(cActor* source, int32_t id, int32_t action,
                                             int32_t dropSpeed) {
  (void)source;
  if (startSceneById(id, action)) return;
  cActor* target = actorById(id);
  if (!target) return;
  switch (target->type) {
    case cActor::HERO:
      cActor::heroPowerMode = 0;
      cActor::setAnim(target, kHeroPowerEnd);
      break;
    case cActor::LEVER: {
      const int32_t d = target->anim;
      cActor::setAnim(target, jadd(4 * (d / 4), ((d % 4) + 2) % 4));
      break;
    }
    case cActor::BREAKABLE:
      if (target->anim == 0) cActor::setAnim(target, 1);
      break;
    case 96:
      cActor::setAnim(target, 3);
      target->layer = -50;
      target->frame = 0;
      target->x = jadd(cGame::cameraX, DEF::HALF_WIDTH);
      target->y = jadd(cGame::cameraY, DEF::HALF_HEIGHT);
      break;
    case cActor::SWINGING_OBSTACLE:
      target->layer = -50;
      target->frame = 0;
      target->y = cGame::cameraY;
      target->vy = actors::jmul(dropSpeed, 256);
      break;
    default:
      break;
  }
  target->aiState = target->aiState == 0 ? 1 : 0;
}

bool cActorMechanismServices::isHeroFallingAnim(cActor* actor) {
  if (!actor || actor->type != cActor::HERO) return false;
  switch (actor->anim) {
    case 5: case 7: case 8: case 10: case 16: case 20: case 21: case 22: case 23: case 24:
    case 25: case 37: case 52: case 109: case 293: case 294:
      return true;
    default:
      return false;
  }
}

namespace mechanisms {

namespace {

bool isStandingEnemyInside(cActor* a, const cActor* zone) {
  IntArray* types = cActor::enemyTypes;
  if (!types || cActor::isDeadOrHidden(a)) return false;
  return actors::holds(types, a->type) && cActor::isPointInRect(a->x, a->y, zone->collisionBox);
}

}  // namespace

bool enemiesStand(const cActor* zone, int32_t watchedId) {
  if (watchedId > 0) {
    cActor* watched = cGame::findActorById(watchedId);
    return watched && !cActor::isDeadOrHidden(watched);
  }
  for (int32_t i = 0; i < cGame::actorCount; ++i) {
    cActor* a = elementAs<cActor>(cGame::actors, i);
    if (a && isStandingEnemyInside(a, zone)) return true;
  }
  return false;
}

}  // namespace mechanisms
