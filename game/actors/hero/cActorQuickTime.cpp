// The quick-time finisher: a scripted duel of the hero against one enemy,
// played as a table of steps (cActor::quickTimeKind1 and its siblings). One
// sequence runs at a time; the hero's update runs one frame of it per game
// frame (cActor::updateQuickTimeEvent). A step waits for its condition (a
// key, the mash meter, a jump toward the enemy, the end of an animation,
// the ground) within its time limit; on success it sets the animations,
// speeds and damage of its row and moves on, on time-out it plays its
// failure animations and ends the duel.
//
// Step row: {key, hero anim, limit (frames), vx (px), vy, damage, flags,
// [target anim, [fail hero anim, fail target anim]]}.
//
// Facing in a duel: the hero's and the enemy's facing words read the other
// way round (an enemy looks toward larger x at 1), so the two face each
// other when the words are equal; the duel's end gives both the same word.
#include "engine/sprite/cSprite.h"
#include "game/actors/ActorSupport.h"
#include "game/actors/cActor.h"
#include "game/flow/CTouch.h"
#include "game/flow/GameConstants.h"
#include "game/flow/cGame.h"
#include "runtime/core/Log.h"
#include "runtime/lang/java_lang_System.h"

using actors::jadd;
using actors::jmul;
using actors::jneg;
using actors::jsub;

