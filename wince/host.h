// Host-side services of the Windows CE stand-in that have no single Win32
// counterpart: settings, the device-path mapper, the back end and the clock.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace wince {

// ---- settings ----------------------------------------------------------------
// Every setting is an environment variable with the KM_ prefix, read once (the
// first time any setting is asked for) in settings.cpp; the README lists them.
struct Settings {
  std::string dataRoot;   // KM_DATA_ROOT: "\Program Files" maps here
  std::string tempRoot;   // KM_TEMP_ROOT: "\temp" maps here (private, 0700)
  std::string backend;    // KM_BACKEND: "sdl" or "headless"
  std::string language;   // KM_LANGUAGE: overrides the UI language (e.g. "de")
  int windowScale = 1;    // KM_WINDOW_SCALE: integer window scale for sdl
  std::string msgboxAnswer = "no";  // KM_MSGBOX_ANSWER: the headless message boxes'
                                    //   answer: "yes", "no" or "fail"
  std::string browser = "xdg-open";  // KM_BROWSER: the program that opens a URL
  std::string audioSink;  // KM_AUDIO_SINK: "sdl", "null" or "wav:PATH" (empty: by back end)
  // The runtime's debug switches; a switch is on for "1", "true", "yes", "on".
  bool gcEveryAlloc = false;        // KM_GC_EVERY_ALLOC: collect at every allocation
  bool heapMoveEveryAlloc = false;  // KM_HEAP_MOVE_EVERY_ALLOC: move every movable
                                    //   block at every data allocation
  bool heapCheck = false;           // KM_HEAP_CHECK: check the heap invariants after
                                    //   every heap operation
  // The inter-process channel (window.h).
  std::string ipcRoot;          // KM_IPC_ROOT: the private folder of the window endpoints
  uint32_t ipcTimeoutMs = 2000;  // KM_IPC_TIMEOUT: how long a SendMessageW to another
                                 //   program waits for its reply, in milliseconds
  // What the stand-in reads from the host environment besides the KM_ names.
  std::string locale;     // the first set of LC_ALL, LC_MESSAGES, LANG ("" if none)
  bool hasDisplay = false;  // DISPLAY or WAYLAND_DISPLAY is set
};
const Settings& settings();
// Tests only: read the environment again (after setenv).
void reloadSettings();

// ---- back ends -----------------------------------------------------------------
enum class Backend { Sdl, Headless };
// KM_BACKEND when set; otherwise sdl where a display exists (DISPLAY or
// WAYLAND_DISPLAY), else headless.
Backend backend();
bool isHeadless();

// ---- device paths --------------------------------------------------------------
// Maps a device path ("\Program Files\Vantorel\Kestrelmoor\data.bar",
// "\temp\sound1.mid"; '\' and '/' both separate) onto a host path under the
// data root or the temp root. Existing names are matched case-insensitively,
// component by component; a component that does not exist keeps its spelling.
// Refused (nullopt, as a missing file would be): "..", host-absolute paths that
// are not under a device root, any device folder other than the two roots,
// empty or NUL-containing names.
std::optional<std::string> mapDevicePath(std::string_view devicePath);

// Makes the temp root ready for use: creates it (and its parents) with mode
// 0700; an existing one must be a directory owned by us with mode 0700 (after a
// chmod), anything else is refused with a log line and false. With `empty` its
// contents are removed (the game does that at start; the media server does not).
bool prepareTempRoot(bool empty);

// The folder for temporary files of the host: TMPDIR when it names an
// absolute path, else /tmp.
std::string hostTempFolder();
// A new folder of our own (mode 0700) in hostTempFolder(), named `prefix`
// and six random characters; "" (and errno) when it cannot be made.
std::string makeTempFolder(std::string_view prefix);

// The application's data folder on the device.
constexpr const char* kAppDataFolder = "\\Program Files\\Vantorel\\Kestrelmoor";

// ---- the program -----------------------------------------------------------------
// Folder of the running executable (no trailing slash).
std::string programFolder();
// The user's UI language as a Windows language id's primary language
// (LANG_ENGLISH 0x09, LANG_GERMAN 0x07, ...), from KM_LANGUAGE, LC_ALL,
// LC_MESSAGES, LANG in that order; 0x09 when none is set or known.
uint16_t userUiLanguage();
// The same for one locale or language name ("de_DE.UTF-8", "pt-BR", "fr").
uint16_t userUiLanguageOf(std::string_view locale);
// Installs `handler` as the out-of-memory hook (std::set_new_handler).
void setOutOfMemoryHandler(void (*handler)());
// Makes standard output line-buffered (the log is one line a call).
void initStdio();
// Appends code point `c` (at most 0x10FFFF, no surrogate) to `out` as UTF-8.
void appendUtf8(std::string& out, uint32_t c);

// ---- the clock ---------------------------------------------------------------------
// In the headless back end GetTickCount, Sleep and timed waits follow a virtual
// clock. It moves in two ways: a test advances it, or, when every thread that
// the stand-in knows is waiting, it jumps to the earliest deadline. In the sdl
// back end it is the real monotonic clock.
namespace clock {
bool isVirtual();
// Virtual clock only: move time forward, waking due sleepers.
void advance(uint32_t ms);
// Virtual clock only: set the tick counter (tests of the 2^32 wrap).
void setTicks(uint32_t ticks);
// Select the virtual clock regardless of the back end (tests).
void useVirtual(bool on);
}  // namespace clock

}  // namespace wince
