#include "platform/rms/javax_microedition_rms_RecordStore.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "platform/rms/javax_microedition_rms_RecordEnumerationImpl.h"
#include "platform/shell/RecordStoreFiles.h"
#include "runtime/core/Application.h"
#include "runtime/core/Array.h"
#include "runtime/core/Exceptions.h"
#include "runtime/core/Log.h"
#include "runtime/core/ObjectManager.h"
#include "runtime/io/java_io_InputStream.h"
#include "runtime/lang/ConstantStrings.h"
#include "runtime/lang/String.h"
#include "runtime/lang/java_lang_Integer.h"
#include "runtime/thread/RunToken.h"
#include "runtime/util/java_util_Vector.h"

namespace {

using Store = javax_microedition_rms_RecordStore;
using Status = RecordStoreFiles::Status;
using Bytes = std::vector<uint8_t>;

// Constant strings of the store.
constexpr int32_t kStoreFullText = 139;
constexpr int32_t kFolderSeparator = 140;
constexpr int32_t kFilePrefix = 141;
constexpr int32_t kFileExtension = 142;
constexpr int32_t kNotWrittenText = 143;
constexpr int32_t kRecordSeparator = 144;
constexpr int32_t kDefaultText = 1;

// The free space the device reports (javax_microedition_io_File::availableSize).
constexpr int64_t kFreeSpace = 0x7FFFFFFF;

std::u16string unitsOf(String* s) {
  if (!s) return {};
  return std::u16string(reinterpret_cast<const char16_t*>(s->units()),
                        static_cast<size_t>(s->length()));
}

String* stringOf(std::u16string_view units) {
  return String::fromUnits(reinterpret_cast<const uint16_t*>(units.data()),
                           static_cast<int32_t>(units.size()));
}

RecordStoreNaming naming() {
  return {unitsOf(getConstantString(kFolderSeparator)), unitsOf(getConstantString(kFilePrefix)),
          unitsOf(getConstantString(kFileExtension)), unitsOf(getConstantString(kRecordSeparator))};
}

// The file work of every store takes turns: a thread that gave the token up
// for its file work may be stopped for good when it wants the token back
// (the runtime's shutdown), and the thread that shut down may then write the
// same store; it waits until the other one's file work is over. The wait is
// bounded, for a file system that hangs. (A flag under a plain mutex rather
// than a timed mutex, whose timed lock the thread checker cannot follow.)
class FileWorkTurn {
 public:
  // False when another thread's file work has not ended within the wait.
  bool take() {
    std::unique_lock<std::mutex> lock(mutex_);
    ++waiting_;
    const bool free = freed_.wait_for(lock, kWait, [this] { return !busy_; });
    --waiting_;
    if (free) busy_ = true;
    return free;
  }
  void give() {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      busy_ = false;
    }
    freed_.notify_one();
  }
  int waiting() const { return waiting_.load(); }

  static constexpr auto kWait = std::chrono::seconds(5);

 private:
  std::mutex mutex_;
  std::condition_variable freed_;
  bool busy_ = false;
  std::atomic<int> waiting_{0};
};

FileWorkTurn gFileWork;
std::atomic<Store::FileWorkObserver> gObserver{nullptr};

// Runs the file work of `work` (native memory only: no runtime object, no
// data-heap pointer) with the run token given up, one at a time.
template <class Work>
Status outsideTheRuntime(const char* operation, Work&& work) {
  SafeRegion region;
  if (!gFileWork.take()) {
    Log::print(
        "javax_microedition_rms_RecordStore: another thread's file work has not ended "
        "within %lld s; %s is not done",
        static_cast<long long>(FileWorkTurn::kWait.count()), operation);
    return Status::Failed;
  }
  struct Give {
    ~Give() { gFileWork.give(); }
  } give;
  if (Store::FileWorkObserver o = gObserver.load()) o(operation, true);
  const Status status = work();
  if (Store::FileWorkObserver o = gObserver.load()) o(operation, false);
  return status;
}

int32_t valueOf(Object* boxed) {
  if (!boxed || boxed->classId() != cid::java_lang_Integer) return 0;
  return static_cast<java_lang_Integer*>(boxed)->value;
}

// The store's index as it holds it.
RecordStoreIndex indexOf(Store* store) {
  RecordStoreIndex index;
  index.lastRecordId = store->lastRecordId;
  for (int32_t i = 0; i < store->getNumRecords(); ++i) index.ids.push_back(store->idAt(i));
  return index;
}

// A handle on the store's files with its index.
RecordStoreFiles filesOf(Store* store) {
  return RecordStoreFiles::reattach(unitsOf(store->storePath), naming(), indexOf(store));
}

