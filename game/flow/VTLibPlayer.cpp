/*
 * Plays sounds on a fixed number of channels, each with its own command queue. Callers add
 * commands with queue, and nothing sounds until update drains the queues, normally on the thread
 * that startUpdates creates. Each command goes through runCommand, where load and play pass
 * through loadChannel, which decides by priority whether the channel may change and gets its
 * player from makePlayer. A channel's player, sound, state and priority sit at the same index of
 * parallel arrays, so they have to change together. A smaller priority number outranks a larger
 * one throughout.
 */
#include "game/flow/VTLibPlayer.h"

#include <atomic>

#include "platform/media/javax_microedition_media_Manager.h"
#include "platform/media/javax_microedition_media_Player.h"
#include "runtime/core/Array.h"
#include "runtime/core/Exceptions.h"
#include "runtime/core/Log.h"
#include "runtime/core/ObjectManager.h"
#include "runtime/core/StaticClass.h"
#include "runtime/io/java_io_InputStream.h"
#include "runtime/lang/String.h"
#include "runtime/lang/java_lang_System.h"
#include "runtime/thread/java_lang_Thread.h"

using Player = javax_microedition_media_Player;
using VolumeControl = javax_microedition_media_control_VolumeControl;

namespace {

const struct Registrar {
  Registrar() { StaticClass::registerInitializer(15, &VTLibPlayer::staticInit); }
} registrar;

// The channel player whose update thread runs (kept alive by that thread).
std::atomic<VTLibPlayer*> gRunning{nullptr};

Player* playerView(Object* p) { return media::playerView(p); }

}  // namespace

void VTLibPlayer::staticInit() { TileLayer::initStaticWords(); }

// Has to run before any other method, since it creates the arrays they index; a negative channel
// count gives a player with no channels.
void VTLibPlayer::init(int32_t channels, ObjectArray* data, ObjectArray* types, BoolArray* cached) {
  Object::init();
  channelCount = channels < 0 ? 0 : channels;
  masterVolume = 100;
  fullLogged = false;
  players = ObjectArray::newArray(channelCount);
  sounds = IntArray::newArray(channelCount);
  states = IntArray::newArray(channelCount);
  volumes = IntArray::newArray(channelCount);
  loops = IntArray::newArray(channelCount);
  priorities = IntArray::newArray(channelCount);
  queues = ObjectArray::newArray(channelCount);
  queueLengths = IntArray::newArray(channelCount);
  for (int32_t c = 0; c < channelCount; ++c) {
    IntArray::set(sounds, c, -1);
    IntArray::set(volumes, c, 100);
    // One flat array per channel: field f of command i lies at i * kCommandInts + f, in the order
    // kind, sound, a, b, c. For play, a is the priority, b the loop count and c the volume.
    ObjectArray::set(queues, c, IntArray::newArray(kQueueLength * kCommandInts));
  }
  soundData = data;
  soundTypes = types;
  soundCached = cached;
  // Sized like the sound table, so that a sound number checked against that table is also a valid
  // index here.
  cachedPlayers = ObjectArray::newArray(data ? data->length : 0);
}

void* VTLibPlayer::getInterface(int32_t interfaceId) {
  // The result is an untyped pointer, so the cast must come first to select the Runnable part of
  // the object.
  if (interfaceId == cid::java_lang_Runnable) return static_cast<java_lang_Runnable*>(this);
  return Object::getInterface(interfaceId);
}

// ---- the queue ---------------------------------------------------------------------------------

bool VTLibPlayer::queue(int32_t channel, int32_t kind, int32_t sound, int32_t a, int32_t b,
                        int32_t c) {
  if (channel < 0 || channel >= channelCount || kind < kLoad || kind > kResume) {
    Log::print("VTLibPlayer::queue: no command %d for channel %d of %d", kind, channel,
               channelCount);
    return false;
  }
  IntArray* q = static_cast<IntArray*>(ObjectArray::get(queues, channel));
  int32_t n = IntArray::get(queueLengths, channel);
  // The queued commands of the kind go; for load and play only those of a
  // priority not below the new one's.
  int32_t kept = 0;
  for (int32_t i = 0; i < n; ++i) {
    const int32_t at = i * kCommandInts;
    const bool sameKind = IntArray::get(q, at) == kind;
    const bool ranked = kind == kLoad || kind == kPlay;
    // Example: with load (priority 3), play (5) and stop queued, a new play of priority 4 removes
    // the play of 5 and leaves load, stop, play 4. A queued play of priority 3 would stay and run
    // before the new one.
    if (sameKind && (!ranked || IntArray::get(q, at + 2) >= a)) continue;
    // Closes the gaps in place; kept never passes i, so no command is overwritten before it has
    // been read, and the order is preserved.
    if (kept != i)
      for (int32_t f = 0; f < kCommandInts; ++f)
        IntArray::set(q, kept * kCommandInts + f, IntArray::get(q, at + f));
    ++kept;
  }
  n = kept;
  IntArray::set(queueLengths, channel, n);
  // Tested after the removal, so a command that replaces one of its own kind still fits into a
  // queue that was full.
  if (n >= kQueueLength) {
    if (!fullLogged) {
      fullLogged = true;
      Log::print(
          "VTLibPlayer::queue: the queue of channel %d is full (%d commands); command %d "
          "is dropped",
          channel, kQueueLength, kind);
    }
    return false;
  }
  const int32_t values[kCommandInts] = {kind, sound, a, b, c};
  for (int32_t f = 0; f < kCommandInts; ++f) IntArray::set(q, n * kCommandInts + f, values[f]);
  IntArray::set(queueLengths, channel, n + 1);
  return true;
}

