// The settings: the only place that reads the environment.
#include <pwd.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>

#include "wince/host.h"
#include "wince/internal.h"

namespace wince {
namespace {

// Unset and empty variables both come back as an empty string, so the callers test only for empty.
std::string env(const char* name) {
  const char* v = std::getenv(name);
  return v ? std::string(v) : std::string();
}

// An unset variable gives an empty string and so false, as does "2" or "enabled". The cast to
// unsigned char is needed because tolower is undefined for negative char values.
bool envSwitch(const char* name) {
  std::string v = env(name);
  for (char& c : v) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return v == "1" || v == "true" || v == "yes" || v == "on";
}

std::string homeFolder() {
  std::string home = env("HOME");
  if (!home.empty()) return home;
  if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir) return pw->pw_dir;
  return "/tmp";
}

// A private folder in the host's temp folder, made once per process and
// removed with its contents when the process ends, by a return from main or
// through ExitProcess. It is exported as KM_TEMP_ROOT so that a reload and the
// programs we start (the media server) use the same folder.
char ownTempFolder[4096];  // plain storage: still there at exit; empty: none made

// The static's initialiser runs once per process, so later calls return the same folder, and a
// failure is remembered too. After a failure the answer is a fixed name under the host's temp
// folder, which removeOwnTempFolder never deletes because ownTempFolder is still empty.
std::string privateTempFolder() {
  static const bool made = [] {
    const std::string path = makeTempFolder("kestrelmoor-");
    // The longest path that fits is 4095 bytes, since the copy below takes the closing NUL along.
    if (path.empty() || path.size() >= sizeof ownTempFolder) {
      detail::log("settings: cannot create a private temp folder in %s: %s",
                  hostTempFolder().c_str(), std::strerror(errno));
      return false;
    }
    std::memcpy(ownTempFolder, path.c_str(), path.size() + 1);
    std::atexit(detail::removeOwnTempFolder);
    return true;
  }();
  return made ? std::string(ownTempFolder) : hostTempFolder() + "/kestrelmoor-temp";
}

// Starts from a default Settings each time, so a reload carries nothing over from the old values.
// A number that does not parse or is out of range is logged and leaves the default in place.
Settings load() {
  Settings s;

  s.dataRoot = env("KM_DATA_ROOT");
  // With neither variable set and HOME=/home/u, the result is /home/u/.local/share/kestrelmoor.
  if (s.dataRoot.empty()) {
    std::string xdg = env("XDG_DATA_HOME");
    if (xdg.empty()) xdg = homeFolder() + "/.local/share";
    s.dataRoot = xdg + "/kestrelmoor";
  }

  s.tempRoot = env("KM_TEMP_ROOT");
  if (s.tempRoot.empty()) {
    std::string runtimeDir = env("XDG_RUNTIME_DIR");
    if (!runtimeDir.empty()) {
      s.tempRoot = runtimeDir + "/kestrelmoor/temp";
    } else {
      s.tempRoot = privateTempFolder();
      // The overwrite flag must be 1: KM_TEMP_ROOT may exist but be empty, which counts as unset
      // here, and a flag of 0 would leave it empty.
      setenv("KM_TEMP_ROOT", s.tempRoot.c_str(), 1);
    }
  }
  while (s.dataRoot.size() > 1 && s.dataRoot.back() == '/') s.dataRoot.pop_back();
  while (s.tempRoot.size() > 1 && s.tempRoot.back() == '/') s.tempRoot.pop_back();

  s.hasDisplay = !env("DISPLAY").empty() || !env("WAYLAND_DISPLAY").empty();
  s.backend = env("KM_BACKEND");
  // Past this block the backend is either "sdl" or "headless", which backend() relies on.
  if (s.backend != "sdl" && s.backend != "headless") {
    if (!s.backend.empty())
      detail::log("settings: KM_BACKEND=%s is neither sdl nor headless; ignored",
                  s.backend.c_str());
    s.backend = s.hasDisplay ? "sdl" : "headless";
  }

  s.language = env("KM_LANGUAGE");
  // The first variable that is not empty wins, in the usual POSIX order of precedence.
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    s.locale = env(name);
    if (!s.locale.empty()) break;
  }

