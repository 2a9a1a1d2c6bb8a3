// The wave-out device on the virtual clock: buffers played to their done
// callbacks, loops, two formats mixed, volumes, playback rate, positions,
// pause, reset and close, as the WAV sink records them; and one buffer
// through SDL's dummy audio driver.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/wince/scoped_env.h"
#include "wince/audio.h"
#include "wince/host.h"
#include "wince/waveout.h"
#include "wince/win32.h"

namespace {

using wince::audio::kOutputRate;
using wince::audio::kStepMs;

WAVEFORMATEX pcm(WORD channels, WORD bits, DWORD rate) {
  WAVEFORMATEX f{};
  f.wFormatTag = WAVE_FORMAT_PCM;
  f.nChannels = channels;
  f.nSamplesPerSec = rate;
  f.nBlockAlign = static_cast<WORD>(channels * bits / 8);
  f.nAvgBytesPerSec = rate * f.nBlockAlign;
  f.wBitsPerSample = bits;
  return f;
}

// PCM bytes and their header. Not movable: the header points at the bytes.
struct Buffer {
  std::vector<uint8_t> bytes;
  WAVEHDR hdr{};

  explicit Buffer(std::vector<uint8_t> b, DWORD flags = 0, DWORD loops = 0) : bytes(std::move(b)) {
    hdr.lpData = reinterpret_cast<LPSTR>(bytes.data());
    hdr.dwBufferLength = static_cast<DWORD>(bytes.size());
    hdr.dwFlags = flags;
    hdr.dwLoops = loops;
  }
  Buffer(const Buffer&) = delete;
  Buffer& operator=(const Buffer&) = delete;
};

// 16-bit frames: sample(i, channel).
std::vector<uint8_t> pcm16(size_t frames, int channels, const std::function<int16_t(size_t, int)>& sample) {
  std::vector<uint8_t> out;
  for (size_t i = 0; i < frames; i++)
    for (int c = 0; c < channels; c++) {
      auto v = static_cast<uint16_t>(sample(i, c));
      out.push_back(static_cast<uint8_t>(v));
      out.push_back(static_cast<uint8_t>(v >> 8));
    }
  return out;
}

// A recognisable left channel, even numbers so that midpoints are whole: frame
// i is 2 (i mod 4000) - 3000; the right channel is its negative.
int16_t ramp(size_t i, int c) {
  auto v = static_cast<int16_t>(2 * static_cast<int>(i % 4000) - 3000);
  return c == 0 ? v : static_cast<int16_t>(-v);
}

// What the callbacks saw.
struct Probe {
  std::mutex mutex;
  std::vector<WAVEHDR*> done;
  std::vector<DWORD> doneThreads;
  std::vector<DWORD> doneTicks;
  int opens = 0, closes = 0;
  DWORD openThread = 0, closeThread = 0;
  HANDLE event = CreateEventW(nullptr, FALSE, FALSE, nullptr);
  // Runs inside each WOM_DONE callback, if set.
  std::function<void(HWAVEOUT, WAVEHDR*)> onDone;

  ~Probe() { CloseHandle(event); }

  static void callback(HWAVEOUT hwo, UINT message, DWORD_PTR instance, DWORD_PTR param1,
                       DWORD_PTR) {
    auto* p = reinterpret_cast<Probe*>(instance);
    auto* hdr = reinterpret_cast<WAVEHDR*>(param1);
    {
      std::lock_guard<std::mutex> lk(p->mutex);
      if (message == WOM_OPEN) {
        p->opens++;
        p->openThread = GetCurrentThreadId();
      } else if (message == WOM_CLOSE) {
        p->closes++;
        p->closeThread = GetCurrentThreadId();
      } else if (message == WOM_DONE) {
        EXPECT_TRUE(hdr->dwFlags & WHDR_DONE);
        EXPECT_FALSE(hdr->dwFlags & WHDR_INQUEUE);
        p->done.push_back(hdr);
        p->doneThreads.push_back(GetCurrentThreadId());
        p->doneTicks.push_back(GetTickCount());
      }
    }
    if (message == WOM_DONE && p->onDone) p->onDone(hwo, hdr);
    SetEvent(p->event);
  }

