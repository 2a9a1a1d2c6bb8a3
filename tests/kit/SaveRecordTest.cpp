// The save record as text (kit/SaveRecord.h) and kmkit's save commands: the
// table of fields against the layout, fields written where the game reads
// them, the round trip through show and make, the notes on lengths, unused
// bytes and values the game repairs, the errors, and `kmkit save show` of a
// data root, which reads record 1 of the game's store as the game does.
#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <string>
#include <vector>

#include "game/flow/SaveData.h"
#include "kit/Archive.h"
#include "kit/Bytes.h"
#include "kit/Constants.h"
#include "kit/DataRoot.h"
#include "kit/RecordStore.h"
#include "kit/SaveRecord.h"
#include "tests/support/kit/KmkitRun.h"

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

// Follows a save record from its table of fields, through conversion to text and back, to the
// commands that do the same with files. The table comes first because the bytes no field owns can
// be kept only by the plain "byte N V" lines, which the round trip depends on. Library tests call
// buildSaveRecord, formatSaveRecord and saveField directly. Command tests compare kmkit's output
// with those same functions, after dataRoot has laid out an archive and, when asked, a record
// store.
TEST(SaveRecordLayout, TheFieldsCoverTheUsedBytesOnceAndLeaveTheRest) {
  // Counts how many fields claim each byte; the braces start the counts at zero.
  std::array<int, SaveData::kSize> owners{};
  for (const SaveData::Field& f : SaveData::kFields) {
    EXPECT_GE(f.first, 0) << f.name;
    EXPECT_LE(f.end(), SaveData::kSize) << f.name;
    for (int32_t at = f.first; at < f.end(); ++at) ++owners[static_cast<size_t>(at)];
  }
  std::vector<int32_t> unused;
  for (int32_t at = 0; at < SaveData::kSize; ++at) {
    // A count of 2 would mean that writing one field changes another.
    EXPECT_LE(owners[static_cast<size_t>(at)], 1) << "byte " << at;
    if (owners[static_cast<size_t>(at)] == 0) unused.push_back(at);
  }
  // Bytes 174 and 191 are single gaps, and everything from 193 up is free. A field added there has
  // to be taken out of this list.
  std::vector<int32_t> want{174, 191};
  for (int32_t at = 193; at < SaveData::kSize; ++at) want.push_back(at);
  EXPECT_EQ(unused, want);
}

TEST(SaveRecordText, FieldsGoWhereTheGameReadsThem) {
  const Bytes r = kit::buildSaveRecord(
      "# a record\n"
      "lastDifficulty 1\n"
      "nextLevel[1] 3   # on difficulty 1\n"
      "levelByte[2][6] -2\n"
      "storyScore[1][4] 32767\n"
      "trialTime[6] 0x1234\n"
      "orbs[2][6] -1\n"
      "money -5\n"
      "costume[3] 1\n"
      "chosenCostume 3\n"
      "byte 300 255\n");
  ASSERT_EQ(r.size(), 512u);
  // The positions are written out by hand, not taken from kFields, so a field that moves in the
  // table makes this test fail.
  Bytes want(512, 0);
  want[3] = 1;
  // nextLevel has one byte per difficulty from byte 9, so [1] is byte 10.
  want[10] = 3;
  want[35] = 0xFE;
  // Scores are 16-bit, seven to a difficulty: [1][4] is score 1 * 7 + 4 = 11, at 36 + 22 = 58.
  // 32767 is 0x7FFF, stored FF then 7F.
  want[36 + 2 * (4 + 7)] = 0xFF;
  want[37 + 2 * (4 + 7)] = 0x7F;
  want[111] = 0x34;
  want[112] = 0x12;
  want[167] = want[168] = 0xFF;
  // money takes four bytes from 175, low byte first, and -5 is FB FF FF FF.
  want[175] = 0xFB;
  want[176] = want[177] = want[178] = 0xFF;
  want[190] = 1;
  want[192] = 3;
  want[300] = 0xFF;
  EXPECT_EQ(r, want);
  EXPECT_EQ(kit::saveField(r, "storyScore[1][4]"), 32767);
  EXPECT_EQ(kit::saveField(r, "money"), -5);
  // The stored byte is 0xFE, and saveField has to give it back signed, as -2 and not 254.
  EXPECT_EQ(kit::saveField(r, "levelByte[2][6]"), -2);
}

