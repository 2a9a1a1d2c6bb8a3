// The demo data set: the same sources give the same archive, the archive
// meets every need of data/needs (with the type-1 sounds as MIDI and as
// AMR), and each kind of broken data is refused by `kmkit demo check`, which
// names the item and the routine that needs it. Also the text forms the
// sources are written in: object lists, ASCII maps, numbered lines, notes.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <functional>
#include <string>
#include <vector>

#include "kit/AsciiMap.h"
#include "kit/Bytes.h"
#include "kit/DataRoot.h"
#include "kit/DemoSet.h"
#include "kit/ObjectList.h"
#include "kit/SpriteBuilder.h"
#include "kit/Wav.h"
#include "tests/support/kit/KmkitRun.h"

namespace {

namespace fs = std::filesystem;

// Feeds the text parsers small inline inputs, then loads, builds and checks the demo set from the
// real sources. The DemoCheck tests run kmkit as a separate process against an archive under a
// temporary root. For broken data, a source copy is edited before loading or the loaded set is
// changed in memory, and the result is installed before the check runs. The last test builds a
// hero sprite from a tiny table of its own.
const std::string kSources = std::string(KM_SOURCE_DIR) + "/data";
const std::string kNeeds = kSources + "/needs";

std::vector<uint8_t> archiveOf(const kit::DemoSet& set) { return kit::buildArchive(kit::demoArchiveFiles(set)); }

// ---- the text forms ---------------------------------------------------------------------

TEST(ObjectListText, NamesParametersAndWritesTheRecordsTheGameWalks) {
  // The n=15 fixes the length of the first record and leaves unnamed parameters 0. The second
  // record has no n, so it ends at its highest named parameter: flags is number 6, which gives 7
  // values.
  const std::vector<kit::ObjectRecord> r = kit::parseObjectList(
      "# a comment\n"
      "type=2 id=7 x=960 y=-3 anim=4 p12=96 n=15\n"
      "\n"
      "type=0 flags=1  # the hero\n");
  ASSERT_EQ(r.size(), 2u);
  EXPECT_EQ(r[0].params.size(), 15u);
  EXPECT_EQ(r[0].params[3], -3);
  EXPECT_EQ(r[0].params[5], 4);
  EXPECT_EQ(r[0].params[12], 96);
  EXPECT_EQ(r[1].params, (std::vector<int32_t>{0, 0, 0, 0, 0, 0, 1}));
  const std::vector<uint8_t> bytes = kit::encodeObjectList(r);
  EXPECT_EQ(bytes[0], 15);
  // Each record is one count byte followed by two bytes a parameter: 1 + 15 * 2 for the first and
  // 1 + 7 * 2 for the second, 46 in all.
  EXPECT_EQ(bytes.size(), 1u + 30u + 1u + 14u);
  const std::vector<kit::ObjectRecord> back = kit::decodeObjectList(bytes);
  ASSERT_EQ(back.size(), 2u);
  EXPECT_EQ(back[0].params, r[0].params);
  EXPECT_EQ(back[1].params, r[1].params);
}

TEST(ObjectListText, RefusesWhatItCannotWrite) {
  // Parsing and encoding sit in one expression, so a refusal by either one passes. For example,
  // 40000 does not fit the signed 16-bit value that a parameter is written as.
  for (const char* bad : {"type=2 speed=3", "type=two", "x=40000", "type=1 n=200", "type 1"}) {
    EXPECT_THROW(kit::encodeObjectList(kit::parseObjectList(bad)), kit::Error) << bad;
  }
}

TEST(AsciiMapText, GivesThreeLayersAndTheCollisionValues) {
  // A legend line gives a character, its tile in each of the three layers and its collision value.
  // A dot in a layer column means no tile and becomes -1, while the dot in the first column is an
  // ordinary map character.
  const kit::AsciiMap m = kit::parseAsciiMap(
      "legend . 0 . . 0\n"
      "legend # 1 2 . 20\n"
      "legend ^ 1 3 4 2\n"
      "map\n"
      "..#\n"
      "#^#\n");
  ASSERT_EQ(m.width, 3);
  ASSERT_EQ(m.height, 2);
  // Cells are stored row by row from the top. The ^ in the middle of the second row is index 1 * 3
  // + 1 = 4, where the layers hold 1, 3 and 4 and the collision is 2.
  EXPECT_EQ(m.layers[0].tiles, (std::vector<int32_t>{0, 0, 1, 1, 1, 1}));
  EXPECT_EQ(m.layers[1].tiles, (std::vector<int32_t>{-1, -1, 2, 2, 3, 2}));
  EXPECT_EQ(m.layers[2].tiles, (std::vector<int32_t>{-1, -1, -1, -1, 4, -1}));
  EXPECT_EQ(m.collision, (std::vector<uint8_t>{0, 0, 20, 20, 2, 20}));
}

TEST(AsciiMapText, RefusesRowsOfOtherWidthsAndUnknownCharacters) {
  // In order: rows of unequal width, a character without a legend, a collision value too large for
  // its byte, a character defined twice, and a legend without a map.
  for (const char* bad : {"legend . 0 . . 0\nmap\n..\n...\n", "legend . 0 . . 0\nmap\n.x\n",
                          "legend . 0 . . 300\nmap\n.\n", "legend . 0 . . 0\nlegend . 1 . . 0\nmap\n.\n",
                          "legend . 0 . . 0\n"}) {
    EXPECT_THROW(kit::parseAsciiMap(bad), kit::Error) << bad;
  }
}

TEST(AsciiMapText, RefusesLevelsOver32767Pixels) {
  // 682 tiles are 32736 pixels; 683 are 32784, past what the checkpoint
  // record's and the snapshots' 16-bit positions hold.
  auto wide = [](int32_t w) { return "legend . 0 . . 0\nmap\n" + std::string(w, '.') + "\n"; };
  auto high = [](int32_t h) {
    std::string s = "legend . 0 . . 0\nmap\n";
    for (int32_t r = 0; r < h; ++r) s += ".\n";
    return s;
  };
  EXPECT_EQ(kit::parseAsciiMap(wide(682)).width, 682);
  EXPECT_EQ(kit::parseAsciiMap(high(682)).height, 682);
  for (const std::string& bad : {wide(683), high(683)}) {
    // The message is checked as well as the type, because a kit::Error about something else in
    // these maps would otherwise pass as the size limit.
    try {
      kit::parseAsciiMap(bad);
      ADD_FAILURE() << "taken";
    } catch (const kit::Error& e) {
      EXPECT_NE(std::string(e.what()).find("at most 32767 pixels"), std::string::npos) << e.what();
    }
  }
}

TEST(NumberedLines, KeepQuotedBlanksAndEscapes) {
  const auto m = kit::parseNumberedLines("# c\n0: plain\n1:\n5: \" \"\n7: a\\nb \\\\ \\\"q\\\"\n", "t");
  EXPECT_EQ(m.at(0), "plain");
  EXPECT_EQ(m.at(1), "");
  EXPECT_EQ(m.at(5), " ");
  EXPECT_EQ(m.at(7), "a\nb \\ \"q\"");
  // In order: a key that is no number, a number used twice, an unknown escape, and a line without
  // a colon.
  for (const char* bad : {"x: 1\n", "1: a\n1: b\n", "2: bad \\q\n", "no colon\n"}) {
    EXPECT_THROW(kit::parseNumberedLines(bad, "t"), kit::Error) << bad;
  }
}

TEST(NoteLists, GiveKeysAndLengths) {
  // Keys count semitones with C4 as 60. F#5 is an octave and six semitones higher, 60 + 12 + 6 =
  // 78, and Bb3 is two below, 58. A rest has the key -1 but still takes up time.
  const kit::NoteList n = kit::parseNoteList("bpm=90 C4:2 r:1 F#5:4 Bb3:1");
  EXPECT_EQ(n.bpm, 90);
  ASSERT_EQ(n.notes.size(), 4u);
  EXPECT_EQ(n.notes[0].key, 60);
  EXPECT_EQ(n.notes[1].key, -1);
  EXPECT_EQ(n.notes[2].key, 78);
  EXPECT_EQ(n.notes[3].key, 58);
  // One eighth at 90 bpm is 333 ms; each note and rest takes its own samples.
  size_t samples = 0;
  // The division rounds down for each note separately, so the expected total must be summed the
  // same way. Working it out once for all 8 eighths could give a different count.
  for (int eighths : {2, 1, 4, 1}) samples += static_cast<size_t>(eighths * 333 * kit::kWavRate / 1000);
  EXPECT_EQ(kit::synthNotes(n).size(), samples);
  // Among these are an empty list, a letter that is no note name, a length of 0 and a note without
  // a length.
  for (const char* bad : {"", "bpm=5 C4:1", "H4:1", "C4:0", "C9:1", "C4"}) {
    EXPECT_THROW(kit::parseNoteList(bad), kit::Error) << bad;
  }
}

// ---- the set -------------------------------------------------------------------------------

TEST(DemoSet, TheSameSourcesGiveTheSameArchive) {
  // The sources are loaded afresh for each archive, so a difference that arises in loading shows
  // up as well as one from building.
  const std::vector<uint8_t> a = archiveOf(kit::loadDemoSet(kSources, {}));
  const std::vector<uint8_t> b = archiveOf(kit::loadDemoSet(kSources, {}));
  EXPECT_EQ(a, b);
  EXPECT_NE(a, archiveOf(kit::loadDemoSet(kSources, {true})));  // the type-1 sounds differ
}

// Adds to the kmkit fixture a fixed archive root inside the temporary folder, and two ways to put
// altered data there: a changed set or a changed copy of the sources.
class DemoCheck : public KmkitTest {
 protected:
  std::string root() { return path("root"); }
  // Builds the archive in this process, so a set altered in memory reaches the check without going
  // through `kmkit demo build`. Each call puts the new archive under the same root.
  void install(const kit::DemoSet& set) { kit::installArchive(root(), archiveOf(set)); }
  // A copy of the sources in which `file` is changed by `edit`.
  std::string sourcesWith(const std::string& file, const std::function<void(std::string&)>& edit) {
    const fs::path copy = dir_ / "src";
    // The copy of an earlier case must go first. Otherwise its edit could remain, and fs::copy
    // reports an error for files that already exist when no overwrite option is given.
    fs::remove_all(copy);
    fs::copy(kSources, copy, fs::copy_options::recursive);
    const std::vector<uint8_t> b = kit::readFile((copy / file).string());
    std::string text(b.begin(), b.end());
    edit(text);
    kit::writeFile((copy / file).string(), std::vector<uint8_t>(text.begin(), text.end()));
    return copy.string();
  }
};

TEST_F(DemoCheck, BuildTwiceGivesTheSameArchiveAndItMeetsEveryNeed) {
  // The empty list runs the build with its default sound form, the other one asks for AMR.
  for (const std::vector<std::string>& extra : {std::vector<std::string>{}, {"--type1", "amr"}}) {
    std::vector<std::string> args = {"demo", "build", kSources, root()};
    args.insert(args.end(), extra.begin(), extra.end());
    ASSERT_EQ(run(args), 0) << output_;
    // Both builds write to the same path, so the first result has to be read into memory before
    // the second run replaces it.
    const std::vector<uint8_t> first = kit::readFile(kit::archivePathIn(root()));
    ASSERT_EQ(run(args), 0) << output_;
    EXPECT_EQ(first, kit::readFile(kit::archivePathIn(root())));
    EXPECT_EQ(run({"demo", "check", root(), kNeeds}), 0) << output_;
    // The blank before the 0 matters: without it, a count such as "10 not met" would match too.
    EXPECT_NE(out_.find(" 0 not met"), std::string::npos) << out_;
  }
}

using Edit = std::function<void(std::string&)>;

// The first `from` replaced by `to`.
Edit replace(std::string from, std::string to) {
  // The strings are captured by value because the returned function is called after the arguments
  // of replace are gone.
  return [from, to](std::string& text) {
    const size_t at = text.find(from);
    // A failed assertion leaves only this lambda. The text then stays unchanged and the test goes
    // on, but it is already marked as failed, so a source file that no longer holds the wanted
    // words cannot go unnoticed.
    ASSERT_NE(at, std::string::npos) << from;
    text.replace(at, from.size(), to);
  };
}

// Every grid row of an ASCII map cut to `width` characters.
Edit narrow(size_t width) {
  return [width](std::string& text) {
    // The 5 is the length of "\nmap\n", so grid is the start of the first map row and the legend
    // before it is kept untouched.
    const size_t grid = text.find("\nmap\n") + 5;
    std::istringstream rows(text.substr(grid));
    std::string out = text.substr(0, grid);
    // Rows are all cut at the same column and so stay equally wide. A map with uneven rows would
    // already be refused by the parser, before the check could see it.
    for (std::string row; std::getline(rows, row);) out += row.substr(0, width) + "\n";
    text = out;
  };
}

// One way to break the data and the report expected for it. A case fills either change or file
// with edit. A null file means the untouched sources are loaded, and file and edit must be set
// together.
struct Broken {
  const char* name;
  // A change of the loaded set, or of one source file.
  std::function<void(kit::DemoSet&)> change;
  const char* file;
  Edit edit;
  const char* need;     // the need line's words that must be named
  const char* routine;  // a routine of that line
};

TEST_F(DemoCheck, RefusesEachBrokenVariantNamingTheItemAndTheRoutine) {
  using Set = kit::DemoSet;
  // Some cases work by arithmetic. The map size bytes BC 02 are low byte first, 0x02BC = 700
  // tiles, and at 48 pixels a tile that is 33600, past 32767. Naming p30 makes 30 the highest
  // parameter number, hence 31 parameters. The hero edit leaves two frames where the need asks for
  // four. Edits by replace match the source text exactly, blanks included, so realigning a column
  // in those files means changing the case here too.
  const Broken cases[] = {
      {"a missing UI entry", [](Set& s) { s.pack("ui.pack")->entries[6] = kit::PackEntry::none(); }, nullptr, nullptr,
       "entry 166 6 sprite", "cGame::updateBoot"},
      {"a short hero animation", nullptr, "sprites/hero/anims.txt",
       replace("1        run32a@2 run32b run32c@-2 run32d", "1        run32a run32b"), "anim 178 0 1 frames 4", "cGame::updateHero"},
      {"a missing text", nullptr, "text/slot0.txt", replace("21: Turn the sound on?\n", ""), "text 21",
       "cGame::updateSoundQuestion"},
      {"a text pack whose slot is not its entry", [](Set& s) { s.pack("text.pack")->entries[1].data[0] = 3; },
       nullptr, nullptr, "entry 186 1 text", "cGame::updateLoading"},
      {"constant 150 inside the missing-property text", [](Set& s) { s.constants[150] = "value"; }, nullptr,
       nullptr, "constant 150 not-inside", "cGame::cGame"},
      {"a type-2 sound", [](Set& s) { s.pack("sounds.pack")->entries[30].type = 2; }, nullptr, nullptr,
       "sounds 0 64", "SoundPlayer::loadSounds"},
      {"an empty sound", [](Set& s) { s.pack("sounds.pack")->entries[40] = kit::PackEntry::none(); }, nullptr,
       nullptr, "sounds 0 64", "SoundPlayer::loadSound"},
      {"a short trigger zone", nullptr, "levels/level0/objects.txt", replace("p14=0 n=20", "n=12"),
       "objects 211 records", "cGame::updateTriggerZone"},
      {"a 16-tile map", nullptr, "levels/level0/map.txt", narrow(16), "level 211 map", "cGame::loadLevelMap"},
      {"a map wider than 32767 pixels", [](Set& s) { s.pack("level0.pack")->entries[11].data = {0xBC, 0x02, 10, 0}; },
       nullptr, nullptr, "level 211 map", "cGame::saveActorSnapshot"},
      {"a hero frame without rectangle 0", nullptr, "sprites/hero/anims.txt",
       replace("pose roll40  11 rect -20 -40 40 40", "pose roll40  11 rect -"), "anim 178 0 0-298 ends rect0",
       "cActor::updateBoxes"},
      {"a frame time 0 in the hero", nullptr, "sprites/hero/anims.txt",
       replace("13       roll40@4 roll40@6 crouch40@2           time 2", "13 roll40 roll40 crouch40 time 0"),
       "anim 178 0 0-298 ends rect0", "cActor::isAnimFinished"},
      {"a record of 31 parameters", nullptr, "levels/level0/objects.txt", replace("type=20 id=9", "type=20 p30=1 id=9"),
       "objects 211 records", "cGame::spawnLevelObjects"},
      {"a record cut short by the end of the list",
       [](Set& s) { s.pack("level0.pack")->entries[0].data.pop_back(); }, nullptr, nullptr,
       "objects 211 records", "cGame::flagNeededSprites"},
      {"a checkpoint without its parameter 7", nullptr, "levels/level0/objects.txt",
       replace("type=1  id=10 x=1560 y=383 anim=0 p7=1", "type=1  id=10 x=1560 y=383 anim=0"),
       "objects 211 records", "cActor::updateCheckpoint"},
      {"a record of type 69", nullptr, "levels/level0/objects.txt", replace("type=20 id=9", "type=69 id=9"),
       "objects 211 no-type 59 69", "cActor::initFromParams"},
      {"a record of a negative type", nullptr, "levels/level0/objects.txt", replace("type=20 id=9", "type=-3 id=9"),
       "objects 211 no-type 59 69", "cGame::flagNeededSprites"},
      {"a record of a type the type table does not name", nullptr, "levels/level0/objects.txt",
       replace("type=20 id=9", "type=5 id=9"), "objects 211 types", "cActor::initFromParams"},
      {"a record of a type past the table", nullptr, "levels/level0/objects.txt",
       replace("type=20 id=9", "type=153 id=9"), "objects 211 types", "cGame::spawnLevelObjects"},
      {"an empty entry 1", [](Set& s) { s.pack("level0.pack")->entries[1].data.clear(); }, nullptr, nullptr,
       "level 211 cutscenes", "cGame::loadCutscenes"},
      {"a character no font draws", nullptr, "text/slot0.txt", replace("8: Quit", "8: Quit @"), "glyphs 166 0 1 2 3",
       "ASprite::drawString"},
      {"a missing loading picture",
       [](Set& s) { std::erase_if(s.files, [](const kit::ArchiveFile& f) { return f.name == "loading.png"; }); },
       nullptr, nullptr, "constant 162 png", "cGame::updateLoading"},
      {"constant 3 that picks no player", [](Set& s) { s.constants[3] = "audio/mpeg"; }, nullptr, nullptr,
       "constant 3 picks type1", "SoundPlayer::loadSound"},
  };
  for (const Broken& c : cases) {
    SCOPED_TRACE(c.name);
    // A file edit comes before loading, so it must still parse. Damage that the text form could
    // not express is done to the loaded set afterwards.
    kit::DemoSet set = kit::loadDemoSet(c.file ? sourcesWith(c.file, c.edit) : kSources, {});
    if (c.change) c.change(set);
    install(set);
    EXPECT_EQ(run({"demo", "check", root(), kNeeds}), 1) << output_;
    bool named = false;
    std::istringstream lines(out_);
    for (std::string line; std::getline(lines, line);) {
      // Both words must be on the same line. Found on separate lines, they would not show that
      // this need was reported for this routine. Further unmet needs in the output are allowed,
      // since one fault can break several.
      named = named || (line.find(c.need) != std::string::npos && line.find(c.routine) != std::string::npos);
    }
    EXPECT_TRUE(named) << out_;
  }
}

TEST_F(DemoCheck, CommandLineFaultsAreUsageErrors) {
  EXPECT_EQ(run({"demo"}), 2);
  EXPECT_EQ(run({"demo", "build", kSources}), 2);
  EXPECT_EQ(run({"demo", "build", kSources, root(), "--type1", "ogg"}), 2);
  EXPECT_EQ(run({"demo", "check", root()}), 2);
  EXPECT_EQ(run({"demo", "explode"}), 2);
  // From here the command lines are well formed and the work itself fails, which is exit code 1
  // instead of 2. No test step has built an archive under this root yet.
  EXPECT_EQ(run({"demo", "check", root(), kNeeds}), 1);  // nothing built there
  EXPECT_EQ(run({"demo", "build", path("nowhere"), root()}), 1);
}

TEST_F(DemoCheck, PreviewWritesTheContactSheets) {
  // The preview reads the archive under the root, so the build has to come first.
  ASSERT_EQ(run({"demo", "build", kSources, root()}), 0) << output_;
  ASSERT_EQ(run({"demo", "preview", root(), path("sheets")}), 0) << output_;
  for (const char* sheet : {"sprites.png", "hero.png", "fonts.png", "level0.png", "hud-0.png"}) {
    // Reading the sheet back shows that the file exists and decodes as a PNG. What it depicts is
    // not compared.
    const kit::ArgbImage png = kit::readPng(path("sheets") + "/" + sheet);
    EXPECT_GT(png.width, 0) << sheet;
  }
}

}  // namespace

