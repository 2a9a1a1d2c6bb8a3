// The level path builder and its readers, and the movement along linked
// routes of node actors: speeds, stops, gates and the end of a route.
#include "tests/support/runtime/RuntimeContext.h"
#include "tests/support/game/ActorTestSupport.h"
#include "tests/support/game/LevelTestSupport.h"

namespace gametest {
namespace {

using ActorPathsTest = ActorTest;
using ActorRoutesTest = ActorTest;

// A node record {id, kind, property, x, y, next id}.
void node(int32_t id, int32_t kind, int32_t property, int32_t x, int32_t y, int32_t next) {
  IntArray* r = IntArray::newArray(6);
  for (int32_t i = 0; i < 6; ++i) IntArray::set(r, i, std::vector<int32_t>{id, kind, property, x, y, next}[i]);
  cGame::addPathNode(r);
}

std::vector<int32_t> pathValues(int32_t p) {
  IntArray* a = static_cast<IntArray*>(ObjectArray::get(cActor::pathList, p));
  std::vector<int32_t> v;
  for (int32_t i = 0; a && i < a->length; ++i) v.push_back(IntArray::get(a, i));
  return v;
}

TEST_F(ActorPathsTest, BuiltPathArrays) {
  cActor::pathCount = 0;
  node(1, 0, 0x8005, 0, 0, 2);  // a path of three points
  node(2, 1, 11, 10, 20, 3);
  node(3, 1, 12, 40, 20, 4);
  node(4, 1, 13, 40, 100, -1);
  node(5, 0, 7, 0, 0, -1);   // no point: no path
  node(6, 0, 9, 0, 0, 7);    // one point: 8 ints
  node(7, 1, 14, 300, 400, 99);  // an unknown next id ends the chain
  node(8, 1, 15, 1, 1, -1);  // reached by no start
  cGame::buildPaths();
  ASSERT_EQ(get("cActor::pathCount"), 2);
  EXPECT_EQ(get("cActor::pathIds[0]"), 1);
  EXPECT_EQ(get("cActor::pathIds[1]"), 6);
  // Lengths: (246 max + 102 min) of the pixel differences, low byte cleared.
  EXPECT_EQ(pathValues(0),
            (std::vector<int32_t>{0x8005, 2, (10 - 144) << 8, (20 - 144) << 8, (40 + 144) << 8,
                                  (100 + 144) << 8, 10 << 8, 20 << 8, 40 << 8, 20 << 8, 40 << 8,
                                  100 << 8, (246 * 30) & ~0xFF, (246 * 80) & ~0xFF, 11, 12}));
  EXPECT_EQ(pathValues(1), (std::vector<int32_t>{9, 0, 156 << 8, 256 << 8, 444 << 8, 544 << 8,
                                                 300 << 8, 400 << 8}));
  EXPECT_EQ(get("cGame::pathNodes"), 0);
  EXPECT_EQ(get("cGame::pathNodeCount"), 0);

  // The readers.
  EXPECT_EQ(cActor::getPathTableValue(0), 0x8005);
  EXPECT_EQ(cActor::getPathTableValue(1), 9);
  EXPECT_EQ(cActor::getPathTableValue(-1), 0);
  EXPECT_EQ(cActor::getPathValue(0, 0), 11);
  EXPECT_EQ(cActor::getPathValue(0, 1), 12);
  EXPECT_EQ(cActor::getPathValue(-1, 0), 0);
  EXPECT_EQ(cActor::getPathValue(0, -1), 0);
  EXPECT_EQ(cActor::getPathValue(1, 0), 0);  // bit 15 clear
  cActor::selectPathSegment(0, 1);
  EXPECT_EQ(get("cActor::currentSegmentX0"), 40 << 8);
  EXPECT_EQ(get("cActor::currentSegmentY0"), 20 << 8);
  EXPECT_EQ(get("cActor::currentSegmentX1"), 40 << 8);
  EXPECT_EQ(get("cActor::currentSegmentY1"), 100 << 8);
  cActor::selectPathSegment(-1, 0);
  cActor::selectPathSegment(0, -1);
  EXPECT_EQ(get("cActor::currentSegmentX0"), 40 << 8);

  // Past the upper bounds: 0 (and nothing selected), each logged.
  const std::vector<std::string> log = rt::logLinesOf([] {
    EXPECT_EQ(cActor::getPathTableValue(2), 0);
    EXPECT_EQ(cActor::getPathValue(0, 2), 0);
    EXPECT_EQ(cActor::getPathValue(2, 0), 0);
    cActor::selectPathSegment(0, 2);
    cActor::selectPathSegment(5, 0);
  });
  EXPECT_EQ(log.size(), 5u);
  EXPECT_EQ(get("cActor::currentSegmentY1"), 100 << 8);
}

TEST_F(ActorPathsTest, LoopsAndTooManyStarts) {
  // A chain that comes back to itself stops after 600 nodes.
  cActor::pathCount = 0;
  node(1, 0, 0, 0, 0, 2);
  node(2, 1, 0, 10, 10, 3);
  node(3, 1, 0, 20, 10, 2);
  std::vector<std::string> log = rt::logLinesOf([] { cGame::buildPaths(); });
  EXPECT_EQ(log.size(), 1u);
  ASSERT_EQ(get("cActor::pathCount"), 1);
  EXPECT_EQ(pathValues(0).size(), 4u * 600 + 4);
  EXPECT_EQ(pathValues(0)[1], 599);

  // 101 starts: the 101st is left out, logged.
  cActor::pathCount = 0;
  for (int32_t i = 0; i < 101; ++i) {
    node(2 * i + 1, 0, i, 0, 0, 2 * i + 2);
    node(2 * i + 2, 1, 0, i, i, -1);
  }
  log = rt::logLinesOf([] { cGame::buildPaths(); });
  EXPECT_EQ(log.size(), 1u);
  EXPECT_EQ(get("cActor::pathCount"), 100);
  EXPECT_EQ(get("cActor::pathIds[99]"), 199);
  EXPECT_EQ(get("cActor::pathList.length"), 100);

  // A record beyond 600 is dropped.
  for (int32_t i = 0; i < 601; ++i) node(i, 1, 0, 0, 0, -1);
  EXPECT_EQ(get("cGame::pathNodeCount"), 600);
  cGame::buildPaths();
}

TEST_F(ActorPathsTest, ProbesAlongASegment) {
  cActor::pathCount = 0;
  node(1, 0, 0, 0, 0, 2);
  node(2, 1, 0, 0, 0, 3);
  node(3, 1, 0, 100, 0, 4);
  node(4, 1, 0, 50, 0, -1);  // segment 1 runs left
  cGame::buildPaths();
  cActor* a = actor();
  // Standing still: whether the segment runs the way segment 0 does.
  EXPECT_TRUE(cActor::probePathObject(a, 0, 0, 0, 0, true));
  EXPECT_FALSE(cActor::probePathObject(a, 0, 1, 0, 0, true));
  EXPECT_TRUE(cActor::probePathObject(a, 0, 1, 0, 0, false));
  // Moving: the step point 8 pixels along the segment from its first point
  // comes from the hero's segment geometry.
  EXPECT_TRUE(cActor::probePathObject(a, 0, 0, 512, 0, true));
  EXPECT_EQ(get("cActor::crossingPoint[0]"), 512);  // (512 << 11) / 2048
  EXPECT_FALSE(cActor::probePathObject(a, 0, 0, -512, 0, true));
}

class Route {
 public:
  // Nodes at x 0, 100, 200 pixels, each linked to the next; the mover on
  // node 0.
  explicit Route(int32_t speed, int32_t stop = 0, int32_t accel = 0) {
    for (int32_t i = 0; i < 3; ++i) {
      cActor* n = newObject<cActor>();
      n->type = 39;
      n->id = 10 + i;
      n->x = 100 * i;
      n->fx = n->x << 8;
      n->params = ShortArray::newArray(14);
      ShortArray::set(n->params, 9, static_cast<int16_t>(speed));
      ShortArray::set(n->params, 8, static_cast<int16_t>(stop));
      ShortArray::set(n->params, 13, static_cast<int16_t>(accel));
      n->data = IntArray::newArray(1);
      IntArray::set(n->data, 0, 1);
      nodes.push_back(n);
    }
    nodes[0]->linked = nodes[1];
    nodes[1]->linked = nodes[2];
    mover = newObject<cActor>();
    mover->type = 39;
    mover->linked = nodes[0];
  }
  // One frame: the move, then the physics step.
  bool step(bool stopAtNode = false, bool ignoreGate = false) {
    const bool r = cActor::moveToLinkedEx(mover, true, false, stopAtNode, ignoreGate);
    cActor::updatePhysics(mover);
    cGame::frameCounter += 1;
    return r;
  }
  std::vector<cActor*> nodes;
  cActor* mover;
};

TEST_F(ActorRoutesTest, SpeedsFromTheNodeParameters) {
  struct Case {
    int32_t p9, p13, vx;  // vx after one move from rest toward the next node
  };
  // From rest, 100 pixels from the next node (distance estimate 24600):
  // vx = divFixed(mulFixed(25600, speed), 24600). A speed parameter of 300
  // is a speed of 76, of 4 one of 1024; with acceleration the speed is the
  // current one plus the acceleration, at most the top speed.
  for (const Case& c : {Case{300, 0, 79}, Case{200, 0, 0}, Case{4, 0, 1066}, Case{4, 1, 266},
                        Case{1, 3, 266}}) {
    Route r(c.p9, 0, c.p13);
    cActor::moveToLinkedEx(r.mover, true, false, false, false);
    // 200 px a frame reaches the node (100 px) at once: the rest is zeroed.
    if (c.p9 == 200) {
      EXPECT_EQ(r.mover->linked, r.nodes[1]);
      EXPECT_EQ(r.mover->x, 100);
      continue;
    }
    EXPECT_EQ(r.mover->vx, c.vx) << c.p9 << " " << c.p13;
  }
}

TEST_F(ActorRoutesTest, StopsAtNodes) {
  struct Case {
    int32_t stop, framesHeld;
  };
  // 1000 ms: held 15 frames after it arrived; 60 ms: a wait of 0 frames,
  // it passes the frame after it arrived.
  for (const Case& c : {Case{1000, 15}, Case{60, 1}, Case{0, 0}}) {
    Route r(100, c.stop);
    cGame::frameCounter = 1;
    for (int32_t i = 0; i < 10 && r.mover->x != 100; ++i) r.step();  // 104 px, then back onto it
    ASSERT_EQ(r.mover->x, 100);
    if (c.stop <= 0) {
      EXPECT_EQ(r.mover->linked, r.nodes[1]);  // passed on arrival
      continue;
    }
    // Arrived: it waits at node 1, still linked to node 0.
    int32_t held = 0;
    for (int32_t i = 0; i < 40 && r.mover->linked == r.nodes[0]; ++i) {
      EXPECT_EQ(r.mover->x, 100);
      r.step();
      ++held;
    }
    EXPECT_EQ(held, c.framesHeld) << c.stop;
    EXPECT_EQ(r.mover->linked, r.nodes[1]) << c.stop;
    EXPECT_EQ(r.nodes[1]->waitStart, 0);
  }
}

TEST_F(ActorRoutesTest, GatesAndTheEndOfTheRoute) {
  // A closed gate on node 1: the mover finishes its approach to node 0
  // (true on the frame it arrives) and then stays, answering false.
  Route r(100);
  IntArray::set(r.nodes[1]->data, 0, 0);
  r.mover->x = 50;
  r.mover->fx = 50 << 8;
  r.mover->vx = -(10 << 8);
  std::vector<bool> answers;
  for (int32_t i = 0; i < 4; ++i) answers.push_back(r.step());
  EXPECT_EQ(r.mover->x, 0);
  EXPECT_EQ(answers, (std::vector<bool>{true, false, false, false}));  // within reach at once
  EXPECT_EQ(r.mover->linked, r.nodes[0]);
  // ignoreGate passes it: the approach, then the arrival.
  EXPECT_FALSE(r.step(false, true));
  EXPECT_FALSE(r.step(false, true));
  EXPECT_EQ(r.mover->linked, r.nodes[1]);

  // stopAtNode: true on arriving at each node; without it, true only where
  // the route ends (node 2 has no next node).
  Route s(100);
  EXPECT_FALSE(s.step(true));
  EXPECT_TRUE(s.step(true));
  EXPECT_EQ(s.mover->linked, s.nodes[1]);
  Route t(100);
  std::vector<bool> route;
  for (int32_t i = 0; i < 4; ++i) route.push_back(t.step());
  EXPECT_EQ(route, (std::vector<bool>{false, false, false, true}));
  EXPECT_EQ(t.mover->linked, t.nodes[2]);
  EXPECT_EQ(t.mover->x, 200);

  // A node without a data array is an open gate (logged once).
  Route u(100);
  u.nodes[1]->data = nullptr;
  EXPECT_FALSE(u.step());
  EXPECT_FALSE(u.step());
  EXPECT_EQ(u.mover->linked, u.nodes[1]);

  // A mover without a node has ended its route.
  cActor* lone = actor();
  EXPECT_TRUE(cActor::moveToLinkedEx(lone, true, true, false, false));
  EXPECT_TRUE(cActor::moveToLinked(lone, true, true));
}

using Level0RoutesTest = LevelTest;

TEST_F(Level0RoutesTest, ThePlatformRidesTheDemoRoute) {
  // Level 0's platform 43 stands on node 40; node 41 (100 px on, 4 px a
  // frame) holds it 1000 ms, the relay 42 beyond (100 px, 2 px a frame) is
  // the gate: its output starts at 0.
  loadIntoPlay(0);
  cActor* platform = actorWithId(43);
  cActor* nodes[3] = {actorWithId(40), actorWithId(41), actorWithId(42)};
  ASSERT_TRUE(platform && nodes[0] && nodes[1] && nodes[2]);
  EXPECT_EQ(nodes[0]->linked, nodes[1]);  // listed from the end: each found the next
  EXPECT_EQ(nodes[1]->linked, nodes[2]);
  EXPECT_EQ(nodes[2]->linked, nullptr);
  ASSERT_NE(nodes[2]->data, nullptr);
  EXPECT_EQ(IntArray::get(nodes[2]->data, 0), 0);
  // The platform's behaviour links its first node (parameter 7) on its first
  // update; until it is built, the test does.
  platform->linked = cGame::findActorById(ShortArray::get(platform->params, 7));
  ASSERT_EQ(platform->linked, nodes[0]);

  // One frame: the move, then the physics step. Answers, x and node per frame.
  struct Frame {
    bool answer;
    int32_t x;
    cActor* at;
  };
  std::vector<Frame> seen;
  auto run = [&](int32_t frames) {
    for (int32_t i = 0; i < frames; ++i) {
      const bool r = cActor::moveToLinked(platform, true, true);
      cActor::updatePhysics(platform);
      cGame::frameCounter += 1;
      seen.push_back({r, platform->x, platform->linked});
    }
  };
  // The hang bars have no data array: they count as open gates.
  run(80);
  // 100 px at 4 px a frame: within reach (2 px) after 24 frames, on it after
  // the 25th.
  int32_t arrived = -1, passed = -1;
  for (size_t i = 0; i < seen.size(); ++i) {
    if (arrived < 0 && seen[i].x == 1000) arrived = static_cast<int32_t>(i);
    if (passed < 0 && seen[i].at == nodes[1]) passed = static_cast<int32_t>(i);
  }
  ASSERT_GE(arrived, 0);
  ASSERT_GE(passed, 0);
  EXPECT_EQ(arrived, 24);
  // The stop: 1000 ms, 15 frames at 15 a second.
  EXPECT_EQ(passed - arrived, 15);
  for (int32_t i = arrived; i <= passed; ++i) EXPECT_EQ(seen[i].x, 1000) << i;
  // Then the closed gate: the route ends there (true), the platform stays.
  EXPECT_TRUE(seen[passed].answer);
  for (size_t i = passed + 1; i < seen.size(); ++i) {
    EXPECT_FALSE(seen[i].answer) << i;
    EXPECT_EQ(seen[i].x, 1000) << i;
    EXPECT_EQ(seen[i].at, nodes[1]) << i;
  }
  // The relay's output opens it: 100 px at 2 px a frame to the end of the
  // route, where the answer is true on the frame it reaches the last node
  // (and while it settles on it), false once it rests there.
  IntArray::set(nodes[2]->data, 0, 1);
  seen.clear();
  run(60);
  EXPECT_EQ(platform->x, 1100);
  EXPECT_EQ(platform->y, 120);
  EXPECT_EQ(platform->linked, nodes[2]);
  std::vector<bool> atTheEnd;
  for (const Frame& f : seen)
    if (f.at == nodes[2]) atTheEnd.push_back(f.answer);
  ASSERT_GE(atTheEnd.size(), 2u);
  EXPECT_TRUE(atTheEnd.front());
  EXPECT_FALSE(atTheEnd.back());
  EXPECT_EQ(platform->vx, 0);
}

}  // namespace
}  // namespace gametest
