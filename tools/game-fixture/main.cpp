// game-fixture: writes the frame harness's small data root (game/harness/Fixture.h), on
// which the game starts and its scripts run until the demo data set holds
// all the game reads.
//
//   game-fixture DATAROOT
#include <cstdio>
#include <exception>

#include "game/harness/Fixture.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: game-fixture DATAROOT\n");
    return 2;
  }
  try {
    std::printf("game-fixture: wrote %s\n", harness::fixture::writeDataRoot(argv[1]).c_str());
    return 0;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "game-fixture: %s\n", e.what());
    return 1;
  }
}
