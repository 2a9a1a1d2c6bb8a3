// cGame::updateActor: one frame of one actor. The rules every type shares
// (the debug freeze, the one-shot freeze, the damped shaft fall, the physics
// step, the depth step of auto-scroll levels), then the behaviour of the
// actor's type from a table indexed by type + 2 that the hero's, the
// enemies' and the mechanisms' seams fill, then the boxes and the facing
// bit.
#include <array>

#include "game/actors/ActorSupport.h"
#include "game/actors/cActor.h"
#include "game/actors/enemies/EnemyServices.h"
#include "game/actors/mechanisms/MechanismServices.h"
#include "game/flow/GameRecorder.h"
#include "game/flow/cGame.h"

using actors::jadd;
using actors::jshl;
using actors::jsub;

namespace {

using Behaviour = void (*)(cActor*);

constexpr int32_t kFirstType = -2, kLastType = 145;
constexpr int32_t kTableSize = kLastType - kFirstType + 1;  // 148
constexpr int32_t kOnePixel = 256;
constexpr int32_t kShaftDamping = 2560;

void updateHeroFrame(cActor* hero) {
  cActor::heroMeterShown = 0;
  cGame::updateHero(hero);
  cActor::updateHeroFocus(hero, 0);
  cActor::heroMeterShownBefore = int8_t{cActor::heroMeterShown};
}

void updateType91(cActor* actor) {
  if (actor->anim == 2 && actor->animEnded) cGame::removeActor(actor);
}

void updateType96(cActor* actor) {
  if (cActor::isAnimFinished(actor)) {
    actor->x = 0;
    actor->y = 0;
  }
}

// The framework's own and the hero's entries; the rest from the seams.
Behaviour ownBehaviour(int32_t type) {
  switch (type) {
    case cActor::HERO:
      return &updateHeroFrame;
    case cActor::RUNNER_HERO:
      return &cActor::updateRunnerHero;
    case cActor::EFFECT:
      return &cActor::updateEffect;
    case cActor::ATTACHED_ICON:
      return &cActor::updateAttachedIcon;
    case 91:
      return &updateType91;
    case 96:
      return &updateType96;
    case cActor::DEATH_EFFECT:
      return &cActor::updateDeathEffect;
    default:
      return nullptr;
  }
}

const std::array<Behaviour, kTableSize>& behaviours() {
  static const std::array<Behaviour, kTableSize> table = [] {
    std::array<Behaviour, kTableSize> t{};
    for (int32_t type = kFirstType; type <= kLastType; ++type) {
      Behaviour b = ownBehaviour(type);
      if (!b) b = enemies::behaviourOf(type);
      if (!b) b = mechanisms::behaviourOf(type);
      t[type - kFirstType] = b;
    }
    return t;
  }();
  return table;
}


}  // namespace

void cGame::updateActor(cActor* actor) {
  if (!nullCheck(actor)) return;
  const int32_t type = actor->type;
  if (type != cActor::HERO && debugFreeze) return;
  if (type == cActor::POWER_PLATFORM || type == cActor::HINT_TRIGGER ||
      type == cActor::ROTATION_HUB)
    actor->freeze = false;
  if (actor->freeze) {
    if (type != cActor::CRUMBLING_PLATFORM) {
      actor->vx = 0;
      actor->vy = 0;
      actor->ax = 0;
      actor->ay = 0;
    }
    actor->freeze = false;
    return;
  }
  if (shaftFall && (type == cActor::CRUMBLING_PLATFORM ||
                    (type == cActor::HERO && actor->anim != 24 && actor->anim != 254))) {
    const int32_t old = actor->vy;
    if (actor->vy > kOnePixel) {
      const int32_t damped = jsub(actor->vy, kShaftDamping);
      actor->vy = damped > kOnePixel ? damped : kOnePixel;
    }
    if (type == cActor::CRUMBLING_PLATFORM) actor->ay = jsub(old, actor->vy);
  }
  cActor::updatePhysics(actor);
  if (cGame::isAutoScroll() &&
      (cActor::isInDepthWindow(actor) || (actor->flags & cActor::kFlagAlwaysActive) != 0)) {
    actor->fz = jadd(actor->fz, jshl(jsub(actor->z, actor->fz >> 8), 8));
    actor->fz = jadd(actor->fz, actor->vz);
    actor->vz = jadd(actor->vz, actor->az);
    actor->az = 0;
    actor->z = actor->fz >> 8;
  }
  // Only the types of the table have a behaviour.
  if (type >= kFirstType && type <= kLastType)
    if (Behaviour b = behaviours()[type - kFirstType]) {
      gamerecorder::dispatched(type, actor->id);
      b(actor);
    }
  if (actor->boxesDirty) cActor::updateBoxes(actor);
  if (actor->facing)
    actor->flags |= cActor::kFlagFacingLeft;
  else
    actor->flags &= ~cActor::kFlagFacingLeft;
}
