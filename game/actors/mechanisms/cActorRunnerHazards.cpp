// The hazards and triggers of auto-scroll levels: the contact hazard (41),
// the radius hazard (19), the timed hazard (52), the box hazard (54), the
// moving hazard (57), the jump obstacle (62) and the runner trigger (34),
// which scripts the runner pursuer (61). The hazards hurt the runner hero
// (cGame::player) only through ActorEvent::HAZARD, and each lets pass a hero
// already in its hit animation (209) and the moves that clear it: the jump
// (212-214) over radius and low box hazards, the slide (215-217) under high
// ones, the obstacle jump (241-243) past wide ones.
//
// Depth bands: the timed, jump-obstacle and contact tests reach one frame's
// scroll ahead of the hero (0 < hazard z - hero z <= cGame::scrollSpeed /
// 256); the box and moving hazards one step of the hero's own depth speed
// (0 <= hazard fz - hero fz <= hero vz, 24.8).
#include <cstdint>
#include <set>

#include "game/actors/ActorSupport.h"
#include "game/actors/cActor.h"
#include "game/actors/hero/ActorEvent.h"
#include "game/flow/GameConstants.h"
#include "game/flow/cGame.h"
#include "runtime/core/Log.h"

using actors::jabs;
using actors::dataAt;
using actors::jadd;
using actors::jdiv;
using actors::jmul;
using actors::jsub;
using actors::setDataAt;
using actors::param;

