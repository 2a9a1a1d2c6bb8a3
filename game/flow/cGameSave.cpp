// The save record (SaveData.h): record 1 of the game's record store
// (constant string 201), read once at start-up into cGame::saveData and
// written whole on every save; the operations that set a flag and save and
// that erase progress; the rules of cGame::noSaveYet; and the record readers
// that nothing in the game calls.
//
// A save or load never raises: every failure is logged, the store is closed
// on every path, and the record in memory stays as it was (a load changes it
// only with what it read). What a load reads is made to fit: a record of
// another length than 512 gives its first 512 bytes (or all it has, the rest
// zero), and the bytes the game uses as indexes are brought into range
// (SaveData::kRepairs), each change with a log line. A store whose records
// do not include record 1 is cleared, so that the save is record 1 again.
//
// One save at a time: a save waits for one in progress on another thread.
// At the end of the program the save of destroyApp runs on the main thread
// after the other threads were stopped, perhaps in the middle of a save of
// their own that never ends; it does not wait for that one, and the record
// store lets it write only once the stopped thread's file work is over.
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>

#include "game/flow/GameRecorder.h"
#include "game/flow/SaveData.h"
#include "game/flow/cGame.h"
#include "game/flow/cGameInternal.h"
#include "platform/rms/javax_microedition_rms_RecordStore.h"
#include "runtime/core/Application.h"
#include "runtime/core/Array.h"
#include "runtime/core/Class.h"
#include "runtime/core/Exceptions.h"
#include "runtime/core/Log.h"
#include "runtime/core/ObjectManager.h"
#include "runtime/core/StaticClass.h"
#include "runtime/core/ThreadRegistry.h"
#include "runtime/io/java_io_InputStream.h"
#include "runtime/lang/String.h"
#include "runtime/lang/StringBuffer.h"
#include "runtime/lang/java_lang_Throwable.h"
#include "runtime/thread/RunToken.h"

using Store = javax_microedition_rms_RecordStore;

namespace {

constexpr int32_t kStoreName = 201;        // SAVE_STORE_NAME
constexpr int32_t kReadFailureText = 231;  // the record readers' message
constexpr int32_t kRecordId = 1;

// The catch of the save and the load: class Exception and its subclasses.
constexpr ExceptionTableEntry kSaveCatch[] = {{cid::java_lang_Exception, 1, 99}, {0, 0, 0}};
// The record readers' catch.
constexpr ExceptionTableEntry kStoreCatch[] = {
    {cid::javax_microedition_rms_RecordStoreException, 1, 99}, {0, 0, 0}};

String* constant(int32_t n) { return StaticClass::constant(n); }

void record(const std::string& text) { gamerecorder::record(gamerecorder::Kind::Save, text); }

// ---- one save at a time --------------------------------------------------------------------

class SaveTurn {
 public:
  // Takes the turn: waits (bounded, with the token given up, so that the
  // holder can finish) for a save in progress on another thread. After the
  // runtime's shutdown the holder never finishes: no wait then.
  SaveTurn() {
    std::unique_lock<std::mutex> lock(gLock);
    if (!gBusy) {
      take();
      return;
    }
    const DWORD holder = gHolder;
    if (ThreadRegistry::isShutDown()) {
      Log::print(
          "cGame::saveOrLoad: thread 0x%X was saving when the threads were stopped; this "
          "save goes on once its file work is over",
          static_cast<unsigned>(holder));
      return;
    }
    bool free;
    {
      lock.unlock();
      SafeRegion region;
      lock.lock();
      free = gFree.wait_for(lock, kWait, [] { return !gBusy; });
    }
    if (free) {
      take();
    } else {
      Log::print(
          "cGame::saveOrLoad: the save of thread 0x%X has not ended within %lld s; this "
          "one goes on",
          static_cast<unsigned>(holder), static_cast<long long>(kWait.count()));
    }
  }
  ~SaveTurn() {
    if (!mine_) return;
    std::lock_guard<std::mutex> lock(gLock);
    gBusy = false;
    gFree.notify_all();
  }
  SaveTurn(const SaveTurn&) = delete;
  SaveTurn& operator=(const SaveTurn&) = delete;