TEST(SaveRecordText, ShowAndMakeGiveBackTheSameBytes) {
  Bytes r(512);
  // As 37 is odd, the pattern runs through all 256 byte values twice, so signed fields also get
  // negative values and unused bytes are mostly not zero.
  for (size_t i = 0; i < r.size(); ++i) r[i] = static_cast<uint8_t>(i * 37 + 11);
  const std::string shown = kit::formatSaveRecord(r);
  EXPECT_EQ(shown.rfind("promoVisited 11\ndirectLinkUsed 48\n", 0), 0u) << shown;
  // Byte 174 belongs to no field. Without its own line its value, 49, would be lost on the way
  // back.
  EXPECT_NE(shown.find("\nbyte 174 "), std::string::npos);
  // Notes do not get in the way, because the parser takes everything after # as a comment.
  EXPECT_EQ(kit::buildSaveRecord(shown), r);
}

TEST(SaveRecordText, NotesOnLengthsAndOnWhatTheLoadRepairs) {
  struct Case {
    Bytes record;
    std::vector<std::string> notes;
  };
  // Puts three fields out of range at once: lastDifficulty at 3, nextLevel[0] at 9, where 0xFF
  // reads as -1, and chosenCostume at 192. The first two fall back to 0, the costume to 4.
  Bytes repaired(512, 0);
  repaired[3] = 7;
  repaired[9] = 0xFF;
  repaired[192] = 9;
  const Case cases[] = {
      {Bytes(512, 0), {}},
      {Bytes(300, 0),
       {"# the record holds 300 bytes, not 512: the game reads them and 0 for the rest"}},
      {Bytes(600, 0), {"# the record holds 600 bytes, not 512: the game reads its first 512"}},
      {repaired,
       {"# the game reads lastDifficulty 7 as 0", "# the game reads nextLevel[0] -1 as 0",
        "# the game reads chosenCostume 9 as 4"}},
  };
  for (const Case& c : cases) {
    std::vector<std::string> notes;
    const std::string text = kit::formatSaveRecord(c.record);
    // Relies on the text ending with a newline: if find returned npos, end + 1 would wrap to 0 and
    // the loop would start over.
    for (size_t at = 0, end; at < text.size(); at = end + 1) {
      end = text.find('\n', at);
      if (text[at] == '#') notes.push_back(text.substr(at, end - at));
    }
    // Compares the whole list, so a missing, extra or misplaced note fails.
    EXPECT_EQ(notes, c.notes) << c.record.size();
  }
}

TEST(SaveRecordText, WhatCannotBeARecordIsRefusedWithItsLine) {
  struct Case {
    const char* text;
    const char* error;
  };
  const Case cases[] = {
      {"lives 3\n", "line 1: no save-record field \"lives\""},
      {"\nlastDifficulty 200\n", "line 2: lastDifficulty takes -128..127, not 200"},
      {"costume[0] -1\n", "line 1: costume[0] takes 0..255, not -1"},
      {"money 2147483648\n", "line 1: money takes -2147483648..2147483647, not 2147483648"},
      {"nextLevel[3] 1\n", "line 1: no save-record field \"nextLevel[3]\""},
      {"money 1\nmoney 2\n", "line 2: money is given twice"},
      {"money\n", "line 1: \"money\" has no value"},
      {"money ten\n", "line 1: the value of money is not a number: \"ten\""},
      {"byte 512 1\n", "line 1: byte 512 is outside the record (0-511)"},
      {"byte 3 256\n", "line 1: a byte takes -128..255, not 256"},
  };
  for (const Case& c : cases) {
    try {
      kit::buildSaveRecord(c.text);
      // Reached only when nothing was thrown; it records the failure and lets the remaining cases
      // run.
      ADD_FAILURE() << c.text << ": no error";
    } catch (const kit::Error& e) {
      EXPECT_EQ(std::string(e.what()), c.error) << c.text;
    }
  }
}

// ---- kmkit save ------------------------------------------------------------------------

