// The walking enemies' sensing over small tile maps: the feet on slopes and
// none of that on flat ground, the room behind (walls, pits, the arena
// bounds, a platform under the patrol soldier), the asymmetric sight box,
// the gap and the close flag.
#include "tests/support/game/EventTestSupport.h"
#include "tests/support/game/TileMapSupport.h"

namespace gametest {
namespace {

constexpr int32_t T = 48;
constexpr int32_t kGroundRow = 7;  // y 336..383

class GroundSensingTest : public EventTest {
 protected:
  void SetUp() override {
    EventTest::SetUp();
    body = bodySprite();
    cActor* h = hero();
    h->x = 700;
    h->y = 335;
    h->collisionBox = newBox(690, 295, 710, 335);
    cActor::arenaBoundsOn = 0;
    cActor::tileHead = 0;
    cActor::tileBelowHead = 0;
    flatGround();
  }

  // A 20 x 40 body with the feet at the origin: box x - 10..x + 10, y - 40..y.
  static cSprite* bodySprite() {
    kit::Sprite s;
    s.flags = kit::Sprite::kFrameRects | kit::Sprite::kMeasureBounds;
    s.modules = {kit::SpriteModule::shape(kit::kModuleRectFilled, 0xFFFF0000, 20, 40)};
    s.addFrame({{0, -10, -40}}, {{-10, -40, 20, 40}});
    s.addAnimation({{0, 0}});
    return handleOf(s);
  }

  // 20 x 10 cells, a floor of wall blocks (18) on row 7, cells as given.
  static void flatGround(const std::vector<std::vector<int32_t>>& cells = {}) {
    std::vector<std::vector<int32_t>> all;
    for (int32_t c = 0; c < 20; ++c) all.push_back({c, kGroundRow, 18});
    all.insert(all.end(), cells.begin(), cells.end());
    setTileMap(20, 10, 0, all);
  }

  // A soldier with its feet at (x, y), boxes made.
  cActor* walker(int32_t x, int32_t y = kGroundRow * T - 1, int32_t type = cActor::SOLDIER) {
    cActor* e = actor(type, 30);
    e->sprite = body;
    e->anim = 0;
    e->x = x;
    e->y = y;
    e->health = 1000;
    cActor::updateBoxes(e);
    return e;
  }

