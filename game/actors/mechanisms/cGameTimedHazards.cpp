// The timed hazard (type 67) and the periodic trap (type 131): hazards that
// strike on a timetable.
//
// The timed hazard, dropped on auto-scroll strips, warns under a blinking
// ground shadow while it follows the hero in depth (animation 0), triggers
// (1) and strikes (2): every frame of the strike sends ActorEvent::HAZARD to
// a hero in reach; then it removes itself. cActor::timer counts its frames.
//
// The periodic trap idles 2000 ms (cActor::trapTimeA, set every frame),
// then warns 1500 ms under a shadow of 30 x 15 (armed: cActor::trapFlag),
// rises (1) with the shadow growing by 10 x 4 a frame and stays up (2). A
// touch while rising or up hits the hero (ActorEvent::HIT) and restarts the
// cycle, so it hits at most once a cycle. cActor::trapStamp is the cycle's
// start and cActor::trapStampB the warning's (milliseconds, 0: take it now).
#include <cstdint>

#include "game/actors/ActorSupport.h"
#include "game/actors/cActor.h"
#include "game/actors/hero/ActorEvent.h"
#include "game/flow/cGame.h"
#include "runtime/lang/java_lang_System.h"

using actors::jabs;
using actors::jadd;
using actors::jsub;

namespace {

constexpr int32_t kWarning = 0, kTrigger = 1, kStrike = 2;
constexpr int32_t kIdle = 0, kRising = 1, kUp = 2;
constexpr int32_t kNoShadow = -1;
constexpr int32_t kHazardShadowW = 7680, kHazardShadowH = 3840;
constexpr int32_t kShadowColour = 0x5A000000;
constexpr int32_t kDepthReach = 768;
constexpr int32_t kReachMargin = 30;
constexpr int32_t kHeroDodging = 209;
constexpr int32_t kStrikeSound = 32;
constexpr int32_t kTrapIdleMs = 2000, kTrapWarningMs = 1500;
constexpr int32_t kTrapShadowW = 30, kTrapShadowH = 15, kTrapGrowW = 10, kTrapGrowH = 4;

void setShadow(cActor* a, int32_t w, int32_t h) {
  a->shadowW = w;
  a->shadowH = h;
}

bool touchesHero(cActor* a, cActor* hero) {
  return hero && hero->collisionBox && a->collisionBox &&
         cActor::rectsIntersect(hero->collisionBox, a->collisionBox);
}

// Within a depth step of the hero and within half its frame's width plus
// a margin.
bool inReach(cActor* hazard, cActor* hero) {
  const int32_t dz = jsub(hazard->fz, hero->fz);
  if (dz <= -kDepthReach || dz > kDepthReach) return false;
  IntArray* fb = hero->frameBox;
  const int32_t width = fb && fb->length >= 4 ? jsub(IntArray::get(fb, 2), IntArray::get(fb, 0)) : 0;
  return jabs(jsub(hazard->x, hero->x)) < jadd(width, kReachMargin) / 2;
}

void restartCycle(cActor* trap, int64_t now) {
  trap->trapStamp = now;
  cActor::setAnim(trap, kIdle);
}

}  // namespace

void cGameMechanismServices::updateTimedHazard(cActor* hazard) {
  if (!nullCheck(hazard)) return;
  cActor* hero = cGame::player;
  if (!nullCheck(hero)) return;
  const bool reach = inReach(hazard, hero);
  hazard->shadowColour = (hazard->timer & 1) == 0 ? kShadowColour : 0;
  hazard->timer = jadd(hazard->timer, 1);
  switch (hazard->anim) {
    case kWarning:
      setShadow(hazard, kHazardShadowW, kHazardShadowH);
      hazard->vz = hero->vz;
      if (cActor::isAnimFinished(hazard)) cActor::setAnim(hazard, kTrigger);
      break;
    case kTrigger:
      if (cActor::isAnimFinished(hazard)) {
        hazard->vz = 0;
        cGame::playSfx(kStrikeSound, 1);
        cActor::setAnim(hazard, kStrike);
      }
      break;
    case kStrike:
      setShadow(hazard, kNoShadow, kNoShadow);
      if (reach && hero->anim != kHeroDodging)
        cActor::sendEvent(hero, ActorEvent::HAZARD, 0, 0, hazard);
      if (cActor::isAnimFinished(hazard)) cGame::removeActor(hazard);
      break;
    default:
      break;
  }
}

void cGameMechanismServices::updatePeriodicTrap(cActor* trap) {
  if (!nullCheck(trap)) return;
  cActor* hero = cGame::player;
  const int64_t now = java_lang_System::currentTimeMillis();
  if (trap->trapStamp == 0) trap->trapStamp = now;
  trap->trapTimeA = kTrapIdleMs;
  switch (trap->anim) {
    case kIdle:
      setShadow(trap, kNoShadow, kNoShadow);
      if (now - trap->trapStamp >= trap->trapTimeA) {
        setShadow(trap, kTrapShadowW, kTrapShadowH);
        trap->trapFlag = true;
      }
      if (trap->trapFlag) {
        if (trap->trapStampB == 0) trap->trapStampB = now;
        if (now - trap->trapStampB >= kTrapWarningMs) {
          trap->trapFlag = false;
          trap->trapStampB = 0;
          cActor::setAnim(trap, kRising);
        }
      }
      break;
    case kRising:
      if (touchesHero(trap, hero)) {
        cActor::sendEvent(hero, ActorEvent::HIT, 0, 0, trap);
        restartCycle(trap, now);
      } else if (!cActor::isAnimFinished(trap)) {
        setShadow(trap, jadd(trap->shadowW, kTrapGrowW), jadd(trap->shadowH, kTrapGrowH));
      } else {
        cActor::setAnim(trap, kUp);
        if (cActor::isInView(trap)) cGame::playSfx(kStrikeSound, 1);
      }
      break;
    case kUp:
      if (touchesHero(trap, hero)) {
        cActor::sendEvent(hero, ActorEvent::HIT, 0, 0, trap);
        restartCycle(trap, now);
      } else if (cActor::isAnimFinished(trap)) {
        setShadow(trap, 0, 0);
        cActor::setAnim(trap, kIdle);
        trap->trapStamp = 0;
        trap->trapStampB = 0;
      }
      break;
    default:
      break;
  }
}