namespace {

// Step fields.
constexpr int32_t kKey = 0, kHeroAnim = 1, kLimit = 2, kSpeedX = 3, kSpeedY = 4, kDamage = 5,
                  kFlags = 6, kTargetAnim = 7, kFailHeroAnim = 8, kFailTargetAnim = 9;
constexpr int32_t kFullRow = 10;

// Step flags.
constexpr int32_t kAtOnce = 0x2;
constexpr int32_t kSpotlight = 0x4;
constexpr int32_t kCutscene = 0x8;
constexpr int32_t kKill = 0x10;
constexpr int32_t kTargetEnded = 0x20;
constexpr int32_t kTargetNotParked = 0x40;
constexpr int32_t kNoMoreFinisher = 0x80;
constexpr int32_t kOnGround = 0x100;
constexpr int32_t kHeroEnded = 0x200;
constexpr int32_t kMash = 0x400;
constexpr int32_t kOntoTarget = 0x800;
constexpr int32_t kCentred = 0x1000;
constexpr int32_t kJump = 0x2000;

constexpr int32_t kMsPerFrame = 66;  // 1000 / the frame rate
constexpr int32_t kIconRise = 170;   // the icon's height above the target
constexpr int32_t kIconUp = 1, kIconRight = 3, kIconAction = 32, kIconMash = 66;
constexpr int32_t kMashFull = 20, kMashRise = 8, kMashFall = 1;
constexpr int32_t kShakeSpeed = 1280;
constexpr int32_t kJumpAnim = 15;
constexpr int32_t kEndAnim = 24;  // kinds 3 and 4: the enemy thrown
constexpr int32_t kSplitFrame = 3;
constexpr int32_t kFlashValue = 10;
constexpr int32_t kSpotColour = static_cast<int32_t>(0xFF000000u);
// Target parameters.
constexpr int32_t kParamFinisher = 8, kParamScene = 9, kParamSceneX = 15, kParamSceneY = 16;

int32_t field(IntArray* step, int32_t i) { return i < step->length ? IntArray::get(step, i) : -1; }

bool isThrowKind(int32_t kind) { return kind == 3 || kind == 4; }

ObjectArray* stepsOf(int32_t kind) {
  switch (kind) {
    case 1:
      return cActor::quickTimeKind1;
    case 2:
      return cActor::quickTimeKind2;
    case 3:
    case 4:
      return cActor::quickTimeKind34;
    case 5:
      return cActor::quickTimeKind5;
    case 6:
      return cActor::quickTimeKind6;
    default:
      return nullptr;
  }
}

int32_t stepCount() {
  ObjectArray* steps = cActor::quickTimeSteps;
  return steps ? steps->length : 0;
}

void setPalette(cActor* a, int32_t palette) {
  if (a && a->sprite) a->sprite->setCurrentPalette(palette);
}

int32_t paramOf(cActor* a, int32_t i) {
  if (!nullCheck(a->params)) return 0;
  return ShortArray::get(a->params, i);
}

// The soldier's table entry for the step that just succeeded: only entries
// the table has (a missing row or index is no change).
int32_t tableAnim(cActor* target, int32_t kind, int32_t index) {
  if (target->type != cActor::SOLDIER) return -1;
  ObjectArray* rows = cActor::quickTimeSoldier;
  if (!rows || kind < 0 || kind >= rows->length) return -1;
  Object* row = ObjectArray::get(rows, kind);
  if (!row || row->classId() != cid::IntArray) return -1;
  if (index < 0 || index >= static_cast<IntArray*>(row)->length) return -1;
  return cActor::getQuickTimeStep(target, kind, index);
}

// The stylus on the target's icon. Only a stylus down this frame counts: the
// point stays stored after the stylus is lifted, and an old tap near the
// icon would pass every later step.
bool isIconTouched(cActor* target) {
  const int32_t state = CTouch::pointerState;
  if (state != CTouch::TOUCH_PRESSED && state != CTouch::TOUCH_DRAGGED) return false;
  return cActor::isChildIconTouched(target);
}

void setSpotlight(cActor* hero, bool on) {
  setPalette(hero, on ? 1 : 0);
  cGame::screenFlash = on;
  if (!on) return;
  cGame::screenFlashTime = kFlashValue;
  cGame::screenFlashFade = kSpotColour;
}

// The hint icon over the target; its key (0: no icon).
void placeIcon(cActor* hero, cActor* target, IntArray* step, int32_t* key) {
  int32_t icon = 0;
  if ((field(step, kFlags) & kJump) != 0) {
    const bool leftOfTarget = hero->x < target->x;
    *key = leftOfTarget ? GK_3 : GK_1;
    icon = leftOfTarget ? kIconRight : kIconUp;
  } else {
    *key = field(step, kKey);
    if (*key == GK_ACTION)
      icon = kIconAction;
    else if (*key == GK_3)
      icon = kIconRight;
    else if (*key == GK_1)
      icon = kIconUp;
  }
  if (isThrowKind(cActor::quickTimeKind) && cActor::quickTimeBusy > 2) icon = kIconMash;
  if (icon == 0) return;
  // attachChild puts the icon 30 above the point it is given.
  cActor::attachChild(target, icon, target->x, jsub(target->y, kIconRise - 30));
}

void succeed(cActor* hero, cActor* target, IntArray* step) {
  const int32_t flags = field(step, kFlags);
  const int32_t kind = cActor::quickTimeKind;
  const int32_t index = cActor::quickTimeBusy;
  cActor::releaseChild(target);
  const int32_t heroAnim = field(step, kHeroAnim);
  if (heroAnim != -1) {
    if ((flags & kCentred) != 0)
      cActor::setAnimCentred(hero, heroAnim);
    else
      cActor::setAnim(hero, heroAnim);
  }
  const int32_t vx = field(step, kSpeedX);
  if (vx != -1) hero->vx = hero->facing ? jneg(jmul(vx, 256)) : jmul(vx, 256);
  const int32_t vy = field(step, kSpeedY);
  if (vy != -1) hero->vy = vy;
  target->health = jsub(target->health, field(step, kDamage));
  setSpotlight(hero, (flags & kSpotlight) != 0);
  if ((flags & kCutscene) != 0) {
    const int32_t id = paramOf(target, kParamScene);
    const int32_t scene = cGame::findCutscene(id);
    cActor::sceneOriginX = jsub(target->x, paramOf(target, kParamSceneX));
    cActor::sceneOriginY = jsub(target->y, paramOf(target, kParamSceneY));
    if (scene >= 0)
      cGame::startCutscene(scene, false, false);
    else
      Log::print(
          "cActor::updateQuickTimeEvent: the target's finisher scene %d is missing; none starts",
          id);
  }
  if ((flags & kKill) != 0) cActor::countKill(target);
  int32_t targetAnim = field(step, kTargetAnim);
  if (targetAnim == -1) targetAnim = tableAnim(target, kind, index - 1);
  if (targetAnim != -1) {
    cActor::setAnim(target, targetAnim);
    if (isThrowKind(kind) && targetAnim == kEndAnim) {
      hero->facing = kind == 4;
      target->facing = kind == 4;
    }
  }
  if ((flags & kOntoTarget) != 0) {
    hero->x = target->x;
    hero->y = target->y;
  }
  cActor::quickTimeBusy = index + 1;
  cActor::quickTimeStepStart = java_lang_System::currentTimeMillis();
  cActor::quickTimeTimeoutWait = 0;
}

void timeOut(cActor* hero, cActor* target, IntArray* step) {
  const int32_t flags = field(step, kFlags);
  Log::print("cActor::updateQuickTimeEvent: step %d timed out", int32_t{cActor::quickTimeBusy});
  if ((flags & kNoMoreFinisher) != 0 && nullCheck(target->params))
    ShortArray::set(target->params, kParamFinisher, -1);
  if (step->length >= kFullRow) {
    const int32_t failTarget = field(step, kFailTargetAnim);
    if (isThrowKind(cActor::quickTimeKind) && failTarget == kEndAnim) {
      const bool recordedLate = cActor::quickTimeReleaseFrame > kSplitFrame;
      // The duel ends once the hero's frame is on the same side of the
      // split as the frame of the last release; a held frame would never
      // get there, so the wait lasts at most one round of the animation.
      int32_t limit = 1;
      if (hero->sprite) limit = jadd(hero->sprite->getAFrameCount(hero->anim), 1);
      if ((hero->frame > kSplitFrame) != recordedLate && cActor::quickTimeTimeoutWait < limit) {
        cActor::quickTimeTimeoutWait = cActor::quickTimeTimeoutWait + 1;
        return;
      }
      hero->facing = recordedLate;
      target->facing = recordedLate;
      hero->vx = hero->vy = 0;
      target->vx = target->vy = 0;
    }
    cActor::setAnim(hero, field(step, kFailHeroAnim));
    cActor::setAnim(target, failTarget);
  }
  cActor::endQuickTimeEvent();
}

}  // namespace

