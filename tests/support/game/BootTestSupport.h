// The start-up and menu tests: the game booted through the frame harness on
// the demo data set (a test may change the set first) with one of the
// prepared save records (tests/game/saves/NAME.txt, in the text form of
// kit/SaveRecord.h) in its record store, and helpers that press the keys a
// player presses and look at what the game recorded.
#pragma once

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "game/harness/SaveInstall.h"
#include "kit/SaveRecord.h"
#include "tests/support/game/LevelTestSupport.h"
#include "tests/support/game/ProgramSupport.h"

namespace gametest {

// The 512 bytes of a prepared save record.
inline std::vector<uint8_t> preparedSave(const std::string& name) {
  return kit::buildSaveRecord(readFile(std::string(KM_SOURCE_DIR) + "/tests/game/saves/" + name + ".txt"));
}

class BootTest : public GameTest {
 protected:
  // The game is started by each test (startDemo).
  void SetUp() override {}

  // (Re)starts the game on the demo set changed by `change`, with `save` in
  // its record store (none: no store at all) before the first frame.
  void startDemo(const SetChange& change = {}, const std::vector<uint8_t>* save = nullptr) {
    if (h.started()) h.stop();
    // A data root of its own: no record store is left from an earlier start.
    std::filesystem::remove_all(dataRoot());
    kit::DemoSet set = demoSet();
    if (change) change(set);
    startOn([&](const std::string& root) {
      kit::installArchive(root, kit::buildArchive(kit::demoArchiveFiles(set)));
    });
    if (save) installSave(*save);
  }
  void startDemoWith(const std::string& saveName, const SetChange& change = {}) {
    const std::vector<uint8_t> bytes = preparedSave(saveName);
    startDemo(change, &bytes);
  }
  // The record becomes record 1 of the game's store (and the record in
  // memory, as a load would make it).
  void installSave(const std::vector<uint8_t>& bytes) {
    const std::string path = testFolder() + "/record.bin";
    FILE* f = std::fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
    std::string why;
    ASSERT_TRUE(harness::installSaveRecord(path, &why)) << why;
  }

  // Frames until frame n has run (or the game has ended).
  void runTo(int32_t n) {
    while (h.frames() < n && !h.gameEnded()) frames(1);
  }
  // The boot with the earliest presses a player can make: a soft key after
  // frame 136 (the sound question's first frame is 137), the action key
  // after frame 339 (the title's first frame is 340); the main menu's first
  // frame is 342.
  void bootToMainMenu(Key soundAnswer = Key::SoftLeft) {
    runTo(kSoundQuestionFrame - 1);
    h.press(soundAnswer);
    runTo(kTitleFrame - 1);
    h.press(Key::Fire);
    runTo(kMainMenuFrame);
  }
  // One press, then the frames that let the menu see it (held in the first,
  // pressed in the second).
  void pressAndRun(Key k) {
    h.press(k);
    frames(2);
  }

  static constexpr int32_t kLoadingFrame = 2;
  static constexpr int32_t kSoundLoadingFrame = 37;
  static constexpr int32_t kSoundQuestionFrame = 137;
  static constexpr int32_t kMenuLoadingFrame = 139;
  static constexpr int32_t kTitleFrame = 340;
  static constexpr int32_t kMainMenuFrame = 342;
};

}  // namespace gametest
