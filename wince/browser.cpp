// The browser launch: a checked URL handed to KM_BROWSER as its one argument.
#include "wince/browser.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <cstring>
#include <mutex>
#include <system_error>
#include <thread>
#include <utility>

#include "wince/host.h"
#include "wince/internal.h"

// A launch passes the check in isBrowserUrl and then takes the first exit that applies: the
// recording list, the headless log line or a real child process. Recording is asked about before
// the back end, so launches are recorded on the headless one too. The recording flag and list are
// shared between threads under g_recordMutex.
extern char** environ;

namespace wince {
namespace {

std::mutex g_recordMutex;
bool g_recording = false;
std::vector<std::vector<std::string>> g_recorded;

// Folds A-Z in `text` only, so `prefix` must be given in lower case or it can never match.
bool startsWithNoCase(std::wstring_view text, std::wstring_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (size_t i = 0; i < prefix.size(); ++i) {
    wchar_t c = text[i];
    if (c >= L'A' && c <= L'Z') c = static_cast<wchar_t>(c - L'A' + L'a');
    if (c != prefix[i]) return false;
  }
  return true;
}

// What a URL may contain: the unreserved and reserved characters and '%'.
bool urlCharacter(wchar_t c) {
  if ((c >= L'a' && c <= L'z') || (c >= L'A' && c <= L'Z') || (c >= L'0' && c <= L'9')) return true;
  // wcschr also finds the end mark of its string, so without the test for 0 an embedded NUL would
  // count as a URL character and cut the argument short.
  return c != 0 && std::wcschr(L"-._~:/?#[]@!$&'()*+,;=%", c) != nullptr;
}

// The URL for the log: printable ASCII as it is, anything else as '?'.
std::string printable(std::wstring_view url) {
  std::string out;
  for (wchar_t c : url.substr(0, kMaxUrlLength + 1))
    out += (c >= 0x20 && c < 0x7F) ? static_cast<char>(c) : '?';
  return out;
}

}  // namespace

bool isBrowserUrl(std::wstring_view url) {
  if (url.size() > kMaxUrlLength) return false;
  size_t rest;
  if (startsWithNoCase(url, L"http://"))
    rest = 7;
  else if (startsWithNoCase(url, L"https://"))
    rest = 8;
  else
    return false;
  // A host must follow the scheme.
  if (rest >= url.size() || !urlCharacter(url[rest]) || std::wcschr(L"/?#@:", url[rest]))
    return false;
  // The scheme is checked again along with the rest; what passes is pure ASCII, which
  // launchBrowser relies on when it narrows each unit to a char.
  for (wchar_t c : url)
    if (!urlCharacter(c)) return false;
  return true;
}

bool launchBrowser(std::wstring_view url) {
  if (!isBrowserUrl(url)) {
    detail::log(
        "browser: refused to open \"%s\" (only http and https URLs of at most %zu "
        "printable characters with a host)",
        printable(url).c_str(), kMaxUrlLength);
    return false;
  }
  const std::string browser = settings().browser;
  const std::string target(url.begin(), url.end());  // printable ASCII only
  {
    // The lock's scope ends before the spawn, so starting a process never holds up other users of
    // the list.
    std::lock_guard<std::mutex> lock(g_recordMutex);
    if (g_recording) {
      g_recorded.push_back({browser, target});
      return true;
    }
  }
  if (isHeadless()) {
    detail::log("browser: headless, not starting %s \"%s\"", browser.c_str(), target.c_str());
    return true;
  }
  std::string arg0 = browser, arg1 = target;
  char* argv[] = {arg0.data(), arg1.data(), nullptr};
  pid_t pid = 0;
  // posix_spawnp returns the error number instead of setting errno, hence strerror(error) below.
  const int error = posix_spawnp(&pid, browser.c_str(), nullptr, nullptr, argv, environ);
  if (error != 0) {
    detail::log("browser: cannot start %s: %s", browser.c_str(), std::strerror(error));
    return false;
  }
  detail::log("browser: started %s \"%s\" (process %d)", browser.c_str(), target.c_str(),
              static_cast<int>(pid));
  // Nobody waits for the browser; this reaps it when it ends.
  try {
    // The thread outlives this call, so it takes pid by value; a wait interrupted by a signal is
    // repeated.
    std::thread([pid] {
      int status = 0;
      while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
      }
    }).detach();
  } catch (const std::system_error& e) {
    // The browser is already running here, so the launch still counts as a success.
    detail::log("browser: process %d will not be reaped: %s", static_cast<int>(pid), e.what());
  }
  return true;
}

namespace browser {

void recordLaunches(bool on) {
  std::lock_guard<std::mutex> lock(g_recordMutex);
  g_recording = on;
}

std::vector<std::vector<std::string>> takeRecordedLaunches() {
  std::lock_guard<std::mutex> lock(g_recordMutex);
  // Taking and emptying happen under one lock, so a launch recorded meanwhile is neither lost nor
  // returned twice.
  return std::exchange(g_recorded, {});
}

}  // namespace browser
}  // namespace wince
