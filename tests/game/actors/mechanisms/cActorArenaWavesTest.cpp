// The arena (level 8 of the demo data, in arena mode) through all ten rows
// of its waves, each enemy run by its own behaviour: the sword, patrol and
// heavy soldiers and the mount creatures come from the spawners, act for a
// while, and are then beaten (cActor::damageEnemy, as the hero's strikes
// would), until the last row sends the game to its results. The hero is
// kept alive meanwhile, so that only the waves end the level.
#include <map>
#include <set>

#include "game/actors/cActor.h"
#include "game/flow/GameConstants.h"
#include "game/flow/GameWords.h"
#include "game/flow/cGame.h"
#include "tests/support/game/LevelTestSupport.h"

namespace gametest {
namespace {

using ArenaFull = LevelTest;

bool isWaveType(int32_t type) { return type == 85 || type == 130 || type == 100 || type == 140; }

TEST_F(ArenaFull, AllTenRowsWithTheRealBehavioursEndInTheResults) {
  cGame::gameMode = GAME_MODE_ARENA;
  loadIntoPlay(8);
  h.takeEvents();
  std::map<const cActor*, int32_t> age;
  std::set<int32_t> typesSeen, rowsSeen;
  std::map<int32_t, std::set<int32_t>> animsByType;
  constexpr int32_t kActFrames = 45;  // frames a wave enemy acts before it is beaten
  constexpr int32_t kLimit = 15 * 60 * 6;
  int32_t frame = 0;
  for (; frame < kLimit && cGame::gameState == GS_PLAY; ++frame) {
    rowsSeen.insert(cActor::spawnRow);
    if (cActor* hero = cGame::player) hero->health = 52;
    std::map<const cActor*, int32_t> stillListed;  // an actor gone from the list starts afresh
    for (cActor* a : listed()) {
      if (!isWaveType(a->type) || a->id != -1) continue;
      typesSeen.insert(a->type);
      animsByType[a->type].insert(a->anim);
      const int32_t acted = age.count(a) ? age[a] + 1 : 1;
      stillListed[a] = acted;
      if (acted == kActFrames) cActor::damageEnemy(a, 5000);
    }
    age.swap(stillListed);
    frames(1);
  }
  EXPECT_EQ(int32_t{cGame::gameState}, GS_LEVEL_RESULTS) << "after " << frame << " frames, row "
                                                         << cActor::spawnRow;
  // The last row's quota ended it (the spawners start over at row 0), not
  // the hero's death.
  EXPECT_EQ(cActor::spawnRow, 0);
  ASSERT_NE(cGame::player, nullptr);
  EXPECT_GT(cGame::player->health, 0);
  for (int32_t row = 0; row < 10; ++row) EXPECT_TRUE(rowsSeen.count(row)) << "row " << row;
  EXPECT_EQ(typesSeen, (std::set<int32_t>{85, 100, 130, 140}));
  // Each type acted: it went through more than the animation it starts in.
  for (int32_t type : {85, 100, 130, 140}) EXPECT_GT(animsByType[type].size(), 1u) << type;
  // No wave enemy's behaviour is a recorded stand-in any more.
  for (const harness::Event& e : h.takeEvents())
    EXPECT_NE(e.kind, gamerecorder::Kind::StandIn) << e.frame << " " << e.text;
}

}  // namespace
}  // namespace gametest