namespace {

constexpr int32_t kNone = -1;

constexpr int32_t kHeroHit = 209;
constexpr int32_t kHeroJumpFirst = 212, kHeroJumpAir = 213, kHeroJumpLand = 214;
constexpr int32_t kHeroSlideFirst = 215, kHeroSlideLast = 217;
constexpr int32_t kHeroObstacleTakeOff = 241, kHeroObstacleCarry = 242, kHeroObstacleFly = 243;

constexpr int32_t kTriggerSound = 32;
constexpr int32_t kObstacleJumpSound = 27;
constexpr int32_t kPursuerLeapSound = 59;

// The key icon of a jump obstacle.
constexpr int32_t kIconType = 7, kIconSlot = 4, kIconAnim = 30, kIconLayer = 200;
constexpr int32_t kIconX = 150, kIconY = 110, kIconAhead = 1000;
constexpr int32_t kMissedAhead = 5;
constexpr int32_t kObstacleFlySpeed = 2048;

// The hazard row: ten timed hazards 375 ms apart, 300 behind the scroll.
constexpr int32_t kRowType = 52, kRowSlot = 17, kRowLayer = 200;
constexpr int32_t kRowCount = 10, kRowStepMs = 375, kRowBehind = 300;

// Runner trigger sub-kinds (parameter 9) and states.
enum : int32_t { kLeapKind = 0, kDropKind = 1, kRowKind = 2, kHintKind = 3, kChaseKind = 4 };
constexpr int32_t kWaiting = 0, kHintShown = 1;
constexpr int32_t kFirstId = 12, kLastId = 16;
constexpr int32_t kPursuerRunUp = 2, kPursuerWindUp = 5, kPursuerRowCue = 8, kPursuerChaseCue = 9;
constexpr int32_t kPursuerLeapDepth = 2048, kPursuerLeapRise = -2560;

int32_t widthOf(IntArray* box) {
  return box && box->length >= 4 ? jsub(IntArray::get(box, 2), IntArray::get(box, 0)) : 0;
}

void hit(cActor* hero, cActor* hazard) { cActor::sendEvent(hero, ActorEvent::HAZARD, 0, 0, hazard); }

// One frame's scroll ahead of the hero.
bool inScrollBand(const cActor* hazard, const cActor* hero) {
  const int32_t dz = jsub(hazard->z, hero->z);
  return dz > 0 && dz <= cGame::scrollSpeed / 256;
}

// Within the step of the hero's depth speed (24.8).
bool inDepthStep(const cActor* hazard, const cActor* hero) {
  const int32_t dz = jsub(hazard->fz, hero->fz);
  return dz >= 0 && dz <= hero->vz;
}

// |dx| below half the hero's frame width plus the hazard's own box width.
bool besideHero(const cActor* hazard, const cActor* hero) {
  const int32_t reach = jadd(widthOf(hero->frameBox), widthOf(hazard->collisionBox)) / 2;
  return jabs(jsub(hazard->x, hero->x)) < reach;
}

// The hit test of a triggered timed hazard, which the jump obstacle shares.
void strikeInBand(cActor* hazard, cActor* hero) {
  if (inScrollBand(hazard, hero) && besideHero(hazard, hero) && hero->anim != kHeroHit)
    hit(hero, hazard);
}

bool isJumping(int32_t anim) { return anim >= kHeroJumpFirst && anim <= kHeroJumpLand; }
bool isSliding(int32_t anim) { return anim >= kHeroSlideFirst && anim <= kHeroSlideLast; }
bool isObstacleJump(int32_t anim) {
  return anim >= kHeroObstacleTakeOff && anim <= kHeroObstacleFly;
}

// The radius hazard has no sprite of its own: its boxes come from its level
// parameters, p7 wide and p8 high, centred on x, standing on y.
void setBoxFromParams(cActor* hazard) {
  const int32_t w = param(hazard, 7), h = param(hazard, 8);
  const int32_t left = jsub(hazard->x, w / 2);
  IntArray* box = IntArray::newArray(4);
  if (!box) return;
  IntArray::set(box, 0, left);
  IntArray::set(box, 1, jsub(hazard->y, h));
  IntArray::set(box, 2, jadd(left, w));
  IntArray::set(box, 3, hazard->y);
  hazard->collisionBox = box;
  hazard->frameBox = box;
}

// ---- the jump obstacle's key icon ----

void removeIcon(cActor* obstacle) {
  cActor* icon = obstacle->linked;
  if (!icon) return;
  cActor::setLinked(obstacle, nullptr);
  cGame::removeActor(icon);
}

void showIcon(cActor* obstacle, cActor* hero) {
  // A chained obstacle entered late may still hold the icon of its start.
  removeIcon(obstacle);
  cActor* icon = cActor::spawn(obstacle, kIconType, kIconSlot, kIconAnim, kIconLayer);
  cActor::lastSpawned = nullptr;
  if (!icon) return;
  icon->x = kIconX;
  icon->y = kIconY;
  icon->z = jadd(hero->z, kIconAhead);
  icon->flags |= cActor::kFlagAlwaysActive;
  cGame::addActor(icon);
  cActor::setLinked(obstacle, icon);
}

// ---- the runner trigger's sub-kinds ----

void startLeap(cActor* pursuer) {
  pursuer->vz = kPursuerLeapDepth;
  pursuer->vy = kPursuerLeapRise;
  cActor::setAnim(pursuer, kPursuerRunUp);
  pursuer->timer = 0;
  cGame::playSfx(kPursuerLeapSound, 1);
}

// The drop points in order: each id of parameters 12-16 that names an actor
// gives the next point; -1 and ids naming nothing are skipped.
void setDropPoints(cActor* trigger, cActor* pursuer) {
  cActor::setAnim(pursuer, kPursuerWindUp);
  pursuer->timer = 0;
  int32_t found = 0;
  for (int32_t j = kFirstId; j <= kLastId; ++j) {
    const int32_t id = param(trigger, j);
    if (id == kNone) continue;
    cActor* point = cGame::findActorById(id);
    if (!point) {
      Log::print("cActor::updateRunnerTrigger: trigger %d: drop point %d names no actor; skipped",
                 trigger->id, id);
      continue;
    }
    setDataAt(pursuer, 3 + 2 * found, point->x);
    setDataAt(pursuer, 4 + 2 * found, jsub(point->z, trigger->z));
    ++found;
  }
  setDataAt(pursuer, 0, found);
  setDataAt(pursuer, 1, param(trigger, 10));
  setDataAt(pursuer, 2, 0);
}

// Ten timed hazards from actor A (id p12) toward actor B (id p13), each
// 375 ms later than the one before. Without both ends there is no row.
void spawnHazardRow(cActor* trigger, cActor* pursuer) {
  const int32_t idA = param(trigger, kFirstId), idB = param(trigger, kFirstId + 1);
  cActor::setAnim(pursuer, kPursuerRowCue);
  cActor* a = idA == kNone ? nullptr : cGame::findActorById(idA);
  cActor* b = idB == kNone ? nullptr : cGame::findActorById(idB);
  if (!a || !b) {
    Log::print("cActor::updateRunnerTrigger: trigger %d: hazard row ends %d and %d: no row",
               trigger->id, idA, idB);
    return;
  }
  setDataAt(pursuer, 0, idA);
  setDataAt(pursuer, 1, idB);
  const int32_t stepX = jdiv(jsub(b->x, a->x), kRowCount);
  const int32_t stepZ = jdiv(jsub(b->z, a->z), kRowCount);
  const int32_t baseZ = jsub(cGame::scrollPos / 256, kRowBehind);
  for (int32_t i = 0; i < kRowCount; ++i) {
    cActor* h = cActor::spawn(trigger, kRowType, kRowSlot, 0, kRowLayer);
    cActor::lastSpawned = nullptr;
    if (!h) continue;
    h->x = jadd(a->x, jmul(i, stepX));
    h->y = 0;
    h->z = jadd(baseZ, jmul(i, stepZ));
    h->vx = 0;
    h->vy = 0;
    h->vz = 0;
    h->timer = 0;
    h->data = IntArray::newArray(1);
    setDataAt(h, 0, jmul(kRowStepMs, i + 1));
    cGame::addActor(h);
  }
}

// The hint icon of parameter 10 and its place on the screen. 53 shows the
// UP prompt (icon 30); 54 and 57 show their own icons at their places.
struct Hint {
  int32_t anim, x, y;
};

Hint hintOf(int32_t value) {
  switch (value) {
    case 53:
      return {30, 288, 191};
    case 54:
      return {54, 453, 400};
    case 57:
      return {57, 647, 160};
    case 58:
    case 68:
    case 78:
      return {78, 384, 204};
    default:
      return {value, 180, 160};
  }
}

bool isSprintIcon(int32_t anim) { return anim == 60 || anim == 69 || anim == 78; }

void showHint(cActor* trigger, cActor* hero) {
  const Hint h = hintOf(param(trigger, 10));
  cActor::attachChild(hero, h.anim, h.x, h.y);
  if (cActor* icon = hero->child) icon->flags |= cActor::kFlagAlwaysActive;
  cActor::runnerActionEnabled = isSprintIcon(h.anim) ? 1 : 0;
  trigger->aiState = kHintShown;
}

}  // namespace

