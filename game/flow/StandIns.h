// Recorded stand-ins: the routines that the frame routine, the state machine
// and the key input call but that later parts of the game build. Each one
// records its call (with its arguments) through the game recorder and
// changes nothing else; none makes up a result. A stand-in is replaced by the
// real routine where it is defined; every one of them goes through
// standins::call, so `grep -rn 'standins::' game/` lists what is left.
//
// None is left: every routine the game calls is built.
#pragma once

#include <cstdint>
#include <initializer_list>

namespace standins {

// Records a call of `routine` as a stand-in's call.
void call(const char* routine, std::initializer_list<int64_t> args = {});

}  // namespace standins
