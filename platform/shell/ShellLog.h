// The shell's log line: "<thread id> text" on standard output, the form of the
// program's log. One function, so that the shell's lines can move to the
// program's log in one place.
#pragma once

namespace shell {

void log(const char* format, ...) __attribute__((format(printf, 1, 2)));

}  // namespace shell
