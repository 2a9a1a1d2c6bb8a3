/*
 * Exercises a store of numbered byte records, kept as one index file plus one file per record,
 * below a data root that the fixture builds for each test. Changes go in through one handle and
 * are then read back through a second handle or straight from the host files, so the tests check
 * what reached the disk and not just what the first handle remembers. Index decoding and encoding
 * are also tested alone on literal bytes. Write failures are armed by a switch outside the
 * handles, which has to be reset after use. The last part kills a process while it saves and
 * checks that record 1 is still whole.
 */
#include "platform/shell/RecordStoreFiles.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "kit/Bytes.h"
#include "kit/RecordStore.h"
#include "tests/support/KillWhileSaving.h"
#include "tests/support/wince/scoped_env.h"
#include "wince/atomicfile.h"

namespace {

using Status = RecordStoreFiles::Status;
using Bytes = std::vector<uint8_t>;
namespace fs = std::filesystem;

// Mixed case, so that the lower-casing of file names shows.
const RecordStoreNaming kNaming{u"\\", u"Store_", u".DAT", u"#"};
// The same three name parts as kNaming, without the separator, so that files written by the kit
// and by the store can be compared by name.
const kit::RecordStoreFileNames kKitNames{"Store_", ".DAT", "#"};

// Byte i is seed + 7 * i modulo 256: pattern(4, 4) is 4, 11, 18, 25. Two different seeds differ at
// each position, so a record swapped for another of the same length is noticed.
Bytes pattern(size_t n, uint8_t seed) {
  Bytes b(n);
  for (size_t i = 0; i < n; ++i) b[i] = static_cast<uint8_t>(seed + i * 7);
  return b;
}

// A data root with the application's folder, as installed.
class RecordStoreFilesTest : public ::testing::Test {
 protected:
  // KM_DATA_ROOT names the data folder, two levels above appFolder_. The tests expect the store to
  // find Vantorel/Kestrelmoor below it by itself.
  void SetUp() override {
    appFolder_ = folder_.path() + "/data/Vantorel/Kestrelmoor";
    fs::create_directories(appFolder_);
    env_.set("KM_DATA_ROOT", (folder_.path() + "/data").c_str()).reload();
  }
  // A failed ASSERT leaves a test early, possibly with a failure still armed. Without this reset
  // the next test's writes could fail for no visible reason.
  void TearDown() override { wince::injectAtomicWriteFailure(wince::AtomicWriteStep::None); }

  // A store handle opened with create.
  RecordStoreFiles openStore(std::u16string_view name = u"Save") {
    RecordStoreFiles store(name, kNaming);
    EXPECT_EQ(store.open(true), Status::Ok);
    return store;
  }
  // These helpers return values, so they must use EXPECT: gtest's ASSERT macros compile only in
  // functions returning void. After a failed add the caller still gets an id, which then fails its
  // own comparison.
  int32_t add(RecordStoreFiles& store, const Bytes& data) {
    int32_t id = -1;
    EXPECT_EQ(store.addRecord(data, id), Status::Ok);
    return id;
  }
  Bytes record(const RecordStoreFiles& store, int32_t id) {
    Bytes out;
    EXPECT_EQ(store.getRecord(id, out), Status::Ok) << id;
    return out;
  }
  // Sorted because directory iteration has no defined order, while the tests compare whole lists.
  std::vector<std::string> files() const {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(appFolder_)) names.push_back(e.path().filename());
    std::sort(names.begin(), names.end());
    return names;
  }

  // Members are destroyed in reverse order, so env_ goes first, while the folder its variable
  // points into still exists.
  TempFolder folder_;
  ScopedEnv env_;
  std::string appFolder_;
};

