#include "runtime/core/Log.h"

#include <cstdio>

#include "wince/win32.h"

void Log::print(const char* format, ...) {
  va_list args;
  va_start(args, format);
  vprint(format, args);
  va_end(args);
}

void Log::vprint(const char* format, va_list args) {
  char text[kBufferSize];
  text[0] = '\0';
  if (format && std::vsnprintf(text, sizeof text, format, args) < 0) text[0] = '\0';
  // One call, so that lines of two threads never interleave.
  std::printf("<%X> %s\n", static_cast<unsigned>(GetCurrentThreadId()), text);
}
