// The hero's ledges and the climbing wall on small collision maps: the ledge
// grab over its fixtures (free, covered, the hanging space, the block beyond,
// after a limited hang), climbing down from a block and up again, the
// straight jump's ledge search, the vaults from a run (also the demo hero's,
// from every phase of its run), the wall of ledge
// blocks ahead, the limited hang's timer, and the climbing wall's moves, its
// top, its ends and the attack on it.
#include <string>

#include "kit/DemoSet.h"
#include "tests/support/game/HeroTestSupport.h"

namespace gametest {
namespace {

constexpr int32_t T = 48;

class HeroLedges : public HeroTest {
 protected:
  // The demo data's hero sprite (data/sprites/hero/anims.txt), built once.
  static cSprite* demoHeroHandle() {
    static const std::vector<uint8_t> bytes =
        kit::writeSprite(kit::buildHeroSprite(std::string(KM_SOURCE_DIR) + "/data/sprites/hero/anims.txt"));
    return spriteHandle(bytes);
  }
  // A block of ledge tiles `rows` high on the floor, ahead of a runner
  // starting at column 9 or 10 (in column 5 to the left, 14 to the right);
  // its column.
  static int32_t blockAhead(bool left, int32_t rows) {
    const int32_t col = left ? 5 : 14;
    std::vector<std::vector<int32_t>> cells;
    for (int32_t r = 0; r < rows; ++r) cells.push_back({col, 9 - r, 19});
    floor(cells);
    return col;
  }

  // The hero in `anim` at (x, y), facing left or right, at rest; the tile
  // samples and the boxes as a frame leaves them.
  void put(int32_t anim, int32_t x, int32_t y, bool left) {
    hero->anim = -1;
    cActor::setAnim(hero, anim);
    hero->prevAnim = -1;
    hero->facing = left;
    hero->vx = hero->vy = hero->ax = hero->ay = 0;
    place(hero, x, y);
    settle();
  }
  int32_t boxLeft() const { return IntArray::get(hero->collisionBox, 0); }
  int32_t boxRight() const { return IntArray::get(hero->collisionBox, 2); }
  int32_t boxTop() const { return IntArray::get(hero->collisionBox, 1); }
  int32_t boxBottom() const { return IntArray::get(hero->collisionBox, 3); }

