// VTLibPlayer: the library's player class (runtime class 136).
//
// Its statics hold the tile-layer tables of the engine (TileLayer, which it
// inherits); its static initialiser (start-up order 15) gives them their
// start values.
//
// An instance is a channel sound player, a second sound facility beside
// SoundPlayer that nothing in the game creates: channels, each with a
// player, a sound, a state (free, loaded or stopped, playing, paused), a
// volume and a loop count, fed from an in-memory sound table through a queue
// of up to 7 commands per channel that update() drains. (Its state would be
// statics of the class, but the static words of VTLibPlayer are the tile
// layers', so it lives in the object.)
//
//   VTLibPlayer* p = newObject<VTLibPlayer>(4, sounds, types, cached);
//   // sound 3, priority 10, looping for ever, volume 80
//   p->queue(0, VTLibPlayer::kPlay, 3, 10, 0, 80);
//   p->update();        // runs the queued commands
//   p->startUpdates();  // or a thread: update() every 66 ms
//
// A command is {kind, sound, a, b, c}:
//   1 load    a priority        the sound's player made from the table (a playing channel
//                               keeps its sound for a load of a higher priority number)
//   2 free    -                 stop; close unless the sound is cached; collect
//   3 play    a priority, b loops, c volume
//                               load; loop count b (0: -1, for ever); volume
//                               c x master volume / 100; start
//   4 stop, 5 pause, 6 resume
// Queuing a command drops the queued commands of its kind; for load and play
// only those whose priority is not below the new one's. A full queue drops
// the new command (logged once per player).
//
// Game thread only (the update thread is a runtime thread too).
#pragma once

#include <cstdint>

#include "engine/tiles/TileLayer.h"
#include "runtime/core/Object.h"
#include "runtime/thread/java_lang_Runnable.h"

class BoolArray;
class IntArray;
class ObjectArray;
class java_lang_Thread;

class VTLibPlayer : public Object, public java_lang_Runnable, public TileLayer {
  KM_CLASS(VTLibPlayer, cid::VTLibPlayer, Object)
  KM_REFS(VTLibPlayer, players, sounds, states, volumes, loops, priorities, queues, queueLengths,
          soundData, soundTypes, soundCached, cachedPlayers, thread)
 public:
  static constexpr int32_t kQueueLength = 7;
  static constexpr int32_t kCommandInts = 5;
  static constexpr int32_t kUpdatePeriodMs = 66;

  // Command kinds.
  static constexpr int32_t kLoad = 1;
  static constexpr int32_t kFree = 2;
  static constexpr int32_t kPlay = 3;
  static constexpr int32_t kStop = 4;
  static constexpr int32_t kPause = 5;
  static constexpr int32_t kResume = 6;
  // Channel states.
  static constexpr int32_t kChannelFree = 0;
  static constexpr int32_t kChannelLoaded = 1;  // loaded or stopped
  static constexpr int32_t kChannelPlaying = 2;
  static constexpr int32_t kChannelPaused = 3;

  // The channels, by channel.
  ObjectArray* players;  // the channel's player (null when free)
  IntArray* sounds;      // its sound (-1 none)
  IntArray* states;
  IntArray* volumes;     // the level last set, 0-100
  IntArray* loops;       // the loop count last set
  IntArray* priorities;  // the priority of the command that loaded the sound
  ObjectArray* queues;   // int[7 * 5] each
  IntArray* queueLengths;
  // The sound table, by sound: the data, its content type (String), whether
  // its player is kept when a channel lets it go, and those kept players.
  ObjectArray* soundData;
  ObjectArray* soundTypes;
  BoolArray* soundCached;
  ObjectArray* cachedPlayers;
  java_lang_Thread* thread;  // the update thread while it runs
  int32_t channelCount;
  int32_t masterVolume;  // 0-100, 100 at first
  bool fullLogged;

  // `channels` channels over the sound table (types and cached may be null:
  // no type, nothing cached).
  void init(int32_t channels, ObjectArray* data, ObjectArray* types, BoolArray* cached);
  void* getInterface(int32_t interfaceId) override;

  // Queues a command for `channel`; false when the channel or the kind is
  // unknown or the queue is full.
  bool queue(int32_t channel, int32_t kind, int32_t sound, int32_t a, int32_t b, int32_t c);
  // The queued commands of `channel` (kCommandInts each) and their count.
  int32_t queuedCount(int32_t channel);
  int32_t queuedValue(int32_t channel, int32_t command, int32_t field);
  // Runs every channel's queue, then lets a playing channel whose player has
  // ended fall back to loaded.
  void update();
  // Stops every playing channel (paused, so that resume starts it again).
  void pauseChannels();
  // The update thread: update() every 66 ms while `thread` is this one.
  void startUpdates();
  void stopUpdates();
  void run() override;

  // cGame::pause: the channels of the player whose update thread runs, if
  // any (none in the game) are paused.
  static void pauseRunning();

  // The tile layers' start values: four layers, disabled.
  static void staticInit();

 private:
  bool runCommand(int32_t channel, const int32_t* command);
  bool loadChannel(int32_t channel, int32_t sound, int32_t priority);
  void releaseChannel(int32_t channel);
  Object* makePlayer(int32_t sound);
};
