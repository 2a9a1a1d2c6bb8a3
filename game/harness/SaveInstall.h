// The script command `save FILE`: the 512 bytes of FILE (a record that
// `kmkit save make` writes) become record 1 of the game's record store in
// the data root, written with the data kit's record-store writer, and the
// game loads it as its start-up does (cGame::saveOrLoad(false)), so that the
// record in memory is what the game reads from that store.
#pragma once

#include <string>

namespace harness {

// False, with the reason in `why`, for a file that cannot be read or does
// not hold 512 bytes, a game without a save record, or a store that cannot
// be written.
bool installSaveRecord(const std::string& path, std::string* why);

}  // namespace harness
