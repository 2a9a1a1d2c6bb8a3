// The harness's game-flow actions: the steps that the level exit, the hero's
// death and the dialogue trigger take into the results, the level-failed
// screen and the question while those callers are not built, and the play
// clock.
//
//   @90 do level-exit                   # the exit reached: the results
//   @90 do hero-death                   # the hero died: level failed (the
//                                       # results in arena mode)
//   @90 do question 20 21 11 12         # the question of texts 20-21, the
//                                       # answers' scenes 11 and 12
//   @90 do play-clock 372000            # the play time in milliseconds
//
// level-exit     on a level with an exit zone (a trigger zone of sub-kind 4)
//                the hero steps into it (its box's middle, on its floor) and
//                the zone acts (cGame::updateTriggerZone); on a level without
//                one, in arena mode cGame::arenaWaveCleared is set first, then
//                cGame::setGameState(GS_LEVEL_RESULTS)
// hero-death     cGame::setGameState(GS_LEVEL_FAILED), or GS_LEVEL_RESULTS in
//                arena mode
// question FIRST LAST SCENE0 SCENE1
//                cGame::loadNumberedTextLines(1, the level's text pack, FIRST,
//                LAST); with lines the game enters GS_DIALOGUE as the trigger
//                makes it (the choice words cleared, the animations frozen,
//                the keys and the hero's input cleared); then the answers'
//                scene ids into cGame::dialogueChoiceScenes
// play-clock MS  cGame::levelStats[2] = MS, counted on from now
#pragma once

#include <string>
#include <vector>

namespace harness {

struct Command;

// As the play actions (PlayActions.h): whether `words` name a flow action,
// and whether they parse.
bool parseFlowAction(const std::vector<std::string>& words, Command* command, std::string* why,
                     bool* ok);
bool isFlowAction(const Command& command);
bool runFlowAction(const Command& command, std::string* why);

// The steps themselves, in the game's context between frames.
void levelExit();
void heroDeath();
// False when the texts give no question (the game stays in its state).
bool questionTrigger(int32_t first, int32_t last, int32_t scene0, int32_t scene1);
void setPlayClock(int32_t ms);

}  // namespace harness
