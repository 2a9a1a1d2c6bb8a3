/*
 * Passes its printf-style arguments to Log::vprint as a va_list.
 */
#include "platform/shell/ShellLog.h"

#include <cstdarg>

#include "runtime/core/Log.h"

namespace shell {

void log(const char* format, ...) {
  va_list args;
  va_start(args, format);
  Log::vprint(format, args);
  va_end(args);
}

}  // namespace shell
