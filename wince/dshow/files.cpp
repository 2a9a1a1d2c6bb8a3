// Paths and files for the graph, and the media server's path check.
#include "wince/dshow/files.h"

#include "wince/host.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstring>
#include <string_view>

#include "wince/internal.h"

namespace wince::dshow {

using detail::log;

// Turns the graph's UTF-16 path into UTF-8, loads a sound file into memory under a size limit, and
// separately decides whether a path lies under one allowed folder. RenderFile calls the converter
// first and passes its result to the reader. The folder check reads no contents: it compares text,
// then looks at each path component on disk. The functions share no state.
bool utf16ToUtf8(const char16_t* text, std::string& out) {
  out.clear();
  for (size_t i = 0; text[i] != 0; i++) {
    if (i >= kMaxPathUnits) return false;
    uint32_t c = text[i];
    if (c >= 0xD800 && c <= 0xDBFF) {
      uint32_t low = text[i + 1];
      if (low < 0xDC00 || low > 0xDFFF) return false;
      c = 0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00);
      i++;
    } else if (c >= 0xDC00 && c <= 0xDFFF) {
      return false;
    }
    wince::appendUtf8(out, c);
  }
  return true;
}

HRESULT readMediaFile(const std::string& path, std::vector<uint8_t>& bytes) {
  bytes.clear();
  int fd = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) {
    // Saved at once, because the logging below may change errno before the return value is chosen.
    int e = errno;
    log("RenderFile: cannot open %s: %s", path.c_str(),
        e == ELOOP ? "it is a symbolic link" : std::strerror(e));
    return e == ENOENT || e == ENOTDIR ? HRESULT_FILE_NOT_FOUND : E_ACCESSDENIED;
  }
  HRESULT hr = S_OK;
  struct stat st;
  // Asks the open descriptor, not the path, so the file tested is the file read even if the name
  // is replaced meanwhile.
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    log("RenderFile: %s is not a regular file", path.c_str());
    hr = E_ACCESSDENIED;
  } else if (static_cast<uint64_t>(st.st_size) > kMaxMediaFileSize) {
    log("RenderFile: %s is too large (%lld bytes)", path.c_str(),
        static_cast<long long>(st.st_size));
    hr = VFW_E_INVALID_FILE_FORMAT;
  } else {
    bytes.resize(static_cast<size_t>(st.st_size));
    size_t got = 0;
    // One read may return less than asked for, so each pass continues at `got`; an interrupting
    // signal just repeats the call.
    while (got < bytes.size()) {
      ssize_t n = read(fd, bytes.data() + got, bytes.size() - got);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) break;
      got += static_cast<size_t>(n);
    }
    bytes.resize(got);  // a file that shrank meanwhile is read as it now is
  }
  close(fd);
  return hr;
}

namespace {

bool endsWithMediaExtension(std::string_view name) {
  // A bare ".mid" is refused: something must stand before the extension.
  if (name.size() <= 4) return false;
  std::string ext(name.substr(name.size() - 4));
  for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return ext == ".mid" || ext == ".amr";
}

bool isKind(const std::string& path, mode_t kind) {
  struct stat st;
  return lstat(path.c_str(), &st) == 0 && (st.st_mode & S_IFMT) == kind;
}

}  // namespace

bool isAllowedMediaPath(const std::string& path, const std::string& folder) {
  std::string root = folder;
  while (root.size() > 1 && root.back() == '/') root.pop_back();
  if (root.empty()) return false;
  // The added slash keeps folder "/snd" from matching "/snd2/a.mid".
  std::string prefix = root == "/" ? root : root + "/";
  if (path.size() <= prefix.size() || path.compare(0, prefix.size(), prefix) != 0) return false;
  if (!isKind(root, S_IFDIR)) return false;  // lstat: a link to a folder is refused too

  std::string_view rest = std::string_view(path).substr(prefix.size());
  // Empty for "/", since the loop puts a slash before each part.
  std::string walked = root == "/" ? "" : root;
  size_t i = 0;
  for (;;) {
    size_t end = rest.find('/', i);
    bool last = end == std::string_view::npos;
    std::string_view part = rest.substr(i, last ? std::string_view::npos : end - i);
    // An empty part comes from a doubled or trailing slash.
    if (part.empty() || part == "." || part == "..") return false;
    walked += '/';
    walked += part;
    // For "/snd/a/b.mid" under "/snd", "a" must be a real folder and "b.mid" a regular file.
    if (last) return endsWithMediaExtension(part) && isKind(walked, S_IFREG);
    if (!isKind(walked, S_IFDIR)) return false;
    i = end + 1;
  }
}

}  // namespace wince::dshow
