// The hero's stops that the platform contact calls, as recorded stand-ins
// until the hero's state machine provides them.
#include "game/actors/cActor.h"
#include "game/flow/StandIns.h"

void cActor::stopHero(cActor* hero) { standins::call("cActor::stopHero", {hero ? hero->id : -1}); }

void cActor::stopHeroY(cActor* hero) { standins::call("cActor::stopHeroY", {hero ? hero->id : -1}); }
