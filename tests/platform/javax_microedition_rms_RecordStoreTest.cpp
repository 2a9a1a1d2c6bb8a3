// The MIDP record store on a running runtime: identifiers, the files it
// leaves, its exceptions, the record enumeration, the game's save pattern,
// failed writes and saves killed half-way.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "kit/Archive.h"
#include "kit/Bytes.h"
#include "kit/Constants.h"
#include "kit/DataRoot.h"
#include "kit/RecordStore.h"
#include "tests/support/KillWhileSaving.h"
#include "platform/rms/javax_microedition_rms_RecordEnumerationImpl.h"
#include "platform/rms/javax_microedition_rms_RecordStore.h"
#include "runtime/core/StaticClass.h"
#include "runtime/lang/String.h"
#include "runtime/lang/java_lang_Throwable.h"
#include "tests/support/runtime/RuntimeContext.h"
#include "tests/support/wince/scoped_env.h"
#include "wince/atomicfile.h"

namespace {

using Store = javax_microedition_rms_RecordStore;
using Enumeration = javax_microedition_rms_RecordEnumerationImpl;
using Bytes = std::vector<uint8_t>;
using Step = wince::AtomicWriteStep;
namespace fs = std::filesystem;

// The constant strings that name and describe the stores. Mixed case, so that
// the lower-casing of file names shows.
const kit::RecordStoreFileNames kKitNames{"RS_", ".Rms", "#"};
// The text goes in slot 143 of the archive's constants and comes back as the message of the
// RecordStoreException that a failed write raises.
constexpr const char16_t* kNotWritten = u"cannot write the store";

// The runtime finds these strings by index, so their positions matter; slots not set here stay
// empty strings. Slots 141, 142 and 144 must hold the same three texts as kKitNames, or
// indexFile() and recordFile() would point at other files than the store writes.
std::vector<std::u16string> storeConstants() {
  std::vector<std::u16string> c(145);
  c[1] = u"";
  c[139] = u"store full";
  c[140] = u"\\";
  c[141] = u"RS_";
  c[142] = u".Rms";
  c[143] = kNotWritten;
  c[144] = u"#";
  return c;
}

// Byte i is seed + i * 7 cut to 8 bits, so pattern(3, 3) is 3, 10, 17. Two seeds give a different
// byte at each position, which lets a mix of two payloads be told from either one.
Bytes pattern(size_t n, uint8_t seed) {
  Bytes b(n);
  for (size_t i = 0; i < n; ++i) b[i] = static_cast<uint8_t>(seed + i * 7);
  return b;
}

// A null string becomes "(null)", so a wrong result shows up as a failed comparison and not as a
// crash.
std::string text(String* s) { return s ? String::toNativeString(s) : std::string("(null)"); }

String* str(const char* s) { return String::fromCString(s); }

// An empty vector may have a null data(), so the copy is skipped for it and a zero-length array
// comes back.
ByteArray* arrayOf(const Bytes& b) {
  ByteArray* a = ByteArray::newArray(static_cast<int32_t>(b.size()));
  if (!b.empty()) std::memcpy(a->elements(), b.data(), b.size());
  return a;
}

// Null gives an empty vector, the same as an array of length 0. Tests that must tell a missing
// record from an empty one compare the pointer itself.
Bytes bytesOf(ByteArray* a) {
  if (!a) return {};
  const auto* p = reinterpret_cast<const uint8_t*>(a->elements());
  return Bytes(p, p + a->length);
}

// The exception left pending, taken: its class (0 for none) and message.
struct Thrown {
  int classId = 0;
  std::string message;
};
// Takes the exception and clears it in one go, so a later check sees just what was raised since
// this call. The cast needs the pending object to be a throwable.
Thrown takePending() {
  Object* e = Application::getPendingException();
  Application::setPendingException(nullptr);
  if (!e) return {};
  return {e->classId(), text(static_cast<java_lang_Throwable*>(e)->message)};
}

// A data root with the application folder and an archive of the constant
// strings, installed before the runtime context starts.
class DataRoot {
 public:
  // The variable and the archive must both be in place before a runtime starts, because the
  // constants are loaded from this folder. That is why the fixtures hold a DataRoot as a member:
  // members are built before SetUp() runs.
  DataRoot() {
    root_ = folder_.path() + "/data";
    env_.set("KM_DATA_ROOT", root_.c_str()).reload();
    kit::installArchive(
        root_, kit::buildArchive({{"constants.bin", kit::buildConstants(storeConstants())}}));
  }
  std::string appFolder() const { return kit::appFolderIn(root_); }
  const std::string& root() const { return root_; }

