// The kill trap (type 99) and the chaser (type 101): hazards that kill the
// hero outright (health 0, the dying animation 186).
//
// The kill trap runs on real time: idle (animation 0), triggered (1),
// striking (2, 3) and resetting (4). Level parameter 7 is the idle time of
// a timed trap and the delay of a triggered one (ms), parameter 9 the mode
// (0 timed, else triggered by the hero's touch; read every frame).
// cActor::trapStamp is the phase start in milliseconds (0: take it on the
// next update); the trap the hero triggered last is cActor::realTimeTrap,
// whose phase is restamped on entering play so that a pause does not
// shorten it (mechanisms::restampKillTrap).
//
// The chaser runs after the hero along level parameter 10's direction (1
// right, any other non-zero value left, 0 never moves) with rubber-band
// speed: it accelerates while the hero is more than a quarter screen plus
// 244 pixels away and brakes inside that, between 256 and 5120 a frame
// (24.8). cActor::aiState: 0 start, 1 chasing, 2 caught the hero.
#include <cstdint>

#include "game/actors/ActorSupport.h"
#include "game/actors/cActor.h"
#include "game/flow/cGame.h"
#include "runtime/lang/java_lang_System.h"

using actors::jabs;
using actors::jadd;
using actors::jsub;
using actors::param;

namespace {

constexpr int32_t kTrapIdle = 0, kTrapTriggered = 1, kTrapStrike = 2, kTrapStrikeEnd = 3,
                  kTrapReset = 4;
constexpr int32_t kHeroDying = 186;
constexpr int32_t kChaseStart = 0, kChasing = 1, kCaught = 2;
constexpr int32_t kChaseMin = 256, kChaseMax = 5120, kChaseAccel = 768;
constexpr int32_t kChaseBand = 244;
constexpr int32_t kCatchReach = 190;
constexpr int32_t kChaseSound = 59;
constexpr int32_t kCameraSpeed = 25, kCameraMode = 1, kCameraPriority = 1;

bool touchesHero(cActor* a, cActor* hero) {
  return hero && hero->collisionBox && a->collisionBox &&
         cActor::rectsIntersect(hero->collisionBox, a->collisionBox);
}

void killHero(cActor* hero) {
  hero->health = 0;
  cActor::setAnim(hero, kHeroDying);
}

int32_t boxEdge(cActor* a, int32_t i) {
  IntArray* b = a->collisionBox;
  return b && b->length >= 4 ? IntArray::get(b, i) : a->x;
}

// The speed kept within [low, high]; at a bound the acceleration that
// would push past it is dropped.
void clampChase(cActor* c, int32_t low, int32_t high) {
  if (c->vx <= low) {
    c->vx = low;
    if (c->ax < 0) c->ax = 0;
  }
  if (c->vx >= high) {
    c->vx = high;
    if (c->ax > 0) c->ax = 0;
  }
}

}  // namespace

void cActorMechanismServices::updateKillTrap(cActor* trap) {
  if (!nullCheck(trap)) return;
  cActor* hero = cGame::player;
  const int64_t now = java_lang_System::currentTimeMillis();
  if (trap->trapStamp == 0) trap->trapStamp = now;
  const int64_t elapsed = now - trap->trapStamp;
  const int32_t delay = param(trap, 7);
  switch (trap->anim) {
    case kTrapIdle:
      if (param(trap, 9) == 0) {
        if (elapsed >= delay) cActor::setAnim(trap, kTrapStrike);
      } else if (touchesHero(trap, hero)) {
        trap->trapStamp = 0;
        cActor::realTimeTrap = trap;
        cActor::setAnim(trap, kTrapTriggered);
      }
      break;
    case kTrapTriggered:
      if (elapsed >= delay) cActor::setAnim(trap, kTrapStrike);
      break;
    case kTrapStrike:
      if (touchesHero(trap, hero)) killHero(hero);
      if (cActor::isAnimFinished(trap)) {
        cActor::setAnim(trap, kTrapStrikeEnd);
        trap->trapStamp = 0;
      }
      break;
    case kTrapStrikeEnd:
      if (cActor::isAnimFinished(trap)) {
        if (touchesHero(trap, hero)) killHero(hero);
        cActor::setAnim(trap, kTrapReset);
      }
      break;
    case kTrapReset:
      if (cActor::isAnimFinished(trap)) {
        cActor::setAnim(trap, kTrapIdle);
        trap->trapStamp = 0;
      }
      break;
    default:
      break;
  }
}

void cActorMechanismServices::updateChaser(cActor* chaser) {
  if (!nullCheck(chaser)) return;
  const int32_t direction = param(chaser, 10);
  if (direction == 0) return;
  if (cGame::isCutsceneActive()) {
    chaser->vx = 0;
    chaser->ax = 0;
    return;
  }
  cActor* hero = cGame::player;
  if (!nullCheck(hero)) return;
  const bool right = direction == 1;
  if (chaser->aiState == kChaseStart) {
    chaser->vx = right ? kChaseMin : -kChaseMin;
    chaser->aiState = kChasing;
    cGame::playSfx(kChaseSound, 1);
    return;
  }
  if (chaser->aiState != kChasing) return;
  const int32_t band = jadd(kChaseBand, cGame::screenWidth / 4);
  if (right) {
    const int32_t d = jabs(jsub(hero->x, chaser->x));
    chaser->ax = d <= band ? -kChaseAccel : kChaseAccel;
    clampChase(chaser, kChaseMin, kChaseMax);
  } else {
    const int32_t d = jabs(jsub(boxEdge(chaser, 2), hero->x));
    chaser->ax = d <= band ? kChaseAccel : -kChaseAccel;
    clampChase(chaser, -kChaseMax, -kChaseMin);
  }
  const bool caught = right ? boxEdge(chaser, 0) >= jsub(hero->x, kCatchReach)
                            : boxEdge(chaser, 2) <= jadd(hero->x, kCatchReach);
  if (!caught) return;
  chaser->aiState = kCaught;
  killHero(hero);
  hero->vx = 0;
  cActor::stopHero(hero);
  chaser->vx = 0;
  chaser->ax = 0;
  cGame::requestCamera(cGame::cameraX, cGame::cameraY, kCameraSpeed, kCameraMode, kCameraPriority);
}
