// The harness's hero actions: the quick-time finisher started and run
// between frames, as the soldiers and the hero's update will do it, and the
// hero put into a pose or a place between frames.
//
//   @90 do quick-time 1 12       # a kind-1 duel against the actor of id 12
//   @90-150 do quick-time-frame  # one frame of it before each frame
//
// quick-time KIND ID     cActor::startQuickTimeEvent(KIND, the actor of id ID)
// quick-time-frame       cActor::updateQuickTimeEvent(the hero) while a duel
//                        runs and the hero is not dying (animation 186)
// hero-pose ANIM FRAME   cActor::setAnim(the hero, ANIM), as a scene's state
//                        command sets it, then frame FRAME of it (fails for
//                        a frame the animation lacks); the boxes follow
// hero-place X Y FACING  the hero's position in pixels (the 24.8 copies
//                        follow) and facing (1: left); the boxes follow
#pragma once

#include <string>
#include <vector>

namespace harness {

struct Command;

// Whether `words` (after "do") name a hero action; when they do, `ok` says
// whether they parse (with why).
bool parseHeroAction(const std::vector<std::string>& words, Command* command, std::string* why,
                     bool* ok);
bool isHeroAction(const Command& command);
// Runs a hero action; false (with why) when it failed.
bool runHeroAction(const Command& command, std::string* why);

}  // namespace harness
