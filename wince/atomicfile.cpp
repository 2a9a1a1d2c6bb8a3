// Whole-file replacement through a synced temporary file and a rename.
#include "wince/atomicfile.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "wince/internal.h"

namespace wince {
namespace {

std::atomic<int> gFailStep{static_cast<int>(AtomicWriteStep::None)};
std::atomic<int> gPassCalls{0};

// Where this call is to fail (None for no failure); counts the calls let pass.
AtomicWriteStep failureOfThisCall() {
  auto step = static_cast<AtomicWriteStep>(gFailStep.load());
  if (step == AtomicWriteStep::None) return step;
  int pass = gPassCalls.load();
  while (pass > 0)
    if (gPassCalls.compare_exchange_weak(pass, pass - 1)) return AtomicWriteStep::None;
  return step;
}

// The folder of a host path ("." for a bare name).
std::string folderOf(const std::string& path, size_t slash) {
  if (slash == std::string::npos) return std::string(".");
  return slash == 0 ? std::string("/") : path.substr(0, slash);
}

}  // namespace

void injectAtomicWriteFailure(AtomicWriteStep step, int passCalls) {
  gPassCalls.store(passCalls > 0 ? passCalls : 0);
  gFailStep.store(static_cast<int>(step));
}

bool writeFileAtomically(const std::string& hostPath, std::span<const uint8_t> bytes) {
  const AtomicWriteStep failAt = failureOfThisCall();
  // True when the seam makes `step` fail now, with errno set as the call would.
  auto injected = [failAt](AtomicWriteStep step, int error) {
    if (failAt != step) return false;
    errno = error;
    return true;
  };

  const size_t slash = hostPath.rfind('/');
  const std::string folder = folderOf(hostPath, slash);
  const std::string name = slash == std::string::npos ? hostPath : hostPath.substr(slash + 1);
  if (name.empty()) {
    detail::log("cannot write %s: no file name", hostPath.c_str());
    return false;
  }

  // A hidden name of its own beside the target, so that no other writer and
  // no lookup of the target's name ever meets it.
  std::string temp = (folder == "/" ? "" : folder) + "/" + std::string(kInterruptedWritePrefix) +
                     name + std::string(kInterruptedWriteInfix) + "XXXXXX";
  int fd = injected(AtomicWriteStep::CreateTemp, EIO) ? -1 : mkostemp(temp.data(), O_CLOEXEC);
  if (fd < 0) {
    detail::log("cannot write %s: cannot create a temporary file: %s", hostPath.c_str(),
                std::strerror(errno));
    return false;
  }

  // Ends a failed write before the rename: the target stays as it was.
  auto discard = [&](const char* what) {
    int error = errno;
    if (fd >= 0) close(fd);
    unlink(temp.c_str());
    detail::log("cannot write %s: %s failed: %s", hostPath.c_str(), what, std::strerror(error));
    return false;
  };

  if (injected(AtomicWriteStep::Write, ENOSPC)) return discard("write");
  for (size_t done = 0; done < bytes.size();) {
    ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return discard("write");
    if (n == 0) {
      errno = ENOSPC;
      return discard("write");
    }
    done += static_cast<size_t>(n);
  }
  if (injected(AtomicWriteStep::SyncFile, EIO) || fsync(fd) != 0) return discard("sync");
  int closed = injected(AtomicWriteStep::Close, EIO) ? (close(fd), -1) : close(fd);
  fd = -1;
  if (closed != 0) return discard("close");
  if (injected(AtomicWriteStep::Rename, EIO) || rename(temp.c_str(), hostPath.c_str()) != 0)
    return discard("rename");

  // The rename is durable only once the folder is synced.
  int dir = injected(AtomicWriteStep::SyncFolder, EIO)
                ? -1
                : open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  bool synced = dir >= 0 && fsync(dir) == 0;
  int error = errno;
  if (dir >= 0) close(dir);
  if (!synced) {
    detail::log("wrote %s but cannot sync its folder: %s", hostPath.c_str(), std::strerror(error));
    return false;
  }
  return true;
}

bool isInterruptedWriteName(std::string_view name) {
  if (!name.starts_with(kInterruptedWritePrefix)) return false;
  const size_t infix = name.rfind(kInterruptedWriteInfix);
  if (infix == std::string_view::npos || infix <= kInterruptedWritePrefix.size()) return false;
  const std::string_view suffix = name.substr(infix + kInterruptedWriteInfix.size());
  return suffix.size() == 6 && std::all_of(suffix.begin(), suffix.end(), [](char c) {
           return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
         });
}

int removeInterruptedWrites(const std::string& hostFolder) {
  DIR* dir = opendir(hostFolder.c_str());
  if (!dir) return 0;  // nothing written there yet
  int removed = 0;
  const uid_t me = geteuid();
  while (const dirent* e = readdir(dir)) {
    if (!isInterruptedWriteName(e->d_name)) continue;
    struct stat st;
    if (fstatat(dirfd(dir), e->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(st.st_mode) ||
        st.st_uid != me)
      continue;
    const std::string path = hostFolder + "/" + e->d_name;
    if (unlinkat(dirfd(dir), e->d_name, 0) == 0) {
      detail::log("removed %s, the temporary file of a write that was cut short", path.c_str());
      ++removed;
    } else {
      detail::log("cannot remove %s, the temporary file of a write that was cut short: %s",
                  path.c_str(), std::strerror(errno));
    }
  }
  closedir(dir);
  return removed;
}

}  // namespace wince