 private:
  void take() {
    gBusy = true;
    gHolder = GetCurrentThreadId();
    mine_ = true;
  }

  static constexpr auto kWait = std::chrono::seconds(5);
  static inline std::mutex gLock;
  static inline std::condition_variable gFree;
  static inline bool gBusy = false;
  static inline DWORD gHolder = 0;
  bool mine_ = false;
};

// ---- exceptions ------------------------------------------------------------------------------

// "javax_microedition_rms_RecordStoreException: <message>".
std::string describe(Object* e) {
  const Class* c = e ? Class::forId(e->classId()) : nullptr;
  std::string text = c ? c->name : "an exception";
  String* message = e ? e->toString() : nullptr;
  if (message && message->length() > 0) text += ": " + String::toNativeString(message);
  return text;
}

enum class Caught { None, Taken, Escaped };

// After a call of the save or the load (`site`): nothing pending, an
// Exception taken by the catch (in *e), or something else that escapes it.
Caught take(int32_t site, Object** e) {
  *e = nullptr;
  if (!Application::checkPendingException(site)) return Caught::None;
  *e = Application::getPendingException();
  return Application::findExceptionHandler(kSaveCatch) < 0 ? Caught::Escaped : Caught::Taken;
}

void logFailure(const char* what, Object* e) {
  Log::print("cGame::saveOrLoad: %s failed (%s); the record in memory is kept", what,
             describe(e).c_str());
  cgame::logExceptionTrace(e);
}

// Closes the store; an exception of the close is logged and dropped.
void closeStore(Store* store) {
  if (!store) return;
  store->closeRecordStore();
  Object* e;
  if (take(90, &e) == Caught::Taken)
    Log::print("cGame::saveOrLoad: closing the record store failed (%s)", describe(e).c_str());
}

// ---- the load's repairs ------------------------------------------------------------------

void repair(ByteArray* data) {
  for (const SaveData::Repair& r : SaveData::kRepairs) {
    for (int32_t k = 0; k < r.count; ++k) {
      const int32_t at = r.first + k;
      const int32_t raw = cGame::getByte(data, at);
      const int32_t value = r.isSigned ? raw : raw & 0xFF;
      if (value >= r.min && value <= r.max) continue;
      const std::string field =
          std::string(r.field) + (r.count > 1 ? "[" + std::to_string(k) + "]" : "");
      Log::print("cGame::saveOrLoad: SaveData byte %d (%s) is %d, outside %d..%d; it becomes %d",
                 at, field.c_str(), value, r.min, r.max, r.replacement);
      cGame::setByte(data, at, r.replacement);
    }
  }
}

// Copies what was read of record 1 into the record in memory: at most its
// 512 bytes, the rest zero.
void takeIn(ByteArray* data, ByteArray* read) {
  const int32_t length = read ? read->length : 0;
  if (length != SaveData::kSize)
    Log::print("cGame::saveOrLoad: record 1 holds %d bytes, not %d; %s", length, SaveData::kSize,
               length > SaveData::kSize ? "its first 512 are read" : "the rest reads 0");
  for (int32_t i = 0; i < SaveData::kSize; ++i)
    ByteArray::set(data, i, i < length ? ByteArray::get(read, i) : int8_t{0});
}

// ---- the steps -------------------------------------------------------------------------------

// A new record 1 in a store without records. A store that handed out ids
// before (every record deleted) would give the record another id, which the
// load never reads: it starts counting again.
void addRecordOne(Store* store, ByteArray* data, bool cleared) {
  if (store->getNextRecordID() != kRecordId) {
    Log::print(
        "cGame::saveOrLoad: the record store has handed out ids up to %d; it counts from "
        "1 again so that the save is record 1",
        int32_t{store->lastRecordId});
    store->lastRecordId = 0;
  }
  const int32_t id = store->addRecord(data, 0, SaveData::kSize);
  Object* e;
  switch (take(2, &e)) {
    case Caught::None:
      break;
    case Caught::Taken:
      logFailure("adding record 1", e);
      record("cGame::saveOrLoad 1 failed");
      return;
    case Caught::Escaped:
      return;
  }
  record(std::string("cGame::saveOrLoad 1 added") + (cleared ? " after clearing the store" : "") +
         (id == kRecordId ? "" : " as record " + std::to_string(id)));
}

void save(Store* store, ByteArray* data) {
  if (store->getNumRecords() == 0) {
    addRecordOne(store, data, false);
    return;
  }
  store->setRecord(kRecordId, data, 0, SaveData::kSize);
  Object* e;
  switch (take(3, &e)) {
    case Caught::None:
      cGame::noSaveYet = false;
      record("cGame::saveOrLoad 1 replaced");
      return;
    case Caught::Escaped:
      return;
    case Caught::Taken:
      break;
  }
  if (!Class::instanceOf(e, cid::javax_microedition_rms_InvalidRecordIDException)) {
    logFailure("replacing record 1", e);
    record("cGame::saveOrLoad 1 failed");
    return;
  }
  // The store has records, but not record 1, which is the only one read.
  Log::print(
      "cGame::saveOrLoad: the record store holds %d records but no record 1; they are "
      "deleted and the save becomes record 1",
      store->getNumRecords());
  store->deleteAllRecords();
  switch (take(4, &e)) {
    case Caught::None:
      break;
    case Caught::Taken:
      logFailure("clearing the record store", e);
      record("cGame::saveOrLoad 1 failed");
      return;
    case Caught::Escaped:
      return;
  }
  addRecordOne(store, data, true);
}

void load(Store* store, ByteArray* data) {
  const int32_t records = store->getNumRecords();
  if (records == 0) {
    cGame::noSaveYet = true;
    record("cGame::saveOrLoad 0 empty");
    return;
  }
  ByteArray* read = store->getRecord(kRecordId);
  Object* e;
  switch (take(5, &e)) {
    case Caught::None:
      break;
    case Caught::Escaped:
      return;
    case Caught::Taken:
      if (Class::instanceOf(e, cid::javax_microedition_rms_InvalidRecordIDException)) {
        Log::print(
            "cGame::saveOrLoad: the record store holds %d records but no record 1; "
            "there is no save to load",
            records);
        cGame::noSaveYet = true;
        record("cGame::saveOrLoad 0 empty");
      } else {
        logFailure("reading record 1", e);
        record("cGame::saveOrLoad 0 failed");
      }
      return;
  }
  if (!read) Log::print("cGame::saveOrLoad: the file of record 1 is missing");
  takeIn(data, read);
  repair(data);
  record("cGame::saveOrLoad 0 read " + std::to_string(read ? read->length : 0));
}

}  // namespace

