// The save record through real record-store files in the test's data root:
// the noSaveYet rules of the first and later saves, the flag and the erase;
// a save, a quit and a restart giving the same bytes; what the load makes of
// records of other lengths and of bytes out of range; stores without record
// 1; a data root that cannot be written; and the saves of destroyApp, from
// the quit item and at the end, one writer at a time even when the game
// thread was stopped in the middle of its own save.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <atomic>
#include <filesystem>
#include <thread>

#include "game/flow/SaveData.h"
#include "game/flow/VantoKM10.h"
#include "kit/Bytes.h"
#include "kit/DataRoot.h"
#include "kit/RecordStore.h"
#include "platform/media/javax_microedition_media_Player.h"
#include "platform/rms/javax_microedition_rms_RecordStore.h"
#include "runtime/core/Application.h"
#include "runtime/core/Array.h"
#include "runtime/core/ThreadRegistry.h"
#include "runtime/thread/RunToken.h"
#include "tests/support/game/GameTestSupport.h"
#include "tests/support/game/SoundTestSupport.h"

namespace gametest {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;
using Strings = std::vector<std::string>;

// The fixture's names of the store files (constant strings 141, 142, 144, 201).
const kit::RecordStoreFileNames kNames{"RS_", ".Rms", "#"};
constexpr const char* kStore = "kestrelmoor";

Bytes memoryRecord() {
  Bytes b;
  for (int32_t i = 0; i < SaveData::kSize; ++i)
    b.push_back(static_cast<uint8_t>(ByteArray::get(cGame::saveData, i)));
  return b;
}

void setMemoryRecord(const Bytes& b) {
  for (int32_t i = 0; i < SaveData::kSize; ++i)
    ByteArray::set(cGame::saveData, i, static_cast<int8_t>(i < int32_t(b.size()) ? b[i] : 0));
}

// 512 bytes of a pattern, with the bytes the load repairs in range.
Bytes pattern(uint8_t seed) {
  Bytes b(SaveData::kSize);
  for (size_t i = 0; i < b.size(); ++i) b[i] = static_cast<uint8_t>(seed + 7 * i);
  b[SaveData::kLastDifficulty] = 2;
  for (int32_t d = 0; d < 3; ++d) {
    b[static_cast<size_t>(SaveData::levelReached(d))] = static_cast<uint8_t>(5 + d % 3);
    b[static_cast<size_t>(SaveData::nextLevel(d))] = static_cast<uint8_t>(d + 1);
  }
  b[SaveData::kChosenCostume] = 4;
  return b;
}

// The log lines of the save record.
Strings saveLines(const Strings& lines) {
  Strings out;
  for (const std::string& l : lines)
    if (l.rfind("cGame::saveOrLoad: ", 0) == 0) out.push_back(l);
  return out;
}

class SaveTest : public GameTest {
 protected:
  std::string appFolder() const { return kit::appFolderIn(dataRoot()); }
  std::string indexFile() const {
    return appFolder() + "/" + kit::recordStoreFileName(kNames, kStore);
  }
  std::string recordFile(int32_t id) const {
    return appFolder() + "/" + kit::recordFileName(kNames, kStore, id);
  }
  // The store's index file as the kit writes one.
  void writeIndex(int32_t lastId, const std::vector<int32_t>& ids) const {
    kit::writeFile(indexFile(), kit::buildRecordStoreIndex(lastId, ids));
  }
  // Runs the save or the load; its save event and log lines.
  std::pair<Strings, Strings> run(bool saving) {
    h.takeEvents();
    const Strings lines = saveLines(rt::logLinesOf([&] { cGame::saveOrLoad(saving); }));
    EXPECT_EQ(Application::getPendingException(), nullptr);
    return {take({Kind::Save}), lines};
  }
};

TEST_F(SaveTest, TheFirstSaveAddsRecordOneAndKeepsNoSaveYetTheSecondClearsIt) {
  ASSERT_FALSE(fs::exists(indexFile()));
  EXPECT_EQ(run(false).first, Strings{"cGame::saveOrLoad 0 empty"});
  EXPECT_EQ(get("cGame::noSaveYet"), 1);

  setMemoryRecord(pattern(1));
  EXPECT_EQ(run(true).first, Strings{"cGame::saveOrLoad 1 added"});
  EXPECT_EQ(get("cGame::noSaveYet"), 1);
  EXPECT_EQ(kit::readFile(indexFile()), (Bytes{0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1}));
  EXPECT_EQ(kit::readFile(recordFile(1)), pattern(1));

  setMemoryRecord(pattern(2));
  EXPECT_EQ(run(true).first, Strings{"cGame::saveOrLoad 1 replaced"});
  EXPECT_EQ(get("cGame::noSaveYet"), 0);
  EXPECT_EQ(kit::readFile(recordFile(1)), pattern(2));
}

TEST_F(SaveTest, SetSaveFlagSavesAndKeepsNoSaveYet) {
  for (bool noSave : {true, false}) {
    SCOPED_TRACE(noSave);
    setMemoryRecord({});
    cGame::noSaveYet = noSave;
    EXPECT_TRUE(cGame::isSaveByteClear(SaveData::kPromoVisited));
    cGame::setSaveFlag(SaveData::kPromoVisited);
    EXPECT_FALSE(cGame::isSaveByteClear(SaveData::kPromoVisited));
    EXPECT_EQ(get("cGame::noSaveYet"), noSave ? 1 : 0);
    EXPECT_EQ(kit::readFile(recordFile(1))[SaveData::kPromoVisited], 1);
  }
}

TEST_F(SaveTest, TheEraseKeepsTheTwoPromotionBytesAndZeroesTheRest) {
  Bytes before = pattern(3);
  before[SaveData::kPromoVisited] = 1;
  before[SaveData::kDirectLinkUsed] = 1;
  setMemoryRecord(before);
  ByteArray* old = cGame::saveData;
  cGame::money = 900;
  cGame::chosenCostume = 2;
  cGame::savedOption = false;
  cGame::noSaveYet = false;
  h.takeEvents();
  cGame::resetSaveData();
  Bytes erased(SaveData::kSize, 0);
  erased[0] = erased[1] = 1;
  EXPECT_NE(static_cast<ByteArray*>(cGame::saveData), old) << "a new record";
  EXPECT_EQ(memoryRecord(), erased);
  EXPECT_EQ(kit::readFile(recordFile(1)), erased);
  EXPECT_EQ(take({Kind::Save}), Strings{"cGame::saveOrLoad 1 added"});
  EXPECT_EQ(get("cGame::money"), 0);
  EXPECT_EQ(get("cGame::chosenCostume"), SaveData::kNoCostume);
  EXPECT_EQ(get("cGame::savedOption"), 1);
  EXPECT_EQ(get("cGame::noSaveYet"), 1);
}

TEST_F(SaveTest, ASaveAQuitAndARestartGiveTheSame512Bytes) {
  setMemoryRecord(pattern(9));
  h.stop();  // the platform's end: destroyApp saves
  EXPECT_EQ(kit::readFile(recordFile(1)), pattern(9));
  restart({});
  EXPECT_EQ(memoryRecord(), Bytes(SaveData::kSize, 0));
  EXPECT_EQ(run(false).first, Strings{"cGame::saveOrLoad 0 read 512"});
  EXPECT_EQ(memoryRecord(), pattern(9));
  EXPECT_EQ(get("cGame::noSaveYet"), 0);
}

TEST_F(SaveTest, TheLoadMakesWhatItReadsFit) {
  auto bytes = [](size_t n, std::initializer_list<std::pair<size_t, int>> set = {}) {
    Bytes b(n, 0);
    for (size_t i = 0; i < n; ++i) b[i] = static_cast<uint8_t>(i % 5 == 0 ? 2 : 0);
    for (const auto& [at, v] : set) b[at] = static_cast<uint8_t>(v);
    return b;
  };
  struct Case {
    const char* what;
    Bytes record;
    std::vector<std::pair<size_t, int>> changed;  // the bytes that differ from the record's
    Strings logged;
  };
  const Case cases[] = {
      {"an empty record",
       {},
       {},
       {"cGame::saveOrLoad: record 1 holds 0 bytes, not 512; the rest reads 0"}},
      {"511 bytes",
       bytes(511),
       {},
       {"cGame::saveOrLoad: record 1 holds 511 bytes, not 512; the rest reads 0"}},
      {"513 bytes",
       bytes(513),
       {},
       {"cGame::saveOrLoad: record 1 holds 513 bytes, not 512; its first 512 are read"}},
      {"4096 bytes",
       bytes(4096),
       {},
       {"cGame::saveOrLoad: record 1 holds 4096 bytes, not 512; its first 512 are read"}},
      {"a last difficulty of 7",
       bytes(512, {{3, 7}}),
       {{3, 0}},
       {"cGame::saveOrLoad: SaveData byte 3 (lastDifficulty) is 7, outside 0..2; it becomes 0"}},
      {"a next level of -1",
       bytes(512, {{9, 0xFF}, {6, 7}}),
       {{9, 0}},
       {"cGame::saveOrLoad: SaveData byte 9 (nextLevel[0]) is -1, outside 0..7; it becomes 0"}},
      {"a chosen costume of 9",
       bytes(512, {{192, 9}, {11, 8}}),
       {{192, 4}, {11, 0}},
       {"cGame::saveOrLoad: SaveData byte 11 (nextLevel[2]) is 8, outside 0..7; it becomes 0",
        "cGame::saveOrLoad: SaveData byte 192 (chosenCostume) is 9, outside 0..4; it becomes 4"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    kit::writeRecordStore(appFolder(), kNames, kStore, {c.record});
    setMemoryRecord(Bytes(SaveData::kSize, 0x55));
    const auto [events, lines] = run(false);
    EXPECT_EQ(lines, c.logged);
    EXPECT_EQ(events, Strings{"cGame::saveOrLoad 0 read " + std::to_string(c.record.size())});
    Bytes want = c.record;
    want.resize(SaveData::kSize, 0);
    for (const auto& [at, v] : c.changed) want[at] = static_cast<uint8_t>(v);
    EXPECT_EQ(memoryRecord(), want);
  }
}

TEST_F(SaveTest, AStoreWithoutRecordOneGetsItBack) {
  struct Case {
    const char* what;
    int32_t lastId;
    std::vector<int32_t> ids;
    Strings loadLogged, saveLogged;
    const char* saved;
  };
  const Case cases[] = {
      {"records 2 and 3 only",
       3,
       {2, 3},
       {"cGame::saveOrLoad: the record store holds 2 records but no record 1; there is no save to "
        "load"},
       {"cGame::saveOrLoad: the record store holds 2 records but no record 1; they are deleted and "
        "the save becomes record 1",
        "cGame::saveOrLoad: the record store has handed out ids up to 3; it counts from 1 again so "
        "that the save is record 1"},
       "cGame::saveOrLoad 1 added after clearing the store"},
      {"every record deleted after five",
       5,
       {},
       {},
       {"cGame::saveOrLoad: the record store has handed out ids up to 5; it counts from 1 again so "
        "that the save is record 1"},
       "cGame::saveOrLoad 1 added"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove(recordFile(1));
    for (int32_t id : c.ids) kit::writeFile(recordFile(id), pattern(static_cast<uint8_t>(id)));
    writeIndex(c.lastId, c.ids);
    setMemoryRecord(pattern(7));
    const auto [loaded, loadLines] = run(false);
    EXPECT_EQ(loadLines, c.loadLogged);
    EXPECT_EQ(loaded, Strings{"cGame::saveOrLoad 0 empty"});
    EXPECT_EQ(get("cGame::noSaveYet"), 1);
    EXPECT_EQ(memoryRecord(), pattern(7)) << "nothing was read";
    const auto [saved, saveLinesGot] = run(true);
    EXPECT_EQ(saveLinesGot, c.saveLogged);
    EXPECT_EQ(saved, Strings{c.saved});
    EXPECT_EQ(kit::readFile(indexFile()), (Bytes{0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1}));
    EXPECT_EQ(kit::readFile(recordFile(1)), pattern(7));
    EXPECT_EQ(run(true).first, Strings{"cGame::saveOrLoad 1 replaced"});
  }
}

TEST_F(SaveTest, ADataRootThatCannotBeWrittenKeepsTheRecordInMemory) {
  // The store's files cannot be made: folders stand where they would go, and
  // the folder is read-only.
  fs::create_directories(indexFile());
  fs::create_directories(recordFile(1));
  ASSERT_EQ(chmod(appFolder().c_str(), 0555), 0);
  setMemoryRecord(pattern(4));
  const auto [events, lines] = run(true);
  chmod(appFolder().c_str(), 0755);
  EXPECT_EQ(events, Strings{"cGame::saveOrLoad 1 failed"});
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0].rfind("cGame::saveOrLoad: adding record 1 failed "
                           "(javax_microedition_rms_RecordStoreException",
                           0),
            0u)
      << lines[0];
  EXPECT_EQ(lines[1].rfind("cGame::saveOrLoad: closing the record store failed", 0), 0u)
      << lines[1];
  EXPECT_EQ(memoryRecord(), pattern(4));
  EXPECT_EQ(get("cGame::noSaveYet"), 0);
  frames(3);  // the game goes on
}

// ---- the saves of destroyApp ---------------------------------------------------------------

std::atomic<int> gWriters{0}, gMostWriters{0};
std::atomic<DWORD> gHoldThread{0};
HANDLE gHeld = nullptr, gLetGo = nullptr;

// The record store's file work, watched: how many threads are in it at
// once, and the game thread held inside its write of record 1.
void watchFileWork(const char* operation, bool starting) {
  if (!starting) {
    --gWriters;
    return;
  }
  const int now = ++gWriters;
  for (int most = gMostWriters.load();
       now > most && !gMostWriters.compare_exchange_weak(most, now);) {
  }
  if (GetCurrentThreadId() == gHoldThread.load() && std::string(operation) == "addRecord") {
    gHoldThread = 0;
    SetEvent(gHeld);
    WaitForSingleObject(gLetGo, INFINITE);
  }
}

// destroyApp, as the quit item and the application's close call it.
void quitItem() {
  VantoKM10* midlet = cGame::midlet;
  midlet->destroyApp(true);
}

void savingHandler() {
  gHoldThread = GetCurrentThreadId();
  cGame::saveOrLoad(true);
}

TEST_F(SaveTest, DestroyAppFromTheQuitItemAndAtTheEndEachWriteOnce) {
  setMemoryRecord(pattern(5));
  h.replaceHandler(GS_BOOT, &quitItem);
  h.takeEvents();
  frames(1);
  EXPECT_EQ(texts(h.takeEvents(), {Kind::Save, Kind::Lifecycle}),
            (Strings{"VantoKM10::destroyApp", "cGame::saveOrLoad 1 added", "notifyDestroyed"}));
  ByteArray::set(cGame::saveData, 20, 77);
  h.stop();
  EXPECT_EQ(texts(h.takeEvents(), {Kind::Save, Kind::Lifecycle}),
            (Strings{"VantoKM10::destroyApp", "cGame::saveOrLoad 1 replaced", "notifyDestroyed"}));
  Bytes want = pattern(5);
  want[20] = 77;
  EXPECT_EQ(kit::readFile(recordFile(1)), want);
}

// The heaps go right after destroyApp at the end: a WAV still playing would
// have its device read a freed buffer.
TEST_F(SaveTest, DestroyAppLeavesNoSoundPlaying) {
  restart(withSoundPack(wavPack({{40, kit::PackEntry::stored(tone(3000))}})));
  SoundPlayer::init();
  SoundPlayer::play(40, 1);
  javax_microedition_media_Player* p =
      media::playerView(ObjectArray::get(SoundPlayer::players, 40));
  ASSERT_EQ(SoundPlayer::playerClassName(ObjectArray::get(SoundPlayer::players, 40)),
            std::string("SoundPlayerWAVE"));
  ASSERT_EQ(p->getState(), javax_microedition_media_Player::STARTED);
  quitItem();
  EXPECT_EQ(p->getState(), javax_microedition_media_Player::PREFETCHED);
}

// The end comes while the game thread is inside its own write: the platform
// stops the other threads for good, then destroyApp saves on the main
// thread. That save waits for the stopped thread's file work; the two never
// write at once.
TEST_F(SaveTest, TheSaveAtTheEndWaitsForAWriteInProgressOnTheStoppedGameThread) {
  gHeld = CreateEventW(nullptr, FALSE, FALSE, nullptr);
  gLetGo = CreateEventW(nullptr, FALSE, FALSE, nullptr);
  gWriters = 0;
  gMostWriters = 0;
  javax_microedition_rms_RecordStore::setFileWorkObserver(&watchFileWork);
  setMemoryRecord(pattern(6));
  h.replaceHandler(GS_BOOT, &savingHandler);
  ASSERT_TRUE(h.beginFrame());
  {
    SafeRegion region;
    WaitForSingleObject(gHeld, INFINITE);
  }
  // The end: the game thread is stopped for good where it stands.
  ThreadRegistry::shutdown();
  std::thread disk([] {
    while (javax_microedition_rms_RecordStore::fileWorkWaiting() == 0) std::this_thread::yield();
    SetEvent(gLetGo);
  });
  ByteArray::set(cGame::saveData, 30, 99);
  h.takeEvents();
  quitItem();  // as the application's close calls it
  disk.join();
  EXPECT_EQ(gMostWriters.load(), 1);
  EXPECT_EQ(texts(h.takeEvents(), {Kind::Save}), Strings{"cGame::saveOrLoad 1 replaced"});
  Bytes want = pattern(6);
  want[30] = 99;
  EXPECT_EQ(kit::readFile(recordFile(1)), want);
  // The test's process goes on: the game thread finishes its frame.
  ThreadRegistry::liftShutdown();
  h.endFrame();
  javax_microedition_rms_RecordStore::setFileWorkObserver(nullptr);
  CloseHandle(gHeld);
  CloseHandle(gLetGo);
}

}  // namespace
}  // namespace gametest