  size_t doneCount() {
    std::lock_guard<std::mutex> lk(mutex);
    return done.size();
  }
  // Waits (on the clock) until `count` headers are done; false after `ms`
  // milliseconds without a callback.
  bool waitDone(size_t count, DWORD ms = 60000) {
    while (doneCount() < count)
      if (WaitForSingleObject(event, ms) != WAIT_OBJECT_0) return false;
    return true;
  }
};

HWAVEOUT open(const WAVEFORMATEX& f, Probe& p) {
  HWAVEOUT h = nullptr;
  EXPECT_EQ(waveOutOpen(&h, 0, &f, reinterpret_cast<DWORD_PTR>(&Probe::callback),
                        reinterpret_cast<DWORD_PTR>(&p), CALLBACK_FUNCTION),
            MMSYSERR_NOERROR);
  return h;
}

void play(HWAVEOUT h, Buffer& b) {
  EXPECT_EQ(waveOutPrepareHeader(h, &b.hdr, sizeof b.hdr), MMSYSERR_NOERROR);
  EXPECT_EQ(waveOutWrite(h, &b.hdr, sizeof b.hdr), MMSYSERR_NOERROR);
}

void closeAll(HWAVEOUT h, std::initializer_list<Buffer*> buffers) {
  for (Buffer* b : buffers) EXPECT_EQ(waveOutUnprepareHeader(h, &b->hdr, sizeof b->hdr), MMSYSERR_NOERROR);
  EXPECT_EQ(waveOutClose(h), MMSYSERR_NOERROR);
}

DWORD positionIn(HWAVEOUT h, UINT type, UINT* answeredIn = nullptr) {
  MMTIME t{};
  t.wType = type;
  EXPECT_EQ(waveOutGetPosition(h, &t, sizeof t), MMSYSERR_NOERROR);
  if (answeredIn) *answeredIn = t.wType;
  return t.u.ms;  // every member of the union is this one DWORD
}

size_t outputFrames(double seconds) { return static_cast<size_t>(seconds * kOutputRate + 0.5); }

// On the virtual clock with this thread known to it (so time stands still
// while the test works), the null sink, and a folder for recordings.
class WaveOutTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(wince::clock::isVirtual());
    Sleep(0);
    ASSERT_FALSE(folder_.path().empty());
    useSink("null");
  }
  void TearDown() override {
    useSink("null");
    waveOutSetVolume(nullptr, 0xFFFFFFFF);
  }

  static void useSink(const std::string& setting) {
    wince::audio::configure(wince::audio::parseSinkSetting(setting));
  }
  // Runs `body` with the WAV sink and answers the interleaved samples it wrote.
  std::vector<int16_t> record(const std::function<void()>& body) {
    std::string wav = folder_.path() + "/out" + std::to_string(recordings_++) + ".wav";
    useSink("wav:" + wav);
    body();
    useSink("null");  // closes the file
    std::ifstream in(wav, std::ios::binary);
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_GE(bytes.size(), 44u);
    if (bytes.size() < 44) return {};
    EXPECT_EQ(std::memcmp(bytes.data(), "RIFF", 4), 0);
    uint32_t data = bytes[40] | bytes[41] << 8 | bytes[42] << 16 | uint32_t(bytes[43]) << 24;
    EXPECT_EQ(data, bytes.size() - 44);
    std::vector<int16_t> s((bytes.size() - 44) / 2);
    std::memcpy(s.data(), bytes.data() + 44, s.size() * 2);
    return s;
  }

  TempFolder folder_;
  int recordings_ = 0;
};

// ---- the device -------------------------------------------------------------------

TEST_F(WaveOutTest, OneDeviceWithAVolumeForBothChannelsAndAPlaybackRate) {
  EXPECT_EQ(waveOutGetNumDevs(), 1u);
  for (UINT_PTR id : {UINT_PTR{0}, UINT_PTR{WAVE_MAPPER}}) {
    WAVEOUTCAPS caps{};
    ASSERT_EQ(waveOutGetDevCaps(id, &caps, sizeof caps), MMSYSERR_NOERROR);
    EXPECT_TRUE(caps.dwSupport & WAVECAPS_VOLUME);
    EXPECT_FALSE(caps.dwSupport & WAVECAPS_LRVOLUME);
    EXPECT_TRUE(caps.dwSupport & WAVECAPS_PLAYBACKRATE);
    EXPECT_EQ(caps.wChannels, 2);
    EXPECT_TRUE(caps.dwFormats & WAVE_FORMAT_1M08);
    EXPECT_TRUE(caps.dwFormats & WAVE_FORMAT_4S16);
    EXPECT_NE(caps.szPname[0], 0);
  }
  WAVEOUTCAPS caps{};
  EXPECT_EQ(waveOutGetDevCaps(1, &caps, sizeof caps), MMSYSERR_BADDEVICEID);
  EXPECT_EQ(waveOutGetDevCaps(0, nullptr, sizeof caps), MMSYSERR_INVALPARAM);
}