// A new identifier is the stored last identifier plus one, whatever records remain. After 1 is
// deleted the next is 3, and after all are deleted it is 4. The number therefore has to live in
// the index file, apart from the id list.
TEST_F(RecordStoreFilesTest, IdentifiersCountUpAndAreNeverUsedAgain) {
  RecordStoreFiles store = openStore();
  EXPECT_EQ(add(store, pattern(10, 1)), 1);
  EXPECT_EQ(add(store, pattern(10, 2)), 2);
  EXPECT_EQ(store.deleteRecord(1), Status::Ok);
  EXPECT_EQ(add(store, pattern(10, 3)), 3);
  EXPECT_EQ(store.deleteAllRecords(), Status::Ok);
  EXPECT_TRUE(store.ids().empty());
  EXPECT_EQ(add(store, pattern(10, 4)), 4);

  RecordStoreFiles again(u"Save", kNaming);
  ASSERT_EQ(again.open(false), Status::Ok);
  EXPECT_EQ(again.ids(), std::vector<int32_t>{4});
  EXPECT_EQ(again.lastRecordId(), 4);
  // Now the list is empty on disk but the last identifier 4 must remain there, so the handle
  // opened next hands out 5.
  ASSERT_EQ(again.deleteAllRecords(), Status::Ok);
  RecordStoreFiles cleared(u"Save", kNaming);
  ASSERT_EQ(cleared.open(false), Status::Ok);
  EXPECT_EQ(add(cleared, {}), 5);
}

TEST_F(RecordStoreFilesTest, OneRecordOf512BytesGivesATwelveByteIndex) {
  RecordStoreFiles store = openStore();
  const Bytes save = pattern(512, 9);
  ASSERT_EQ(add(store, save), 1);

  // Three big-endian words: last identifier 1, count 1, then the id 1. The length is 8 + 4 *
  // count, here 12 bytes.
  const Bytes index{0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1};
  EXPECT_EQ(kit::readFile(appFolder_ + "/store_save.dat"), index);
  // A record's name is built on the complete index name, extension included: "store_save.dat",
  // then "#", the identifier and the extension once more.
  EXPECT_EQ(kit::readFile(appFolder_ + "/store_save.dat#1.dat"), save);
  EXPECT_EQ(files(), (std::vector<std::string>{"store_save.dat", "store_save.dat#1.dat"}));
  // The kit names and encodes stores the same way.
  EXPECT_EQ(kit::buildRecordStoreIndex(1, {1}), index);
  EXPECT_EQ(kit::recordStoreFileName(kKitNames, "Save"), "store_save.dat");
  EXPECT_EQ(kit::recordFileName(kKitNames, "Save", 1), "store_save.dat#1.dat");
  EXPECT_EQ(store.devicePath(), u"\\Program Files\\Vantorel\\Kestrelmoor\\store_save.dat");
}

TEST_F(RecordStoreFilesTest, ReadsAStoreTheKitWrote) {
  const Bytes save = pattern(512, 42);
  // The kit numbers the records from 1 in the order of the list, so the 512 bytes become record 1
  // and the 3 bytes record 2.
  kit::writeRecordStore(appFolder_, kKitNames, "Save", {save, pattern(3, 0)});
  RecordStoreFiles store(u"SAVE", kNaming);  // names match ignoring case
  ASSERT_EQ(store.open(false), Status::Ok);
  EXPECT_EQ(store.ids(), (std::vector<int32_t>{1, 2}));
  EXPECT_EQ(record(store, 1), save);
  int32_t size = 0;
  EXPECT_EQ(store.getRecordSize(1, size), Status::Ok);
  EXPECT_EQ(size, 512);
  // 512 + 3: the record bytes alone. The index's own 16 bytes are not counted.
  EXPECT_EQ(store.size(), 515);
}