int32_t VTLibPlayer::queuedCount(int32_t channel) { return IntArray::get(queueLengths, channel); }

int32_t VTLibPlayer::queuedValue(int32_t channel, int32_t command, int32_t field) {
  IntArray* q = static_cast<IntArray*>(ObjectArray::get(queues, channel));
  return IntArray::get(q, command * kCommandInts + field);
}

// ---- the channels
// --------------------------------------------------------------------------------

Object* VTLibPlayer::makePlayer(int32_t sound) {
  if (Object* kept = ObjectArray::get(cachedPlayers, sound)) return kept;
  ByteArray* data = static_cast<ByteArray*>(ObjectArray::get(soundData, sound));
  if (!data) {
    Log::print("VTLibPlayer: the sound table has no sound %d", sound);
    return nullptr;
  }
  String* type = soundTypes ? static_cast<String*>(ObjectArray::get(soundTypes, sound)) : nullptr;
  Object* player = javax_microedition_media_Manager::createPlayer(
      newObject<java_io_ByteArrayInputStream>(data), type);
  if (Player* p = playerView(player)) {
    p->realize();
    p->prefetch();
  }
  // A sound beyond the end of the flags counts as not cached, and its player is closed on release.
  if (soundCached && sound < soundCached->length && BoolArray::get(soundCached, sound) != 0)
    ObjectArray::set(cachedPlayers, sound, player);
  return player;
}

// Stops the channel's player and lets it go (closed unless its sound is
// cached); the channel is free.
void VTLibPlayer::releaseChannel(int32_t channel) {
  Object* player = ObjectArray::get(players, channel);
  const int32_t sound = IntArray::get(sounds, channel);
  if (Player* p = playerView(player)) {
    p->stop();
    // A cached player is only stopped, because makePlayer hands out the same object again and a
    // closed player cannot be restarted.
    const bool cached = sound >= 0 && ObjectArray::get(cachedPlayers, sound) == player;
    if (!cached) p->close();
  }
  ObjectArray::set(players, channel, nullptr);
  IntArray::set(sounds, channel, -1);
  IntArray::set(states, channel, kChannelFree);
}

bool VTLibPlayer::loadChannel(int32_t channel, int32_t sound, int32_t priority) {
  const int32_t state = IntArray::get(states, channel);
  // Only a playing channel defends its priority: at priority 2 it refuses a request of 3 but
  // accepts 2 or 1. A loaded or paused channel yields to any request.
  if (state == kChannelPlaying && priority > IntArray::get(priorities, channel)) return false;
  if (!soundData || sound < 0 || sound >= soundData->length) {
    Log::print("VTLibPlayer: the sound table has no sound %d", sound);
    return false;
  }
  // Stored before the early return below, so a repeated request for the same sound still updates
  // the channel's rank.
  IntArray::set(priorities, channel, priority);
  // The sound it holds already stays as it is.
  if (IntArray::get(sounds, channel) == sound && ObjectArray::get(players, channel)) return true;
  // The old player goes first; if the new one cannot be made, the channel is left free rather than
  // holding the previous sound.
  if (state != kChannelFree) releaseChannel(channel);
  Object* player = makePlayer(sound);
  if (!player) return false;
  ObjectArray::set(players, channel, player);
  IntArray::set(sounds, channel, sound);
  IntArray::set(states, channel, kChannelLoaded);
  return true;
}

