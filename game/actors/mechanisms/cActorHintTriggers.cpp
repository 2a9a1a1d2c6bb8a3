// The cut-scene trigger (actor type 145) and the hint trigger (113).
//
// A cut-scene trigger plays the scene of id p7 (pN: level parameter N; 0
// none) once the power-point effect has ended (cActor::powerEnded, alias
// powerFlashEnded), and consumes that flag; it stays in the level. The flag
// stays set while no trigger is updated, so a trigger outside its activity
// range fires when it next runs.
//
// A hint trigger is an invisible box {x, y, x + p12, y + p13}, remade every
// frame, that starts hint scenes while the hero stands in it, chosen by the
// keys the player presses (key sets A in p15 and B in p16, digit-key bits;
// their scenes p17 and p18, -1 none), by holding still, by mashing a key or
// by time (the failure scene p23). p22 holds the options (kOption...), p24
// re-arms the trigger after its scene (0: it is removed), p19 and p20 give
// the scene's origin (cActor::sceneOriginX/Y, alias quickTimeSceneX/Y),
// subtracted from the trigger's (or its linked actor's) position, and p7
// 99 freezes the other actors during the scene (999: only a deferred one).
//
// State: aiState 0 waiting for the hero, 1 its scene plays, 2 a scene is
// chosen (sequenceId) and waits for the running one; timer counts the
// frames spent inside and only grows (a re-armed trigger with a time-out,
// or option 4, chooses at once on re-entry); health holds the stateFrames
// value of the last key press in hold-still mode.
//
// A scene id that names no scene of the level starts nothing (logged once
// per trigger and id); the trigger goes on as if that scene had played.
// The scene origin's byte (cActor::hintSceneActive, alias sceneOriginOn) is
// set again whenever the trigger starts its scene, since ending another
// scene (option 8, or the scene a deferred choice waited for) clears it.
#include <set>
#include <utility>

#include "game/actors/ActorSupport.h"
#include "game/actors/cActor.h"
#include "game/flow/GameConstants.h"
#include "game/flow/cGame.h"
#include "runtime/core/Log.h"

using actors::elementAs;
using actors::jadd;
using actors::jsub;
using actors::param;

namespace {

constexpr int32_t kNone = -1;
constexpr int32_t kWaiting = 0, kPlaying = 1, kDeferred = 2;
constexpr int32_t kOptionPowerMode = 0x1, kOptionHoldHero = 0x2, kOptionWait = 0x4,
                  kOptionEndScenes = 0x8, kOptionHoldStill = 0x10, kOptionMash = 0x20,
                  kOptionLockControls = 0x40;
constexpr int32_t kFreezeOthers = 99, kFreezeDeferred = 999;
constexpr int32_t kHoldStillFrames = 15;  // one second at 15 frames a second
constexpr int32_t kIdleHintFrames = 15;
constexpr int32_t kMashFull = 60, kMashRise = 8, kMashFall = 1, kMashFailBelow = -29;
constexpr int32_t kHintPowerMode = 2;

cActor* hero() { return cGame::player; }

bool overlaps(const cActor* a, const cActor* b) {
  return a && b && a->collisionBox && b->collisionBox &&
         cActor::rectsIntersect(a->collisionBox, b->collisionBox);
}

// Starts the level's scene of that id, not skippable, without the bars.
void startScene(const cActor* trigger, int32_t id, const char* routine) {
  const int32_t index = cGame::findCutscene(id);
  if (index < 0) {
    static std::set<std::pair<int32_t, int32_t>> logged;
    if (logged.insert({trigger->id, id}).second)
      Log::print("%s: trigger %d: the level has no cut-scene %d; nothing starts", routine,
                 trigger->id, id);
    return;
  }
  cGame::startCutscene(index, false, false);
}

void startHintScene(const cActor* trigger, int32_t id) {
  cActor::hintSceneActive = 1;
  startScene(trigger, id, "cActor::updateHintTrigger");
}

// A key set's mask: the digit-key bits, with the direction of each of 2, 4,
// 6 and 8 and the action of 5.
int32_t keySet(int32_t bits) {
  int32_t mask = bits;
  if (bits & GK_2) mask |= GK_DIR_UP;
  if (bits & GK_4) mask |= GK_DIR_LEFT;
  if (bits & GK_6) mask |= GK_DIR_RIGHT;
  if (bits & GK_8) mask |= GK_DIR_DOWN;
  if (bits & GK_5) mask |= GK_ACTION;
  return mask;
}

// An empty set counts as pressed at once.
bool keySetPressed(int32_t mask) { return mask == 0 || cGame::isKeyPressed(mask); }

void follow(cActor* trigger) {
  if (!trigger->linked) return;
  const int32_t id = param(trigger, 9);
  if (id != kNone) trigger->linked = cGame::findActorById(id);
  if (cActor* l = trigger->linked) {
    trigger->x = jsub(jadd(l->x, param(l, 2)), param(trigger, 2));
    trigger->y = jsub(jadd(l->y, param(l, 3)), param(trigger, 3));
  }
}

// Key set A's choice by the trigger's mode; kNone when none is made.
int32_t choiceA(cActor* trigger, int32_t options) {
  const int32_t keys = keySet(param(trigger, 15));
  const int32_t scene = param(trigger, 17);
  if (options & kOptionHoldStill) {
    if (trigger->timer == 1) trigger->health = cGame::stateFrames;
    if (cGame::isKeyPressed(keys)) {
      trigger->health = cGame::stateFrames;
      cGame::clearKeys();
    }
    if (jsub(cGame::stateFrames, trigger->health) > kHoldStillFrames) {
      cGame::clearKeys();
      return scene;
    }
    return kNone;
  }
  if (options & kOptionMash) {
    if (cActor::updateHoldMeterRaw(trigger, keys, kMashFull, kMashRise, kMashFall)) {
      cActor::mashMeter = 0;
      return scene;
    }
    if (cActor::mashMeter < kMashFailBelow) {
      cActor::mashMeter = 0;
      return param(trigger, 23);
    }
    return kNone;
  }
  const int32_t timeout = param(trigger, 11);
  if (timeout != 0 && trigger->timer > timeout) {
    cGame::clearKeys();
    return param(trigger, 23);
  }
  if (keySetPressed(keys)) {
    cGame::clearKeys();
    return scene;
  }
  return kNone;
}

void startChoice(cActor* trigger, int32_t choice, int32_t options) {
  const cActor* origin = trigger->linked ? trigger->linked : trigger;
  cActor::hintSceneActive = 1;
  cActor::sceneOriginX = jsub(origin->x, param(trigger, 19));
  cActor::sceneOriginY = jsub(origin->y, param(trigger, 20));
  if ((options & kOptionWait) && cGame::isCutsceneActive()) {
    trigger->aiState = kDeferred;
    trigger->sequenceId = choice;
    return;
  }
  if (options & kOptionEndScenes) {
    cGame::endAllCutscenes();
    cGame::cutsceneFreeze = 0;
    for (int32_t i = 0; i < cGame::actorCount; ++i)
      if (cActor* a = elementAs<cActor>(cGame::actors, i)) a->freeze = false;
  }
  if (param(trigger, 7) == kFreezeOthers) cGame::cutsceneFreeze = 1;
  startHintScene(trigger, choice);
  trigger->aiState = kPlaying;
}

// The scene has played: power mode 2 (option 1), then removed or re-armed.
void finish(cActor* trigger, int32_t options) {
  if (options & kOptionPowerMode) cActor::setHeroPowerMode(kHintPowerMode);
  if (param(trigger, 24) == 0) {
    cGame::removeActor(trigger);
    return;
  }
  trigger->aiState = kWaiting;
  cGame::resetCutscenes();
}

}  // namespace

