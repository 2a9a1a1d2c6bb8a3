// File access for RenderFile: the path from UTF-16 and the file's bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "wince/dshow/dshow.h"

namespace wince::dshow {

// Longest path taken, in UTF-16 units.
constexpr size_t kMaxPathUnits = 4096;
// Largest sound file taken.
constexpr size_t kMaxMediaFileSize = 16u << 20;

// A NUL-terminated UTF-16 string as UTF-8; false for an unpaired surrogate or
// a string longer than kMaxPathUnits.
bool utf16ToUtf8(const char16_t* text, std::string& out);

// Reads the whole file, opened without following a symbolic link (and without
// blocking on a pipe); it must be a regular file of at most kMaxMediaFileSize
// bytes. S_OK, HRESULT_FILE_NOT_FOUND, E_ACCESSDENIED or
// VFW_E_INVALID_FILE_FORMAT (too large), each failure logged.
HRESULT readMediaFile(const std::string& path, std::vector<uint8_t>& bytes);

}  // namespace wince::dshow
