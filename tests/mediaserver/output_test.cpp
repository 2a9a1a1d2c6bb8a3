// What the graphs sound like in the process's audio output: the WAV sink's
// recording of a MIDI song and of an AMR tone, volume, repeatability, the
// sink setting, and a shelf of real MIDI files played to their ends.
#include <glob.h>

#include <algorithm>
#include <cctype>

#include "tests/support/mediaserver/MediaFixture.h"

namespace mediatest {
namespace {

using OutputTest = MediaTest;
using wince::audio::framesPlayed;

// Plays a file to its end into a WAV file of its own and answers the samples.
class Recorder : public MediaTest {
 protected:
  std::vector<int16_t> play(const std::string& file, LONG volume = 0, REFERENCE_TIME from = 0) {
    std::string wav = path("out" + std::to_string(recordings_++) + ".wav");
    useSink("wav:" + wav);
    {
      Graph g;
      EXPECT_EQ(g.render(file), S_OK);
      EXPECT_EQ(g.audio->put_Volume(volume), S_OK);
      if (from) {
        EXPECT_EQ(g.seek(from), S_OK);
      }
      g.control->Run();
      EXPECT_EQ(g.nextEvent(60000), EC_COMPLETE);
      EXPECT_EQ(g.position(), g.duration());
    }
    useSink("null");  // closes the WAV file
    return readWav(wav);
  }
  int recordings_ = 0;
};

TEST_F(Recorder, AMidiSongSoundsForItsLengthWithTheTempoChangeApplied) {
  std::string song = write("song.mid", testSong());
  {
    Graph g;
    ASSERT_EQ(g.render(song), S_OK);
    EXPECT_EQ(g.duration(), kSongDuration);
  }
  std::vector<int16_t> s = play(song);
  ASSERT_EQ(s.size() / 2, framesOf(kSongDuration));  // 2.000 s to the frame
  EXPECT_GT(rms(s, 0, framesOf(2000000)), 150);      // the first note, 0.2 s of it
  // The second note starts at 1.5 s, not at 1.25 s as it would at the old tempo.
  size_t onset = framesOf(kSecondNote);
  EXPECT_LT(rms(s, framesOf(12000000), onset - 441), 20);
  EXPECT_GT(rms(s, onset + 441, onset + 4410), 150);
}

TEST_F(Recorder, AMidiSongPlaysOnFromASeekPosition) {
  // From 1.45 s: 50 ms of quiet, then the second note; the first never sounds.
  std::vector<int16_t> s = play(write("song.mid", testSong()), 0, kSecondNote - 500000);
  ASSERT_EQ(s.size() / 2, framesOf(kSongDuration - kSecondNote + 500000));
  EXPECT_LT(rms(s, 0, framesOf(450000)), 20);
  EXPECT_GT(rms(s, framesOf(550000), framesOf(1000000)), 150);
}

TEST_F(Recorder, AnAmrToneDecodesToFramesTimesTwentyMilliseconds) {
  std::string tone = write("tone.amr", amrTone(50, 440.0));
  std::vector<int16_t> s = play(tone);
  ASSERT_EQ(s.size(), 50u * 882 * 2);
  EXPECT_GT(rms(s, 0, s.size() / 2), 2000);
  // Still a 440 Hz tone after decoding and the step to 44.1 kHz: count the
  // rising zero crossings over the last 0.8 s (the codec needs a moment).
  int rising = 0;
  for (size_t i = 8820; i + 1 < s.size() / 2; i++) rising += s[2 * i] < 0 && s[2 * i + 2] >= 0;
  EXPECT_NEAR(rising, 440 * 0.8, 10);
  for (size_t i = 0; i < s.size(); i += 2) ASSERT_EQ(s[i], s[i + 1]);  // mono on both sides

  std::vector<int16_t> quiet = play(tone, -2000);  // -20 dB: a tenth
  ASSERT_EQ(quiet.size(), s.size());
  EXPECT_NEAR(rms(quiet, 0, quiet.size() / 2), rms(s, 0, s.size() / 2) / 10, 50);
  std::vector<int16_t> silent = play(tone, kVolumeSilent);
  EXPECT_EQ(std::count(silent.begin(), silent.end(), 0), static_cast<long>(silent.size()));
}

TEST_F(Recorder, TheSameSongSoundsTheSameEveryTime) {
  std::string song = write("song.mid", testSong());
  std::vector<int16_t> first = play(song);
  std::vector<int16_t> second = play(song);
  ASSERT_FALSE(first.empty());
  EXPECT_TRUE(first == second);
}

TEST_F(OutputTest, TwoGraphsPlayAtOnceIntoOneOutput) {
  std::string wav = path("mix.wav");
  useSink("wav:" + wav);
  Graph a, b;
  ASSERT_EQ(a.render(write("a.amr", amrTone(25, 440.0))), S_OK);  // 0.5 s
  ASSERT_EQ(b.render(write("b.amr", amrTone(50, 660.0))), S_OK);  // 1.0 s
  a.control->Run();
  b.control->Run();
  EXPECT_EQ(a.nextEvent(2000), EC_COMPLETE);
  EXPECT_EQ(b.nextEvent(2000), EC_COMPLETE);
  useSink("null");
  std::vector<int16_t> s = readWav(wav);
  ASSERT_EQ(s.size() / 2, 44100u);  // the longer of the two
  EXPECT_GT(rms(s, 2205, 22050), rms(s, 24255, 44100) * 1.2);
}

TEST_F(OutputTest, TheSinkSettingNamesOneOfThreeSinks) {
  using wince::audio::SinkChoice;
  struct Case {
    const char* text;
    SinkChoice::Kind kind;
    const char* path;
  };
  const Case cases[] = {
      {"", SinkChoice::Default, ""},         {"sdl", SinkChoice::Sdl, ""},
      {"null", SinkChoice::Null, ""},        {"wav:/tmp/a b.wav", SinkChoice::Wav, "/tmp/a b.wav"},
      {"wav:", SinkChoice::Default, ""},     {"WAV:/x", SinkChoice::Default, ""},
      {"speakers", SinkChoice::Default, ""},
  };
  for (const Case& c : cases) {
    SinkChoice got = wince::audio::parseSinkSetting(c.text);
    EXPECT_EQ(got.kind, c.kind) << c.text;
    EXPECT_EQ(got.path, c.path) << c.text;
  }
  useSink("");  // headless: the null sink
  EXPECT_EQ(wince::audio::sinkName(), "null");
  useSink("wav:" + path("no/such/folder/x.wav"));  // cannot be created: null instead
  EXPECT_EQ(wince::audio::sinkName(), "null");
  useSink("wav:" + path("x.wav"));
  EXPECT_EQ(wince::audio::sinkName(), "wav");
}

// ---- a shelf of real songs ---------------------------------------------------------
constexpr const char* kShelf = "/usr/share/games/openttd/baseset/openmsx";

std::vector<std::string> shelfSongs() {
  std::vector<std::string> songs;
  glob_t g;
  if (glob((std::string(kShelf) + "/*.mid").c_str(), 0, nullptr, &g) == 0) {
    for (size_t i = 0; i < g.gl_pathc; i++) songs.push_back(g.gl_pathv[i]);
    globfree(&g);
  }
  if (songs.empty()) songs.push_back("");  // one case that says the shelf is absent
  return songs;
}

class ShelfSong : public MediaTest, public ::testing::WithParamInterface<std::string> {};

TEST_P(ShelfSong, PlaysToItsEndOnTheVirtualClock) {
  if (GetParam().empty()) GTEST_SKIP() << "no MIDI files in " << kShelf;
  Graph g;
  ASSERT_EQ(g.render(GetParam()), S_OK);
  REFERENCE_TIME duration = g.duration();
  EXPECT_GT(duration, 10000000);
  uint64_t before = framesPlayed();
  DWORD start = GetTickCount();
  g.control->Run();
  EXPECT_EQ(g.nextEvent(static_cast<DWORD>(duration / 10000) + 1000), EC_COMPLETE);
  EXPECT_EQ(g.position(), duration);
  EXPECT_EQ(framesPlayed() - before, framesOf(duration));
  EXPECT_NEAR(double(GetTickCount() - start), double(duration / 10000), 20);
}

INSTANTIATE_TEST_SUITE_P(Openmsx, ShelfSong, ::testing::ValuesIn(shelfSongs()),
                         [](const ::testing::TestParamInfo<std::string>& info) {
                           std::string name = info.param.empty() ? "absent" : info.param;
                           name = name.substr(name.rfind('/') + 1);
                           for (char& c : name)
                             if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                           return name;
                         });

}  // namespace
}  // namespace mediatest