TEST_F(WaveOutTest, OpenTakesPcmOfEightOrSixteenBitsOnOneOrTwoChannels) {
  auto withBlock = [](WAVEFORMATEX f, WORD block) {
    f.nBlockAlign = block;
    return f;
  };
  auto withTag = [](WAVEFORMATEX f, WORD tag) {
    f.wFormatTag = tag;
    return f;
  };
  struct Case {
    const char* what;
    WAVEFORMATEX format;
    MMRESULT result;
  };
  const Case cases[] = {
      {"8-bit mono 11025", pcm(1, 8, 11025), MMSYSERR_NOERROR},
      {"16-bit stereo 22050", pcm(2, 16, 22050), MMSYSERR_NOERROR},
      {"16-bit mono 48000", pcm(1, 16, 48000), MMSYSERR_NOERROR},
      {"not PCM", withTag(pcm(1, 16, 22050), 2), WAVERR_BADFORMAT},
      {"three channels", pcm(3, 16, 22050), WAVERR_BADFORMAT},
      {"24 bits", pcm(2, 24, 44100), WAVERR_BADFORMAT},
      {"a block that is not a frame", withBlock(pcm(2, 16, 22050), 2), WAVERR_BADFORMAT},
      {"no rate", pcm(1, 16, 0), WAVERR_BADFORMAT},
      {"a rate past the device's", pcm(1, 16, 400000), WAVERR_BADFORMAT},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(waveOutOpen(nullptr, 0, &c.format, 0, 0, WAVE_FORMAT_QUERY), c.result) << c.what;
    HWAVEOUT h = nullptr;
    EXPECT_EQ(waveOutOpen(&h, WAVE_MAPPER, &c.format, 0, 0, CALLBACK_NULL), c.result) << c.what;
    if (c.result == MMSYSERR_NOERROR) {
      EXPECT_EQ(waveOutClose(h), MMSYSERR_NOERROR) << c.what;
    }
  }
  WAVEFORMATEX f = pcm(1, 16, 22050);
  HWAVEOUT h = nullptr;
  EXPECT_EQ(waveOutOpen(&h, 1, &f, 0, 0, 0), MMSYSERR_BADDEVICEID);
  EXPECT_EQ(waveOutOpen(&h, 0, nullptr, 0, 0, 0), MMSYSERR_INVALPARAM);
  EXPECT_EQ(waveOutOpen(&h, 0, &f, 0, 0, CALLBACK_FUNCTION), MMSYSERR_INVALPARAM);
  EXPECT_EQ(waveOutOpen(&h, 0, &f, 1, 0, CALLBACK_EVENT), MMSYSERR_NOTSUPPORTED);
  EXPECT_EQ(waveOutOpen(&h, 0, &f, 0, 0, 0x100), MMSYSERR_INVALFLAG);
}

// ---- playing ------------------------------------------------------------------------

TEST_F(WaveOutTest, ABufferIsDoneAfterItsLengthOfClockTimeFromTheMixerThread) {
  Probe p;
  Buffer b(pcm16(44100, 1, ramp));  // 2 s at 22050 Hz
  DWORD start = 0;
  std::vector<int16_t> s = record([&] {
    HWAVEOUT h = open(pcm(1, 16, 22050), p);
    EXPECT_EQ(p.opens, 1);
    EXPECT_EQ(p.openThread, GetCurrentThreadId());
    EXPECT_EQ(waveOutWrite(h, &b.hdr, sizeof b.hdr), WAVERR_UNPREPARED);
    start = GetTickCount();
    play(h, b);
    EXPECT_EQ(b.hdr.dwFlags & (WHDR_INQUEUE | WHDR_DONE | WHDR_PREPARED), WHDR_INQUEUE | WHDR_PREPARED);
    ASSERT_TRUE(p.waitDone(1));
    closeAll(h, {&b});
  });
  ASSERT_EQ(p.done.size(), 1u);
  EXPECT_EQ(p.done[0], &b.hdr);
  EXPECT_NE(p.doneThreads[0], GetCurrentThreadId());
  EXPECT_GE(p.doneTicks[0] - start, 2000u);
  EXPECT_LE(p.doneTicks[0] - start, 2000u + kStepMs);
  EXPECT_EQ(b.hdr.dwFlags, WHDR_DONE);
  EXPECT_EQ(p.closes, 1);
  EXPECT_EQ(p.closeThread, GetCurrentThreadId());
  // 22050 Hz doubled: every source frame, then the midpoint towards the next.
  ASSERT_EQ(s.size() / 2, outputFrames(2.0));
  for (size_t k : {size_t{0}, size_t{1}, size_t{2}, size_t{5001}, size_t{88196}}) {
    int expected = (ramp(k / 2, 0) + ramp(k / 2 + k % 2, 0)) / 2;
    EXPECT_EQ(s[2 * k], expected) << k;
    EXPECT_EQ(s[2 * k + 1], expected) << k;  // mono on both channels
  }
}

