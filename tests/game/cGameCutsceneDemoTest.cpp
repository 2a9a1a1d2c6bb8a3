// The demo levels' own scenes as the game loads them: level 6's end of the
// story (event 8 records and saves it) and level 7's prologue (fades, the
// bars, the story crawl).
#include "game/flow/GameConstants.h"
#include "game/flow/SaveData.h"
#include "game/flow/cGame.h"
#include "runtime/core/Array.h"
#include "tests/support/game/LevelTestSupport.h"

namespace gametest {
namespace {

class CutsceneDemo : public LevelTest {
 protected:
  void loadLevel(int32_t level) {
    startLevel(level);
    loadSteps();
    ASSERT_GE(cGame::findCutscene(1), 0) << "level " << level << " has its scene 1";
    cGame::startCutscene(cGame::findCutscene(1), true, true);
  }
  static void ticks(int n) {
    for (int i = 0; i < n; ++i) cGame::updateCutscenes();
  }
};

TEST_F(CutsceneDemo, Level6sEndSceneRecordsTheFinishedStory) {
  cGame::difficulty = 0;
  loadLevel(6);
  ByteArray::set(cGame::saveData, SaveData::kStoryDone0, 0);
  ticks(40);
  EXPECT_EQ(get("cGame::gameState"), GS_LEVEL_LOADING) << "not before tick 40";
  h.takeEvents();
  ticks(1);
  EXPECT_EQ(ByteArray::get(cGame::saveData, SaveData::kStoryDone0), 1) << "the story finished on easy";
  // Saved at once (a fresh data root: the record is added), and on to the
  // interstitial.
  EXPECT_EQ(take({Kind::State, Kind::Save}),
            (std::vector<std::string>{"cut-scene event 8 9 GS_LEVEL_LOADING -> 22 GS_INTERSTITIAL",
                                      "cGame::saveOrLoad 1 added"}));
}

TEST_F(CutsceneDemo, Level7sPrologueFadesInCrawlsAndFadesOut) {
  loadLevel(7);
  struct Step {
    int ticks;
    int32_t fadeDirection, fadeFrames, letterbox, crawl;
  } steps[] = {
      {1, 1, 15, 100, 0},   // tick 0: the fade in from black, the bars closing as scenes start
      {15, 1, 15, 240, 1},  // tick 15: the bars closed, the crawl at a pixel a frame
      {285, 0, 20, 240, 1}, // tick 300: the fade out
      {20, 0, 20, 0, 1},    // tick 320: the bars open
  };
  for (const Step& s : steps) {
    ticks(s.ticks);
    EXPECT_EQ(get("cGame::fadeDirection"), s.fadeDirection) << s.ticks;
    EXPECT_EQ(get("cGame::fadeFrames"), s.fadeFrames) << s.ticks;
    EXPECT_EQ(get("cGame::letterboxTarget"), s.letterbox) << s.ticks;
    EXPECT_EQ(get("cGame::storyCrawl"), s.crawl) << s.ticks;
  }
  EXPECT_EQ(get("cGame::storyCrawlSpeed"), 1);
}

}  // namespace
}  // namespace gametest