TEST_F(RecordStoreFilesTest, RecordsKeepTheirAddingOrder) {
  RecordStoreFiles store = openStore();
  // Record i + 1 gets 4 + i bytes with seed i, so the identifiers 1 to 5 have lengths 4 to 8.
  for (uint8_t i = 0; i < 5; ++i) add(store, pattern(4 + i, i));
  ASSERT_EQ(store.deleteRecord(2), Status::Ok);
  // Record 4 grows from 7 to 100 bytes and record 1 shrinks from 4 to 1. Rewriting must not move
  // an id within the list, nor leave old bytes after a shorter record.
  ASSERT_EQ(store.setRecord(4, pattern(100, 77)), Status::Ok);
  ASSERT_EQ(store.setRecord(1, pattern(1, 1)), Status::Ok);
  EXPECT_EQ(store.ids(), (std::vector<int32_t>{1, 3, 4, 5}));

  RecordStoreFiles again(u"Save", kNaming);
  ASSERT_EQ(again.open(false), Status::Ok);
  EXPECT_EQ(again.ids(), (std::vector<int32_t>{1, 3, 4, 5}));
  EXPECT_EQ(record(again, 4), pattern(100, 77));
  // Record 5 came from i = 4, hence 8 bytes with seed 4. The changes to its neighbours have not
  // touched it.
  EXPECT_EQ(record(again, 5), pattern(8, 4));
  // A deleted record leaves its file behind, empty.
  EXPECT_EQ(fs::file_size(appFolder_ + "/store_save.dat#2.dat"), 0u);
}

TEST_F(RecordStoreFilesTest, UnknownIdentifiersAreReported) {
  RecordStoreFiles store = openStore();
  add(store, pattern(8, 1));
  ASSERT_EQ(store.deleteRecord(1), Status::Ok);
  // 1 has been deleted, 2 is the next identifier but not given out yet, 0 and -1 are below the
  // valid range, and INT32_MAX is its upper end.
  for (int32_t id : {1, 2, 0, -1, INT32_MAX}) {
    // Filled beforehand, so the checks show that a failed call clears its output and does not just
    // leave it alone.
    Bytes out{1, 2};
    int32_t size = 9;
    EXPECT_EQ(store.getRecord(id, out), Status::InvalidId) << id;
    EXPECT_TRUE(out.empty());
    EXPECT_EQ(store.getRecordSize(id, size), Status::InvalidId) << id;
    EXPECT_EQ(size, 0);
    EXPECT_EQ(store.setRecord(id, pattern(3, 3)), Status::InvalidId) << id;
    EXPECT_EQ(store.deleteRecord(id), Status::InvalidId) << id;
  }
  // setRecord on the unknown ids has created no files: there is just the index and the emptied
  // file of record 1.
  EXPECT_EQ(files(), (std::vector<std::string>{"store_save.dat", "store_save.dat#1.dat"}));
}

// Whether a store exists is decided by its index file. open(true) succeeds without one but writes
// nothing, so the file first appears with writeIndex() or a change to the records.
TEST_F(RecordStoreFilesTest, AStoreExistsOnceItIsWritten) {
  RecordStoreFiles missing(u"Save", kNaming);
  EXPECT_EQ(missing.open(false), Status::NotFound);

  RecordStoreFiles created = openStore();
  EXPECT_TRUE(files().empty()) << "nothing is written before the first change";
  EXPECT_EQ(created.lastRecordId(), 0);
  EXPECT_EQ(created.writeIndex(), Status::Ok);
  // A new store's index is two zero words: last identifier 0 and count 0.
  EXPECT_EQ(kit::readFile(appFolder_ + "/store_save.dat"), Bytes(8, 0));
  EXPECT_EQ(RecordStoreFiles(u"Save", kNaming).open(false), Status::Ok);

  // The original's cleared store: an empty index file.
  kit::writeFile(appFolder_ + "/store_save.dat", {});
  RecordStoreFiles empty(u"Save", kNaming);
  ASSERT_EQ(empty.open(false), Status::Ok);
  EXPECT_TRUE(empty.ids().empty());
  // A zero-length index reads as last identifier 0, so numbering starts at 1 again.
  EXPECT_EQ(add(empty, pattern(2, 2)), 1);
}

