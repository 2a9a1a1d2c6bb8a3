#include "platform/shell/ShellLog.h"

#include <cstdarg>
#include <cstdio>

#include "wince/win32.h"

namespace shell {

void log(const char* format, ...) {
  char text[1024];
  va_list args;
  va_start(args, format);
  std::vsnprintf(text, sizeof text, format, args);
  va_end(args);
  std::printf("<%X> %s\n", static_cast<unsigned>(GetCurrentThreadId()), text);
}

}  // namespace shell
