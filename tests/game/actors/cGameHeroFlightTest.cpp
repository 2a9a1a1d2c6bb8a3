// The hero's jumps, flights and landings on small maps: the high jump's
// states and speeds, the jump directions from the keys and the run, the
// ceiling and the wall beside the head, the forward jump, the drop's drift,
// the landing snap, the roll landing, the fall damage by height and after
// the object fall 53, the landing states, the launch and the short hop.
#include "tests/support/game/HeroFlightTestSupport.h"

namespace gametest {
namespace {

class HeroAirTest : public FlightTest {
 protected:
  static constexpr int32_t kFloorRow = 20;
  static constexpr int32_t kFloorY = kFloorRow * T - 1;  // feet on the floor row

  void SetUp() override {
    FlightTest::SetUp();
    floorMap();
  }
  // 12 x 24 tiles, open above a floor of 20 from row 20 down.
  static void floorMap(const std::vector<std::vector<int32_t>>& cells = {}) {
    std::vector<std::vector<int32_t>> all;
    for (int32_t x = 0; x < 12; ++x)
      for (int32_t y = kFloorRow; y < 24; ++y) all.push_back({x, y, 20});
    all.insert(all.end(), cells.begin(), cells.end());
    setTileMap(12, 24, 0, all);
  }
  static constexpr int32_t kMiddle = 5 * T + 24;
};

TEST_F(HeroAirTest, StraightJumpRunsItsStates) {
  place(0, kMiddle, kFloorY);
  keys(0, GK_DIR_UP);
  const std::vector<std::string> c = calls([&] { cActor::startHeroJump(hero); });
  keys(0);
  EXPECT_EQ(hero->anim, 15);
  EXPECT_TRUE(has(c, "SoundPlayer::play 21 ")) << ::testing::PrintToString(c);
  EXPECT_EQ(int32_t{cActor::jumpStartY}, kFloorY);
  EXPECT_EQ(int32_t{cActor::jumpDirection}, 0);
  // The crouch plays out, then the take-off.
  while (hero->anim == 15) frame();
  EXPECT_EQ(hero->anim, 16);
  EXPECT_EQ(hero->vy, -12288);
  EXPECT_EQ(hero->ay, 4864);
  EXPECT_EQ(hero->vx, 0);
  EXPECT_EQ(hero->y, kFloorY - T);
  const std::vector<int32_t> seen = runUntil(0);
  EXPECT_EQ(seen, (std::vector<int32_t>{16, 17, 25, 18, 0}));
  EXPECT_EQ(hero->y, kFloorY);
  EXPECT_EQ(hero->x, kMiddle);
}

TEST_F(HeroAirTest, TopOfTheJumpFallsSteerably) {
  place(17, kMiddle, kFloorY - 14 * T);
  hero->vy = 0;
  const int32_t y = hero->y;
  while (hero->anim == 17) {
    frame();
    EXPECT_TRUE(hero->ay == 4864 || hero->anim == 25);
  }
  EXPECT_EQ(hero->anim, 25);
  EXPECT_EQ(hero->ay, 4864);
  EXPECT_GE(hero->y, y + 6);
  // The fall 25 steers with the keys while no direction is forced, and
  // remembers the jump keys.
  cActor::jumpDirection = 0;
  cActor::heroInput = 0;
  keys(GK_DIR_LEFT | GK_DIR_UP, GK_3);
  frame();
  EXPECT_EQ(hero->vx, -5120);
  EXPECT_TRUE(hero->facing);
  EXPECT_EQ(int32_t{cActor::heroInput}, GK_DIR_UP | GK_3);  // the jump keys, not the steering
  EXPECT_EQ(int32_t{cActor::heroInAir}, 1);
  EXPECT_EQ(int32_t{cActor::heroGrabAllowed}, 1);
  cActor::jumpDirection = 1;  // a forced direction wins over the keys
  frame();
  EXPECT_EQ(hero->vx, 5120);
  EXPECT_FALSE(hero->facing);
}

TEST_F(HeroAirTest, CeilingTurnsTheTakeOffIntoTheFall) {
  // A ceiling of 20 right over the head (the box is 120 high: rows 17-19).
  floorMap({{5, 16, 20}});
  place(15, kMiddle, kFloorY);
  hero->prevAnim = 1;  // from a run: takes off at once
  frame();
  EXPECT_EQ(hero->anim, 25);
  EXPECT_EQ(hero->vy, 0);
  EXPECT_EQ(hero->ay, 2304);
}

TEST_F(HeroAirTest, JumpDirections) {
  struct Case {
    const char* what;
    int32_t held, pressed;
    bool facingLeft, running;
    int32_t speed;
    int32_t direction, vxAtStart;  // after the start
    bool facingLeftAfter;
    int32_t vxTakeOff;
  };
  const Case cases[] = {
      {"up, standing", GK_DIR_UP, 0, false, false, 0, 0, 0, false, 0},
      {"'1' facing right", 0, GK_1, false, false, 0, 2, 0, true, -5120},
      {"'3' facing left", GK_3, 0, true, false, 0, 1, 0, false, 5120},
      {"up from a run to the right", GK_DIR_UP, 0, false, true, 6912, 1, 6912, false, 5120},
      {"up from a run to the left", GK_DIR_UP, 0, true, true, -6912, 2, -6912, true, -5120},
      {"'3' from a run to the left", GK_3, 0, true, true, -6912, 1, -6912, false, 5120},
      {"up, standing with a speed", GK_DIR_UP, 0, false, false, 3000, 1, 0, false, 5120},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    place(c.running ? 1 : 0, kMiddle, kFloorY, c.facingLeft);
    hero->vx = c.speed;
    keys(c.held, c.pressed);
    cActor::startHeroJump(hero);
    EXPECT_EQ(int32_t{cActor::jumpDirection}, c.direction);
    EXPECT_EQ(hero->facing, c.facingLeftAfter);
    EXPECT_EQ(hero->vx, c.vxAtStart);
    EXPECT_EQ(cGame::keysHeld & (c.held | c.pressed), 0);  // consumed
    EXPECT_EQ(cGame::keysPressed & (c.held | c.pressed), 0);
    keys(0);
    while (hero->anim == 15) frame();
    EXPECT_EQ(hero->anim, 16);
    EXPECT_EQ(hero->vx, c.vxTakeOff);
  }
}

TEST_F(HeroAirTest, TakeOffShiftsTowardTheJump) {
  place(0, kMiddle, kFloorY);
  keys(0, GK_3);
  cActor::startHeroJump(hero);
  keys(0);
  // In the crouch the hero already moves at the jump's speed.
  int32_t x = hero->x;
  while (hero->anim == 15) {
    x = hero->x;
    frame();
  }
  // The take-off frame: the physics step moved it by 20 (5120), then 20 more.
  EXPECT_EQ(hero->x, x + 20 + 20);
}

TEST_F(HeroAirTest, SolidTileBesideTheHeadStopsTheJumpSideways) {
  // The box top is in row 17 (y 959 - 120); the wall beside it at column 6.
  for (const bool right : {true, false}) {
    SCOPED_TRACE(right ? "to the right" : "to the left");
    floorMap({{right ? 6 : 4, 17, 20}});
    place(0, kMiddle, kFloorY, !right);
    keys(0, right ? GK_3 : GK_1);
    cActor::startHeroJump(hero);
    EXPECT_EQ(hero->vx, 0);
    EXPECT_EQ(int32_t{cActor::jumpDirection}, right ? 1 : 2);  // only a speed is dropped
  }
  // From a run the speed and the forced direction are dropped.
  floorMap({{6, 17, 20}});
  place(1, kMiddle, kFloorY);
  hero->vx = 6912;
  keys(GK_DIR_UP);
  cActor::startHeroJump(hero);
  EXPECT_EQ(hero->vx, 0);
  EXPECT_EQ(int32_t{cActor::jumpDirection}, 0);
  keys(0);
  while (hero->anim == 15) frame();
  EXPECT_EQ(hero->vx, 0);
}

TEST_F(HeroAirTest, ForwardJumpFallsAndLands) {
  // From a pillar of 4 tiles at column 2 out over the floor.
  floorMap({{2, 16, 20}, {2, 17, 20}, {2, 18, 20}, {2, 19, 20}});
  place(19, 2 * T + 24, 16 * T - 1);
  frame();
  EXPECT_EQ(hero->vx, 0);
  EXPECT_EQ(hero->vy, 0);
  while (hero->anim == 19) frame();
  ASSERT_EQ(hero->anim, 20);
  EXPECT_EQ(hero->vx, 3328);
  EXPECT_EQ(hero->vy, -5632);
  const std::vector<int32_t> seen = runUntil(0);
  EXPECT_EQ(seen, (std::vector<int32_t>{20, 23, 24, 26, 0}));
  EXPECT_EQ(hero->y, kFloorY);
  EXPECT_GT(hero->x, 3 * T);
  // Facing left it jumps to the left; the launch frame of 21 sets it again.
  place(21, 8 * T, kFloorY - 8 * T, true);
  frame();
  frame();
  EXPECT_EQ(hero->frame, 1);
  frame();
  EXPECT_EQ(hero->vx, -3328);
  EXPECT_EQ(hero->vy, -5632);
}

TEST_F(HeroAirTest, CrouchBeforeTheRailLaunchHandsOver) {
  place(19, kMiddle, kFloorY);
  hero->nextAnim = 54;
  while (hero->anim == 19) frame();
  EXPECT_EQ(hero->anim, 54);  // the rail launch
  EXPECT_EQ(hero->nextAnim, -1);
}

TEST_F(HeroAirTest, WallKickFlightDropsAndDrifts) {
  place(10, 8 * T, kFloorY - 16 * T, true);
  hero->vx = -5632;
  frame();
  frame();
  frame();  // the launch frame
  EXPECT_EQ(hero->vx, -5632);
  EXPECT_EQ(hero->vy, -3840);
  EXPECT_EQ(hero->ay, 2304);
  while (hero->anim == 10) frame();
  ASSERT_EQ(hero->anim, 7);
  // The drop: a backward push of 768 a frame until the speed turns, then
  // straight down under 6912.
  std::vector<int32_t> vx;
  for (int32_t i = 0; i < 12 && hero->anim == 7; ++i) {
    frame();
    if (hero->anim != 7) break;
    EXPECT_EQ(hero->ay, 6912);
    vx.push_back(hero->vx);
  }
  ASSERT_GE(vx.size(), 9u);
  for (size_t i = 1; i < vx.size(); ++i) {
    EXPECT_LE(vx[i], 0) << i;
    EXPECT_TRUE(vx[i] == vx[i - 1] + 768 || vx[i] == 0) << i << " " << vx[i - 1] << " " << vx[i];
  }
  EXPECT_EQ(vx.back(), 0);
}

TEST_F(HeroAirTest, DropDriftByFacing) {
  struct Case {
    bool facingLeft;
    int32_t vx, ax, vxAfter;
  };
  for (const Case& c : {Case{true, -2000, 768, -2000}, Case{false, 2000, -768, 2000},
                        Case{true, 100, 0, 0}, Case{false, -100, 0, 0}}) {
    place(7, kMiddle, kFloorY - 6 * T, c.facingLeft);
    cActor::resolveTileCollision(hero, false);
    hero->vx = c.vx;
    cGame::updateHeroAirState(hero);
    EXPECT_EQ(hero->ax, c.ax) << c.vx;
    EXPECT_EQ(hero->vx, c.vxAfter) << c.vx;
    EXPECT_EQ(hero->ay, 6912);
  }
}

TEST_F(HeroAirTest, LandingSnapsToTheTileTop) {
  struct Case {
    const char* what;
    int32_t feetY;
    bool step;  // a solid tile in row 19 under the hero
    int32_t y;
  };
  const Case cases[] = {
      {"feet on the floor", kFloorY, false, kFloorY},
      {"feet sunk into the floor", kFloorY + 5, false, kFloorY},
      {"feet above the floor: the solid tile is the lower one (+48)", kFloorY - 10, false, kFloorY},
      {"the same over a step", kFloorY - T - 40, true, kFloorY - T},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    floorMap(c.step ? std::vector<std::vector<int32_t>>{{5, 19, 20}} : std::vector<std::vector<int32_t>>{});
    place(24, kMiddle, c.feetY);
    hero->vy = 3000;
    cActor::fallStartY = c.feetY;
    cActor::sampleTiles(hero);
    cGame::landHero(hero, false);
    EXPECT_EQ(hero->y, c.y);
    EXPECT_EQ(hero->vy, 0);
    EXPECT_EQ(hero->anim, 26);
  }
}

TEST_F(HeroAirTest, RollLandingAfterLongFastFalls) {
  struct Case {
    const char* what;
    int32_t anim, tiles, vx;
    bool facingLeft;
    int32_t landed, counter;
  };
  const Case cases[] = {
      {"6 tiles forward at 3328", 24, 6, 3328, false, 13, 2},
      {"6 tiles forward to the left", 24, 6, -3400, true, 13, 2},
      {"6 tiles backward", 24, 6, -3328, false, 26, 0},
      {"6 tiles facing left, moving right", 24, 6, 3328, true, 26, 0},
      {"6 tiles too slow", 24, 6, 3327, false, 26, 0},
      {"5 tiles forward", 24, 5, 4000, false, 26, 0},
      {"6 tiles from the high jump, backward", 25, 6, -4000, false, 18, 0},
      {"6 tiles from the high jump, forward", 25, 6, 5120, false, 13, 2},
      {"the grab-point flight rolls once", 52, 2, 0, false, 13, 0},
      {"the grab-point flight after 6 tiles", 52, 6, 0, false, 13, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    place(c.anim, kMiddle, kFloorY - 10, c.facingLeft);
    hero->stateCounter = 0;
    hero->vx = c.vx;
    hero->vy = 4000;
    cActor::fallStartY = kFloorY - c.tiles * T;
    cActor::sampleTiles(hero);
    const std::vector<std::string> s = calls([&] { cGame::landHero(hero, false); });
    EXPECT_EQ(hero->anim, c.landed);
    EXPECT_EQ(hero->stateCounter, c.counter);
    EXPECT_EQ(hero->vx, 0);
    EXPECT_EQ(has(s, "SoundPlayer::play 29 "), c.landed == 13);
  }
}

TEST_F(HeroAirTest, FallDamageByHeight) {
  struct Case {
    int32_t tiles, anim, before;
    bool skip, crush;
  };
  for (const Case& c : {Case{15, 24, 0, false, false}, Case{16, 24, 0, false, true},
                        Case{20, 26 - 2, 0, true, false}, Case{1, 24, 53, false, true},
                        Case{1, 24, 53, true, true}, Case{16, 23, 0, false, true}}) {
    SCOPED_TRACE(std::to_string(c.tiles) + " tiles from " + std::to_string(c.anim));
    place(c.anim, kMiddle, kFloorY - 10);
    hero->prevAnim = c.before;
    cActor::fallStartY = kFloorY - c.tiles * T;
    cGame::heroMaxHealth = 76;
    hero->health = 76;
    cActor::sampleTiles(hero);
    cGame::landHero(hero, c.skip);
    // The crush takes the whole health: the hero dies (186).
    EXPECT_EQ(hero->health, c.crush ? 0 : 76);
    EXPECT_EQ(hero->anim == 186, c.crush);
  }
}

TEST_F(HeroAirTest, LongFallsByFlight) {
  // A fall from rest in 24 through the whole height: the cap keeps vy at
  // 7680; 15 tiles lives, 16 dies.
  for (const int32_t tiles : {15, 16}) {
    SCOPED_TRACE(tiles);
    place(24, kMiddle, kFloorY - tiles * T);
    cActor::fallStartY = hero->y;
    cGame::heroMaxHealth = 76;
    hero->health = 76;
    hero->ay = 2304;
    for (int32_t i = 0; i < 80 && hero->anim == 24; ++i) {
      frame();
      EXPECT_LE(hero->vy, 7680);
    }
    EXPECT_EQ(hero->anim, tiles == 16 ? 186 : 26);
    EXPECT_EQ(hero->health, tiles == 16 ? 0 : 76);
    EXPECT_EQ(hero->y, kFloorY);
  }
}

TEST_F(HeroAirTest, LandingStates) {
  // 26: the keys hand over to the ground control; otherwise it plays out
  // into standing, or crouching under a low ceiling.
  place(26, kMiddle, kFloorY);
  hero->vx = 500;
  hero->child = actor(7, 9);
  keys(GK_DIR_RIGHT);
  frame();
  EXPECT_EQ(hero->anim, 1);  // the ground control starts the walk
  EXPECT_EQ(hero->child, nullptr);
  EXPECT_EQ(int32_t{cActor::heroJumpAllowed}, 1);
  EXPECT_EQ(int32_t{cActor::heroGrabAllowed}, 0);
  keys(0);
  place(26, kMiddle, kFloorY);
  cActor::strobeActive = 1;
  cGame::letterboxTarget = 100;
  EXPECT_EQ(runUntil(0, 10), (std::vector<int32_t>{26, 0}));
  EXPECT_EQ(int32_t{cActor::strobeActive}, 0);
  EXPECT_EQ(int32_t{cGame::letterboxTarget}, 0);

  floorMap({{5, 17, 20}});  // the head tile is solid
  place(18, kMiddle, kFloorY);
  frame();
  EXPECT_EQ(int32_t{cActor::heroGrabAllowed}, 1);
  EXPECT_EQ(runUntil(12, 10), (std::vector<int32_t>{18, 12}));

  // On a beam no jump is allowed.
  floorMap({{5, kFloorRow, 34}});
  place(26, kMiddle, kFloorY);
  frame();
  EXPECT_EQ(int32_t{cActor::heroJumpAllowed}, 0);
}

TEST_F(HeroAirTest, LaunchAndShortHop) {
  place(108, kMiddle, kFloorY - 4 * T);
  hero->vx = 700;
  hero->vy = -900;
  frame();
  EXPECT_EQ(hero->vx, 0);
  EXPECT_EQ(hero->vy, 0);
  int32_t y = hero->y;
  while (hero->anim == 108) {
    y = hero->y;
    frame();
  }
  EXPECT_EQ(hero->anim, 109);
  EXPECT_EQ(hero->y, y - 46);
  EXPECT_EQ(hero->vx, 0);
  EXPECT_EQ(hero->vy, 0);
  frame();
  EXPECT_EQ(hero->ay, 1536);

  place(154, kMiddle, kFloorY - 4 * T);
  hero->vy = -3000;
  EXPECT_EQ(runUntil(24, 40), (std::vector<int32_t>{154, 155, 24}));
  EXPECT_GE(hero->vy, 0);
}

TEST_F(HeroAirTest, DiveLeadsTheCamera) {
  for (const bool left : {true, false}) {
    place(22, 6 * T, kFloorY - 8 * T, left);
    cGame::updateHeroAirState(hero);
    EXPECT_EQ(int32_t{cGame::focusOverrideX}, hero->x - (left ? 700 : 100));
    EXPECT_EQ(int32_t{cGame::focusOverrideY}, hero->y - 240);
  }
}

TEST_F(HeroAirTest, BackKeyInAFallLooksForALedgeBehind) {
  for (const int32_t anim : {23, 24}) {
    place(anim, kMiddle, kFloorY - 6 * T, false);
    cActor::resolveTileCollision(hero, false);
    keys(0, GK_DIR_LEFT);
    cGame::updateHeroAirState(hero);
    // Turned round for the search, which finds nothing here: turned back.
    EXPECT_FALSE(hero->facing) << anim;
    EXPECT_EQ(hero->anim, anim);
    EXPECT_EQ(int32_t{cActor::heroGrabAllowed}, 1) << anim;
    // With a block behind the hero the search catches it.
    floorMap({{4, 11, 19}});
    place(anim, kMiddle, 12 * T + 40, false);
    cActor::resolveTileCollision(hero, false);
    keys(0, GK_DIR_LEFT);
    cGame::updateHeroAirState(hero);
    EXPECT_EQ(hero->anim, 27) << anim;
    EXPECT_TRUE(hero->facing) << anim;
    EXPECT_EQ(hero->x, 5 * T) << anim;
    EXPECT_EQ(int32_t{cActor::heroGrabAllowed}, 0) << anim;
    // The forward key asks for nothing.
    place(anim, kMiddle, 12 * T + 40, false);
    cActor::resolveTileCollision(hero, false);
    keys(GK_DIR_RIGHT);
    cGame::updateHeroAirState(hero);
    EXPECT_EQ(hero->anim, anim);
    floorMap();
  }
}

TEST_F(HeroAirTest, RisingStatesMeetTheCeiling) {
  // 16 with a ceiling of 20 at the head: the fall 25; 20 with one: 24.
  for (const int32_t anim : {16, 20}) {
    floorMap({{5, 10, 20}});
    place(anim, kMiddle, 11 * T + kBoxH + 10);
    hero->vy = -3000;
    cActor::resolveTileCollision(hero, false);
    cActor::tileHead = 20;
    cGame::updateHeroAirState(hero);
    EXPECT_EQ(hero->anim, anim == 16 ? 25 : 24);
    EXPECT_EQ(hero->vy, 0);
  }
}

TEST_F(HeroAirTest, OtherAnimationsAreNotHandled) {
  for (const int32_t anim : {0, 1, 4, 6, 9, 11, 13, 27, 54, 186}) {
    place(anim, kMiddle, kFloorY);
    EXPECT_EQ(cGame::updateHeroAirState(hero), 0) << anim;
  }
  for (const int32_t anim : {5, 7, 8, 10, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 37, 52,
                             108, 109, 154, 155, 196}) {
    place(anim, kMiddle, kFloorY - 6 * T);
    EXPECT_EQ(cGame::updateHeroAirState(hero), 1) << anim;
  }
}

}  // namespace
}  // namespace gametest
