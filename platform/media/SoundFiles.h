// The temporary sound files "\temp\sound%d.%s" of the players that hand their
// data on as a file (the Ogg decoder, the media server). They live only in
// the private temp folder (wince::mapDevicePath, wince::prepareTempRoot).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace media::sound_files {

// The device path "\temp\sound<number>.<extension>".
std::string devicePath(int32_t number, const char* extension);

// Writes `size` bytes as the file at `devicePath`, replacing what was there.
// A file that cannot be written whole is removed again; false then.
bool write(const std::string& devicePath, const uint8_t* bytes, size_t size);

// Removes the file at `devicePath`; false when there was none (or the path
// is refused).
bool remove(const std::string& devicePath);

// Removes every sound file ("sound<digits>.<anything>", any case) from the
// temp folder; the number removed.
int removeAll();

}  // namespace media::sound_files
