// The level's small functions: the counters, the distance approximation,
// the path-table steps (links made into indexes, the bounding box), the
// link-entry pool's walk, and the helpers nothing calls (clamp, the tile
// scan) on a small kit-made map.
#include <algorithm>
#include <cstdlib>

#include "tests/support/game/GameTestSupport.h"

namespace gametest {
namespace {

using LevelStateTest = GameTest;

IntArray* ints(std::vector<int32_t> v) {
  IntArray* a = IntArray::newArray(static_cast<int32_t>(v.size()));
  for (size_t i = 0; i < v.size(); ++i) IntArray::set(a, static_cast<int32_t>(i), v[i]);
  return a;
}
std::vector<int32_t> values(IntArray* a) {
  std::vector<int32_t> v;
  for (int32_t i = 0; i < a->length; ++i) v.push_back(IntArray::get(a, i));
  return v;
}

// A map of width x height tiles with these collision values, row by row.
void installMap(int32_t width, int32_t height, std::vector<int8_t> cells) {
  ByteArray* size = ByteArray::newArray(4);
  cGame::setShortLE(size, 0, width);
  cGame::setShortLE(size, 2, height);
  ByteArray* map = ByteArray::newArray(static_cast<int32_t>(cells.size()));
  for (size_t i = 0; i < cells.size(); ++i) ByteArray::set(map, static_cast<int32_t>(i), cells[i]);
  ASSERT_TRUE(cGame::takeLevelMap(size, map));
}

TEST_F(LevelStateTest, TheCountersAndTheirReset) {
  cGame::incrementLevelStat(3);
  cGame::incrementLevelStat(3);
  EXPECT_EQ(get("cGame::levelStats[3]"), 2);
  for (int32_t level : {0, 4}) {
    cGame::level = level;
    IntArray::set(cGame::levelStats, 4, 8);
    cGame::resetLevelStats();
    EXPECT_EQ(values(cGame::levelStats), (std::vector<int32_t>{0, 0, 0, 0, 0, 31}));
    EXPECT_EQ(get("cGame::powerGaugeShown"), level == 0 ? 0 : 1);
  }
}

TEST_F(LevelStateTest, TheDistanceApproximation) {
  struct Case {
    int32_t dx, dy, d;
  };
  const Case cases[] = {{0, 0, 0},     {100, 100, 137}, {3, 4, 6},   {-48, 0, 48},
                        {1, 1, 2},     {0, -7, 7},      {-100, -100, 137}, {300, 40, 315}};
  for (const Case& c : cases) EXPECT_EQ(cGame::approxDistance(c.dx, c.dy), c.d) << c.dx << ", " << c.dy;
  // Never below the longer side.
  for (int32_t dx = -60; dx <= 60; dx += 7)
    for (int32_t dy = -60; dy <= 60; dy += 5)
      EXPECT_GE(cGame::approxDistance(dx, dy), std::max(std::abs(dx), std::abs(dy))) << dx << ", " << dy;
}

TEST_F(LevelStateTest, PathLinksBecomeIndexesAndBoundsGrowBy144Pixels) {
  // Node records {id, kind, property, x, y, next id}; the first of an id wins.
  cGame::pathNodes = ObjectArray::newArray(600);
  const std::vector<std::vector<int32_t>> nodes = {
      {1, 0, 0, 0, 0, 3}, {3, 1, 0, 0, 0, 9}, {5, 1, 0, 0, 0, -1}, {3, 1, 0, 0, 0, 1}};
  for (size_t i = 0; i < nodes.size(); ++i) ObjectArray::set(cGame::pathNodes, static_cast<int32_t>(i), ints(nodes[i]));
  cGame::pathNodeCount = 4;
  cGame::resolvePathLinks();
  std::vector<int32_t> next;
  for (int32_t i = 0; i < 4; ++i) next.push_back(IntArray::get(static_cast<IntArray*>(ObjectArray::get(cGame::pathNodes, i)), 5));
  EXPECT_EQ(next, (std::vector<int32_t>{1, -1, -1, 0}));

  struct Case {
    const char* what;
    std::vector<int32_t> path;
    std::vector<int32_t> box;  // elements 2-5
  };
  constexpr int32_t m = 0x9000;
  const Case cases[] = {
      {"three points", {0, 2, 0, 0, 0, 0, 1000, 500, -200, 800, 300, -100, 0, 0, 0, 0},
       {-200 - m, -100 - m, 1000 + m, 800 + m}},
      {"the maxima start at 0", {0, 0, 0, 0, 0, 0, -5, -9, 0, 0}, {-5 - m, -9 - m, m, m}},
      {"more points claimed than held", {0, 1000, 0, 0, 0, 0, 7, 8}, {7 - m, 8 - m, 7 + m, 8 + m}},
  };
  for (const Case& c : cases) {
    IntArray* path = ints(c.path);
    cGame::computePathBounds(path);
    const std::vector<int32_t> got = values(path);
    EXPECT_EQ(std::vector<int32_t>(got.begin() + 2, got.begin() + 6), c.box) << c.what;
  }
}

TEST_F(LevelStateTest, TheLinkPoolStaysEmptyAndItsWalkEnds) {
  cGame::resetLinkPool();
  IntArray* pool = cGame::linkPool;
  ASSERT_NE(pool, nullptr);
  EXPECT_EQ(pool->length, 80);
  EXPECT_EQ(get("cGame::linkHead"), -1);
  EXPECT_EQ(get("cGame::linkTail"), -1);
  EXPECT_EQ(get("cGame::linkCount"), 0);
  EXPECT_EQ(cGame::getLinkKey(7), 0xFFFFF);  // -1 >>> 12
  IntArray::set(pool, 2 * 3 + 1, static_cast<int32_t>(0xABCD1234u));
  EXPECT_EQ(cGame::getLinkNext(3), 0xABCD);
  cGame::walkLinkPool();  // the head is -1: at once
  // Reset again: the same pool, its keys -1 again.
  IntArray::set(pool, 2 * 7, 5);
  cGame::resetLinkPool();
  EXPECT_EQ(cGame::linkPool, pool);
  EXPECT_EQ(IntArray::get(pool, 2 * 7), -1);
  // A chain that comes back to the head, and one that never does, both end.
  IntArray::set(pool, 2 * 1 + 1, 2 << 16);
  IntArray::set(pool, 2 * 2 + 1, 1 << 16);
  cGame::linkHead = 1;
  cGame::walkLinkPool();
  for (int32_t i = 1; i < 40; ++i) IntArray::set(pool, 2 * i + 1, ((i % 39) + 2) << 16);
  cGame::walkLinkPool();
  SUCCEED();
}

TEST_F(LevelStateTest, ClampAndTheTileScan) {
  EXPECT_EQ(cGame::clamp(5, 0, 10), 5);
  EXPECT_EQ(cGame::clamp(-3, 0, 10), 0);
  EXPECT_EQ(cGame::clamp(12, 0, 10), 10);
  EXPECT_EQ(cGame::clamp(5, 10, 0), 0);  // max with low first, then min with high

  // 5 x 3 tiles: row 0 "0 0 20 0 0", row 1 "0 0 0 0 9", row 2 "20 0 0 0 0".
  installMap(5, 3, {0, 0, 20, 0, 0, 0, 0, 0, 0, 9, 20, 0, 0, 0, 0});
  struct Case {
    const char* what;
    int32_t x, y, value, direction, edge;
  };
  const Case cases[] = {
      {"right: the found tile's left edge", 10, 10, 20, 2, 96},
      {"left: its right edge", 230, 10, 20, 0, 144},
      {"down: its top edge", 10, 10, 20, 3, 96},
      {"up from the tile itself: its bottom edge", 10, 130, 20, 1, 144},
      {"right to a ladder", 10, 58, 9, 2, 192},
      {"left off the map (outside reads 20; -38 / 48 is 0)", 10, 58, 20, 0, 0},
      {"never found: 1024 tiles on", 10, 58, 33, 2, 1024 * 48 - 48},
      {"no direction 4", 10, 10, 20, 4, -1},
      {"no direction -1", 10, 10, 20, -1, -1},
  };
  for (const Case& c : cases) EXPECT_EQ(cGame::scanTiles(c.x, c.y, c.value, c.direction), c.edge) << c.what;
}

}  // namespace
}  // namespace gametest
