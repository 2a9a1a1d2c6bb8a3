// The kit's MIDI and AMR writers read back by the media server's filter
// graphs: a note list's file lasts as long as its notes, an AMR file as long
// as its frames, and both render.
#include <gtest/gtest.h>

#include "kit/Amr.h"
#include "kit/Smf.h"
#include "kit/Wav.h"
#include "tests/support/mediaserver/MediaFixture.h"

namespace {

using mediatest::Graph;
using mediatest::MediaTest;

class SoundWriters : public MediaTest {};

TEST_F(SoundWriters, NoteListsAndAmrFilesLastWhatTheyHold) {
  struct Case {
    const char* name;
    const char* file;
    std::vector<uint8_t> bytes;
    REFERENCE_TIME duration;  // 100 ns units
  };
  const kit::NoteList song = kit::parseNoteList("bpm=120 C4:2 E4:2 r:2 G4:2");  // 8 eighths of 250 ms
  const Case cases[] = {
      {"a note list", "song.mid", kit::smfOfNotes(song), 20000000},
      {"a note list ending in a rest", "rest.mid", kit::smfOfNotes(kit::parseNoteList("bpm=60 A4:1 r:3")), 20000000},
      {"an AMR tone", "tone.amr", kit::amrTone(50), 10000000},
      {"AMR of samples", "notes.amr", kit::writeAmr(kit::synthNotes(song, kit::kAmrRate)), 20000000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Graph g;
    ASSERT_EQ(g.render(write(c.file, c.bytes)), S_OK);
    EXPECT_NEAR(static_cast<double>(g.duration()), static_cast<double>(c.duration), 200000.0);
  }
}

}  // namespace