// False means that the command did not apply in the channel's present state; update ignores the
// result and goes on with the next command.
bool VTLibPlayer::runCommand(int32_t channel, const int32_t* command) {
  const int32_t sound = command[1];
  Player* p = playerView(ObjectArray::get(players, channel));
  const int32_t state = IntArray::get(states, channel);
  switch (command[0]) {
    case kLoad:
      return loadChannel(channel, sound, command[2]);
    case kFree:
      releaseChannel(channel);
      java_lang_System::gc();
      return true;
    case kPlay: {
      if (!loadChannel(channel, sound, command[2])) return false;
      // Read again, because loadChannel may have replaced the player fetched at the top.
      p = playerView(ObjectArray::get(players, channel));
      if (!p) return false;
      // A count of 0 becomes -1, which the media API takes as endless repetition.
      const int32_t count = command[3] == 0 ? -1 : command[3];
      p->setLoopCount(count);
      IntArray::set(loops, channel, count);
      // Scales the command's volume by the master volume in percent: 80 at a master of 50 gives
      // 40.
      const int32_t level = command[4] * masterVolume / 100;
      Object* player = ObjectArray::get(players, channel);
      // The volume control is optional; without one the sound still plays, and the level is only
      // noted in volumes.
      if (auto* volume = static_cast<VolumeControl*>(
              player->getInterface(cid::javax_microedition_media_control_VolumeControl)))
        volume->setLevel(level);
      IntArray::set(volumes, channel, level);
      p->start();
      IntArray::set(states, channel, kChannelPlaying);
      return true;
    }
    case kStop:
      if (!p) return false;
      p->stop();
      IntArray::set(states, channel, kChannelLoaded);
      return true;
    case kPause:
      // Pause needs a playing channel and resume a paused one, so a stray resume cannot start a
      // sound that was merely loaded or stopped.
      if (!p || state != kChannelPlaying) return false;
      p->stop();
      IntArray::set(states, channel, kChannelPaused);
      return true;
    case kResume:
      if (!p || state != kChannelPaused) return false;
      p->start();
      IntArray::set(states, channel, kChannelPlaying);
      return true;
    default:
      return false;
  }
}

void VTLibPlayer::update() {
  CallTraceScope trace("VTLibPlayer::update()");
  for (int32_t channel = 0; channel < channelCount; ++channel) {
    IntArray* q = static_cast<IntArray*>(ObjectArray::get(queues, channel));
    const int32_t n = IntArray::get(queueLengths, channel);
    // Emptying the queue resets only its length; the command values stay in the array for the loop
    // below.
    IntArray::set(queueLengths, channel, 0);
    for (int32_t i = 0; i < n; ++i) {
      int32_t command[kCommandInts];
      for (int32_t f = 0; f < kCommandInts; ++f)
        command[f] = IntArray::get(q, i * kCommandInts + f);
      runCommand(channel, command);
    }
    if (IntArray::get(states, channel) != kChannelPlaying) continue;
    Player* p = playerView(ObjectArray::get(players, channel));
    // A sound that has ended by itself goes back to loaded. Its player is kept for a repeat, and
    // its priority no longer blocks other requests.
    if (!p || p->getState() != Player::STARTED) IntArray::set(states, channel, kChannelLoaded);
  }
}

// Bypasses the queues and takes effect at once. Each channel stays paused until a resume or
// another command changes it.
void VTLibPlayer::pauseChannels() {
  for (int32_t channel = 0; channel < channelCount; ++channel) {
    if (IntArray::get(states, channel) != kChannelPlaying) continue;
    if (Player* p = playerView(ObjectArray::get(players, channel))) p->stop();
    IntArray::set(states, channel, kChannelPaused);
  }
}

// ---- the update thread
// ---------------------------------------------------------------------------

void VTLibPlayer::startUpdates() {
  if (thread) return;
  java_lang_Thread* t = newObject<java_lang_Thread>(static_cast<Object*>(this));
  if (!t) return;
  // Set before the start, because run leaves its loop as soon as this field differs from its own
  // thread.
  thread = t;
  gRunning = this;
  t->start();
}

// Does not wait: run notices the change after its current update and sleep, so one update may
// still finish after this returns.
void VTLibPlayer::stopUpdates() { thread = nullptr; }

void VTLibPlayer::run() {
  java_lang_Thread* self = java_lang_Thread::currentThread();
  while (thread != nullptr && thread == self) {
    update();
    java_lang_Thread::sleep(kUpdatePeriodMs);
  }
  VTLibPlayer* me = this;
  // Clears the pointer only if it still names this player, so another player started meanwhile
  // stays registered.
  gRunning.compare_exchange_strong(me, nullptr);
}

// Does nothing when no update thread has registered a player.
void VTLibPlayer::pauseRunning() {
  if (VTLibPlayer* p = gRunning.load()) p->pauseChannels();
}
