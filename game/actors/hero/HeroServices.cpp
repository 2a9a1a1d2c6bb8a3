// The hero's operations as the framework and the flow call them that later
// parts of the hero build: recorded stand-ins (game/flow/StandIns.h), except
// the soldier's quick-time step (and the hold meter, cActorQuickTime.cpp)
// and the swing's pull-up end (cActorHeroSwing.cpp).
#include "game/actors/hero/HeroServices.h"

#include "game/actors/cActor.h"
#include "game/flow/StandIns.h"
#include "game/flow/cGame.h"

namespace {

int64_t idOf(const cActor* a) { return a ? a->id : -1; }

}  // namespace

void cActorHeroServices::updateRunnerHero(cActor* hero) {
  standins::call("cActor::updateRunnerHero", {idOf(hero)});
}

int32_t cActorHeroServices::getQuickTimeStep(cActor* actor, int32_t row, int32_t b) {
  if (!nullCheck(actor) || actor->type != cActor::SOLDIER) return -1;
  ObjectArray* rows = cActor::quickTimeSoldier;
  if (!nullCheck(rows)) return 0;
  Object* r = ObjectArray::get(rows, row);
  if (!nullCheck(r) || r->classId() != cid::IntArray) return 0;
  return IntArray::get(static_cast<IntArray*>(r), b);
}
