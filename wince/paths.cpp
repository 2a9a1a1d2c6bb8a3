// Device paths onto host folders, and the private temp root.
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "wince/host.h"
#include "wince/internal.h"

namespace wince {
namespace {

// Turns a backslash path of the device into a host path, and creates and checks the private folder
// that device temp files land in. mapDevicePath splits the path, picks a root from the first
// component, then walks down, letting matchEntry swap each name for the spelling found on disk.
// prepareTempRoot works on the same tempRoot setting that mapped temp paths start with. Nothing is
// cached: each call looks at the disk again.
bool equalsIgnoreCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    unsigned char x = static_cast<unsigned char>(a[i]);
    unsigned char y = static_cast<unsigned char>(b[i]);
    if (x != y && std::tolower(x) != std::tolower(y)) return false;
  }
  return true;
}

bool exists(const std::string& path) {
  struct stat st;
  return lstat(path.c_str(), &st) == 0;
}

// The entry of `folder` whose name equals `name` ignoring ASCII case: the exact
// spelling when it exists, else the first match in name order, else `name`
// itself. `found` tells whether an entry exists.
std::string matchEntry(const std::string& folder, std::string_view name, bool& found) {
  std::string exact(name);
  if (exists(folder + "/" + exact)) {
    found = true;
    return exact;
  }
  found = false;
  DIR* dir = opendir(folder.c_str());
  if (!dir) return exact;
  std::string best;
  while (const dirent* e = readdir(dir)) {
    if (equalsIgnoreCase(e->d_name, name) && (!found || best > e->d_name)) {
      best = e->d_name;
      found = true;
    }
  }
  closedir(dir);
  return found ? best : exact;
}

// Empty pieces are dropped, so \temp\\a/ gives temp and a. The views point into `path`, which must
// outlive them.
std::vector<std::string_view> splitComponents(std::string_view path) {
  std::vector<std::string_view> parts;
  size_t i = 0;
  while (i < path.size()) {
    size_t end = path.find_first_of("\\/", i);
    if (end == std::string_view::npos) end = path.size();
    if (end > i) parts.push_back(path.substr(i, end - i));
    i = end + 1;
  }
  return parts;
}

}  // namespace

std::optional<std::string> mapDevicePath(std::string_view devicePath) {
  // An embedded NUL would cut the host path short once it is passed on as a C string.
  if (devicePath.empty() || devicePath.find('\0') != std::string_view::npos) return std::nullopt;
  if (devicePath[0] != '\\' && devicePath[0] != '/') return std::nullopt;  // relative

  std::vector<std::string_view> parts = splitComponents(devicePath);
  if (parts.empty()) return std::nullopt;

  std::string path;
  if (equalsIgnoreCase(parts[0], "Program Files")) {
    path = settings().dataRoot;
  } else if (equalsIgnoreCase(parts[0], "temp")) {
    path = settings().tempRoot;
  } else {
    return std::nullopt;
  }

  // Once a component is missing, nothing below it can exist, so the remaining names are kept as
  // spelled. A path to a new file therefore still maps.
  bool parentExists = true;
  for (size_t i = 1; i < parts.size(); ++i) {
    // A parent step would climb out of the chosen root, so the whole path is refused rather than
    // normalised.
    if (parts[i] == "." || parts[i] == "..") return std::nullopt;
    std::string name(parts[i]);
    if (parentExists) name = matchEntry(path, parts[i], parentExists);
    path += '/';
    path += name;
  }
  return path;
}

bool prepareTempRoot(bool empty) {
  const std::string& root = settings().tempRoot;
  if (root.empty() || root[0] != '/') {
    detail::log("temp root \"%s\" is not an absolute path", root.c_str());
    return false;
  }

  // Create the missing folders from the top down, each private to us.
  for (size_t slash = root.find('/', 1);; slash = root.find('/', slash + 1)) {
    std::string part = root.substr(0, slash);
    if (mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) {
      detail::log("cannot create temp folder %s: %s", part.c_str(), std::strerror(errno));
      return false;
    }
    if (slash == std::string::npos) break;
  }

  struct stat st;
  // EEXIST above also accepts a file, a link or another user's folder, so the final component is
  // checked here. lstat does not follow a link.
  if (lstat(root.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != geteuid()) {
    detail::log("temp root %s is not a folder of our own; refused", root.c_str());
    return false;
  }
  // mkdir leaves the mode of an existing folder alone. The second lstat confirms that chmod took
  // effect.
  if ((st.st_mode & 07777) != 0700) {
    if (chmod(root.c_str(), 0700) != 0 || lstat(root.c_str(), &st) != 0 ||
        (st.st_mode & 07777) != 0700) {
      detail::log("temp root %s cannot be made private (mode 0700); refused", root.c_str());
      return false;
    }
  }

  if (empty) {
    std::error_code ec;
    for (auto it = std::filesystem::directory_iterator(root, ec);
         !ec && it != std::filesystem::directory_iterator(); it.increment(ec)) {
      std::error_code removeError;
      // An entry that cannot be removed is logged and skipped, and the call still succeeds; only a
      // failed listing makes it fail.
      std::filesystem::remove_all(it->path(), removeError);
      if (removeError)
        detail::log("cannot remove %s: %s", it->path().c_str(), removeError.message().c_str());
    }
    if (ec) {
      detail::log("cannot list temp root %s: %s", root.c_str(), ec.message().c_str());
      return false;
    }
  }
  return true;
}

}  // namespace wince