// Three states that must stay apart: a record of no bytes reads as Ok and empty, a listed id whose
// file is gone gives NoFile, and an id not in the list gives InvalidId.
TEST_F(RecordStoreFilesTest, EmptyAndMissingRecordFiles) {
  RecordStoreFiles store = openStore();
  ASSERT_EQ(add(store, {}), 1);
  EXPECT_TRUE(record(store, 1).empty());
  ASSERT_EQ(add(store, pattern(5, 5)), 2);
  fs::remove(appFolder_ + "/store_save.dat#2.dat");
  Bytes out;
  int32_t size = -1;
  EXPECT_EQ(store.getRecord(2, out), Status::NoFile);
  EXPECT_EQ(store.getRecordSize(2, size), Status::NoFile);
  EXPECT_EQ(size, 0);
  // Record 1 is empty and the missing file of record 2 counts as 0, so the sum still comes out
  // without an error.
  EXPECT_EQ(store.size(), 0);
}

// lastRecordId and ids are expected for damaged input too, since decode keeps what it could read.
// damaged says whether it must also return a message.
struct DecodeCase {
  const char* what;
  Bytes bytes;
  int32_t lastRecordId;
  std::vector<int32_t> ids;
  bool damaged;
};

// decode returns an empty string for a sound index and otherwise a message, with the usable part
// still filled in. The ids come from the bytes present and not from the count: a count of 3
// followed by one whole word and two odd bytes yields {4}. Ids below 1 and repeats are dropped. An
// id above the last identifier raises it, from 1 to 6 in the table, so that a later add cannot
// hand out 6 again.
TEST(RecordStoreIndex, DecodesWhatItCanTrustAndReportsTheRest) {
  const DecodeCase cases[] = {
      {"empty: a store without records", {}, 0, {}, false},
      {"header only", {0, 0, 0, 7, 0, 0, 0, 0}, 7, {}, false},
      {"two ids", {0, 0, 0, 9, 0, 0, 0, 2, 0, 0, 0, 9, 0, 0, 0, 3}, 9, {9, 3}, false},
      {"cut in the first word", {0, 0, 1}, 0, {}, true},
      {"cut in the count", {0, 0, 0, 5, 0, 0}, 5, {}, true},
      {"count beyond the bytes", {0, 0, 0, 4, 0, 0, 0, 3, 0, 0, 0, 4, 0, 0}, 4, {4}, true},
      {"huge count", {0, 0, 0, 1, 0x7F, 0xFF, 0xFF, 0xFF, 0, 0, 0, 1}, 1, {1}, true},
      {"negative count", {0, 0, 0, 1, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 1}, 1, {}, true},
      {"bytes after the ids", {0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 0xAB}, 1, {1}, true},
      {"ids below 1 dropped", {0, 0, 0, 2, 0, 0, 0, 3, 0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFE, 0, 0, 0, 2},
       2, {2}, true},
      {"a repeated id dropped", {0, 0, 0, 2, 0, 0, 0, 2, 0, 0, 0, 2, 0, 0, 0, 2}, 2, {2}, true},
      {"an id above the last raises it", {0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 6}, 6, {6}, true},
      {"negative last identifier", {0x80, 0, 0, 0, 0, 0, 0, 0}, 0, {}, true},
  };
  for (const DecodeCase& c : cases) {
    RecordStoreIndex index;
    std::string problem = RecordStoreIndex::decode(c.bytes, index);
    EXPECT_EQ(index.lastRecordId, c.lastRecordId) << c.what;
    EXPECT_EQ(index.ids, c.ids) << c.what;
    EXPECT_EQ(!problem.empty(), c.damaged) << c.what << ": " << problem;
  }
}

