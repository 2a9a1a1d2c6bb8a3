// What the hero's wall, rail and pole files share: the steps of the rail
// glide and the pole that the wall states' handler (cGameHeroWalls.cpp)
// runs, and the dust puff of the kicks.
#pragma once

#include <cstdint>

class cActor;

namespace hero {

// What a state step leaves the hero update to do.
enum class StepEnd { EndOfFrame, EndFrame };

// 54: gliding along a rail (cActorHeroRails.cpp).
void railGlide(cActor* hero);
// 55: on the pole; 62-66: balancing on it (cActorHeroRails.cpp).
StepEnd onPole(cActor* hero);
StepEnd balanceOnPole(cActor* hero);

// The one-shot dust effect at the hero (type 3, sprite slot 2, animation 1),
// added to the active list.
void dustPuff(cActor* hero);

}  // namespace hero
