/*
 * Writes sound data into the temp folder and deletes it again. Device paths are mapped to host
 * paths before a file is touched, and a path that cannot be mapped ends the call. removeAll finds
 * its files by name alone, whoever made them.
 */
#include "platform/media/SoundFiles.h"

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <optional>

#include "runtime/core/Log.h"
#include "wince/host.h"

namespace media::sound_files {
namespace {

// "sound<digits>.<anything>", ignoring case.
bool isSoundFileName(const char* name) {
  // "Sound12.ogg" matches, "sound.ogg" lacks a digit and "sound12" lacks the dot. A name shorter
  // than the prefix stops the loop at its NUL, which differs from the expected letter.
  static constexpr char kPrefix[] = "sound";
  size_t i = 0;
  for (; kPrefix[i]; ++i)
    if (std::tolower(static_cast<unsigned char>(name[i])) != kPrefix[i]) return false;
  const size_t digits = i;
  while (std::isdigit(static_cast<unsigned char>(name[i]))) ++i;
  return i > digits && name[i] == '.';
}

bool writeAll(int fd, const uint8_t* bytes, size_t size) {
  // One write may take only part of the bytes, so the loop goes on from where it stopped. A result
  // of 0 counts as failure, or the loop might not end.
  while (size > 0) {
    const ssize_t n = ::write(fd, bytes, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    bytes += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

}  // namespace

std::string devicePath(int32_t number, const char* extension) {
  char path[64];
  std::snprintf(path, sizeof path, "\\temp\\sound%d.%s", number, extension);
  return path;
}

bool write(const std::string& devicePath, const uint8_t* bytes, size_t size) {
  if (!wince::prepareTempRoot(false)) return false;
  const std::optional<std::string> host = wince::mapDevicePath(devicePath);
  if (!host) return false;
  // O_NOFOLLOW fails the open when the name is a symbolic link, so its target is not truncated.
  const int fd = ::open(host->c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) {
    Log::print("sound file %s cannot be created: %s", devicePath.c_str(), std::strerror(errno));
    return false;
  }
  bool written = writeAll(fd, bytes, size);
  // errno is saved before close can change it. A close error counts only after complete writes, so
  // the first failure is the one logged.
  int error = written ? 0 : errno;
  if (::close(fd) != 0 && written) {
    written = false;
    error = errno;
  }
  if (written) return true;
  Log::print("sound file %s cannot be written: %s; removed", devicePath.c_str(),
             std::strerror(error));
  ::unlink(host->c_str());
  return false;
}

bool remove(const std::string& devicePath) {
  const std::optional<std::string> host = wince::mapDevicePath(devicePath);
  return host && ::unlink(host->c_str()) == 0;
}

int removeAll() {
  const std::optional<std::string> folder = wince::mapDevicePath("\\temp");
  if (!folder) return 0;
  DIR* dir = ::opendir(folder->c_str());
  if (!dir) return 0;
  int removed = 0;
  while (const dirent* entry = ::readdir(dir)) {
    if (!isSoundFileName(entry->d_name)) continue;
    const std::string path = *folder + "/" + entry->d_name;
    if (::unlink(path.c_str()) == 0) ++removed;
  }
  ::closedir(dir);
  return removed;
}

}  // namespace media::sound_files
