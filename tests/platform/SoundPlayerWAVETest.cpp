// The WAV player on the wave-out device, on the virtual clock: the header
// and its arithmetic, the state machine, loops and the done callback, the
// volume and rate controls, the media time, and files that do not play.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "platform/media/SoundPlayerWAVE.h"
#include "platform/media/WavFile.h"
#include "tests/support/platform/MediaTestSupport.h"
#include "wince/waveout.h"

namespace {

using namespace media_test;
using wince::audio::kStepMs;

constexpr uint32_t kRate = 22050;
constexpr size_t kHalfSecond = kRate / 2;  // frames

// ---- the header and the player's arithmetic ------------------------------------------

TEST(WavFile, HeaderFieldsAndTheDataLengthCappedByTheBytesThatFollow) {
  struct Case {
    size_t pcm;
    std::optional<uint32_t> declared;
    uint32_t expected;
  } cases[] = {{1000, std::nullopt, 1000}, {1000, 1000000, 1000}, {1000, 10, 10}, {0, 500, 0},
               {7, 0xFFFFFFFFu, 7}};
  for (const Case& c : cases) {
    Bytes file = wavFile(2, 16, 44100, Bytes(c.pcm, 0x55), c.declared);
    media::wav::Header h;
    ASSERT_TRUE(media::wav::parseHeader(file.data(), file.size(), &h));
    EXPECT_EQ(h.pcmLength, c.expected) << c.pcm;
    EXPECT_EQ(h.declaredLength, c.declared ? *c.declared : c.pcm);
    EXPECT_EQ(h.format.wFormatTag, 1);
    EXPECT_EQ(h.format.nChannels, 2);
    EXPECT_EQ(h.format.nSamplesPerSec, 44100u);
    EXPECT_EQ(h.format.nAvgBytesPerSec, 176400u);
    EXPECT_EQ(h.format.nBlockAlign, 4);
    EXPECT_EQ(h.format.wBitsPerSample, 16);
    EXPECT_EQ(h.format.cbSize, 0);
  }
  Bytes file = wavFile(1, 16, kRate, {});
  media::wav::Header h;
  EXPECT_FALSE(media::wav::parseHeader(file.data(), 43, &h));
  file[3] = 'X';
  EXPECT_FALSE(media::wav::parseHeader(file.data(), file.size(), &h));
}

// The reported duration divides the whole file (header included) by the
// bytes per millisecond of one channel.
TEST(WavFile, DurationCountsTheHeaderAndIgnoresTheChannels) {
  struct Case {
    uint16_t channels, bits;
    uint32_t rate, fileLength;
    int64_t expected;  // -1: none
  } cases[] = {
      {1, 16, 22050, 44144, 1003000},  // 44144 / 44 ms
      {2, 16, 22050, 44144, 1003000},  // twice the bytes a second, same answer
      {1, 8, 11025, 11069, 1006000},   // 11 bytes a millisecond
      {2, 16, 44100, 176444, 2005000},
      {1, 16, 8000, 16044, 1002000},
      {1, 16, 999, 16044, -1},  // 0 bytes a millisecond: left as it was
      {1, 4, 1999, 100, -1},
  };
  for (const Case& c : cases) {
    WAVEFORMATEX f{};
    f.nChannels = c.channels;
    f.wBitsPerSample = c.bits;
    f.nSamplesPerSec = c.rate;
    int64_t d = -1;
    EXPECT_EQ(media::wav::durationOf(f, c.fileLength, &d), c.expected >= 0) << c.rate;
    EXPECT_EQ(d, c.expected) << c.rate << " " << c.bits;
  }
}

TEST(WavFile, MediaTimeWrapsAfterTwoToTheThirtyTwoMicroseconds) {
  struct Case {
    uint32_t ms;
    int64_t expected;
  } cases[] = {{0, 0},
               {1, 1000},
               {4294967, 4294967000},
               {4294968, 704},
               {0xFFFFFFFFu, 4294966296}};
  for (const Case& c : cases) EXPECT_EQ(media::wav::mediaTimeOf(c.ms), c.expected) << c.ms;
}

TEST(WavFile, RatesAndVolumeWords) {
  struct Rate {
    DWORD fixed;
    int32_t clamped, unclamped;
  } rates[] = {{0x10000, 100000, 100000}, {0x8000, 50000, 50000},  {0x4000, 50000, 25000},
               {0x18000, 150000, 150000}, {0x20000, 200000, 200000}, {0x40000, 200000, 400000},
               {0x10001, 100001, 100001}};
  for (const Rate& r : rates) {
    EXPECT_EQ(media::wav::rateOf(r.fixed), r.clamped) << r.fixed;
    EXPECT_EQ(media::wav::unclampedRateOf(r.fixed), r.unclamped) << r.fixed;
  }
  struct Fixed {
    int32_t rate;
    DWORD fixed;
  } fixeds[] = {{100000, 0x10000}, {150000, 0x18000}, {300000, 0x20000}, {10000, 0x8000},
                {0, 0x8000},       {123456, 80908}};
  for (const Fixed& f : fixeds) EXPECT_EQ(media::wav::fixedOf(f.rate), f.fixed) << f.rate;
  // The level goes to both halves of the word: the device plays the low one.
  EXPECT_EQ(media::wav::volumeWordOf(100), 0xFFFFFFFFu);
  EXPECT_EQ(media::wav::volumeWordOf(50), 0x7FFF7FFFu);
  EXPECT_EQ(media::wav::volumeWordOf(0), 0u);
  EXPECT_EQ(media::wav::levelOf(0x0000FFFF), 100);
  EXPECT_EQ(media::wav::levelOf(0xFFFF7FFF), 49);
  EXPECT_EQ(media::wav::levelOf(0xFFFF0000), 0);
}

// ---- the player --------------------------------------------------------------------

class WavPlayerTest : public MediaTest {
 protected:
  // A WAV player over `frames` of a mono 16-bit 22050 Hz tone.
  SoundPlayerWAVE* wave(size_t frames = kHalfSecond, std::optional<uint32_t> declared = std::nullopt) {
    return wavePlayer(create(wavFile(1, 16, kRate, tone16(frames, 1, kRate), declared), "audio/x-wav"));
  }
  static SoundPlayerWAVE* wavePlayer(Object* o) {
    auto* p = dynamic_cast<SoundPlayerWAVE*>(o);
    EXPECT_NE(p, nullptr);
    return p;
  }
  // Sleeps until the player is no longer STARTED (bounded); the clock time
  // it took.
  static DWORD playOut(SoundPlayerWAVE* p, DWORD limitMs = 10000) {
    const DWORD start = GetTickCount();
    while (p->getState() == Player::STARTED && GetTickCount() - start < limitMs) Sleep(1);
    return GetTickCount() - start;
  }
  // Runs `body` with the WAV sink; the frames it wrote.
  size_t recordFrames(const std::function<void()>& body) {
    const std::string path = folder_.path() + "/out.wav";
    useSink("wav:" + path);
    body();
    useSink("null");
    const Bytes out = readFile(path);
    return out.size() < 44 ? 0 : (out.size() - 44) / 4;
  }
};

TEST_F(WavPlayerTest, StatesFollowTheOperationsFromEveryStateTheyMeet) {
  // r realize, p prefetch, s start, t stop, d deallocate, c close, m mute,
  // u unmute: the state after each operation.
  struct Case {
    const char* ops;
    std::vector<int32_t> states;
  } cases[] = {
      {"r", {200}},
      {"p", {300}},
      {"s", {400}},
      {"st", {400, 300}},
      {"pt", {300, 300}},  // stop outside STARTED does nothing
      {"ss", {400, 400}},  // start in STARTED does nothing
      {"d", {100}},
      {"rd", {200, 200}},
      {"pd", {300, 200}},
      {"sd", {400, 400}},
      {"stds", {400, 300, 200, 400}},
      {"rr", {200, 200}},
      {"cc", {0, 0}},
      {"sc", {400, 0}},
      {"csrp", {0, 0, 0, 0}},  // a closed player never leaves CLOSED
      {"ms", {100, 300}},      // a muted player does not start
      {"msus", {100, 300, 300, 400}},
  };
  for (const Case& c : cases) {
    SoundPlayerWAVE* p = wave();
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->getState(), Player::UNREALIZED);
    for (size_t i = 0; c.ops[i]; ++i) {
      switch (c.ops[i]) {
        case 'r': p->realize(); break;
        case 'p': p->prefetch(); break;
        case 's': p->start(); break;
        case 't': p->stop(); break;
        case 'd': p->deallocate(); break;
        case 'c': p->close(); break;
        case 'm': p->setMute(true); break;
        case 'u': p->setMute(false); break;
      }
      EXPECT_EQ(p->getState(), c.states[i]) << c.ops << " at " << i;
    }
    p->close();
  }
}

