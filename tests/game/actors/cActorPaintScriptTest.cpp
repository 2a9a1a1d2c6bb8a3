// The busy level 1 painted through its script: the script's own expects
// hold, and walk frames 1, 150 and 300 (the actors in layer order over the
// tiles, the HUD, the touch controls) look as the committed file says.
#include <fstream>
#include <sstream>

#include "game/harness/Script.h"
#include "game/harness/ScriptRunner.h"
#include "tests/support/game/LevelTestSupport.h"

namespace gametest {
namespace {

using ActorPaintScript = LevelTest;

TEST_F(ActorPaintScript, TheBusyLevelGivesItsCommittedHashes) {
  const std::string folder = KM_GAME_SCRIPTS;
  auto read = [](const std::string& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  };
  harness::Script script;
  std::string error;
  ASSERT_TRUE(
      harness::parseScript(read(folder + "/level1.km"), "level1.km", folder, &script, &error))
      << error;
  const harness::RunResult result = harness::runScript(h, script, {});
  for (const harness::Failure& f : result.failures) ADD_FAILURE() << f.text;
  ASSERT_EQ(result.hashes.size(), 381u);
  std::string picked;
  for (size_t frame : {82u, 231u, 381u})
    picked += harness::formatHashes({result.hashes[frame - 1]}).replace(0, 1, std::to_string(frame));
  EXPECT_EQ(picked, read(folder + "/level1.hashes"))
      << "the frames changed; if on purpose, regenerate the file as game/harness/README.md says";
}

}  // namespace
}  // namespace gametest