 private:
  TempFolder folder_;
  ScopedEnv env_;
  std::string root_;
};

// Needs an initialised runtime. SetUp() calls it for the ordinary tests; the crash tests call it
// once for each Application they make.
bool loadConstants() { return StaticClass::getInstance()->loadConstantStrings(); }

// Gives each test a data root of its own and a running runtime with the constants loaded. The
// helpers work out file paths through the kit's naming functions and not through the store, so a
// test compares two separate views of the same files.
class RecordStoreTest : public rt::RuntimeTest {
 protected:
  void SetUp() override {
    rt::RuntimeTest::SetUp();
    ASSERT_TRUE(loadConstants());
  }
  // A failed ASSERT leaves a test early, perhaps with a write failure still armed or an exception
  // pending. Both are cleared here, before the runtime goes down, so that the next test starts
  // clean.
  void TearDown() override {
    wince::injectAtomicWriteFailure(Step::None);
    Application::setPendingException(nullptr);
    rt::RuntimeTest::TearDown();
  }

  // Takes the pending exception, so the caller starts with none. A failed open is reported but
  // still returns its null pointer, because ASSERT cannot be used in a function that returns a
  // value.
  Store* open(const char* name = "Save", bool create = true) {
    Store* s = Store::openRecordStore(str(name), create);
    Thrown t = takePending();
    EXPECT_EQ(t.classId, 0) << name << ": " << t.message;
    EXPECT_NE(s, nullptr);
    return s;
  }
  int32_t add(Store* s, const Bytes& b) {
    int32_t id = s->addRecord(arrayOf(b), 0, static_cast<int32_t>(b.size()));
    EXPECT_EQ(takePending().classId, 0);
    return id;
  }
  std::string file(const std::string& name) const { return data_.appFolder() + "/" + name; }
  // For "Save" the name on disk is rs_save.rms: prefix, store name and suffix, all in lower case.
  std::string indexFile(const std::string& store = "Save") const {
    return file(kit::recordStoreFileName(kKitNames, store));
  }
  std::string recordFile(int32_t id, const std::string& store = "Save") const {
    return file(kit::recordFileName(kKitNames, store, id));
  }