TEST_F(WavPlayerTest, ContentTypeDurationAndMediaTimeRaiseWhereTheStateForbids) {
  SoundPlayerWAVE* p = wave();
  EXPECT_EQ(p->getContentType(), nullptr);
  EXPECT_EQ(takePending(), cid::java_lang_IllegalStateException);
  EXPECT_EQ(p->getDuration(), 0);  // not read yet
  EXPECT_EQ(takePending(), -1);
  EXPECT_EQ(p->getMediaTime(), -1);  // no device yet
  EXPECT_EQ(takePending(), -1);
  p->realize();
  EXPECT_EQ(text(p->getContentType()), "audio/x-wav");
  EXPECT_EQ(p->getDuration(), (44 + 2 * kHalfSecond) / 44 * 1000);
  EXPECT_EQ(takePending(), -1);
  p->close();
  for (auto call : {+[](SoundPlayerWAVE* q) { q->getContentType(); },
                    +[](SoundPlayerWAVE* q) { q->getDuration(); },
                    +[](SoundPlayerWAVE* q) { q->getMediaTime(); }}) {
    call(p);
    EXPECT_EQ(takePending(), cid::java_lang_IllegalStateException);
  }
}

TEST_F(WavPlayerTest, TheLoopCountStoredBeforeRealizeIsTheHeadersLoopCount) {
  struct Case {
    std::vector<int32_t> before;
    DWORD loops;
  } cases[] = {{{}, 0}, {{-1}, 0x7FFFFFFF}, {{0}, 1}, {{1}, 1}, {{5}, 5}, {{5, -7}, 0x7FFFFFFF}};
  for (const Case& c : cases) {
    SoundPlayerWAVE* p = wave();
    for (int32_t n : c.before) p->setLoopCount(n);
    p->realize();
    EXPECT_EQ(p->waveHeader.dwLoops, c.loops);
    EXPECT_EQ(p->waveHeader.dwFlags & (WHDR_BEGINLOOP | WHDR_ENDLOOP), WHDR_BEGINLOOP | WHDR_ENDLOOP);
    p->setLoopCount(9);  // after realize: no effect on this sound
    p->prefetch();
    EXPECT_EQ(p->waveHeader.dwLoops, c.loops);
    p->close();
  }
}