void cActor::startQuickTimeEvent(int32_t kind, cActor* target) {
  if (quickTimeBusy >= 1) {
    Log::print("cActor::startQuickTimeEvent: kind %d runs; kind %d is not started",
               int32_t{quickTimeKind}, kind);
    return;
  }
  ObjectArray* steps = stepsOf(kind);
  if (!steps) {
    // Only kinds 1-6 have a step table: a sequence of another kind ends at
    // once (and so does the first step of one it would replace).
    Log::print("cActor::startQuickTimeEvent: kind %d has no steps; the finisher ends", kind);
    if (quickTimeKind != -1) endQuickTimeEvent();
    return;
  }
  quickTimeBusy = 0;
  quickTimeKind = kind;
  quickTimeStepStart = java_lang_System::currentTimeMillis();
  quickTimeSteps = steps;
  quickTimeTarget = target;
  quickTimeTimeoutWait = 0;
}

void cActor::updateQuickTimeEvent(cActor* hero) {
  if (!nullCheck(hero)) return;
  const int32_t index = quickTimeBusy;
  if (index >= stepCount()) {
    endQuickTimeEvent();
    return;
  }
  cActor* target = quickTimeTarget;
  IntArray* step = actors::elementAs<IntArray>(quickTimeSteps, index);
  if (!nullCheck(target) || !nullCheck(step)) {
    endQuickTimeEvent();
    return;
  }
  const int32_t flags = field(step, kFlags);

  // 2. The time limit.
  const int64_t limit = int64_t{field(step, kLimit)} * kMsPerFrame;
  if (limit > 0 && java_lang_System::currentTimeMillis() - quickTimeStepStart > limit) {
    timeOut(hero, target, step);
    return;
  }

  // 3. The hint icon; 4. the target parked on its last frame.
  int32_t key = 0;
  placeIcon(hero, target, step, &key);
  if (target->animEnded && (flags & kTargetNotParked) == 0) isAnimFinished(target);

  // 5. The step's test; every part is asked (the hero's parks its frame).
  bool ok = true;
  if ((flags & kHeroEnded) != 0 && !isAnimFinished(hero)) ok = false;
  if (key != 0 && !cGame::isKeyPressed(key)) ok = false;
  if ((flags & kTargetEnded) != 0 && !target->animEnded) ok = false;
  if ((flags & kOnGround) != 0 && !hero->onGround) ok = false;
  if ((flags & kAtOnce) != 0) ok = true;
  if ((flags & kJump) != 0) {
    const bool facesTarget = hero->x < target->x ? !hero->facing : hero->facing;
    ok = facesTarget && hero->anim == kJumpAnim;
  }

  // 6. The mash step: the meter decides, and both shake.
  if ((flags & kMash) != 0) {
    if (cGame::isKeyReleased(GK_ACTION)) quickTimeReleaseFrame = hero->frame;
    ok = updateHoldMeter(hero, GK_ACTION, kMashFull, kMashRise, kMashFall);
    if (ok) mashMeter = -1;
    const int32_t shake = cGame::randomRange(0, 1) != 0 ? -kShakeSpeed : kShakeSpeed;
    hero->vx = shake;
    target->vx = shake;
  }

  // 7. The stylus on the icon passes the step.
  if (isIconTouched(target)) ok = true;

  if (ok) succeed(hero, target, step);
}

void cActor::endQuickTimeEvent() {
  quickTimeKind = -1;
  quickTimeBusy = -1;
  cActor* target = quickTimeTarget;
  setPalette(cGame::player, 0);
  setPalette(target, 0);
  cGame::screenFlash = false;
  if (target) releaseChild(target);
  quickTimeTarget = nullptr;
  sceneOriginX = 0;
  sceneOriginY = 0;
  mashMeter = -1;
  quickTimeTimeoutWait = 0;
}

bool cActorHeroServices::updateHoldMeter(cActor* actor, int32_t keyMask, int32_t full, int32_t rise,
                                         int32_t fall) {
  cActor::updateHoldMeterRaw(actor, keyMask, full, rise, fall);
  if (cActor::mashMeter < 0) cActor::mashMeter = 0;
  return cActor::mashMeter >= full;
}