// The tests set the tick counter back between runs (clock::setTicks); a
// buffer playing then goes on at its pace rather than all at once.
TEST_F(WaveOutTest, ATickCounterSetBackWhileABufferPlaysPlaysNothingAtOnce) {
  Probe p;
  Buffer b(pcm16(44100, 1, ramp));  // 2 s at 22050 Hz
  HWAVEOUT h = open(pcm(1, 16, 22050), p);
  play(h, b);
  Sleep(100);
  wince::clock::setTicks(GetTickCount() - 400);
  Sleep(3 * kStepMs);
  EXPECT_EQ(p.doneCount(), 0u);
  EXPECT_LE(positionIn(h, TIME_MS), 100u + 5 * kStepMs);
  EXPECT_EQ(waveOutReset(h), MMSYSERR_NOERROR);
  closeAll(h, {&b});
}

TEST_F(WaveOutTest, LoopsPlayTheirHeadersDwLoopsTimesAndAreDoneTogether) {
  const size_t frames = 4410;  // 100 ms at the output rate
  struct Case {
    DWORD loops;
    size_t passes;
  };
  for (Case c : {Case{3, 3}, Case{1, 1}, Case{0, 1}}) {
    Probe p;
    Buffer b(pcm16(frames, 2, ramp), WHDR_BEGINLOOP | WHDR_ENDLOOP, c.loops);
    DWORD start = 0;
    std::vector<int16_t> s = record([&] {
      HWAVEOUT h = open(pcm(2, 16, kOutputRate), p);
      start = GetTickCount();
      play(h, b);
      ASSERT_TRUE(p.waitDone(1));
      closeAll(h, {&b});
    });
    ASSERT_EQ(s.size() / 2, frames * c.passes) << c.loops;
    for (size_t i = 0; i < s.size() / 2; i++) {
      ASSERT_EQ(s[2 * i], ramp(i % frames, 0)) << "loops " << c.loops << " frame " << i;
      ASSERT_EQ(s[2 * i + 1], ramp(i % frames, 1)) << "loops " << c.loops << " frame " << i;
    }
    EXPECT_EQ(p.doneCount(), 1u);
    EXPECT_NEAR(double(p.doneTicks[0] - start), 100.0 * c.passes, kStepMs) << c.loops;
    EXPECT_EQ(b.hdr.dwFlags, WHDR_DONE | WHDR_BEGINLOOP | WHDR_ENDLOOP);
  }
}

TEST_F(WaveOutTest, ALoopOverTwoHeadersRepeatsBothThenGoesOn) {
  Probe p;
  auto constant = [](int16_t v) { return pcm16(441, 1, [v](size_t, int) { return v; }); };
  Buffer first(constant(100), WHDR_BEGINLOOP, 2), second(constant(200), WHDR_ENDLOOP),
      after(constant(300));
  std::vector<int16_t> s = record([&] {
    HWAVEOUT h = open(pcm(1, 16, kOutputRate), p);
    for (Buffer* b : {&first, &second, &after}) play(h, *b);
    ASSERT_TRUE(p.waitDone(3));
    closeAll(h, {&first, &second, &after});
  });
  const int16_t order[] = {100, 200, 100, 200, 300};
  ASSERT_EQ(s.size() / 2, 441u * 5);
  for (size_t i = 0; i < 5; i++) EXPECT_EQ(s[2 * 441 * i + 2 * 220], order[i]) << i;
  ASSERT_EQ(p.done.size(), 3u);
  EXPECT_EQ(p.done[0], &first.hdr);
  EXPECT_EQ(p.done[1], &second.hdr);
  EXPECT_EQ(p.done[2], &after.hdr);
  EXPECT_EQ(p.doneTicks[0], p.doneTicks[1]);  // the loop's headers end together
}

