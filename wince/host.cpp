// The program's surroundings: its folder, the user's language, standard
// output, the out-of-memory hook and the stand-in's own log line.
#include "wince/host.h"

#include <unistd.h>

#include <cctype>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>

#include "wince/internal.h"
#include "wince/win32.h"

namespace wince {

namespace detail {

// Supplies small host services: the log line, the program's folder, the UI language, UTF-8
// encoding and two runtime hooks. log formats into a fixed buffer, which cuts a message after 1023
// bytes, and prints it in one call behind the thread id in hex. The language comes from the
// settings by a table lookup that falls back to English.
void log(const char* format, ...) {
  char text[1024];
  va_list args;
  va_start(args, format);
  std::vsnprintf(text, sizeof text, format, args);
  va_end(args);
  std::printf("<%X> %s\n", static_cast<unsigned>(GetCurrentThreadId()), text);
}

}  // namespace detail

std::string programFolder() {
  char path[4096];
  // readlink writes no terminating NUL, so n alone marks the end.
  ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
  if (n <= 0) {
    detail::log("programFolder: cannot read /proc/self/exe: %s", std::strerror(errno));
    return ".";
  }
  std::string exe(path, static_cast<size_t>(n));
  size_t slash = exe.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return exe.substr(0, slash);
}

namespace {

struct LanguageCode {
  const char* code;
  uint16_t id;
};

// ISO 639-1 codes and the Windows primary language identifiers.
constexpr LanguageCode kLanguages[] = {
    {"ar", 0x01}, {"bg", 0x02}, {"ca", 0x03}, {"zh", 0x04}, {"cs", 0x05}, {"da", 0x06},
    {"de", 0x07}, {"el", 0x08}, {"en", 0x09}, {"es", 0x0A}, {"fi", 0x0B}, {"fr", 0x0C},
    {"he", 0x0D}, {"hu", 0x0E}, {"is", 0x0F}, {"it", 0x10}, {"ja", 0x11}, {"ko", 0x12},
    {"nl", 0x13}, {"nb", 0x14}, {"no", 0x14}, {"pl", 0x15}, {"pt", 0x16}, {"ro", 0x18},
    {"ru", 0x19}, {"hr", 0x1A}, {"sk", 0x1B}, {"sv", 0x1D}, {"tr", 0x1F}, {"uk", 0x22},
};

constexpr uint16_t kEnglish = 0x09;

}  // namespace

uint16_t userUiLanguageOf(std::string_view locale) {
  // "de_DE.UTF-8", "pt-BR", "fr@euro", "de": the language is the part before
  // the territory, the code set and the modifier.
  size_t end = locale.find_first_of("_-.@");
  std::string lang(locale.substr(0, end));
  // The table is lower case. The cast keeps bytes above 0x7F in the range that tolower accepts.
  for (char& c : lang) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  for (const LanguageCode& l : kLanguages)
    if (lang == l.code) return l.id;
  return kEnglish;  // "C", "POSIX", empty and unknown languages
}

// A set language wins outright: if the table lacks it the answer is English, and the locale is not
// tried.
uint16_t userUiLanguage() {
  const Settings& s = settings();
  return userUiLanguageOf(!s.language.empty() ? s.language : s.locale);
}

// operator new calls the handler repeatedly until the allocation succeeds, so it must free memory,
// throw or not return.
void setOutOfMemoryHandler(void (*handler)()) { std::set_new_handler(handler); }

// Has to run before the first output, as setvbuf needs an unused stream.
void initStdio() { std::setvbuf(stdout, nullptr, _IOLBF, 0); }

// U+20AC takes the three-byte branch and gives E2 82 AC.
void appendUtf8(std::string& out, uint32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

}  // namespace wince
