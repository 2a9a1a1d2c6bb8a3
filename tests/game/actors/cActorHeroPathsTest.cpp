// The level paths as the hero meets them: the segment geometry (slope kinds,
// the extent test, the point a distance along a segment, long segments at
// high speed), the next segment and the path's ends, the attachment probe,
// the catch of a moving hero with its direction rules, and the ride along
// the path: the rest carried onto the next segment, the end of the path,
// a short slope that must not turn the rider back.
#include "tests/support/game/HeroFlightTestSupport.h"

namespace gametest {
namespace {

class HeroPathsTest : public FlightTest {
 protected:
  void SetUp() override {
    FlightTest::SetUp();
    cActor::pathCount = 0;
    nextId = 1;
  }

  // A path through the points (pixels), with its header and the property of
  // each point (segment s has point s's).
  void path(const std::vector<std::pair<int32_t, int32_t>>& points, int32_t header = 0,
            const std::vector<int32_t>& properties = {}) {
    const int32_t start = nextId++;
    node(start, 0, header, 0, 0, nextId);
    for (size_t i = 0; i < points.size(); ++i) {
      const int32_t id = nextId++;
      const int32_t next = i + 1 < points.size() ? nextId : -1;
      node(id, 1, i < properties.size() ? properties[i] : 0, points[i].first, points[i].second, next);
    }
    cGame::buildPaths();
  }
  static void node(int32_t id, int32_t kind, int32_t property, int32_t x, int32_t y, int32_t next) {
    IntArray* r = IntArray::newArray(6);
    const int32_t v[] = {id, kind, property, x, y, next};
    for (int32_t i = 0; i < 6; ++i) IntArray::set(r, i, v[i]);
    cGame::addPathNode(r);
  }
  static int32_t probe(int32_t i) { return IntArray::get(cActor::crossingPoint, i); }

  // The hero riding path 0 from (x, y) pixels on `segment`.
  void ride(int32_t segment, int32_t x, int32_t y, bool forward = true) {
    hero->pathIndex = 0;
    hero->pathSegment = segment;
    hero->pathForward = forward;
    hero->pathX = hero->fx = x << 8;
    hero->pathY = hero->fy = y << 8;
    hero->x = x;
    hero->y = y;
    cActor::heroOnPath = 1;
  }

