// The hero's operations as the framework and the flow call them: recorded
// stand-ins (game/flow/StandIns.h) until the hero is built, except the
// soldier's quick-time step (and the hold meter, cActorQuickTime.cpp).
#include "game/actors/hero/HeroServices.h"

#include "game/actors/cActor.h"
#include "game/flow/StandIns.h"
#include "game/flow/cGame.h"

namespace {

int64_t idOf(const cActor* a) { return a ? a->id : -1; }

}  // namespace

void cGameHeroServices::updateHero(cActor* hero) {
  standins::call("cGame::updateHero", {idOf(hero)});
}

void cGameHeroServices::resetHeroHealth() { standins::call("cGame::resetHeroHealth"); }

void cActorHeroServices::updateHeroFocus(cActor* hero, int32_t snap) {
  standins::call("cActor::updateHeroFocus", {idOf(hero), snap});
}

void cActorHeroServices::updateRunnerHero(cActor* hero) {
  standins::call("cActor::updateRunnerHero", {idOf(hero)});
}

void cActorHeroServices::collideWithPaths(cActor* actor) {
  standins::call("cActor::collideWithPaths", {idOf(actor)});
}

void cActorHeroServices::getSegmentDirection(cActor* actor, int32_t x, int32_t y, int32_t step,
                                             int32_t path, int32_t segment, bool forward) {
  standins::call("cActor::getSegmentDirection",
                 {idOf(actor), x, y, step, path, segment, forward ? 1 : 0});
}

bool cActorHeroServices::attachToPath(cActor* actor, int32_t x, int32_t y, int32_t step,
                                      int32_t path, int32_t segment, bool forward, bool keepOn,
                                      bool flag) {
  if (path < 0 || segment < 0) return false;
  standins::call("cActor::attachToPath", {idOf(actor), x, y, step, path, segment, forward ? 1 : 0,
                                          keepOn ? 1 : 0, flag ? 1 : 0});
  return false;
}

void cActorHeroServices::buildRotatedFrameImage(cActor* projectile) {
  standins::call("cActor::buildRotatedFrameImage", {idOf(projectile)});
}

int32_t cActorHeroServices::getQuickTimeStep(cActor* actor, int32_t row, int32_t b) {
  if (!nullCheck(actor) || actor->type != cActor::SOLDIER) return -1;
  ObjectArray* rows = cActor::quickTimeSoldier;
  if (!nullCheck(rows)) return 0;
  Object* r = ObjectArray::get(rows, row);
  if (!nullCheck(r) || r->classId() != cid::IntArray) return 0;
  return IntArray::get(static_cast<IntArray*>(r), b);
}
