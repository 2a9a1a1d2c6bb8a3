// The channel player: sequences of queued commands with the queue they
// leave (the replacement rule, a full queue, unknown channels and kinds),
// and what update makes of them on the channel (load, play with its loop
// count and volume, stop, pause and resume, free with and without the
// cache, a sound that has ended, a load that a playing channel refuses).
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <functional>
#include <iterator>

#include "game/flow/SoundPlayer.h"
#include "game/flow/VTLibPlayer.h"
#include "platform/media/javax_microedition_media_Player.h"
#include "runtime/core/Array.h"
#include "runtime/lang/String.h"
#include "tests/support/game/GameTestSupport.h"
#include "tests/support/game/SoundTestSupport.h"

namespace gametest {
namespace {

using Player = javax_microedition_media_Player;
using V = VTLibPlayer;

// A command as queued: {kind, sound, a, b, c}.
using Command = std::array<int32_t, 5>;

// Four sounds: 0 and 1 of 3 s, 2 of 100 ms, 3 of 3 s and cached.
VTLibPlayer* channelPlayer() {
  // Three parallel arrays indexed by sound number: the bytes, the content type and the cached flag
  // of a sound share one index.
  ObjectArray* data = ObjectArray::newArray(4);
  ObjectArray* types = ObjectArray::newArray(4);
  BoolArray* cached = BoolArray::newArray(4);
  // The short sound is there to end within a few frames; the long ones must still be playing when
  // a case checks them.
  const int32_t lengths[] = {3000, 3000, 100, 3000};
  for (int32_t i = 0; i < 4; ++i) {
    const std::vector<uint8_t> wav = tone(lengths[i], 300 + 100 * i);
    ByteArray* bytes = ByteArray::newArray(static_cast<int32_t>(wav.size()));
    std::memcpy(bytes->elements(), wav.data(), wav.size());
    ObjectArray::set(data, i, bytes);
    ObjectArray::set(types, i, String::fromCString("audio/x-wav"));
  }
  // Only sound 3 is cached, which is what separates the two cases about free.
  BoolArray::set(cached, 3, 1);
  // The 2 is the number of channels, so 0 and 1 are valid and 2 is the first that queue refuses.
  return newObject<VTLibPlayer>(2, data, types, cached);
}

// Reads the queue in order without taking anything out, so it can be called after the steps
// without changing what they left.
std::vector<Command> queued(VTLibPlayer* p, int32_t channel = 0) {
  std::vector<Command> out;
  for (int32_t i = 0; i < p->queuedCount(channel); ++i) {
    Command c;
    // A Command has five fields and is not initialised, so kCommandInts must be 5: more would
    // write past the array, fewer would leave fields unset.
    for (int32_t f = 0; f < V::kCommandInts; ++f) c[f] = p->queuedValue(channel, i, f);
    out.push_back(c);
  }
  return out;
}

// Channel 0 after the sequence: its state, sound, loop count and volume.
struct Channel {
  int32_t state, sound, loops, volume;
  bool operator==(const Channel&) const = default;
};
// The player keeps its channels as parallel arrays, one entry per channel; this gathers the
// entries of channel 0 so that one comparison covers them.
Channel channel0(VTLibPlayer* p) {
  return {IntArray::get(p->states, 0), IntArray::get(p->sounds, 0), IntArray::get(p->loops, 0),
          IntArray::get(p->volumes, 0)};
}

using ChannelPlayerTest = GameTest;

TEST_F(ChannelPlayerTest, QueueSequences) {
  struct Case {
    const char* what;
    // The harness is passed as well because a case may have to run frames to let time go by.
    std::function<void(harness::GameHarness&, VTLibPlayer*)> steps;
    std::vector<Command> queue;  // channel 0's queue after the steps
    Channel channel;             // channel 0 after the steps
  };
  // The state of a new channel. Cases that only queue expect it unchanged, since a command acts on
  // the channel only in update.
  const Channel idle{V::kChannelFree, -1, 0, 100};
  // Expects the command to be accepted; the cases for refused commands call queue directly.
  auto q = [](VTLibPlayer* p, int32_t kind, int32_t sound, int32_t a = 0, int32_t b = 0,
              int32_t c = 0) { EXPECT_TRUE(p->queue(0, kind, sound, a, b, c)); };
  const Case cases[] = {
      {"a command waits for the update",
       [&](harness::GameHarness&, V* p) { q(p, V::kPlay, 1, 5, 2, 80); },
       {{V::kPlay, 1, 5, 2, 80}},
       idle},
      {"a stop replaces a queued stop, not the play",
       [&](harness::GameHarness&, V* p) {
         // The second stop removes the first and goes to the end, so the play now comes before the
         // stop.
         q(p, V::kStop, 0);
         q(p, V::kPlay, 1, 5);
         q(p, V::kStop, 2);
       },
       {{V::kPlay, 1, 5, 0, 0}, {V::kStop, 2, 0, 0, 0}},
       idle},
      {"a play replaces queued plays of a priority not below its own",
       [&](harness::GameHarness&, V* p) {
         // The priority is the field after the sound. The last play has 5, and the queued 5 and 7
         // are both not below it, so only sound 2 remains.
         q(p, V::kPlay, 0, 5);
         q(p, V::kPlay, 1, 7);
         q(p, V::kPlay, 2, 5);
       },
       {{V::kPlay, 2, 5, 0, 0}},
       idle},
      {"and leaves those below it",
       [&](harness::GameHarness&, V* p) {
         // The load with 4 removes the one with 6 but leaves the one with 2, and joins the queue
         // behind it.
         q(p, V::kLoad, 0, 2);
         q(p, V::kLoad, 1, 6);
         q(p, V::kLoad, 2, 4);
       },
       {{V::kLoad, 0, 2, 0, 0}, {V::kLoad, 2, 4, 0, 0}},
       idle},
      {"a full queue drops the new command",
       [&](harness::GameHarness&, V* p) {
         // The priorities rise so that no play replaces an earlier one: all seven stay and fill
         // the queue. With equal priorities each play would replace the last and the queue would
         // never fill.
         for (int32_t i = 1; i <= 7; ++i) q(p, V::kPlay, 0, i);
         EXPECT_FALSE(p->queue(0, V::kPlay, 1, 8, 0, 0));
       },
       {{V::kPlay, 0, 1, 0, 0},
        {V::kPlay, 0, 2, 0, 0},
        {V::kPlay, 0, 3, 0, 0},
        {V::kPlay, 0, 4, 0, 0},
        {V::kPlay, 0, 5, 0, 0},
        {V::kPlay, 0, 6, 0, 0},
        {V::kPlay, 0, 7, 0, 0}},
       idle},
      {"no channel 2, no command 7",
       [&](harness::GameHarness&, V* p) {
         EXPECT_FALSE(p->queue(2, V::kPlay, 0, 0, 0, 0));
         EXPECT_FALSE(p->queue(-1, V::kStop, 0, 0, 0, 0));
         EXPECT_FALSE(p->queue(0, 7, 0, 0, 0, 0));
       },
       {},
       idle},
      {"play: loop count 0 is for ever, the volume scaled by the master volume",
       [&](harness::GameHarness&, V* p) {
         // The volume becomes 80 * 50 / 100 = 40, and the loop count 0 is kept on the channel as
         // -1.
         p->masterVolume = 50;
         q(p, V::kPlay, 1, 3, 0, 80);
         p->update();
       },
       {},
       {V::kChannelPlaying, 1, -1, 40}},
      {"a load",
       [&](harness::GameHarness&, V* p) {
         // The loop count and volume stay at 0 and 100: a load does not set them.
         q(p, V::kLoad, 2, 3);
         p->update();
       },
       {},
       {V::kChannelLoaded, 2, 0, 100}},
      {"a playing channel keeps its sound for a load of a higher priority number",
       [&](harness::GameHarness&, V* p) {
         // The update in between makes the channel play before the load is queued. The load has 4
         // against the playing 3, so it is taken off the queue without effect.
         q(p, V::kPlay, 0, 3, 1, 100);
         p->update();
         q(p, V::kLoad, 1, 4);
         p->update();
       },
       {},
       {V::kChannelPlaying, 0, 1, 100}},
      {"and takes one of a lower number",
       [&](harness::GameHarness&, V* p) {
         // Here 2 is below the playing 3, so the load takes the channel. It ends loaded, not
         // playing, and keeps the loop count and volume of the old play.
         q(p, V::kPlay, 0, 3, 1, 100);
         p->update();
         q(p, V::kLoad, 1, 2);
         p->update();
       },
       {},
       {V::kChannelLoaded, 1, 1, 100}},
      {"pause, then resume",
       [&](harness::GameHarness&, V* p) {
         q(p, V::kPlay, 0, 3, 2, 90);
         p->update();
         q(p, V::kPause, 0);
         p->update();
         // Without this check in the middle, a pause and a resume that both did nothing would end
         // in the same state and pass.
         EXPECT_EQ(IntArray::get(p->states, 0), V::kChannelPaused);
         q(p, V::kResume, 0);
         p->update();
       },
       {},
       {V::kChannelPlaying, 0, 2, 90}},
      {"stop",
       [&](harness::GameHarness&, V* p) {
         // One update handles both commands in order: the loop count 2 and volume 90 show that the
         // play took effect before the stop.
         q(p, V::kPlay, 0, 3, 2, 90);
         q(p, V::kStop, 0);
         p->update();
       },
       {},
       {V::kChannelLoaded, 0, 2, 90}},
      {"a sound that has ended falls back to loaded",
       [&](harness::GameHarness& game, V* p) {
         q(p, V::kPlay, 2, 3, 1, 100);
         p->update();
         EXPECT_EQ(IntArray::get(p->states, 0), V::kChannelPlaying);
         // Six frames have to outlast the 100 ms sound, which plays once. ASSERT_TRUE leaves only
         // this lambda, so the checks after the steps still run.
         for (int i = 0; i < 6; ++i) ASSERT_TRUE(game.frame());
         p->update();
       },
       {},
       {V::kChannelLoaded, 2, 1, 100}},
      {"free closes the player of a sound that is not cached",
       [&](harness::GameHarness&, V* p) {
         q(p, V::kPlay, 1, 3, 1, 100);
         p->update();
         // Fetched before the free, which clears the channel's entry; the closed state can only be
         // read through this pointer.
         Object* player = ObjectArray::get(p->players, 0);
         q(p, V::kFree, 0);
         p->update();
         EXPECT_EQ(media::playerView(player)->getState(), Player::CLOSED);
         EXPECT_EQ(ObjectArray::get(p->players, 0), nullptr);
       },
       {},
       {V::kChannelFree, -1, 1, 100}},
      {"and keeps that of a cached one for the next load",
       [&](harness::GameHarness&, V* p) {
         q(p, V::kPlay, 3, 3, 1, 100);
         p->update();
         Object* player = ObjectArray::get(p->players, 0);
         q(p, V::kFree, 0);
         p->update();
         EXPECT_EQ(media::playerView(player)->getState(), Player::PREFETCHED);
         q(p, V::kLoad, 3, 3);
         p->update();
         // The same object must come back: a newly made player would show the same channel state.
         EXPECT_EQ(ObjectArray::get(p->players, 0), player);
       },
       {},
       {V::kChannelLoaded, 3, 1, 100}},
  };
  // Holds a reference to each case's player, one entry per case, so that earlier players stay
  // referenced while later cases run.
  ObjectArray* keep = ObjectArray::newArray(static_cast<int32_t>(std::size(cases)));
  int32_t made = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    VTLibPlayer* p = channelPlayer();
    ObjectArray::set(keep, made++, p);
    c.steps(h, p);
    EXPECT_EQ(queued(p), c.queue);
    EXPECT_EQ(channel0(p), c.channel);
    // Every case works on channel 0 only, so the other channel must stay empty and free.
    EXPECT_TRUE(queued(p, 1).empty());
    EXPECT_EQ(IntArray::get(p->states, 1), V::kChannelFree);
    // Quiets a channel that the case left playing before the next case makes its own player.
    p->pauseChannels();
  }
}

TEST_F(ChannelPlayerTest, TheUpdateThreadDrainsTheQueuesUntilItIsStopped) {
  VTLibPlayer* p = channelPlayer();
  p->startUpdates();
  ASSERT_NE(p->thread, nullptr);
  // Nothing in this test calls update, so only the thread can bring this command to the channel.
  EXPECT_TRUE(p->queue(1, V::kPlay, 0, 1, 1, 100));
  frames(2);  // the thread runs while the frames sleep
  EXPECT_EQ(IntArray::get(p->states, 1), V::kChannelPlaying);
  // cGame::pause pauses the channels of the player whose thread runs.
  cGame::pause();
  EXPECT_EQ(IntArray::get(p->states, 1), V::kChannelPaused);
  cGame::resume(cGame::instance);
  p->stopUpdates();
  // Gives the thread time to finish before the next command is queued; otherwise it might still
  // take that command.
  frames(2);
  EXPECT_TRUE(p->queue(1, V::kResume, 0, 0, 0, 0));
  frames(2);
  EXPECT_EQ(p->queuedCount(1), 1) << "no thread drains it any more";
}

}  // namespace
}  // namespace gametest
