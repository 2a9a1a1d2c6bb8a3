// The grabber (type 132) on a climbing wall of the test's own (a map of
// collision value 9) with a sprite of the test's own: it sets off only
// among tiles of 9, each grabber by its own range, grabs within 50 pixels
// (a hit, the hero held in 234), flies home when it strays its range from
// home, keeps the flags that are not its mirror, and dies by the hero's
// strike into a fall that speeds up until it is below the view.
#include "tests/support/game/FlyingEnemyTestSupport.h"
#include "tests/support/game/TileMapSupport.h"

namespace gametest {
namespace {

constexpr int32_t kX = 1200, kY = 300;
constexpr int32_t kHeroX = 1000;

class GrabberTest : public FlyingEnemyTest {
 protected:
  // Grabbers at (kX, y) of p10 `ranges[i]` (ids 2, 3, ...) in `anim`, the
  // hero at heroX on the ground; the map all 9s.
  void start(std::vector<int32_t> ranges, int32_t anim = 118, int32_t heroX = kHeroX) {
    std::vector<std::vector<int32_t>> cast;
    for (size_t i = 0; i < ranges.size(); ++i)
      cast.push_back({132, kEnemyId + static_cast<int32_t>(i), kX,
                      kY - 50 * static_cast<int32_t>(i), 0, anim, 0, 0, 0, 0, ranges[i]});
    playWith(heroX, kGround, cast, flyingEnemySprite());
    place(hero, heroX);
    setTileMap(60, 10, 9, {});
    g = enemy();
    ASSERT_TRUE(g);
    for (size_t i = 0; i < ranges.size(); ++i) {
      cActor* a = cGame::findActorById(kEnemyId + static_cast<int32_t>(i));
      a->vx = a->vy = 0;
      pose(a, anim);
      place(a, kX, kY - 50 * static_cast<int32_t>(i));
    }
  }
  // Cell (x, y) of the map set to `value`.
  static void cell(int32_t x, int32_t y, int32_t value) {
    ByteArray::set(cGame::collisionMap, y * cGame::mapWidth + x, static_cast<int8_t>(value));
  }
  static int32_t box(cActor* a, int32_t i) { return IntArray::get(a->collisionBox, i); }
  cActor* g = nullptr;
};

TEST_F(GrabberTest, ItSetsOffOnlyAmongTilesOfNineAndWithinItsRange) {
  struct Row {
    const char* what;
    char tile;  // the cell that is not 9: L(eft, its facing side), T(op), U(nder); 0 none
    int32_t range;
    int32_t anim;
  };
  const Row rows[] = {
      {"all 9s", 0, 300, 89},
      {"not on its facing side", 'L', 300, 118},
      {"not above", 'T', 300, 118},
      {"not under", 'U', 300, 118},
      {"the hero beyond the range", 0, 150, 118},
  };
  for (const Row& r : rows) {
    start({r.range});
    const int32_t mid = (box(g, 1) + box(g, 3)) / 96;
    if (r.tile == 'L') cell(box(g, 0) / 48, mid, 0);
    if (r.tile == 'T') cell(g->x / 48, box(g, 1) / 48, 0);
    if (r.tile == 'U') cell(g->x / 48, (box(g, 3) + 1) / 48, 0);
    update(g);
    EXPECT_EQ(g->anim, r.anim) << r.what;
    EXPECT_FALSE(g->facing) << r.what;  // toward the hero
  }
}

TEST_F(GrabberTest, EachGrabberKeepsItsOwnRange) {
  // The narrower one updates first; the wider one still sets off.
  start({100, 300});
  cActor* wide = cGame::findActorById(kEnemyId + 1);
  ASSERT_TRUE(wide);
  for (int32_t i = 0; i < 2; ++i) {
    update(g);
    update(wide);
  }
  EXPECT_EQ(g->anim, 118);
  EXPECT_EQ(wide->anim, 89);
  EXPECT_EQ(IntArray::get(g->data, 3), 100);
  EXPECT_EQ(IntArray::get(wide->data, 3), 300);
}

TEST_F(GrabberTest, WithinFiftyPixelsItGrabsAndHitsTheHeroEachUpdate) {
  start({300}, 89);
  // Its front edge 30 px right of the hero's box, level with its middle.
  const int32_t heroMiddle = hero->y - (box(hero, 3) - box(hero, 1)) / 2;
  place(g, box(hero, 0) + 30 + 20, heroMiddle + 40);
  face(g, false);
  update(g);
  EXPECT_EQ(g->anim, 106);
  EXPECT_FALSE(g->facing);
  const int32_t health = hero->health;
  ASSERT_TRUE(cActor::rectsIntersect(g->attackBox, hero->collisionBox));
  update(g);
  EXPECT_EQ(hero->anim, 234);
  EXPECT_LT(hero->health, health);
  const int32_t after = hero->health;
  update(g);
  EXPECT_LT(hero->health, after);  // again
  // The hero gets away: once the grab has ended it flies home.
  place(hero, kHeroX - 300);
  update(g);
  EXPECT_EQ(g->anim, 106);
  g->animEnded = true;
  update(g);
  EXPECT_EQ(g->anim, 89);
  EXPECT_TRUE(g->grabFlagA);  // returning
}

TEST_F(GrabberTest, ItFliesHomeWhenItStraysItsRangeAndSettlesThere) {
  start({200}, 89, kHeroX - 600);
  // 250 px from home, the hero far beyond.
  place(g, kX - 250, kY);
  face(g, false);
  update(g);
  EXPECT_TRUE(g->grabFlagA);
  EXPECT_EQ(g->vx, 512);  // toward home on its right
  int32_t frames = 0;
  while (g->anim != 118 && frames++ < 200) frame(g);
  EXPECT_EQ(g->anim, 118);
  EXPECT_EQ(g->x, kX);
  EXPECT_EQ(g->y, kY);
  EXPECT_FALSE(g->grabFlagA);
  EXPECT_LT(frames, 200);
}

TEST_F(GrabberTest, AFlightAboveTheHeroIsMirroredAndOtherFlagsStay) {
  struct Row {
    const char* what;
    int32_t y;
    int32_t mirror;  // flag 0x2 after the update
    bool above;
  };
  const Row rows[] = {{"above the hero's box", 150, 0x2, true},
                      {"beside it", kGround - 20, 0, false}};
  for (const Row& r : rows) {
    start({1000}, 89);
    place(g, kHeroX + 200, r.y);
    g->flags |= 0x2 | cActor::kFlagNoPaint | cActor::kFlagAlwaysActive;
    update(g);
    EXPECT_EQ(g->flags & 0x2, r.mirror) << r.what;
    EXPECT_NE(g->flags & cActor::kFlagNoPaint, 0) << r.what;
    EXPECT_NE(g->flags & cActor::kFlagAlwaysActive, 0) << r.what;
    EXPECT_EQ(g->grabFlagB, r.above) << r.what;
    if (!r.above) {
      EXPECT_EQ(g->vy, 0) << r.what;  // level with the hero
    }
  }
}

TEST_F(GrabberTest, TheHerosStrikeKillsItAndItFallsFasterUntilBelowTheView) {
  start({300}, 118, kX - 30);
  face(hero, false);  // looking right, at the grabber
  pose(hero, 97, 2);
  place(g, kX, kGround - 20);
  ASSERT_TRUE(cActor::rectsIntersect(hero->attackBox, g->collisionBox));
  const int32_t kills = IntArray::get(cGame::levelStats, 0);
  update(g);
  EXPECT_EQ(g->anim, 158);
  EXPECT_EQ(IntArray::get(cGame::levelStats, 0), kills + 1);
  pose(hero, 0);
  place(hero, kX - 600);
  for (int32_t i = 0; i < 4; ++i) {
    frame(g);
    EXPECT_EQ(g->vy, 512 * i) << i;
  }
  cGame::cameraY = 0;
  place(g, kX, 480);
  g->vy = 0;
  update(g);
  EXPECT_EQ(enemy(), g);
  place(g, kX, 481);
  g->vy = 0;
  update(g);
  EXPECT_EQ(enemy(), nullptr);
}

TEST_F(GrabberTest, UnderTheHerosBoxItMovesOnlyVerticallyAndAClimbingHeroTurnsToIt) {
  struct Row {
    const char* what;
    int32_t dx;  // from the hero's x
    bool still;  // no horizontal speed
  };
  const Row rows[] = {{"inside the box's x range", 5, true}, {"beside it", 60, false}};
  for (const Row& r : rows) {
    start({1000}, 89);
    place(g, kHeroX + r.dx, 150);
    update(g);
    EXPECT_EQ(g->vx == 0, r.still) << r.what;
    EXPECT_EQ(g->vy, 512) << r.what;  // down toward the hero
  }
  // A hero on the climbing wall within the range looks at the grabber.
  struct Turn {
    int32_t heroAnim;
    bool turns;
  };
  for (const Turn t : {Turn{67, true}, Turn{233, true}, Turn{234, true}, Turn{0, false}}) {
    start({300}, 118);
    face(hero, true);  // away from the grabber on its right
    pose(hero, t.heroAnim);
    update(g);
    EXPECT_EQ(hero->facing, !t.turns) << t.heroAnim;
  }
}

TEST_F(GrabberTest, WhileTheHeroIsDeadItStandsStill) {
  start({300}, 89);
  hero->health = 0;
  g->vx = 512;
  update(g);
  EXPECT_EQ(g->vx, 0);
  EXPECT_EQ(g->anim, 89);
}

}  // namespace
}  // namespace gametest
