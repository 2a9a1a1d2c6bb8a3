// The harness's event actions: an actor event delivered, an enemy hit and a
// kill counted between frames, as the behaviours that send them will.
//
//   @90 do send-event player 4 3 0 30   # cActor::sendEvent(hero, 4, 3, 0, actor 30)
//   @91 do send-event 30 48 0 0         # event 48 to actor 30, sent by itself
//   @92 do damage-enemy 30 50           # cActor::damageEnemy(actor 30, 50)
//   @93 do count-kill 30                # cActor::countKill(actor 30)
//
// WHO is `player` or an actor id; the actors are looked for when the action
// runs, and a missing one fails it.
#pragma once

#include <string>
#include <vector>

namespace harness {

struct Command;

// Parses the action when words[0] is one of these (*ok: well formed);
// false when it is not.
bool parseEventAction(const std::vector<std::string>& words, Command* command, std::string* why,
                      bool* ok);
bool isEventAction(const Command& command);
bool runEventAction(const Command& command, std::string* why);

}  // namespace harness
