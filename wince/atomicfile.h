// Crash-safe replacement of a whole file.
//
// The bytes go to a new temporary file in the same folder, which is synced
// and then renamed over the target, and the folder is synced last. A reader,
// or the program after a crash at any moment, finds either the old file or
// the new one complete, never a mix and never nothing.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace wince {

// Writes `bytes` as the whole content of the host file `hostPath` (created
// when missing; the folder must exist). On any failure the reason is logged
// and false returned; a failure before the rename leaves the old file as it
// was and removes the temporary file. A failure to sync the folder after the
// rename also gives false: the file then holds the new bytes, but they may not
// survive a power loss.
bool writeFileAtomically(const std::string& hostPath, std::span<const uint8_t> bytes);

// The temporary file of a write is named "." + the target's name +
// ".writing-" + six letters and digits, beside the target. A crash (or a
// kill) between its creation and the rename leaves it behind.
constexpr std::string_view kInterruptedWritePrefix = ".";
constexpr std::string_view kInterruptedWriteInfix = ".writing-";
// Whether a file name is one of those temporary names.
bool isInterruptedWriteName(std::string_view name);
// Removes from the host folder (not below it) every regular file of ours
// that bears such a name; each is logged. Call it at start, before anything
// writes there. Answers how many it removed (0 for a folder that is missing).
int removeInterruptedWrites(const std::string& hostFolder);

// Test seam: the steps of a write, in order.
enum class AtomicWriteStep {
  None,        // no failure
  CreateTemp,  // creating the temporary file
  Write,       // writing the bytes (fails as a full disk: ENOSPC)
  SyncFile,    // syncing the temporary file
  Close,       // closing it
  Rename,      // renaming it over the target
  SyncFolder,  // syncing the folder
};

// From now on, every writeFileAtomically after the next `passCalls` calls fails
// at `step` as the system call would (errno EIO, ENOSPC for Write), until the
// seam is reset with AtomicWriteStep::None. Process-wide; a forked child
// inherits it.
void injectAtomicWriteFailure(AtomicWriteStep step, int passCalls = 0);

}  // namespace wince
