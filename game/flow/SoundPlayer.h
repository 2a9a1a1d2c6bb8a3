// SoundPlayer: the sound manager (runtime class 139, no instance). One media
// player per sound slot, made once from the sound pack (constant string 0)
// and kept prefetched, so that a sound starts at once when game code asks
// for it by number.
//
// Sound id: 0-63, an entry of the sound pack and a slot; -1 none. Ids 0-20
// are music: a request of the id started last does not restart it while its
// player still reports STARTED. The entry's type picks the content type:
// type 0 constant string 2, type 1 constant string 3; a slot of any other
// type gets no player (and ends the bulk load).
//
//   SoundPlayer::init();            // GS_SOUND_LOADING: every slot, once
//   SoundPlayer::play(37, 1);       // an effect (the second value is not used)
//   SoundPlayer::stopAll();         // silence; currentId = -1
//
// Data that cannot be played never stops the game: a slot whose entry is
// missing, unreadable or empty gets a silent player, and an id outside 0-63
// (cut-scenes take any id from their data) does nothing; each is logged.
//
// Threads: the game thread, except stopAll from cGame::hideNotify on the
// main thread between frame steps. Every play and stopAll is recorded
// (GameRecorder.h, kind sound): "SoundPlayer::play <id> <second> <outcome>
// [<player class>]" with the outcome started, kept (the music rule), none
// (the slot has no player) or ignored (an id outside 0-63), and
// "SoundPlayer::stopAll".
#pragma once

#include <cstdint>

#include "game/flow/GameWords.h"

class Object;
class String;

struct SoundPlayer : SoundPlayerStatics {
  static constexpr int32_t kSlots = 64;
  static constexpr int32_t kLastMusic = 20;

  // Start-up order 17: players = a new Player[64].
  static void staticInit();
  // currentId = -1, new streams and types, then loadSounds(constant 0, 64).
  static void init();
  // Loads slots 0 to count - 1 from the pack `name`, opened once; an entry of
  // a type other than 0 and 1 ends the loading there (its later slots load on
  // their first play).
  static void loadSounds(String* name, int32_t count);
  // Loads slot `id` unless it has a player.
  static void loadSound(String* name, int32_t id);
  // Starts sound `id` (see above); `second` has no effect.
  static void play(int32_t id, int32_t second);
  // Stops every player; currentId = -1.
  static void stopAll();

  // "SoundPlayerWAVE", "SoundPlayerOGG", "MediaServerPlayer", "DummyPlayer",
  // or "none" for null (the recorder's and the tests' name of a player).
  static const char* playerClassName(Object* player);
};
