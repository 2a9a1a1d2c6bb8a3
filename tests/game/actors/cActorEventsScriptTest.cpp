// Level 0's intro on the demo data with its actor events: the committed
// script holds (the hero hit and knocked back, the flash, slow motion, the
// soldier struck down, counted once, with its drops), and the calls the
// events make come in order.
#include <fstream>
#include <iterator>

#include "game/actors/cActor.h"
#include "game/harness/Script.h"
#include "game/harness/ScriptRunner.h"
#include "tests/support/game/LevelTestSupport.h"

namespace gametest {
namespace {

using ActorEventsScriptTest = LevelTest;

TEST_F(ActorEventsScriptTest, Level0sIntroHitsTheHeroAndStrikesTheSoldierDown) {
  std::ifstream in(std::string(KM_GAME_SCRIPTS) + "/level0-intro.km");
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  ASSERT_FALSE(text.empty());
  harness::Script script;
  std::string error;
  ASSERT_TRUE(harness::parseScript(text, "level0-intro.km", KM_GAME_SCRIPTS, &script, &error))
      << error;
  const harness::RunResult r = harness::runScript(h, script, harness::RunOptions{});
  std::string failed;
  for (const auto& f : r.failures) failed += f.text + "\n";
  EXPECT_TRUE(r.failures.empty()) << failed;
  // The hurt and knock-back sounds, the twenty hit sounds; the four drops
  // (three of kind 0, one of kind 1 by the seed) are updated every frame.
  int32_t hits = 0, hurt = 0, knock = 0;
  for (const harness::Event& e : h.events()) {
    if (e.kind != Kind::Sound) continue;
    if (e.frame >= 130 && e.text.rfind("SoundPlayer::play 56 ", 0) == 0) ++hits;
    if (e.text.rfind("SoundPlayer::play 22 ", 0) == 0) ++hurt;
    if (e.text.rfind("SoundPlayer::play 25 ", 0) == 0) ++knock;
  }
  EXPECT_EQ(hits, 20);
  EXPECT_EQ(hurt, 1);
  EXPECT_EQ(knock, 1);
  int32_t drops = 0;
  for (int32_t i = 0; i < cGame::actorCount; ++i) {
    auto* a = static_cast<cActor*>(ObjectArray::get(cGame::actors, i));
    if (a && a->type == cActor::DROPPED_PICKUP) ++drops;
  }
  EXPECT_EQ(drops, 4);
}

}  // namespace
}  // namespace gametest
