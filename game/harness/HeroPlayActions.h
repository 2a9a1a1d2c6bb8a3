// The harness's hero play actions: a level started in a mode and on a
// difficulty, and a trace of the hero frame by frame.
//
//   @1 save progress.sav              # the save record, as for any level
//   @1 do play-level 0 1 2            # level 0 in time trial on difficulty 2
//   @81-200 do hero-trace             # a line for each frame on standard output
//
// play-level N MODE DIFFICULTY   cGame::gameMode and cGame::difficulty are
//                                set, then level N starts loading as with
//                                `do start-level N`
// hero-trace                     writes the hero as the frame before left it:
//                                "hero COUNT anim A frame F x X y Y vx VX vy VY
//                                ay AY facing L ground G health H path P
//                                state S" (COUNT: cGame::frameCounter; S the
//                                game state)
// runner-place ID X Z            the actor with that id (the runner, a hazard)
//                                at x X and depth Z (and the 24.8 copies); its
//                                boxes follow
// runner-trace                   writes the runner as the frame before left
//                                it: "runner COUNT anim A frame F x X z Z vz VZ
//                                health H scroll P chased C sprint S state S"
#pragma once

#include <string>
#include <vector>

namespace harness {

struct Command;

bool parseHeroPlayAction(const std::vector<std::string>& words, Command* command, std::string* why,
                     bool* ok);
bool isHeroPlayAction(const Command& command);
bool runHeroPlayAction(const Command& command, std::string* why);

// The hero's trace line without its frame number ("anim 0 frame 1 ..."); empty
// when there is no hero.
std::string heroTraceLine();
// The runner's: "anim A frame F x X z Z vz VZ health H scroll P chased C
// sprint S state S" (P the scroll position in pixels, C cActor::runnerChased,
// S cActor::runnerActionEnabled); empty when there is no hero.
std::string runnerTraceLine();

}  // namespace harness
