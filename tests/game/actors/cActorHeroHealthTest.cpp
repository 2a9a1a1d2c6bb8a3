// The hero's health at a level start (the maximum from the upgrades, the
// values a level starts from), the power modes and the speed stops.
#include "tests/support/game/HeroTestSupport.h"

namespace gametest {
namespace {

using HeroHealth = HeroTest;

// The maximum is 52 plus 12 for every three full upgrades, held between 52 and 124: 5 upgrades
// give 52 + 12 = 64, 20 give 52 + 72 = 124, while 21 would give 136 and stays at 124.
TEST_F(HeroHealth, TheMaximumGrowsByTwelvePerThreeUpgrades) {
  struct Case {
    int32_t upgrades, health;
  };
  for (const Case& c : {Case{0, 52}, Case{2, 52}, Case{3, 64}, Case{5, 64}, Case{6, 76},
                        Case{20, 124}, Case{21, 124}, Case{-3, 52}, Case{127, 124}}) {
    cGame::healthUpgrades = static_cast<int8_t>(c.upgrades);
    // A health of 1 shows that the reset also refills the hero to the new maximum.
    hero->health = 1;
    cGame::resetHeroHealth();
    EXPECT_EQ(int32_t{cGame::heroMaxHealth}, c.health) << c.upgrades;
    EXPECT_EQ(hero->health, c.health) << c.upgrades;
    EXPECT_EQ(int32_t{cGame::displayedHealth}, c.health) << c.upgrades;
  }
}

TEST_F(HeroHealth, UpgradesOutsideWhatTheShopSellsAreLogged) {
  // One value just above the top of the range and one below zero: each is still limited as above,
  // but leaves exactly one log line.
  for (int32_t upgrades : {21, -3}) {
    cGame::healthUpgrades = static_cast<int8_t>(upgrades);
    const std::vector<std::string> lines = rt::logLinesOf([] { cGame::resetHeroHealth(); });
    ASSERT_EQ(lines.size(), 1u) << upgrades;
    EXPECT_NE(lines[0].find("health upgrades"), std::string::npos) << lines[0];
  }
  // 20 is the highest count that passes without a line.
  cGame::healthUpgrades = 20;
  EXPECT_TRUE(rt::logLinesOf([] { cGame::resetHeroHealth(); }).empty());
}

TEST_F(HeroHealth, TheLevelStartValues) {
  struct Case {
    int32_t level, mode;
    int32_t gauge, fadeDone, fadeFrames;
  };
  // The fade length starts at 3, so a 3 here means it was left alone; only level 7 sets its own
  // length of 7 and leaves the fade not done. The gauge is off in level 0 alone.
  for (const Case& c : {Case{0, 0, 0, 1, 3}, Case{7, 0, 1, 0, 7}, Case{2, 2, 1, 1, 3}}) {
    cGame::level = c.level;
    cGame::gameMode = c.mode;
    cGame::fadeFrames = 3;
    // Starts as the opposite of the expected value, so the reset has to write it in each case. The
    // fields below likewise start away from their expected values.
    cGame::fadeDone = !c.fadeDone;
    cGame::fadeDirection = 0;
    cGame::fadeFrame = 5;
    cActor::crumbleSwitch = 0;
    cActor::climbAllowed = 0;
    cGame::hintVisible = true;
    cGame::struggleActive = 1;
    cActor::powerEnded = 1;
    cGame::arenaWaveCleared = true;
    cActor::lastKillId = 9;
    cGame::savedMusic = 4;
    cGame::savedMusicLoop = 4;
    cGame::cutsceneSkip = 1;
    cGame::arenaBannerX = 300;
    cGame::resetHeroHealth();
    EXPECT_EQ(int32_t{cGame::powerGaugeShown}, c.gauge) << c.level;
    EXPECT_EQ(int32_t{cGame::fadeDone}, c.fadeDone) << c.level;
    EXPECT_EQ(int32_t{cGame::fadeFrames}, c.fadeFrames) << c.level;
    EXPECT_EQ(int32_t{cGame::fadeDirection}, 1);
    EXPECT_EQ(int32_t{cGame::fadeFrame}, 0);
    EXPECT_EQ(int32_t{cActor::crumbleSwitch}, 1);
    EXPECT_EQ(int32_t{cActor::climbAllowed}, 1);
    EXPECT_FALSE(cGame::hintVisible);
    EXPECT_EQ(int32_t{cGame::struggleActive}, 0);
    EXPECT_EQ(int32_t{cActor::powerEnded}, 0);
    EXPECT_FALSE(cGame::arenaWaveCleared);
    EXPECT_EQ(int32_t{cActor::lastKillId}, -1);
    EXPECT_EQ(int32_t{cGame::savedMusic}, -1);
    EXPECT_EQ(int32_t{cGame::savedMusicLoop}, -1);
    EXPECT_EQ(int32_t{cGame::cutsceneSkip}, 0);
    // Only the arena mode puts the banner back to 0; in the other cases it keeps the 300 set
    // above.
    EXPECT_EQ(int32_t{cGame::arenaBannerX}, c.mode == 2 ? 0 : 300) << c.level;
  }
  // Without a hero the reset still sets the maximum.
  cGame::player = nullptr;
  // Three upgrades give 52 + 12 = 64, different from the maximum without upgrades, so the value
  // must come from this call.
  cGame::healthUpgrades = 3;
  cGame::resetHeroHealth();
  EXPECT_EQ(int32_t{cGame::heroMaxHealth}, 64);
}

// A switch sets the mode, its time and its animation together: 5 and 118 for mode 1, 15 and 173
// for mode 2.
TEST_F(HeroHealth, ThePowerModes) {
  cActor::heroPowerMode = 0;
  cActor::setHeroPowerMode(1);
  EXPECT_EQ(int32_t{cActor::heroPowerMode}, 1);
  EXPECT_EQ(int32_t{cActor::heroPowerTime}, 5);
  EXPECT_EQ(hero->anim, 118);
  // The same again: a debug line, and the switch goes on.
  cActor::heroPowerTime = 1;
  const std::vector<std::string> lines = rt::logLinesOf([] { cActor::setHeroPowerMode(1); });
  // The time was lowered to 1 before the call, so 5 shows that the repeated switch ran in full and
  // did not stop at the log line.
  EXPECT_EQ(int32_t{cActor::heroPowerTime}, 5);
  EXPECT_EQ(hero->anim, 118);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].find("already in mode 1"), std::string::npos) << lines[0];
  // Mode 2 is set centred on the box.
  hero->x = 470;
  cActor::setHeroPowerMode(2);
  EXPECT_EQ(int32_t{cActor::heroPowerMode}, 2);
  EXPECT_EQ(int32_t{cActor::heroPowerTime}, 15);
  EXPECT_EQ(hero->anim, 173);
  // Any other value changes nothing.
  cActor::setHeroPowerMode(3);
  // Mode 2 and its animation are still those of the call before.
  EXPECT_EQ(int32_t{cActor::heroPowerMode}, 2);
  EXPECT_EQ(hero->anim, 173);
}

TEST_F(HeroHealth, TheStopsClearTheirAxes) {
  // Four different values other than zero, set again before each stop, show which fields a stop
  // clears and that the others keep their own value.
  auto moving = [&] {
    hero->vx = 1;
    hero->ax = 2;
    hero->vy = 3;
    hero->ay = 4;
  };
  moving();
  cActor::stopHeroX(hero);
  EXPECT_EQ(std::vector<int32_t>({hero->vx, hero->ax, hero->vy, hero->ay}), std::vector<int32_t>({0, 0, 3, 4}));
  moving();
  cActor::stopHeroY(hero);
  EXPECT_EQ(std::vector<int32_t>({hero->vx, hero->ax, hero->vy, hero->ay}), std::vector<int32_t>({1, 2, 0, 0}));
  moving();
  cActor::stopHero(hero);
  EXPECT_EQ(std::vector<int32_t>({hero->vx, hero->ax, hero->vy, hero->ay}), std::vector<int32_t>({0, 0, 0, 0}));
}

}  // namespace
}  // namespace gametest