TEST(RecordStoreIndex, EncodesBigEndian) {
  // The first id is larger than the last identifier. encode writes both as they are, with the
  // count 2 between them; raising the last identifier is left to decode.
  RecordStoreIndex index{0x01020304, {0x7FFFFFFF, 0x0A0B0C0D}};
  EXPECT_EQ(index.encode(), (Bytes{1, 2, 3, 4, 0, 0, 0, 2, 0x7F, 0xFF, 0xFF, 0xFF, 10, 11, 12, 13}));
  EXPECT_EQ(RecordStoreIndex().encode(), Bytes(8, 0));
}

TEST_F(RecordStoreFilesTest, ADamagedIndexIsLoggedAndOnlyItsTrustedPartUsed) {
  // Last identifier 3, a count of 5, but just one whole id, 2, and two stray bytes.
  kit::writeFile(appFolder_ + "/store_save.dat", Bytes{0, 0, 0, 3, 0, 0, 0, 5, 0, 0, 0, 2, 0, 0});
  kit::writeFile(appFolder_ + "/store_save.dat#2.dat", pattern(4, 4));
  RecordStoreFiles store(u"Save", kNaming);
  // The capture has to surround open(), which is where the damage is logged.
  testing::internal::CaptureStdout();
  ASSERT_EQ(store.open(false), Status::Ok);
  std::string log = testing::internal::GetCapturedStdout();
  EXPECT_NE(log.find("damaged index"), std::string::npos) << log;
  EXPECT_EQ(store.ids(), std::vector<int32_t>{2});
  EXPECT_EQ(record(store, 2), pattern(4, 4));
  // The last identifier 3 was readable and is kept, so the next id is 4 although 2 is the highest
  // one listed.
  EXPECT_EQ(add(store, {}), 4);
}

TEST_F(RecordStoreFilesTest, StoreNamesStayInsideTheDataFolder) {
  struct Case {
    std::u16string name;
    const char* file;
  };
  // Characters that could split or end a path each become one underscore, so "*?<>|" gives five
  // after the prefix's own. Dots stay, because with a prefix in front ".." is no longer a whole
  // path component. The case with a NUL passes its length 3, since a string built from the pointer
  // alone would end at the NUL.
  const Case cases[] = {
      {u"a/b", "store_a_b.dat"},
      {u"c:d", "store_c_d.dat"},
      {u"e\\f", "store_e_f.dat"},
      {u"..", "store_...dat"},
      {u"..\\..\\..\\etc", "store_.._.._.._etc.dat"},
      {u"/../x", "store__.._x.dat"},
      {u"*?<>|", "store______.dat"},
      {std::u16string(u"n\0l", 3), "store_n_l.dat"},
      {u"\xD800x", "store__x.dat"},         // an unpaired surrogate
      {u"\xC9T\xC9", "store_\xC3\xA9t\xC3\xA9.dat"},  // lower-cased, UTF-8 on the host
  };
  for (const Case& c : cases) {
    RecordStoreFiles store = openStore(c.name);
    ASSERT_EQ(add(store, pattern(3, 1)), 1);
    std::optional<std::string> host = store.indexHostPath();
    ASSERT_TRUE(host.has_value());
    EXPECT_EQ(*host, appFolder_ + "/" + c.file);
    EXPECT_TRUE(fs::exists(*host)) << c.file;
    EXPECT_EQ(*store.recordHostPath(1), appFolder_ + "/" + c.file + "#1.dat");
  }
  // Every file landed in the application folder and nowhere else.
  size_t total = 0;
  // The walk starts at the temporary root, above the data folder, so a file that escaped upwards
  // by a few levels is found as well.
  for (const auto& e : fs::recursive_directory_iterator(folder_.path())) {
    if (!e.is_regular_file()) continue;
    EXPECT_EQ(e.path().parent_path(), appFolder_) << e.path();
    ++total;
  }
  // An index and one record per name, 20 files for the 10 names. A smaller total would mean that
  // two names had ended up in the same file.
  EXPECT_EQ(total, 2 * std::size(cases));

  // Without prefix and extension a name of dots still makes a plain file.
  RecordStoreFiles dots(u"..", RecordStoreNaming{u"\\", u"", u"", u"-"});
  // Here ".." would be the entire file name and so mean the parent folder, which is why the dots
  // are replaced in this case.
  EXPECT_EQ(*dots.indexHostPath(), appFolder_ + "/__");
}

