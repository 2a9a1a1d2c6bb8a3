// The files under a record store: one index file per store, holding the
// record identifiers, and one file per record, holding the record's bytes as
// they are. The MIDP RecordStore class is a thin layer over this.
//
// Names. The constant strings of the game name the files (RecordStoreNaming):
// a store's index file is  prefix + name + extension  and the file of record
// `id` is  prefix + name + extension + recordSeparator + id + extension,  both
// lower-cased (units 0x41-0x5A and 0xC0-0xDE + 0x20) and both directly in the
// store's folder, joined with the separator string, resolved through the
// device-path mapper. The folder is the application's data folder
// ("\Program Files\Vantorel\Kestrelmoor"), or "\Program Files\<vendor>\<suite>"
// for a store opened with a vendor and a suite that are both non-empty (that
// folder is not made here: a store there is written only once it exists). In the
// store name (and in the vendor and the suite) each of  / \ : * ? < > |  , NUL
// and an unpaired surrogate becomes "_", and a name of only dots has them
// replaced too, so no name reaches outside the folder. Naming strings that
// would (a separator that is not made of '\' and '/', a prefix or extension
// holding one) are refused.
//
// The index file, big-endian (RecordStoreIndex): the last identifier handed
// out (0 for a new store), the count of records, then that many identifiers
// in the order the records were added. An empty index file is a store without
// records. Identifiers start at 1 and are never used twice, also after every
// record was deleted.
//
// Changes. Every file is written whole through wince::writeFileAtomically: a
// crash at any moment leaves each file either old or new. A change writes the
// record file first and the index after it (a deletion the index first), so
// the index never lists a record whose file is half written. A change that
// fails is logged and reported, and leaves the store as it was in memory and
// on disk, apart from a record file that no index lists.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// The constant strings that name a store's files.
struct RecordStoreNaming {
  std::u16string separator;        // between the data folder and a file name
  std::u16string prefix;           // before the store name
  std::u16string extension;        // ends the index file name and each record file name
  std::u16string recordSeparator;  // between the index file name and a record identifier
};

struct RecordStoreIndex {
  int32_t lastRecordId = 0;     // the highest identifier handed out so far
  std::vector<int32_t> ids;     // in the order the records were added

  std::vector<uint8_t> encode() const;

  // Reads an index file's bytes. Bytes that cannot be trusted are never taken
  // as they stand: the result always has identifiers above 0, each once, and
  // a lastRecordId of at least every one of them and at least 0. Returns an
  // empty text for a well-formed index (empty bytes included), otherwise the
  // problem found, with `out` holding what could be kept:
  //   - fewer than 8 bytes: lastRecordId when its 4 bytes are there, no ids;
  //   - a negative count: no ids; a count larger than the bytes hold: the ids
  //     that are there; bytes after the ids: ignored;
  //   - an identifier below 1, or one seen before: dropped; one above
  //     lastRecordId: kept, and lastRecordId raised to it.
  static std::string decode(std::span<const uint8_t> bytes, RecordStoreIndex& out);
};

class RecordStoreFiles {
 public:
  enum class Status {
    Ok,
    NotFound,   // open without create: the store has no index file
    InvalidId,  // the identifier is not a record of the store
    NoFile,     // the record is listed but its file is missing
    Failed,     // a file could not be read or written, or the names are refused (logged)
  };

  // A store handle for `name` (in the vendor's and suite's folder when both
  // are non-empty); nothing is read until open.
  RecordStoreFiles(std::u16string_view name, const RecordStoreNaming& naming,
                   std::u16string_view vendor = {}, std::u16string_view suite = {});
  // A handle on a store opened before, by its index file's device path (as
  // devicePath() gave it) and the index its owner kept; nothing is read.
  static RecordStoreFiles reattach(std::u16string_view devicePath, const RecordStoreNaming& naming,
                                   RecordStoreIndex index);

  // Reads the index when the store exists. Without it: NotFound, or with
  // `create` an empty store (nothing is written until the first change or
  // writeIndex). An index that cannot be read or is damaged is logged, and
  // the store opens with what could be kept (Ok).
  Status open(bool create);

  // The index file's device path (also when the names are refused: then the
  // path as built, which is never used).
  const std::u16string& devicePath() const { return devicePath_; }
  // The host paths of the index file and of a record's file; nullopt when the
  // names are refused.
  std::optional<std::string> indexHostPath() const;
  std::optional<std::string> recordHostPath(int32_t id) const;

  const RecordStoreIndex& index() const { return index_; }
  const std::vector<int32_t>& ids() const { return index_.ids; }
  int32_t lastRecordId() const { return index_.lastRecordId; }
  bool contains(int32_t id) const;

  // Writes a new record (an empty span makes an empty record) and hands out
  // the next identifier in `id`. Failed, with the store unchanged, when the
  // record file or the index cannot be written or no identifier is left.
  Status addRecord(std::span<const uint8_t> data, int32_t& id);
  // Replaces a record's bytes. InvalidId for an unknown id; Failed when the
  // record file cannot be written (the old bytes stay) or the index cannot
  // (the new bytes are in place).
  Status setRecord(int32_t id, std::span<const uint8_t> data);
  // A record's bytes: Ok, InvalidId, NoFile or Failed (with the bytes read).
  Status getRecord(int32_t id, std::vector<uint8_t>& out) const;
  // A record's size: Ok, InvalidId, NoFile (size 0) or Failed (size 0).
  Status getRecordSize(int32_t id, int32_t& size) const;
  // The bytes of all records together (records that cannot be sized count 0).
  int64_t size() const;

  // Drops the record from the index, then empties its file (which stays, as
  // a deleted record's file does). InvalidId for an unknown id; Failed, with
  // the store unchanged, when the index cannot be written.
  Status deleteRecord(int32_t id);
  // Drops every record; lastRecordId is kept, so no identifier comes again.
  Status deleteAllRecords();

  // Writes the index file as the store holds it (closeRecordStore).
  Status writeIndex();

 private:
  RecordStoreFiles() = default;
  // Sets the record file names and checks the naming for a store whose
  // index file is devicePath_.
  void setNames(const RecordStoreNaming& naming, bool fileNameOk);
  Status writeIndexOrRestore(const RecordStoreIndex& before);
  void emptyRecordFile(int32_t id);

  std::u16string devicePath_;    // the index file on the device
  std::u16string recordPrefix_;  // record file name up to the id
  std::u16string extension_;     // lower-cased
  bool namesOk_ = false;
  RecordStoreIndex index_;
};