// The position of `id` in recordIds, searched from the last; -1 when absent.
int32_t positionOf(Store* store, int32_t id) {
  for (int32_t i = store->getNumRecords() - 1; i >= 0; --i)
    if (store->idAt(i) == id) return i;
  return -1;
}

// True for an id of the store; otherwise InvalidRecordIDException (the id in
// decimal).
bool knownId(Store* store, int32_t id) {
  if (positionOf(store, id) >= 0) return true;
  throwNew(cid::javax_microedition_rms_InvalidRecordIDException, String::valueOf(id));
  return false;
}

// True when the device has room for `bytes`; otherwise RecordStoreFullException.
bool roomFor(int64_t bytes) {
  if (kFreeSpace >= bytes) return true;
  throwNew(cid::javax_microedition_rms_RecordStoreFullException, getConstantString(kStoreFullText));
  return false;
}

// The store's files could not be written (the files layer logged why).
void throwNotWritten() {
  throwNew(cid::javax_microedition_rms_RecordStoreException, getConstantString(kNotWrittenText));
}

// A native copy of data[offset, offset + numBytes). Null data gives no bytes;
// a range outside the array is logged with the call trace and gives none.
Bytes bytesOf(ByteArray* data, int32_t offset, int32_t numBytes, const char* operation) {
  if (!data || !java_io_InputStream::checkRange(data, offset, numBytes, operation)) return {};
  const auto* from = reinterpret_cast<const uint8_t*>(data->elements()) + offset;
  return Bytes(from, from + numBytes);
}

}  // namespace

KM_INSTANCE_FACTORY(javax_microedition_rms_RecordStore);

// ---- opening -------------------------------------------------------------------------

Store* Store::openRecordStore(String* name, bool createIfNecessary, int32_t, bool) {
  return openRecordStoreImpl(name, getConstantString(kDefaultText), getConstantString(kDefaultText),
                             createIfNecessary);
}

Store* Store::openRecordStore(String* name, String* vendor, String* suite) {
  return openRecordStoreImpl(name, vendor, suite, false);
}

Store* Store::openRecordStoreImpl(String* name, String* vendor, String* suite, bool create) {
  CallTraceScope trace("javax_microedition_rms_RecordStore::openRecordStoreImpl()");
  if (!nullCheck(name)) return nullptr;
  RecordStoreFiles files(unitsOf(name), naming(), unitsOf(vendor), unitsOf(suite));
  const Status status = outsideTheRuntime("open", [&files, create] { return files.open(create); });
  String* path = stringOf(files.devicePath());
  if (status == Status::NotFound) {
    throwNew(cid::javax_microedition_rms_RecordStoreNotFoundException, path);
    return nullptr;
  }
  if (status != Status::Ok) {
    throwNew(cid::javax_microedition_rms_RecordStoreException, path);
    return nullptr;
  }
  const std::vector<int32_t>& ids = files.ids();
  return newObject<Store>(path, files.lastRecordId(), ids.data(), static_cast<int32_t>(ids.size()));
}

void Store::init(String* path, int32_t last, const int32_t* ids, int32_t count) {
  Object::init();
  storePath = path;
  lastRecordId = last;
  open = 1;
  recordIds = newObject<java_util_Vector>(10, 0);
  for (int32_t i = 0; recordIds && i < count; ++i) {
    java_lang_Integer* boxed = newObject<java_lang_Integer>(ids[i]);
    if (!boxed) return;
    recordIds->addElement(boxed);
  }
}

// ---- the records -------------------------------------------------------------------------

int32_t Store::getNumRecords() { return recordIds ? recordIds->elementCount : 0; }

int32_t Store::idAt(int32_t index) {
  if (index < 0 || index >= getNumRecords()) return 0;
  return valueOf(ObjectArray::get(recordIds->elementData, index));
}

void Store::closeRecordStore() {
  CallTraceScope trace("javax_microedition_rms_RecordStore::closeRecordStore()");
  RecordStoreFiles files = filesOf(this);
  if (outsideTheRuntime("closeRecordStore", [&files] { return files.writeIndex(); }) != Status::Ok)
    throwNotWritten();
}

int32_t Store::addRecord(ByteArray* data, int32_t offset, int32_t numBytes) {
  CallTraceScope trace("javax_microedition_rms_RecordStore::addRecord()");
  if (!roomFor(numBytes)) return 0;
  const Bytes bytes = bytesOf(data, offset, numBytes, "addRecord");
  // The box first: once the files are written the store must take the id.
  java_lang_Integer* boxed = newObject<java_lang_Integer>(0);
  if (!boxed || !recordIds) return 0;
  RecordStoreFiles files = filesOf(this);
  int32_t id = 0;
  if (outsideTheRuntime("addRecord", [&] { return files.addRecord(bytes, id); }) != Status::Ok) {
    throwNotWritten();
    return 0;
  }
  boxed->value = id;
  lastRecordId = files.lastRecordId();
  recordIds->addElement(boxed);
  return id;
}