void cActorMechanismServices::updateCutsceneTrigger(cActor* trigger) {
  if (!trigger) return;
  const int32_t id = param(trigger, 7);
  if (id == 0 || cActor::powerEnded == 0) return;
  startScene(trigger, id, "cActor::updateCutsceneTrigger");
  cActor::powerEnded = 0;
}

void cActorMechanismServices::updateHintTrigger(cActor* trigger) {
  if (!trigger) return;
  follow(trigger);
  cActor::updateBoxes(trigger);

  cActor* h = hero();
  if (!h || cActor::isDeadOrHidden(h)) return;
  const int32_t options = param(trigger, 22);
  const bool inside = overlaps(h, trigger);
  if (inside && (options & kOptionHoldHero)) h->freeze = true;

  if (trigger->aiState == kDeferred && !cGame::isCutsceneActive()) {
    const int32_t freeze = param(trigger, 7);
    if (freeze == kFreezeOthers || freeze == kFreezeDeferred) cGame::cutsceneFreeze = 1;
    startHintScene(trigger, trigger->sequenceId);
    trigger->aiState = kPlaying;
  }
  cActor::heroControlLock = 0;

  if (trigger->aiState == kPlaying) {
    if (!cGame::isCutsceneActive()) finish(trigger, options);
    return;
  }
  if (trigger->aiState != kWaiting || !inside) return;
  trigger->timer = jadd(trigger->timer, 1);
  if (options & kOptionLockControls) cActor::heroControlLock = 1;

  int32_t choice = kNone;
  if (param(trigger, 17) != kNone) {
    cGame::keyHintShown = 1;
    choice = choiceA(trigger, options);
  }
  if (param(trigger, 18) != kNone && keySetPressed(keySet(param(trigger, 16)))) {
    choice = param(trigger, 18);
    cGame::clearKeys();
  }
  if (choice != kNone) {
    startChoice(trigger, choice, options);
    return;
  }
  const int32_t failure = param(trigger, 23);
  if ((options & kOptionWait) && !cGame::isCutsceneActive() && trigger->timer > kIdleHintFrames &&
      failure != kNone) {
    startScene(trigger, failure, "cActor::updateHintTrigger");
    trigger->aiState = kPlaying;
  }
}
