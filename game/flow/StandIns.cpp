#include "game/flow/StandIns.h"

#include "game/flow/GameRecorder.h"

namespace standins {

void call(const char* routine, std::initializer_list<int64_t> args) {
  gamerecorder::record(gamerecorder::Kind::StandIn, routine, args);
}

}  // namespace standins