  DataRoot data_;
};

TEST_F(RecordStoreTest, IdentifiersCountUpAndAreNeverUsedAgain) {
  Store* s = open();
  EXPECT_EQ(s->getNextRecordID(), 1);
  EXPECT_EQ(add(s, pattern(10, 1)), 1);
  EXPECT_EQ(add(s, pattern(10, 2)), 2);
  s->deleteRecord(1);
  s->deleteRecord(1);  // an unknown id is ignored
  s->deleteRecord(99);
  EXPECT_EQ(takePending().classId, 0);
  EXPECT_EQ(add(s, pattern(10, 3)), 3);
  s->deleteAllRecords();
  EXPECT_EQ(s->getNumRecords(), 0);
  // Ids 1 to 3 are used up and no record is left, so the next id has to come from the stored last
  // id and not from the list.
  EXPECT_EQ(add(s, pattern(10, 4)), 4);
  s->closeRecordStore();

  Store* again = open("Save", false);
  EXPECT_EQ(again->getNumRecords(), 1);
  EXPECT_EQ(again->idAt(0), 4);
  again->deleteAllRecords();
  // The store is opened again with no close after the deletion, so the last id 4 must be known
  // without closeRecordStore(). The empty record then gets 4 + 1 = 5.
  EXPECT_EQ(add(open("Save", false), {}), 5) << "deleting every record keeps the last id";

  // A store whose index file is empty has no records and starts at 1.
  kit::writeFile(indexFile("Empty"), {});
  Store* empty = open("Empty", false);
  EXPECT_EQ(empty->getNumRecords(), 0);
  EXPECT_EQ(empty->getNextRecordID(), 1);
}

TEST_F(RecordStoreTest, OneRecordOf512BytesGivesATwelveByteIndex) {
  Store* s = open();
  EXPECT_FALSE(fs::exists(indexFile())) << "nothing is written before the first change";
  const Bytes save = pattern(512, 9);
  ASSERT_EQ(add(s, save), 1);
  // The index is a run of big-endian 32-bit numbers: the last id given out, the number of records,
  // then the id of each record. Here they are 1, 1 and 1, which makes 12 bytes.
  EXPECT_EQ(kit::readFile(indexFile()), (Bytes{0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1}));
  EXPECT_EQ(kit::readFile(recordFile(1)), save);
  // The path is reported in device form with backslashes, while the file itself lies in the host's
  // data root. The file name is lower-cased but the application's folders keep their case.
  EXPECT_EQ(text(s->getStorePath()), "\\Program Files\\Vantorel\\Kestrelmoor\\rs_save.rms");
  EXPECT_EQ(s->getRecordSize(1), 512);
  EXPECT_EQ(s->getSize(), 512);

  // Deleting leaves the record's file behind, empty.
  s->deleteRecord(1);
  // The last id stays 1 while the count drops to 0, so 8 bytes remain. This is what stops id 1
  // from being given out again.
  EXPECT_EQ(kit::readFile(indexFile()), (Bytes{0, 0, 0, 1, 0, 0, 0, 0}));
  EXPECT_EQ(fs::file_size(recordFile(1)), 0u);
}

TEST_F(RecordStoreTest, ReadsAStoreTheKitWrote) {
  const Bytes save = pattern(512, 42);
  kit::writeRecordStore(data_.appFolder(), kKitNames, "Save", {save, pattern(3, 0)});
  // Opening without create proves that the file was found, since a name that did not match would
  // raise RecordStoreNotFoundException.
  Store* s = open("SAVE", false);  // names match ignoring case
  ASSERT_EQ(s->getNumRecords(), 2);
  EXPECT_EQ(bytesOf(s->getRecord(1)), save);
  EXPECT_EQ(bytesOf(s->getRecord(2)), pattern(3, 0));
  EXPECT_EQ(s->getSize(), 515);
  EXPECT_EQ(s->getNextRecordID(), 3);
}

TEST_F(RecordStoreTest, FailuresRaiseTheirExceptions) {
  Store* s = open();
  add(s, pattern(8, 1));
  // With 16 bytes the buffer is long enough for the range 0 to 4 that setRecord passes, so the
  // unknown id is the one reason for that call to fail.
  ByteArray* buffer = ByteArray::newArray(16);
  // The lambdas capture nothing, so they convert to plain function pointers; the store and the
  // buffer reach them as arguments.
  struct Case {
    const char* what;
    void (*call)(Store*, ByteArray*);
    int classId;
    const char* message;
  };
  const Case cases[] = {
      {"getRecord(int) of an unknown id",
       [](Store* st, ByteArray*) { EXPECT_EQ(st->getRecord(7), nullptr); },
       cid::javax_microedition_rms_InvalidRecordIDException, "7"},
      {"getRecord(int,byte[],int) of an unknown id",
       [](Store* st, ByteArray* b) { EXPECT_EQ(st->getRecord(0, b, 0), 0); },
       cid::javax_microedition_rms_InvalidRecordIDException, "0"},
      {"setRecord of an unknown id", [](Store* st, ByteArray* b) { st->setRecord(-3, b, 0, 4); },
       cid::javax_microedition_rms_InvalidRecordIDException, "-3"},
      {"getRecordSize of an unknown id",
       [](Store* st, ByteArray*) { EXPECT_EQ(st->getRecordSize(2), 0); },
       cid::javax_microedition_rms_InvalidRecordIDException, "2"},
      {"a missing store without create",
       [](Store*, ByteArray*) { EXPECT_EQ(Store::openRecordStore(str("Other"), false), nullptr); },
       cid::javax_microedition_rms_RecordStoreNotFoundException,
       "\\Program Files\\Vantorel\\Kestrelmoor\\rs_other.rms"},
      {"a name that climbs stays in the folder",
       [](Store*, ByteArray*) {
         // Both kinds of separator turn into '_', so "..\a/b" becomes the single file name
         // "rs_.._a_b.rms" and the dots no longer name a parent folder.
         EXPECT_EQ(Store::openRecordStore(str("..\\a/b"), false), nullptr);
       },
       cid::javax_microedition_rms_RecordStoreNotFoundException,
       "\\Program Files\\Vantorel\\Kestrelmoor\\rs_.._a_b.rms"},
      {"a missing store of a vendor and suite",
       [](Store*, ByteArray*) {
         // A vendor and suite replace the application's own folders in the path, and here the
         // folder names are lower-cased too.
         EXPECT_EQ(Store::openRecordStore(str("Save"), str("Acme"), str("Games")), nullptr);
       },
       cid::javax_microedition_rms_RecordStoreNotFoundException,
       "\\Program Files\\acme\\games\\rs_save.rms"},
      {"the enumeration past its end",
       [](Store* st, ByteArray*) {
         // The store holds one record, so the first nextRecordId() uses it up and the second finds
         // the cursor past the end.
         Enumeration* e = st->enumerateRecords();
         e->nextRecordId();
         EXPECT_EQ(e->nextRecordId(), 0);
       },
       cid::javax_microedition_rms_InvalidRecordIDException, "1"},
  };
  for (const Case& c : cases) {
    rt::LogCapture log;
    c.call(s, buffer);
    // The exception has to be taken in each round, or it would still be pending when the next case
    // runs.
    Thrown t = takePending();
    EXPECT_EQ(t.classId, c.classId) << c.what;
    EXPECT_EQ(t.message, c.message) << c.what;
  }
  // None of them changed the store.
  EXPECT_EQ(s->getNumRecords(), 1);
  EXPECT_EQ(bytesOf(s->getRecord(1)), pattern(8, 1));
  EXPECT_EQ(kit::readFile(recordFile(1)), pattern(8, 1));
}

TEST_F(RecordStoreTest, RangesOutsideTheArraysAreLoggedAndCopyNothing) {
  Store* s = open();
  ByteArray* data = arrayOf(pattern(8, 3));
  {
    rt::LogCapture log;
    // 4 + 5 = 9 goes one byte past the array's 8. The call still returns an id and raises no
    // exception; the log is the sign that the bytes were not copied.
    EXPECT_EQ(s->addRecord(data, 4, 5), 1);
    EXPECT_NE(log.text().find("addRecord OOB off 4 len 5 length 8"), std::string::npos)
        << log.text();
  }
  EXPECT_EQ(s->getRecordSize(1), 0) << "the record is made, empty";
  EXPECT_EQ(s->addRecord(nullptr, 0, 0), 2);
  // 2 + 6 = 8 ends exactly at the array's end, so this range is accepted and the record holds
  // bytes 2 to 7.
  EXPECT_EQ(s->addRecord(data, 2, 6), 3);

  ByteArray* small = arrayOf(Bytes(8, 0xEE));
  {
    rt::LogCapture log;
    // The record's 6 bytes would end at 3 + 6 = 9. Nothing is copied in part: the result is 0 and
    // the 0xEE filling stays whole. Offset 2 below just fits.
    EXPECT_EQ(s->getRecord(3, small, 3), 0);
    EXPECT_NE(log.text().find("getRecord OOB off 3 len 6 length 8"), std::string::npos)
        << log.text();
  }
  EXPECT_EQ(bytesOf(small), Bytes(8, 0xEE));
  EXPECT_EQ(s->getRecord(3, small, 2), 6);
  Bytes want(8, 0xEE);
  std::copy_n(pattern(8, 3).begin() + 2, 6, want.begin() + 2);
  EXPECT_EQ(bytesOf(small), want);
  EXPECT_EQ(takePending().classId, 0);

  // A listed record whose file has gone reads as none.
  fs::remove(recordFile(3));
  // The id is still in the list, so this is no unknown id and InvalidRecordIDException is not
  // raised.
  EXPECT_EQ(s->getRecord(3), nullptr);
  EXPECT_EQ(s->getRecord(3, small, 0), 0);
  EXPECT_EQ(s->getRecordSize(3), 0);
  EXPECT_EQ(takePending().classId, 0);
}

TEST_F(RecordStoreTest, TheEnumerationWalksTheRecordsInTheOrderOfAdding) {
  Store* s = open();
  for (uint8_t i = 1; i <= 5; ++i) add(s, pattern(i, i));
  s->deleteRecord(2);
  s->setRecord(1, arrayOf(pattern(9, 9)), 0, 9);  // rewriting keeps the place
  // The three arguments are the filter, the comparator and the wish to be kept updated. The wish
  // is accepted but isKeptUpdated() below still answers false.
  Enumeration* e = s->enumerateRecords(nullptr, nullptr, true);
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e->getInterface(cid::javax_microedition_rms_RecordEnumeration),
            static_cast<javax_microedition_rms_RecordEnumeration*>(e));
  EXPECT_EQ(e->numRecords(), 4);
  EXPECT_FALSE(e->isKeptUpdated());

