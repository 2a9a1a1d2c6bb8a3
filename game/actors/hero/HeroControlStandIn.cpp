// Recorded stand-ins for what the hero's flights call of the hero update
// (its ground control and key helpers) and of the ledge and wall searches
// that the hero update stands in for. Each records its call and changes
// nothing; those that answer give the answer of nothing done (no wall, no
// remembered key, no ledge, no wall contact, and no ground control step:
// false).
#include "game/actors/cActor.h"
#include "game/flow/StandIns.h"
#include "game/flow/cGame.h"

namespace {

int64_t idOf(const cActor* a) { return a ? a->id : -1; }

}  // namespace

bool cGame::updateHeroControl(cActor* hero) {
  standins::call("cGame::updateHeroControl", {idOf(hero)});
  return false;
}

bool cActor::hitsWall(cActor* hero) {
  standins::call("cActor::hitsWall", {idOf(hero)});
  return false;
}

bool cActor::hasHeroInput(int32_t mask) {
  standins::call("cActor::hasHeroInput", {mask});
  return false;
}

void cActor::bufferHeroInput() { standins::call("cActor::bufferHeroInput"); }

bool cActor::findLedgeAbove(cActor* hero) {
  standins::call("cActor::findLedgeAbove", {idOf(hero)});
  return false;
}

bool cActor::grabLedge(cActor* hero, bool alsoBeyond) {
  standins::call("cActor::grabLedge", {idOf(hero), alsoBeyond ? 1 : 0});
  return false;
}

bool cActor::touchWallInAir(cActor* hero) {
  standins::call("cActor::touchWallInAir", {idOf(hero)});
  return false;
}
