// The hazards on a timetable over small fixtures and the virtual clock: the
// kill trap in both modes (a mid-phase pause included), the chaser's rubber
// band and its catch, the periodic trap's cycle (one hit at most), and the
// timed hazard's reach and strike frames.
#include "game/actors/mechanisms/MechanismServices.h"
#include "game/flow/GameConstants.h"
#include "runtime/lang/java_lang_System.h"
#include "tests/support/game/EventTestSupport.h"
#include "wince/host.h"

namespace gametest {
namespace {

// dead() asks for this animation as well as zero health, so a hero who merely lost his health does
// not count as killed.
constexpr int32_t kDying = 186;

// The fixture calls the update functions itself instead of running frames, so nothing moves,
// animates or ages between two calls unless a test does it by hand.
class TimedHazardsTest : public EventTest {
 protected:
  void SetUp() override {
    EventTest::SetUp();
    cActor* h = hero();
    h->anim = 5;
    h->collisionBox = newBox(390, 260, 410, 300);
    h->frameBox = newBox(380, 240, 420, 300);  // 40 wide
    // This static outlives a test, and a triggered kill trap puts itself here. It is cleared
    // before and after, so that no test meets another's trap.
    cActor::realTimeTrap = nullptr;
  }
  void TearDown() override {
    cActor::realTimeTrap = nullptr;
    EventTest::TearDown();
  }

  // Moves only the virtual clock. A hazard notices the time at its next update, which lets the
  // tests stop one millisecond short of a limit.
  static void wait(uint32_t ms) { wince::clock::advance(ms); }