TEST_F(WaveOutTest, HeadersWithoutAWholeFrameAreDoneWithoutAHang) {
  Probe p;
  std::vector<uint8_t> raggedBytes = pcm16(441, 1, ramp);
  raggedBytes.push_back(0x55);  // half a frame after the last whole one
  // Nothing; a loop of half a frame to be played "for ever"; 441 frames.
  Buffer empty(std::vector<uint8_t>{});
  Buffer emptyLoop(std::vector<uint8_t>(1), WHDR_BEGINLOOP | WHDR_ENDLOOP, 0x7FFFFFFF);
  Buffer ragged(std::move(raggedBytes));
  std::vector<int16_t> s = record([&] {
    HWAVEOUT h = open(pcm(1, 16, kOutputRate), p);
    for (Buffer* b : {&empty, &emptyLoop, &ragged}) play(h, *b);
    ASSERT_TRUE(p.waitDone(3));
    closeAll(h, {&empty, &emptyLoop, &ragged});
  });
  EXPECT_EQ(s.size() / 2, 441u);
}

TEST_F(WaveOutTest, TwoVoicesOfDifferentFormatsAreMixed) {
  // Voice a: 8-bit mono 11025 Hz, 100 ms at 192 (+16384). Voice b: 16-bit
  // stereo 22050 Hz, 200 ms, left 2i, right -2000.
  Probe pa, pb;
  Buffer a(std::vector<uint8_t>(1102, 192));
  Buffer b(pcm16(4410, 2, [](size_t i, int c) { return c == 0 ? int16_t(2 * i) : int16_t(-2000); }));
  std::vector<int16_t> s = record([&] {
    HWAVEOUT ha = open(pcm(1, 8, 11025), pa);
    HWAVEOUT hb = open(pcm(2, 16, 22050), pb);
    play(ha, a);
    play(hb, b);
    ASSERT_TRUE(pa.waitDone(1));
    ASSERT_TRUE(pb.waitDone(1));
    EXPECT_LE(pa.doneTicks[0], pb.doneTicks[0]);
    closeAll(ha, {&a});
    closeAll(hb, {&b});
  });
  ASSERT_EQ(s.size() / 2, 8820u);  // the longer voice
  for (size_t k : {size_t{0}, size_t{1}, size_t{2}, size_t{3}, size_t{4407}, size_t{4408},
                   size_t{8817}}) {
    int a16 = k < 4408 ? 16384 : 0;  // 1102 frames at a quarter of the output rate
    EXPECT_EQ(s[2 * k], a16 + int(k)) << k;  // 2i halfway to 2i + 2
    EXPECT_EQ(s[2 * k + 1], a16 - 2000) << k;
  }
}

TEST_F(WaveOutTest, VolumeWordsOfTheHandleAndOfDeviceZeroScaleTheVoice) {
  struct Case {
    DWORD handle, device;
    int16_t left;  // of 16384; the right channel is its negative
  };
  const Case cases[] = {
      {0xFFFFFFFF, 0xFFFFFFFF, 16384}, {0x0000FFFF, 0xFFFFFFFF, 16384},
      {0xFFFF8000, 0xFFFFFFFF, 8192},  {0x00008000, 0x00008000, 4096},
      {0xFFFFFFFF, 0x00004000, 4096},  {0xFFFF0000, 0xFFFFFFFF, 0},
      {0xFFFFFFFF, 0x0000, 0},
  };
  for (const Case& c : cases) {
    Probe p;
    Buffer b(pcm16(441, 2, [](size_t, int ch) { return int16_t(ch == 0 ? 16384 : -16384); }));
    std::vector<int16_t> s = record([&] {
      HWAVEOUT h = open(pcm(2, 16, kOutputRate), p);
      DWORD v = 0;
      EXPECT_EQ(waveOutGetVolume(h, &v), MMSYSERR_NOERROR);
      EXPECT_EQ(v, 0xFFFFFFFFu);  // a new handle is at full volume
      EXPECT_EQ(waveOutSetVolume(h, c.handle), MMSYSERR_NOERROR);
      EXPECT_EQ(waveOutSetVolume(nullptr, c.device), MMSYSERR_NOERROR);
      EXPECT_EQ(waveOutGetVolume(h, &v), MMSYSERR_NOERROR);
      EXPECT_EQ(v, c.handle);  // the word as set, high half included
      EXPECT_EQ(waveOutGetVolume(nullptr, &v), MMSYSERR_NOERROR);
      EXPECT_EQ(v, c.device);
      play(h, b);
      ASSERT_TRUE(p.waitDone(1));
      closeAll(h, {&b});
    });
    ASSERT_EQ(s.size(), 882u);
    EXPECT_EQ(s[100], c.left) << std::hex << c.handle << " " << c.device;
    EXPECT_EQ(s[101], -c.left) << std::hex << c.handle << " " << c.device;
  }
  EXPECT_EQ(waveOutGetVolume(nullptr, nullptr), MMSYSERR_INVALPARAM);
}

