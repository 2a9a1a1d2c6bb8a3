// Where the game looks for its files on the host: the device's
// "\Program Files" is the data root (KM_DATA_ROOT), and the game's own files
// lie in its application folder "Vantorel/Kestrelmoor" below it, the resource
// archive as "data.bar". Header-only, so that any test can lay out a data
// root without linking the kit.
#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <system_error>

#include "kit/Bytes.h"

namespace kit {

// "<dataRoot>/Vantorel/Kestrelmoor".
inline std::string appFolderIn(const std::string& dataRoot) {
  return dataRoot + "/Vantorel/Kestrelmoor";
}
// "<dataRoot>/Vantorel/Kestrelmoor/data.bar".
inline std::string archivePathIn(const std::string& dataRoot) {
  return appFolderIn(dataRoot) + "/data.bar";
}

// Writes `archive` as the data.bar of `dataRoot`, creating the folders on the
// way; answers its path. Throws kit::Error when it cannot be written.
inline std::string installArchive(const std::string& dataRoot, std::span<const uint8_t> archive) {
  std::error_code ec;
  std::filesystem::create_directories(appFolderIn(dataRoot), ec);
  if (ec) throw Error("cannot create " + appFolderIn(dataRoot) + ": " + ec.message());
  std::string path = archivePathIn(dataRoot);
  writeFile(path, archive);
  return path;
}

}  // namespace kit