TEST_F(RecordStoreFilesTest, AVendorAndASuiteMakeAFolderOfTheirOwnBelowProgramFiles) {
  const std::string root = folder_.path() + "/data";
  struct Case {
    std::u16string vendor, suite;
    std::string folder;
  };
  // Vendor and suite are each cleaned as one folder name. A part made of dots alone is replaced,
  // ".." by "__", while the dots inside "a_.._b" are harmless and stay.
  const Case cases[] = {
      {u"Acme", u"Games", root + "/acme/games"},
      {u"..", u"a\\..\\b", root + "/__/a_.._b"},
      {u"x/y", u".", root + "/x_y/_"},
      {u"Acme", u"", appFolder_},  // both are needed
      {u"", u"Games", appFolder_},
  };
  for (const Case& c : cases) {
    // The handle is asked for its path without being opened, so these folders need not exist.
    RecordStoreFiles store(u"Save", kNaming, c.vendor, c.suite);
    EXPECT_EQ(store.indexHostPath(), c.folder + "/store_save.dat") << c.folder;
  }
  // A store made in its folder opens again there, and only there.
  fs::create_directories(root + "/acme/games");
  RecordStoreFiles made(u"Save", kNaming, u"Acme", u"Games");
  ASSERT_EQ(made.open(true), Status::Ok);
  add(made, pattern(5, 5));
  EXPECT_EQ(made.devicePath(), u"\\Program Files\\acme\\games\\store_save.dat");
  // The vendor and suite are lower-cased like file names, so a different spelling reaches the same
  // folder.
  EXPECT_EQ(RecordStoreFiles(u"Save", kNaming, u"ACME", u"games").open(false), Status::Ok);
  EXPECT_EQ(RecordStoreFiles(u"Save", kNaming).open(false), Status::NotFound);
}

TEST_F(RecordStoreFilesTest, AReattachedHandleWorksOnTheIndexItIsGiven) {
  RecordStoreFiles store = openStore();
  add(store, pattern(4, 1));
  add(store, pattern(4, 2));
  // The handle is rebuilt from a device path and an index, without the store name. Record file
  // names follow from the path, and the next identifier from the index passed in: last 2, so add
  // gives 3.
  RecordStoreFiles again = RecordStoreFiles::reattach(store.devicePath(), kNaming, store.index());
  EXPECT_EQ(again.ids(), (std::vector<int32_t>{1, 2}));
  EXPECT_EQ(record(again, 2), pattern(4, 2));
  EXPECT_EQ(add(again, {}), 3);
  EXPECT_EQ(again.recordHostPath(3), appFolder_ + "/store_save.dat#3.dat");

  testing::internal::CaptureStdout();
  // An empty device path names no file. The handle can still be made, and the refusal appears when
  // it is asked to write.
  RecordStoreFiles nowhere = RecordStoreFiles::reattach(u"", kNaming, {});
  EXPECT_EQ(nowhere.writeIndex(), Status::Failed);
  EXPECT_NE(testing::internal::GetCapturedStdout().find("refused"), std::string::npos);
}