  cSprite* body = nullptr;
};

TEST_F(GroundSensingTest, TheFeetFollowSlopesAndStayOnFlatGround) {
  // Each slope value under the feet: after the step the point under the
  // feet lies on the slope line (depth 0), frame after frame as the
  // soldier walks along it.
  for (int32_t v : {12, 13, 14, 15, 16, 17, 24, 25, 26, 27, 28, 29, 30, 31, 32, 33}) {
    flatGround({{5, 6, v}, {6, 6, v}});
    cActor* e = walker(5 * T + 12, 6 * T);  // the feet probe in row 6
    for (int32_t step = 0; step < 6; ++step) {
      e->x = 5 * T + 12 + step * 5;
      cActor::senseHero(e, 180, 20);
      const int32_t bottom = IntArray::get(e->collisionBox, 3);
      EXPECT_EQ(bottom, e->y) << v;
      EXPECT_EQ((bottom + 1) / T, 6) << v << " step " << step;
      cActor::tileHead = 0;
      EXPECT_EQ(cActor::groundDepthAt(e, e->x, bottom + 1), 0) << v << " step " << step;
    }
  }
  // Slope 12 falls to the right by a pixel a pixel: at 20 px into the tile
  // the feet stand 20 px below its top edge, less one.
  flatGround({{5, 6, 12}});
  cActor* e = walker(5 * T + 20, 6 * T);
  cActor::senseHero(e, 180, 20);
  EXPECT_EQ(e->y, 6 * T + 20 - 1);
  // Flat ground, ground-only tiles, a wall tile inside the body, or air
  // under the feet: y stays.
  for (int32_t v : {18, 21, 10, 11, 8, 0, 2, 34}) {
    flatGround({{5, 6, v}});
    cActor* f = walker(5 * T + 20, 6 * T + 10);
    cActor::senseHero(f, 180, 20);
    EXPECT_EQ(f->y, 6 * T + 10) << v;
  }
}

TEST_F(GroundSensingTest, RoomBehindTheSoldier) {
  cActor* h = cGame::player;
  // Box 288..308 with the hero on the right: the back column is x 287
  // (column 5); box 315..335 with the hero on the left: x 336 (column 7).
  // Rows: top 295 / 48 = 6, middle 315 / 48 = 6, ground 336 / 48 = 7.
  struct Row {
    const char* what;
    bool heroLeft;
    std::vector<std::vector<int32_t>> cells;
    bool canAdvance;
  };
  const Row rows[] = {
      {"open ground", false, {}, true},
      {"open ground, hero on the left", true, {}, true},
      {"a wall (8) in the back column", false, {{5, 6, 8}}, false},
      {"a ladder (9) counts as a wall", false, {{5, 6, 9}}, false},
      {"a wall block (18)", false, {{5, 6, 18}}, false},
      {"7 is no wall", false, {{5, 6, 7}}, true},
      {"a wall above the head", false, {{5, 5, 18}}, true},
      {"a pit", false, {{5, 7, 0}}, false},
      {"ground-only tiles (11) are no ground", false, {{5, 7, 11}}, false},
      {"a slope (12) is ground", false, {{5, 7, 12}}, true},
      {"a pit on the hero's side", false, {{7, 7, 0}, {6, 7, 0}}, true},
      {"a pit behind, hero on the left", true, {{7, 7, 0}}, false},
      {"a wall behind, hero on the left", true, {{7, 6, 20}}, false},
      {"a wall on the hero's side, hero on the left", true, {{5, 6, 20}}, true},
  };
  for (const Row& r : rows) {
    flatGround(r.cells);
    h->x = r.heroLeft ? 100 : 700;
    cActor* e = walker(r.heroLeft ? 325 : 298);
    e->canAdvance = !r.canAdvance;
    cActor::senseHero(e, 180, 20);
    EXPECT_EQ(e->canAdvance, r.canAdvance) << r.what;
  }
  // The hero exactly at the soldier's x: the back column is on the right.
  flatGround({{5, 7, 0}});
  h->x = 298;
  cActor* e = walker(298);
  cActor::senseHero(e, 180, 20);
  EXPECT_TRUE(e->canAdvance);
  flatGround({{6, 7, 0}});
  cActor::senseHero(e, 180, 20);
  EXPECT_FALSE(e->canAdvance);
}

TEST_F(GroundSensingTest, WithinTwelvePixelsOfAnActiveArenaBound) {
  cActor* h = cGame::player;
  struct Row {
    bool on, heroLeft;
    int32_t left, right;
    bool canAdvance;
  };
  // Back column 287 (hero right) or 336 (hero left).
  const Row rows[] = {
      {true, false, 275, 2000, false}, {true, false, 274, 2000, true},
      {false, false, 275, 2000, true}, {true, true, 0, 348, false},
      {true, true, 0, 349, true},      {true, false, 0, 300, true},  // the bound on the hero's side
  };
  for (const Row& r : rows) {
    cActor::arenaBoundsOn = r.on;
    cActor::arenaLeft = r.left;
    cActor::arenaRight = r.right;
    h->x = r.heroLeft ? 100 : 700;
    cActor* e = walker(r.heroLeft ? 325 : 298);
    cActor::senseHero(e, 180, 20);
    EXPECT_EQ(e->canAdvance, r.canAdvance) << r.on << " " << r.left << " " << r.right;
  }
}

TEST_F(GroundSensingTest, TheTargetsSensingLooksTenPixelsOutAndKeepsAPlatform) {
  cActor* h = cGame::player;
  cActor* target = walker(800);
  // Back column 10 px out: box 288..308 with the hero right gives x 278
  // (column 5), box 325..345 with the hero left x 355 (column 7).
  struct Row {
    const char* what;
    bool heroLeft, onPlatform;
    std::vector<std::vector<int32_t>> cells;
    bool canAdvance;
  };
  const Row rows[] = {
      {"open ground", false, false, {}, true},
      {"a pit", false, false, {{5, 7, 0}}, false},
      {"a pit, standing on a platform", false, true, {{5, 7, 0}}, true},
      {"a wall, standing on a platform", false, true, {{5, 6, 18}}, false},
      {"a ladder in the middle is no wall", false, false, {{5, 6, 9}}, true},
      {"a wall (8)", false, false, {{5, 6, 8}}, false},
      {"a pit behind, hero on the left", true, false, {{7, 7, 0}}, false},
      {"a pit on the hero's side, hero on the left", true, false, {{5, 7, 0}}, true},
      {"a pit behind, on a platform, hero on the left", true, true, {{7, 7, 0}}, true},
  };
  for (const Row& r : rows) {
    flatGround(r.cells);
    h->x = r.heroLeft ? 100 : 700;
    cActor* e = walker(r.heroLeft ? 335 : 298, kGroundRow * T - 1, cActor::PATROL_SOLDIER);
    e->standingOn = r.onPlatform ? actor(83, 77) : nullptr;
    cActor::senseTarget(e, target, 180, 20);
    EXPECT_EQ(e->canAdvance, r.canAdvance) << r.what;
  }
  // The soldier's column is one pixel out, the target's ten: with the box
  // at 245..265 they are x 244 (column 5) and x 235 (column 4).
  flatGround({{5, 6, 18}});
  h->x = 700;
  cActor* patrol = walker(255, kGroundRow * T - 1, cActor::PATROL_SOLDIER);
  cActor::senseTarget(patrol, target, 180, 20);
  EXPECT_TRUE(patrol->canAdvance);
  cActor* soldier = walker(255);
  cActor::senseHero(soldier, 180, 20);
  EXPECT_FALSE(soldier->canAdvance);
  // The gap is the target's, not the hero's.
  EXPECT_EQ(patrol->targetGap, 790 - 265);
  EXPECT_EQ(soldier->targetGap, 690 - 265);
}

TEST_F(GroundSensingTest, TheSightBoxIsLopsided) {
  cActor* h = cGame::player;
  // The soldier's box 288..308, 295..335; sight 180.
  struct Row {
    const char* what;
    bool facing;
    std::vector<int32_t> heroBox;
    bool inSight;
  };
  const Row rows[] = {
      {"facing 0, ahead", false, {200, 300, 220, 335}, true},
      {"facing 0, at the far end", false, {90, 300, 108, 335}, true},
      {"facing 0, beyond", false, {90, 300, 107, 335}, false},
      {"facing 0, over its left edge", false, {280, 300, 290, 335}, true},
      {"facing 0, only over its right part", false, {295, 300, 315, 335}, false},
      {"facing 0, behind", false, {320, 300, 340, 335}, false},
      {"facing 1, over its own width", true, {295, 300, 315, 335}, true},
      {"facing 1, at the far end", true, {468, 300, 480, 335}, true},
      {"facing 1, beyond", true, {469, 300, 480, 335}, false},
      {"facing 1, behind", true, {260, 300, 287, 335}, false},
      {"facing 1, above the head", true, {320, 250, 340, 294}, false},
      {"facing 1, below the feet", true, {320, 336, 340, 380}, false},
  };
  for (const Row& r : rows) {
    cActor* e = walker(298);
    e->facing = r.facing;
    h->collisionBox = newBox(r.heroBox[0], r.heroBox[1], r.heroBox[2], r.heroBox[3]);
    EXPECT_EQ(cActor::isInSight(e, h, 180), r.inSight) << r.what;
    h->x = (r.heroBox[0] + r.heroBox[2]) / 2;
    cActor::senseHero(e, 180, 20);
    EXPECT_EQ(e->targetInSight, r.inSight) << r.what;
  }
}

TEST_F(GroundSensingTest, TheGapTheCloseFlagAndTheIcon) {
  cActor* h = cGame::player;
  struct Row {
    int32_t heroLeft;
    bool close;
  };
  // The soldier's box 288..308; the hero's 20 wide, right of it.
  for (const Row& r : {Row{328, true}, Row{329, false}, Row{300, true}, Row{400, false}}) {
    h->collisionBox = newBox(r.heroLeft, 295, r.heroLeft + 20, 335);
    h->x = r.heroLeft + 10;
    cActor* e = walker(298);
    cActor::senseHero(e, 180, 20);
    EXPECT_EQ(e->targetGap, r.heroLeft - 308) << r.heroLeft;
    EXPECT_EQ(e->targetClose, r.close) << r.heroLeft;
  }
  // The hero at the soldier's x: gap 0, close.
  h->x = 298;
  cActor* e = walker(298);
  cActor::senseHero(e, 180, 20);
  EXPECT_EQ(e->targetGap, 0);
  EXPECT_TRUE(e->targetClose);
  // The attached icon goes with the last of the health.
  for (int32_t health : {1, 0, -5}) {
    cActor* s = walker(298);
    s->health = health;
    s->child = actor(cActor::ATTACHED_ICON, -1, 302);
    cActor::senseHero(s, 180, 20);
    EXPECT_EQ(s->child == nullptr, health < 1) << health;
  }
}

}  // namespace
}  // namespace gametest