  // Frames (at most `limit`) until the animation is `anim`; whether it came.
  bool stepUntil(int32_t anim, int32_t limit = 40) {
    for (int32_t i = 0; i < limit && hero->anim != anim; ++i) step();
    return hero->anim == anim;
  }
};

// ---- grabLedge --------------------------------------------------------------------------------

TEST_F(HeroLedges, GrabLedgeOverItsFixtures) {
  // The hero falls beside column 10 (facing right, its box 40 wide and 96
  // high on its feet); the block row is 6 (its top at y 288).
  constexpr int32_t kRightX = 460, kLeftX = 540, kY = 376;
  struct Case {
    const char* what;
    std::vector<std::vector<int32_t>> cells;
    bool left, alsoBeyond;
    int32_t y, prevAnim;
    bool grabbed;
    int32_t wantX;
  };
  const Case cases[] = {
      {"a free block", {{10, 6, 19}}, false, false, kY, -1, true, 480},
      {"a block of 23", {{10, 6, 23}}, false, false, kY, -1, true, 480},
      {"the search moves a row down", {{10, 6, 19}}, false, false, kY - T, -1, true, 480},
      {"a covered block", {{10, 6, 19}, {10, 5, 20}}, false, false, kY, -1, false, 0},
      {"a wall beside the block", {{10, 6, 19}, {9, 6, 20}}, false, false, kY, -1, false, 0},
      {"a ceiling over the hands", {{10, 6, 19}, {9, 5, 20}}, false, false, kY, -1, false, 0},
      {"hanging space blocked a row below", {{10, 6, 19}, {9, 7, 11}}, false, false, kY, -1, false, 0},
      {"hanging space blocked two rows below", {{10, 6, 19}, {9, 8, 20}}, false, false, kY, -1, false, 0},
      {"three rows below is free enough", {{10, 6, 19}, {9, 9, 20}}, false, false, kY, -1, true, 480},
      {"space counts up to 10", {{10, 6, 19}, {9, 7, 10}}, false, false, kY, -1, true, 480},
      {"no block", {}, false, false, kY, -1, false, 0},
      // With no block in front the search is a row lower: the block beyond
      // is met there.
      {"the block beyond, asked for", {{11, 7, 19}}, false, true, kY, -1, true, 528},
      {"the block beyond, not asked for", {{11, 7, 19}}, false, false, kY, -1, false, 0},
      {"beyond, but covered beyond", {{10, 6, 19}, {11, 5, 11}}, false, true, kY, -1, false, 0},
      {"just after a limited hang", {{10, 6, 19}}, false, false, kY, 28, false, 0},
      {"facing left", {{10, 6, 19}}, true, false, kY, -1, true, 528},
      {"facing left, beyond", {{9, 7, 19}}, true, true, kY, -1, true, 480},
      {"facing left, the space blocked", {{10, 6, 19}, {11, 8, 20}}, true, false, kY, -1, false, 0},
  };
  for (const Case& c : cases) {
    floor(c.cells);
    put(24, c.left ? kLeftX : kRightX, c.y, c.left);
    hero->prevAnim = c.prevAnim;
    const int32_t x = hero->x;
    EXPECT_EQ(cActor::grabLedge(hero, c.alsoBeyond), c.grabbed) << c.what;
    EXPECT_EQ(hero->facing, c.left) << c.what;
    if (c.grabbed) {
      EXPECT_EQ(hero->x, c.wantX) << c.what;
      const int32_t row = c.cells.front()[1];
      EXPECT_EQ(hero->y, row * T - 1) << c.what;
      EXPECT_EQ(hero->anim, 27) << c.what;
    } else {
      EXPECT_EQ(hero->x, x) << c.what;
      EXPECT_EQ(hero->anim, 24) << c.what;
    }
  }
}

TEST_F(HeroLedges, ACaughtLedgeIsClimbedAtOnceOntoTheBlock) {
  // The end-of-frame grab of a falling hero; the hang lasts one frame, the
  // climb plays out and the hero stands on the block in the middle of its
  // tile.
  floor({{10, 6, 19}, {11, 6, 19}});
  put(24, 460, 376, false);
  hero->vy = 256;
  step();
  EXPECT_EQ(hero->anim, 27);
  EXPECT_EQ(hero->vy, 0);
  EXPECT_EQ(hero->ay, 0);
  step();
  EXPECT_EQ(hero->anim, 29);
  ASSERT_TRUE(stepUntil(0));
  EXPECT_EQ(hero->x, 10 * T + 24);
  EXPECT_EQ(hero->y, 6 * T - 1);
  steps(3);
  EXPECT_EQ(hero->y, 6 * T - 1);  // standing on it
  // With a low ceiling over the block the climb ends crouched.
  floor({{10, 6, 19}, {11, 6, 19}, {10, 3, 20}});
  put(24, 460, 376, false);
  hero->vy = 256;
  ASSERT_TRUE(stepUntil(29));
  ASSERT_TRUE(stepUntil(12));
  EXPECT_EQ(hero->x, 10 * T + 24);
}

TEST_F(HeroLedges, TheBackKeyInAFallCatchesALedgeBehind) {
  // Falling with a block behind the hero: the back key turns it to the
  // block (the block itself or one a column further).
  for (const int32_t col : {10, 11}) {
    const int32_t row = col == 10 ? 6 : 7;  // beyond: met a row lower
    floor({{col, row, 19}});
    put(24, 460, 376, true);
    hero->vy = 256;
    keys(0, GK_DIR_RIGHT);
    update();
    EXPECT_EQ(hero->anim, 27) << col;
    EXPECT_EQ(hero->y, row * T - 1) << col;
    EXPECT_FALSE(hero->facing) << col;
    EXPECT_EQ(hero->x, col == 10 ? 480 : 528) << col;
    EXPECT_EQ(hero->vy, 0) << col;
  }
  // Nothing behind: the hero turns back and falls on.
  floor();
  put(24, 460, 376, true);
  keys(0, GK_DIR_RIGHT);
  update();
  EXPECT_EQ(hero->anim, 24);
  EXPECT_TRUE(hero->facing);
}

// ---- climbing down ------------------------------------------------------------------------------

class HeroLedgesDown : public HeroLedges {
 protected:
  // A block of 19 over columns 0-9, rows 6-9 (its top at y 288, its right
  // side at x 480), beside open space down to the floor.
  void SetUp() override {
    HeroLedges::SetUp();
    std::vector<std::vector<int32_t>> cells;
    for (int32_t x = 0; x < 10; ++x)
      for (int32_t y = 6; y < 10; ++y) cells.push_back({x, y, 19});
    floor(cells);
  }
};

TEST_F(HeroLedgesDown, StandingWithDownClimbsDownToHangAndUpAgain) {
  put(0, 9 * T + 24, 6 * T - 1, false);
  keys(GK_DIR_DOWN);
  update();
  EXPECT_EQ(hero->anim, 34);
  EXPECT_TRUE(hero->facing);  // toward the block
  EXPECT_EQ(hero->x, 10 * T);
  EXPECT_EQ(hero->y, 6 * T - 1);
  keys(0);
  ASSERT_TRUE(stepUntil(27));
  // After climbing down the hero waits for UP or the forward key.
  steps(6);
  EXPECT_EQ(hero->anim, 27);
  EXPECT_EQ(hero->x, 10 * T);
  keys(GK_DIR_LEFT);
  step();
  EXPECT_EQ(hero->anim, 29);
  keys(0);
  ASSERT_TRUE(stepUntil(0));
  EXPECT_EQ(hero->x, 9 * T + 24);
  EXPECT_EQ(hero->y, 6 * T - 1);
  // UP climbs up too.
  keys(GK_DIR_DOWN);
  update();
  keys(0);
  ASSERT_TRUE(stepUntil(27));
  keys(GK_DIR_UP);
  step();
  EXPECT_EQ(hero->anim, 29);
}

TEST_F(HeroLedgesDown, DownInTheHangLetsGoOnePixelOffTheBlock) {
  put(0, 9 * T + 24, 6 * T - 1, false);
  keys(GK_DIR_DOWN);
  update();
  keys(0);
  ASSERT_TRUE(stepUntil(27));
  keys(GK_DIR_DOWN, GK_DIR_DOWN);
  update();
  EXPECT_EQ(hero->anim, 24);
  EXPECT_EQ(hero->vy, 3840);
  cActor::updateBoxes(hero);
  EXPECT_EQ(boxLeft(), 10 * T + 1);
  EXPECT_EQ(int32_t{cActor::fallStartY}, hero->y);
}

TEST_F(HeroLedgesDown, WalkingOffTheBlockWithDownTurnsToIt) {
  // Just past the block's right end, moving right.
  put(102, 10 * T + 6, 6 * T - 1, false);
  hero->vx = 5632;
  keys(GK_DIR_DOWN);
  update();
  EXPECT_EQ(hero->anim, 34);
  EXPECT_TRUE(hero->facing);
  EXPECT_EQ(hero->x, 10 * T);
  EXPECT_EQ(hero->vx, 0);
  EXPECT_EQ(hero->vy, 0);
  EXPECT_EQ(hero->y, 6 * T - 1);
}

TEST_F(HeroLedgesDown, WalkingLeftOffABlockAndStandingOnItsLeftEnd) {
  // A block of 19 over columns 10-19 (its left side at x 480).
  std::vector<std::vector<int32_t>> cells;
  for (int32_t x = 10; x < 20; ++x)
    for (int32_t y = 6; y < 10; ++y) cells.push_back({x, y, 19});
  floor(cells);
  put(102, 10 * T - 6, 6 * T - 1, true);
  hero->vx = -5632;
  keys(GK_DIR_DOWN);
  update();
  EXPECT_EQ(hero->anim, 34);
  EXPECT_FALSE(hero->facing);
  EXPECT_EQ(hero->x, 10 * T);
  // Standing on the left end: the free side is on the left.
  put(0, 10 * T + 24, 6 * T - 1, true);
  keys(GK_DIR_DOWN);
  update();
  EXPECT_EQ(hero->anim, 34);
  EXPECT_FALSE(hero->facing);
  EXPECT_EQ(hero->x, 10 * T);
}

TEST_F(HeroLedgesDown, NoRoomBelowTheSideMeansNoClimbDown) {
  // Anything above 9 in the two tiles below the side: the hero crouches.
  for (const int32_t v : {10, 20}) {
    std::vector<std::vector<int32_t>> cells;
    for (int32_t x = 0; x < 10; ++x)
      for (int32_t y = 6; y < 10; ++y) cells.push_back({x, y, 19});
    cells.push_back({10, 8, v});
    floor(cells);
    put(0, 9 * T + 24, 6 * T - 1, false);
    keys(GK_DIR_DOWN);
    update();
    EXPECT_EQ(hero->anim, 11) << v;
    EXPECT_EQ(hero->x, 9 * T + 24) << v;
  }
  // A 9 there is room.
  std::vector<std::vector<int32_t>> cells;
  for (int32_t x = 0; x < 10; ++x)
    for (int32_t y = 6; y < 10; ++y) cells.push_back({x, y, 19});
  cells.push_back({10, 8, 9});
  floor(cells);
  put(0, 9 * T + 24, 6 * T - 1, false);
  keys(GK_DIR_DOWN);
  update();
  EXPECT_EQ(hero->anim, 34);
}

// ---- the straight jump's ledge search ----------------------------------------------------------

TEST_F(HeroLedges, FindLedgeAboveTriesTheNearestColumnsFirst) {
  // The hero stands in column 10 on the floor (its box top in row 7); the
  // ledges it can jump to have their blocks in row 6.
  struct Case {
    const char* what;
    std::vector<int32_t> columns;  // blocks of 19 in row 6
    int32_t held, input;
    bool found;
    int32_t wantX;
    bool wantLeft;
  };
  const Case cases[] = {
      {"the hero's own column", {10}, 0, 0, true, 480, false},
      {"one to the left before one to the right", {9, 11}, 0, 0, true, 432, false},
      {"one to the right before two away", {8, 11}, 0, 0, true, 528, false},
      {"two to the left before two to the right", {8, 12}, 0, 0, true, 384, false},
      {"two to the right", {12}, 0, 0, true, 576, false},
      {"three away is too far", {13}, 0, 0, false, 0, false},
      {"'3' held: none on the left", {9, 11}, GK_3, 0, true, 528, false},
      {"'1' held: none on the right", {11}, GK_1, 0, false, 0, false},
      {"'1' remembered: none on the right", {9, 11}, 0, GK_1, true, 432, false},
  };
  for (const Case& c : cases) {
    std::vector<std::vector<int32_t>> cells;
    for (const int32_t col : c.columns) cells.push_back({col, 6, 19});
    floor(cells);
    put(0, 10 * T + 24, 10 * T - 1, false);
    keys(c.held);
    cActor::heroInput = c.input;
    EXPECT_EQ(cActor::findLedgeAbove(hero), c.found) << c.what;
    if (c.found) {
      EXPECT_EQ(hero->x, c.wantX) << c.what;
      EXPECT_EQ(hero->facing, c.wantLeft) << c.what;
    } else {
      EXPECT_EQ(hero->x, 10 * T + 24) << c.what;
    }
  }
  cActor::heroInput = 0;
  // A block with no room on its left is hung from its right side.
  floor({{10, 6, 19}, {9, 7, 20}});
  put(0, 10 * T + 24, 10 * T - 1, false);
  keys(0);
  EXPECT_TRUE(cActor::findLedgeInColumn(hero, 10, 7));
  EXPECT_EQ(hero->x, 11 * T);
  EXPECT_TRUE(hero->facing);
  // A covered block is no ledge.
  floor({{10, 6, 19}, {10, 5, 20}});
  EXPECT_FALSE(cActor::findLedgeInColumn(hero, 10, 7));
}

TEST_F(HeroLedges, TheStraightJumpGoesUpToTheLedgeFound) {
  floor({{11, 6, 19}, {12, 6, 19}});
  put(0, 10 * T + 24, 10 * T - 1, false);
  keys(GK_DIR_UP, GK_DIR_UP);
  step();
  EXPECT_EQ(hero->anim, 15);
  EXPECT_EQ(hero->x, 11 * T);
  EXPECT_EQ(hero->vx, 0);
  keys(0);
  ASSERT_TRUE(stepUntil(27));
  EXPECT_EQ(hero->x, 11 * T);
  EXPECT_EQ(hero->y, 6 * T - 1);
  ASSERT_TRUE(stepUntil(0));
  EXPECT_EQ(hero->x, 11 * T + 24);
}

// ---- vaults and the wall ahead --------------------------------------------------------------------

TEST_F(HeroLedges, VaultsFromARunEndOnTopOfTheBlock) {
  for (const bool left : {false, true}) {
    for (const int32_t rows : {1, 2, 3}) {
      blockAhead(left, rows);
      put(0, left ? 9 * T : 10 * T, 10 * T - 1, left);
      keys(left ? GK_DIR_LEFT : GK_DIR_RIGHT);
      ASSERT_TRUE(stepUntil(30 + rows, 60)) << rows << (left ? " left" : " right");
      EXPECT_EQ(hero->vx, 0);
      const int32_t x = hero->x, y = hero->y;
      keys(0);
      ASSERT_TRUE(stepUntil(0));
      const int32_t shift = rows == 3 ? 36 : 18;
      EXPECT_EQ(hero->y, y - rows * T) << rows << (left ? " left" : " right");
      EXPECT_EQ(hero->x, left ? x - shift : x + shift) << rows << (left ? " left" : " right");
    }
  }
}

TEST_F(HeroLedges, TheDemoHeroVaultsFromAFullRunOntoTheBlockAndStaysThere) {
  // The demo data's hero: its run box meets the block's side wherever the
  // run's frames happen to be, and the vault must end with the feet over the
  // block (the column of x), not short of it, so that the hero stands there.
  // A run that reaches the block between two contacts steps up a row into
  // it first (onto a block one row high) and vaults the rest.
  hero->sprite = demoHeroHandle();
  int32_t hits[3] = {0, 0, 0};
  for (const bool left : {false, true}) {
    for (const int32_t rows : {1, 2, 3}) {
      const int32_t col = blockAhead(left, rows);
      // Start points over two frames of running: every phase of the run meets the block.
      for (int32_t d = 0; d < 54; ++d) {
        const std::string what = std::to_string(rows) + (left ? " left" : " right") + " from " +
                                 std::to_string(d);
        put(0, left ? 9 * T - d : 10 * T + d, 10 * T - 1, left);
        cGame::stateFrames = 1;  // no idle fidget on the way
        keys(left ? GK_DIR_LEFT : GK_DIR_RIGHT);
        bool vaulted = false, steppedUp = false;
        for (int32_t i = 0; i < 20 && !vaulted && !steppedUp; ++i) {
          step();
          vaulted = hero->anim >= 31 && hero->anim <= 30 + rows;
          steppedUp = hero->anim == 1 && hero->x / T == col;
        }
        ASSERT_TRUE(vaulted || (rows == 1 && steppedUp)) << what;
        if (vaulted) hits[hero->anim - 31] = hits[hero->anim - 31] + 1;
        keys(0);
        ASSERT_TRUE(stepUntil(0)) << what;
        steps(6);
        EXPECT_EQ(hero->anim, 0) << what;
        EXPECT_EQ(hero->y, (10 - rows) * T - 1) << what;
        EXPECT_EQ(hero->x / T, col) << what;
      }
    }
  }
  // Every vault was taken.
  EXPECT_GT(hits[0], 0);
  EXPECT_GT(hits[1], 0);
  EXPECT_GT(hits[2], 0);
}

TEST_F(HeroLedges, AVaultOnAPlatformEndsOnThePlatformsTop) {
  put(32, 10 * T, 10 * T - 1, false);
  cActor* platform = actor(cActor::MOVING_PLATFORM, 7);
  platform->collisionBox = newBox(400, 300, 600, 320);
  hero->standingOn = platform;
  hero->animEnded = true;
  update();
  EXPECT_EQ(hero->anim, 0);
  EXPECT_EQ(hero->y, 301);
  EXPECT_EQ(hero->x, 10 * T + 18);
  hero->standingOn = nullptr;
}

TEST_F(HeroLedges, ATallWallAheadIsHoppedUpAfterTwoFramesOfRunning) {
  // A wall of ledge blocks from row 5 down to the floor in column 14: it
  // is covered at the hero's height, so the run hops up it (9).
  std::vector<std::vector<int32_t>> cells;
  for (int32_t r = 5; r < 10; ++r) cells.push_back({14, r, 20});
  floor(cells);
  put(0, 12 * T, 10 * T - 1, false);
  keys(GK_DIR_RIGHT);
  ASSERT_TRUE(stepUntil(9, 30));
  EXPECT_GT(int32_t{cActor::runFrames}, 2);
  EXPECT_EQ(hero->vy, -4608);
  EXPECT_EQ(boxRight(), 14 * T - 1);
  // isWallColumnAhead: the full height, the column beside the box.
  EXPECT_TRUE(cActor::isWallColumnAhead(hero, false, 0));
  EXPECT_FALSE(cActor::isWallColumnAhead(hero, true, 0));
  EXPECT_FALSE(cActor::isWallColumnAhead(hero, false, 1));
  // A gap in the wall, or a thin wall in front of it, is no wall ahead.
  for (const std::vector<int32_t>& extra :
       std::vector<std::vector<int32_t>>{{14, 7, 0}, {14, 6, 9}, {13, 8, 8}}) {
    std::vector<std::vector<int32_t>> c2 = cells;
    c2.push_back({14, 4, 20});
    c2.push_back(extra);
    floor(c2);
    EXPECT_FALSE(cActor::isWallColumnAhead(hero, false, 0)) << extra[0] << "," << extra[1];
  }
  cells.push_back({14, 4, 20});
  floor(cells);
  EXPECT_TRUE(cActor::isWallColumnAhead(hero, false, 0));
}

// ---- the limited hang -------------------------------------------------------------------------

TEST_F(HeroLedges, TheLimitedHangEndsWithItsTimer) {
  // Hanging at the side of a wall of 20 in column 10 (the hands at row 6).
  std::vector<std::vector<int32_t>> wall;
  for (int32_t r = 6; r < 10; ++r) wall.push_back({10, r, 20});
  struct Case {
    int32_t timer;
    int32_t frames;  // the frame in which the hang ends
  };
  for (const Case c : {Case{3, 3}, Case{1, 1}, Case{0, 1}, Case{-5, 1}}) {
    floor(wall);
    put(28, 10 * T, 6 * T - 1, false);
    hero->timer = c.timer;
    const int32_t h = boxBottom() - boxTop();
    int32_t n = 0;
    while (hero->anim == 28 && n < 10) {
      update();
      ++n;
    }
    EXPECT_EQ(n, c.frames) << c.timer;
    EXPECT_EQ(hero->anim, 24) << c.timer;
    // The hand's block is left below: the fall aligns the box's middle to
    // where it was and starts 24 pixels lower.
    EXPECT_EQ(hero->y, 6 * T - 1 + 24) << c.timer << " " << h;
  }
  // The wall at the hands gone: the hang ends before the timer.
  floor();
  put(28, 10 * T, 6 * T - 1, false);
  hero->timer = 10;
  update();
  EXPECT_EQ(hero->anim, 24);
  // UP or the forward key climbs up, dropping the key prompt.
  floor(wall);
  put(28, 10 * T, 6 * T - 1, false);
  hero->timer = 10;
  cActor::attachChild(hero, 30, hero->x, hero->y);
  ASSERT_NE(hero->child, nullptr);
  keys(GK_DIR_RIGHT);
  update();
  EXPECT_EQ(hero->anim, 29);
  EXPECT_EQ(hero->child, nullptr);
  EXPECT_EQ(hero->timer, 9);
}

// ---- the climbing wall -------------------------------------------------------------------------

class HeroClimb : public HeroLedges {
 protected:
  // A climbing surface of 9 over columns 8-12, rows 3-9, topped by 21 over
  // columns 8-11 and a 20 over column 12; a rail end 3 beside its left
  // column at row 7.
  void SetUp() override {
    HeroLedges::SetUp();
    floor(surface());
  }
  static std::vector<std::vector<int32_t>> surface() {
    std::vector<std::vector<int32_t>> cells;
    for (int32_t x = 8; x <= 12; ++x)
      for (int32_t y = 3; y <= 9; ++y) cells.push_back({x, y, 9});
    for (int32_t x = 8; x <= 11; ++x) cells.push_back({x, 2, 21});
    cells.push_back({12, 2, 20});
    return cells;
  }
};

TEST_F(HeroClimb, AJumpKeyUnderTheSurfaceCatchesItAndUpClimbsToTheTop) {
  put(0, 10 * T + 24, 10 * T - 1, false);
  keys(GK_DIR_UP);
  update();
  EXPECT_EQ(hero->anim, 68);
  step();
  // 68: facing right, holding (67) with y at the bottom of the catch's box.
  EXPECT_EQ(hero->anim, 67);
  EXPECT_FALSE(hero->facing);
  step();
  EXPECT_EQ(hero->anim, 69);
  EXPECT_EQ(hero->vy, -5632);
  EXPECT_EQ(hero->vx, 0);
  // Up to the 21 at the head: the hero tops out (70) on the tile line.
  ASSERT_TRUE(stepUntil(70, 60));
  EXPECT_EQ(hero->y % T, 0);
  EXPECT_EQ(cGame::getCollisionCell(hero->x / T, hero->y / T), 21);
  keys(0);
  ASSERT_TRUE(stepUntil(0));
}

TEST_F(HeroClimb, ATwentyAtTheHeadStopsTheClimb) {
  put(67, 12 * T + 24, 4 * T + 80, false);
  keys(GK_DIR_UP);
  for (int i = 0; i < 4; ++i) step();
  EXPECT_EQ(hero->anim, 67);
  EXPECT_EQ(hero->vy, 0);
  EXPECT_EQ(cActor::tileHead, 20);
}

TEST_F(HeroClimb, OneMovesLeftAndUpInOneFrame) {
  put(67, 10 * T + 24, 8 * T, false);
  keys(GK_1);
  update();
  EXPECT_EQ(hero->anim, 69);
  EXPECT_TRUE(hero->facing);
  EXPECT_EQ(hero->vx, -5632);
  EXPECT_EQ(hero->vy, -5632);
  // '9' moves right and down; nothing held holds still.
  keys(GK_9);
  update();
  EXPECT_FALSE(hero->facing);
  EXPECT_EQ(hero->vx, 5632);
  EXPECT_EQ(hero->vy, 5632);
  keys(0);
  update();
  EXPECT_EQ(hero->anim, 67);
  EXPECT_EQ(hero->vx, 0);
  EXPECT_EQ(hero->vy, 0);
}

TEST_F(HeroClimb, TheSideEndWithARailEndAllowsTheJump) {
  // At the left end of the surface (the box's left column beside it is
  // free) with the rail end 3 beside the feet.
  std::vector<std::vector<int32_t>> cells = surface();
  put(67, 8 * T + 19, 8 * T - 1, false);
  const int32_t feetRow = (boxBottom() + 1) / T;
  cells.push_back({7, feetRow, 3});
  floor(cells);
  settle();
  keys(GK_DIR_LEFT);
  cActor::heroInput = 0x1000;  // a remembered key that the jump block clears
  update();
  EXPECT_TRUE(hero->facing);
  EXPECT_EQ(hero->vx, 0);
  EXPECT_EQ(int32_t{cActor::heroInput}, 0);  // the jump block ran
  // Without the rail end the jump block is not reached.
  floor(surface());
  put(67, 8 * T + 19, 8 * T - 1, false);
  keys(GK_DIR_LEFT);
  cActor::heroInput = 0x1000;
  update();
  EXPECT_EQ(int32_t{cActor::heroInput}, 0x1000);
  EXPECT_EQ(hero->anim, 67);
}

TEST_F(HeroClimb, TheHeroFallsWhereTheSurfaceEndsBelow) {
  // A surface one column wide, rows 3-6, high over the floor: climbing
  // down, the hero lets go when its middle has passed the surface's end.
  floor({{10, 3, 9}, {10, 4, 9}, {10, 5, 9}, {10, 6, 9}});
  put(67, 10 * T + 24, 6 * T + 20, false);
  keys(GK_DIR_DOWN);
  EXPECT_TRUE(stepUntil(24, 20));
  EXPECT_GT(hero->y, 6 * T + 20);
}

TEST_F(HeroClimb, TheAttackOnTheWallReturnsToHolding) {
  put(67, 10 * T + 24, 8 * T, false);
  keys(0, GK_ACTION);
  update();
  EXPECT_EQ(hero->anim, 233);
  keys(GK_DIR_UP);
  step();
  EXPECT_EQ(hero->vx, 0);
  EXPECT_EQ(hero->vy, 0);
  keys(0);
  ASSERT_TRUE(stepUntil(67));
  // In 69 (climbing) the action key does not attack.
  put(69, 10 * T + 24, 8 * T, false);
  keys(0, GK_ACTION);
  update();
  EXPECT_EQ(hero->anim, 67);
}

TEST_F(HeroClimb, AHeroInTheAirCatchesTheSurface) {
  put(24, 10 * T + 24, 8 * T, true);
  hero->vy = 1024;
  hero->vx = 512;
  step();
  EXPECT_EQ(hero->anim, 68);
  EXPECT_EQ(hero->vx, 0);
  EXPECT_EQ(hero->vy, 0);
  EXPECT_EQ(hero->ay, 0);
  // Standing is not airborne: no catch.
  put(0, 10 * T + 24, 10 * T - 1, false);
  EXPECT_FALSE(cActor::grabClimbWall(hero));
}

}  // namespace
}  // namespace gametest
