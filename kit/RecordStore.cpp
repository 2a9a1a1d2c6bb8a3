/*
 * Turns a record store's name and its records into files in a folder. Each name is checked
 * character by character, joined to the naming strings and only then lower-cased as a whole, so
 * the index file and the record files of one store share the same stem. writeRecordStore writes
 * the record files first and the index last, from the ids it has just used.
 */
#include "kit/RecordStore.h"

#include <string_view>

#include "kit/Bytes.h"

namespace kit {
namespace {

// `store` selects the stricter rules: only a store name must be non-empty and free of : * ? < > |,
// while the three naming strings may be empty.
void checkPlain(const std::string& s, const char* what, bool store) {
  if (store && s.empty()) throw Error("empty record store name");
  for (char c : s) {
    auto u = static_cast<unsigned char>(c);
    bool bad = u < 0x20 || u >= 0x7F || c == '/' || c == '\\' ||
               (store && std::string_view(":*?<>|").find(c) != std::string_view::npos);
    if (bad) throw Error(std::string(what) + " \"" + s + "\" is not a plain ASCII file name part");
  }
}

std::string lower(std::string s) {
  for (char& c : s)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 0x20);
  return s;
}

std::string indexName(const RecordStoreFileNames& names, const std::string& store) {
  checkPlain(store, "record store name", true);
  checkPlain(names.prefix, "prefix", false);
  checkPlain(names.extension, "extension", false);
  checkPlain(names.recordSeparator, "record separator", false);
  return names.prefix + store + names.extension;
}

}  // namespace

std::vector<uint8_t> buildRecordStoreIndex(int32_t lastRecordId, const std::vector<int32_t>& ids) {
  ByteWriter out;
  out.be32(static_cast<uint32_t>(lastRecordId));
  out.be32(static_cast<uint32_t>(ids.size()));
  for (int32_t id : ids) out.be32(static_cast<uint32_t>(id));
  return out.take();
}

std::string recordStoreFileName(const RecordStoreFileNames& names, const std::string& store) {
  return lower(indexName(names, store));
}

// The extension comes twice: prefix "p_", store "Save", extension ".rs" and separator "-" give
// "p_save.rs-1.rs" for record 1.
std::string recordFileName(const RecordStoreFileNames& names, const std::string& store,
                           int32_t id) {
  return lower(indexName(names, store) + names.recordSeparator + std::to_string(id) +
               names.extension);
}

void writeRecordStore(const std::string& folder, const RecordStoreFileNames& names,
                      const std::string& store, const std::vector<std::vector<uint8_t>>& records) {
  std::vector<int32_t> ids;
  for (size_t i = 0; i < records.size(); ++i) {
    // Ids start at 1, so the last id equals the count, and 0 for no records.
    int32_t id = static_cast<int32_t>(i + 1);
    writeFile(folder + "/" + recordFileName(names, store, id), records[i]);
    ids.push_back(id);
  }
  writeFile(folder + "/" + recordStoreFileName(names, store),
            buildRecordStoreIndex(static_cast<int32_t>(ids.size()), ids));
}

}  // namespace kit
