// Tile collision over small maps: the depth below the ground line, the
// sampling statics, the resolution against walls and ceilings, the push
// limit of the body resolution, the slope snap, the drops, landing and
// leaving a wall. Actors carry a sprite of one frame whose box is w x h
// pixels with the origin at its bottom middle.
#include "tests/support/game/ActorTestSupport.h"
#include "tests/support/game/TileMapSupport.h"

namespace gametest {
namespace {

class ActorTileCollisionTest : public ActorTest {
 protected:
  void SetUp() override {
    ActorTest::SetUp();
    autoScroll(false);
  }

  // A handle whose 151 animations all show one frame with the box
  // {-w/2, -h, -w/2 + w, 0} (animation 150 included).
  static cSprite* boxSprite(int32_t w, int32_t h) {
    kit::Sprite s;
    s.flags = kit::Sprite::kFrameRects | kit::Sprite::kMeasureBounds;
    s.modules = {kit::SpriteModule::shape(kit::kModuleRectFilled, 0xFFFF0000, w, h)};
    s.addFrame({{0, -w / 2, -h}}, {{-w / 2, -h, w, h}});
    for (int32_t a = 0; a < 151; ++a) s.addAnimation({{0, 1}});
    const std::vector<uint8_t> bytes = kit::writeSprite(s);
    ByteArray* data = ByteArray::newArray(static_cast<int32_t>(bytes.size()));
    std::memcpy(data->elements(), bytes.data(), bytes.size());
    ASprite* sprite = newObject<ASprite>();
    EXPECT_TRUE(sprite->load(data, 0));
    cSprite* handle = newObject<cSprite>();
    handle->sprite = sprite;
    return handle;
  }
  static cActor* body(int32_t x, int32_t y, int32_t w = 10, int32_t h = 20, int32_t type = 39) {
    cActor* a = actor(type);
    a->sprite = boxSprite(w, h);
    a->anim = 0;
    a->x = x;
    a->y = y;
    a->fx = x << 8;
    a->fy = y << 8;
    cActor::updateBoxes(a);
    return a;
  }
};

TEST_F(ActorTileCollisionTest, DepthBelowTheGroundLine) {
  struct Case {
    const char* what;
    int32_t value, above, sx, sy;
    bool headSolid;  // the last sampling found the head tiles 12 or more
    int32_t depth;
    bool ground, slope;
  };
  const Case cases[] = {
      {"a passable tile", 5, 0, 10, 10, false, 0, false, false},
      {"a ladder", 9, 20, 10, 10, false, 0, false, false},
      {"flat, open above", 20, 0, 10, 10, false, 10, true, false},
      {"flat, solid above: measured in the tile above", 20, 20, 10, 10, false, 58, true, false},
      {"flat, solid above, head in solid tiles", 20, 20, 10, 10, true, 10, true, false},
      {"flat, 34 above", 20, 34, 10, 10, false, 10, true, false},
      {"ground 10", 10, 0, 0, 47, false, 47, true, false},
      {"45 degrees down, on the line", 12, 0, 20, 20, false, 0, true, true},
      {"45 degrees up", 13, 0, 10, 40, false, 2, true, true},
      {"1:2 from the top", 14, 0, 20, 30, false, 20, true, true},
      {"1:2 as 24 in the depth", 24, 0, 20, 30, false, 20, true, true},
      {"1:2 from half height", 15, 0, 20, 30, false, -4, true, true},
      {"1:2 rising from the bottom", 16, 0, 20, 30, false, -8, true, true},
      {"1:2 rising from half height", 27, 0, 20, 30, false, 16, true, true},
      {"1:3 falling, second tile", 29, 0, 30, 40, false, 14, true, true},
      {"1:3 rising, first tile", 31, 0, 30, 40, false, 2, true, true},
      {"1:3 rising, last tile", 33, 0, 30, 40, false, 34, true, true},
      {"a slope under a solid tile: the flat tile above counts", 12, 20, 20, 20, false, 68, true,
       false},
  };
  for (const Case& c : cases) {
    setTileMap(3, 3, 0, {{1, 1, c.value}, {1, 0, c.above}});
    cActor::tileHead = c.headSolid ? 20 : 0;
    cActor::tileBelowHead = c.headSolid ? 12 : 0;
    cActor::floorCheck = 0;
    cActor::offSlope = 1;
    cActor* a = body(60, 60);
    a->onGround = false;
    EXPECT_EQ(cActor::groundDepthAt(a, 48 + c.sx, 48 + c.sy), c.depth) << c.what;
    EXPECT_EQ(a->onGround, c.ground) << c.what;
    EXPECT_EQ(get("cActor::floorCheck"), c.slope ? 1 : 0) << c.what;
    EXPECT_EQ(get("cActor::offSlope"), c.slope || (c.ground && c.above >= 10 && c.above != 34 &&
                                                   !c.headSolid)
                                           ? 0
                                           : 1)
        << c.what;
  }
  // A passable point leaves onGround as it was.
  setTileMap(3, 3, 0, {});
  cActor* a = body(60, 60);
  a->onGround = true;
  EXPECT_EQ(cActor::groundDepthAt(a, 60, 60), 0);
  EXPECT_TRUE(a->onGround);
}

TEST_F(ActorTileCollisionTest, SamplingFillsTheProbes) {
  // Every cell its own value: 10 * column + row + 1.
  TileRows rows(4, std::vector<int32_t>(5));
  for (int32_t y = 0; y < 4; ++y)
    for (int32_t x = 0; x < 5; ++x) rows[y][x] = 10 * x + y + 1;
  setTileMap(rows);
  cActor::tileFeet = 77;
  cActor* a = body(120, 130, 40, 60);  // box {100, 70, 140, 130}, column 2
  a->vx = 3;
  cActor::sampleTiles(a);
  EXPECT_EQ(get("cActor::tileFeetPrev"), 77);
  EXPECT_EQ(get("cActor::tileHead"), 22);       // (120, 70)
  EXPECT_EQ(get("cActor::tileBelowHead"), 23);  // a row lower
  EXPECT_EQ(get("cActor::tileFeet"), 23);       // (120, 131)
  EXPECT_EQ(get("cActor::tileAboveFeet"), 22);
  EXPECT_EQ(get("cActor::tileBelowFeet"), 24);
  EXPECT_EQ(get("cActor::tileFeetLeft"), 13);
  EXPECT_EQ(get("cActor::tileFeetRight"), 33);
  EXPECT_EQ(get("cActor::tileMidLeft"), 23);  // row (70 + 130) / 96 = 2
  EXPECT_EQ(get("cActor::tileMidRight"), 23);
  EXPECT_EQ(get("cActor::tileTopLeft"), 22);
  EXPECT_EQ(get("cActor::tileTopRight"), 22);
  EXPECT_EQ(get("cActor::tileBottomLeft"), 23);
  EXPECT_EQ(get("cActor::tileBottomRight"), 23);
  // It moves, but the depth measure clears the floor check again: the head
  // tile and the one below it are both 12 or more.
  EXPECT_EQ(get("cActor::floorCheck"), 0);
  EXPECT_TRUE(a->onGround);
}

TEST_F(ActorTileCollisionTest, ResolutionAgainstWallsAndCeilings) {
  struct Case {
    const char* what;
    TileRows map;
    int32_t x, y;
    int32_t xAfter, yAfter;
    int32_t wallLeft, wallRight, headBumped, scanLeft, rowsLeft;
  };
  // Boxes 47 x 40: {x - 23, y - 40, x + 24, y}.
  const TileRows walls = {{18, 0, 18}, {18, 0, 18}, {18, 0, 18}, {20, 20, 20}};
  const TileRows leftWall = {{18, 0, 0}, {18, 0, 0}, {18, 0, 0}, {20, 20, 20}};
  const TileRows rightWall = {{0, 0, 18}, {0, 0, 18}, {0, 0, 18}, {20, 20, 20}};
  const TileRows ceiling = {{0, 0, 0}, {0, 20, 0}, {0, 0, 0}, {0, 0, 0}};
  const TileRows ceiling23 = {{0, 0, 0}, {0, 23, 0}, {0, 0, 0}, {0, 0, 0}};
  const Case cases[] = {
      {"between two walls: no push", walls, 71, 143, 71, 143, 0, 0, 0, 18, 2},
      {"into the left wall", leftWall, 59, 143, 71, 143, 1, 0, 0, 18, 2},
      {"into the right wall", rightWall, 83, 143, 71, 143, 0, 1, 0, 0, 0},
      {"head in a ceiling", ceiling, 71, 130, 71, 137, 0, 0, 1, 0, 0},
      {"head in a ceiling of 23", ceiling23, 71, 130, 71, 130, 0, 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    setTileMap(c.map);
    cActor::wallRowsLeft = 0;
    cActor* a = body(c.x, c.y, 47, 40);
    a->vy = 1;
    cActor::resolveTileCollision(a, true);
    EXPECT_EQ(a->x, c.xAfter) << c.what;
    EXPECT_EQ(a->y, c.yAfter) << c.what;
    EXPECT_EQ(get("cActor::wallLeft"), c.wallLeft) << c.what;
    EXPECT_EQ(get("cActor::wallRight"), c.wallRight) << c.what;
    EXPECT_EQ(get("cActor::headBumped"), c.headBumped) << c.what;
    EXPECT_EQ(get("cActor::wallScanLeft"), c.scanLeft) << c.what;
    EXPECT_EQ(get("cActor::wallRowsLeft"), c.rowsLeft) << c.what;
    EXPECT_EQ(get("cActor::lastBoxCentreX"), (a->x - 23 + a->x + 24) >> 1) << c.what;
  }
}

TEST_F(ActorTileCollisionTest, TheBodyResolutionPushesAtMostThreeTimes) {
  // A ceiling row over a ladder row: the top probes are solid on both sides
  // and the middle ones open, so either pass would push on and on.
  TileRows rows = {std::vector<int32_t>(20, 20), std::vector<int32_t>(20, 9),
                   std::vector<int32_t>(20, 0)};
  struct Case {
    bool facingLeft;
    int32_t anim, x;
  };
  // Box {x - 5, y - 40, x + 5, y}. Pushing left: the right edge to 479,
  // then 431, 383. Pushing right: the left edge to 481, 529, 577.
  const Case cases[] = {{false, 0, 378}, {false, 150, 474}, {true, 0, 582}, {true, 150, 486}};
  for (const Case& c : cases) {
    setTileMap(rows);
    cActor* a = body(480, 70, 10, 40);
    a->anim = c.anim;
    a->facing = c.facingLeft;
    cActor::lastBoxCentreY = 60;  // the row of the last resolution: the ladder
    cActor::collideWithTiles(a);
    EXPECT_EQ(a->x, c.x) << c.facingLeft << " " << c.anim;
    EXPECT_EQ(a->y, 70);
  }
}

TEST_F(ActorTileCollisionTest, TheSlopeSnapPerValue) {
  struct Case {
    int32_t value, bottom;
    bool moved;
    int32_t bottomAfter;
  };
  // Box centre at x 68 (20 pixels into column 1); the feet probe in row 1.
  const Case cases[] = {
      {14, 50, true, 57},  {24, 50, true, 81},  // 24: the lower half line
      {16, 50, true, 85},  {17, 50, true, 61},  {12, 50, true, 67}, {13, 50, true, 75},
      {12, 67, false, 67}, {15, 50, false, 50}, {20, 50, false, 50}, {0, 50, false, 50},
  };
  for (const Case& c : cases) {
    setTileMap(3, 3, 0, {{1, 1, c.value}});
    cActor* a = body(68, c.bottom);
    EXPECT_EQ(cActor::snapToSlope(a), c.moved) << c.value;
    EXPECT_EQ(a->y, c.bottomAfter) << c.value;
    EXPECT_EQ(IntArray::get(a->collisionBox, 3), c.bottomAfter) << c.value;
  }
}

TEST_F(ActorTileCollisionTest, DropsLandingAndLeavingAWall) {
  // The drop at a level start ends at the map's bottom, which reads 20.
  setTileMap(3, 4, 0, {});
  cActor* a = body(70, 10);
  cActor::collideWithMap(a);
  EXPECT_EQ(a->y, 191);
  EXPECT_EQ(a->fy, 191 << 8);
  EXPECT_TRUE(a->onGround);
  EXPECT_EQ(a->vy, 0);
  // Onto ground inside the map; nothing on auto-scroll levels.
  setTileMap(3, 4, 0, {{1, 2, 10}});
  a = body(70, 10);
  cActor::collideWithMap(a);
  EXPECT_EQ(a->y, 95);
  autoScroll(true);
  a = body(70, 10);
  cActor::collideWithMap(a);
  EXPECT_EQ(a->y, 10);
  autoScroll(false);

  // Dropping in tile steps; from the ground the bottom goes onto its top row.
  setTileMap(3, 4, 0, {{1, 2, 20}, {1, 3, 20}});
  for (int32_t y : {10, 95}) {
    a = body(70, y);
    a->vy = 500;
    cActor::dropToGround(a);
    EXPECT_EQ(a->y, 96) << y;
    EXPECT_EQ(a->vy, 0);
  }

  // Landing: the bottom onto the last row of the free row above.
  struct Land {
    int32_t threshold, bottom;
    bool lands;
    int32_t y;
  };
  for (const Land& l : {Land{10, 100, true, 95}, Land{10, 130, true, 95}, Land{21, 100, false, 100},
                        Land{10, 40, false, 40}}) {
    a = body(70, l.bottom);
    a->vy = 700;
    EXPECT_EQ(cActor::landOnTiles(a, l.threshold, 4, -1), l.lands) << l.bottom;
    EXPECT_EQ(a->y, l.y) << l.bottom;
    EXPECT_EQ(a->aiState, l.lands ? 4 : 0);
    EXPECT_EQ(a->vy, l.lands ? 0 : 700);
  }

  // Leaving a wall: the box beside the solid run, the scan stops past
  // column 0.
  struct Wall {
    const char* what;
    std::vector<int32_t> row;
    int32_t x;
    bool fromLeft, leaves;
    int32_t edge;  // the moved edge afterwards
  };
  const Wall walls[] = {
      {"from the left out of columns 0-3", {20, 20, 20, 20, 0, 0}, 105, true, true, 192},
      {"from the right out of columns 2-4", {0, 0, 20, 20, 20, 0}, 195, false, true, 96},
      {"from the right, the run reaching column 0", {20, 20, 20, 20, 20, 0}, 195, false, true, 0},
      {"nothing beside", {0, 0, 0, 0, 0, 0}, 105, true, false, 100},
  };
  for (const Wall& w : walls) {
    setTileMap({std::vector<int32_t>(6, 0), w.row, std::vector<int32_t>(6, 0)});
    a = body(w.x, 80, 10, 20);  // box {x - 5, 60, x + 5, 80}: its middle in row 1
    a->vx = 99;
    EXPECT_EQ(cActor::pushOutOfWall(a, 10, 2, -1, w.fromLeft), w.leaves) << w.what;
    cActor::updateBoxes(a);
    EXPECT_EQ(IntArray::get(a->collisionBox, w.fromLeft ? 0 : 2), w.edge) << w.what;
    EXPECT_EQ(a->vx, w.leaves ? 0 : 99) << w.what;
  }
}

}  // namespace
}  // namespace gametest

namespace gametest {
namespace {

// The hero in the air meets a ceiling or a wall edge while its tiles are
// sampled: it rises into the ceiling's tile, or its box is set against the
// wall on the free side; other actors, the hero on the ground and animation
// 84 are left where they are.
TEST_F(ActorTileCollisionTest, TheHeroInTheAirIsAlignedToCeilingsAndWallEdges) {
  struct Case {
    const char* what;
    TileRows map;
    int32_t type, anim, x, y, vx, vy;
    int32_t xAfter, yAfter;
  };
  // Boxes 10 x 20: {x - 5, y - 20, x + 5, y}.
  const TileRows ceiling = {{20, 20, 20}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}};
  const TileRows leftWall = {{18, 0, 0}, {18, 0, 0}, {18, 0, 0}, {18, 0, 0}};
  const TileRows rightWall = {{0, 0, 18}, {0, 0, 18}, {0, 0, 18}, {0, 0, 18}};
  const int32_t hero = cActor::HERO;
  const Case cases[] = {
      // The head 23 px below the ceiling: up until the box top is in it (47).
      {"rising under a ceiling", ceiling, hero, 37, 71, 90, 0, -3, 71, 67},
      {"falling under a ceiling", ceiling, hero, 37, 71, 90, 0, 2, 71, 90},
      {"too far below the ceiling", ceiling, hero, 37, 71, 100, 0, -3, 71, 100},
      // The box's left edge onto the first pixel of the next column (48).
      {"into a wall on the left", leftWall, hero, 41, 50, 100, 0, 1, 53, 100},
      {"moving right at a left wall", leftWall, hero, 41, 50, 100, 2, 1, 50, 100},
      // The box's right edge onto the last pixel of its column (95).
      {"into a wall on the right", rightWall, hero, 41, 92, 100, 0, 1, 90, 100},
      {"moving left at a right wall", rightWall, hero, 41, 92, 100, -2, 1, 92, 100},
      {"on the ground", leftWall, hero, 0, 50, 100, 0, 1, 50, 100},
      {"animation 84", leftWall, hero, 84, 50, 100, 0, 1, 50, 100},
      {"another actor in the air", leftWall, 39, 37, 50, 100, 0, 1, 50, 100},
  };
  for (const Case& c : cases) {
    setTileMap(c.map);
    cActor* a = body(c.x, c.y, 10, 20, c.type);
    a->anim = c.anim;
    a->vx = c.vx;
    a->vy = c.vy;
    cActor::sampleTiles(a);
    EXPECT_EQ(a->x, c.xAfter) << c.what;
    EXPECT_EQ(a->y, c.yAfter) << c.what;
    EXPECT_EQ(a->fx, c.xAfter << 8) << c.what;
    EXPECT_EQ(a->fy, c.yAfter << 8) << c.what;
  }
}

// The hero that stood on a slope and samples another feet tile is set on the
// tile edge below its feet (the row of y + 24, its last pixel) and sampled
// again; on the same tile, off a flat tile, or another actor, it stays.
TEST_F(ActorTileCollisionTest, TheHeroLeavingASlopeIsSetOnTheTileEdgeAndSampledAgain) {
  struct Case {
    const char* what;
    int32_t type, feetBefore, cellUnderFeet;
    int32_t yAfter, feetAfter;
  };
  const int32_t hero = cActor::HERO;
  const Case cases[] = {
      {"off a slope onto another tile", hero, 12, 0, 95, 20},
      {"off slope 30 onto another tile", hero, 30, 0, 95, 20},
      {"the same slope tile", hero, 12, 12, 80, 12},
      {"from a flat tile", hero, 0, 14, 80, 14},
      {"another actor off a slope", 39, 12, 0, 80, 0},
  };
  for (const Case& c : cases) {
    // Column 1: the cell under the feet in row 1, ground below.
    setTileMap({{0, 0, 0}, {0, c.cellUnderFeet, 0}, {20, 20, 20}, {20, 20, 20}});
    cActor::tileFeet = c.feetBefore;
    cActor* a = body(71, 80, 10, 20, c.type);  // feet at 81: row 1
    cActor::sampleTiles(a);
    EXPECT_EQ(a->y, c.yAfter) << c.what;
    EXPECT_EQ(a->fy, c.yAfter << 8) << c.what;
    EXPECT_EQ(get("cActor::tileFeet"), c.feetAfter) << c.what;
  }
}

}  // namespace
}  // namespace gametest
