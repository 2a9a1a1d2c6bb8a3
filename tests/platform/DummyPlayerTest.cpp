// The dummy player, and the vendor's audio clip over the Manager's players.
#include <gtest/gtest.h>

#include <string>

#include "platform/media/DummyPlayer.h"
#include "platform/media/SoundPlayerWAVE.h"
#include "platform/media/com_samsung_util_AudioClip.h"
#include "tests/support/platform/MediaTestSupport.h"

namespace {

using namespace media_test;

// Checks two kinds of sound object through the same fixture helpers: the player made for data of
// no known format, and a clip object that drives a player it holds. A test makes the object, calls
// it, then compares the player's state number or answers. Errors are raised as pending exceptions,
// not C++ ones, so the tests collect them with takePending, where -1 means none, or
// takePendingMessage. The clip tests reach through the clip's player field to see what each call
// did to the player beneath.
class DummyPlayerTest : public MediaTest {};

// Only the last operation decides the state: "ptr" ends in realize and gives 200 although stop had
// just set 300, and "cs" reaches 400 even after a close.
TEST_F(DummyPlayerTest, EveryOperationSetsItsStateFromAnyState) {
  // r realize, p prefetch, s start, t stop, d deallocate, c close.
  struct Case {
    const char* ops;
    int32_t state;
  } cases[] = {{"", 100},  {"s", 400},   {"st", 300}, {"cs", 400}, {"d", 200},
               {"sc", 0},  {"ptr", 200}, {"tp", 300}, {"ssd", 200}};
  for (const Case& c : cases) {
    // A fresh player for each case, so the empty string shows the initial state, 100.
    Player* p = view(create({1, 2, 3}, nullptr));
    ASSERT_NE(p, nullptr);
    for (const char* op = c.ops; *op; ++op) {
      switch (*op) {
        case 'r': p->realize(); break;
        case 'p': p->prefetch(); break;
        case 's': p->start(); break;
        case 't': p->stop(); break;
        case 'd': p->deallocate(); break;
        case 'c': p->close(); break;
      }
    }
    EXPECT_EQ(p->getState(), c.state) << c.ops;
  }
}

TEST_F(DummyPlayerTest, AnswersOfThePlayerAndItsControls) {
  // The requested type does not survive: with no data the player answers audio/dummy below.
  Object* o = create({}, "audio/x-wav");
  Player* p = view(o);
  ASSERT_NE(p, nullptr);
  p->setLoopCount(5);
  EXPECT_EQ(p->setMediaTime(10), -1);
  EXPECT_EQ(p->getMediaTime(), -1);
  EXPECT_EQ(p->getDuration(), -1);
  EXPECT_EQ(text(p->getContentType()), "audio/dummy");
  VolumeControl* v = control<VolumeControl>(o);
  EXPECT_EQ(v->getLevel(), -1);
  EXPECT_FALSE(v->isMuted());
  // Setters answer without storing anything: the level stays -1 and the mute stays off.
  EXPECT_EQ(v->setLevel(50), 0);
  v->setMute(true);
  EXPECT_FALSE(v->isMuted());
  TempoControl* t = control<TempoControl>(o);
  RateControl* r = control<RateControl>(o);
  EXPECT_EQ(r->getMinRate(), 0);
  EXPECT_EQ(r->getMaxRate(), 0);
  EXPECT_EQ(r->getRate(), 0);
  EXPECT_EQ(r->setRate(100000), 0);
  EXPECT_EQ(t->setTempo(100000), -1);
  EXPECT_EQ(t->getTempo(), -1);
  // Covers the whole sequence above, including setLoopCount, which has no result to compare.
  EXPECT_EQ(takePending(), -1);
}

// ---- the audio clip --------------------------------------------------------------------

class AudioClipTest : public MediaTest {
 protected:
  com_samsung_util_AudioClip* clip(int32_t type, const Bytes& data, int32_t offset, int32_t length) {
    return newObject<com_samsung_util_AudioClip>(type, byteArray(data), offset, length);
  }
  const Bytes wav_ = wavFile(1, 16, 22050, tone16(2205, 1, 22050));
};

TEST_F(AudioClipTest, TheTypeChoosesTheContentTypeOfItsPlayer) {
  // The test's constant strings: 3 audio/x-wav, 290 audio/midi, 291 audio/amr.
  struct Case {
    int32_t type;
    const char* contentType;
  } cases[] = {{3, "audio/x-wav"}, {1, "audio/midi"}, {2, "audio/amr"}};
  // The bytes are the same WAV file in each case, so only the type number can make the content
  // type differ.
  for (const Case& c : cases) {
    com_samsung_util_AudioClip* a = clip(c.type, wav_, 0, int32_t(wav_.size()));
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(takePending(), -1);
    Player* p = view(a->player);
    ASSERT_NE(p, nullptr) << c.type;
    p->realize();
    EXPECT_EQ(text(p->getContentType()), c.contentType);
  }
  EXPECT_TRUE(com_samsung_util_AudioClip::isSupported());
}

TEST_F(AudioClipTest, BadTypesLoopsAndVolumesRaiseWithTheirValue) {
  // 4 and 0 lie just outside the accepted types 1 to 3.
  clip(4, wav_, 0, int32_t(wav_.size()));
  EXPECT_EQ(takePending(), cid::java_lang_IllegalArgumentException);
  clip(0, wav_, 0, int32_t(wav_.size()));
  EXPECT_EQ(takePendingMessage(), "bad type 0");

  com_samsung_util_AudioClip* a = clip(3, wav_, 0, int32_t(wav_.size()));
  struct Case {
    int32_t loop, volume;
    // The pair -1, 9 is bad twice and reports the loop, so the loop is checked before the volume.
    // 256 and 6 are one past the largest accepted values, 255 and 5.
    const char* message;
  } cases[] = {{256, 3, "bad loop 256"}, {-1, 9, "bad loop -1"}, {2, 6, "bad volume 6"},
               {0, -1, "bad volume -1"}};
  for (const Case& c : cases) {
    a->play(c.loop, c.volume);
    EXPECT_EQ(takePendingMessage(), c.message);
    EXPECT_EQ(view(a->player)->getState(), Player::UNREALIZED);  // nothing started
  }
}

// Loops 0 and 1 both leave dwLoops at 0, since a single pass needs no repeat; 3 is handed on as 3.
TEST_F(AudioClipTest, PlayGivesALoopAboveOneToThePlayerAndStartsIt) {
  // A part of the bytes: the WAV file from offset 5.
  Bytes padded(5, 0xEE);
  padded.insert(padded.end(), wav_.begin(), wav_.end());
  struct Case {
    int32_t loop;
    int32_t volume;
    DWORD loops;  // the header's, after start
  } cases[] = {{1, 5, 0}, {0, 0, 0}, {3, 0, 3}, {255, 2, 255}};
  for (const Case& c : cases) {
    com_samsung_util_AudioClip* a = clip(3, padded, 5, int32_t(wav_.size()));
    auto* p = dynamic_cast<SoundPlayerWAVE*>(a->player);
    ASSERT_NE(p, nullptr);
    a->play(c.loop, c.volume);
    EXPECT_EQ(takePending(), -1);
    EXPECT_EQ(p->getState(), Player::STARTED) << c.loop;
    EXPECT_EQ(p->waveHeader.dwLoops, c.loops) << c.loop;
    a->pause();
    // Pause and stop end in the same state; resume starts the player again from there.
    EXPECT_EQ(p->getState(), Player::PREFETCHED);
    a->resume();
    EXPECT_EQ(p->getState(), Player::STARTED);
    a->stop();
    EXPECT_EQ(p->getState(), Player::PREFETCHED);
  }
}

TEST_F(AudioClipTest, AClipByFileNameHasNoPlayerAndDoesNothing) {
  auto* a = newObject<com_samsung_util_AudioClip>(3, str("sound.wav"));
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->player, nullptr);
  // Both arguments are in range, so the missing player is the only thing that could go wrong here.
  a->play(2, 3);
  a->pause();
  a->resume();
  a->stop();
  EXPECT_EQ(takePending(), -1);
}

}  // namespace