bool cActor::isTouching(cActor* a, cActor* b) {
  if (!a || !b) return false;
  if (cGame::isAutoScroll() && !inScrollBand(a, b)) return false;
  return rectsIntersect(a->collisionBox, b->collisionBox);
}

void cActorMechanismServices::updateRunnerContactHazard(cActor* hazard) {
  if (!nullCheck(hazard)) return;
  cActor* hero = cGame::player;
  if (cActor::isTouching(hazard, hero)) hit(hero, hazard);
}

void cActorMechanismServices::updateRunnerRadiusHazard(cActor* hazard) {
  if (!nullCheck(hazard)) return;
  cActor::updateBoxes(hazard);
  if (!hazard->sprite) setBoxFromParams(hazard);
  cActor* hero = cGame::player;
  if (!nullCheck(hero)) return;
  if (hazard->z < hero->z) return;
  const int32_t d = cGame::approxDistance(jabs(jsub(hazard->x, hero->x)),
                                          jabs(jsub(hazard->z, hero->z)));
  if (d < widthOf(hazard->frameBox) && hero->anim != kHeroHit && !isJumping(hero->anim))
    hit(hero, hazard);
}

void cActorMechanismServices::updateRunnerTimedHazard(cActor* hazard) {
  if (!nullCheck(hazard)) return;
  cActor* hero = cGame::player;
  if (!nullCheck(hero)) return;
  switch (hazard->anim) {
    case 0:
      if (hazard->timer > dataAt(hazard, 0)) {
        cGame::playSfx(kTriggerSound, 1);
        cActor::setAnim(hazard, 1);
      }
      break;
    case 1:
      strikeInBand(hazard, hero);
      if (cActor::isAnimFinished(hazard)) {
        cGame::removeActor(hazard);
        return;
      }
      break;
    default:
      break;
  }
  hazard->timer = jadd(hazard->timer, cGame::frameTime);
}

void cGameMechanismServices::updateRunnerBoxHazard(cActor* hazard) {
  if (!nullCheck(hazard)) return;
  cActor* hero = cGame::player;
  if (!nullCheck(hero)) return;
  const int32_t anim = hazard->anim;
  int32_t w = widthOf(hazard->frameBox);
  if (anim == 5) w = jmul(w, 2);
  const bool reach = inDepthStep(hazard, hero) && jabs(jsub(hazard->x, hero->x)) <= w / 2;
  if (!reach || hero->anim == kHeroHit) return;
  const int32_t h = hero->anim;
  bool clears;
  switch (anim) {
    case 0:
    case 2:  // low: jumped over
      clears = h == kHeroJumpFirst || h == kHeroJumpAir;
      break;
    case 1:
    case 3:  // high: slid under
      clears = isSliding(h);
      break;
    case 5:  // wide: only the obstacle jump passes it
      clears = h == kHeroJumpFirst || h == kHeroJumpAir || isObstacleJump(h);
      break;
    default:
      return;
  }
  if (!clears) hit(hero, hazard);
}