// The hero's table: animations that show one pose with the same boxes share
// its frame, so the frame table stays below the fixed frames (608, the
// level-failed picture) however many animations the table lists; a strike
// box makes a frame of its own.
TEST(DemoSet, TheHeroTableSharesFramesBelowItsFixedOne) {
  // The folder name is fixed, so whatever an aborted run left there is removed before use.
  const fs::path dir = fs::temp_directory_path() / "km-hero-table";
  fs::remove_all(dir);
  fs::create_directories(dir);
  fs::copy_file(fs::path(KM_SOURCE_DIR) / "data/sprites/hero/poses.png", dir / "poses.png");
  // The stream is a temporary that closes at the end of this statement, so the text is fully on
  // disk when buildHeroSprite reads it. The table counts five animations but lists only 0 to 2, so
  // 3 and 4 take the line marked with a star.
  std::ofstream(dir / "anims.txt") << "sheet poses.png 8 120 120\norigin 60 110\n"
                                      "pose stand 0 rect -10 -98 20 98\npose run 1 rect -10 -98 20 98\n"
                                      "count 5\n"
                                      "0 stand run time 2\n1 stand run time 3\n"
                                      "2 run time 1 strike 0 -60 30 20\n* stand time 4\nframe 9 run\n";
  const kit::Sprite s = kit::buildHeroSprite((dir / "anims.txt").string());
  ASSERT_EQ(s.anims.size(), 5u);
  // Follows the table's two steps: an animation gives the index of its first entry in aframes, and
  // the k-th entry from there names the frame.
  auto frameOf = [&](size_t anim, int32_t k) { return s.aframes[s.anims[anim].firstAFrame + k].frame; };
  EXPECT_EQ(frameOf(0, 0), frameOf(1, 0));  // stand
  EXPECT_EQ(frameOf(0, 1), frameOf(1, 1));  // run
  EXPECT_EQ(frameOf(3, 0), frameOf(0, 0));  // the fallback's stand
  // Both show the pose run, and only the strike box of animation 2 sets them apart.
  EXPECT_NE(frameOf(2, 0), frameOf(0, 1));  // run with a strike box is its own frame
  EXPECT_EQ(s.frames.size(), 10u);          // three shared frames, stand up to 8, then 9
  // Frame 9 shows run without a strike, so it has just the one rectangle of the pose.
  EXPECT_EQ(s.frames[9].rectCount, 1);
  fs::remove_all(dir);
}
