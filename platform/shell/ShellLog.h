// The shell's log line, written through the program's log (Log::print).
#pragma once

namespace shell {

void log(const char* format, ...) __attribute__((format(printf, 1, 2)));

}  // namespace shell
