// Files and folders of the device for the file connection and the text
// message spool: every path goes through the device-path mapper, so nothing
// outside the data root and the temp root is ever created, opened or
// emptied (the mapper refuses "..", host paths and other device folders).
// A symbolic link in the last place of a path is not followed, and only
// regular files are opened.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace device_files {

// Creates the folder (its parent must exist). True when it is a folder now;
// an existing one is left as it was. A refused path is logged.
bool makeFolder(std::string_view devicePath);
// Creates the folder and every missing folder above it (below its root).
bool makeFolders(std::string_view devicePath);
// The size of a regular file, or -1 when there is none (a folder, a device,
// a missing or refused path).
int64_t regularFileSize(std::string_view devicePath);
// Creates the file, or empties an existing regular file; false for anything
// else.
bool createEmptyFile(std::string_view devicePath);
// The host path of a device path, or empty when the mapper refuses it (logged).
std::string hostPathOf(std::string_view devicePath);

}  // namespace device_files
