// The camera zone (type 32) by mode: the bounds zone's edges and the hero
// in it (a box without width counts by its position), the camera offset and
// the actor it requires, the arena's lock with the view inside and its
// release once its enemies are down (not during a cut-scene), and the zone
// that does nothing (hidden, a dead hero, another mode).
#include "game/harness/CameraReads.h"
#include "tests/support/game/ActorTestSupport.h"
#include "tests/support/game/CutsceneTestSupport.h"
#include "tests/support/game/PlatformTestSupport.h"

namespace gametest {
namespace {

// The zones' box is {350, 300, 450, 360} unless a case moves it.
constexpr int32_t kZoneX = 350, kZoneY = 300, kZoneW = 100, kZoneH = 60;

// A zone's parameters 7 and on.
struct Z {
  // The defaults give a mode 0 zone with no edge bits, which leaves the camera bounds alone, so a
  // test names only the fields it is about. The meaning of required depends on the mode: in mode
  // 1, -1 asks for no actor, while in mode 6, 0 watches the enemies standing in the zone.
  int32_t dx = 0, dy = 0, w = kZoneW, h = kZoneH, mode = 0, edges = 0, offX = 0, offY = 0,
          required = -1;
};

// The tests call cActor::updateCameraZone directly, so one call is one step of the zone and
// nothing else moves the hero, the view or the bounds in between.
class CameraZoneTest : public PlatformContactTestBase {
 protected:
  // The arena lock and the cut-scene data are static state shared by the tests, so they are set
  // afresh here. The scene loaded is the one the arena tests run to hold a release back.
  void SetUp() override {
    PlatformContactTestBase::SetUp();
    cGame::cutsceneFreeze = 0;
    cGame::loadCutscenes(byteArrayOf(sceneBytes("scene 5\n  track camera\n    key 0: to 0 0\n"
                                                 "    key 30: to 100 0\n")));
    cActor::arenaBoundsOn = 0;
    cActor::arenaLeft = cActor::arenaRight = 0;
  }

