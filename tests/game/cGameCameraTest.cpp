// The camera: the request that wins a frame, the follow, snap and hold
// modes, the camera and level bounds, the shake, the snap of the set-up,
// debug freeze and auto-scroll levels. The statics are set in the game's
// context between frames and the update is called directly.
#include <vector>

#include "game/actors/cActor.h"
#include "tests/support/game/GameTestSupport.h"

namespace gametest {
namespace {

using CameraTest = GameTest;

// The view is 800 x 480, so on this level the camera's largest position is 3200, 1520.
constexpr int32_t kLevelW = 4000, kLevelH = 2000;

// Copies the pending request in slot order: x, y, speed, mode, priority.
std::vector<int32_t> request() {
  std::vector<int32_t> r;
  for (int32_t i = 0; i < 5; ++i) r.push_back(IntArray::get(cGame::cameraRequest, i));
  return r;
}
// Copies the view rectangle as left, top, right, bottom, in level pixels.
std::vector<int32_t> view() {
  std::vector<int32_t> v;
  for (int32_t i = 0; i < 4; ++i) v.push_back(IntArray::get(cGame::viewRect, i));
  return v;
}

// An ordinary level of kLevelW x kLevelH with the camera bounds on the
// whole level (as the hero's focus sets them), the camera at (x, y).
void ordinaryLevel(int32_t x = 0, int32_t y = 0) {
  // Level 0 takes the ordinary camera path; level 2, used further down, scrolls by itself and
  // ignores requests.
  cGame::level = 0;
  cGame::levelWidth = kLevelW;
  cGame::levelHeight = kLevelH;
  cGame::cameraMinX = 0;
  cGame::cameraMaxX = kLevelW;
  cGame::cameraMinY = 0;
  cGame::cameraMaxY = kLevelH;
  cGame::cameraX = x;
  cGame::cameraY = y;
  // Slow frames, shake and freeze are statics that outlast a case, so they are cleared here. A
  // test that needs one of them sets it after this call.
  cGame::cameraSlowYFrames = 0;
  cGame::shakeAmplitude = 0;
  cGame::shakeContinuous = false;
  cGame::debugFreeze = false;
  // Must come after the camera's position is set: the reset request copies that position, which is
  // why a frame without any request stays where it is.
  cGame::resetCameraRequest();
}

// Makes a bare actor and installs it as the player, the actor that the set-up and the debug freeze
// centre on. A true facing means left.
cActor* hero(int32_t x, int32_t y, bool facingLeft) {
  cActor* a = newObject<cActor>();
  a->id = 1;
  a->type = 0;
  a->x = x;
  a->y = y;
  a->facing = facingLeft;
  cGame::player = a;
  return a;
}

TEST_F(CameraTest, TheHighestPriorityWinsAndTheLaterOfEqualOnes) {
  struct Req {
    int32_t x, priority;
  };
  struct Case {
    const char* what;
    std::vector<Req> requests;
    int32_t x, priority;
  } cases[] = {
      {"none: the reset request holds the camera", {}, 300, 0},
      {"a hero request replaces the reset one", {{10, 0}}, 10, 0},
      {"equal priority: the later wins", {{10, 1}, {20, 1}}, 20, 1},
      {"a lower one after a higher is ignored", {{10, 1}, {20, 0}}, 10, 1},
      {"a higher one after a lower wins", {{10, 0}, {20, 1}}, 20, 1},
  };
  for (const Case& c : cases) {
    ordinaryLevel(300, 40);
    // Only x and the priority differ between requests, so x tells which one was kept. A new
    // request replaces the stored one when its priority is equal or higher.
    for (const Req& r : c.requests) cGame::requestCamera(r.x, 7, 25, CAM_SNAP, r.priority);
    EXPECT_EQ(request()[0], c.x) << c.what;
    EXPECT_EQ(request()[4], c.priority) << c.what;
  }
  // The update ends with the reset request: the camera's place, speed 0,
  // follow, the hero's priority.
  ordinaryLevel(300, 40);
  cGame::requestCamera(1000, 500, 25, CAM_SNAP, CAM_PRIORITY_ACTOR);
  cGame::updateCamera(CAM_UPDATE_FRAME);
  EXPECT_EQ(request(), (std::vector<int32_t>{1000, 500, 0, CAM_FOLLOW, CAM_PRIORITY_HERO}));
  // The right and bottom edges are the camera plus 800 and 480.
  EXPECT_EQ(view(), (std::vector<int32_t>{1000, 500, 1800, 980}));
  // The horizontal anchor is the middle of the view: 1000 + 400.
  EXPECT_EQ(int32_t{cGame::viewAnchorX}, 1400);
  EXPECT_EQ(int32_t{cGame::viewAnchorY}, 746);
}

// The x step is half the gap, cut to the request's speed: from 1000 to 1600 the half is 300, so a
// speed of 25 gives 1025. The y step ignores that speed and has its own limit of 50, or 7 while
// slow frames remain. Both limits hold in either direction.
TEST_F(CameraTest, FollowHalvesTheGapWithinTheSpeedAndTheVerticalLimit) {
  struct Case {
    const char* what;
    int32_t fromX, fromY, toX, toY, speed, slowFrames;
    int32_t x, y, stepX, stepY, slowAfter;
  } cases[] = {
      {"half the gap", 1000, 500, 1100, 540, 100, 0, 1050, 520, 50, 20, 0},
      {"the speed limits x", 1000, 500, 1600, 500, 25, 0, 1025, 500, 25, 0, 0},
      {"leftward too", 1000, 500, 400, 500, 25, 0, 975, 500, -25, 0, 0},
      {"halves truncate toward zero", 1000, 500, 997, 503, 25, 0, 999, 501, -1, 1, 0},
      {"speed 0: no horizontal move, y still eases", 1000, 500, 1400, 600, 0, 0, 1000, 550, 0, 50,
       0},
      {"y is limited to 50", 1000, 500, 1000, 1300, 25, 0, 1000, 550, 0, 50, 0},
      {"and to 7 while slowed, counting it down", 1000, 500, 1000, 1300, 25, 3, 1000, 507, 0, 7, 2},
      {"upward limited the same way", 1000, 500, 1000, 0, 25, 1, 1000, 493, 0, -7, 0},
  };
  for (const Case& c : cases) {
    ordinaryLevel(c.fromX, c.fromY);
    // Set after ordinaryLevel, which clears the counter. Each update uses up one slow frame, so 3
    // becomes 2.
    cGame::cameraSlowYFrames = c.slowFrames;
    cGame::requestCamera(c.toX, c.toY, c.speed, CAM_FOLLOW, CAM_PRIORITY_HERO);
    cGame::updateCamera(CAM_UPDATE_FRAME);
    EXPECT_EQ(int32_t{cGame::cameraX}, c.x) << c.what;
    EXPECT_EQ(int32_t{cGame::cameraY}, c.y) << c.what;
    EXPECT_EQ(int32_t{cGame::cameraStepX}, c.stepX) << c.what;
    EXPECT_EQ(int32_t{cGame::cameraStepY}, c.stepY) << c.what;
    EXPECT_EQ(int32_t{cGame::cameraSlowYFrames}, c.slowAfter) << c.what;
  }
}

// The right and bottom limits are the bound less the view's size: a maximum x of 2000 stops the
// camera at 1200, and a maximum y of 1000 at 520. The level's own edges are applied afterwards, so
// bounds of -500 still end at 0. For a level 600 wide the right edge wins over the left one: 600 -
// 800 = -200.
TEST_F(CameraTest, SnapJumpsHoldStaysAndTheBoundsComeBeforeTheLevel) {
  struct Case {
    const char* what;
    int32_t mode, toX, toY;
    int32_t minX, maxX, minY, maxY;  // camera bounds
    int32_t levelW;
    int32_t x, y;
  } cases[] = {
      {"snap", CAM_SNAP, 1234, 567, 0, kLevelW, 0, kLevelH, kLevelW, 1234, 567},
      {"hold", CAM_HOLD, 1234, 567, 0, kLevelW, 0, kLevelH, kLevelW, 1000, 500},
      {"an unknown mode holds", 7, 1234, 567, 0, kLevelW, 0, kLevelH, kLevelW, 1000, 500},
      {"camera bounds on the left and top", CAM_SNAP, 100, 50, 400, kLevelW, 300, kLevelH,
       kLevelW, 400, 300},
      {"camera bounds on the right and bottom", CAM_SNAP, 3000, 1500, 0, 2000, 0, 1000, kLevelW,
       1200, 520},
      {"the level after the camera bounds", CAM_SNAP, -300, -90, -500, 9000, -500, 9000, kLevelW,
       0, 0},
      {"the level's right edge past wide bounds", CAM_SNAP, 3900, 1900, -500, 9000, -500, 9000,
       kLevelW, 3200, 1520},
      {"a level narrower than the screen: a negative camera", CAM_SNAP, 50, 0, 0, kLevelW, 0,
       kLevelH, 600, -200, 0},
  };
  for (const Case& c : cases) {
    ordinaryLevel(1000, 500);
    cGame::levelWidth = c.levelW;
    cGame::cameraMinX = c.minX;
    cGame::cameraMaxX = c.maxX;
    cGame::cameraMinY = c.minY;
    cGame::cameraMaxY = c.maxY;
    // The actor priority beats the reset request that ordinaryLevel has just stored, so each row's
    // mode and target are the ones the update sees.
    cGame::requestCamera(c.toX, c.toY, 25, c.mode, CAM_PRIORITY_ACTOR);
    cGame::updateCamera(CAM_UPDATE_FRAME);
    EXPECT_EQ(int32_t{cGame::cameraX}, c.x) << c.what;
    EXPECT_EQ(int32_t{cGame::cameraY}, c.y) << c.what;
  }
  // A bound that stops the follow zeroes that axis's step.
  ordinaryLevel(10, 10);
  // Half the gap of -110 is -55, cut to -25; that would put the camera at -15, so the left bound
  // sets it to 0 and clears the step. The y axis is not stopped and keeps its step of 50.
  cGame::requestCamera(-100, 300, 25, CAM_FOLLOW, CAM_PRIORITY_HERO);
  cGame::updateCamera(CAM_UPDATE_FRAME);
  EXPECT_EQ(int32_t{cGame::cameraX}, 0);
  EXPECT_EQ(int32_t{cGame::cameraStepX}, 0);
  EXPECT_EQ(int32_t{cGame::cameraStepY}, 50);
}

// The offset changes sign each frame, and a decaying shake loses one from its size each time: 3
// gives -3, +2, -1, then rest. It is added after the bounds are applied, so y can go to -3 at the
// level's top.
TEST_F(CameraTest, ShakesDecayOrAlternateAfterTheBounds) {
  struct Case {
    const char* what;
    int32_t amplitude;
    bool continuous;
    int32_t cameraY;
    std::vector<int32_t> ys;  // the camera's y frame after frame
    int32_t amplitudeAfter;
  } cases[] = {
      {"a decaying shake of 3 lasts 3 frames", 3, false, 500, {497, 502, 499, 500, 500}, 0},
      {"a negative amplitude shakes by its size", -2, false, 500, {502, 499, 500}, 0},
      {"a continuous shake alternates and keeps", 4, true, 500, {496, 504, 496, 504}, 4},
      {"it may pass the level's top edge", 3, false, 0, {-3, 2, -1, 0}, 0},
  };
  for (const Case& c : cases) {
    ordinaryLevel(1000, c.cameraY);
    cGame::shakeCamera(c.amplitude, c.continuous ? 1 : 0);
    std::vector<int32_t> ys;
    for (size_t f = 0; f < c.ys.size(); ++f) {
      // The update is called without the game's frame loop, so the frame counter is advanced by
      // hand.
      cGame::stateFrames = static_cast<int32_t>(f);
      // The camera holds its place: each frame's request is the reset one
      // with the unshaken y, as an actor holding the view would ask.
      cGame::requestCamera(1000, c.cameraY, 0, CAM_SNAP, CAM_PRIORITY_ACTOR);
      cGame::updateCamera(CAM_UPDATE_FRAME);
      ys.push_back(cGame::cameraY);
    }
    EXPECT_EQ(ys, c.ys) << c.what;
    EXPECT_EQ(int32_t{cGame::shakeAmplitude}, c.amplitudeAfter) << c.what;
  }
  // A continuous shake stops when it is set to 0.
  cGame::shakeCamera(0, 1);
  cGame::requestCamera(1000, 500, 0, CAM_SNAP, CAM_PRIORITY_ACTOR);
  cGame::updateCamera(CAM_UPDATE_FRAME);
  EXPECT_EQ(int32_t{cGame::cameraY}, 500);
}

// Facing right, the camera is a quarter of the view to the hero's left: 2000 - 200 = 1800. Facing
// left it is three quarters: 2000 - 600 = 1400.
TEST_F(CameraTest, TheSetUpSnapsOntoTheHeroAndAsksItsFocus) {
  struct Case {
    const char* what;
    bool facingLeft;
    int32_t x, y;
  } cases[] = {
      {"facing right: a quarter screen ahead", false, 1800, 410},
      {"facing left: three quarters", true, 1400, 410},
  };
  for (const Case& c : cases) {
    ordinaryLevel(77, 88);
    hero(2000, 800, c.facingLeft);
    // Stale values that the set-up has to clear before it takes the focus: had the 30 been used, x
    // would not come out as exactly 1800.
    cGame::focusOverrideX = 30;
    cGame::focusOverrideY = -20;
    cGame::cameraSpeed = 9;
    const std::vector<std::string> calls = callsOf([] { cGame::initCamera(); });
    EXPECT_EQ(calls, (std::vector<std::string>{})) << c.what;  // the focus is the hero's own
    EXPECT_EQ(int32_t{cGame::cameraFollowRamp}, 0) << c.what;
    EXPECT_EQ(int32_t{cGame::cameraX}, c.x) << c.what;
    EXPECT_EQ(int32_t{cGame::cameraY}, c.y) << c.what;
    EXPECT_EQ(int32_t{cGame::focusOverrideX}, 0) << c.what;
    EXPECT_EQ(int32_t{cGame::focusOverrideY}, 0) << c.what;
    // The set-up runs an update of its own, so the request left behind is already the reset one,
    // at the new camera position with speed 0.
    EXPECT_EQ(request(), (std::vector<int32_t>{c.x, c.y, 0, CAM_FOLLOW, CAM_PRIORITY_HERO})) << c.what;
  }
}

TEST_F(CameraTest, DebugFreezeCentresTheHeroWithinTheBounds) {
  ordinaryLevel(0, 0);
  hero(2000, 900, false);
  cGame::debugFreeze = true;
  cGame::requestCamera(100, 100, 25, CAM_SNAP, CAM_PRIORITY_ACTOR);
  cGame::updateCamera(CAM_UPDATE_FRAME);
  // The snap to 100, 100 is ignored. The hero is put in the middle of the view instead: 2000 - 400
  // and 900 - 240.
  EXPECT_EQ(int32_t{cGame::cameraX}, 1600);
  EXPECT_EQ(int32_t{cGame::cameraY}, 660);
  cActor* h = cGame::player;
  // Centring would need 100 - 400 = -300; the left bound holds the camera at 0.
  h->x = 100;
  cGame::updateCamera(CAM_UPDATE_FRAME);
  EXPECT_EQ(int32_t{cGame::cameraX}, 0);
}

TEST_F(CameraTest, AutoScrollLevelsCentreTheCameraAndAdvanceTheDepth) {
  constexpr int32_t kAutoScrollLevel = 2;
  ordinaryLevel(0, 0);
  cGame::level = kAutoScrollLevel;
  // Centring the view on a width of 1760 gives (1760 - 800) / 2 = 480, the x expected from here
  // on.
  cGame::levelWidth = 1760;
  cActor* h = hero(700, 800, false);
  h->z = 40;
  cGame::initCamera();
  EXPECT_EQ(int32_t{cActor::arenaBoundsOn}, 1);
  // The arena is symmetric about the level's middle, 880, reaching 240 to each side.
  EXPECT_EQ(int32_t{cActor::arenaLeft}, 640);
  EXPECT_EQ(int32_t{cActor::arenaRight}, 1120);
  EXPECT_EQ(int32_t{cActor::arenaLimitA}, 300);
  EXPECT_EQ(int32_t{cActor::arenaLimitB}, 400);
  // (40 + 100) x 256, then one step of 768 by the set-up's update.
  EXPECT_EQ(int32_t{cGame::scrollPos}, 140 * 256 + 768);
  EXPECT_EQ(int32_t{cGame::cameraX}, 480);

  struct Case {
    const char* what;
    int32_t mode, x;
  } cases[] = {
      {"a snap far right", CAM_SNAP, 1500},
      {"a follow far left", CAM_FOLLOW, 0},
      {"a hold", CAM_HOLD, 300},
  };
  for (const Case& c : cases) {
    // The depth grows with each update, so every case compares with the value just before its own
    // frame.
    const int32_t depth = cGame::scrollPos;
    // With a speed of 900 the limit would not hold the follow back; x stays at 480 because this
    // kind of level does not use the request.
    cGame::requestCamera(c.x, 0, 900, c.mode, CAM_PRIORITY_ACTOR);
    cGame::updateCamera(CAM_UPDATE_FRAME);
    EXPECT_EQ(int32_t{cGame::cameraX}, 480) << c.what;
    EXPECT_EQ(int32_t{cGame::scrollPos}, depth + 768) << c.what;
  }
}

}  // namespace
}  // namespace gametest