  std::vector<int32_t> ids;
  while (e->hasNextElement()) ids.push_back(e->nextRecordId());
  EXPECT_EQ(ids, (std::vector<int32_t>{1, 3, 4, 5}));
  EXPECT_EQ(e->nextRecord(), nullptr);
  EXPECT_EQ(takePending().classId, cid::javax_microedition_rms_InvalidRecordIDException);

  e->reset();
  EXPECT_FALSE(e->hasPreviousElement());
  EXPECT_EQ(bytesOf(e->nextRecord()), pattern(9, 9));
  // Position 1 holds id 3, because deleting id 2 closed the gap in the list 1, 3, 4, 5. The cursor
  // now stands at position 2.
  EXPECT_EQ(bytesOf(e->nextRecord()), pattern(3, 3));
  EXPECT_TRUE(e->hasPreviousElement());
  // Back from the cursor: the record at it, then one step down.
  EXPECT_EQ(bytesOf(e->previousRecord()), pattern(4, 4));
  // Stepping back reads at the cursor and then lowers it. From position 2 the calls give ids 4, 3
  // and 1, which leaves the cursor at -1, so the fourth call fails.
  EXPECT_EQ(e->previousRecordId(), 3);
  EXPECT_EQ(e->previousRecordId(), 1);
  EXPECT_EQ(e->previousRecord(), nullptr);
  Thrown t = takePending();
  EXPECT_EQ(t.classId, cid::javax_microedition_rms_InvalidRecordIDException);
  EXPECT_EQ(t.message, "") << "below 0: the default text";
}

