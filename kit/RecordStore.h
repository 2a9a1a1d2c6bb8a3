// A record store as the game keeps it, written straight into a folder: the
// store's index file and one file per record, with the names the game's
// constant strings give them.
//
//   index file   prefix + name + extension, lower-cased; big-endian: the last
//                record identifier handed out, the count, the identifiers
//   record file  the index file's name + recordSeparator + id + extension,
//                lower-cased; the record's bytes as they are
//
// The game's save is record 1 of its store: 512 bytes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace kit {

// The constant strings that name store files (ASCII).
struct RecordStoreFileNames {
  std::string prefix;
  std::string extension;
  std::string recordSeparator;
};

std::vector<uint8_t> buildRecordStoreIndex(int32_t lastRecordId, const std::vector<int32_t>& ids);

// The file names of a store and of one of its records. Throws kit::Error for
// an empty or non-ASCII store name, one with a character the game replaces
// (/ \ : * ? < > | and control characters), or naming strings that are not
// plain ASCII without separators.
std::string recordStoreFileName(const RecordStoreFileNames& names, const std::string& store);
std::string recordFileName(const RecordStoreFileNames& names, const std::string& store, int32_t id);

// Writes the store `store` holding `records` as records 1, 2, ... into the
// host folder `folder` (the device's application folder); the folder must
// exist. Throws kit::Error for bad names or a file that cannot be written.
void writeRecordStore(const std::string& folder, const RecordStoreFileNames& names,
                      const std::string& store, const std::vector<std::vector<uint8_t>>& records);

}  // namespace kit