  // The position of each value is its parameter number: dx is 7, mode 11, edges 12 and required
  // 15. The zone is also listed, because its removal from the list is how the arena tests see that
  // it has finished.
  static cActor* zone(int32_t id, const Z& z, int32_t x = kZoneX, int32_t y = kZoneY) {
    const std::vector<int32_t> values = {cActor::CAMERA_ZONE, id,     x,      y,     0,      0,
                                         0,                   z.dx,   z.dy,   z.w,   z.h,    z.mode,
                                         z.edges,             z.offX, z.offY, z.required};
    cActor* a = actorFromParams(values);
    cGame::addActor(a);
    return a;
  }
  static void setBounds(int32_t minX, int32_t minY, int32_t maxX, int32_t maxY) {
    cGame::cameraMinX = minX;
    cGame::cameraMinY = minY;
    cGame::cameraMaxX = maxX;
    cGame::cameraMaxY = maxY;
  }
  // The harness's reads (CameraReads.h).
  static std::vector<int32_t> bounds() {
    const harness::CameraBounds b = harness::cameraBounds();
    return {b.minX, b.minY, b.maxX, b.maxY};
  }
  // Top and bottom stay at 0 and 480, the height of the arena zones below, so only the horizontal
  // position decides whether the view is inside.
  static void setView(int32_t left, int32_t right) {
    IntArray* v = cGame::viewRect;
    IntArray::set(v, 0, left);
    IntArray::set(v, 1, 0);
    IntArray::set(v, 2, right);
    IntArray::set(v, 3, 480);
  }
  // The five values are in the order of requestCamera's arguments, position first and priority
  // last.
  static std::vector<int32_t> request() {
    std::vector<int32_t> r;
    for (int32_t i = 0; i < 5; ++i) r.push_back(IntArray::get(cGame::cameraRequest, i));
    return r;
  }
  static std::vector<int32_t> arena() {
    const harness::ArenaBounds a = harness::arenaBounds();
    return {a.on ? 1 : 0, a.left, a.right};
  }
  // A listed weak soldier standing at (x, y); hidden counts as dead.
  static cActor* soldier(int32_t id, int32_t x, int32_t y, bool down = false) {
    cActor* s = listedActor(id, cActor::WEAK_SOLDIER, down ? cActor::kFlagHidden : 0);
    cActor::setPosition(s, x, y);
    return s;
  }
};

TEST_F(CameraZoneTest, ABoundsZoneCopiesTheEdgesOfItsBitsWhileTheHeroIsInIt) {
  struct Case {
    const char* what;
    int32_t edges, heroX, heroY;
    bool zeroWidth;
    std::vector<int32_t> want;  // minX, minY, maxX, maxY
  };
  const std::vector<int32_t> before = {0, 0, 6000, 480};
  // The zone's right edge is 450. A hero at 455 has his position outside but his box still
  // overlaps, which is enough; at 480 the box is clear of the zone too.
  const Case cases[] = {
      {"bit 1: the left edge", 1, 400, 340, false, {350, 0, 6000, 480}},
      {"bit 2: the top edge", 2, 400, 340, false, {0, 300, 6000, 480}},
      {"bit 4: the right edge", 4, 400, 340, false, {0, 0, 450, 480}},
      {"bit 8: the bottom edge", 8, 400, 340, false, {0, 0, 6000, 360}},
      {"all four", 15, 400, 340, false, {350, 300, 450, 360}},
      {"no bits", 0, 400, 340, false, before},
      {"the hero's box only grazes the zone's corner", 15, 455, 340, false, {350, 300, 450, 360}},
      {"the hero beside the zone", 15, 480, 340, false, before},
      // Feet at 383 (below the zone), the box 343-383 reaches into it.
      {"the hero's box reaches in from below", 15, 400, 383, false, {350, 300, 450, 360}},
      {"a box without width counts by the position: outside", 15, 400, 383, true, before},
      {"a box without width counts by the position: inside", 15, 400, 340, true, {350, 300, 450, 360}},
  };
  for (const Case& c : cases) {
    cActor* z = zone(7, {.edges = c.edges});
    place(c.heroX, c.heroY);
    // Both vertical edges of the box are put at the hero's x. At y 383 the box would still overlap
    // the zone, whose bottom is 360, so an unchanged result shows that the position was tested
    // instead.
    if (c.zeroWidth) {
      IntArray::set(hero->collisionBox, 0, c.heroX);
      IntArray::set(hero->collisionBox, 2, c.heroX);
    }
    // Set again for each case, since the zone writes into these shared bounds and does not restore
    // them when the hero leaves.
    setBounds(0, 0, 6000, 480);
    cActor::updateCameraZone(z);
    EXPECT_EQ(bounds(), c.want) << c.what;
    // The hero leaves: the zone leaves the bounds as they are.
    place(1000, 383);
    cActor::updateCameraZone(z);
    EXPECT_EQ(bounds(), c.want) << c.what << ", after leaving";
    EXPECT_TRUE(listedNow(z)) << c.what;
    cGame::removeActor(z);
  }
}

TEST_F(CameraZoneTest, NothingWhileTheZoneIsHiddenOrTheHeroDeadOrInAnotherMode) {
  struct Case {
    const char* what;
    int32_t mode, zoneFlags, heroAnim;
  };
  const Case cases[] = {
      {"a hidden zone", 0, cActor::kFlagHidden, 0},
      {"a dead hero (186)", 0, 0, 186},
      {"mode 2 does nothing", 2, 0, 0},
      {"mode 7 does nothing", 7, 0, 0},
  };
  for (const Case& c : cases) {
    // The edge bits and the offset are both filled in and the hero stands inside the box, so a
    // zone that acted in either way would show in the bounds or in the request.
    cActor* z = zone(7, {.mode = c.mode, .edges = 15, .offX = 5, .offY = 6, .required = -1});
    z->flags |= c.zoneFlags;
    place(400, 340, c.heroAnim);
    setBounds(0, 0, 6000, 480);
    cGame::resetCameraRequest();
    // Taken after the reset and compared later, so the test does not depend on what values a reset
    // request holds.
    const std::vector<int32_t> req = request();
    cActor::updateCameraZone(z);
    EXPECT_EQ(bounds(), (std::vector<int32_t>{0, 0, 6000, 480})) << c.what;
    EXPECT_EQ(request(), req) << c.what;
    cGame::removeActor(z);
  }
}

TEST_F(CameraZoneTest, AnOffsetZoneMovesTheRequestedPointWhileItsActorExists) {
  struct Case {
    const char* what;
    int32_t required;
    bool listRequired;
    int32_t heroX;
    bool moves;
  };
  const Case cases[] = {
      {"no actor required (-1)", -1, false, 400, true},
      {"the required actor exists", 40, true, 400, true},
      {"the required actor is missing", 40, false, 400, false},
      {"the hero outside the zone", -1, false, 700, false},
  };
  for (const Case& c : cases) {
    cActor* z = zone(7, {.mode = 1, .offX = -120, .offY = -300, .required = c.required});
    cActor* required = c.listRequired ? listedActor(40, 39) : nullptr;
    place(c.heroX, 340);
    cGame::resetCameraRequest();
    // The zone changes a request already made. The new point is the hero's position plus the
    // offset, not the old point plus it: 400 - 120 = 280 and 340 - 300 = 40 replace 11 and 22,
    // while the last three values are kept.
    cGame::requestCamera(11, 22, 25, CAM_FOLLOW, CAM_PRIORITY_HERO);
    cActor::updateCameraZone(z);
    const std::vector<int32_t> want = c.moves
                                          ? std::vector<int32_t>{c.heroX - 120, 40, 25, CAM_FOLLOW, CAM_PRIORITY_HERO}
                                          : std::vector<int32_t>{11, 22, 25, CAM_FOLLOW, CAM_PRIORITY_HERO};
    EXPECT_EQ(request(), want) << c.what;
    cGame::removeActor(z);
    if (required) cGame::removeActor(required);
  }
}

TEST_F(CameraZoneTest, AnArenaLocksWithTheViewInsideAndOpensWhenItsEnemiesAreDown) {
  // The arena {0, 0, 1200, 480}; the view is 800 wide.
  struct Case {
    const char* what;
    // With 0, an enemy standing inside the zone holds it. Another value is the id of the one actor
    // that counts, wherever it is: 41 holds the arena from x 2000, and once it is down soldier 40
    // inside no longer matters. An id not in the list, such as 99, counts as down.
    int32_t watched;      // parameter 15
    // 200 gives a view of 200-1000, inside the arena; 600 gives 600-1400, past its right edge at
    // 1200; 1300 lies wholly beyond it.
    int32_t viewLeft;     // the view's left edge
    bool soldierIn, soldierDown, otherDown, scene;
    std::vector<int32_t> arenaAfter;
    bool zoneStays;
  };
  // Locking and opening can happen in the same update, so {0, 0, 0} alone does not tell a zone
  // that never locked from one that opened at once. Whether the zone stays in the list separates
  // the two.
  const Case cases[] = {
      {"the view inside, an enemy stands in it", 0, 200, true, false, false, false, {1, 0, 1200}, true},
      {"the view inside, its enemy already down: open at once", 0, 200, true, true, false, false,
       {0, 0, 0}, false},
      {"the view reaching past the right edge: no lock, the enemy holds it", 0, 600, true, false, false,
       false, {0, 0, 0}, true},
      {"the view reaching past, no enemy: gone", 0, 600, false, false, false, false, {0, 0, 0}, false},
      {"the view away from the zone: nothing", 0, 1300, false, false, false, false, {0, 0, 0}, true},
      {"an enemy outside the zone does not hold it", 0, 200, false, false, false, false, {0, 0, 0}, false},
      {"during a cut-scene: locked, not opened", 0, 200, false, false, false, true, {1, 0, 1200}, true},
      {"the watched actor stands", 41, 200, false, false, false, false, {1, 0, 1200}, true},
      {"the watched actor is down, another enemy stands in the zone", 41, 200, true, false, true, false,
       {0, 0, 0}, false},
      {"the watched actor is missing", 99, 200, true, false, false, false, {0, 0, 0}, false},
  };
  for (const Case& c : cases) {
    cActor* z = zone(7, {.w = 1200, .h = 480, .mode = 6, .required = c.watched}, 0, 0);
    // At 1500 the soldier is beyond the right edge, so he does not hold the arena even though he
    // is alive.
    cActor* inside = soldier(40, c.soldierIn ? 700 : 1500, 383, c.soldierDown);
    cActor* other = soldier(41, 2000, 383, c.otherDown);
    place(400, 383);
    setView(c.viewLeft, c.viewLeft + 800);
    if (c.scene) cGame::startCutscene(0, false, false);
    cActor::updateCameraZone(z);
    EXPECT_EQ(arena(), c.arenaAfter) << c.what;
    EXPECT_EQ(listedNow(z), c.zoneStays) << c.what;
    // A scene left running would hold back the release in the next case, and a case that ends
    // locked would leave its bounds behind, so both are cleared before the actors go.
    cGame::endAllCutscenes();
    cActor::arenaBoundsOn = 0;
    cActor::arenaLeft = cActor::arenaRight = 0;
    cGame::removeActor(z);
    cGame::removeActor(inside);
    cGame::removeActor(other);
  }
}

// One zone is followed through its whole life: locked with two enemies, still locked with one,
// held by the cut-scene with none, then opened.
TEST_F(CameraZoneTest, TheArenaOpensOnTheFirstFrameItsLastEnemyIsDown) {
  cActor* z = zone(7, {.w = 1200, .h = 480, .mode = 6, .required = 0}, 0, 0);
  cActor* a = soldier(40, 500, 383);
  cActor* b = soldier(42, 900, 383);
  place(400, 383);
  setView(100, 900);
  cActor::updateCameraZone(z);
  EXPECT_EQ(arena(), (std::vector<int32_t>{1, 0, 1200}));
  a->flags |= cActor::kFlagHidden;
  cActor::updateCameraZone(z);
  EXPECT_EQ(arena(), (std::vector<int32_t>{1, 0, 1200}));
  // A cut-scene holds the release back until it ends.
  b->flags |= cActor::kFlagHidden;
  cGame::startCutscene(0, false, false);
  cActor::updateCameraZone(z);
  EXPECT_TRUE(listedNow(z));
  cGame::endAllCutscenes();
  // The release is done by the zone's own update, so it needs this further call after the scene
  // has ended. That call clears the lock with both its edges and takes the zone off the list.
  cActor::updateCameraZone(z);
  EXPECT_EQ(arena(), (std::vector<int32_t>{0, 0, 0}));
  EXPECT_FALSE(listedNow(z));
}

}  // namespace
}  // namespace gametest
