// Stand-ins of the sound manager (see StandIns.h).
#include "game/flow/SoundPlayer.h"

#include "game/flow/StandIns.h"

void SoundPlayer::play(int32_t id, int32_t second) {
  standins::sound("SoundPlayer::play", {id, second});
}

void SoundPlayer::stopAll() { standins::sound("SoundPlayer::stopAll"); }
