/*
 * Carries a save record between a plain file and the game's record store on disk. Installing
 * checks the file, the game's own record and the folder first, then writes the store and has the
 * game load from it; reading back goes straight to the record's file. Both directions build the
 * store's file names from the same game constants, so they must keep using the same helpers to
 * meet at the same file.
 */
#include "game/harness/SaveInstall.h"

#include <fstream>
#include <iterator>
#include <optional>
#include <vector>

#include "game/flow/SaveData.h"
#include "game/flow/cGame.h"
#include "kit/Bytes.h"
#include "kit/RecordStore.h"
#include "runtime/core/Array.h"
#include "runtime/core/StaticClass.h"
#include "runtime/lang/String.h"
#include "wince/host.h"

namespace harness {
namespace {

// Constant strings that name the store's files.
constexpr int32_t kFilePrefix = 141;
constexpr int32_t kFileExtension = 142;
constexpr int32_t kRecordSeparator = 144;
constexpr int32_t kStoreName = 201;

// A constant that is null becomes an empty string.
std::string constantText(int32_t n) {
  String* s = StaticClass::constant(n);
  return s ? String::toNativeString(s) : std::string();
}

kit::RecordStoreFileNames storeFileNames() {
  return {constantText(kFilePrefix), constantText(kFileExtension), constantText(kRecordSeparator)};
}

// Empty when the device path has no place on the host, which both callers report as a failure.
std::optional<std::string> applicationFolder() {
  return wince::mapDevicePath("\\Program Files\\Vantorel\\Kestrelmoor");
}

}  // namespace

bool installSaveRecord(const std::string& path, std::string* why) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    *why = "cannot read " + path;
    return false;
  }
  const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                   std::istreambuf_iterator<char>());
  // Checked before anything is written, so a file of the wrong size leaves the store as it was.
  if (bytes.size() != static_cast<size_t>(SaveData::kSize)) {
    *why = path + " holds " + std::to_string(bytes.size()) + " bytes, not a save record of " +
           std::to_string(SaveData::kSize);
    return false;
  }
  ByteArray* data = cGame::saveData;
  if (!data || data->length != SaveData::kSize) {
    *why = "the game has no save record";
    return false;
  }
  const std::optional<std::string> folder = applicationFolder();
  if (!folder) {
    *why = "the game's application folder does not map onto the data root";
    return false;
  }
  try {
    // The list holds a single record, the one readStoredSaveRecord asks for by number 1.
    kit::writeRecordStore(*folder, storeFileNames(), constantText(kStoreName), {bytes});
  } catch (const kit::Error& e) {
    *why = std::string("the record store cannot be written: ") + e.what();
    return false;
  }
  // Comes last because it reads what was just written.
  cGame::saveOrLoad(false);
  return true;
}

bool readStoredSaveRecord(std::vector<uint8_t>* bytes, std::string* why) {
  const std::optional<std::string> folder = applicationFolder();
  if (!folder) {
    *why = "the game's application folder does not map onto the data root";
    return false;
  }
  std::string path;
  try {
    path = *folder + "/" + kit::recordFileName(storeFileNames(), constantText(kStoreName), 1);
  } catch (const kit::Error& e) {
    *why = std::string("the record's file has no name: ") + e.what();
    return false;
  }
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    *why = "cannot read " + path;
    return false;
  }
  // The length is not checked here; the caller gets as many bytes as the file holds.
  bytes->assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return true;
}

}  // namespace harness