// ---- the record store ------------------------------------------------------------------------

Store* cGame::openStore(String* name, bool create) {
  return Store::openRecordStore(name, create, 0, true);
}

void cGame::saveOrLoad(bool saving) {
  CallTraceScope trace("cGame::saveOrLoad()");
  SaveTurn turn;
  ByteArray* data = saveData;
  if (!data || data->length != SaveData::kSize) {
    Log::print("cGame::saveOrLoad: there is no save record of %d bytes in memory; nothing is %s",
               SaveData::kSize, saving ? "saved" : "loaded");
    record(saving ? "cGame::saveOrLoad 1 failed" : "cGame::saveOrLoad 0 failed");
    return;
  }
  Store* store = openStore(constant(kStoreName), true);
  Object* e;
  const Caught opened = take(1, &e);
  if (opened == Caught::Escaped) return;
  if (opened == Caught::Taken || !store) {
    logFailure("opening the record store", e);
    record(saving ? "cGame::saveOrLoad 1 failed" : "cGame::saveOrLoad 0 failed");
    return;
  }
  if (saving)
    save(store, data);
  else
    load(store, data);
  // Something other than an Exception escapes as it came, the store as it is.
  if (Application::getPendingException()) return;
  closeStore(store);
}

void cGame::setSaveFlag(int32_t index) {
  ByteArray::set(saveData, index, int8_t{1});
  const bool kept = noSaveYet;
  saveOrLoad(true);
  noSaveYet = kept;
}

