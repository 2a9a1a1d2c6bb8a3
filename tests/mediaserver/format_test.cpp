// The MIDI file checks and tempo map, the AMR-NB frame index, and the media
// server's path check.
#include <sys/stat.h>

#include "tests/support/mediaserver/MediaFixture.h"
#include "wince/dshow/amr.h"
#include "wince/dshow/smf.h"

namespace mediatest {
namespace {

using wince::dshow::SmfInfo;

// A refused file is reported with the parser's own reason, but the expectation does not stop the
// test. The caller then goes on with whatever the parser left in `info`, so its later checks may
// fail as well.
SmfInfo parsed(const Bytes& b) {
  SmfInfo info;
  std::string error;
  EXPECT_TRUE(wince::dshow::parseSmf(b.data(), b.size(), info, error)) << error;
  return info;
}

TEST(SmfTest, TheTempoMapGivesTheLengthAndTheTickAtATime) {
  // Times are in units of 100 ns. The first 960 ticks take 1 s. From there the song runs at half
  // that speed, so the 240 ticks to 1200 take 0.5 s and that tick falls at 1.5 s rather than 1.25
  // s.
  SmfInfo song = parsed(testSong());
  EXPECT_EQ(song.endTick, 1440u);
  EXPECT_EQ(song.duration(), kSongDuration);
  EXPECT_EQ(song.timeAt(960), 10000000);
  EXPECT_EQ(song.timeAt(1200), kSecondNote);
  EXPECT_EQ(song.tickAt(kSecondNote), 1200u);
  // The conversion back to ticks rounds down: 100 ns before the second note is still the tick
  // before it.
  EXPECT_EQ(song.tickAt(kSecondNote - 1), 1199u);
  EXPECT_EQ(song.tickAt(0), 0u);

  // Format 1: the tempo in the first track acts on the second one's notes; the
  // longer track sets the length; unknown chunks are skipped; several changes
  // at one tick: the last counts. No tempo at 0: 120 bpm until the first.
  Track tempo, notes;
  // The first argument is a delta, so both tempo events sit at tick 96 and the second one has to
  // win. This track also ends there, which leaves the 288 ticks of the other to set the length.
  tempo.tempo(96, 250000).tempo(0, 1000000).end(0);
  notes.noteOn(0, 60).noteOff(288, 60).end(0);
  Bytes b = smf(1, 96, {tempo, notes});
  Bytes junk = {'X', 'Y', 'Z', 'W', 0, 0, 0, 3, 1, 2, 3};
  // The header chunk takes 14 bytes, 8 of chunk head and 6 of data, so the junk lands between it
  // and the first track. Its odd length of 3 also shows that chunks follow each other without
  // padding.
  b.insert(b.begin() + 14, junk.begin(), junk.end());
  SmfInfo f1 = parsed(b);
  EXPECT_EQ(f1.format, 1);
  EXPECT_EQ(f1.endTick, 288u);
  // One entry covers the stretch before tick 96 and one covers the rest. The overridden 250000
  // must not stay behind as a third.
  ASSERT_EQ(f1.tempi.size(), 2u);
  EXPECT_EQ(f1.tempi[1].usPerQuarter, 1000000u);
  EXPECT_EQ(f1.duration(), 5000000 + 2 * 10000000);  // one quarter at 120 bpm, two at 60
}

// Nine empty text events 2^28 - 1 ticks apart: past 2^31 ticks.
Track longTrack() {
  Track t;
  // 0x0FFFFFFF is the largest delta that four bytes can carry. Eight of them make 2147483640
  // ticks, just 8 short of 2^31, so the ninth is needed to cross the limit.
  for (int i = 0; i < 9; i++) t.delta(0x0FFFFFFF).raw({0xFF, 0x01, 0});
  return t.end(0);
}

TEST(SmfTest, DamagedOrUnplayableFilesAreRefusedWithAReason) {
  Track ok;
  ok.noteOn(0, 60).noteOff(96, 60).end(0);
  Bytes good = smf(0, 96, {ok});
  // Overwrites bytes of a fresh copy of the good file, counting up from `at`. Offset 4 is the
  // header length, 10 the track count, 12 the division and 18 the length of the first track chunk,
  // so each patched case differs from a valid file in one field.
  auto patched = [&](size_t at, std::initializer_list<uint8_t> bytes) {
    Bytes b = good;
    for (uint8_t v : bytes) b.at(at++) = v;
    return b;
  };
  auto withTrack = [](Track t) { return smf(0, 96, {t}); };
  struct Case {
    const char* what;
    Bytes bytes;
  };
  // Each row breaks one rule. A division with its top bit set is SMPTE time; a chunk length of 256
  // runs past this short file; four 0x81 bytes each announce another, making the delta five bytes
  // long; the text event claims 64 bytes and has one.
  const Case cases[] = {
      {"short header", Bytes(good.begin(), good.begin() + 10)},
      {"header length 7", patched(4, {0, 0, 0, 7})},
      {"SMPTE division", patched(12, {0xE7, 40})},
      {"division 0", patched(12, {0, 0})},
      {"more tracks than chunks", patched(10, {0, 2})},
      {"200 tracks", patched(10, {0, 200})},
      {"chunk past the end", patched(18, {0, 0, 1, 0})},
      {"no end of track", withTrack(Track().noteOn(0, 60).noteOff(96, 60))},
      {"running status without status", withTrack(Track().delta(0).raw({60, 100}).end(0))},
      {"status inside an event", withTrack(Track().delta(0).raw({0x90, 60, 0x90}).end(0))},
      {"five-byte delta",
       withTrack(Track().raw({0x81, 0x81, 0x81, 0x81, 0x01, 0x90, 60, 1}).end(0))},
      {"tempo of 2 bytes", withTrack(Track().delta(0).raw({0xFF, 0x51, 2, 1, 2}).end(0))},
      {"tempo of 0", withTrack(Track().tempo(0, 0).end(0))},
      {"meta past the chunk", withTrack(Track().delta(0).raw({0xFF, 0x01, 0x40, 'a'}))},
      {"system message", withTrack(Track().delta(0).raw({0xF2, 1, 2}).end(0))},
      {"longer than 2^31 ticks", withTrack(longTrack())},
  };
  for (const Case& c : cases) {
    // Both are new for each case, so a reason found below was written by this call and not left
    // over from an earlier one.
    SmfInfo info;
    std::string error;
    EXPECT_FALSE(wince::dshow::parseSmf(c.bytes.data(), c.bytes.size(), info, error)) << c.what;
    EXPECT_FALSE(error.empty()) << c.what;
  }
  // Running status carries across meta events, and data after the end of a
  // track is ignored, as the player does.
  parsed(withTrack(Track()
                       .delta(0)
                       .raw({0x90, 60, 100})
                       .delta(0)
                       .raw({0xFF, 0x01, 0})
                       .delta(10)
                       .raw({60, 0})
                       .end(0)
                       .raw({0x12, 0x34})));
}

TEST(AmrTest, TheFrameIndexCountsEveryTwentyMilliseconds) {
  // The file starts with a 6-byte signature, and each 12.2 kbit/s frame has one header byte and 31
  // of data. Three frames therefore start at 6, 38 and 70 and the file ends at 102.
  Bytes tone = amrTone(3);
  std::vector<uint32_t> frames;
  std::string error, note;
  ASSERT_TRUE(wince::dshow::parseAmr(tone.data(), tone.size(), frames, error, note));
  EXPECT_EQ(frames, (std::vector<uint32_t>{6, 38, 70}));  // 12.2 kbit/s: 32 bytes a frame
  EXPECT_TRUE(note.empty());

  // The frame type is in bits 3 to 6 of the header byte: 0x7C gives 15, a frame with no data, and
  // 0x44 gives 8, a SID frame with 5 bytes after it. The frames start at 6, 7 and 13, and each
  // counts as 20 ms whatever its size.
  Bytes mixed = {'#',  '!', 'A', 'M', 'R', '\n', 0x7C,
                 0x44, 1,   2,   3,   4,   5,    0x7C};  // none, SID, none
  ASSERT_TRUE(wince::dshow::parseAmr(mixed.data(), mixed.size(), frames, error, note));
  EXPECT_EQ(frames.size(), 3u);

  // This leaves 98 bytes, so the third frame, which needs 70 to 102, is incomplete. It is dropped
  // with a note and the file still plays; a cut end is not an error.
  Bytes cut(tone.begin(), tone.end() - 4);
  ASSERT_TRUE(wince::dshow::parseAmr(cut.data(), cut.size(), frames, error, note));
  EXPECT_EQ(frames.size(), 2u);
  EXPECT_FALSE(note.empty());

  Bytes header = {'#', '!', 'A', 'M', 'R', '\n'};
  ASSERT_TRUE(wince::dshow::parseAmr(header.data(), header.size(), frames, error, note));
  // The vector still held two entries from the call before, so the parser has to empty it first. A
  // signature without frames is a valid file of no length.
  EXPECT_TRUE(frames.empty());

  for (uint8_t type = 9; type <= 14; type++) {
    Bytes bad = tone;
    // Offset 38 is the header of the second frame, so a good first frame does not save the file.
    // Type 9, for example, gives 0x4C.
    bad[38] = static_cast<uint8_t>(type << 3 | 4);
    EXPECT_FALSE(wince::dshow::parseAmr(bad.data(), bad.size(), frames, error, note)) << int(type);
  }
}

using PathTest = MediaTest;

TEST_F(PathTest, OnlyMediaFilesInTheFolderWithoutLinksAreAllowed) {
  write("a.mid", Bytes{1});
  write("B.AMR", Bytes{1});
  write("c.wav", Bytes{1});
  write(".mid", Bytes{1});
  std::filesystem::create_directories(path("sub/deeper"));
  write("sub/deeper/d.Mid", Bytes{1});
  std::filesystem::create_directory(path("dir.mid"));
  ASSERT_EQ(symlink(path("a.mid").c_str(), path("link.mid").c_str()), 0);
  ASSERT_EQ(symlink(path("sub").c_str(), path("linkdir").c_str()), 0);
  ASSERT_EQ(mkfifo(path("pipe.amr").c_str(), 0600), 0);
  // This name begins with the folder's own path, so a check that compared prefixes without the
  // separating slash would let it in. It lies beside the folder and has to be removed by hand
  // below.
  std::string outside = folder_ + "-outside.mid";
  std::ofstream(outside).put('x');

  struct Case {
    std::string path;
    bool allowed;
  };
  // The doubled slash, `./` and `sub/../` rows all lead to a file that is allowed under its plain
  // name, so the spelling itself is checked. A link is refused in the middle of a path as well as
  // at its end.
  const Case cases[] = {
      {path("a.mid"), true},
      {path("B.AMR"), true},
      {path("sub/deeper/d.Mid"), true},
      {folder_ + "//a.mid", false},
      {path("./a.mid"), false},
      {path("sub/../a.mid"), false},
      {path("c.wav"), false},
      {path(".mid"), false},
      {path("missing.mid"), false},
      {path("dir.mid"), false},
      {path("link.mid"), false},
      {path("linkdir/deeper/d.Mid"), false},
      {path("pipe.amr"), false},
      {outside, false},
      {folder_, false},
      {"a.mid", false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(wince::dshow::isAllowedMediaPath(c.path, folder_), c.allowed) << c.path;
  // One trailing slash on the folder setting makes no difference, while an empty setting allows
  // nothing at all.
  EXPECT_TRUE(wince::dshow::isAllowedMediaPath(path("a.mid"), folder_ + "/"));
  EXPECT_FALSE(wince::dshow::isAllowedMediaPath(path("a.mid"), ""));
  // A folder that is itself a link is refused.
  ASSERT_EQ(symlink(folder_.c_str(), (folder_ + "-link").c_str()), 0);
  EXPECT_FALSE(wince::dshow::isAllowedMediaPath(folder_ + "-link/a.mid", folder_ + "-link"));
  // This removes the link itself and leaves the folder it points to alone.
  std::filesystem::remove(folder_ + "-link");
  std::filesystem::remove(outside);
}

}  // namespace
}  // namespace mediatest