TEST_F(RecordStoreTest, ListRecordStoresIsEmptyEvenWithStores) {
  add(open("One"), pattern(2, 1));
  add(open("Two"), pattern(2, 2));
  ObjectArray* names = Store::listRecordStores();
  ASSERT_NE(names, nullptr);
  EXPECT_EQ(names->length, 0);
}

TEST_F(RecordStoreTest, TheGamesSavePatternSurvives) {
  // As the game saves and loads: a store opened for each step and closed
  // after it, with collections in between.
  const Bytes first = pattern(512, 1), second = pattern(512, 2);
  Store* s = open();
  ASSERT_EQ(s->getNumRecords(), 0);
  ASSERT_EQ(add(s, first), 1);
  s->closeRecordStore();
  // Lets go of the test's own pointer before the collection; the next open() must work from the
  // files or from what the runtime itself keeps.
  s = nullptr;
  rt::collect(om);

  s = open();
  ASSERT_EQ(s->getNumRecords(), 1);
  s->setRecord(1, arrayOf(second), 0, 512);
  s->closeRecordStore();
  EXPECT_EQ(takePending().classId, 0);
  // This time s is used again afterwards, so the store object has to survive the collection along
  // with its path and its list of ids.
  rt::collect(om);
  // The store's own fields outlive a collection.
  EXPECT_EQ(text(s->getStorePath()), "\\Program Files\\Vantorel\\Kestrelmoor\\rs_save.rms");
  EXPECT_EQ(s->idAt(0), 1);
  // A closed store stays usable: closing only writes the index.
  EXPECT_EQ(bytesOf(s->getRecord(1)), second);

  s = open();
  ByteArray* saveData = ByteArray::newArray(512);
  EXPECT_EQ(s->getRecord(1, saveData, 0), 512);
  s->closeRecordStore();
  EXPECT_EQ(takePending().classId, 0);
  EXPECT_EQ(bytesOf(saveData), second);
  // Rewriting the record used no new id, so the last id is still 1.
  EXPECT_EQ(kit::readFile(indexFile()), (Bytes{0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1}));
}