class KmkitSave : public KmkitTest {
 protected:
  // A data root whose archive holds the constant strings that name the
  // game's store, and (with `record`) that store with record 1.
  std::string dataRoot(const Bytes* record, std::vector<int32_t> ids = {1}) {
    // Each call within a test uses this same folder, so a later call adds to what an earlier one
    // wrote.
    const std::string root = path("root");
    // Sized so that 201, the highest index set here, is the last one.
    std::vector<std::string> c(202, "");
    c[140] = "\\";
    c[141] = "rms_";
    c[142] = ".dat";
    c[143] = "not written";
    c[144] = "-";
    c[201] = "kestrelmoor";
    kit::installArchive(root, kit::buildArchive({{"constants.bin", kit::buildConstants(c)}}));
    // Has to agree with constants 141, 142 and 144, as the command takes the store's file names
    // from the archive. The name "kestrelmoor" likewise repeats constant 201.
    const kit::RecordStoreFileNames names{"rms_", ".dat", "-"};
    if (record) {
      for (int32_t id : ids)
        kit::writeFile(kit::appFolderIn(root) + "/" + kit::recordFileName(names, "kestrelmoor", id),
                       *record);
      // The index file names the last id and lists them all. back() on an empty vector is
      // undefined, hence the 0.
      kit::writeFile(kit::appFolderIn(root) + "/" + kit::recordStoreFileName(names, "kestrelmoor"),
                     kit::buildRecordStoreIndex(ids.empty() ? 0 : ids.back(), ids));
    }
    return root;
  }
};

TEST_F(KmkitSave, MakeThenShowAFileAndADataRoot) {
  kit::writeFile(path("save.txt"), Bytes{'m', 'o', 'n', 'e', 'y', ' ', '4', '5', '0', '\n'});
  ASSERT_EQ(run({"save", "make", path("save.bin"), path("save.txt")}), 0) << output_;
  EXPECT_EQ(out_, "kmkit: wrote " + path("save.bin") + ": a save record of 512 bytes\n");
  const Bytes record = kit::readFile(path("save.bin"));
  EXPECT_EQ(kit::saveField(record, "money"), 450);

  ASSERT_EQ(run({"save", "show", path("save.bin")}), 0) << output_;
  // The heading starts with #, so what show prints can be given to make unchanged.
  EXPECT_EQ(out_, "# " + path("save.bin") + ": 512 bytes\n" + kit::formatSaveRecord(record));

  const std::string root = dataRoot(&record);
  ASSERT_EQ(run({"save", "show", root}), 0) << output_;
  // Checks only the start of the output, since the record's text follows. The file name is
  // constants 141, 201 and 142 joined.
  EXPECT_EQ(out_.rfind("# record 1 of \\Program Files\\Vantorel\\Kestrelmoor\\rms_kestrelmoor.dat: "
                       "512 bytes\n",
                       0),
            0u)
      << out_;
  EXPECT_NE(out_.find("\nmoney 450\n"), std::string::npos) << out_;
}

TEST_F(KmkitSave, WrongUseAndMissingRecords) {
  struct Case {
    std::vector<std::string> args;
    int exit;
    std::string error;
  };
  const Bytes record(512, 0);
  const std::string noStore = dataRoot(nullptr);
  // Exit code 2 is for a wrong command line, 1 for a well-formed command whose data is not there.
  const Case cases[] = {
      {{"save"}, 2, "kmkit: save: save needs show or make"},
      {{"save", "show"}, 2, "kmkit: save: show needs FILE"},
      {{"save", "wipe", "x"}, 2, "kmkit: save: unknown save command \"wipe\""},
      {{"save", "show", noStore},
       1,
       "kmkit: save: the game has no record store in " + noStore + " yet"},
      {{"save", "show", path("nowhere")},
       1,
       "kmkit: save: cannot open " + path("nowhere") + ": No such file or directory"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(run(c.args), c.exit) << c.args.back();
    // Only first lines are compared, so further output after the error does not matter.
    EXPECT_EQ(err_.substr(0, err_.find('\n')), c.error.substr(0, c.error.find('\n')))
        << c.args.back();
  }
  // Has to come after the loop: it writes a store into the very folder that the noStore case needs
  // without one.
  const std::string other = dataRoot(&record, {2, 3});
  EXPECT_EQ(run({"save", "show", other}), 1);
  EXPECT_NE(err_.find("has no record 1 (records: 2, 3)"), std::string::npos) << err_;
}

}  // namespace