// The done callback ends the sound once its PCM has played loops times:
// 0.5 s of 22050 Hz mono, twice.
TEST_F(WavPlayerTest, TheSoundIsDoneWhenItsDataHasPlayedItsLoopsAndCanStartAgain) {
  SoundPlayerWAVE* p = wave();
  p->setLoopCount(2);
  DWORD took = 0;
  const size_t frames = recordFrames([&] {
    p->start();
    EXPECT_EQ(p->getState(), Player::STARTED);
    Sleep(990);
    EXPECT_EQ(p->getState(), Player::STARTED);
    took = 990 + playOut(p);
  });
  EXPECT_EQ(p->getState(), Player::PREFETCHED);
  EXPECT_GE(took, 1000u);
  EXPECT_LE(took, 1000u + 2 * kStepMs);
  EXPECT_NEAR(double(frames), 44100.0, double(wince::audio::kStepFrames));
  // Played out, it starts again from the beginning.
  p->start();
  EXPECT_EQ(p->getState(), Player::STARTED);
  EXPECT_NEAR(double(playOut(p)), 1000.0, 2.0 * kStepMs);
  EXPECT_EQ(p->getState(), Player::PREFETCHED);
}

TEST_F(WavPlayerTest, NothingMovesTheStateAfterClose) {
  SoundPlayerWAVE* p = wave(4 * kRate);  // 4 s
  size_t frames = recordFrames([&] {
    p->start();
    Sleep(100);
    p->close();
    EXPECT_EQ(p->getState(), Player::CLOSED);
    Sleep(5000);
  });
  EXPECT_EQ(p->getState(), Player::CLOSED);
  EXPECT_LE(frames, size_t(0.1 * 44100) + 2 * wince::audio::kStepFrames);
  p->close();
  EXPECT_EQ(p->getState(), Player::CLOSED);
}