TEST_F(RecordStoreTest, AFailedWriteRaisesRecordStoreExceptionAndChangesNothing) {
  Store* s = open();
  const Bytes oldSave = pattern(512, 1);
  ASSERT_EQ(add(s, oldSave), 1);
  const Bytes indexBefore = kit::readFile(indexFile());
  ByteArray* newSave = arrayOf(pattern(512, 2));

  struct Change {
    const char* what;
    void (*call)(Store*, ByteArray*);
    // addRecord writes the record's file first and the index second. With 1 here the record's file
    // goes through and the index fails, and the add must still be undone as a whole.
    int passCalls;  // writes that go through before the failing one
  };
  const Change changes[] = {
      {"setRecord", [](Store* st, ByteArray* b) { st->setRecord(1, b, 0, 512); }, 0},
      {"addRecord", [](Store* st, ByteArray* b) { EXPECT_EQ(st->addRecord(b, 0, 512), 0); }, 0},
      {"addRecord, its index",
       [](Store* st, ByteArray* b) { EXPECT_EQ(st->addRecord(b, 0, 512), 0); }, 1},
      {"deleteRecord", [](Store* st, ByteArray*) { st->deleteRecord(1); }, 0},
      {"deleteAllRecords", [](Store* st, ByteArray*) { st->deleteAllRecords(); }, 0},
      {"closeRecordStore", [](Store* st, ByteArray*) { st->closeRecordStore(); }, 0},
  };
  // Five steps and six changes give 30 failures in a row on one store. Each must leave it exactly
  // as it was, since the next one starts from that state.
  for (Step step : {Step::CreateTemp, Step::Write, Step::SyncFile, Step::Close, Step::Rename}) {
    for (const Change& c : changes) {
      rt::LogCapture log;
      wince::injectAtomicWriteFailure(step, c.passCalls);
      c.call(s, newSave);
      // Disarmed before the checks, so that a failure that did not fire cannot hit a later write.
      wince::injectAtomicWriteFailure(Step::None);
      Thrown t = takePending();
      EXPECT_EQ(t.classId, cid::javax_microedition_rms_RecordStoreException)
          << c.what << " at step " << static_cast<int>(step);
      EXPECT_EQ(t.message, "cannot write the store");
      EXPECT_NE(log.text().find("record store"), std::string::npos) << log.text();

      EXPECT_EQ(s->getNumRecords(), 1) << c.what;
      // A failed add gives its id back: the next id is still 2, which the last line of the test
      // then gets.
      EXPECT_EQ(s->getNextRecordID(), 2) << c.what;
      EXPECT_EQ(bytesOf(s->getRecord(1)), oldSave) << c.what;
      EXPECT_EQ(kit::readFile(indexFile()), indexBefore) << c.what;
    }
  }
  {
    rt::LogCapture log;
    wince::injectAtomicWriteFailure(Step::Write);
    s->setRecord(1, newSave, 0, 512);
    wince::injectAtomicWriteFailure(Step::None);
    EXPECT_NE(log.text().find("record 1 was not written"), std::string::npos) << log.text();
  }
  // Drops the exception of the failed setRecord, because open() expects to find none.
  takePending();
  Store* reopened = open("Save", false);
  EXPECT_EQ(bytesOf(reopened->getRecord(1)), oldSave);
  EXPECT_EQ(add(reopened, pattern(3, 3)), 2);
}