  int32_t nextId = 1;
};

TEST_F(HeroPathsTest, SlopeKinds) {
  path({{0, 100}, {100, 50}, {200, 50}, {300, 150}, {200, 250}, {100, 200}}, 0x8000,
       {0, 0, 0, 0x8000, 0});
  EXPECT_EQ(cActor::getSegmentCount(0), 5);
  EXPECT_EQ(cActor::getSlopeKind(0, 0), 2);  // rising to the right
  EXPECT_EQ(cActor::getSlopeKind(0, 1), 1);  // flat counts as falling
  EXPECT_EQ(cActor::getSlopeKind(0, 2), 1);  // falling to the right
  EXPECT_EQ(cActor::getSlopeKind(0, 3), 4);  // drawn right to left, rising to the right; mirrored
  EXPECT_EQ(cActor::getSlopeKind(0, 4), 1);  // right to left, rising to the left
  // Without bit 15 in the header the segment properties are not read.
  path({{0, 0}, {100, 100}}, 0, {0x8000});
  EXPECT_EQ(cActor::getSlopeKind(1, 0), 1);
  EXPECT_EQ(cActor::getSegmentLength(1, 0), (246 * 100 + 102 * 100) & ~0xFF);
  EXPECT_EQ(cActor::getSegmentCount(-1), 0);
}

TEST_F(HeroPathsTest, OnTheSegment) {
  path({{100, 100}, {200, 101}, {200, 300}, {201, 300}});
  struct Case {
    int32_t segment, x, y;  // 24.8
    bool on;
  };
  const Case cases[] = {
      {0, 150 << 8, 0, true},              // a flat segment: only x counts
      {0, 100 << 8, 999 << 8, true},       // its end, included
      {0, (100 << 8) - 1, 100 << 8, false},
      {0, (200 << 8) + 1, 100 << 8, false},
      {1, 0, 200 << 8, true},              // a vertical one: only y counts
      {1, 0, (300 << 8) + 1, false},
      {2, 0, 0, true},                     // 1 x 0 pixels spans no axis
      {-1, 150 << 8, 100 << 8, false},
      {3, 150 << 8, 100 << 8, false},      // no such segment
  };
  for (const Case& c : cases)
    EXPECT_EQ(cActor::isOnSegment(c.x, c.y, 0, c.segment), c.on) << c.segment << " " << c.x;
}

TEST_F(HeroPathsTest, PointsAlongSegments) {
  // Right, down, down-left (rising to the right, kind 2), down-right (kind 1).
  path({{0, 0}, {100, 0}, {100, 100}, {0, 200}, {100, 300}});
  struct Case {
    int32_t segment;
    bool forward;
    int32_t x, y, distance;
    int32_t rx, ry;
  };
  // 100 x 100 pixels: each axis moves distance × 25600 / 34816.
  const int32_t half = ((246 * 100 + 102 * 100) & ~0xFF) / 2;
  const Case cases[] = {
      {0, true, 10 << 8, 0, 512, (10 << 8) + 512, 0},
      {0, false, 10 << 8, 77, 512, (10 << 8) - 512, 0},  // onto the segment's y
      {1, true, 55, 10 << 8, 512, 100 << 8, (10 << 8) + 512},
      {1, false, 55, 10 << 8, 512, 100 << 8, (10 << 8) - 512},
      {2, true, 50 << 8, 150 << 8, half, 0, 200 << 8},
      {2, false, 50 << 8, 150 << 8, half, 100 << 8, 100 << 8},
      {3, true, 50 << 8, 250 << 8, half, 100 << 8, 300 << 8},
      {3, false, 50 << 8, 250 << 8, half, 0, 200 << 8},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.segment);
    cActor::getSegmentDirection(hero, c.x, c.y, c.distance, 0, c.segment, c.forward);
    EXPECT_EQ(probe(0), c.rx);
    EXPECT_EQ(probe(1), c.ry);
  }
}

TEST_F(HeroPathsTest, LongSegmentAtHighSpeedKeepsItsLine) {
  // 4000 x 2000 pixels: distance × the x extent passes 32 bits from the
  // first ride speed on.
  path({{0, 0}, {4000, 2000}});
  const int64_t ex = 4000 << 8, ey = 2000 << 8;
  for (const int32_t speed : {2560, 2560 + 256 * 60, 2560 + 256 * 200}) {
    cActor::getSegmentDirection(hero, 0, 0, speed, 0, 0, true);
    const int64_t rx = probe(0), ry = probe(1);
    EXPECT_GT(rx, 0) << speed;
    EXPECT_GT(ry, 0) << speed;
    // On the line within a pixel, and about `speed` along it.
    EXPECT_LE(std::abs(rx * ey - ry * ex) / ((4472LL << 8)), 256) << speed;
    EXPECT_NEAR(static_cast<double>(rx), speed * 4000.0 / (4000 * 246 + 2000 * 102) * 256, 256.0);
  }
  // Ridden frame by frame at a growing speed the hero stays on the line.
  ride(0, 0, 0);
  int32_t speed = 2560;
  for (int32_t i = 0; i < 150 && cActor::heroOnPath; ++i) {
    const int32_t x = hero->pathX;
    cActor::followPath(hero, speed);
    speed += 256;
    EXPECT_GT(hero->pathX, x);
    EXPECT_LE(std::abs(int64_t{hero->pathX} * ey - int64_t{hero->pathY} * ex) / (4472LL << 8), 256);
  }
}

TEST_F(HeroPathsTest, NextSegmentAndEnds) {
  path({{0, 0}, {100, 0}, {200, 0}, {300, 0}});
  struct Case {
    int32_t x, segment;
    bool forward, wrap;
    bool changed;
    int32_t next, sx;
  };
  const Case cases[] = {
      {50, 0, true, false, false, 0, 0},     // on the segment: nothing
      {150, 0, true, false, true, 1, 100},   // forward: the next one from its first point
      {150, 2, false, false, true, 1, 200},  // backward: the one before from its last point
      {350, 2, true, false, false, 0, 0},    // past the last one, no wrap
      {350, 2, true, true, true, 0, 0},      // wrapped to the first
      {-50, 0, false, true, true, 2, 300},   // and backward to the last
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.x) + " on " + std::to_string(c.segment));
    IntArray::set(cActor::crossingPoint, 0, -7);
    EXPECT_EQ(cActor::nextPathSegment(c.x << 8, 0, 0, c.segment, c.forward, c.wrap), c.changed);
    if (!c.changed) continue;
    EXPECT_EQ(probe(0), c.next);
    EXPECT_EQ(probe(1), c.sx << 8);
    EXPECT_EQ(probe(2), 0);
  }
  // The nearer end.
  hero->fx = 280 << 8;
  cActor::attachToPathEnd(hero, 0);
  EXPECT_EQ(hero->pathSegment, 2);
  EXPECT_FALSE(hero->pathForward);
  EXPECT_EQ(hero->pathX, 300 << 8);
  EXPECT_EQ(hero->x, 300);
  hero->fx = 120 << 8;
  cActor::attachToPathEnd(hero, 0);
  EXPECT_EQ(hero->pathSegment, 0);
  EXPECT_TRUE(hero->pathForward);
  EXPECT_EQ(hero->pathX, 0);
}

