// The aim at a point (cActor::setVelocityToward) and the arena scan of the
// boss fights (cActor::scanBossArena) on small maps of the test's own.
#include "tests/support/game/ActorTestSupport.h"
#include "tests/support/game/TileMapSupport.h"

namespace gametest {
namespace {

class BossArenaTest : public ActorTest {
 protected:
  static std::vector<int32_t> arena() { return box(cActor::bossArena); }
};

TEST_F(BossArenaTest, TheAimFollowsTheOctagonalDistance) {
  struct Row {
    int32_t x, y, speed, tx, ty;  // tx, ty in pixels
    int32_t vx, vy;
  };
  // d = (246 max + 102 min) >> 8 of the 24.8 deltas.
  const Row rows[] = {
      {100, 100, 5376, 300, 100, 5595, 0},      // straight right: a little above the speed
      {100, 100, 5376, 100, -100, 0, -5594},    // straight up: rounded toward +inf
      {100, 100, 5376, 300, 300, 3955, 3955},   // the diagonal
      {100, 100, 3840, 40, 130, -3309, 1655},   // left and down, 2 : 1
      {100, 100, 5376, 101, 100, 5595, 0},      // a pixel away
      {100, 100, 5376, 100, 100, 0, 0},         // on the point itself: no speed
  };
  for (const Row& r : rows) {
    cActor* a = actor();
    a->x = r.x;
    a->y = r.y;
    a->vx = a->vy = 77;
    cActor::setVelocityToward(a, r.speed, r.tx * 256, r.ty * 256);
    EXPECT_EQ(a->vx, r.vx) << r.tx << "," << r.ty;
    EXPECT_EQ(a->vy, r.vy) << r.tx << "," << r.ty;
  }
}

TEST_F(BossArenaTest, WithinAPixelTheDistanceIsZeroAndTheSpeedsToo) {
  cActor* a = actor();
  a->x = 10;
  a->y = 10;
  cActor::setVelocityToward(a, 5376, 10 * 256 + 1, 10 * 256);  // d = 246 >> 8 = 0
  EXPECT_EQ(a->vx, 0);
  EXPECT_EQ(a->vy, 0);
  EXPECT_EQ(Application::getPendingException(), nullptr);
}

TEST_F(BossArenaTest, TheScanFindsTheCellsOfTwentyAroundTheActor) {
  // 24 x 12: walls in columns 1 and 22, a ceiling in row 1, the floor in row 9.
  std::vector<std::vector<int32_t>> cells;
  for (int32_t y = 0; y < 12; ++y) cells.push_back({1, y, 20}), cells.push_back({22, y, 20});
  for (int32_t x = 0; x < 24; ++x) cells.push_back({x, 1, 20}), cells.push_back({x, 9, 20});
  setTileMap(24, 12, 0, cells);
  cActor* from = actor();
  from->x = 600;
  from->y = 431;  // row 8, on the floor
  cActor::scanBossArena(from);
  EXPECT_EQ(arena(), (std::vector<int32_t>{96, 96, 1056, 432}));

  // Ground (10) is no bound: the walls beyond it are.
  cells.push_back({5, 2, 10});
  cells.push_back({12, 5, 10});
  setTileMap(24, 12, 0, cells);
  cActor::scanBossArena(from);
  EXPECT_EQ(arena(), (std::vector<int32_t>{96, 96, 1056, 432}));
}

TEST_F(BossArenaTest, TheMapsOutsideClosesAnOpenArena) {
  // No cell of 20 at all: the outside of the map reads as 20.
  setTileMap(10, 6, 0, {});
  cActor* from = actor();
  from->x = 200;
  from->y = 100;
  cActor::scanBossArena(from);
  EXPECT_EQ(arena(), (std::vector<int32_t>{0, 0, 480, 288}));
}

TEST_F(BossArenaTest, TheScanStopsAfterItsLastStep) {
  // A map wider and taller than the scan's reach, all empty: each bound is
  // 1023 tiles from the actor's tile.
  setTileMap(2100, 4, 0, {});
  cActor* from = actor();
  from->x = 1030 * 48;
  from->y = 100;  // row 2
  cActor::scanBossArena(from);
  // Up: the outside at row -1 is 3 steps away; left 1023 tiles, right the same.
  EXPECT_EQ(arena(), (std::vector<int32_t>{(1030 - 1023 + 1) * 48, 0, (1030 + 1023) * 48, 4 * 48}));
}

}  // namespace
}  // namespace gametest
