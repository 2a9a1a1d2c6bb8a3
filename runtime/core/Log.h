// The one log of the program: every log line of the runtime, the platform and
// the game goes through Log::print.
#pragma once

#include <cstdarg>

class Log {
 public:
  // Formats the text (printf rules) into a 1024-byte buffer, truncating a
  // longer one, and writes "<thread id in upper-case hex> text\n" to standard
  // output as one write.
  static void print(const char* format, ...) __attribute__((format(printf, 1, 2)));
  static void vprint(const char* format, va_list args) __attribute__((format(printf, 1, 0)));

  static constexpr int kBufferSize = 1024;
};
