// The hero played by the keys on level 0's hero yard (the committed script
// tests/game/scripts/hero-yard.km): its expects, its frames' hashes and the
// sounds it plays against the committed files.
#include <sstream>

#include "game/harness/ScriptRunner.h"
#include "tests/support/game/LevelTestSupport.h"
#include "tests/support/game/ScriptHashSupport.h"

namespace gametest {
namespace {

using HeroGroundScript = LevelTest;

// The sound plays of a run as "@FRAME ID" lines, from the frames' events as
// `kestrelmoor --events` writes them.
std::string soundLines(const std::vector<harness::Event>& events) {
  std::istringstream in(harness::formatEvents(events));
  std::string line, out;
  while (std::getline(in, line)) {
    std::istringstream words(line);
    std::string at, kind, routine, id;
    words >> at >> kind >> routine >> id;
    if (kind == "sound" && routine == "SoundPlayer::play") out += at + " " + id + "\n";
  }
  return out;
}

TEST_F(HeroGroundScript, TheYardRunGivesItsCommittedHashesAndSounds) {
  expectCommittedHashes(h, "hero-yard", 300, {90, 135, 200, 230, 252, 300});
  EXPECT_EQ(soundLines(h.events()), readScriptFile(std::string(KM_GAME_SCRIPTS) + "/hero-yard.sounds"))
      << "the sounds changed; if on purpose, regenerate the file as game/harness/README.md says";
}

}  // namespace
}  // namespace gametest
