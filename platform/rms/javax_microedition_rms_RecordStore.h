// javax_microedition_rms_RecordStore: the MIDP record store over the files of
// platform/shell/RecordStoreFiles (one index file per store, one file per
// record, in the application's data folder).
//
// A store object is what openRecordStore gives: the index file's device path
// (storePath), the record identifiers in the order the records were added
// (recordIds, java_lang_Integer elements) and the last identifier handed out.
// Each change writes the record file first and the index after it, every
// file whole through an atomic replacement, so a crash leaves the store as it
// was before or after the change. closeRecordStore writes the index and
// leaves the store usable: there is no closed state, no listener and no
// sharing of open stores (a second open of a name gives a second, independent
// object). The file work runs in a safe region, so other runtime threads go
// on meanwhile, and the file work of all stores takes turns: a thread that is
// stopped for good at the end of its file work (the runtime's shutdown)
// never leaves it half done under another's writes.
//
// Failures become pending exceptions:
//   RecordStoreNotFoundException  open without create of a store that has no
//                                 index file (message: the store path)
//   InvalidRecordIDException      getRecord, setRecord, getRecordSize of an id
//                                 that is not a record of the store (message:
//                                 the id in decimal)
//   RecordStoreException          a record file or the index could not be
//                                 written (logged; constant string 143): the
//                                 store stays as it was, in memory and on disk;
//                                 at open, naming strings that would not make
//                                 plain file names (message: the store path)
//   RecordStoreFullException      the free space is below the bytes asked for
//                                 (constant string 139); the device reports
//                                 0x7FFFFFFF bytes free, so never in practice
//
// The files are named by the constant strings 140 (folder separator), 141
// (file-name prefix), 142 (extension) and 144 (separator before a record id).
//
//   RecordStore* rs = RecordStore::openRecordStore(name, true);
//   if (Application::checkPendingException(1)) return;
//   int32_t id = rs->addRecord(bytes, 0, bytes->length);
//   rs->closeRecordStore();
#pragma once

#include <cstdint>

#include "runtime/core/Object.h"

class ByteArray;
class ObjectArray;
class String;
class java_util_Vector;
class javax_microedition_rms_RecordEnumerationImpl;

class javax_microedition_rms_RecordStore : public Object {
  KM_CLASS(javax_microedition_rms_RecordStore, cid::javax_microedition_rms_RecordStore, Object)
  KM_REFS(javax_microedition_rms_RecordStore, storePath, recordIds)
 public:
  String* storePath;            // the index file's device path
  java_util_Vector* recordIds;  // java_lang_Integer, in the order of adding
  int32_t lastRecordId;         // the highest identifier handed out so far
  int32_t open;                 // 1 from construction on, never cleared

  // ---- opening --------------------------------------------------------------------
  // openRecordStore(name, createIfNecessary, authmode, writable): the store
  // `name` in the application's data folder; authmode and writable are
  // ignored.
  static Self* openRecordStore(String* name, bool createIfNecessary, int32_t authmode = 0,
                               bool writable = true);
  // openRecordStore(name, vendor, suite): an existing store, in the folder of
  // the vendor and the suite when both are non-empty.
  static Self* openRecordStore(String* name, String* vendor, String* suite);
  static Self* openRecordStoreImpl(String* name, String* vendor, String* suite, bool create);

  // The constructor: the store at `path` with the index read at open.
  void init(String* path, int32_t last, const int32_t* ids, int32_t count);

  // ---- operations (slots 6 and 7 after the Object operations) --------------------
  virtual String* getStorePath() { return storePath; }
  // The bytes of all records (a record that cannot be sized counts 0).
  virtual int32_t getSize();

  // Writes the index file; the store stays usable.
  void closeRecordStore();

  // The new record's identifier (0 with an exception pending). Null data
  // makes an empty record; a range outside `data` is logged and makes an
  // empty record too.
  int32_t addRecord(ByteArray* data, int32_t offset, int32_t numBytes);
  void setRecord(int32_t id, ByteArray* data, int32_t offset, int32_t numBytes);
  // A new array of the record's bytes; null when its file is missing.
  ByteArray* getRecord(int32_t id);
  // Copies the record into `buffer` from `offset` and answers its size; 0
  // when its file is missing or cannot be read, and (logged) when the record
  // does not fit, in which case nothing is copied.
  int32_t getRecord(int32_t id, ByteArray* buffer, int32_t offset);
  int32_t getRecordSize(int32_t id);
  // Drops the record (its file stays, emptied); an unknown id is ignored.
  void deleteRecord(int32_t id);
  // Drops every record; identifiers handed out are never handed out again.
  void deleteAllRecords();

  int32_t getNumRecords();
  int32_t getNextRecordID() {
    return static_cast<int32_t>(static_cast<uint32_t>(lastRecordId) + 1);
  }

  // The records in the order they were added; filter, comparator and
  // keepUpdated are ignored.
  javax_microedition_rms_RecordEnumerationImpl* enumerateRecords(Object* filter = nullptr,
                                                                 Object* comparator = nullptr,
                                                                 bool keepUpdated = false);

  // The names of the stores: the device offers no folder listing, so this is
  // always an empty array.
  static ObjectArray* listRecordStores();

  // The identifier at `index` of recordIds (0 outside).
  int32_t idAt(int32_t index);

  // Test seam: called on the thread that does a store's file work, in its
  // turn, before (true) and after (false) the work; the operation is named
  // ("open", "addRecord", "setRecord", ...). Null: none.
  using FileWorkObserver = void (*)(const char* operation, bool starting);
  static void setFileWorkObserver(FileWorkObserver observer);
  // Threads waiting for their turn of file work now.
  static int fileWorkWaiting();
};
