// Contact between actors: a hero walking into a solid from either side, a
// standing hero put one pixel clear (centred: to the left), a solid that
// yields, neither flag, an empty box; the airborne stop against the enemy
// types; the elite soldier pushed when a wall is behind the hero; the
// blocked-behind probe with its arena bounds; the platform's side push and
// its squeeze bounds; the snap of the hero.
#include "tests/support/game/PaintTestSupport.h"

namespace gametest {

namespace {

class ActorContactTest : public PaintTest {
 protected:
  void SetUp() override {
    PaintTest::SetUp();
    setMap(20, 10, 0);
    hero = actor(0, 1);
    cGame::player = hero;
    cActor::arenaBoundsOn = 0;
    cActor::wallScanLeft = 0;
    cActor::wallScanRight = 0;
  }
  void TearDown() override {
    cGame::player = nullptr;
    PaintTest::TearDown();
  }
  // An actor whose box spans [left, right] x [0, 47], x at its centre.
  static void place(cActor* a, int32_t left, int32_t right) {
    a->x = (left + right) / 2;
    a->y = 47;
    a->collisionBox = newBox(left, 0, right, 47);
  }
  cActor* hero = nullptr;
};

TEST_F(ActorContactTest, TheHeroAndASolid) {
  struct Case {
    const char* what;
    int32_t heroLeft, heroRight, heroVx, solidLeft, solidRight;
    bool yield, block;
    int32_t heroDx, solidDx;
    bool heroStopped, solidStopped;
  };
  const Case cases[] = {
      {"walking in from the left: flush", 100, 120, 256, 115, 165, false, true, -5, 0, true, false},
      {"walking in from the right: flush", 160, 180, -256, 115, 165, false, true, 5, 0, true,
       false},
      {"walking in from the left, yielding solid: still flush", 100, 120, 256, 115, 165, true,
       true, -5, 0, true, false},
      {"standing left of the centre: 1 px clear", 100, 120, 0, 115, 165, false, true, -6, 0, true,
       false},
      {"standing right of the centre: 1 px clear", 160, 180, 0, 115, 165, false, true, 6, 0, true,
       false},
      {"standing exactly centred: to the left", 130, 150, 0, 115, 165, false, true, -36, 0, true,
       false},
      {"walking away from it: blocked", 160, 180, 256, 115, 165, false, true, 6, 0, true, false},
      {"the solid yields to the right", 100, 120, 0, 115, 165, true, true, 0, 5, false, true},
      {"the solid yields to the left", 160, 180, 0, 115, 165, true, false, 0, -5, false, true},
      {"neither flag: nothing moves", 100, 120, 0, 115, 165, false, false, 0, 0, false, false},
      {"boxes apart", 100, 110, 256, 115, 165, false, true, 0, 0, false, false},
      {"an empty solid box", 100, 120, 256, 118, 118, false, true, 0, 0, false, false},
  };
  for (const Case& c : cases) {
    place(hero, c.heroLeft, c.heroRight);
    hero->vx = c.heroVx;
    hero->ax = 7;
    cActor* solid = actor(21, 2);
    place(solid, c.solidLeft, c.solidRight);
    solid->vx = 9;
    solid->ax = 9;
    const int32_t hx = hero->x, sx = solid->x;
    cActor::actAsSolid(solid, c.yield, c.block);
    EXPECT_EQ(hero->x - hx, c.heroDx) << c.what;
    EXPECT_EQ(solid->x - sx, c.solidDx) << c.what;
    EXPECT_EQ(hero->vx == 0 && hero->ax == 0, c.heroStopped) << c.what;
    EXPECT_EQ(solid->vx == 0 && solid->ax == 0, c.solidStopped) << c.what;
  }
}

TEST_F(ActorContactTest, BothBoxesAreUpToDateAfterwards) {
  // Actors with sprites: their boxes follow the moves (the test sprite's
  // body is 10 pixels wide about x).
  for (int32_t vx : {256, 0}) {
    hero->sprite = handle();
    hero->anim = 0;
    hero->x = 100;
    hero->y = 47;
    hero->vx = vx;
    cActor::updateBoxes(hero);
    cActor* solid = actor(21, 2);
    solid->sprite = handle();
    solid->anim = 0;
    solid->x = IntArray::get(hero->collisionBox, 2) + 3;
    solid->y = 47;
    cActor::updateBoxes(solid);
    cActor::actAsSolid(solid, false, true);
    const int32_t gap = IntArray::get(solid->collisionBox, 0) - IntArray::get(hero->collisionBox, 2);
    EXPECT_EQ(gap, vx ? 0 : 1) << vx;  // flush when walking in, else one pixel clear
  }
}

TEST_F(ActorContactTest, TheAirborneStopAgainstEnemies) {
  // A wall tile right of the soldier blocks it behind when the hero comes
  // from the left.
  struct Case {
    const char* what;
    int32_t type, param8, heroAnim;
    bool wallBehind;
    int32_t heroLeft, heroRight;
    bool facingLeft;
    int32_t heroDx;
  };
  const Case cases[] = {
      {"a soldier in state 2", 85, 2, 5, false, 100, 120, false, -2},
      {"a soldier blocked behind", 85, 0, 5, true, 100, 120, false, -2},
      {"a heavy soldier blocked behind", 100, 0, 20, true, 100, 120, false, -2},
      {"a soldier with room behind", 85, 0, 5, false, 100, 120, false, 0},
      {"not airborne", 85, 2, 0, false, 100, 120, false, 0},
      {"not an enemy", 21, 2, 5, true, 100, 120, false, 0},
      {"facing away", 85, 2, 5, false, 100, 120, true, 0},
      {"from the right, facing left", 85, 2, 5, false, 138, 160, true, 2},
      {"apart", 85, 2, 5, false, 90, 110, false, 0},
  };
  for (const Case& c : cases) {
    setMap(20, 10, 0);
    if (c.wallBehind) setCell(2, 0, 20);
    place(hero, c.heroLeft, c.heroRight);
    hero->anim = c.heroAnim;
    hero->facing = c.facingLeft;
    hero->vx = 0;
    hero->ax = 5;
    cActor* enemy = actor(c.type, 2);
    place(enemy, 118, 140);
    enemy->params = ShortArray::newArray(10);
    ShortArray::set(enemy->params, 8, static_cast<int16_t>(c.param8));
    const int32_t hx = hero->x;
    // Without either flag only the stop acts.
    cActor::actAsSolid(enemy, false, false);
    EXPECT_EQ(hero->x - hx, c.heroDx) << c.what;
    EXPECT_EQ(hero->ax == 0, c.heroDx != 0) << c.what;
  }
}

TEST_F(ActorContactTest, TheEliteSoldierIsPushedAgainstAWallBehindTheHero) {
  struct Case {
    const char* what;
    int32_t wallLeft, wallRight, heroLeft, heroRight, heroVx;
    bool yield, block;
    int32_t heroDx, soldierDx;
  };
  const Case cases[] = {
      {"walking right, wall behind", 12, 0, 100, 120, 256, false, true, 0, 5},
      {"walking right, no wall", 11, 0, 100, 120, 256, false, true, -5, 0},
      {"walking left, wall behind", 0, 12, 160, 180, -256, false, true, 0, -5},
      {"standing right of it, wall behind", 0, 12, 160, 180, 0, false, true, 0, -6},
      {"standing left of it, wall behind", 12, 0, 100, 120, 0, false, true, 0, 6},
      {"standing left of it, no wall", 0, 12, 100, 120, 0, false, true, -6, 0},
  };
  for (const Case& c : cases) {
    cActor::wallScanLeft = c.wallLeft;
    cActor::wallScanRight = c.wallRight;
    place(hero, c.heroLeft, c.heroRight);
    hero->vx = c.heroVx;
    cActor* elite = actor(136, 2);
    place(elite, 115, 165);
    elite->params = ShortArray::newArray(10);
    const int32_t hx = hero->x, ex = elite->x;
    cActor::tileFeet = -7;  // the tiles round the hero are sampled first
    cActor::actAsSolid(elite, c.yield, c.block);
    EXPECT_NE(cActor::tileFeet, -7) << c.what;
    EXPECT_EQ(hero->x - hx, c.heroDx) << c.what;
    EXPECT_EQ(elite->x - ex, c.soldierDx) << c.what;
  }
}

TEST_F(ActorContactTest, BlockedBehind) {
  struct Case {
    const char* what;
    int32_t heroX, actorVx, wallColumn;
    bool arena;
    int32_t arenaLeft, arenaRight;
    bool blocked;
  };
  // The actor's box spans 140-150 (x 145), rows 0-47; with distance 0 the
  // probes are x 139 (column 2) and 151 (column 3).
  const Case cases[] = {
      {"hero right: probes the left", 300, 0, 2, false, 0, 0, true},
      {"hero right: a wall on the right does not count", 300, 0, 3, false, 0, 0, false},
      {"hero left: probes the right", 10, 0, 3, false, 0, 0, true},
      {"hero left: a wall on the left does not count", 10, 0, 2, false, 0, 0, false},
      {"hero at x, standing: probes the right", 145, 0, 3, false, 0, 0, true},
      {"hero at x, standing: not the left", 145, 0, 2, false, 0, 0, false},
      {"moving left probes the left", 10, -5, 2, false, 0, 0, true},
      {"the arena's left bound, hero right", 300, 0, -1, true, 130, 2000, true},
      {"the arena's left bound, hero left", 10, 0, -1, true, 130, 2000, false},
      {"the arena's left bound, moving left", 10, -5, -1, true, 130, 2000, true},
      {"the arena's right bound, hero left", 10, 0, -1, true, 0, 160, true},
      {"the arena's right bound, hero at x", 145, 0, -1, true, 0, 160, true},
      {"the arena's right bound, hero right", 300, 0, -1, true, 0, 160, false},
      {"the arena's right bound, moving right", 300, 5, -1, true, 0, 160, true},
      {"inside the arena", 300, 0, -1, true, 0, 2000, false},
  };
  for (const Case& c : cases) {
    setMap(20, 10, 0);
    if (c.wallColumn >= 0) setCell(c.wallColumn, 0, 11);
    cActor::arenaBoundsOn = c.arena;
    cActor::arenaLeft = c.arenaLeft;
    cActor::arenaRight = c.arenaRight;
    hero->x = c.heroX;
    cActor* a = actor(85, 2);
    place(a, 140, 150);
    a->vx = c.actorVx;
    EXPECT_EQ(cActor::isBlockedBehind(a, 0), c.blocked) << c.what;
  }
  // The distance moves the probe; a value of 10 there does not block.
  cActor::arenaBoundsOn = 0;
  setMap(20, 10, 0);
  setCell(1, 0, 11);
  hero->x = 300;
  cActor* a = actor(85, 2);
  place(a, 140, 150);
  EXPECT_FALSE(cActor::isBlockedBehind(a, 0));
  EXPECT_TRUE(cActor::isBlockedBehind(a, 50));
  setCell(1, 0, 10);
  EXPECT_FALSE(cActor::isBlockedBehind(a, 50));
}

TEST_F(ActorContactTest, BoxesFarOutSumAsJavasInts) {
  // A level record can put boxes anywhere: their centres wrap as the
  // game's ints do (the sanitizer builds stop on an overflow).
  cActor* solid = actor(85, 2);
  solid->collisionBox = newBox(2147483000, 0, 2147483600, 47);
  solid->x = 2147483300;
  hero->collisionBox = newBox(2147483100, 0, 2147483500, 47);
  hero->x = 2147483300;
  hero->vx = 256;
  cActor::actAsSolid(solid, false, true);
  EXPECT_EQ(Application::getPendingException(), nullptr);
}

TEST_F(ActorContactTest, ThePlatformsSidePush) {
  // The hero has the test sprite: its body spans x - 5 to x + 5 and follows
  // it. Platforms by their edges relative to the hero's x.
  struct Case {
    const char* what;
    int32_t heroX, platformLeft, platformRight;
    int32_t heroDx;
    bool recordsRight, recordsLeft;
  };
  const Case cases[] = {
      {"pushed right", 110, 90, 108, 4, true, false},
      {"pushed left", 110, 112, 140, -4, false, true},
      {"apart", 110, 130, 140, 0, false, false},
      {"a platform ending at 0 records nothing", 2, -40, 0, 4, false, false},
      {"a platform starting at 0 records nothing", -2, 0, 40, -4, false, false},
  };
  for (const Case& c : cases) {
    IntArray::set(cActor::heroSqueezeBounds, 0, -1000);
    IntArray::set(cActor::heroSqueezeBounds, 2, 0xFFFF);
    hero->sprite = handle();
    hero->anim = 0;
    hero->x = c.heroX;
    hero->y = 47;
    hero->vx = 40;
    cActor::updateBoxes(hero);
    cActor* platform = actor(47, 2);
    place(platform, c.platformLeft, c.platformRight);
    cActor::pushHeroOut(platform);
    EXPECT_EQ(hero->x - c.heroX, c.heroDx) << c.what;
    EXPECT_EQ(hero->vx == 0, c.heroDx != 0) << c.what;
    if (c.heroDx > 0) {
      EXPECT_EQ(IntArray::get(hero->collisionBox, 0), c.platformRight + 1) << c.what;
    }
    if (c.heroDx < 0) {
      EXPECT_EQ(IntArray::get(hero->collisionBox, 2), c.platformLeft - 1) << c.what;
    }
    EXPECT_EQ(IntArray::get(cActor::heroSqueezeBounds, 0), c.recordsRight ? c.platformRight : -1000)
        << c.what;
    EXPECT_EQ(IntArray::get(cActor::heroSqueezeBounds, 2), c.recordsLeft ? c.platformLeft : 0xFFFF)
        << c.what;
  }
  // A smaller right edge than the one recorded is not kept.
  IntArray::set(cActor::heroSqueezeBounds, 0, 500);
  hero->x = 110;
  cActor::updateBoxes(hero);
  cActor* platform = actor(47, 2);
  place(platform, 90, 108);
  cActor::pushHeroOut(platform);
  EXPECT_EQ(IntArray::get(cActor::heroSqueezeBounds, 0), 500);
}

TEST_F(ActorContactTest, TheHeroSnapsToAnAnchor) {
  // The anchor's box 100-140 x 50-90; the hero's 0-20 x 0-47 with x 10, y 47.
  cActor* anchor = actor(109, 4);
  anchor->collisionBox = newBox(100, 50, 140, 90);
  const struct {
    int32_t anchorAlign, heroAlign, x, y;
  } cases[] = {{0x44, 0x10, 120, 137}, {0x18, 0x12, 150, 97}, {0x12, 0x18, 90, 97},
               {0x8, 0x2, 150, 47},    {0x2, 0x8, 90, 47},    {0x12, 0x10, 100, 97}};
  for (const auto& c : cases) {
    place(hero, 0, 20);
    cActor::snapHeroToActor(anchor, 0, 0, c.anchorAlign, c.heroAlign);
    EXPECT_EQ(hero->x, c.x) << c.anchorAlign << " " << c.heroAlign;
    EXPECT_EQ(hero->y, c.y) << c.anchorAlign << " " << c.heroAlign;
  }
  // The flagged form: set, the solid yields; clear, the hero is blocked.
  for (bool flag : {true, false}) {
    place(hero, 100, 120);
    hero->vx = 0;
    cActor* solid = actor(21, 2);
    place(solid, 115, 165);
    const int32_t hx = hero->x, sx = solid->x;
    cActor::actAsSolidFlagged(solid, flag);
    EXPECT_EQ(hero->x - hx, flag ? 0 : -6) << flag;
    EXPECT_EQ(solid->x - sx, flag ? 5 : 0) << flag;
  }
}

}  // namespace
}  // namespace gametest
