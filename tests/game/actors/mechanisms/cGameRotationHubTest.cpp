// The rotation hub (138) with moving platforms (47) in its slots, run frame
// by frame: the wheel's placement on the game's trigonometry (degrees into
// 256ths as (d * 182 + 128) >> 8), a wheel at rest hanging its platforms
// straight below, the turning wheel, the pendulum swinging symmetrically
// about -270 with its speed growing by one a frame up to parameter 19, the
// swing handed over along a chain at the same speed, and the hero riding.
#include <cmath>

#include "tests/support/game/MechanismTestSupport.h"

namespace gametest {
namespace {

constexpr int32_t kHubX = 400, kHubY = 150, kRadius = 120;

// The hub: a point box at its position (its centre). A platform: a slab
// {x - 48, y, x + 48, y + 24}.
std::vector<uint8_t> hubSprite() { return mechanismSpriteBytes({0, 0, 0, 0}, 13); }
std::vector<uint8_t> platformSprite() { return mechanismSpriteBytes({-48, 0, 96, 24}, 2); }

class RotationHubTest : public MechanismTest {
 protected:
  // A hub of `kind` at (x, y) with the slots' ids, speed p14, amplitude
  // p18 and largest swing speed p19, set up as the level set-up does it.
  cActor* hub(int32_t id, int32_t kind, int32_t x, int32_t y, std::vector<int32_t> slots,
              int32_t speed, int32_t amplitude = 0, int32_t maxSpeed = 5) {
    cActor* h = mechanism(cActor::ROTATION_HUB, id, 12, x, y, hubSprite(),
                          {kind, slots[0], slots[1], slots[2], slots[3], kRadius, 0, speed, 0, 0, 0,
                           amplitude, maxSpeed});
    h->layer = 0;
    h->hubMode = kind;
    h->hubTarget = amplitude;
    h->hubStep = maxSpeed;
    for (int32_t i = 0; i < 4; ++i) IntArray::set(h->hubIds, i, slots[i]);
    for (int32_t i = 0; i < 4; ++i) IntArray::set(h->hubAngles, i, kind == 0 ? 90 * i : 0);
    if (kind == 1 && !(slots[2] != -1 && slots[1] == -1)) IntArray::set(h->hubAngles, 0, -270);
    return h;
  }
  // A platform in view (as the actor pass finds it: its own update keeps
  // its boxes).
  cActor* platform(int32_t id, int32_t x, int32_t y) {
    cActor* p = mechanism(cActor::MOVING_PLATFORM, id, 0, x, y, platformSprite());
    p->viewDistance = 0;
    return p;
  }
  // One frame of the listed actors in list order (the hero first).
  void hubFrame() {
    keys(0);
    frame();
  }
  static int32_t angle(cActor* h, int32_t i = 0) { return IntArray::get(h->hubAngles, i); }
};

TEST_F(RotationHubTest, TheWheelPlacesItsPlatformsOnTheCircleByTheGamesTrigonometry) {
  // Degrees to screen: 0 right of the centre, 90 below, 180 left, 270 above
  // (y grows downward); the table's eighths and the rounding of the 256ths.
  for (int32_t d : {0, 45, 90, 135, 180, 225, 270, 315, 1, 359, -270, -45}) {
    cGame::removeAllActors();
    cGame::player = hero;
    cActor* p = platform(501, 0, 0);
    cActor* h = hub(500, 0, kHubX, kHubY, {501, -1, -1, -1}, 0);
    h->hubFlagA = false;  // turning, at speed 0
    h->hubState = 0;
    IntArray::set(h->hubAngles, 0, d);
    hubFrame();
    const double rad = (((d * 182 + 128) >> 8) & 255) * 2 * M_PI / 256;
    EXPECT_NEAR(p->x, kHubX + kRadius * std::cos(rad), 1.5) << d;
    EXPECT_NEAR(p->y, kHubY + kRadius * std::sin(rad), 1.5) << d;
    if (d % 90 == 0) {
      const double exact = d * M_PI / 180;
      EXPECT_EQ(p->x, kHubX + std::lround(kRadius * std::cos(exact))) << d;
      EXPECT_EQ(p->y, kHubY + std::lround(kRadius * std::sin(exact))) << d;
    }
  }
}

TEST_F(RotationHubTest, AWheelAtRestHangsItsPlatformsBelowAndATurningOneKeepsThemAQuarterApart) {
  for (int32_t speed : {0, 3, -2}) {
    cGame::removeAllActors();
    cGame::player = hero;
    cActor* h = hub(500, 0, kHubX, kHubY, {501, 502, 503, 504}, speed);
    std::vector<cActor*> ps;
    for (int32_t i = 0; i < 4; ++i) ps.push_back(platform(501 + i, 100 * i, 400));
    for (int f = 1; f <= 20; ++f) {
      hubFrame();
      for (int32_t i = 0; i < 4; ++i) {
        const int32_t want = speed == 0 ? -270 : 90 * i + speed * f;
        EXPECT_EQ(angle(h, i), want) << speed << " " << f << " " << i;
      }
    }
    if (speed == 0)
      for (cActor* p : ps) {
        EXPECT_EQ(p->x, kHubX) << speed;
        EXPECT_EQ(p->y, kHubY + kRadius) << speed;
      }
    EXPECT_EQ(h->hubArmLength, kRadius);
  }
}

TEST_F(RotationHubTest, APendulumSwingsSymmetricallyAbout270WithItsSpeedGrowingByOneUpToItsLargest) {
  struct Case {
    int32_t amplitude, maxSpeed;
  };
  for (const Case& c : {Case{30, 6}, Case{45, 4}}) {
    cGame::removeAllActors();
    cGame::player = hero;
    cActor* h = hub(500, 1, kHubX, kHubY, {501, -1, -1, -1}, 1, c.amplitude, c.maxSpeed);
    platform(501, kHubX, kHubY + kRadius);
    int32_t lowest = 0, highest = -540, fastest = 0;
    std::vector<int32_t> speeds;
    for (int f = 0; f < 200; ++f) {
      hubFrame();
      const int32_t a = angle(h);
      speeds.push_back(h->hubState);
      lowest = std::min(lowest, a);
      highest = std::max(highest, a);
      fastest = std::max(fastest, std::abs(h->hubState));
    }
    EXPECT_EQ(lowest + highest, -540) << c.amplitude;  // symmetric about -270
    EXPECT_GE(highest, -270 + c.amplitude) << c.amplitude;
    EXPECT_EQ(fastest, c.maxSpeed) << c.amplitude;
    // From the bottom, and back from the far limit, the speed grows by one
    // a frame.
    size_t turn = 0;
    while (turn < speeds.size() && speeds[turn] < 0) ++turn;
    ASSERT_LT(turn + c.maxSpeed, speeds.size());
    for (int32_t k = 0; k < c.maxSpeed; ++k) {
      EXPECT_EQ(speeds[k], -(k + 1)) << c.amplitude << " " << k;
      EXPECT_EQ(speeds[turn + k], k + 1) << c.amplitude << " " << k;
    }
  }
}

TEST_F(RotationHubTest, TheSwingPassesAlongTheChainAtTheSameSpeedAndTheGiverRests) {
  // Hub A heads the chain (its next, B, 150 pixels to the right); A's
  // platform starts hanging to its lower left. Swinging right (negative
  // speed), it meets B's platform. Its twin T, far off and heading a chain
  // whose next hub is not in the level, swings as A would without B: its
  // speed is the one A hands over.
  cActor* b = hub(510, 1, kHubX + 150, kHubY, {511, 500, -1, -1}, 0, 40, 6);
  cActor* a = hub(500, 1, kHubX, kHubY, {501, -1, 510, -1}, 1, 40, 6);
  cActor* t = hub(520, 1, kHubX + 2000, kHubY, {521, -1, 599, -1}, 1, 40, 6);
  platform(511, kHubX + 150, kHubY + kRadius);
  cActor* pa = platform(501, kHubX - 70, kHubY + 97);
  platform(521, kHubX + 2000 - 70, kHubY + 97);
  int f = 0;
  for (; f < 200 && !b->hubFlagC; ++f) {
    hubFrame();
    if (!b->hubFlagC) {
      ASSERT_EQ(angle(a), angle(t)) << f;
    }
  }
  ASSERT_TRUE(b->hubFlagC) << "no hand-over";
  EXPECT_LT(t->hubState, 0);
  EXPECT_EQ(b->hubState, t->hubState);  // the same speed
  EXPECT_FALSE(b->hubFlagA);
  EXPECT_TRUE(a->hubFlagA);  // the giver rests below its centre
  EXPECT_EQ(a->hubState, 0);
  EXPECT_FALSE(a->hubFlagC);
  EXPECT_EQ(angle(a), -270);
  EXPECT_EQ(pa->x, kHubX);
  const int32_t bAngle = angle(b);
  hubFrame();
  EXPECT_NE(angle(b), bAngle);  // the receiver swings on
  EXPECT_EQ(angle(a), -270);
}

TEST_F(RotationHubTest, AStillRiderKeepsItsOffsetClampedToThePlatformsHalfWidth) {
  struct Case {
    int32_t offset, kept;
  };
  for (const Case& c : {Case{20, 20}, Case{-30, -30}, Case{70, 48}, Case{-90, -48}}) {
    cGame::removeAllActors();
    cGame::player = hero;
    cActor* h = hub(500, 0, kHubX, kHubY, {501, -1, -1, -1}, 2);
    cActor* p = platform(501, kHubX + kRadius, kHubY);
    hubFrame();  // placed
    standOn(p, p->x + c.offset);
    h->hubValue = c.offset;
    for (int f = 0; f < 8; ++f) {
      hubFrame();
      ASSERT_EQ(hero->standingOn, p) << c.offset << " frame " << f;
      EXPECT_EQ(hero->x - p->x, c.kept) << c.offset << " frame " << f;
      EXPECT_NEAR(hero->y, boxAt(p, 1), 1) << c.offset << " frame " << f;  // on its top
    }
  }
}

}  // namespace
}  // namespace gametest
