// cGame's sound operations: the effects and music options over the sound
// manager (SoundPlayer.h), and the music of auto-scroll levels.
#include "game/flow/SoundPlayer.h"
#include "game/flow/cGame.h"
#include "runtime/core/Array.h"

namespace {
constexpr int32_t kAutoScrollKind = 2;  // cGame::levelKinds
}  // namespace

void cGame::playSfx(int32_t id, int32_t second) {
  if (sfxEnabled) SoundPlayer::play(id, second);
}

void cGame::playMusic(int32_t id, int32_t second) {
  if (musicEnabled) SoundPlayer::play(id, second);
}

void cGame::resumeMusic() {
  if (paused) {
    SoundPlayer::stopAll();
    return;
  }
  if (IntArray::get(levelKinds, level) == kAutoScrollKind && musicEnabled)
    SoundPlayer::play(SND_SCROLL_MUSIC, 1);
}