TEST_F(WavPlayerTest, StopEndsTheSoundAtOnceAndAStartPlaysItFromTheBeginning) {
  SoundPlayerWAVE* p = wave();
  p->start();
  Sleep(300);
  EXPECT_NEAR(double(p->getMediaTime()), 300000.0, 2000.0 * kStepMs);
  p->stop();
  EXPECT_EQ(p->getState(), Player::PREFETCHED);
  EXPECT_EQ(p->getMediaTime(), 0);  // the device was reset
  p->start();
  EXPECT_NEAR(double(playOut(p)), 500.0, 2.0 * kStepMs);
}

TEST_F(WavPlayerTest, SetMediaTimeOnlyRestartsTheDevice) {
  SoundPlayerWAVE* p = wave();
  p->start();
  {
    rt::LogCapture log;
    EXPECT_EQ(p->setMediaTime(5), 5);
    EXPECT_NE(log.text().find("WARNING: setMediaTime(long64 now) not implemented for now > 0\n"),
              std::string::npos);
  }
  EXPECT_EQ(p->setMediaTime(0), 0);
  EXPECT_EQ(p->setMediaTime(-7), -7);
  EXPECT_EQ(p->getState(), Player::STARTED);
}

// The declared data length of a file never reaches past its bytes.
TEST_F(WavPlayerTest, ADataLengthLongerThanTheFilePlaysWhatTheFileHolds) {
  SoundPlayerWAVE* p = wave(kHalfSecond, 1000000);
  p->realize();
  EXPECT_EQ(p->m_pcmDataLength, int32_t(2 * kHalfSecond));
  EXPECT_EQ(p->waveHeader.dwBufferLength, 2 * kHalfSecond);
  p->start();
  EXPECT_NEAR(double(playOut(p)), 500.0, 2.0 * kStepMs);
}

TEST_F(WavPlayerTest, FilesThatDoNotPlayLeaveThePlayerUnrealized) {
  Bytes good = wavFile(1, 16, kRate, tone16(100, 1, kRate));
  Bytes riffx = good;
  riffx[3] = 'X';
  struct Case {
    const char* name;
    Bytes file;
    const char* log;  // a line realize logs, or ""
  } cases[] = {
      {"not RIFF", riffx, ""},
      {"short header", Bytes(good.begin(), good.begin() + 43), ""},
      {"no data", wavFile(1, 16, kRate, {}),
       "SoundPlayerWAVE::readSoundFilePcmData(): m_pcmDataLength <= 0\n"},
      {"header only", Bytes(good.begin(), good.begin() + 44),
       "SoundPlayerWAVE::realize(): readSoundFilePcmData returned -1.\n"},
      {"three channels", wavFile(3, 16, kRate, Bytes(600, 0)), "is not played"},
      {"24 bits", wavFile(1, 24, kRate, Bytes(600, 0)), "is not played"},
      {"1 Hz", wavFile(1, 16, 1, Bytes(600, 0)), "is not played"},
  };
  for (const Case& c : cases) {
    SoundPlayerWAVE* p = wavePlayer(create(c.file, "audio/x-wav"));
    ASSERT_NE(p, nullptr) << c.name;
    rt::LogCapture log;
    p->realize();
    p->start();
    EXPECT_EQ(p->getState(), Player::UNREALIZED) << c.name;
    p->realize();  // a second try gets no further
    EXPECT_EQ(p->getState(), Player::UNREALIZED) << c.name;
    EXPECT_NE(log.text().find(c.log), std::string::npos) << c.name << ": " << log.text();
    p->close();
    EXPECT_EQ(p->getState(), Player::CLOSED);
  }
}

// ---- volume and rate ---------------------------------------------------------------------

