// The media Manager: which player it makes for which content type or first
// bytes, streams it cannot read whole, the supported types and protocols,
// the control names and interface views of every kind, and the cleaning of
// the temp folder's sound files.
#include <gtest/gtest.h>

#include <string>

#include "platform/media/DummyPlayer.h"
#include "platform/media/MediaServerPlayer.h"
#include "platform/media/SoundPlayerOGG.h"
#include "platform/media/SoundPlayerWAVE.h"
#include "runtime/core/Array.h"
#include "tests/support/platform/MediaTestSupport.h"

namespace {

using namespace media_test;
using Manager = javax_microedition_media_Manager;

// None stands for two outcomes: a null pointer and an object that is none of the four player
// classes.
enum class Kind { None, Wave, Ogg, Server, Dummy };

// Takes null, so a caller may ask for the kind before it has checked the pointer. The casts run in
// order and the first match decides.
Kind kindOf(Object* o) {
  if (!o) return Kind::None;
  if (dynamic_cast<SoundPlayerOGG*>(o)) return Kind::Ogg;
  if (dynamic_cast<SoundPlayerWAVE*>(o)) return Kind::Wave;
  if (dynamic_cast<MediaServerPlayer*>(o)) return Kind::Server;
  if (dynamic_cast<DummyPlayer*>(o)) return Kind::Dummy;
  return Kind::None;
}

// Fills the buffer with 0x11 and then lays at most four bytes of the magic over its start. A size
// of 3 with "RIFF" leaves only "RIF", a signature cut short; a size of 4 is the signature and
// nothing else.
Bytes signed4(const char* magic, size_t size = 64) {
  Bytes b(size, 0x11);
  std::memcpy(b.data(), magic, std::min<size_t>(4, size));
  return b;
}

class MediaManagerTest : public MediaTest {};

// The type text is matched without regard to case, and a beginning of a listed type is enough.
// "audio" begins all four supported types and gets the wave player, the first of them in the
// supported list. Only a null type lets the bytes decide, and there the case counts: "riff" ends
// at the dummy player.
TEST_F(MediaManagerTest, ThePlayerFollowsTheTypeOrWithoutOneTheFirstFourBytes) {
  const Bytes riff = signed4("RIFF"), ogg = signed4("OggS"), midi = signed4("MThd");
  struct Case {
    const char* type;
    Bytes bytes;
    Kind kind;
    uint16_t classId;
  } cases[] = {
      {"audio/x-wav", riff, Kind::Wave, 102},
      {"AUDIO/X-WAV", riff, Kind::Wave, 102},
      {"audio/X-Wav", midi, Kind::Wave, 102},  // the type decides, not the bytes
      {"audio", midi, Kind::Wave, 102},        // a beginning of "audio/x-wav"
      {"", midi, Kind::Wave, 102},
      {"audio/ogg", riff, Kind::Ogg, 102},
      {"audio/midi", riff, Kind::Server, 102},
      {"audio/amr", riff, Kind::Server, 102},
      {"audio/mpeg", riff, Kind::Dummy, 0},
      {"audio/x-wave", riff, Kind::Dummy, 0},  // longer than the listed text
      {nullptr, riff, Kind::Wave, 102},
      {nullptr, ogg, Kind::Ogg, 102},
      {nullptr, midi, Kind::Server, 102},
      {nullptr, signed4("riff"), Kind::Dummy, 0},
      {nullptr, signed4("RIFF", 3), Kind::Dummy, 0},
      {nullptr, signed4("RIFF", 4), Kind::Wave, 102},
      {"audio/x-wav", {}, Kind::Dummy, 0},  // nothing available
      {nullptr, {}, Kind::Dummy, 0},
  };
  for (const Case& c : cases) {
    Object* p = create(c.bytes, c.type);
    // The label guards both ends: a std::string must not be built from a null type, and the byte
    // count is capped so that the empty and three-byte buffers are not read past their end.
    const std::string what = std::string(c.type ? c.type : "(null)") + " / " +
                             std::string(c.bytes.begin(), c.bytes.begin() + std::min<size_t>(4, c.bytes.size()));
    // The kind is compared before the null check because kindOf accepts null; a missing player is
    // then reported with its kind before the ASSERT ends the test.
    EXPECT_EQ(kindOf(p), c.kind) << what;
    ASSERT_NE(p, nullptr) << what;
    EXPECT_EQ(p->classId(), c.classId) << what;
    // Right after creation the media server player is expected to report 0, while the other kinds
    // start at UNREALIZED.
    EXPECT_EQ(view(p)->getState(), c.kind == Kind::Server ? 0 : Player::UNREALIZED) << what;
    view(p)->close();
  }
}

TEST_F(MediaManagerTest, ContentTypesOfEachKind) {
  struct Case {
    const char* type;
    Bytes bytes;
    const char* contentType;
  } cases[] = {
      {nullptr, signed4("MThd"), "audio/midi"},
      {"audio/AMR", signed4("MThd"), "audio/amr"},
      {"audio/mpeg", signed4("RIFF"), "audio/dummy"},
      {"audio/x-wav", wavFile(1, 16, 22050, Bytes(200, 0)), "audio/x-wav"},
  };
  // The reported type follows the player made, not the text asked for: "audio/AMR" comes back in
  // lower case, and "audio/mpeg" comes back as "audio/dummy".
  for (const Case& c : cases) {
    Player* p = view(create(c.bytes, c.type));
    ASSERT_NE(p, nullptr);
    p->realize();
    EXPECT_EQ(text(p->getContentType()), c.contentType);
    p->close();
  }
}

TEST_F(MediaManagerTest, AStreamThatGivesLessThanItPromisedMakesNoPlayer) {
  EXPECT_EQ(Manager::createPlayer(nullptr, str("audio/x-wav")), nullptr);
  // An archive entry that claims 100 bytes over 10.
  auto* in = newObject<javax_microedition_io_ResourceInputStream>(streamOf(signed4("RIFF", 10)), 100);
  ASSERT_NE(in, nullptr);
  // The stream repeats its claim of 100 here, so the shortfall shows only once the bytes are
  // really read.
  EXPECT_EQ(in->available(), 100);
  // The capture has to exist before the call whose message it is to hold.
  rt::LogCapture log;
  EXPECT_EQ(Manager::createPlayer(in, str("audio/x-wav")), nullptr);
  EXPECT_NE(log.text().find("the stream gave 10 of its 100 bytes; no player"), std::string::npos)
      << log.text();
  EXPECT_EQ(takePending(), -1);
}

TEST_F(MediaManagerTest, AStreamReadInSeveralPiecesMakesItsPlayerWhole) {
  // Bigger than one read: every byte arrives.
  Bytes pcm = tone16(100000, 1, 22050);
  // With no type given, the RIFF signature has to select the wave player. The cast gives null for
  // a missing player and for one of another class, so one check covers both.
  auto* p = dynamic_cast<SoundPlayerWAVE*>(create(wavFile(1, 16, 22050, pcm), nullptr));
  ASSERT_NE(p, nullptr);
  p->realize();
  // An ASSERT, since the memcmp below reads pcm.size() bytes from the player's buffer and would
  // run past a shorter one.
  ASSERT_EQ(p->m_pcmDataLength, int32_t(pcm.size()));
  EXPECT_EQ(std::memcmp(p->waveHeader.lpData, pcm.data(), pcm.size()), 0);
}

TEST_F(MediaManagerTest, SupportedTypesProtocolsAndLocators) {
  ObjectArray* types = Manager::getSupportedContentTypes(nullptr);
  ASSERT_NE(types, nullptr);
  // The loop below reads indexes 0 to 3, so a wrong length must stop the test first.
  ASSERT_EQ(types->length, 4);
  const char* expected[] = {"audio/x-wav", "audio/ogg", "audio/midi", "audio/amr"};
  for (int32_t i = 0; i < 4; ++i)
    EXPECT_EQ(text(static_cast<String*>(ObjectArray::get(types, i))), expected[i]);
  ObjectArray* protocols = Manager::getSupportedProtocols(str("audio/x-wav"));
  ASSERT_NE(protocols, nullptr);
  ASSERT_EQ(protocols->length, 1);
  EXPECT_EQ(text(static_cast<String*>(ObjectArray::get(protocols, 0))), "file");
  // A locator string gives no player, even though "file" is the protocol listed above.
  EXPECT_EQ(Manager::createPlayer(str("file:///a.wav")), nullptr);
}

// getControl answers the player itself; getInterface gives the views.
TEST_F(MediaManagerTest, ControlNamesAndInterfaceViewsOfEveryKind) {
  struct Case {
    const char* type;
    Bytes bytes;
    // One flag serves rate and tempo together, for the interface views and for the control names;
    // of these cases only the MIDI one lacks them.
    bool rateAndTempo;
  } cases[] = {
      {"audio/x-wav", wavFile(1, 16, 22050, Bytes(200, 0)), true},
      {"audio/ogg", signed4("OggS"), true},
      {"audio/mpeg", signed4("RIFF"), true},
      {"audio/midi", signed4("MThd"), false},
  };
  for (const Case& c : cases) {
    Object* o = create(c.bytes, c.type);
    Player* p = view(o);
    ASSERT_NE(p, nullptr) << c.type;
    // The cast comes first because the Controllable part of an object with several bases can lie
    // at another address than p.
    EXPECT_EQ(o->getInterface(cid::javax_microedition_media_Controllable),
              static_cast<javax_microedition_media_Controllable*>(p));
    EXPECT_NE(o->getInterface(cid::javax_microedition_media_control_VolumeControl), nullptr);
    EXPECT_EQ(o->getInterface(cid::javax_microedition_media_control_RateControl) != nullptr,
              c.rateAndTempo);
    EXPECT_EQ(o->getInterface(cid::javax_microedition_media_control_TempoControl) != nullptr,
              c.rateAndTempo);
    // These ids give null for every kind, the MIDI player included. The int32_t braces give the
    // list the single element type that a range-for over a braced list needs.
    for (int32_t other : {int32_t{cid::javax_microedition_media_control_MIDIControl},
                          int32_t{cid::javax_microedition_media_Control}, int32_t{0}})
      EXPECT_EQ(o->getInterface(other), nullptr) << c.type << " " << other;
    // Names match like content types: case is ignored and a beginning suffices, so "Volume" finds
    // the control, while "VolumeControls" is longer than the name and finds nothing.
    struct Name {
      const char* name;
      bool found;
    } names[] = {{"VolumeControl", true},           {"volumecontrol", true},
                 {"Volume", true},                  {"", true},
                 {"RateControl", c.rateAndTempo},   {"TEMPOCONTROL", c.rateAndTempo},
                 {"MIDIControl", false},            {"VolumeControls", false}};
    for (const Name& n : names)
      EXPECT_EQ(p->getControl(str(n.name)), n.found ? o : nullptr) << c.type << " " << n.name;
    EXPECT_EQ(p->getControl(nullptr), nullptr);
    // The list of controls is null even for players that answer single names.
    EXPECT_EQ(p->getControls(), nullptr);
    p->close();
  }
}

TEST_F(MediaManagerTest, CleaningRemovesTheSoundFilesOfTheTempFolderOnly) {
  ASSERT_TRUE(wince::prepareTempRoot(false));
  // Only "sound", digits and an extension together mark a file for removal, in either case.
  // "sound.mid" has no digits, "soundx.ogg" has a letter in their place and "sound4" has no
  // extension, so these stay. Each temporary ofstream closes its file at the end of its statement,
  // before the cleaning starts.
  for (const char* name : {"sound1.ogg", "sound12.mid", "SOUND3.AMR", "sound.mid", "soundx.ogg",
                           "notes.txt", "sound4"})
    std::ofstream(tempFile(name)) << "x";
  Manager::cleanTemporaryFiles();
  // The vectors are compared element by element, so the names stand in byte order: after "sound"
  // comes '.', then '4', then 'x'.
  EXPECT_EQ(tempFiles(), (std::vector<std::string>{"notes.txt", "sound.mid", "sound4", "soundx.ogg"}));
}

}  // namespace
