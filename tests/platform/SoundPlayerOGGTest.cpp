// The Ogg Vorbis player: Ogg files made at test time by oggenc (in a process
// of its own: an encoder must never share this binary with Tremor), decoded
// whole at realize with the stream's format, duration and samples, its
// temporary file, and data that is no Ogg Vorbis.
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/media/SoundPlayerOGG.h"
#include "tests/support/platform/MediaTestSupport.h"

extern char** environ;

namespace {

using namespace media_test;

class OggPlayerTest : public MediaTest {
 protected:
  // `pcm` (16-bit) encoded by oggenc; empty when that fails.
  Bytes encode(uint16_t channels, uint32_t rate, const Bytes& pcm) {
    const std::string in = folder_.path() + "/in.wav", out = folder_.path() + "/out.ogg";
    const Bytes wav = wavFile(channels, 16, rate, pcm);
    std::ofstream(in, std::ios::binary).write(reinterpret_cast<const char*>(wav.data()), wav.size());
    const char* argv[] = {"oggenc", "-Q", "-o", out.c_str(), in.c_str(), nullptr};
    pid_t pid = 0;
    int status = 0;
    if (posix_spawnp(&pid, "oggenc", nullptr, nullptr, const_cast<char**>(argv), environ) != 0 ||
        waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
      ADD_FAILURE() << "oggenc (vorbis-tools) did not encode the test sound";
      return {};
    }
    return readFile(out);
  }
  static SoundPlayerOGG* oggPlayer(Object* o) {
    auto* p = dynamic_cast<SoundPlayerOGG*>(o);
    EXPECT_NE(p, nullptr);
    return p;
  }
  // How alike two signals are: their correlation, 1 for the same shape.
  static double likeness(const std::vector<int16_t>& a, const std::vector<int16_t>& b) {
    double ab = 0, aa = 0, bb = 0;
    for (size_t i = 0; i < std::min(a.size(), b.size()); ++i) {
      ab += double(a[i]) * b[i];
      aa += double(a[i]) * a[i];
      bb += double(b[i]) * b[i];
    }
    return aa > 0 && bb > 0 ? ab / std::sqrt(aa * bb) : 0.0;
  }
};

TEST_F(OggPlayerTest, ADecodedStreamHasItsFormatDurationAndSamples) {
  struct Case {
    uint16_t channels;
    uint32_t rate;
    size_t frames;
    int64_t duration;
  } cases[] = {{1, 22050, 22050, 1000000}, {2, 44100, 22050, 500000}};
  for (const Case& c : cases) {
    const Bytes pcm = tone16(c.frames, c.channels, c.rate);
    const Bytes ogg = encode(c.channels, c.rate, pcm);
    ASSERT_FALSE(ogg.empty());
    SoundPlayerOGG* p = oggPlayer(create(ogg, nullptr));
    ASSERT_NE(p, nullptr);
    p->realize();
    ASSERT_EQ(p->getState(), Player::REALIZED) << c.channels;
    EXPECT_EQ(p->waveFormat.wFormatTag, WAVE_FORMAT_PCM);
    EXPECT_EQ(p->waveFormat.nChannels, c.channels);
    EXPECT_EQ(p->waveFormat.nSamplesPerSec, c.rate);
    EXPECT_EQ(p->waveFormat.wBitsPerSample, 16);
    EXPECT_EQ(p->waveFormat.nBlockAlign, 2 * c.channels);
    EXPECT_EQ(p->waveFormat.nAvgBytesPerSec, 2 * c.channels * c.rate);
    EXPECT_EQ(p->waveFormat.cbSize, 0);
    EXPECT_EQ(p->getDuration(), c.duration);
    EXPECT_EQ(text(p->getContentType()), "audio/x-wav");
    ASSERT_EQ(p->m_pcmDataLength, int32_t(pcm.size()));
    const auto decoded = samplesOf(reinterpret_cast<const uint8_t*>(p->waveHeader.lpData),
                                   p->waveHeader.dwBufferLength);
    EXPECT_GT(likeness(decoded, samplesOf(pcm.data(), pcm.size())), 0.99);
    // It plays as the WAV player plays: done after its length.
    p->start();
    const DWORD start = GetTickCount();
    while (p->getState() == Player::STARTED && GetTickCount() - start < 5000) Sleep(1);
    EXPECT_NEAR(double(GetTickCount() - start), c.duration / 1000.0, 2.0 * wince::audio::kStepMs);
    p->close();
  }
}

TEST_F(OggPlayerTest, TheTemporaryFileLivesFromRealizeToClose) {
  const Bytes ogg = encode(1, 22050, tone16(2205, 1, 22050));
  ASSERT_FALSE(ogg.empty());
  const int32_t live = SoundPlayerOGG::livePlayers();
  SoundPlayerOGG* p = oggPlayer(create(ogg, "audio/ogg"));
  EXPECT_EQ(SoundPlayerOGG::livePlayers(), live + 1);
  EXPECT_TRUE(tempFiles().empty());
  p->realize();
  const std::string name = "sound" + std::to_string(live + 1) + ".ogg";
  EXPECT_EQ(tempFiles(), std::vector<std::string>{name});
  EXPECT_EQ(readFile(tempFile(name)), ogg);
  p->close();
  EXPECT_TRUE(tempFiles().empty());
  EXPECT_EQ(SoundPlayerOGG::livePlayers(), live);
  p->close();
  EXPECT_EQ(SoundPlayerOGG::livePlayers(), live);
}

// Both made before either is realized: the count of live players is the same
// at both realizes, and so is the file name. Each reads its file inside its
// own realize, so both play.
TEST_F(OggPlayerTest, TwoLivePlayersCanShareAFileNameAndBothPlay) {
  const Bytes a = encode(1, 22050, tone16(2205, 1, 22050, 440.0));
  const Bytes b = encode(1, 22050, tone16(4410, 1, 22050, 660.0));
  ASSERT_FALSE(a.empty());
  ASSERT_FALSE(b.empty());
  const int32_t live = SoundPlayerOGG::livePlayers();
  SoundPlayerOGG* first = oggPlayer(create(a, "audio/ogg"));
  SoundPlayerOGG* second = oggPlayer(create(b, "audio/ogg"));
  const std::string name = "sound" + std::to_string(live + 2) + ".ogg";
  first->realize();
  EXPECT_STREQ(first->temporaryPath, ("\\temp\\" + name).c_str());
  second->realize();
  EXPECT_STREQ(second->temporaryPath, first->temporaryPath);
  EXPECT_EQ(first->m_pcmDataLength, 4410);
  EXPECT_EQ(second->m_pcmDataLength, 8820);
  first->start();
  second->start();
  Sleep(300);
  EXPECT_EQ(first->getState(), Player::PREFETCHED);
  EXPECT_EQ(second->getState(), Player::PREFETCHED);
  first->close();
  second->close();
  EXPECT_TRUE(tempFiles().empty());
}

TEST_F(OggPlayerTest, DataThatIsNoOggVorbisStaysUnrealizedAndLeavesNoFile) {
  const Bytes ogg = encode(1, 22050, tone16(22050, 1, 22050));
  ASSERT_FALSE(ogg.empty());
  Bytes garbage(4000, 0x5A);
  std::memcpy(garbage.data(), "OggS", 4);
  struct Case {
    const char* name;
    Bytes bytes;
  } cases[] = {{"a WAV file", wavFile(1, 16, 22050, Bytes(400, 0))},
               {"OggS and noise", garbage},
               {"the first pages only", Bytes(ogg.begin(), ogg.begin() + 200)}};
  for (const Case& c : cases) {
    SoundPlayerOGG* p = oggPlayer(create(c.bytes, "audio/ogg"));
    rt::LogCapture log;
    p->realize();
    p->start();
    EXPECT_EQ(p->getState(), Player::UNREALIZED) << c.name;
    EXPECT_TRUE(tempFiles().empty()) << c.name;
    p->close();
  }
}

// A stream cut short decodes what it holds, or nothing; either way no crash
// and no file once it is closed.
TEST_F(OggPlayerTest, AStreamCutShortPlaysWhatItHolds) {
  const Bytes ogg = encode(1, 22050, tone16(22050, 1, 22050));
  ASSERT_FALSE(ogg.empty());
  for (size_t size : {ogg.size() / 2, ogg.size() - 1}) {
    SoundPlayerOGG* p = oggPlayer(create(Bytes(ogg.begin(), ogg.begin() + size), "audio/ogg"));
    p->realize();
    if (p->getState() == Player::REALIZED) {
      EXPECT_GT(p->m_pcmDataLength, 0);
      EXPECT_LE(p->m_pcmDataLength, 44100);
    }
    p->close();
    EXPECT_TRUE(tempFiles().empty());
  }
}

}  // namespace
