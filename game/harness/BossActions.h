// The harness's boss action: the boss's phase and the rival's state, frame
// by frame, into the events (and on standard output).
//
//   @81-900 do boss-trace 5           # one event a frame
//
// boss-trace ID    records "boss phase P rival S" as the frame before left
//                  them (a trace event, gamerecorder::Kind::Trace): P the
//                  aiState of the actor with that id (-1 when it is gone:
//                  removed on its defeat), S the aiState of element 13 of
//                  its refs, the rival it drives (-1 for none yet); while
//                  the boss's thrown object exists, " thrown X Y" follows
//                  (its position)
//
// The arena the boss found is a static: `expect cActor::bossArena[0] 48`.
#pragma once

#include <string>
#include <vector>

namespace harness {

struct Command;

bool parseBossAction(const std::vector<std::string>& words, Command* command, std::string* why, bool* ok);
bool isBossAction(const Command& command);
bool runBossAction(const Command& command, std::string* why);

// "boss phase P rival S [thrown X Y]" for the actor with that id.
std::string bossTraceLine(int32_t id);

}  // namespace harness