TEST_F(WaveOutTest, PlaybackRateTwoHalvesTheTimeAndKeepsThePositionInTheSoundsTime) {
  Probe p;
  Buffer b(pcm16(8820, 1, ramp));  // 200 ms at the output rate
  DWORD start = 0, rate = 0;
  std::vector<int16_t> s = record([&] {
    HWAVEOUT h = open(pcm(1, 16, kOutputRate), p);
    EXPECT_EQ(waveOutGetPlaybackRate(h, &rate), MMSYSERR_NOERROR);
    EXPECT_EQ(rate, 0x10000u);
    EXPECT_EQ(waveOutSetPlaybackRate(h, 0), MMSYSERR_INVALPARAM);
    EXPECT_EQ(waveOutSetPlaybackRate(h, 0x100001), MMSYSERR_INVALPARAM);
    EXPECT_EQ(waveOutSetPlaybackRate(h, 0x20000), MMSYSERR_NOERROR);
    EXPECT_EQ(waveOutGetPlaybackRate(h, &rate), MMSYSERR_NOERROR);
    start = GetTickCount();
    play(h, b);
    ASSERT_TRUE(p.waitDone(1));
    EXPECT_EQ(positionIn(h, TIME_MS), 200u);
    closeAll(h, {&b});
  });
  EXPECT_EQ(rate, 0x20000u);
  EXPECT_NEAR(double(p.doneTicks[0] - start), 100.0, kStepMs);
  ASSERT_EQ(s.size() / 2, 4410u);
  EXPECT_EQ(s[2 * 1000], ramp(2000, 0));  // every second frame
  EXPECT_EQ(waveOutSetPlaybackRate(nullptr, 0x10000), MMSYSERR_INVALHANDLE);
}

TEST_F(WaveOutTest, PositionsCountWhatWasMixedAndHoldWhilePaused) {
  Probe p;
  Buffer b(pcm16(22050, 1, ramp));  // 1 s at 22050 Hz
  HWAVEOUT h = open(pcm(1, 16, 22050), p);
  EXPECT_EQ(positionIn(h, TIME_MS), 0u);
  DWORD start = GetTickCount();
  play(h, b);
  Sleep(500);
  DWORD ms = positionIn(h, TIME_MS);
  EXPECT_NEAR(double(ms), 500.0, kStepMs);
  EXPECT_NEAR(double(positionIn(h, TIME_SAMPLES)), ms * 22.05, 22.05 * kStepMs);
  UINT in = 0;
  EXPECT_NEAR(double(positionIn(h, TIME_BYTES, &in)), ms * 44.1, 44.1 * kStepMs);
  EXPECT_EQ(in, UINT{TIME_BYTES});
  positionIn(h, TIME_SMPTE, &in);
  EXPECT_EQ(in, UINT{TIME_BYTES});  // answered in bytes, and says so
  MMTIME t{};
  EXPECT_EQ(waveOutGetPosition(h, &t, sizeof t - 1), MMSYSERR_INVALPARAM);

  EXPECT_EQ(waveOutPause(h), MMSYSERR_NOERROR);
  DWORD paused = positionIn(h, TIME_MS);
  Sleep(300);
  EXPECT_EQ(positionIn(h, TIME_MS), paused);
  EXPECT_EQ(p.doneCount(), 0u);
  EXPECT_EQ(waveOutRestart(h), MMSYSERR_NOERROR);
  ASSERT_TRUE(p.waitDone(1));
  EXPECT_NEAR(double(p.doneTicks[0] - start), 1300.0, 2 * kStepMs);
  EXPECT_EQ(positionIn(h, TIME_MS), 1000u);
  EXPECT_EQ(waveOutReset(h), MMSYSERR_NOERROR);
  EXPECT_EQ(positionIn(h, TIME_MS), 0u);
  closeAll(h, {&b});
}

// ---- reset and close ----------------------------------------------------------------