  // An actor of `type` with a test sprite, level parameters 7, 9 and 10,
  // and a collision box.
  cActor* hazard(int32_t type, IntArray* box, int32_t p7 = 0, int32_t p9 = 0, int32_t p10 = 0) {
    cActor* a = actor(type, 40);
    a->sprite = handle();
    a->anim = 0;
    a->params = ShortArray::newArray(12);
    ShortArray::set(a->params, 7, static_cast<int16_t>(p7));
    ShortArray::set(a->params, 9, static_cast<int16_t>(p9));
    ShortArray::set(a->params, 10, static_cast<int16_t>(p10));
    a->collisionBox = box;
    return a;
  }
  // Swaps only the collision box and leaves the hero's x and frame box alone. Inside, 390..410 by
  // 260..300 lies within the traps' 380..420 by 250..300.
  static void heroAt(bool inside) {
    cActor* h = cGame::player;
    h->collisionBox = inside ? newBox(390, 260, 410, 300) : newBox(990, 260, 1010, 300);
  }
  static bool dead() { return cGame::player->health == 0 && cGame::player->anim == kDying; }
  // Undoes just what dead() looks at; position, speed and boxes stay as the last step left them.
  static void revive() {
    cGame::player->health = 52;
    cGame::player->anim = 5;
  }
  // Stands in for the animation player, which does not run here: the next update sees the current
  // animation as finished.
  static void end(cActor* a) { a->animEnded = true; }
};

TEST_F(TimedHazardsTest, KillTrapStrikesOnItsClockAndKillsOnlyAHeroInside) {
  struct Case {
    const char* what;
    int32_t mode;
    bool insideAtStrike;
  };
  const Case cases[] = {
      {"timed, hero inside", 0, true},
      {"timed, hero outside", 0, false},
      {"triggered, the hero stayed", 5, true},
      {"triggered, the hero ran off", 5, false},
  };
  for (const Case& c : cases) {
    revive();
    // Parameter 7 is the delay in milliseconds and parameter 9 the mode: with 0 the clock alone
    // starts the strike, with 5 the trap first waits for a touch.
    cActor* trap = hazard(cActor::KILL_TRAP, newBox(380, 250, 420, 300), 600, c.mode);
    if (c.mode == 0) {
      heroAt(false);
      cActor::updateKillTrap(trap);  // the phase starts now
      EXPECT_EQ(trap->trapStamp, java_lang_System::currentTimeMillis());
    } else {
      heroAt(false);
      cActor::updateKillTrap(trap);
      // Far longer than the 600 ms delay, so a trap that counted before the touch would have moved
      // on by now.
      wait(5000);
      cActor::updateKillTrap(trap);
      EXPECT_EQ(trap->anim, 0) << c.what << ": waits for the touch";
      heroAt(true);
      cActor::updateKillTrap(trap);
      EXPECT_EQ(trap->anim, 1) << c.what;
      // A stamp of 0 means that the phase has not begun to count; the next update fills in the
      // current time. The 100 ms waited below are therefore not part of the delay.
      EXPECT_EQ(trap->trapStamp, 0) << c.what;
      EXPECT_EQ(cActor::realTimeTrap, trap) << c.what;
      EXPECT_FALSE(dead()) << c.what;
      wait(100);
      cActor::updateKillTrap(trap);  // the frame after the touch starts the delay
      EXPECT_EQ(trap->trapStamp, java_lang_System::currentTimeMillis()) << c.what;
    }
    // Only the place at the strike decides: the triggered case with the hero gone was touched
    // before, yet must not kill.
    heroAt(c.insideAtStrike);
    wait(599);
    cActor::updateKillTrap(trap);
    // Not equal to 2 rather than a fixed value, because a timed trap still waits in animation 0
    // and a triggered one in 1.
    EXPECT_NE(trap->anim, 2) << c.what << ": 1 ms early";
    wait(1);
    cActor::updateKillTrap(trap);
    EXPECT_EQ(trap->anim, 2) << c.what;
    EXPECT_FALSE(dead()) << c.what << ": the strike's first frame comes next";
    cActor::updateKillTrap(trap);
    EXPECT_EQ(dead(), c.insideAtStrike) << c.what;
    // The strike's end, the second strike at its end, the reset.
    end(trap);
    cActor::updateKillTrap(trap);
    EXPECT_EQ(trap->anim, 3) << c.what;
    EXPECT_EQ(trap->trapStamp, 0) << c.what;
    // Without this the death from the first strike would hide whether animation 3 kills too early.
    revive();
    cActor::updateKillTrap(trap);
    EXPECT_FALSE(dead()) << c.what << ": 3 kills at its end only";
    end(trap);
    cActor::updateKillTrap(trap);
    EXPECT_EQ(trap->anim, 4) << c.what;
    EXPECT_EQ(dead(), c.insideAtStrike) << c.what;
    revive();
    end(trap);
    cActor::updateKillTrap(trap);
    EXPECT_EQ(trap->anim, 0) << c.what;
    EXPECT_EQ(trap->trapStamp, 0) << c.what;
  }
}

TEST_F(TimedHazardsTest, APauseDoesNotShortenATriggeredPhase) {
  // Mode 1 waits for a touch just as mode 5 does in the test above.
  cActor* trap = hazard(cActor::KILL_TRAP, newBox(380, 250, 420, 300), 600, 1);
  heroAt(true);
  cActor::updateKillTrap(trap);  // touched
  cActor::updateKillTrap(trap);  // the delay starts
  heroAt(false);
  wait(300);
  cActor::updateKillTrap(trap);
  // A pause of 10 s in the middle: entering play again restamps the phase.
  cGame::gameState = GS_PAUSE_MENU;
  wait(10000);
  // The state must change through this call, since the restamp happens on entering play; the pause
  // itself was set directly.
  cGame::setGameState(GS_PLAY);
  EXPECT_EQ(trap->trapStamp, java_lang_System::currentTimeMillis());
  cActor::updateKillTrap(trap);
  EXPECT_EQ(trap->anim, 1);
  // The delay starts over in full: the 300 ms before the pause no longer count, so 599 ms still
  // wait and the 600th strikes.
  wait(599);
  cActor::updateKillTrap(trap);
  EXPECT_EQ(trap->anim, 1);
  wait(1);
  cActor::updateKillTrap(trap);
  EXPECT_EQ(trap->anim, 2);
}

TEST_F(TimedHazardsTest, ChaserKeepsItsBandAndCatchesAt190) {
  // The distance that parts speeding up from braking; a screen 320 wide would give 244 + 80 = 324.
  // Exactly at the band the chaser brakes, one pixel more and it speeds up.
  const int32_t band = 244 + cGame::screenWidth / 4;
  cActor* h = cGame::player;
  // Inactive: nothing.
  cActor* idle = hazard(cActor::CHASER, newBox(0, 0, 10, 10));
  cActor::updateChaser(idle);
  EXPECT_EQ(idle->aiState, 0);
  EXPECT_EQ(idle->vx, 0);

  struct Case {
    const char* what;
    int32_t direction;
    int32_t distance;  // hero ahead by
    int32_t vx;        // the speed before the step
    int32_t ax, wantVx;
  };
  // The update sets ax but does not add it to vx, so 2000 stays 2000. It only holds the speed's
  // size within 256..5120: 100 becomes 256 and -6000 becomes -5120. The row with direction -3
  // shows that a negative value other than -1 also means left.
  const Case cases[] = {
      {"right, far: speeds up", 1, band + 1, 2000, 768, 2000},
      {"right, at the band: brakes", 1, band, 2000, -768, 2000},
      {"right, braking at 256 stops braking", 1, band, 256, 0, 256},
      {"right, below 256 is lifted", 1, band, 100, 0, 256},
      {"right, at 5120 stops speeding", 1, band + 1, 5120, 0, 5120},
      {"right, far at 256 speeds up", 1, band + 1, 256, 768, 256},
      {"left, far: speeds up", -1, band + 1, -2000, -768, -2000},
      {"left, at the band: brakes", -1, band, -2000, 768, -2000},
      {"left, above -256 is lowered", -3, band, -100, 0, -256},
      {"left, beyond -5120 is held", -1, band + 1, -6000, 0, -5120},
  };
  for (const Case& c : cases) {
    revive();
    h->x = 2000;
    const bool right = c.direction == 1;
    // Right: the chaser's x trails the hero; left: its box right leads it.
    const int32_t cx = right ? h->x - c.distance : h->x + c.distance - 20;
    cActor* ch = hazard(cActor::CHASER, newBox(cx, 250, cx + 20, 300), 0, 0, c.direction);
    ch->x = cx;
    // The first update only wakes the chaser, with its sound and the lowest speed. The case's own
    // speed is put in afterwards and judged by the second update.
    EXPECT_EQ(shortCalls([&] { cActor::updateChaser(ch); }), std::vector<std::string>{"play 59"}) << c.what;
    EXPECT_EQ(ch->aiState, 1) << c.what;
    EXPECT_EQ(ch->vx, right ? 256 : -256) << c.what;
    ch->vx = c.vx;
    cActor::updateChaser(ch);
    EXPECT_EQ(ch->ax, c.ax) << c.what;
    EXPECT_EQ(ch->vx, c.wantVx) << c.what;
    EXPECT_EQ(ch->aiState, 1) << c.what;
  }
  // The catch: the box 190 pixels from the hero, not 191.
  for (int32_t direction : {1, -1}) {
    for (int32_t gap : {191, 190}) {
      revive();
      h->x = 2000;
      h->vx = 1024;
      cActor* ch = hazard(cActor::CHASER, nullptr, 0, 0, direction);
      // The gap is measured to the edge farther from the hero: at 190 the box is 1810..1850 going
      // right and 2150..2190 going left.
      ch->collisionBox = direction == 1 ? newBox(h->x - gap, 250, h->x - gap + 40, 300)
                                        : newBox(h->x + gap - 40, 250, h->x + gap, 300);
      ch->x = direction == 1 ? h->x - gap : h->x + gap;
      ch->aiState = 1;
      ch->vx = direction * 2000;
      // An earlier catch leaves its request behind, so it is reset for the 25 below to come from
      // this one.
      cGame::resetCameraRequest();
      cActor::updateChaser(ch);
      const bool caught = gap == 190;
      EXPECT_EQ(ch->aiState, caught ? 2 : 1) << direction << " " << gap;
      EXPECT_EQ(dead(), caught) << direction << " " << gap;
      if (caught) {
        EXPECT_EQ(ch->vx, 0);
        EXPECT_EQ(h->vx, 0);
        EXPECT_EQ(IntArray::get(cGame::cameraRequest, 2), 25);
        cActor::updateChaser(ch);  // done
        EXPECT_EQ(ch->vx, 0);
      }
    }
  }
  // A cut-scene holds it.
  cActor* held = hazard(cActor::CHASER, newBox(0, 250, 20, 300), 0, 0, 1);
  held->aiState = 1;
  held->vx = 3000;
  held->ax = 768;
  cGame::cutsceneStates = ShortArray::newArray(1);  // scene 0 runs (state 0)
  cActor::updateChaser(held);
  // Put back before the checks, because the static would go on holding chasers in later tests.
  cGame::cutsceneStates = nullptr;
  EXPECT_EQ(held->vx, 0);
  EXPECT_EQ(held->ax, 0);
}

TEST_F(TimedHazardsTest, PeriodicTrapRunsItsCycleAndHitsOnceACycle) {
  // The level parameters are all 0 here, so the 2000 ms rest and the 1500 ms warning are the
  // trap's own.
  cActor* trap = hazard(cActor::PERIODIC_TRAP, newBox(380, 250, 420, 300));
  heroAt(false);
  cGame::updatePeriodicTrap(trap);
  EXPECT_EQ(trap->shadowW, -1);
  wait(1999);
  cGame::updatePeriodicTrap(trap);
  EXPECT_EQ(trap->shadowW, -1);
  EXPECT_FALSE(trap->trapFlag);
  wait(1);
  cGame::updatePeriodicTrap(trap);
  EXPECT_EQ(trap->shadowW, 30);
  EXPECT_EQ(trap->shadowH, 15);
  EXPECT_TRUE(trap->trapFlag);
  // The warning is timed from its own start by a second stamp, which is cleared again when the
  // trap rises.
  wait(1499);
  cGame::updatePeriodicTrap(trap);
  EXPECT_EQ(trap->anim, 0);
  wait(1);
  cGame::updatePeriodicTrap(trap);
  EXPECT_EQ(trap->anim, 1);
  EXPECT_FALSE(trap->trapFlag);
  EXPECT_EQ(trap->trapStampB, 0);
  // Rising: the shadow grows.
  cGame::updatePeriodicTrap(trap);
  EXPECT_EQ(trap->shadowW, 40);
  EXPECT_EQ(trap->shadowH, 19);
  // A touch: one hit, a new cycle; staying there hits no more.
  heroAt(true);
  const int32_t before = cGame::player->health;
  cGame::updatePeriodicTrap(trap);
  const int32_t health = cGame::player->health;
  EXPECT_LT(health, before);
  EXPECT_EQ(trap->anim, 0);
  // A touch stamps the new cycle at once, whereas a cycle that runs to its end leaves 0 for the
  // next update to fill. The 1000 ms below fall within the 2000 ms rest, so the hero can stand
  // there unhurt.
  EXPECT_EQ(trap->trapStamp, java_lang_System::currentTimeMillis());
  wait(1000);
  cGame::updatePeriodicTrap(trap);
  EXPECT_EQ(cGame::player->health, health);

  // Up to its end without a touch: shadow 0 x 0, a new cycle.
  heroAt(false);
  cActor::setAnim(trap, 1);
  end(trap);
  EXPECT_EQ(shortCalls([&] { cGame::updatePeriodicTrap(trap); }), std::vector<std::string>{})
      << "out of view: no sound";
  EXPECT_EQ(trap->anim, 2);
  end(trap);
  cGame::updatePeriodicTrap(trap);
  EXPECT_EQ(trap->anim, 0);
  EXPECT_EQ(trap->shadowW, 0);
  EXPECT_EQ(trap->shadowH, 0);
  EXPECT_EQ(trap->trapStamp, 0);
  // Up with the hero on it: hit.
  cActor::setAnim(trap, 2);
  heroAt(true);
  cGame::player->anim = 5;  // out of the hurt animation
  cGame::updatePeriodicTrap(trap);
  // Expects the same loss as the first hit, whatever its size: health minus (before - health).
  EXPECT_EQ(cGame::player->health, health - (before - health));
  EXPECT_EQ(trap->anim, 0);
}

TEST_F(TimedHazardsTest, TimedHazardWarnsTriggersAndStrikesEachFrameInReach) {
  cActor* h = cGame::player;
  struct Reach {
    const char* what;
    int32_t dz, dx;
    bool inReach;
  };
  // Reach: depth in (-768, 768], |dx| below (40 + 30) / 2 = 35.
  const Reach reach[] = {
      {"level", 0, 0, true},        {"dx 34", 0, 34, true},       {"dx 35", 0, 35, false},
      {"dx -34", 0, -34, true},     {"dz 768", 768, 0, true},     {"dz 769", 769, 0, false},
      {"dz -767", -767, 0, true},   {"dz -768", -768, 0, false},
  };
  for (const Reach& r : reach) {
    revive();
    h->fz = 1000;
    cActor* hz = hazard(cActor::TIMED_HAZARD, newBox(0, 0, 1, 1));
    hz->x = h->x + r.dx;
    hz->fz = 1000 + r.dz;
    // Goes straight to the strike, skipping the warning and the trigger, so that a single update
    // tests the reach.
    cActor::setAnim(hz, 2);
    const int32_t health = h->health;
    cGame::updateTimedHazard(hz);
    EXPECT_EQ(h->health < health, r.inReach) << r.what;
  }

  // A whole run: warning (following the hero's depth, blinking), trigger,
  // strike with HAZARD in each frame, removal.
  revive();
  h->fz = 0;
  h->vz = 300;
  cActor* hz = hazard(cActor::TIMED_HAZARD, newBox(0, 0, 1, 1));
  hz->x = h->x;
  // The run must be in the actor list, or the removal checked at the end would prove nothing.
  cGame::addActor(hz);
  cGame::updateTimedHazard(hz);
  EXPECT_EQ(hz->shadowW, 7680);
  EXPECT_EQ(hz->shadowH, 3840);
  EXPECT_EQ(hz->shadowColour, 0x5A000000);
  EXPECT_EQ(hz->vz, 300);
  cGame::updateTimedHazard(hz);
  EXPECT_EQ(hz->shadowColour, 0);
  end(hz);
  cGame::updateTimedHazard(hz);
  EXPECT_EQ(hz->anim, 1);
  end(hz);
  EXPECT_EQ(shortCalls([&] { cGame::updateTimedHazard(hz); }), std::vector<std::string>{"play 32"});
  EXPECT_EQ(hz->anim, 2);
  EXPECT_EQ(hz->vz, 0);
  int32_t health = h->health;
  // Unlike the periodic trap, which starts a new cycle after one hit, this one takes 10 in both
  // frames.
  for (int f = 0; f < 2; ++f) {
    cGame::updateTimedHazard(hz);
    EXPECT_EQ(h->health, health - 10) << "frame " << f;
    EXPECT_EQ(hz->shadowW, -1);
    health = h->health;
  }
  // The hero is still in reach, so only the dodge animation can spare him here.
  h->anim = 209;  // dodging
  cGame::updateTimedHazard(hz);
  EXPECT_EQ(h->health, health);
  end(hz);
  cGame::updateTimedHazard(hz);
  bool listed = false;
  // Compares pointers only, as the hazard may no longer be used once it is removed.
  for (int32_t i = 0; i < cGame::actorCount; ++i) listed |= ObjectArray::get(cGame::actors, i) == hz;
  EXPECT_FALSE(listed);
}

}  // namespace
}  // namespace gametest