  std::string scale = env("KM_WINDOW_SCALE");
  if (!scale.empty()) {
    char* end = nullptr;
    long v = std::strtol(scale.c_str(), &end, 10);
    // The end test refuses trailing text such as "2x" and input without digits, where end stays at
    // the start. A number too large for long is clamped by strtol and then fails the range test.
    if (*end == '\0' && v >= 1 && v <= 16) {
      s.windowScale = static_cast<int>(v);
    } else {
      detail::log("settings: KM_WINDOW_SCALE=%s is not a whole number from 1 to 16; 1 is used",
                  scale.c_str());
    }
  }

  // The channel folder must be the same for every program of the user, so it
  // does not follow a temp root that may be private to one process.
  s.ipcRoot = env("KM_IPC_ROOT");
  // The user id in the fallback name keeps users who share a temp folder apart: id 1000 gives
  // /tmp/kestrelmoor-ipc-1000 when TMPDIR is unset.
  if (s.ipcRoot.empty()) {
    std::string runtimeDir = env("XDG_RUNTIME_DIR");
    s.ipcRoot = !runtimeDir.empty() ? runtimeDir + "/kestrelmoor/ipc"
                                    : hostTempFolder() + "/kestrelmoor-ipc-" +
                                          std::to_string(static_cast<unsigned>(geteuid()));
  }
  while (s.ipcRoot.size() > 1 && s.ipcRoot.back() == '/') s.ipcRoot.pop_back();

  std::string timeout = env("KM_IPC_TIMEOUT");
  if (!timeout.empty()) {
    char* end = nullptr;
    long v = std::strtol(timeout.c_str(), &end, 10);
    if (*end == '\0' && v >= 1 && v <= 60000) {
      s.ipcTimeoutMs = static_cast<uint32_t>(v);
    } else {
      detail::log("settings: KM_IPC_TIMEOUT=%s is not a whole number from 1 to 60000; 2000 is used",
                  timeout.c_str());
    }
  }

  std::string answer = env("KM_MSGBOX_ANSWER");
  // The match is exact, so "Yes" is logged and ignored, unlike the switches read by envSwitch.
  if (answer == "yes" || answer == "no" || answer == "fail") {
    s.msgboxAnswer = answer;
  } else if (!answer.empty()) {
    detail::log("settings: KM_MSGBOX_ANSWER=%s is not yes, no or fail; no is used",
                answer.c_str());
  }
  if (std::string browser = env("KM_BROWSER"); !browser.empty()) s.browser = browser;
  s.audioSink = env("KM_AUDIO_SINK");

  s.gcEveryAlloc = envSwitch("KM_GC_EVERY_ALLOC");
  s.heapMoveEveryAlloc = envSwitch("KM_HEAP_MOVE_EVERY_ALLOC");
  s.heapCheck = envSwitch("KM_HEAP_CHECK");
  return s;
}

// Loaded on first use. load() must not reach settings() during that first call, because
// re-entering a static's initialisation is undefined; that is why the helpers here read the
// environment directly.
Settings& store() {
  static Settings s = load();
  return s;
}

}  // namespace

// The reference stays valid across reloadSettings, but the values behind it change in place.
const Settings& settings() { return store(); }

// A relative or empty TMPDIR is ignored in favour of /tmp. "/var/tmp//" becomes "/var/tmp".
std::string hostTempFolder() {
  std::string folder = env("TMPDIR");
  while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  return folder.starts_with('/') ? folder : std::string("/tmp");
}

// mkdtemp replaces the six X characters in the string itself, so on success the pattern holds the
// real name. An empty string means failure.
std::string makeTempFolder(std::string_view prefix) {
  std::string pattern = hostTempFolder() + "/" + std::string(prefix) + "XXXXXX";
  return mkdtemp(pattern.data()) ? pattern : std::string();
}

namespace detail {

// Clearing the first byte at the end makes a second call do nothing. The error_code overload keeps
// a failed file operation from throwing while the process exits.
void removeOwnTempFolder() {
  if (!ownTempFolder[0]) return;
  std::error_code ec;
  std::filesystem::remove_all(ownTempFolder, ec);
  ownTempFolder[0] = '\0';
}

}  // namespace detail

// The new values must be stored first, so that whatever settingsChanged triggers reads them and
// not the old ones.
void reloadSettings() {
  store() = load();
  detail::settingsChanged();
}

Backend backend() { return settings().backend == "sdl" ? Backend::Sdl : Backend::Headless; }

bool isHeadless() { return backend() == Backend::Headless; }

}  // namespace wince
