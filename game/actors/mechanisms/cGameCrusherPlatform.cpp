// The crusher platform (type 102): a heavy slab the hero stands on and sets
// off with the action key in power mode 1. It then rides its route (level
// parameter 7 names its first node) down or up to the end, and every enemy
// of cActor::enemyTypes (alias typeGroups) whose body it touches on the way
// or during its impact dies. It is a full platform for the hero at all
// times, and it never returns.
//
// The animation is the state: 0 waiting, 1 starting, 2 moving, 3 impact,
// 4 done. Its attack box is where the standing hero can work it; its
// attached child is the action hint shown meanwhile.
#include "game/actors/ActorSupport.h"
#include "game/actors/cActor.h"
#include "game/actors/mechanisms/MechanismServices.h"
#include "game/flow/GameConstants.h"
#include "game/flow/cGame.h"

using actors::jadd;
using actors::jsub;
using actors::param;

namespace {

constexpr int32_t kWaiting = 0, kStarting = 1, kMoving = 2, kImpact = 3, kDone = 4;
constexpr int32_t kHeroPowerStrike = 123;  // the power-mode-1 move that works it
constexpr int32_t kHintAnim = 32, kHintAbove = 170;
constexpr int32_t kImpactSound = 32;

bool hasBox(IntArray* b) { return b && b->length >= 4; }

bool boxesMeet(IntArray* a, IntArray* b) {
  return hasBox(a) && hasBox(b) && cActor::rectsIntersect(a, b);
}

// Whether the standing hero can work the crusher this frame.
bool canBeWorked(cActor* crusher, cActor* hero) {
  return crusher->carrying && cActor::heroPowerMode == 1 &&
         boxesMeet(hero->collisionBox, crusher->attackBox);
}

void waitForTheHero(cActor* crusher, cActor* hero) {
  cActor::updateBoxes(crusher);
  if (canBeWorked(crusher, hero)) {
    cActor::attachChild(crusher, kHintAnim, crusher->x, jsub(crusher->y, kHintAbove));
    if (cGame::isKeyPressed(GK_ACTION)) {
      cActor::stopHero(hero);
      cActor::setAnim(hero, kHeroPowerStrike);
    }
  } else if (crusher->child) {
    cActor::releaseChild(crusher);
  }
  if (!crusher->carrying || hero->prevAnim != kHeroPowerStrike) return;
  cActor::setAnim(crusher, kStarting);
  cActor::releaseChild(crusher);
  cActor::updateBoxes(crusher);
  if (hasBox(crusher->collisionBox)) hero->y = jadd(IntArray::get(crusher->collisionBox, 1), 1);
}

// Every listed enemy in view, shown and alive whose body the crusher's
// touches gets health 0; its own update lets it die.
void killSweep(cActor* crusher) {
  IntArray* own = crusher->collisionBox;
  ObjectArray* list = cGame::drawLists;
  const int32_t n = cGame::drawCount;
  for (int32_t i = 0; i < n; ++i) {
    cActor* a = actors::elementAs<cActor>(list, i);
    if (!a || a == crusher || !actors::holds(cActor::enemyTypes, a->type)) continue;
    if ((a->flags & cActor::kFlagHidden) != 0 || cActor::isDeadOrHidden(a)) continue;
    if (!cActor::isInView(a) || !boxesMeet(a->collisionBox, own)) continue;
    a->health = 0;
  }
}

}  // namespace

void cGameMechanismServices::updateCrusherPlatform(cActor* crusher) {
  if (!nullCheck(crusher)) return;
  cActor* hero = cGame::player;
  if (!crusher->linked && param(crusher, 7) != 0)
    crusher->linked = cGame::findActorById(param(crusher, 7));
  switch (crusher->anim) {
    case kWaiting:
      if (hero) waitForTheHero(crusher, hero);
      break;
    case kStarting:
      if (cActor::isAnimFinished(crusher)) cActor::setAnim(crusher, kMoving);
      break;
    case kMoving:
      if (crusher->linked && cActor::moveToLinked(crusher, false, true)) {
        cActor::setAnim(crusher, kImpact);
        cGame::playSfx(kImpactSound, 1);
        crusher->vx = 0;
        crusher->vy = 0;
      }
      cActor::updateBoxes(crusher);
      killSweep(crusher);
      break;
    case kImpact:
      if (cActor::isAnimFinished(crusher)) cActor::setAnim(crusher, kDone);
      cActor::updateBoxes(crusher);
      killSweep(crusher);
      break;
    default:
      break;
  }
  cGame::handlePlatformContact(crusher, true, true, true, true, 0);
}
