// The resource archive "data.bar", big-endian:
//
//   entry count      signed 16-bit
//   count entries    name (unsigned 16-bit byte length, then modified UTF-8),
//                    offset of the data from the start of the file (signed
//                    32-bit), size in bytes (signed 32-bit)
//   the data         of every entry in index order, one after the other
//
// The runtime drops one leading '/' from the name it is asked for and compares
// the rest with the stored names ignoring case, so the resource that the game
// opens as "/constants.bin" is stored as "constants.bin".
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace kit {

struct ArchiveFile {
  std::string name;  // UTF-8, stored as it is
  std::vector<uint8_t> data;
};

// The archive of `files` in the order given. Throws kit::Error for more than
// 32767 files, an empty name, a name that is not UTF-8 or is over 65535 bytes
// of modified UTF-8, two names equal ignoring case (the runtime would never
// find the second), or an archive too large for the 32-bit offsets.
std::vector<uint8_t> buildArchive(const std::vector<ArchiveFile>& files);

// Every regular file below `folder` (a symbolic link to a file is followed,
// one to a folder is not; other kinds of file are left out), named by its path
// relative to `folder` with '/' separators and no leading '/', sorted by the
// bytes of the name. Throws kit::Error when the folder or a file cannot be
// read.
std::vector<ArchiveFile> readFolder(const std::string& folder);

}  // namespace kit
