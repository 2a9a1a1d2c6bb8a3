// The HUD: the health bar's easing by one and the drain of a dead hero
// during a fade (at least one step, never below the hero's health), the low
// health look below 34 %; the power gauge's fill and drain with the red
// overdraw on step frames only, its five blinks when full and the width-0
// gauge; the boss bar drawn once and cleared; nothing during the end
// countdown; the costume rows.
#include "tests/support/game/HudTestSupport.h"

namespace gametest {
namespace {

using L = HudLayout;
class GameHudTest : public HudTest {};

TEST_F(GameHudTest, TheHealthBarEasesTowardTheHero) {
  struct Case {
    int32_t shown, health, fadeFrames, next;
  };
  const Case cases[] = {
      {10, 20, 0, 11},  {20, 10, 0, 19}, {20, 20, 0, 20},  {20, 0, 0, 19},
      {52, 0, 13, 44},  {52, 0, 26, 48}, {52, 0, 52, 50},
      {52, 0, 60, 51},  // a long fade still drains
      {52, 0, 1, 0},    // a short one stops at the hero's health
      {5, 0, 2, 0},     {30, 10, 13, 29},  // only a dead hero drains faster
  };
  for (const Case& c : cases) {
    clear();
    cGame::displayedHealth = c.shown;
    hero->health = c.health;
    cGame::fadeFrames = c.fadeFrames;
    cGame::drawHud();
    EXPECT_EQ(cGame::displayedHealth, c.next) << c.shown << " -> " << c.health;
    const uint32_t look = c.health * 100 / 52 < 34 ? L::kLowHealth : L::kHealth;
    EXPECT_EQ(barPixels(L::kHealthX, L::kHealthY, look), c.next) << c.shown << " -> " << c.health;
  }
  // Low health starts below 34 %: 17 of 52 is 32 %, 18 is 34 %.
  for (const auto& [health, low] : {std::pair{17, true}, std::pair{18, false}}) {
    clear();
    hero->health = health;
    cGame::displayedHealth = health;
    cGame::drawHud();
    EXPECT_EQ(barPixels(L::kHealthX, L::kHealthY, low ? L::kLowHealth : L::kHealth), health);
  }
}

TEST_F(GameHudTest, ThePowerGaugeFillsAndDrains) {
  struct Case {
    const char* what;
    bool active;
    int32_t seconds, stateFrames, gauge;
    int32_t step, after, red;
  };
  // W = 31: idle steps every 120 / 31 = 3 frames; a 10-second power every
  // 150 / 31 = 4; a 1-second power every frame (15 / 31 is 0).
  const Case cases[] = {
      {"filling on a step frame", false, 0, 3, 10, 3, 11, 0},
      {"filling between steps", false, 0, 4, 10, 3, 10, 0},
      {"full stays full", false, 0, 3, 31, 3, 31, 0},
      {"draining, above half", true, 10, 8, 20, 4, 19, 0},
      {"draining below half: red on the step frame", true, 10, 8, 10, 4, 9, 9},
      {"below half between steps: no red", true, 10, 9, 10, 4, 10, 0},
      {"empty stays empty", true, 10, 8, 0, 4, 0, 0},
      {"a short power steps every frame", true, 1, 7, 5, 1, 4, 4},
  };
  for (const Case& c : cases) {
    clear();
    cActor::powerActive = c.active;
    cGame::powerSeconds = c.seconds;
    cGame::stateFrames = c.stateFrames;
    cGame::powerGauge = c.gauge;
    IntArray::set(cGame::levelStats, 5, -1);
    cGame::drawPowerGauge();
    EXPECT_EQ(cGame::powerGaugeStep, c.step) << c.what;
    EXPECT_EQ(cGame::powerGauge, c.after) << c.what;
    const bool stepped = c.stateFrames % c.step == 0;
    EXPECT_EQ(IntArray::get(cGame::levelStats, 5), stepped ? c.after : -1) << c.what;
    EXPECT_EQ(barPixels(L::kPowerX, L::kPowerY, 0xF80000), c.red) << c.what;
    EXPECT_EQ(barPixels(L::kPowerX, L::kPowerY, L::kPower), c.red ? 0 : c.after) << c.what;
    EXPECT_EQ(at(L::kFrameX + 1, L::kFrameY + 1), onScreen(L::kFrame)) << c.what;
  }
  // No gauge on a level without one.
  clear();
  cGame::powerGaugeShown = 0;
  cGame::drawPowerGauge();
  EXPECT_FALSE(anythingDrawn());
}

TEST_F(GameHudTest, AFullGaugeBlinksFiveTimes) {
  const auto flashing = [&] { return at(L::kFlashX + 1, L::kFlashY + 1) == onScreen(L::kFlash); };
  const auto countBlinks = [&](int32_t from, int32_t to) {
    int32_t blinks = 0;
    bool was = false;
    for (int32_t f = from; f < to; ++f) {
      clear();
      cGame::stateFrames = f;
      cGame::drawPowerGauge();
      const bool is = flashing();
      if (is && !was) ++blinks;
      if (is) {
        EXPECT_NE(f % 5, 0) << f;
      }
      was = is;
    }
    return blinks;
  };
  cGame::powerGauge = 31;
  EXPECT_EQ(countBlinks(1, 80), 5);
  EXPECT_EQ(countBlinks(80, 120), 0);
  // Below full the count restarts; full again, it blinks again.
  cGame::powerGauge = 30;
  cGame::stateFrames = 121;
  cGame::drawPowerGauge();
  EXPECT_EQ(cGame::powerGaugeBlink, 0);
  cGame::powerGauge = 31;
  EXPECT_EQ(countBlinks(200, 300), 5);
}

TEST_F(GameHudTest, AGaugeWithoutWidthMakesNoStep) {
  useGauge(0);
  cGame::powerGauge = 10;
  cGame::powerGaugeStep = 7;
  for (int32_t f : {0, 1, 2, 3}) {
    clear();
    cGame::stateFrames = f;
    cGame::drawPowerGauge();
    EXPECT_EQ(cGame::powerGauge, 10) << f;
    EXPECT_EQ(cGame::powerGaugeStep, 7) << f;
    EXPECT_EQ(barPixels(L::kPowerX, L::kPowerY, L::kPower), 0) << f;
    EXPECT_EQ(at(L::kFrameX + 1, L::kFrameY + 1), onScreen(L::kFrame)) << f;
  }
}

TEST_F(GameHudTest, TheBossBarIsDrawnOnceAndCleared) {
  const uint32_t green = onScreen(0x00FF00);
  for (int32_t type : {118, 119}) {
    clear();
    cActor* boss = actor(type, 9);
    boss->health = type == 118 ? 300 : 200;
    cGame::bossBarActor = boss;
    cGame::drawHud();
    EXPECT_EQ(countInRow(452, 311, 491, green), 180) << type;
    EXPECT_EQ(cGame::bossBarActor.get(), nullptr) << type;
    clear();
    cGame::drawHud();
    EXPECT_EQ(countInRow(452, 311, 491, green), 0) << type;
  }
}

TEST_F(GameHudTest, NothingDuringTheEndCountdown) {
  cGame::endCountdown = 3;
  cGame::displayedHealth = 20;
  cGame::bossBarActor = actor(118, 9);
  cGame::drawHud();
  EXPECT_FALSE(anythingDrawn());
  EXPECT_EQ(cGame::displayedHealth, 20);
  EXPECT_NE(cGame::bossBarActor.get(), nullptr);
  cGame::endCountdown = 0;
  cGame::drawHud();
  EXPECT_EQ(at(L::kPanelX + 1, L::kPanelY + 1), onScreen(L::kPanel));
}

TEST_F(GameHudTest, TheCostumeRowsAndTheGaugeReset) {
  const int32_t rows[5][6] = {{5, 2, 5, 2, 2, 0}, {6, 0, 6, 1, 2, 0}, {7, 4, 7, 4, 2, 0},
                              {8, 3, 8, 3, 2, 0}, {0, 0, 0, 1, 2, 0}};
  ASSERT_EQ(cGame::costumeLooks->length, 5);
  for (int32_t r = 0; r < 5; ++r) {
    IntArray* row = static_cast<IntArray*>(ObjectArray::get(cGame::costumeLooks, r));
    for (int32_t i = 0; i < 6; ++i) EXPECT_EQ(IntArray::get(row, i), rows[r][i]) << r << "," << i;
  }
  cGame::powerGauge = 3;
  cGame::hudVisible = false;
  cGame::resetHudGauge();
  EXPECT_EQ(cGame::powerGauge, 31);
  EXPECT_TRUE(cGame::hudVisible);
  cActor* boss = actor(119, 3);
  cGame::setBossBarActor(boss);
  EXPECT_EQ(cGame::bossBarActor.get(), boss);
}

}  // namespace
}  // namespace gametest
