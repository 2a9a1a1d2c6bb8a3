// Starting the user's web browser on a URL.
//
// The browser is KM_BROWSER (default xdg-open), found on PATH and started
// with exactly two arguments, its own name and the URL: no shell, nothing
// else of the URL is interpreted. Only http and https URLs of printable ASCII,
// at most kMaxUrlLength units long and with a host, are passed on. The
// headless back end starts nothing: it logs the launch and answers true.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace wince {

// The longest URL passed on (the device's URL buffer holds 255 units and the
// end mark).
constexpr size_t kMaxUrlLength = 255;

// True for a URL the browser may be started on (see above).
bool isBrowserUrl(std::wstring_view url);

// Starts the browser on `url` without waiting for it. False (and a log line)
// for a URL that is refused or a browser that cannot be started.
bool launchBrowser(std::wstring_view url);

namespace browser {
// Tests: while on, every launch that would start a program records its
// arguments here instead and answers true.
void recordLaunches(bool on);
// The recorded argument lists, oldest first; the list is emptied.
std::vector<std::vector<std::string>> takeRecordedLaunches();
}  // namespace browser

}  // namespace wince