// ---- saves killed half-way ------------------------------------------------------------

// Kills a child that saves record 1 over and over at random moments; after
// each kill the store opens through the class and record 1 holds one payload
// whole. The child has a runtime context of its own, so the parent has none
// while it forks.
class RecordStoreCrashTest : public ::testing::Test {
 protected:
  void TearDown() override { wince::injectAtomicWriteFailure(Step::None); }

  // Record 1 of the store, read in a runtime context of its own.
  static Bytes readSave() {
    // The bytes are copied into a plain vector, so they outlive the runtime that read them. Any
    // failure leaves the vector empty, which equals neither payload and so fails the caller's
    // check.
    Application app;
    if (!app.init() || !loadConstants()) return {};
    Bytes out;
    Store* s = Store::openRecordStore(str("Save"), false);
    if (s && !Application::getPendingException() && s->getNumRecords() == 1)
      out = bytesOf(s->getRecord(1));
    Application::setPendingException(nullptr);
    app.close();
    return out;
  }

  void killWhileSaving(bool failSome) {
    // The payloads differ in length as well as content, so a file cut short or made of both would
    // match neither.
    const Bytes a = pattern(700, 11), b = pattern(24000, 200);
    kit::writeRecordStore(data_.appFolder(), kKitNames, "Save", {a});
    // The child's runtime context and payloads, made once it is forked.
    std::unique_ptr<Application> app;
    // These arrays belong to the child's runtime, so they can be made only after prepare has
    // started it.
    ByteArray* payloads[2] = {};
    crashtest::KillWhileSaving harness;
    harness.rounds = 30;
    harness.seed = failSome ? 4321 : 8765;
    harness.maxDelayUs = 2000;
    harness.failSome = failSome;
    harness.prepare = [&] {
      app = std::make_unique<Application>();
      if (!app->init() || !loadConstants()) return 2;
      payloads[0] = arrayOf(a);
      payloads[1] = arrayOf(b);
      return 0;
    };
    // One save in the child. Each failed check returns a number of its own, so the exit tells
    // which one it was; 0 means the save did what failAt asked for.
    harness.save = [&](uint32_t i, Step failAt) {
      Store* s = Store::openRecordStore(str("Save"), false);
      if (!s || Application::getPendingException() || s->getNumRecords() != 1) return 8;
      const bool fail = failAt != Step::None;
      // Read before the failure is armed, to compare with after a failed save.
      ByteArray* before = s->getRecord(1);
      wince::injectAtomicWriteFailure(failAt);
      // Odd and even saves alternate between the two payloads, so the record keeps changing size,
      // 700 to 24000 bytes and back.
      s->setRecord(1, payloads[i % 2], 0, payloads[i % 2]->length);
      wince::injectAtomicWriteFailure(Step::None);
      Thrown t = takePending();
      if (t.classId != (fail ? cid::javax_microedition_rms_RecordStoreException : 0)) return 9;
      if (fail && bytesOf(s->getRecord(1)) != bytesOf(before)) return 10;
      s->closeRecordStore();
      if (takePending().classId != 0) return 11;
      return 0;
    };
    // Runs after a kill. Besides the payload being whole, the store must not have logged that it
    // found a damaged file.
    harness.check = [&](int round) {
      rt::LogCapture log;
      const Bytes got = readSave();
      ASSERT_TRUE(got == a || got == b) << "round " << round << ": " << got.size() << " bytes";
      EXPECT_EQ(log.text().find("damaged"), std::string::npos) << log.text();
    };
    harness.run();
  }

  DataRoot data_;
};

TEST_F(RecordStoreCrashTest, AKilledSaveLeavesTheOldOrTheNewRecord) { killWhileSaving(false); }

TEST_F(RecordStoreCrashTest, AKilledSaveWithFailingWritesLeavesTheOldOrTheNewRecord) {
  killWhileSaving(true);
}

}  // namespace
