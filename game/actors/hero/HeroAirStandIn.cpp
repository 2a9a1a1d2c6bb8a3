// Recorded stand-ins for the hero's jump start, its jumping, falling and
// landing states and the ride along a level path: each records its call and
// changes nothing; the state step answers 0 (not one of its states), so those
// states take the dispatch's default rule.
#include "game/actors/cActor.h"
#include "game/flow/StandIns.h"
#include "game/flow/cGame.h"

void cActor::startHeroJump(cActor* hero) {
  standins::call("cActor::startHeroJump", {hero ? hero->id : -1});
}

int32_t cGame::updateHeroAirState(cActor* hero) {
  standins::call("cGame::updateHeroAirState", {hero ? hero->id : -1});
  return 0;
}

void cActor::followPath(cActor* actor, int32_t distance) {
  standins::call("cActor::followPath", {actor ? actor->id : -1, distance});
}
