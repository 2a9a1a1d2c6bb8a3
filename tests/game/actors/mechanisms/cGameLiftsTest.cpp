// The lifts (83), the path platforms (117) and the moving platform (47) on
// routes of test nodes, run through the actor update frame by frame: the
// first-update link and y jump, the plain lift carrying the hero (its
// sound once as it starts), lowering onto a hero (the forced crouch, the
// crouched and the heavy lift's deaths, the push out), the ramp's ride
// height, the touch start, the pusher against a wall, the path platforms'
// bodies and the wall block's kill, the moving platform keeping its rider,
// the power flash's stop, and the station lift's states on one clock.
#include "game/actors/mechanisms/MechanismServices.h"
#include "tests/support/game/PlatformTestSupport.h"

namespace gametest {
namespace {

constexpr int32_t kDying = 186, kCrouchingDown = 11;

// The lift's body in every animation up to 25: the slab {x - 48, y, x + 48,
// y + 24}, its attack box (rectangle 1) the same slab grown by 8 pixels up.
cSprite* liftSprite() {
  kit::Sprite s;
  s.flags = kit::Sprite::kFrameRects | kit::Sprite::kMeasureBounds;
  s.modules = {kit::SpriteModule::shape(kit::kModuleRectFilled, 0xFF806040, 2 * kSlabHalfWidth, kSlabHeight)};
  s.addFrame({{0, -kSlabHalfWidth, 0}}, {{-kSlabHalfWidth, 0, 2 * kSlabHalfWidth, kSlabHeight},
                                         {-kSlabHalfWidth, -8, 2 * kSlabHalfWidth, kSlabHeight + 8}});
  for (int32_t a = 0; a < 26; ++a) s.addAnimation({{0, 4}});
  return spriteHandle(s);
}

class LiftsTest : public PlatformContactTestBase {
 protected:
  void SetUp() override {
    PlatformContactTestBase::SetUp();
    cActor::powerActive = 0;
    cGame::frameCounter = 1000;
  }
  void TearDown() override {
    cActor::powerActive = 0;
    PlatformContactTestBase::TearDown();
  }
  // A route node at (x, y): its stop (ms) and the speed of the leg from it.
  static cActor* node(int32_t id, int32_t x, int32_t y, cActor* next = nullptr, int32_t stopMs = 0,
                      int32_t speed = 4) {
    cActor* n = listedActor(id, 95);
    n->params = ShortArray::newArray(16);
    ShortArray::set(n->params, 8, static_cast<int16_t>(stopMs));
    ShortArray::set(n->params, 9, static_cast<int16_t>(speed));
    cActor::setPositionFixed(n, x << 8, y << 8);
    n->linked = next;
    return n;
  }
  // A control: a node whose output (data 0) lets a station lift go.
  static cActor* control(int32_t id, int32_t x, int32_t y, cActor* next, int32_t stopMs, int32_t output) {
    cActor* c = node(id, x, y, next, stopMs);
    c->data = IntArray::newArray(1);
    IntArray::set(c->data, 0, output);
    return c;
  }
  // A platform of `type` in animation `anim` at (x, y), first node p7, p8.
  static cActor* lift(int32_t type, int32_t anim, int32_t x, int32_t y, int32_t p7 = 0, int32_t p8 = 0) {
    cActor* l = listedActor(90, type);
    l->params = ShortArray::newArray(10);
    ShortArray::set(l->params, 5, static_cast<int16_t>(anim));
    ShortArray::set(l->params, 7, static_cast<int16_t>(p7));
    ShortArray::set(l->params, 8, static_cast<int16_t>(p8));
    l->sprite = liftSprite();
    cActor::setAnim(l, anim);
    cActor::setPositionFixed(l, x << 8, y << 8);
    cActor::updateBoxes(l);
    return l;
  }
  // One frame: the clock, the hero's fresh bounds (its floor at `floor`),
  // the platform's update, then its animation step.
  static void frame(cActor* p, int32_t floor = 65535) {
    cGame::frameCounter = cGame::frameCounter + 1;
    resetBounds();
    IntArray::set(cActor::heroSqueezeBounds, 3, floor);
    cGame::updateActor(p);
    cActor::updateAnimation(p);
  }
  void standOn(cActor* p, int32_t x) {
    place(x, boxAt(p, 1) + 1);
    p->carrying = true;
    hero->standingOn = p;
  }
};

TEST_F(LiftsTest, TheFirstUpdateLinksTheFirstNodeAndParameter8JumpsToItsY) {
  struct Case {
    int32_t type, anim, p7, p8;
    bool linked;
    int32_t y;
  };
  const Case cases[] = {
      {cActor::LIFT, 2, 0, 1, false, 400},         {cActor::LIFT, 2, 30, 0, true, 400},
      {cActor::LIFT, 2, 30, 1, true, 250},         {cActor::PATH_PLATFORM, 16, 30, 1, true, 250},
      {cActor::MOVING_PLATFORM, 0, 30, 1, true, 250}, {cActor::MOVING_PLATFORM, 0, 31, 1, false, 400},
  };
  for (const Case& c : cases) {
    cActor* n = node(30, 900, 250);
    cActor* p = lift(c.type, c.anim, 500, 400, c.p7, c.p8);
    frame(p);
    EXPECT_EQ(p->linked == n, c.linked) << c.type << " " << c.p7;
    EXPECT_EQ(p->y, c.y) << c.type << " " << c.p8;
    cGame::removeActor(p);
    cGame::removeActor(n);
  }
}

TEST_F(LiftsTest, APlainLiftCarriesTheHeroUpItsRouteAndSoundsOnceAsItStarts) {
  cGame::sfxEnabled = true;
  cActor* top = node(31, 500, 300);
  cActor* start = node(30, 500, 400, top);
  cActor* p = lift(cActor::LIFT, 0, 500, 400, 30);
  standOn(p, 500);
  std::vector<std::string> sounds = recorded(
      [&] {
        for (int i = 0; i < 10; ++i) {
          frame(p);
          EXPECT_TRUE(p->carrying) << i;
          EXPECT_EQ(hero->y, boxAt(p, 1) + 1) << i;
        }
      },
      {Kind::Sound}, "SoundPlayer::play 59");
  EXPECT_EQ(sounds.size(), 1u);
  EXPECT_EQ(p->anim, 1);  // moving
  EXPECT_LT(p->y, 400 - 30);
  EXPECT_EQ(hero->vy, p->vy);
  (void)start;
}

TEST_F(LiftsTest, ALiftLoweringOntoTheHeroMakesItCrouchOrKillsIt) {
  struct Case {
    const char* what;
    int32_t liftAnim, heroAnim, heroX;
    int32_t after;
  };
  const Case cases[] = {
      {"a standing hero crouches under the plain lift", 0, 0, 500, kCrouchingDown},
      {"a crouched hero under it dies", 0, 12, 500, kDying},
      {"a crouched hero at its edge is pushed out", 0, 12, 560, 12},
      {"a standing hero under the heavy lift dies", 20, 0, 500, kDying},
      {"a crouching hero under the heavy lift lives", 20, kCrouchingDown, 500, kCrouchingDown},
  };
  for (const Case& c : cases) {
    cActor* bottom = node(31, 500, 383);
    node(30, 500, 350, bottom, 0, 2);
    cActor* p = lift(cActor::LIFT, c.liftAnim, 500, 350, 30);
    place(c.heroX, 383, c.heroAnim);
    hero->health = 52;
    frame(p, 383);
    EXPECT_EQ(hero->anim, c.after) << c.what;
    if (c.heroX != 500) {
      EXPECT_NE(hero->x, c.heroX) << c.what;
    }
    cGame::removeAllActors();
    cGame::player = hero;
  }
}

TEST_F(LiftsTest, OnARampTheHeroRidesAtTheSurface) {
  // The ride height from the right edge (5, 6) or the left (7, 8).
  for (int32_t anim : {5, 6, 7, 8}) {
    cActor* p = lift(cActor::LIFT, anim, 500, 400);  // box 452..548, top 400
    standOn(p, 482);
    frame(p);
    const int32_t ride = anim <= 6 ? 548 - 482 : 482 - 452;
    EXPECT_EQ(hero->y, 401 + ride) << anim;
    EXPECT_EQ(bound(3), hero->y) << anim;  // the floor under the hero follows the surface
    cGame::removeActor(p);
    hero->standingOn = nullptr;
  }
}

TEST_F(LiftsTest, ATouchStartedLiftWaitsForTheHerosTouch) {
  cActor* top = node(31, 500, 200);
  node(30, 500, 400, top);
  cActor* p = lift(cActor::LIFT, 16, 500, 400, 30);
  place(800, 383);
  for (int i = 0; i < 5; ++i) frame(p);
  EXPECT_EQ(p->aiState, 0);
  EXPECT_EQ(p->y, 400);
  place(500, 396);  // in the attack box above the top
  frame(p);
  EXPECT_EQ(p->aiState, 1);
  for (int i = 0; i < 5; ++i) frame(p);
  EXPECT_LT(p->y, 400);
  EXPECT_EQ(p->anim, 17);
}

TEST_F(LiftsTest, APusherKillsTheHeroPressedAgainstAWall) {
  for (bool wall : {false, true}) {
    cActor* p = lift(cActor::LIFT, 22, 500, 360);  // box 452..548
    place(444, 383);                               // box 434..454: 2 px into it
    hero->health = 52;
    cGame::frameCounter = cGame::frameCounter + 1;
    resetBounds();
    if (wall) IntArray::set(cActor::heroSqueezeBounds, 0, 434);
    cGame::updateActor(p);
    EXPECT_EQ(hero->anim == kDying, wall) << wall;
    cGame::removeActor(p);
    cActor::setAnim(hero, 0);
  }
}

TEST_F(LiftsTest, APathPlatformsBodyAndItsMovingAnimation) {
  struct Case {
    int32_t anim;
    bool moving;
    int32_t after;
  };
  const Case cases[] = {{16, true, 17}, {17, false, 16}, {19, true, 19}, {21, false, 20},
                        {22, true, 23}, {24, true, 25},  {25, false, 24}};
  for (const Case& c : cases) {
    cActor* end = node(31, 900, 400);
    node(30, 500, 400, end);
    cActor* p = lift(cActor::PATH_PLATFORM, c.anim, 500, 400, c.moving ? 30 : 0);
    place(800, 200);
    frame(p);
    EXPECT_EQ(p->anim, c.after) << c.anim;
    EXPECT_EQ(p->vx != 0, c.moving) << c.anim;
    EXPECT_EQ(p->vy, 0) << c.anim;
    cGame::removeAllActors();
    cGame::player = hero;
  }
}

TEST_F(LiftsTest, AMovingWallBlockKillsTheHeroPushedPastItsBounds) {
  struct Case {
    const char* what;
    int32_t minX, heroAnim;
    bool dies;
  };
  const Case cases[] = {{"inside its bounds", 0, 0, false},
                        {"past a wall", 480, 0, true},
                        {"hanging (27) is spared", 480, 27, false}};
  for (const Case& c : cases) {
    cActor* end = node(31, 900, 360);
    node(30, 500, 360, end);
    cActor* p = lift(cActor::PATH_PLATFORM, 24, 500, 360, 30);
    place(470, 383, c.heroAnim);
    hero->health = 52;
    cGame::frameCounter = cGame::frameCounter + 1;
    resetBounds();
    IntArray::set(cActor::heroSqueezeBounds, 0, c.minX);
    cGame::updateActor(p);
    EXPECT_EQ(hero->anim == kDying, c.dies) << c.what;
    cGame::removeAllActors();
    cGame::player = hero;
  }
}

TEST_F(LiftsTest, TheMovingPlatformKeepsItsRiderOverIt) {
  struct Case {
    const char* what;
    int32_t heroX;
    bool moving;
    int32_t x;
  };
  const Case cases[] = {{"over its left edge", 448, true, 462},
                        {"over its right edge", 552, true, 538},
                        {"inside", 500, true, 500},
                        {"at rest it lets the hero be", 448, false, 448}};
  for (const Case& c : cases) {
    cActor* end = node(31, 900, 400);
    node(30, 500, 400, end);
    cActor* p = lift(cActor::MOVING_PLATFORM, 0, 500, 400, c.moving ? 30 : 0);
    p->vx = c.moving ? 1024 : 0;
    standOn(p, c.heroX);
    cActor::updateBoxes(p);
    cGame::updateMovingPlatform(p);
    EXPECT_EQ(hero->x, c.x) << c.what;
    EXPECT_EQ(p->flags & cActor::kFlagAlwaysActive, cActor::kFlagAlwaysActive);
    cGame::removeAllActors();
    cGame::player = hero;
    hero->standingOn = nullptr;
  }
}

TEST_F(LiftsTest, ThePowerFlashStopsLiftsAndPathPlatforms) {
  for (int32_t type : {cActor::LIFT, cActor::PATH_PLATFORM}) {
    cActor* end = node(31, 900, 100);
    node(30, 500, 400, end);
    cActor* p = lift(type, type == cActor::LIFT ? 2 : 16, 500, 400, 30);
    cActor::powerActive = 1;
    for (int i = 0; i < 3; ++i) frame(p);
    EXPECT_EQ(p->x, 500) << type;
    EXPECT_EQ(p->y, 400) << type;
    cActor::powerActive = 0;
    frame(p);
    EXPECT_TRUE(p->vx != 0 || p->vy != 0) << type;
    cGame::removeAllActors();
    cGame::player = hero;
  }
}

// The station lift: from its start node to the station (the control, a
// stop of 2000 ms: 30 frames), then on to the end node.
class StationLiftsTest : public LiftsTest {
 protected:
  void build(int32_t output) {
    end = node(32, 500, 200);
    station = control(31, 500, 300, end, 2000, output);
    node(30, 500, 400, station, 0, 10);
    p = lift(cActor::LIFT, 9, 500, 400, 30);
    place(900, 383);
  }
  // Frames until the lift is in `state` (at most `limit`).
  int32_t framesUntil(int32_t state, int32_t limit = 200) {
    for (int32_t n = 1; n <= limit; ++n) {
      frame(p);
      if (p->aiState == state) return n;
    }
    return -1;
  }
  cActor *end = nullptr, *station = nullptr, *p = nullptr;
};

TEST_F(StationLiftsTest, AnOutputOf0KeepsItWaiting) {
  build(0);
  EXPECT_EQ(framesUntil(1, 60), -1);
  EXPECT_EQ(p->y, 400);
}

TEST_F(StationLiftsTest, WithoutTheHeroItLeavesAfterTheWaitAndEndsItsRoute) {
  build(1);
  ASSERT_GT(framesUntil(2), 0);
  EXPECT_NEAR(p->y, 300, 5);  // its last step lands it on the station
  EXPECT_EQ(station->waitStart, cGame::frameCounter);
  EXPECT_EQ(framesUntil(4), 30);  // w' = 2000 x 15 / 1000 on the route's own clock
  EXPECT_GT(framesUntil(6), 0);
  EXPECT_EQ(p->y, 200);
  EXPECT_EQ(p->linked, end);
  EXPECT_EQ(framesUntil(0, 20), -1);  // the end node has no control
  IntArray::set(station->data, 0, 0);
  end->linked = station;  // a control of output 0 after the end: back to 0
  EXPECT_EQ(framesUntil(0, 1), 1);
}

TEST_F(StationLiftsTest, OnceBoardedItLeaves10FramesLaterOrAtTheEndOfTheWait) {
  for (int32_t boardAfter : {5, 25}) {
    build(1);
    ASSERT_GT(framesUntil(2), 0);
    for (int32_t i = 0; i < boardAfter; ++i) frame(p);
    ASSERT_EQ(p->aiState, 2);
    standOn(p, 500);
    EXPECT_EQ(framesUntil(3, 1), 1);
    EXPECT_EQ(p->sequenceId, std::min(10, 30 - boardAfter - 1)) << boardAfter;
    const int32_t left = framesUntil(4);
    EXPECT_EQ(left, std::min(10, 30 - boardAfter - 1)) << boardAfter;
    cGame::removeAllActors();
    cGame::player = hero;
    hero->standingOn = nullptr;
  }
}

}  // namespace
}  // namespace gametest