TEST_F(RecordStoreFilesTest, NamingStringsThatWouldLeaveTheFolderAreRefused) {
  // Each row spoils one part of the naming: a separator that climbs or is missing, then a prefix,
  // an extension and a record mark that contain a path separator.
  const RecordStoreNaming bad[] = {
      {u"\\..\\", u"s_", u".dat", u"#"},
      {u"", u"s_", u".dat", u"#"},
      {u"\\", u"..\\s_", u".dat", u"#"},
      {u"\\", u"s_", u".dat/", u"#"},
      {u"\\", u"s_", u".dat", u"\\..\\"},
      {u"\\", u"", u"", u"#"},  // with an empty name: no file name at all
  };
  for (const RecordStoreNaming& naming : bad) {
    testing::internal::CaptureStdout();
    // Just the last row has an empty prefix, and it gets an empty store name too, so that nothing
    // is left to form a file name from.
    RecordStoreFiles store(naming.prefix.empty() ? u"" : u"Save", naming);
    EXPECT_EQ(store.open(true), Status::Failed);
    int32_t id = 0;
    EXPECT_EQ(store.addRecord(pattern(1, 1), id), Status::Failed);
    EXPECT_EQ(store.writeIndex(), Status::Failed);
    EXPECT_NE(testing::internal::GetCapturedStdout().find("refused"), std::string::npos);
  }
  EXPECT_TRUE(files().empty());
  std::size_t all = 0;
  for ([[maybe_unused]] const auto& e : fs::recursive_directory_iterator(folder_.path())) ++all;
  // The walk counts folders as well as files: data, Vantorel and Kestrelmoor make 3, and a stray
  // file at any depth would raise that.
  EXPECT_EQ(all, 3u) << "only data/Vantorel/Kestrelmoor";
}

TEST_F(RecordStoreFilesTest, AFailedWriteIsReportedAndChangesNothing) {
  using Step = wince::AtomicWriteStep;
  RecordStoreFiles store = openStore();
  const Bytes oldSave = pattern(512, 1), newSave = pattern(512, 2);
  ASSERT_EQ(add(store, oldSave), 1);
  const Bytes indexBefore = kit::readFile(appFolder_ + "/store_save.dat");

  testing::internal::CaptureStdout();
  // The write is made to fail at each of its steps in turn. Every round must leave the store as it
  // found it, because the next round starts from the same state.
  for (Step step : {Step::CreateTemp, Step::Write, Step::SyncFile, Step::Close, Step::Rename}) {
    // The save record cannot be rewritten: the old bytes stay.
    wince::injectAtomicWriteFailure(step);
    EXPECT_EQ(store.setRecord(1, newSave), Status::Failed) << static_cast<int>(step);
    // A new record cannot be written: no identifier is used up.
    int32_t id = -1;
    EXPECT_EQ(store.addRecord(newSave, id), Status::Failed);
    // A failed add sets id to 0, which is never a valid identifier, in place of the -1 put there
    // before.
    EXPECT_EQ(id, 0);
    // The record file is written but the index is not: the store stays as it was.
    wince::injectAtomicWriteFailure(step, 1);
    // The second argument 1 lets one write pass first. addRecord writes the record file before the
    // index, so the failure hits the index, and the new id must not show up in the list.
    EXPECT_EQ(store.addRecord(newSave, id), Status::Failed);
    wince::injectAtomicWriteFailure(step);
    EXPECT_EQ(store.deleteRecord(1), Status::Failed);
    EXPECT_EQ(store.deleteAllRecords(), Status::Failed);
    wince::injectAtomicWriteFailure(Step::None);

    EXPECT_EQ(store.ids(), std::vector<int32_t>{1});
    EXPECT_EQ(store.lastRecordId(), 1);
    EXPECT_EQ(record(store, 1), oldSave);
    EXPECT_EQ(kit::readFile(appFolder_ + "/store_save.dat"), indexBefore);
  }
  std::string log = testing::internal::GetCapturedStdout();
  EXPECT_NE(log.find("record 1 was not written"), std::string::npos);
  EXPECT_NE(log.find("record 2 was not written"), std::string::npos);
  EXPECT_NE(log.find("the index was not written"), std::string::npos);

  RecordStoreFiles reopened(u"Save", kNaming);
  ASSERT_EQ(reopened.open(false), Status::Ok);
  EXPECT_EQ(reopened.ids(), std::vector<int32_t>{1});
  EXPECT_EQ(record(reopened, 1), oldSave);
  // Identifier 2 was tried in each failed round and never used up, so it is given out now. A file
  // left under that number does not get in the way.
  EXPECT_EQ(add(reopened, newSave), 2);
}

