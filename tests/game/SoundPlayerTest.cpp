// The sound manager over kit-made sound packs: the loads (every slot WAV, an
// entry of another type that ends the bulk load, an unreadable entry, an
// empty one, no pack at all) with their log lines; the music rule step by
// step on the virtual clock; ids outside the slots; the options and the
// music of auto-scroll levels; and the demo data's pack, whose menu music
// reaches the media server as MIDI, or as AMR with the variant archive.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>

#include "game/flow/SoundPlayer.h"
#include "kit/Archive.h"
#include "kit/DataRoot.h"
#include "kit/DemoSet.h"
#include "platform/media/MediaServerPlayer.h"
#include "runtime/core/Array.h"
#include "tests/support/game/GameTestSupport.h"
#include "tests/support/game/SoundTestSupport.h"
#include "tests/support/platform/MediaStubProcess.h"

namespace gametest {
namespace {

using Bytes = std::vector<uint8_t>;
using Strings = std::vector<std::string>;

// The class of each slot's player ("none" for a slot without one).
Strings playerClasses() {
  // The list is in slot order and has kSlots entries whatever was loaded, so comparing it with
  // classes() checks each slot by its position.
  Strings out;
  for (int32_t i = 0; i < SoundPlayer::kSlots; ++i)
    out.push_back(SoundPlayer::playerClassName(ObjectArray::get(SoundPlayer::players, i)));
  return out;
}

// 64 times `all`, with `changed` in place of some.
Strings classes(const char* all, std::map<int32_t, std::string> changed = {}) {
  // The map's keys are slot numbers used as indices without a check, so they must lie in 0 to
  // kSlots - 1. For example {{3, "DummyPlayer"}} changes only the fourth entry and leaves the
  // other 63 as `all`.
  Strings out(SoundPlayer::kSlots, all);
  for (const auto& [i, c] : changed) out[static_cast<size_t>(i)] = c;
  return out;
}

// The sound manager's own log lines ("SoundPlayer::..."), and the count of
// load lines ("sound slot N TYPE").
struct LoadLog {
  // Kept whole and in the order logged, so a comparison also fails on an extra line or a changed
  // order.
  Strings own;
  int loads = 0;
  // Stays empty when no load line was logged.
  std::string firstLoad;
};
// Sorts the lines by their prefix; lines with neither prefix are dropped, so other logging during
// a load does not disturb the tests.
LoadLog loadLogOf(const Strings& lines) {
  LoadLog log;
  for (const std::string& l : lines) {
    // Searching backwards from position 0 can only match at the start of the line, which makes
    // this a prefix test.
    if (l.rfind("SoundPlayer::", 0) == 0) log.own.push_back(l);
    // The count goes up only when the prefix matches, because && stops before it otherwise. The
    // old value is 0 just once, so the first load line is kept and later ones are only counted.
    if (l.rfind("sound slot ", 0) == 0 && log.loads++ == 0) log.firstLoad = l;
  }
  return log;
}

using SoundPlayerTest = GameTest;

TEST_F(SoundPlayerTest, LoadsOverKitMadePacks) {
  struct Case {
    const char* what;
    // When false, the game restarts with default fixture options and `entries` is not used.
    bool pack;
    std::map<int32_t, kit::PackEntry> entries;  // in place of the 100 ms WAVs
    // What the slots hold right after init, before `plays`; a play can still fill a slot that the
    // bulk load never reached.
    Strings classes;
    Strings logged;  // the sound manager's lines
    // Slots that get a silent player count too: with no pack at all there are still 64 load lines.
    // Only the type-2 entry lowers the number, to the 5 lines of slots 0 to 4.
    int loads;       // load lines
    // After the load: plays and the sound events they record.
    std::vector<std::pair<int32_t, std::string>> plays;
  };
  const std::vector<Case> cases = {
      {"every slot a WAV",
       true,
       {},
       classes("SoundPlayerWAVE"),
       {},
       64,
       {{9, "started SoundPlayerWAVE"}}},
      {"a type-2 entry at slot 5 ends the bulk load",
       true,
       {{5, kit::PackEntry::stored(tone(50), 2)}},
       [] {
         // The slots before the refused entry keep their players; slot 5 and everything after it
         // have none, because the load stops there instead of skipping the entry.
         Strings c = classes("none");
         for (int32_t i = 0; i < 5; ++i) c[static_cast<size_t>(i)] = "SoundPlayerWAVE";
         return c;
       }(),
       {"SoundPlayer::loadSounds: sound 5 is of type 2, which is not played"},
       5,
       // Slot 6 loads on its first play; slot 5 stays without a player.
       {{6, "started SoundPlayerWAVE"}, {5, "none"}, {6, "kept SoundPlayerWAVE"}}},
      {"an unreadable entry gets a silent player and the load goes on",
       true,
       {{3, kit::PackEntry::lzmaPayload({1, 2, 3})}},
       classes("SoundPlayerWAVE", {{3, "DummyPlayer"}}),
       {"SoundPlayer::loadSounds: sound 3 cannot be read; its slot gets a silent player"},
       64,
       {{3, "started DummyPlayer"}}},
      {"an empty entry gets a silent player",
       true,
       {{7, kit::PackEntry::none()}},
       classes("SoundPlayerWAVE", {{7, "DummyPlayer"}}),
       {"SoundPlayer::loadSounds: sound 7 is empty; its slot gets a silent player"},
       64,
       {{7, "started DummyPlayer"}}},
      {"no sound pack at all",
       false,
       {},
       classes("DummyPlayer"),
       [] {
         // One line for each slot, in slot order, since the load goes on after each failure.
         Strings l;
         for (int32_t i = 0; i < 64; ++i)
           l.push_back("SoundPlayer::loadSounds: sound " + std::to_string(i) +
                       " cannot be read; its slot gets a silent player");
         return l;
       }(),
       64,
       {{0, "started DummyPlayer"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    restart(c.pack ? withSoundPack(wavPack(c.entries)) : harness::fixture::FixtureOptions{});
    // Only init runs inside the capture, so the plays further down cannot add load lines to these
    // counts.
    const LoadLog log = loadLogOf(rt::logLinesOf([] { SoundPlayer::init(); }));
    EXPECT_EQ(playerClasses(), c.classes);
    EXPECT_EQ(log.own, c.logged);
    EXPECT_EQ(log.loads, c.loads);
    // This holds for every case, even without a pack: slot 0 is logged as audio/x-wav although its
    // player is then a DummyPlayer.
    EXPECT_EQ(log.firstLoad, "sound slot 0 audio/x-wav");
    // Loading alone starts nothing, so no sound is current yet.
    EXPECT_EQ(get("SoundPlayer::currentId"), -1);
    Strings want, got;
    // The plays run in the listed order and build on each other: the second play of 6 is "kept"
    // only because the first one loaded and started it.
    for (const auto& [id, outcome] : c.plays) {
      want.push_back("SoundPlayer::play " + std::to_string(id) + " 1 " + outcome);
      // at(0) throws when nothing was recorded, so each play has to record an event, even one
      // whose outcome is "none". The init-capture gives the lambda its own copy of the structured
      // binding.
      got.push_back(callsOf([id = id] { SoundPlayer::play(id, 1); }).at(0));
    }
    EXPECT_EQ(got, want);
  }
}

// The steps share one game and are not independent: each expects the sound and the current id that
// the steps before it left, so a row cannot be moved or removed alone.
TEST_F(SoundPlayerTest, TheMusicRule) {
  // Music 3 and effect 21 play 100 ms, music 20 two seconds; slot 63 has no
  // player.
  restart(withSoundPack(wavPack(
      {{20, kit::PackEntry::stored(tone(2000))}, {63, kit::PackEntry::stored(tone(50), 9)}})));
  SoundPlayer::init();
  frames(1);
  struct Step {
    const char* what;
    int32_t play;       // the id played; kStopAll or kFrames instead
    const char* event;  // the sound event, or null for none
    int32_t currentId;
  };
  // Markers instead of ids. They must differ from every id in the table, and -1 and 64 are taken
  // because the table plays them as ids.
  constexpr int32_t kStopAll = -100, kFrames = -200;
  const Step steps[] = {
      {"music 3 starts", 3, "started SoundPlayerWAVE", 3},
      {"asked again while it plays, it goes on", 3, "kept SoundPlayerWAVE", 3},
      {"an effect", 21, "started SoundPlayerWAVE", 21},
      {"the effect again starts again (only music is kept)", 21, "started SoundPlayerWAVE", 21},
      {"music 3 after the effect is started again", 3, "started SoundPlayerWAVE", 3},
      {"stopAll", kStopAll, "SoundPlayer::stopAll", -1},
      {"after stopAll the music starts again", 3, "started SoundPlayerWAVE", 3},
      {"its 100 ms go by", kFrames, nullptr, 3},
      {"ended (state 300), it starts again", 3, "started SoundPlayerWAVE", 3},
      {"music 20 is the last that is kept", 20, "started SoundPlayerWAVE", 20},
      {"music 20 goes on", 20, "kept SoundPlayerWAVE", 20},
      {"a slot without a player starts nothing", 63, "none", 20},
      {"and leaves the current id: 20 goes on", 20, "kept SoundPlayerWAVE", 20},
      {"-1 is no sound", -1, "ignored", 20},
      {"64 is no slot", 64, "ignored", 20},
      {"20 still goes on", 20, "kept SoundPlayerWAVE", 20},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.what);
    Strings events;
    if (s.play == kStopAll) {
      events = callsOf([] { SoundPlayer::stopAll(); });
    } else if (s.play == kFrames) {
      // Ten frames have to outlast the 100 ms of music 3. The current id is still expected to be 3
      // afterwards, so the next step shows that a matching id alone does not keep the music: it
      // must also be playing.
      frames(10);
      events = take({Kind::Sound});
    } else {
      events = callsOf([&] { SoundPlayer::play(s.play, 1); });
    }
    // Stays empty for a step without an event, so the comparison then proves that no sound event
    // was recorded.
    Strings want;
    // The stopAll event is its whole text, while a play's is built from the id: step 21 gives
    // "SoundPlayer::play 21 1 started SoundPlayerWAVE".
    if (s.event)
      want.push_back(s.play == kStopAll
                         ? std::string(s.event)
                         : "SoundPlayer::play " + std::to_string(s.play) + " 1 " + s.event);
    EXPECT_EQ(events, want);
    // Checked after every step, because a play that starts nothing (63, -1, 64) must leave the id
    // at 20, while stopAll sets it to -1.
    EXPECT_EQ(get("SoundPlayer::currentId"), s.currentId);
  }
}

TEST_F(SoundPlayerTest, IdsOutsideTheSlotsDoNothingAndAreLoggedOnce) {
  restart(withSoundPack(wavPack()));
  SoundPlayer::init();
  // All calls share one capture, since the point is that only the first is logged. play(64) must
  // come first because the expected line names its id; the later calls cover a much larger id, a
  // load instead of a play, and a negative id.
  const Strings lines = rt::logLinesOf([] {
    SoundPlayer::play(64, 1);
    SoundPlayer::play(1000, 0);
    SoundPlayer::loadSound(StaticClass::constant(0), 70);
    SoundPlayer::play(-5, 1);
  });
  EXPECT_EQ(lines, Strings{"SoundPlayer::play: there is no sound 64 (slots 0-63); it plays "
                           "nothing (further ids outside the slots are not logged)"});
  EXPECT_EQ(get("SoundPlayer::currentId"), -1);
}

TEST_F(SoundPlayerTest, OptionsPauseAndTheMusicOfAutoScrollLevels) {
  restart(withSoundPack(wavPack()));
  SoundPlayer::init();
  struct Case {
    const char* what;
    bool paused, music, sfx;
    int32_t level;  // levels 2 and 5 scroll by themselves
    // A plain function pointer, so the lambdas in the table must capture nothing.
    void (*call)();
    // The complete list of sound events the call makes; empty means it must stay silent.
    Strings events;
  };
  const Case cases[] = {
      {"paused: every sound stops",
       true,
       true,
       true,
       2,
       &cGame::resumeMusic,
       {"SoundPlayer::stopAll"}},
      {"paused with the music off: the same",
       true,
       false,
       true,
       0,
       &cGame::resumeMusic,
       {"SoundPlayer::stopAll"}},
      {"an auto-scroll level plays its music",
       false,
       true,
       true,
       5,
       &cGame::resumeMusic,
       {"SoundPlayer::play 12 1 started SoundPlayerWAVE"}},
      {"not with the music off", false, false, true, 2, &cGame::resumeMusic, {}},
      {"another level plays nothing", false, true, true, 1, &cGame::resumeMusic, {}},
      {"an effect while effects are on",
       false,
       true,
       true,
       0,
       [] { cGame::playSfx(30, 1); },
       {"SoundPlayer::play 30 1 started SoundPlayerWAVE"}},
      {"no effect while they are off", false, true, false, 0, [] { cGame::playSfx(30, 1); }, {}},
      {"music while music is on",
       false,
       true,
       false,
       0,
       [] { cGame::playMusic(4, 0); },
       {"SoundPlayer::play 4 0 started SoundPlayerWAVE"}},
      {"no music while it is off", false, false, true, 0, [] { cGame::playMusic(4, 0); }, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Ends whatever the case before started, so that music is "started" and not "kept". It runs
    // outside callsOf, so its own event is not among those compared.
    SoundPlayer::stopAll();
    cGame::paused = c.paused;
    cGame::musicEnabled = c.music;
    cGame::sfxEnabled = c.sfx;
    cGame::level = c.level;
    EXPECT_EQ(callsOf(c.call), c.events);
  }
  // These statics outlive the loop. The last row already leaves the flag false; this keeps it so
  // if a paused row is ever put last.
  cGame::paused = false;
}

// ---- the demo data's sound pack ---------------------------------------------------------

std::string readText(const std::string& path) {
  // Binary mode keeps the bytes as they are in the file. A file that cannot be opened gives an
  // empty string, so the signature comparison fails instead of the read.
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

TEST_F(SoundPlayerTest, TheDemoPackLoadsEverySlotAndTheMenuMusicReachesTheMediaServer) {
  struct Case {
    bool amr;
    const char* extension;
    const char* signature;
  };
  for (const Case& c : {Case{false, ".mid", "MThd"}, Case{true, ".amr", "#!AMR"}}) {
    SCOPED_TRACE(c.extension);
    // The game is stopped before the server and the data root change under it; startOn brings it
    // up again on the new root.
    h.stop();
    const std::string record = testFolder() + "/server" + c.extension + ".txt";
    mediastub::StubServer server(KM_MEDIA_STUB, record, {});
    ASSERT_TRUE(server.ready());
    // Each pass makes a new server, so what was looked up in the pass before must not be used
    // again.
    MediaServerPlayer::forgetServerLookup();
    // The archive is installed here, before init below loads the sounds from it; c.amr picks the
    // variant.
    startOn([&](const std::string& root) {
      const kit::DemoSet set = kit::loadDemoSet(KM_SOURCE_DIR "/data", {c.amr});
      kit::installArchive(root, kit::buildArchive(kit::demoArchiveFiles(set)));
    });
    const LoadLog log = loadLogOf(rt::logLinesOf([] { SoundPlayer::init(); }));
    EXPECT_EQ(log.loads, 64);
    EXPECT_EQ(log.firstLoad, std::string("sound slot 0 ") + (c.amr ? "audio/amr" : "audio/midi"));
    // The message is evaluated only when the check fails, and then the list has a first line to
    // show.
    EXPECT_TRUE(log.own.empty()) << log.own.front();
    // The menu music, the auto-scroll levels' music (12) and the power point's
    // music (17) are the MIDI (or AMR) entries.
    EXPECT_EQ(playerClasses(),
              classes("SoundPlayerWAVE", {{0, "MediaServerPlayer"},
                                          {12, "MediaServerPlayer"},
                                          {17, "MediaServerPlayer"}}));

    // The cast is unchecked and relies on slot 0 holding a MediaServerPlayer, as the class list
    // above expects.
    auto* music = static_cast<MediaServerPlayer*>(ObjectArray::get(SoundPlayer::players, 0));
    const std::string path = music->path;
    EXPECT_EQ(path.substr(path.size() - 4), c.extension);
    // The first six characters of the path are cut off and the rest is looked up in the test's
    // temp folder. Only as many bytes as the signature has are compared: four for "MThd", five for
    // "#!AMR".
    EXPECT_EQ(
        readText(testFolder() + "/temp/" + path.substr(6)).substr(0, std::strlen(c.signature)),
        c.signature);
    // The server was told to open that file; then the play.
    bool opened = false;
    // Taking the messages here, before the play, leaves only the play's own message for the second
    // take below.
    for (const mediastub::StubServer::Message& m : server.take()) {
      // Only copy messages that carry this player's id count; the other players' messages are
      // passed over.
      if (m.kind != "copy" || m.wParam != static_cast<uint64_t>(music->playerId)) continue;
      std::u16string sent;
      // The text begins at byte 8 as UTF-16 with the low byte first, so the bytes 0x41 0x00 give
      // 'A'. The loop ends at a zero unit, or when fewer than two bytes are left.
      for (size_t i = 8; i + 1 < m.data.size() && (m.data[i] | m.data[i + 1]) != 0; i += 2)
        sent.push_back(static_cast<char16_t>(m.data[i] | m.data[i + 1] << 8));
      // Each matching message overwrites the result, so the last copy for this player must carry
      // the path. The path is widened character by character, which is right for ASCII only.
      opened = sent == std::u16string(path.begin(), path.end());
    }
    EXPECT_TRUE(opened);
    EXPECT_EQ(callsOf([] { SoundPlayer::play(SND_MENU_MUSIC, 1); }),
              Strings{"SoundPlayer::play 0 1 started MediaServerPlayer"});
    Strings sent;
    for (const mediastub::StubServer::Message& m : server.take())
      sent.push_back(m.kind + " " + std::to_string(m.wParam) + " " + std::to_string(m.lParam));
    // The whole list is compared, so the play must send exactly one message, addressed to this
    // player.
    EXPECT_EQ(sent, Strings{"user " + std::to_string(music->playerId) + " 2"});  // MSG_PLAY
    // Stops the game while the server still exists; the server is destroyed at the end of this
    // pass.
    h.stop();
  }
}

}  // namespace
}  // namespace gametest
