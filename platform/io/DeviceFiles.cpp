// Device files and folders through the path mapper.
#include "platform/io/DeviceFiles.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "runtime/core/Log.h"
#include "wince/host.h"

namespace device_files {

// Maps device paths to host paths and makes, measures or empties what lies there, keeping no state
// between calls. The creating functions map through hostPathOf, which logs a refusal, while
// regularFileSize asks the mapper itself and answers -1 silently. makeFolders hands each prefix of
// its path to makeFolder and stops at the first that fails.
std::string hostPathOf(std::string_view devicePath) {
  std::optional<std::string> host = wince::mapDevicePath(devicePath);
  if (!host) {
    Log::print("device path \"%.*s\" refused: it is not below \\Program Files or \\temp",
               static_cast<int>(devicePath.size()), devicePath.data());
    return {};
  }
  return *host;
}

bool makeFolder(std::string_view devicePath) {
  const std::string host = hostPathOf(devicePath);
  if (host.empty()) return false;
  ::mkdir(host.c_str(), 0755);  // an existing folder (or anything else) stays
  struct stat st;
  // The answer comes from what is there now, not from mkdir's result. As lstat does not follow
  // links, a link to a folder counts as a failure.
  return ::lstat(host.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool makeFolders(std::string_view devicePath) {
  // Every prefix that ends before a separator, then the whole path; the
  // root's own name ("\Program Files") maps onto the root itself.
  for (size_t i = 1; i < devicePath.size(); ++i) {
    if (devicePath[i] != '\\' && devicePath[i] != '/') continue;
    // The second of two adjacent separators adds no folder: "\temp\\a" tries "\temp" once, then
    // the whole path.
    if (devicePath[i - 1] == '\\' || devicePath[i - 1] == '/') continue;
    if (!makeFolder(devicePath.substr(0, i))) return false;
  }
  return makeFolder(devicePath);
}

int64_t regularFileSize(std::string_view devicePath) {
  const std::optional<std::string> host = wince::mapDevicePath(devicePath);
  if (!host) return -1;
  // O_NONBLOCK keeps the open from waiting on a pipe without a writer. Type and size are then read
  // from this same descriptor.
  const int fd = ::open(host->c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return -1;
  struct stat st;
  const bool regular = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
  ::close(fd);
  return regular ? static_cast<int64_t>(st.st_size) : -1;
}

bool createEmptyFile(std::string_view devicePath) {
  const std::string host = hostPathOf(devicePath);
  if (host.empty()) return false;
  struct stat st;
  // A missing file makes lstat fail and goes on to be created; a folder, link, pipe or device is
  // turned away before the open.
  if (::lstat(host.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) return false;
  const int fd =
      ::open(host.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0644);
  if (fd < 0) return false;
  ::close(fd);
  return true;
}

}  // namespace device_files
