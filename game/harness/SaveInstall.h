// The script command `save FILE`: the 512 bytes of FILE (a record that
// `kmkit save make` writes) become record 1 of the game's record store in
// the data root, written with the data kit's record-store writer, and the
// game loads it as its start-up does (cGame::saveOrLoad(false)), so that the
// record in memory is what the game reads from that store.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace harness {

// False, with the reason in `why`, for a file that cannot be read or does
// not hold 512 bytes, a game without a save record, or a store that cannot
// be written.
bool installSaveRecord(const std::string& path, std::string* why);

// The bytes of record 1 of the game's record store as its file in the data
// root holds them (what the game saved last); false, with why, when the
// file cannot be read.
bool readStoredSaveRecord(std::vector<uint8_t>* bytes, std::string* why);

}  // namespace harness