void cGame::resetSaveData() {
  ByteArray* old = saveData;
  const int8_t promoVisited = ByteArray::get(old, SaveData::kPromoVisited);
  const int8_t directLinkUsed = ByteArray::get(old, SaveData::kDirectLinkUsed);
  ByteArray* fresh = ByteArray::newArray(SaveData::kSize);
  if (fresh) {
    saveData = fresh;
  } else {
    // No room for a new one: the old one is cleared in place.
    for (int32_t i = 0; old && i < old->length; ++i) ByteArray::set(old, i, int8_t{0});
  }
  money = 0;
  chosenCostume = SaveData::kNoCostume;
  ByteArray::set(saveData, SaveData::kPromoVisited, promoVisited);
  ByteArray::set(saveData, SaveData::kDirectLinkUsed, directLinkUsed);
  saveOrLoad(true);
  savedOption = true;
  noSaveYet = true;
}

bool cGame::isSaveByteClear(int32_t index) { return ByteArray::get(saveData, index) == 0; }

// ---- the record readers ------------------------------------------------------------------------

void cGame::openSaveStore(String* name) { saveStore = openStore(name, true); }

void cGame::closeSaveStore() {
  if (Store* store = saveStore) {
    store->closeRecordStore();
    if (Application::checkPendingException(10)) Application::findExceptionHandler(kStoreCatch);
  }
  saveStore = nullptr;
}

ByteArray* cGame::readRecordOne(String* name) {
  CallTraceScope trace("cGame::readRecordOne()");
  // Opened without creating it: a store that is not there reads as none, and
  // reading leaves no store behind.
  Store* store = openStore(name, false);
  ByteArray* bytes = nullptr;
  if (!Application::checkPendingException(11)) {
    if (store->getNumRecords() == 0) {
      store->closeRecordStore();
      if (Application::checkPendingException(12)) Application::findExceptionHandler(kStoreCatch);
      return nullptr;
    }
    bytes = store->getRecord(kRecordId);
    if (!Application::checkPendingException(13)) {
      store->closeRecordStore();
      if (Application::checkPendingException(14)) Application::findExceptionHandler(kStoreCatch);
      return bytes;
    }
  }
  Object* e = Application::getPendingException();
  if (Application::findExceptionHandler(kStoreCatch) < 0) return nullptr;
  // The message is composed and dropped, as the game shows nothing.
  if (StringBuffer* b = newObject<StringBuffer>()) b->append(constant(kReadFailureText))->append(e);
  if (store) {
    store->closeRecordStore();
    if (Application::checkPendingException(15)) Application::findExceptionHandler(kStoreCatch);
  }
  return nullptr;
}

ByteArray* cGame::loadRecord(String* name) { return readRecordOne(name); }

java_io_InputStream* cGame::openRecordStream(String* name) {
  ByteArray* bytes = readRecordOne(name);
  saveRecordBytes = bytes;
  if (!bytes) return nullptr;
  return newObject<java_io_ByteArrayInputStream>(bytes);
}

void cGame::eraseStore(String* name) {
  Store* store = openStore(name, false);
  if (Application::checkPendingException(16)) return;
  store->deleteAllRecords();
}
