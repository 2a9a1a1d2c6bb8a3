// The path gate over a listed fixture with two level paths and the virtual
// clock: the header it writes as it starts, opens and closes (the one-way
// set only to a hero facing right), the close parameter 13 ms after the
// switch went off, the gate that starts open and closes on its first open
// frame, the switch that goes off while it opens, the hero held through
// the move, the push zones, and the path id that names no path.
#include "game/actors/ActorSupport.h"
#include "game/actors/mechanisms/MechanismServices.h"
#include "runtime/lang/java_lang_System.h"
#include "tests/support/game/MechanismTestSupport.h"
#include "wince/host.h"

namespace gametest {
namespace {

// The switch is a plain actor of this type; the tests turn it on and off only by writing its
// animation.
constexpr int32_t kInert = 87;
// A is stored at index 0 and B at index 1, so header(1) is the default gate's path and header(0)
// shows whether the other path was touched.
constexpr int32_t kPathA = 77, kPathB = 93;
const std::vector<int32_t> kBody = {-20, -40, 40, 40};

// Each test steps one gate by hand: it sets the hero, the switch, the animation flag and the
// clock, then calls run() and reads the state and the path header. Animations 0 to 3 are the
// one-way set and 4 to 7 set 1, each in the order closed, opening, open, closing. In aiState the
// same stages read 1, 3, 4 and 5.
class PathGateTest : public MechanismTest {
 protected:
  void SetUp() override {
    MechanismTest::SetUp();
    cActor::pathIds = IntArray::newArray(100);
    cActor::pathList = ObjectArray::newArray(100);
    IntArray::set(cActor::pathIds, 0, kPathA);
    IntArray::set(cActor::pathIds, 1, kPathB);
    for (int32_t i = 0; i < 2; ++i) {
      IntArray* p = IntArray::newArray(5);
      // The gate writes 16 for closed and 32 for open, so a 99 still in place proves that nothing
      // wrote this path.
      IntArray::set(p, 0, 99);
      ObjectArray::set(cActor::pathList, i, p);
    }
    cActor::pathCount = 2;
    cActor::heroOnPath = 0;
    sw = mechanism(kInert, 670, 0, 1200, 479, mechanismSpriteBytes(kBody, 4));
  }
  void TearDown() override {
    // The path count is static and would otherwise outlive the fixture.
    cActor::pathCount = 0;
    MechanismTest::TearDown();
  }
  // No actor listed but a new switch; the hero still the player.
  void clearActors() {
    cGame::removeAllActors();
    cGame::player = hero;
    sw = mechanism(kInert, 670, 0, 1200, 479, mechanismSpriteBytes(kBody, 4));
  }
  static int32_t header(int32_t i) {
    return IntArray::get(actors::elementAs<IntArray>(cActor::pathList, i), 0);
  }
  // A gate at (600, 479) starting in `anim`, switch 670 on in animation 1.
  cActor* gate(int32_t anim, int32_t closeMs = 500, int32_t holds = 0, int32_t path = kPathB,
               int32_t id = 660, std::vector<int32_t> push = {0, 0, 0, 0, 0}) {
    // Copied to parameter 7 onward: 7 the switch id, 8 to 12 the push zone (x and y offset, width,
    // height, kind), 13 the closing delay, 14 whether the hero is held, 16 the path id.
    std::vector<int32_t> p = {670};
    p.insert(p.end(), push.begin(), push.end());
    p.insert(p.end(), {closeMs, holds, 1, path});
    cActor* g =
        mechanism(cActor::PATH_GATE, id, anim, 600, 479, mechanismSpriteBytes(kBody, 8), {});
    for (size_t i = 0; i < p.size(); ++i)
      ShortArray::set(g->params, static_cast<int32_t>(7 + i), static_cast<int16_t>(p[i]));
    g->timeStamps = Long64Array::newArray(1);
    g->layer = -10;
    return g;
  }
  void switchOn(bool on) { sw->anim = on ? 1 : 0; }
  cActor* sw = nullptr;
  void run(cActor* g) { cGame::updateActor(g); }
  // The moving stages end on this flag, so a test decides in which update the opening or closing
  // finishes.
  static void endAnim(cActor* g) { g->animEnded = true; }
  static void wait(uint32_t ms) { wince::clock::advance(ms); }
};

TEST_F(PathGateTest, ItOpensWithItsSwitchAndClosesParameter13MsAfterItWentOff) {
  pose(0, 200, 479);    // facing right
  cActor* g = gate(4);  // set 1: open both ways
  run(g);
  EXPECT_EQ(g->aiState, 1);
  EXPECT_EQ(header(1), 16);
  EXPECT_EQ(header(0), 99) << "the other path is not touched";
  switchOn(true);
  run(g);
  EXPECT_EQ(g->anim, 5);
  EXPECT_EQ(g->aiState, 3);
  // The flag is not set yet, so another update must change nothing.
  run(g);
  EXPECT_EQ(g->anim, 5) << "opening until its animation ends";
  endAnim(g);
  run(g);
  EXPECT_EQ(g->anim, 6);
  EXPECT_EQ(g->aiState, 4);
  EXPECT_EQ(header(1), 32);
  // An open gate whose switch is on stamps the current time; the closing delay counts from this
  // stamp.
  EXPECT_EQ(Long64Array::get(g->timeStamps, 0), java_lang_System::currentTimeMillis());
  pose(0, 200, 479, true);
  run(g);
  EXPECT_EQ(header(1), 32) << "set 1 is open to a hero facing left too";
  switchOn(false);
  // 499 ms after the stamp the gate is still open; one more makes 500, the delay itself, and it
  // closes, so the limit is inclusive.
  wait(499);
  run(g);
  EXPECT_EQ(g->aiState, 4);
  wait(1);
  run(g);
  EXPECT_EQ(g->anim, 7);
  EXPECT_EQ(g->aiState, 5);
  EXPECT_EQ(header(1), 16);
  endAnim(g);
  run(g);
  // Back to 4 and not 0: a gate stays in the animation set it started in.
  EXPECT_EQ(g->anim, 4);
  EXPECT_EQ(g->aiState, 1);
}

TEST_F(PathGateTest, ASwitchThatGoesOffWhileItOpensSendsItStraightToClosing) {
  cActor* g = gate(0);
  run(g);
  switchOn(true);
  run(g);
  // The switch is off before the opening ends, so the gate passes over state 4 and the 500 ms
  // delay does not apply.
  switchOn(false);
  endAnim(g);
  run(g);
  EXPECT_EQ(g->anim, 2 + 1);
  EXPECT_EQ(g->aiState, 5);
  EXPECT_EQ(header(1), 16);
}

TEST_F(PathGateTest, AGateThatStartsOpenClosesOnItsFirstOpenFrameWithItsSwitchOff) {
  cActor* g = gate(2);
  run(g);
  EXPECT_EQ(g->aiState, 4);
  EXPECT_EQ(header(1), 32);
  // The clock has not moved since the last update, yet the gate closes: its switch was never on,
  // so there is no delay to wait out.
  run(g);
  EXPECT_EQ(g->aiState, 5);
  EXPECT_EQ(g->anim, 3);
  // Without a switch (parameter 7 -1) it stays open.
  clearActors();
  cActor* open = gate(6);
  // Three updates are enough to tell: with switch 670 off, the second one would already have
  // closed it.
  ShortArray::set(open->params, 7, -1);
  for (int i = 0; i < 3; ++i) run(open);
  EXPECT_EQ(open->aiState, 4);
}

TEST_F(PathGateTest, TheOneWaySetOpensItsPathOnlyToAHeroFacingRight) {
  // Both ids drive the path header alike, but only 28 also reports to specialGateOpen.
  for (int32_t id : {660, 28}) {
    clearActors();
    cActor* g = gate(2, 500, 0, kPathB, id);
    switchOn(true);
    run(g);
    for (bool left : {false, true}) {
      pose(0, 200, 479, left);
      // 7 is neither of the values gate 28 writes (0 and 1), so it shows that gate 660 leaves the
      // field alone.
      cActor::specialGateOpen = 7;
      run(g);
      EXPECT_EQ(header(1), left ? 16 : 32) << id << " " << left;
      EXPECT_EQ(cActor::specialGateOpen, id == 28 ? (left ? 0 : 1) : 7) << id << " " << left;
    }
  }
}

TEST_F(PathGateTest, WithParameter14TheHeroStandsStillWhileItMoves) {
  struct Case {
    int32_t heroAnim;
    bool frozen;
  };
  // All three are stopped, but only the standing case is also frozen and put in animation 0; a
  // hero turning round (148) or airborne keeps its animation.
  for (const Case& c : {Case{1, true}, Case{148, false}, Case{5, false} /* airborne */}) {
    clearActors();
    cActor* g = gate(4, 500, 1);
    run(g);
    pose(c.heroAnim, 200, 479);
    hero->freeze = false;
    hero->vx = 512;
    hero->ax = 64;
    switchOn(true);
    run(g);
    EXPECT_EQ(hero->vx, 0) << c.heroAnim;
    EXPECT_EQ(hero->ax, 0) << c.heroAnim;
    EXPECT_EQ(hero->freeze, c.frozen) << c.heroAnim;
    EXPECT_EQ(hero->anim, c.frozen ? 0 : c.heroAnim) << c.heroAnim;
    // Opening: held again, and the camera kept where it is.
    cGame::cameraX = 40;
    cGame::cameraY = 12;
    // Undone by hand, so that the next update has to hold the hero again by itself.
    hero->freeze = false;
    hero->vx = 512;
    run(g);
    EXPECT_EQ(hero->vx, 0) << c.heroAnim;
    EXPECT_EQ(hero->freeze, c.frozen) << c.heroAnim;
  }
}

TEST_F(PathGateTest, ThePushZonesTurnTheHeroRoundOrDropItOffItsHold) {
  struct Case {
    const char* what;
    // Kind 1 turns the hero round, kind 2 drops it from its hold and kind 3 does neither.
    int32_t kind, heroAnim, heroX;
    bool onPath;
    int32_t wantAnim;
    bool turned;
  };
  // The zone: 100 x 100 from (gate x - 50, gate y - 99): x 550..650.
  const Case cases[] = {
      {"turned", 1, 5, 550, false, 148, true},
      {"right edge included", 1, 5, 650, false, 148, true},
      {"outside", 1, 5, 651, false, 5, false},
      {"already turning", 1, 148, 600, false, 148, false},
      {"climbing", 1, 86, 600, false, 86, false},
      {"on a path", 1, 5, 600, true, 5, false},
      {"dropped", 2, 142, 600, false, 6, false},
      {"kind 2, not hanging", 2, 5, 600, false, 5, false},
      {"kind 3", 3, 142, 600, false, 142, false},
  };
  for (const Case& c : cases) {
    clearActors();
    cActor* g = gate(0, 500, 0, kPathB, 660, {-50, -99, 100, 100, c.kind});
    pose(c.heroAnim, c.heroX, 479);
    cActor::heroOnPath = c.onPath ? 1 : 0;
    const std::vector<std::string> sounds = soundsOf([&] { run(g); });
    EXPECT_EQ(hero->anim, c.wantAnim) << c.what;
    EXPECT_EQ(hero->facing, c.turned) << c.what;
    // Only the drop, which ends in animation 6, makes a sound.
    EXPECT_EQ(sounds, c.wantAnim == 6 ? std::vector<std::string>{"SoundPlayer::play 21"}
                                      : std::vector<std::string>{})
        << c.what;
  }
  cActor::heroOnPath = 0;
}

TEST_F(PathGateTest, APathIdNamingNoLevelPathTouchesNoPath) {
  EXPECT_EQ(cActor::findPathIndex(nullptr, kPathA), 0);
  EXPECT_EQ(cActor::findPathIndex(nullptr, kPathB), 1);
  EXPECT_EQ(cActor::findPathIndex(nullptr, 55), -1);
  // B is still stored at index 1, but the search stops at pathCount.
  cActor::pathCount = 1;
  EXPECT_EQ(cActor::findPathIndex(nullptr, kPathB), -1) << "only the level's paths count";
  cActor::pathCount = 2;
  // The list has 100 slots, so -1 and 100 lie just outside it on either side; neither call may
  // change a header.
  cActor::setPathHeader(-1, 5);
  cActor::setPathHeader(100, 5);
  cActor* g = gate(0, 500, 0, 55);
  run(g);
  switchOn(true);
  run(g);
  endAnim(g);
  run(g);
  EXPECT_EQ(g->aiState, 4) << "it still moves";
  EXPECT_EQ(header(0), 99);
  EXPECT_EQ(header(1), 99);
  // The same call with a valid index does write, so the unchanged headers above are not due to a
  // setter that does nothing.
  cActor::setPathHeader(1, 32);
  EXPECT_EQ(header(1), 32);
}

}  // namespace
}  // namespace gametest
