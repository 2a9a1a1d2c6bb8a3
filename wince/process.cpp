// Starting another program.
#include <spawn.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "wince/internal.h"
#include "wince/ipc.h"
#include "wince/window.h"

extern char** environ;

BOOL CreateProcessW(LPCWSTR applicationName, LPWSTR commandLine, void*, void*, BOOL, DWORD, void*,
                    LPCWSTR, STARTUPINFOW*, PROCESS_INFORMATION* processInformation) {
  using wince::detail::log;
  if (!applicationName || !*applicationName) {
    log("CreateProcessW: no program given");
    return FALSE;
  }
  std::string path = wince::detail::narrow(applicationName);
  if (commandLine && *commandLine)
    log("CreateProcessW: the command line for %s is not passed on", path.c_str());
  // The path as it is: no shell and no search of PATH. Our own descriptors
  // are all close-on-exec, so the program gets standard input, output and
  // error only.
  char* argv[] = {path.data(), nullptr};
  pid_t pid = 0;
  int rc = posix_spawn(&pid, path.c_str(), nullptr, nullptr, argv, environ);
  if (rc != 0) {
    log("CreateProcessW: cannot start %s: %s", path.c_str(), std::strerror(rc));
    return FALSE;
  }
  if (processInformation)
    *processInformation = PROCESS_INFORMATION{nullptr, nullptr, static_cast<DWORD>(pid), 0};
  return TRUE;
}

// A program built with clang's source coverage writes its profile at a
// normal exit, which _exit skips; such a build has this function, any other
// build has none.
extern "C" int __llvm_profile_write_file(void) __attribute__((weak));

void ExitProcess(UINT exitCode) {
  wince::detail::withdrawAllWindows();
  std::fflush(nullptr);
  wince::detail::removeOwnTempFolder();
  if (__llvm_profile_write_file) __llvm_profile_write_file();
  _exit(static_cast<int>(exitCode));
}