TEST_F(WaveOutTest, ResetEndsEveryQueuedHeaderWithItsCallbackBeforeItReturns) {
  Probe p;
  Buffer a(pcm16(22050, 1, ramp)), b(pcm16(22050, 1, ramp)), c(pcm16(22050, 1, ramp));
  HWAVEOUT h = open(pcm(1, 16, 22050), p);
  for (Buffer* x : {&a, &b, &c}) play(h, *x);
  Sleep(50);
  EXPECT_EQ(p.doneCount(), 0u);
  EXPECT_GT(positionIn(h, TIME_MS), 0u);
  EXPECT_EQ(waveOutReset(h), MMSYSERR_NOERROR);
  ASSERT_EQ(p.done.size(), 3u);
  EXPECT_EQ(p.done[0], &a.hdr);
  EXPECT_EQ(p.done[2], &c.hdr);
  for (DWORD thread : p.doneThreads) EXPECT_EQ(thread, GetCurrentThreadId());
  for (Buffer* x : {&a, &b, &c}) EXPECT_EQ(x->hdr.dwFlags, WHDR_DONE | WHDR_PREPARED);
  EXPECT_EQ(positionIn(h, TIME_MS), 0u);
  // The voice plays again from the start.
  play(h, a);
  ASSERT_TRUE(p.waitDone(4));
  EXPECT_NE(p.doneThreads[3], GetCurrentThreadId());
  closeAll(h, {&a, &b, &c});
}

TEST_F(WaveOutTest, QueuedHeadersKeepTheHandleOpenAndThemselvesPrepared) {
  Probe p;
  Buffer b(pcm16(22050, 1, ramp));
  HWAVEOUT h = open(pcm(1, 16, 22050), p);
  play(h, b);
  EXPECT_EQ(waveOutWrite(h, &b.hdr, sizeof b.hdr), WAVERR_STILLPLAYING);
  EXPECT_EQ(waveOutUnprepareHeader(h, &b.hdr, sizeof b.hdr), WAVERR_STILLPLAYING);
  EXPECT_EQ(waveOutClose(h), WAVERR_STILLPLAYING);
  EXPECT_EQ(p.closes, 0);
  EXPECT_EQ(waveOutReset(h), MMSYSERR_NOERROR);
  EXPECT_EQ(waveOutUnprepareHeader(h, &b.hdr, sizeof b.hdr), MMSYSERR_NOERROR);
  EXPECT_EQ(waveOutWrite(h, &b.hdr, sizeof b.hdr), WAVERR_UNPREPARED);
  EXPECT_EQ(waveOutClose(h), MMSYSERR_NOERROR);
  EXPECT_EQ(p.closes, 1);
  // A closed handle is no handle.
  DWORD v = 0;
  MMTIME t{};
  EXPECT_EQ(waveOutClose(h), MMSYSERR_INVALHANDLE);
  EXPECT_EQ(waveOutPrepareHeader(h, &b.hdr, sizeof b.hdr), MMSYSERR_INVALHANDLE);
  EXPECT_EQ(waveOutWrite(h, &b.hdr, sizeof b.hdr), MMSYSERR_INVALHANDLE);
  EXPECT_EQ(waveOutReset(h), MMSYSERR_INVALHANDLE);
  EXPECT_EQ(waveOutPause(h), MMSYSERR_INVALHANDLE);
  EXPECT_EQ(waveOutGetVolume(h, &v), MMSYSERR_INVALHANDLE);
  EXPECT_EQ(waveOutGetPosition(h, &t, sizeof t), MMSYSERR_INVALHANDLE);
  EXPECT_EQ(p.done.size(), 1u);
}

TEST_F(WaveOutTest, ACallbackThatCallsTheDeviceNeitherDeadlocksNorClosesItsHandle) {
  Probe p;
  Buffer a(pcm16(441, 1, ramp)), b(pcm16(22050, 1, ramp));
  std::atomic<MMRESULT> closeInside{MMSYSERR_ERROR}, resetInside{MMSYSERR_ERROR},
      otherInside{MMSYSERR_ERROR};
  HANDLE over = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  p.onDone = [&](HWAVEOUT hwo, WAVEHDR* hdr) {
    if (hdr != &a.hdr) return;
    resetInside = waveOutReset(hwo);  // ends b from the mixer thread, inside a's callback
    closeInside = waveOutClose(hwo);
    // Another handle comes and goes (the mixer's lock is not held here).
    WAVEFORMATEX f = pcm(2, 8, 8000);
    HWAVEOUT other = nullptr;
    if (waveOutOpen(&other, 0, &f, 0, 0, CALLBACK_NULL) == MMSYSERR_NOERROR)
      otherInside = waveOutClose(other);
    SetEvent(over);
  };
  HWAVEOUT h = open(pcm(1, 16, 22050), p);
  play(h, a);
  play(h, b);
  ASSERT_EQ(WaitForSingleObject(over, 60000), WAIT_OBJECT_0);
  CloseHandle(over);
  ASSERT_EQ(p.doneCount(), 2u);
  EXPECT_EQ(resetInside.load(), MMSYSERR_NOERROR);
  EXPECT_EQ(closeInside.load(), MMSYSERR_HANDLEBUSY);
  EXPECT_EQ(otherInside.load(), MMSYSERR_NOERROR);
  EXPECT_EQ(waveOutReset(h), MMSYSERR_NOERROR);
  closeAll(h, {&a, &b});
}

