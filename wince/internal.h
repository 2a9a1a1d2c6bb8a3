// Internals shared by the stand-in's source files; not for other layers.
#pragma once

namespace wince::detail {

// One diagnostic line "<thread id> text" on standard output, the same form as
// the program's own log.
void log(const char* format, ...) __attribute__((format(printf, 1, 2)));

// The settings were read again: the clock takes its mode from the back end
// again (unless a test chose it with clock::useVirtual).
void settingsChanged();

// Removes the private temp folder this process made (none: nothing), with
// its contents; at a return from main and in ExitProcess, which skips that.
void removeOwnTempFolder();

}  // namespace wince::detail