TEST_F(WavPlayerTest, SetLevelClampsAnswersTheOldLevelAndSetsBothHalvesOfTheDeviceWord) {
  SoundPlayerWAVE* p = wave();
  EXPECT_EQ(p->setLevel(30), 100);  // before realize: only stored
  EXPECT_EQ(p->getLevel(), 30);
  p->prefetch();
  EXPECT_EQ(p->getLevel(), 100);  // prefetch reads the device's level
  VolumeControl* v = control<VolumeControl>(p);
  ASSERT_NE(v, nullptr);
  struct Case {
    int32_t level, answer, stored;
    DWORD word;
  } cases[] = {{50, 100, 50, 0x7FFF7FFF}, {150, 50, 100, 0xFFFFFFFF}, {-3, 100, 0, 0},
               {1, 0, 1, 0x028F028F}};
  for (const Case& c : cases) {
    EXPECT_EQ(v->setLevel(c.level), c.answer) << c.level;
    EXPECT_EQ(v->getLevel(), c.stored);
    DWORD word = 0;
    ASSERT_EQ(waveOutGetVolume(p->device, &word), MMSYSERR_NOERROR);
    EXPECT_EQ(word, c.word) << c.level;
  }
  v->setMute(true);  // the flag only
  EXPECT_TRUE(v->isMuted());
  DWORD word = 0;
  waveOutGetVolume(p->device, &word);
  EXPECT_EQ(word, 0x028F028Fu);
}

TEST_F(WavPlayerTest, RatesAreClampedAndSetRateAnswersTheRateBefore) {
  SoundPlayerWAVE* p = wave();
  RateControl* rate = control<RateControl>(p);
  TempoControl* tempo = control<TempoControl>(p);
  ASSERT_NE(rate, nullptr);
  ASSERT_NE(tempo, nullptr);
  EXPECT_EQ(rate->getRate(), -1);  // no device yet
  EXPECT_EQ(rate->setRate(100000), -1);
  EXPECT_EQ(rate->getMinRate(), 50000);
  EXPECT_EQ(rate->getMaxRate(), 200000);
  p->realize();
  struct Case {
    int32_t rate, answer, after;
    DWORD fixed;
  } cases[] = {{150000, 100000, 150000, 0x18000}, {300000, 150000, 200000, 0x20000},
               {10000, 200000, 50000, 0x8000},    {-1, -1, 50000, 0x8000},
               {100000, 50000, 100000, 0x10000}};
  for (const Case& c : cases) {
    EXPECT_EQ(rate->setRate(c.rate), c.answer) << c.rate;
    EXPECT_EQ(rate->getRate(), c.after) << c.rate;
    DWORD fixed = 0;
    ASSERT_EQ(waveOutGetPlaybackRate(p->device, &fixed), MMSYSERR_NOERROR);
    EXPECT_EQ(fixed, c.fixed) << c.rate;
  }
  // A rate set on the device outside the range: read clamped, answered as it was.
  ASSERT_EQ(waveOutSetPlaybackRate(p->device, 0x40000), MMSYSERR_NOERROR);
  EXPECT_EQ(tempo->getTempo(), 200000);
  EXPECT_EQ(tempo->setTempo(200000), 400000);
  EXPECT_EQ(tempo->getRate(), 200000);
  // Twice as fast: half a second of sound plays in a quarter.
  p->start();
  EXPECT_NEAR(double(playOut(p)), 250.0, 2.0 * kStepMs);
}

// ---- through SDL ----------------------------------------------------------------------------

// On SDL's dummy audio driver and the real clock: a short sound plays to its
// end through the sdl sink.
TEST_F(WavPlayerTest, ASoundPlaysToItsEndThroughTheSdlSink) {
  ScopedEnv env;
  env.set("SDL_AUDIODRIVER", "dummy").set("KM_AUDIO_SINK", "sdl").reload();
  wince::clock::useVirtual(false);
  useSink(wince::settings().audioSink);
  if (wince::audio::sinkName() != "sdl") {
    useSink("null");
    wince::clock::useVirtual(true);
    GTEST_SKIP() << "SDL audio does not open here";
  }
  SoundPlayerWAVE* p = wave(kRate / 10);  // 100 ms
  p->start();
  EXPECT_EQ(p->getState(), Player::STARTED);
  playOut(p, 10000);
  EXPECT_EQ(p->getState(), Player::PREFETCHED);
  p->close();
  useSink("null");
  wince::clock::useVirtual(true);
}

}  // namespace