// Resetting and closing right after writing, over and over: while the mixer
// is inside the header's callback, before it has reached the header, and with
// the mixer anywhere in a step. A reset returns once every callback for its
// handle is over, and once a close has succeeded no callback comes for it.
TEST_F(WaveOutTest, NoCallbackEverComesAfterTheCloseOfItsHandle) {
  struct Player {
    Probe probe;
    HANDLE inCallback = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    bool closed = false;  // plain on purpose: a late callback races with it
    int lateCallbacks = 0;
    int callbacksOver = 0;
    ~Player() { CloseHandle(inCallback); }
  };
  enum Way { ResetInCallback, CloseInCallback, CloseAfterAWhile, ResetAtOnce };
  std::vector<std::unique_ptr<Player>> players;
  for (int i = 0; i < 400; i++) {
    auto player = std::make_unique<Player>();
    Player* pl = player.get();
    pl->probe.onDone = [pl](HWAVEOUT, WAVEHDR*) {
      SetEvent(pl->inCallback);
      // A callback that takes a while (in real time: the clock stands still
      // meanwhile) for the reset or close to come in.
      std::this_thread::sleep_for(std::chrono::microseconds(500));
      if (pl->closed) pl->lateCallbacks++;
      pl->callbacksOver++;
    };
    auto b = std::make_unique<Buffer>(pcm16(50 + i % 400, 1, ramp));
    HWAVEOUT h = open(pcm(1, 16, 22050), pl->probe);
    play(h, *b);
    auto way = static_cast<Way>(i % 4);
    if (way == ResetInCallback || way == CloseInCallback) {
      ASSERT_EQ(WaitForSingleObject(pl->inCallback, 60000), WAIT_OBJECT_0) << i;
    } else if (way == CloseAfterAWhile) {
      Sleep(i % 12);
    }
    MMRESULT r = way == CloseInCallback || way == CloseAfterAWhile ? waveOutClose(h)
                                                                   : WAVERR_STILLPLAYING;
    if (r == WAVERR_STILLPLAYING) {  // a queued header refuses the close: reset first
      EXPECT_EQ(waveOutReset(h), MMSYSERR_NOERROR);
      EXPECT_EQ(pl->callbacksOver, 1) << i;  // the mixer's too, if it was making it
      EXPECT_EQ(b->hdr.dwFlags & WHDR_DONE, WHDR_DONE);
      EXPECT_EQ(waveOutUnprepareHeader(h, &b->hdr, sizeof b->hdr), MMSYSERR_NOERROR);
      r = waveOutClose(h);
    }
    ASSERT_EQ(r, MMSYSERR_NOERROR) << i;
    pl->closed = true;
    EXPECT_EQ(pl->callbacksOver, 1) << i;
    players.push_back(std::move(player));
  }
  Sleep(100);  // anything late would come now
  for (auto& pl : players) EXPECT_EQ(pl->lateCallbacks, 0);
}

// ---- the sdl sink -------------------------------------------------------------------

// On SDL's dummy driver and the real clock: a short buffer reaches its done
// callback through the device.
TEST(WaveOutSdl, AShortBufferPlaysToItsDoneCallback) {
  ScopedEnv env;
  env.set("SDL_AUDIODRIVER", "dummy").set("KM_AUDIO_SINK", "sdl").reload();
  wince::clock::useVirtual(false);
  wince::audio::configure(wince::audio::parseSinkSetting(wince::settings().audioSink));
  if (wince::audio::sinkName() != "sdl") {
    wince::clock::useVirtual(true);
    GTEST_SKIP() << "SDL audio does not open here";
  }
  Probe p;
  Buffer b(pcm16(2205, 1, ramp));  // 100 ms at 22050 Hz
  HWAVEOUT h = open(pcm(1, 16, 22050), p);
  play(h, b);
  EXPECT_TRUE(p.waitDone(1, 10000));
  if (p.doneCount() == 0) waveOutReset(h);
  closeAll(h, {&b});
  wince::audio::configure(wince::audio::parseSinkSetting("null"));
  wince::clock::useVirtual(true);
}

}  // namespace