TEST_F(HeroPathsTest, AttachmentProbe) {
  path({{0, 100}, {100, 100}, {200, 0}});
  hero->pathSegment = 5;
  struct Case {
    const char* what;
    int32_t x, segment, step;
    bool forward, wrap, reattach;
    bool result;
    int32_t y;  // crossingPoint[2], pixels
  };
  const Case cases[] = {
      {"stays on the segment", 50, 0, 512, true, false, true, true, 100},
      {"off the point's segment", 150, 0, 512, true, false, true, false, 100},
      {"onto the next segment", 99, 0, 2048, true, false, true, true, 100},
      {"past the end without reattach", 199, 1, 2048, true, false, false, true, 0},
      {"past the end: the nearer end", 199, 1, 2048, true, false, true, false, 0},
      {"negative path", 50, -1, 512, true, false, true, false, 100},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    hero->fx = 180 << 8;
    hero->fy = 20 << 8;
    const int32_t y = c.segment == 1 ? (100 - (c.x - 100)) : 100;
    EXPECT_EQ(cActor::attachToPath(hero, c.x << 8, y << 8, c.step, c.segment < 0 ? -1 : 0,
                                   c.segment < 0 ? 0 : c.segment, c.forward, c.wrap, c.reattach),
              c.result);
    if (c.segment < 0) continue;
    EXPECT_NEAR(probe(2), c.y << 8, 2048);
  }
  // The nearer end was taken: the last point, backward.
  EXPECT_EQ(hero->pathSegment, 1);
  EXPECT_EQ(hero->pathY, 0);
}