// ---- crashes ----------------------------------------------------------------------

// Kills a child that saves record 1 over and over, alternating two payloads,
// at random moments; after each kill the store opens and record 1 holds one
// payload whole. What a kill leaves is at most the temporary file of the
// write it cut short, which the start-up clean-up recognises.
void killWhileSaving(const std::string& appFolder, bool failSome) {
  // The payloads differ in length and seed, so a cut or mixed record equals neither of them.
  const Bytes a = pattern(700, 11), b = pattern(24000, 200);
  {
    RecordStoreFiles store(u"Save", kNaming);
    ASSERT_EQ(store.open(true), Status::Ok);
    int32_t id = 0;
    ASSERT_EQ(store.addRecord(a, id), Status::Ok);
  }
  crashtest::KillWhileSaving harness;
  harness.rounds = 50;
  harness.seed = failSome ? 1234 : 5678;
  harness.maxDelayUs = 1500;
  harness.failSome = failSome;
  // Each save opens a fresh handle, so it starts from what the previous saves and kills left on
  // disk. The codes 8, 9 and 10 tell which step went wrong; 0 is success.
  harness.save = [&](uint32_t i, wince::AtomicWriteStep failAt) {
    RecordStoreFiles store(u"Save", kNaming);
    if (store.open(false) != Status::Ok || store.ids() != std::vector<int32_t>{1}) return 8;
    wince::injectAtomicWriteFailure(failAt);
    Status s = store.setRecord(1, i % 2 ? a : b);
    wince::injectAtomicWriteFailure(wince::AtomicWriteStep::None);
    // setRecord must fail exactly when a failure was armed: a swallowed error is as wrong as an
    // unexpected one.
    if (s != (failAt != wince::AtomicWriteStep::None ? Status::Failed : Status::Ok)) return 9;
    // Rewriting the unchanged index gives the kill a chance to strike during an index write too,
    // not just during a record write.
    if (store.writeIndex() != Status::Ok) return 10;
    return 0;
  };
  harness.check = [&](int round) {
    RecordStoreFiles store(u"Save", kNaming);
    ASSERT_EQ(store.open(false), Status::Ok);
    ASSERT_EQ(store.ids(), std::vector<int32_t>{1}) << "round " << round;
    RecordStoreIndex index;
    // open() also accepts a damaged index and merely logs it, so the bytes are decoded again here
    // and must give no message at all.
    EXPECT_EQ(RecordStoreIndex::decode(kit::readFile(appFolder + "/store_save.dat"), index), "");
    Bytes got;
    ASSERT_EQ(store.getRecord(1, got), Status::Ok);
    ASSERT_TRUE(got == a || got == b) << "round " << round << ": " << got.size() << " bytes";
  };
  harness.run();
  int leftovers = 0;
  for (const auto& e : fs::directory_iterator(appFolder)) {
    std::string name = e.path().filename();
    if (name == "store_save.dat" || name == "store_save.dat#1.dat") continue;
    EXPECT_TRUE(wince::isInterruptedWriteName(name)) << name;
    ++leftovers;
  }
  // One kill can cut short at most one write, so there is at most one temporary file per round.
  EXPECT_LE(leftovers, harness.rounds);
  testing::internal::CaptureStdout();
  // The clean-up must remove as many files as were counted above, no more and no fewer.
  EXPECT_EQ(wince::removeInterruptedWrites(appFolder), leftovers);
  testing::internal::GetCapturedStdout();
}

TEST_F(RecordStoreFilesTest, AKilledSaveLeavesTheOldOrTheNewRecord) {
  killWhileSaving(appFolder_, false);
}

TEST_F(RecordStoreFilesTest, AKilledSaveWithFailingWritesLeavesTheOldOrTheNewRecord) {
  killWhileSaving(appFolder_, true);
}

}  // namespace