void Store::setRecord(int32_t id, ByteArray* data, int32_t offset, int32_t numBytes) {
  CallTraceScope trace("javax_microedition_rms_RecordStore::setRecord()");
  if (!knownId(this, id)) return;
  const Bytes bytes = bytesOf(data, offset, numBytes, "setRecord");
  if (!roomFor(static_cast<int64_t>(bytes.size()))) return;
  RecordStoreFiles files = filesOf(this);
  if (outsideTheRuntime("setRecord", [&] { return files.setRecord(id, bytes); }) != Status::Ok)
    throwNotWritten();
}

ByteArray* Store::getRecord(int32_t id) {
  CallTraceScope trace("javax_microedition_rms_RecordStore::getRecord(int)");
  if (!knownId(this, id)) return nullptr;
  RecordStoreFiles files = filesOf(this);
  Bytes bytes;
  // A record that cannot be read whole gives the bytes that were read.
  if (outsideTheRuntime("getRecord", [&] { return files.getRecord(id, bytes); }) == Status::NoFile)
    return nullptr;
  const auto n = static_cast<int32_t>(bytes.size());
  ByteArray* record = ByteArray::newArray(n);
  if (record && n > 0 && record->elements())
    std::memcpy(record->elements(), bytes.data(), bytes.size());
  return record;
}

int32_t Store::getRecord(int32_t id, ByteArray* buffer, int32_t offset) {
  CallTraceScope trace("javax_microedition_rms_RecordStore::getRecord(int,byte[],int)");
  if (!knownId(this, id)) return 0;
  RecordStoreFiles files = filesOf(this);
  Bytes bytes;
  if (outsideTheRuntime("getRecord", [&] { return files.getRecord(id, bytes); }) != Status::Ok)
    return 0;
  const auto n = static_cast<int32_t>(bytes.size());
  if (!java_io_InputStream::checkRange(buffer, offset, n, "getRecord")) return 0;
  if (n > 0)
    std::memcpy(reinterpret_cast<uint8_t*>(buffer->elements()) + offset, bytes.data(),
                bytes.size());
  return n;
}

int32_t Store::getRecordSize(int32_t id) {
  CallTraceScope trace("javax_microedition_rms_RecordStore::getRecordSize()");
  if (!knownId(this, id)) return 0;
  RecordStoreFiles files = filesOf(this);
  int32_t size = 0;
  outsideTheRuntime("getRecordSize", [&] { return files.getRecordSize(id, size); });
  return size;
}

int32_t Store::getSize() {
  CallTraceScope trace("javax_microedition_rms_RecordStore::getSize()");
  RecordStoreFiles files = filesOf(this);
  int64_t total = 0;
  outsideTheRuntime("getSize", [&] {
    total = files.size();
    return Status::Ok;
  });
  return static_cast<int32_t>(static_cast<uint32_t>(total));
}

void Store::deleteRecord(int32_t id) {
  CallTraceScope trace("javax_microedition_rms_RecordStore::deleteRecord()");
  const int32_t at = positionOf(this, id);
  if (at < 0) return;
  RecordStoreFiles files = filesOf(this);
  if (outsideTheRuntime("deleteRecord", [&] { return files.deleteRecord(id); }) != Status::Ok) {
    throwNotWritten();
    return;
  }
  recordIds->removeElementAt(at);
}

void Store::deleteAllRecords() {
  CallTraceScope trace("javax_microedition_rms_RecordStore::deleteAllRecords()");
  RecordStoreFiles files = filesOf(this);
  if (outsideTheRuntime("deleteAllRecords", [&files] { return files.deleteAllRecords(); }) !=
      Status::Ok) {
    throwNotWritten();
    return;
  }
  if (recordIds) recordIds->removeAllElements();
}

javax_microedition_rms_RecordEnumerationImpl* Store::enumerateRecords(Object*, Object*, bool) {
  return newObject<javax_microedition_rms_RecordEnumerationImpl>(this);
}

ObjectArray* Store::listRecordStores() { return ObjectArray::newArray(0); }

void Store::setFileWorkObserver(FileWorkObserver observer) { gObserver = observer; }
int Store::fileWorkWaiting() { return gFileWork.waiting(); }
