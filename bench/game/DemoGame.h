// The game started once through the frame harness on a copy of the demo
// data set (KM_DEMO_DATA_DIR), headless, for the benchmarks that run on it.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>

#include "game/flow/cGame.h"
#include "game/harness/GameHarness.h"
#include "game/harness/LevelActions.h"
#include "wince/host.h"

namespace benchgame {

struct DemoGame {
  harness::GameHarness h;
  std::string root, error;
  bool started = false;

  explicit DemoGame(const char* prefix) {
    namespace fs = std::filesystem;
    root = wince::makeTempFolder(prefix);
    const std::string app = "/Vantorel/Kestrelmoor";
    std::error_code ec;
    fs::create_directories(root + "/data" + app, ec);
    fs::copy_file(std::string(KM_DEMO_DATA_DIR) + app + "/data.bar",
                  root + "/data" + app + "/data.bar", ec);
    if (ec) {
      error = "no demo data in " KM_DEMO_DATA_DIR;
      return;
    }
    setenv("KM_BACKEND", "headless", 1);
    harness::Options o;
    o.dataRoot = root + "/data";
    o.tempRoot = root + "/temp";
    if (!h.start(o)) {
      error = h.error();
      return;
    }
    started = true;
  }
  // Loads `level` through the harness's level start and presses FIRE once
  // the loading state has run its frames; false (with error) when the level
  // does not come into play with a hero.
  bool bringIntoPlay(int32_t level) {
    if (!harness::startLevel(level, &error)) return false;
    for (int32_t f = 0; f < 200 && cGame::gameState != GS_PLAY; ++f) {
      if (f >= 80) h.press(harness::Key::Fire);
      if (!h.frame()) {
        error = "the frame harness stopped";
        return false;
      }
    }
    if (cGame::gameState != GS_PLAY || !cGame::player) {
      error = "level " + std::to_string(level) + " did not come into play";
      return false;
    }
    return true;
  }
  ~DemoGame() {
    h.stop();
    std::error_code ec;
    std::filesystem::remove_all(root, ec);
  }
};

}  // namespace benchgame