TEST_F(HeroPathsTest, CatchingAPath) {
  struct Case {
    const char* what;
    std::vector<std::pair<int32_t, int32_t>> points;
    int32_t header;
    bool facingLeft;
    int32_t vx, vy;
    bool caught;
    int32_t segment;
    bool forward;
  };
  const Case cases[] = {
      {"falling onto it facing right", {{100, 500}, {600, 500}}, 0, false, 1024, 30 << 8, true, 0,
       true},
      {"facing left", {{100, 500}, {600, 500}}, 0, true, 1024, 30 << 8, true, 0, false},
      {"a path drawn right to left", {{600, 500}, {100, 500}}, 0, false, 1024, 30 << 8, true, 0,
       false},
      {"the second segment, turned back", {{100, 300}, {200, 300}, {100, 500}, {600, 500}}, 0,
       false, 1024, 30 << 8, true, 2, true},
      {"a header of 0x10 is never caught", {{100, 500}, {600, 500}}, 0x10, false, 1024, 30 << 8,
       false, 0, false},
      {"0x8010 is caught", {{100, 500}, {600, 500}}, 0x8010, false, 1024, 30 << 8, true, 0, true},
      {"not moving", {{100, 500}, {600, 500}}, 0, false, 0, 0, false, 0, false},
      {"moving beside it", {{100, 500}, {600, 500}}, 0, false, 0, -(30 << 8), false, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    cActor::pathCount = 0;
    path(c.points, c.header);
    hero->facing = c.facingLeft;
    hero->flags = c.facingLeft ? cActor::kFlagFacingLeft : 0;
    hero->x = 300;
    hero->y = 480;
    hero->fx = 300 << 8;
    hero->fy = 480 << 8;
    hero->vx = c.vx;
    hero->vy = c.vy;
    hero->pathIndex = -1;
    EXPECT_EQ(cActor::collideWithPaths(hero), c.caught);
    if (!c.caught) {
      EXPECT_EQ(hero->pathIndex, -1);
      continue;
    }
    EXPECT_EQ(hero->pathIndex, 0);
    EXPECT_EQ(hero->pathSegment, c.segment);
    EXPECT_EQ(hero->pathForward, c.forward);
    EXPECT_EQ(hero->vy, 0);
    EXPECT_EQ(hero->y, 500);
    EXPECT_NEAR(hero->x, 300 + 4 * 0, 2);
    EXPECT_EQ(hero->pathX, hero->fx);
    EXPECT_EQ(hero->pathY, hero->fy);
    EXPECT_EQ(hero->pathSpeed, c.vx);  // the move measured along the segment
  }
}

TEST_F(HeroPathsTest, ProbedDirection) {
  // Header bit 0x2000: the direction is the attachment probe's: forward when
  // the step along the segment does not rise.
  for (const bool facingLeft : {false, true}) {
    cActor::pathCount = 0;
    path({{100, 400}, {600, 600}}, 0x2000);  // falling to the right
    hero->facing = facingLeft;
    hero->flags = facingLeft ? cActor::kFlagFacingLeft : 0;
    hero->fx = 300 << 8;
    hero->fy = 460 << 8;
    hero->vy = 30 << 8;
    hero->vx = 0;
    ASSERT_TRUE(cActor::collideWithPaths(hero));
    EXPECT_TRUE(hero->pathForward) << facingLeft;
  }
}

TEST_F(HeroPathsTest, RestCarriedOntoTheNextSegment) {
  path({{0, 0}, {100, 0}, {100, 100}});
  ride(0, 90, 0);
  cActor::followPath(hero, 20 << 8);
  EXPECT_EQ(hero->pathSegment, 1);
  EXPECT_EQ(hero->pathX, 100 << 8);
  // 10 pixels on the first segment count as their octagonal estimate.
  EXPECT_EQ(hero->pathY, (20 << 8) - ((246 * (10 << 8)) >> 8));
  EXPECT_EQ(hero->fy, hero->pathY);
  EXPECT_EQ(hero->y, hero->pathY >> 8);
  EXPECT_EQ(int32_t{cActor::heroOnPath}, 1);
  // A vertical segment moves only y, a flat one only x.
  const int32_t x = hero->x;
  cActor::followPath(hero, 10 << 8);
  EXPECT_EQ(hero->x, x);
  // Nothing for a distance of 0 or less.
  const int32_t y = hero->pathY;
  cActor::followPath(hero, 0);
  cActor::followPath(hero, -500);
  EXPECT_EQ(hero->pathY, y);
}

TEST_F(HeroPathsTest, LeavingTheLastSegment) {
  path({{0, 0}, {100, 0}, {200, 0}});
  ride(1, 190, 0);
  cActor::followPath(hero, 40 << 8);  // two steps of 20: the first leaves the path
  EXPECT_EQ(int32_t{cActor::heroOnPath}, 0);
  EXPECT_EQ(hero->pathX, 210 << 8);
  EXPECT_EQ(hero->x, 210);
  EXPECT_EQ(hero->pathSegment, 1);
  // Backward off the first point the same.
  ride(0, 10, 0, false);
  cActor::followPath(hero, 40 << 8);
  EXPECT_EQ(int32_t{cActor::heroOnPath}, 0);
  EXPECT_EQ(hero->x, -10);
}

TEST_F(HeroPathsTest, ShortSlopeNeverTurnsTheRiderBack) {
  // A slope of 2 x 1 pixels between two flats: its length (low bits
  // cleared) is shorter than the estimate of the move over it, so the rest
  // after it would be negative.
  path({{0, 100}, {200, 100}, {202, 101}, {800, 101}});
  ride(0, 190, 100);
  cActor::followPath(hero, 2460 + 560);
  EXPECT_EQ(int32_t{cActor::heroOnPath}, 1);
  EXPECT_EQ(hero->pathSegment, 2);
  EXPECT_EQ(hero->pathX, 202 << 8);
  EXPECT_EQ(hero->pathY, 101 << 8);
  // Ridden at the ride speeds over it, x never falls back.
  for (const int32_t start : {150, 170, 185, 195}) {
    for (int32_t speed = 256; speed < 4096; speed += 97) {
      ride(0, start, 100);
      int32_t x = hero->pathX;
      for (int32_t i = 0; i < 40 && cActor::heroOnPath && hero->pathX < (390 << 8); ++i) {
        cActor::followPath(hero, speed);
        ASSERT_GE(hero->pathX, x) << start << " " << speed;
        x = hero->pathX;
      }
      EXPECT_EQ(int32_t{cActor::heroOnPath}, 1) << start << " " << speed;
    }
  }
}

TEST_F(HeroPathsTest, PassesManyShortSegmentsInOneFrame) {
  // Ten segments of 3 pixels: a move of 100 pixels passes them all within
  // the frame and goes on along the last, long one.
  std::vector<std::pair<int32_t, int32_t>> points;
  for (int32_t i = 0; i <= 10; ++i) points.push_back({i * 3, 0});
  points.push_back({500, 0});
  path(points);
  ride(0, 0, 0);
  cActor::followPath(hero, 100 << 8);
  EXPECT_EQ(int32_t{cActor::heroOnPath}, 1);
  EXPECT_GE(hero->pathSegment, 9);
  EXPECT_LE(hero->pathSegment, 10);
}

// The ride as the hero update runs it (its path step): the catch, the ride
// speed growing by 256 a frame, the animation by the segment's angle.
class HeroPathRideTest : public HeroPathsTest {
 protected:
  void SetUp() override {
    HeroPathsTest::SetUp();
    installCosineTable();  // the ride's angle
  }
};

TEST_F(HeroPathRideTest, AnimationBySlope) {
  struct Case {
    int32_t dx, dy;  // the segment, pixels (dy up)
    bool facingLeft;
    int32_t anim;
  };
  const Case cases[] = {
      {100, 0, false, 141},  {100, 0, true, 145},   {100, 100, false, 142},
      {100, 100, true, 144}, {0, 100, false, 143},   {0, 100, true, 143},
  };
  for (const Case& c : cases) {
    cActor::pathCount = 0;
    path({{200, 400}, {200 + c.dx, 400 - c.dy}});
    place(24, 210, 390, c.facingLeft);
    ride(0, 200, 400);
    cGame::updateHero(hero);
    EXPECT_EQ(hero->anim, c.anim) << c.dx << " " << c.dy << " " << c.facingLeft;
  }
}

TEST_F(HeroPathRideTest, CatchThenGrowingSpeed) {
  path({{100, 500}, {700, 500}});
  place(24, 300, 480);
  hero->vy = 30 << 8;  // the next move crosses the path
  cActor::heroOnPath = 0;
  cGame::updateHero(hero);  // the catch ends the frame
  ASSERT_EQ(int32_t{cActor::heroOnPath}, 1);
  EXPECT_EQ(hero->pathSpeed, 2560);
  for (int32_t i = 1; i <= 3; ++i) {
    cGame::updateHero(hero);
    EXPECT_EQ(hero->pathSpeed, 2560 + 256 * i);
  }
}

}  // namespace
}  // namespace gametest