void cActorMechanismServices::updateRunnerMovingHazard(cActor* hazard) {
  if (!nullCheck(hazard)) return;
  cActor* hero = cGame::player;
  if (!nullCheck(hero)) return;
  if (inDepthStep(hazard, hero) && besideHero(hazard, hero) && hero->anim != kHeroHit)
    hit(hero, hazard);
  if (hazard->anim == 0) {
    if (cActor::isAnimFinished(hazard)) cActor::setAnim(hazard, 1);
  } else if (hazard->anim == 1) {
    if (cActor::isAnimFinished(hazard)) {
      hazard->vz = 0;
      hazard->vx = 0;
      cActor::setAnim(hazard, 2);
    }
  }
}

void cActorMechanismServices::updateRunnerJumpObstacle(cActor* obstacle) {
  if (!nullCheck(obstacle)) return;
  cActor* hero = cGame::player;
  if (!nullCheck(hero)) return;
  strikeInBand(obstacle, hero);
  const int32_t next = param(obstacle, 7);
  switch (obstacle->anim) {
    case 0:
      showIcon(obstacle, hero);
      cActor::setAnim(obstacle, 1);
      break;
    case 1:
      if (jsub(obstacle->z, hero->z) < kMissedAhead) {
        removeIcon(obstacle);
        cActor::setAnim(obstacle, 5);
      } else if (cGame::isKeyPressed(GK_DIR_UP)) {
        removeIcon(obstacle);
        hero->vz = jsub(obstacle->fz, hero->fz) / 3;
        cActor::setAnim(hero, kHeroObstacleTakeOff);
        cActor::setAnim(obstacle, 2);
      }
      break;
    case 2:
      if (cActor::isAnimFinished(hero)) {
        hero->vz = 0;
        cActor::setAnim(hero, kHeroObstacleCarry);
        cActor::setAnim(obstacle, 3);
      }
      break;
    case 3:
      if (cActor::isAnimFinished(hero)) {
        cGame::playSfx(kObstacleJumpSound, 1);
        hero->vz = kObstacleFlySpeed;
        cActor::setAnim(hero, kHeroObstacleFly);
        if (next != kNone) showIcon(obstacle, hero);
        cActor::setAnim(obstacle, 4);
      }
      break;
    case 4:
      if (cGame::isKeyPressed(GK_DIR_UP)) {
        removeIcon(obstacle);
        cActor::runnerJumpQueued = 1;
      }
      if (cActor::isAnimFinished(hero)) {
        removeIcon(obstacle);
        cActor* following = next != kNone && cActor::runnerJumpQueued
                                ? cGame::findActorById(next)
                                : nullptr;
        if (following) {
          hero->vz = 0;
          cActor::setAnim(hero, kHeroObstacleCarry);
          cActor::setAnim(following, 3);
        } else {
          cActor::setAnim(hero, kHeroJumpLand);
        }
        cActor::runnerJumpQueued = 0;
        cActor::setAnim(obstacle, 5);
      }
      break;
    default:
      break;
  }
}

void cActorMechanismServices::updateRunnerTrigger(cActor* trigger) {
  if (!nullCheck(trigger)) return;
  cActor* pursuer = cGame::runnerPursuer;
  cActor* hero = cGame::player;
  if (!pursuer || !nullCheck(hero)) return;
  if (trigger->aiState == kHintShown) {
    if (hero->z > jadd(trigger->z, param(trigger, 8))) {
      cActor::runnerActionEnabled = 0;
      cActor::releaseChild(hero);
      cGame::removeActor(trigger);
    }
    return;
  }
  if (trigger->aiState != kWaiting || hero->z <= trigger->z) return;
  switch (param(trigger, 9)) {
    case kLeapKind:
      startLeap(pursuer);
      cGame::removeActor(trigger);
      break;
    case kDropKind:
      setDropPoints(trigger, pursuer);
      cGame::removeActor(trigger);
      break;
    case kRowKind:
      spawnHazardRow(trigger, pursuer);
      cGame::removeActor(trigger);
      break;
    case kHintKind:
      showHint(trigger, hero);
      break;
    case kChaseKind:
      cActor::runnerActionEnabled = 1;
      setDataAt(pursuer, 0, param(trigger, 10));
      cActor::setAnim(pursuer, kPursuerChaseCue);
      cGame::removeActor(trigger);
      break;
    default:
      break;
  }
}
